/* The test plug-ins: one source built as several VST 2 modules (TVST_KIND). The records are declared here
 * from the layout plug-ins are built against, not taken from the host's header, so that a mistake on
 * either side shows. Every dispatcher call and every call back to the host is logged in tvst_log (opcode,
 * arguments, answer, whether on the process's first thread); the exported tvst_* functions let a test
 * make the plug-in call its host and read back what the host handed it. No display is used, but by the
 * editor kinds: an editor of their own on an Xlib connection of their own, a child of the window the host
 * gives (linked with libX11). */
#define _GNU_SOURCE
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#define TVST_GAIN 1
#define TVST_SYNTH 2
#define TVST_MONO 3
#define TVST_WIDE 4
#define TVST_OLDHOST 5
#define TVST_NOIDENT 6
#define TVST_THREADS 7
#define TVST_BADMAGIC 8
#define TVST_NOENTRY 9
#define TVST_HUGE 10
#define TVST_CRASH 11 /* a segmentation fault in the entry */
#define TVST_HANG 12  /* never returns from effOpen */
#define TVST_EXIT 13  /* ends the process from the entry */
#define TVST_CTOR 14  /* aborts while the module is being loaded */
#define TVST_EDITOR 15      /* a 320 x 240 editor whose rectangle is known before it opens */
#define TVST_EDITORLATE 16  /* the rectangle only once open */
#define TVST_EDITORBAD 17   /* answers effEditOpen with 0, makes no child, its rectangle stays null */
#define TVST_EDITORGONE 18  /* destroys its child itself at its first idle */
#define TVST_EDITORCRASH 19 /* ends the process in effEditOpen */
#define TVST_IS_EDITOR (TVST_KIND >= TVST_EDITOR && TVST_KIND <= TVST_EDITORCRASH)

#ifndef TVST_KIND
#error "TVST_KIND names the module"
#endif

#define TVST_EXPORT __attribute__((visibility("default")))

#if TVST_IS_EDITOR
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#endif

/* The records, at the offsets of the published layout (LP64). */
struct TEffect;
typedef intptr_t (*THost)(struct TEffect*, int32_t, int32_t, intptr_t, void*, float);
typedef intptr_t (*TDispatcher)(struct TEffect*, int32_t, int32_t, intptr_t, void*, float);
typedef void (*TProcess)(struct TEffect*, float**, float**, int32_t);
typedef void (*TSetParameter)(struct TEffect*, int32_t, float);
typedef float (*TGetParameter)(struct TEffect*, int32_t);

struct TEffect {
  int32_t magic;                /* 0 */
  TDispatcher dispatcher;       /* 8 */
  TProcess process;             /* 16 */
  TSetParameter setParameter;   /* 24 */
  TGetParameter getParameter;   /* 32 */
  int32_t numPrograms;          /* 40 */
  int32_t numParams;            /* 44 */
  int32_t numInputs;            /* 48 */
  int32_t numOutputs;           /* 52 */
  int32_t flags;                /* 56 */
  intptr_t resvd1;              /* 64 */
  intptr_t resvd2;              /* 72 */
  int32_t initialDelay;         /* 80 */
  int32_t realQualities;        /* 84 */
  int32_t offQualities;         /* 88 */
  float ioRatio;                /* 92 */
  void* object;                 /* 96 */
  void* user;                   /* 104 */
  int32_t uniqueID;             /* 112 */
  int32_t version;              /* 116 */
  TProcess processReplacing;    /* 120 */
  void* processDoubleReplacing; /* 128 */
  char future[56];              /* 136 */
};
_Static_assert(sizeof(struct TEffect) == 192, "effect record");
_Static_assert(offsetof(struct TEffect, resvd1) == 64, "resvd1");
_Static_assert(offsetof(struct TEffect, processReplacing) == 120, "processReplacing");

struct TMidiEvent {
  int32_t type;        /* 0: 1 */
  int32_t byteSize;    /* 4: 24 */
  int32_t deltaFrames; /* 8 */
  int32_t flags;       /* 12 */
  int32_t noteLength;  /* 16 */
  int32_t noteOffset;  /* 20 */
  char midiData[4];    /* 24 */
  char detune;         /* 28 */
  char noteOffVelocity;
  char reserved1;
  char reserved2;
};
_Static_assert(sizeof(struct TMidiEvent) == 32, "MIDI event");

struct TEvents {
  int32_t numEvents; /* 0 */
  intptr_t reserved; /* 8 */
  void* events[2];   /* 16 */
};

struct TTimeInfo {
  double samplePos, sampleRate, nanoSeconds, ppqPos, tempo, barStartPos, cycleStartPos, cycleEndPos;
  int32_t timeSigNumerator;   /* 64 */
  int32_t timeSigDenominator; /* 68 */
  int32_t smpteOffset, smpteFrameRate, samplesToNextClock;
  int32_t flags; /* 84 */
};
_Static_assert(offsetof(struct TTimeInfo, tempo) == 32 && offsetof(struct TTimeInfo, flags) == 84, "time info");

/* The log a test reads (dlsym "tvst_log"). */
enum { kTvstFromHost = 0, kTvstToHost = 1 };
struct TvstCall {
  int32_t direction; /* kTvstFromHost: a dispatcher call; kTvstToHost: a call back to the host */
  int32_t opcode;
  int32_t index;
  intptr_t value;
  float opt;
  intptr_t answer;
  int32_t onMainThread;
};
#define TVST_LOG_CAPACITY 4096
struct TvstLog {
  int32_t count;
  struct TvstCall calls[TVST_LOG_CAPACITY];
};
TVST_EXPORT struct TvstLog tvst_log;

/* What the plug-in read through its own declarations of the host's records. */
struct TvstSeen {
  double samplePos, sampleRate, tempo;
  int32_t timeSigNumerator, timeSigDenominator, flags;
  int32_t timeRead; /* 1 once audioMasterGetTime answered a record */
  int32_t events;   /* events received with effProcessEvents */
  int32_t eventCalls;
  struct TMidiEvent lastEvents[8];
  void* lastEventPointers[8];
  int32_t badEvents; /* events of another type or byte size, or with a delta other than 0 */
};
TVST_EXPORT struct TvstSeen tvst_seen;

/* What effIdle answers (1: more idle time wanted). */
TVST_EXPORT int32_t tvst_idle_answer = 1;

/* The programs' names (the last one empty), the name effSetProgramName brought, and the synth's chunk. */
static char gProgramNames[4][64] = {"Unity", "Quiet", "Caf\xC3\xA9", ""};
TVST_EXPORT char tvst_program_name_set[256];
TVST_EXPORT unsigned char tvst_chunk[1024];
TVST_EXPORT int32_t tvst_chunk_length;
TVST_EXPORT int32_t tvst_chunk_set_length;
TVST_EXPORT int32_t tvst_chunk_preset_asked = -1;

static THost gHost;
static struct TEffect gEffect;
static float gParameters[3] = {0.5f, 0.25f, 1.0f};
static int32_t gProgram;

static int OnMainThread(void) { return gettid() == getpid(); }

static void Log(int32_t direction, int32_t opcode, int32_t index, intptr_t value, float opt, intptr_t answer) {
  const int32_t at = __atomic_fetch_add(&tvst_log.count, 1, __ATOMIC_ACQ_REL);
  if (at >= TVST_LOG_CAPACITY) return;
  struct TvstCall* call = &tvst_log.calls[at];
  call->direction = direction;
  call->opcode = opcode;
  call->index = index;
  call->value = value;
  call->opt = opt;
  call->answer = answer;
  call->onMainThread = OnMainThread();
  const char* file = getenv("TVST_LOG");
  if (file == NULL || file[0] == 0) return;
  const int fd = open(file, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return;
  char line[160];
  /* direction opcode index value opt answer */
  const int length = snprintf(line, sizeof line, "%d %d %d %ld %g %ld\n", (int)direction, (int)opcode, (int)index,
                              (long)value, (double)opt, (long)answer);
  if (length > 0) {
    const ssize_t written = write(fd, line, (size_t)length);
    (void)written;
  }
  close(fd);
}

#if TVST_KIND == TVST_CTOR
__attribute__((constructor)) static void AbortWhileLoading(void) { abort(); }
#endif

static intptr_t CallHost(struct TEffect* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) {
  if (gHost == NULL) return 0;
  const intptr_t answer = gHost(effect, opcode, index, value, ptr, opt);
  Log(kTvstToHost, opcode, index, value, opt, answer);
  return answer;
}

/* The host called by the plug-in for its own record (or the record given: null or foreign ones). */
TVST_EXPORT intptr_t tvst_host_call(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) {
  return CallHost(&gEffect, opcode, index, value, ptr, opt);
}
TVST_EXPORT intptr_t tvst_host_call_for(void* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr,
                                        float opt) {
  return CallHost((struct TEffect*)effect, opcode, index, value, ptr, opt);
}

/* The handle the host left in the record, read through the plug-in's declaration. */
TVST_EXPORT intptr_t tvst_seen_resvd1(void) { return gEffect.resvd1; }

/* Asks for the time record and reads it. */
TVST_EXPORT void tvst_read_time(void) {
  const struct TTimeInfo* time = (const struct TTimeInfo*)CallHost(&gEffect, 7, 0, 0xFFFF, NULL, 0.0f);
  if (time == NULL) return;
  tvst_seen.samplePos = time->samplePos;
  tvst_seen.sampleRate = time->sampleRate;
  tvst_seen.tempo = time->tempo;
  tvst_seen.timeSigNumerator = time->timeSigNumerator;
  tvst_seen.timeSigDenominator = time->timeSigDenominator;
  tvst_seen.flags = time->flags;
  tvst_seen.timeRead = 1;
}

/* Calls audioMasterIdle, audioMasterSizeWindow (300 x 200) and audioMasterUpdateDisplay from a thread of
 * the plug-in's own, and waits for it. */
static void* ThreadCalls(void* unused) {
  (void)unused;
  CallHost(&gEffect, 3, 0, 0, NULL, 0.0f);
  CallHost(&gEffect, 15, 300, 200, NULL, 0.0f);
  CallHost(&gEffect, 42, 0, 0, NULL, 0.0f);
  return NULL;
}
TVST_EXPORT int tvst_thread_calls(void) {
  pthread_t thread;
  if (pthread_create(&thread, NULL, ThreadCalls, NULL) != 0) return -1;
  return pthread_join(thread, NULL);
}

static void ReceiveEvents(const struct TEvents* events) {
  ++tvst_seen.eventCalls;
  for (int32_t n = 0; n < events->numEvents; ++n) {
    const struct TMidiEvent* event = (const struct TMidiEvent*)events->events[n];
    if (event->type != 1 || event->byteSize != 24 || event->deltaFrames != 0) ++tvst_seen.badEvents;
    const int32_t at = tvst_seen.events++;
    if (at < 8) {
      tvst_seen.lastEvents[at] = *event;
      tvst_seen.lastEventPointers[at] = events->events[n];
    }
  }
}


#if TVST_IS_EDITOR
/* The editor: what a test reads back (dlsym). */
struct TvstEditor {
  unsigned long parent;   /* the window effEditOpen was given */
  unsigned long child;    /* the editor's window (0 when none) */
  int32_t opens, closes, idles;
  int32_t parentAliveAtClose; /* 1 when the parent still existed as effEditClose came */
  int32_t xErrors;            /* errors of the plug-in's own requests that it saw */
};
TVST_EXPORT struct TvstEditor tvst_editor;
/* Called inside effEditOpen when set (a test reads what the host wrote meanwhile). */
TVST_EXPORT void (*tvst_editor_on_open)(void);
static Display* gDisplay;
static int gOpen;
struct TRect {
  int16_t top, left, bottom, right;
};
static struct TRect gRect;
static unsigned long gGoneChild; /* the child the plug-in destroyed itself */

static int CountXError(Display* display, XErrorEvent* error) {
  (void)display;
  (void)error;
  ++tvst_editor.xErrors;
  return 0;
}

/* Whether the window exists, asked on the plug-in's connection with errors caught. */
static int WindowExists(Display* display, Window window) {
  XSync(display, False);
  int (*previous)(Display*, XErrorEvent*) = XSetErrorHandler(CountXError);
  const int errors = tvst_editor.xErrors;
  XWindowAttributes attributes;
  const Status got = XGetWindowAttributes(display, window, &attributes);
  XSync(display, False);
  const int exists = got != 0 && tvst_editor.xErrors == errors;
  tvst_editor.xErrors = errors;
  XSetErrorHandler(previous);
  return exists;
}

static void PaintEditor(void) {
  if (gDisplay == NULL || tvst_editor.child == 0) return;
  GC gc = XCreateGC(gDisplay, (Window)tvst_editor.child, 0, NULL);
  XSetForeground(gDisplay, gc, 0x3366CCul); /* a colour the host never draws */
  XFillRectangle(gDisplay, (Window)tvst_editor.child, gc, 0, 0, 4000, 4000);
  XSetForeground(gDisplay, gc, 0xFFCC00ul);
  XFillRectangle(gDisplay, (Window)tvst_editor.child, gc, 8, 8, 32, 32);
  XFreeGC(gDisplay, gc);
  XFlush(gDisplay);
}

static intptr_t EditorOpen(void* parent) {
  ++tvst_editor.opens;
  tvst_editor.parent = (unsigned long)(uintptr_t)parent;
  if (tvst_editor_on_open != NULL) tvst_editor_on_open();
  if (TVST_KIND == TVST_EDITORCRASH) _exit(4);
  if (TVST_KIND == TVST_EDITORBAD) return 0;
  gDisplay = XOpenDisplay(NULL);
  if (gDisplay == NULL) return 0;
  const Window child = XCreateSimpleWindow(gDisplay, (Window)(uintptr_t)parent, 0, 0, 320, 240, 0, 0, 0x3366CCul);
  XSelectInput(gDisplay, child, ExposureMask);
  XMapWindow(gDisplay, child);
  XSync(gDisplay, False);
  tvst_editor.child = child;
  gOpen = 1;
  PaintEditor();
  return 1;
}

static void EditorIdle(void) {
  ++tvst_editor.idles;
  if (gDisplay == NULL) return;
  if (TVST_KIND == TVST_EDITORGONE && tvst_editor.child != 0) {
    gGoneChild = tvst_editor.child;
    XDestroyWindow(gDisplay, (Window)tvst_editor.child);
    XSync(gDisplay, False);
    tvst_editor.child = 0;
    return;
  }
  int expose = 0;
  while (XPending(gDisplay) > 0) {
    XEvent event;
    XNextEvent(gDisplay, &event);
    if (event.type == Expose) expose = 1;
  }
  if (expose) PaintEditor();
}

static void EditorClose(void) {
  ++tvst_editor.closes;
  gOpen = 0;
  if (gDisplay == NULL) return;
  tvst_editor.parentAliveAtClose = WindowExists(gDisplay, (Window)tvst_editor.parent);
  /* The child may be gone with a parent the host destroyed first: no X error may end the host. */
  if (tvst_editor.child != 0) XDestroyWindow(gDisplay, (Window)tvst_editor.child);
  /* A window already gone, asked for with the process's error handler: its error may not end the host. */
  if (gGoneChild != 0) XDestroyWindow(gDisplay, (Window)gGoneChild);
  XSync(gDisplay, False);
  tvst_editor.child = 0;
  XCloseDisplay(gDisplay);
  gDisplay = NULL;
}

static intptr_t EditorRect(void* ptr) {
  if (ptr == NULL) return 0;
  const int known = TVST_KIND == TVST_EDITOR || (gOpen && TVST_KIND != TVST_EDITORBAD);
  if (!known) {
    *(struct TRect**)ptr = NULL;
    return 0;
  }
  gRect.top = 0;
  gRect.left = 0;
  gRect.bottom = 240;
  gRect.right = 320;
  *(struct TRect**)ptr = &gRect;
  return 1;
}

/* Whether a window still exists, asked on a connection of the test's own choosing (the plug-in's). */
TVST_EXPORT int tvst_editor_window_exists(unsigned long window) {
  Display* display = gDisplay != NULL ? gDisplay : XOpenDisplay(NULL);
  if (display == NULL) return -1;
  const int exists = WindowExists(display, (Window)window);
  if (display != gDisplay) XCloseDisplay(display);
  return exists;
}

/* The parent of a window (0 when it has none or is gone). */
TVST_EXPORT unsigned long tvst_editor_parent_of(unsigned long window) {
  Display* display = XOpenDisplay(NULL);
  if (display == NULL) return 0;
  unsigned long parent = 0;
  if (WindowExists(display, (Window)window)) {
    Window root = 0, up = 0, *children = NULL;
    unsigned int count = 0;
    if (XQueryTree(display, (Window)window, &root, &up, &children, &count) != 0) parent = up;
    if (children != NULL) XFree(children);
  }
  XCloseDisplay(display);
  return parent;
}

/* Asks the host for the sizes given, from a thread of the plug-in's own (the bad ones included). */
static int32_t gAskWidth, gAskHeight;
static void* AskSize(void* unused) {
  (void)unused;
  CallHost(&gEffect, 15, gAskWidth, gAskHeight, NULL, 0.0f);
  return NULL;
}
TVST_EXPORT int tvst_editor_ask_size(int32_t width, int32_t height) {
  gAskWidth = width;
  gAskHeight = height;
  pthread_t thread;
  if (pthread_create(&thread, NULL, AskSize, NULL) != 0) return -1;
  return pthread_join(thread, NULL);
}
#endif

static intptr_t Dispatch(struct TEffect* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) {
  intptr_t answer = 0;
  switch (opcode) {
    case 0: /* effOpen */
      if (TVST_KIND == TVST_HANG)
        for (;;) sleep(1);
      break;
    case 2: /* effSetProgram */
      if (value >= 0 && value < effect->numPrograms) gProgram = (int32_t)value;
      break;
    case 3: /* effGetProgram */
      answer = gProgram;
      break;
    case 12: /* effMainsChanged */
      if ((TVST_KIND == TVST_SYNTH || TVST_KIND == TVST_GAIN) && value != 0) CallHost(effect, 6, 0, 0, NULL, 0.0f);
      break;
    case 4: /* effSetProgramName: what arrived, up to its zero (256 bytes at most) */
      if (ptr != NULL) {
        memset(tvst_program_name_set, 0, sizeof tvst_program_name_set);
        strncpy(tvst_program_name_set, (const char*)ptr, sizeof tvst_program_name_set - 1);
        strncpy(gProgramNames[gProgram], (const char*)ptr, 23);
      }
      break;
    case 5: /* effGetProgramName */
      if (ptr != NULL) strcpy((char*)ptr, gProgramNames[gProgram & 3]);
      break;
    case 29: /* effGetProgramNameIndexed */
      if (ptr != NULL && index >= 0 && index < 4) {
        strcpy((char*)ptr, gProgramNames[index]);
        answer = 1;
      }
      break;
    case 6: /* effGetParamLabel */
      if (ptr != NULL) strcpy((char*)ptr, "dB");
      break;
    case 7: /* effGetParamDisplay */
      if (ptr != NULL) strcpy((char*)ptr, index == 0 ? "0.50" : "Mac\x8E");
      break;
    case 8: /* effGetParamName: the last one runs past every published limit, 511 bytes and a zero */
      if (ptr != NULL) {
        if (index == 2) {
          memset(ptr, 'W', 511);
          ((char*)ptr)[511] = 0;
        } else {
          strcpy((char*)ptr, index == 0 ? "Gain" : "Tone");
        }
      }
      break;
    case 23: /* effGetChunk */
      tvst_chunk_preset_asked = index;
      if (ptr != NULL) *(void**)ptr = tvst_chunk_length > 0 ? tvst_chunk : NULL;
      answer = tvst_chunk_length;
      break;
    case 24: /* effSetChunk */
      tvst_chunk_set_length = (int32_t)value;
      if (ptr != NULL && value > 0 && value <= (intptr_t)sizeof tvst_chunk) {
        memcpy(tvst_chunk, ptr, (size_t)value);
        tvst_chunk_length = (int32_t)value;
      }
      answer = 1;
      break;
    case 57: /* effKeysRequired: 0 asks for the keys */
      answer = TVST_KIND == TVST_GAIN ? 0 : 1;
      break;
    case 22: /* effIdentify */
      answer = TVST_KIND == TVST_NOIDENT ? 0 : (intptr_t)(('N' << 24) | ('v' << 16) | ('E' << 8) | 'f');
      break;
    case 25: /* effProcessEvents */
      if (ptr != NULL) ReceiveEvents((const struct TEvents*)ptr);
      answer = 1;
      break;
    case 53: /* effIdle */
      answer = tvst_idle_answer;
      break;
#if TVST_IS_EDITOR
    case 13: /* effEditGetRect */
      answer = EditorRect(ptr);
      break;
    case 14: /* effEditOpen */
      answer = EditorOpen(ptr);
      break;
    case 15: /* effEditClose */
      EditorClose();
      break;
    case 19: /* effEditIdle */
      EditorIdle();
      break;
#endif
    default:
      break;
  }
  Log(kTvstFromHost, opcode, index, value, opt, answer);
  return answer;
}

/* Replacing: each output its input at the gain (parameter 0, 0.5 for unity); the gain module feeds half of
 * input 0 into output 1 as well, so that a mono host's sum of both outputs shows. */
static void ProcessReplacing(struct TEffect* effect, float** inputs, float** outputs, int32_t frames) {
  for (int32_t c = 0; c < effect->numOutputs; ++c)
    for (int32_t i = 0; i < frames; ++i) {
      outputs[c][i] = c < effect->numInputs ? inputs[c][i] * gParameters[0] * 2.0f : 0.0f;
      if (TVST_KIND == TVST_GAIN && c == 1) outputs[c][i] += 0.5f * inputs[0][i];
    }
}

/* Accumulating: adds into the outputs; the wide module first checks every pointer and that every output
 * arrives zeroed. */
TVST_EXPORT int32_t tvst_bad_buffers;
static void Process(struct TEffect* effect, float** inputs, float** outputs, int32_t frames) {
  for (int32_t c = 0; c < effect->numInputs; ++c)
    if (inputs == NULL || inputs[c] == NULL) ++tvst_bad_buffers;
  for (int32_t c = 0; c < effect->numOutputs; ++c) {
    if (outputs == NULL || outputs[c] == NULL) {
      ++tvst_bad_buffers;
      continue;
    }
    for (int32_t i = 0; i < frames; ++i)
      if (TVST_KIND == TVST_WIDE && outputs[c][i] != 0.0f) ++tvst_bad_buffers;
  }
  if (tvst_bad_buffers != 0) return;
  for (int32_t c = 0; c < effect->numOutputs; ++c)
    for (int32_t i = 0; i < frames; ++i)
      outputs[c][i] += c < effect->numInputs ? inputs[c][i] * gParameters[0] * 2.0f : 0.0f;
}

static void SetParameter(struct TEffect* effect, int32_t index, float value) {
  if (index >= 0 && index < effect->numParams && index < 3) gParameters[index] = value;
}

static float GetParameter(struct TEffect* effect, int32_t index) {
  return index >= 0 && index < effect->numParams && index < 3 ? gParameters[index] : 0.0f;
}

__attribute__((unused)) static struct TEffect* Entry(THost host) {
  gHost = host;
  memset(&gEffect, 0, sizeof gEffect);
  const intptr_t version = CallHost(NULL, 1, 0, 0, NULL, 0.0f);
  if (TVST_KIND == TVST_CRASH) raise(SIGSEGV);
  if (TVST_KIND == TVST_EXIT) _exit(3);
  if (TVST_KIND == TVST_OLDHOST && version < 2400) return NULL;
  gEffect.magic = ('V' << 24) | ('s' << 16) | ('t' << 8) | 'P';
  gEffect.dispatcher = Dispatch;
  gEffect.process = Process;
  gEffect.setParameter = SetParameter;
  gEffect.getParameter = GetParameter;
  gEffect.ioRatio = 1.0f;
  gEffect.version = 1;
  gEffect.numInputs = 2;
  gEffect.numOutputs = 2;
  gEffect.uniqueID = ('t' << 24) | ('v' << 16) | ('s' << 8) | ('0' + TVST_KIND);
  switch (TVST_KIND) {
    case TVST_GAIN:
      gEffect.numParams = 3;
      gEffect.numPrograms = 4;
      gEffect.flags = (1 << 0) | (1 << 4); /* editor, replacing */
      gEffect.processReplacing = ProcessReplacing;
      break;
    case TVST_SYNTH:
      gEffect.numInputs = 0;
      gEffect.numPrograms = 1;
      gEffect.flags = (1 << 8) | (1 << 5) | (1 << 4); /* synth, chunks, replacing */
      gEffect.processReplacing = ProcessReplacing;
      break;
    case TVST_MONO:
      gEffect.numInputs = 1;
      gEffect.numOutputs = 1;
      gEffect.numParams = 1;
      gEffect.flags = 1 << 3; /* mono */
      gEffect.initialDelay = 64;
      break;
    case TVST_WIDE:
      gEffect.numInputs = 6;
      gEffect.numOutputs = 8;
      break;
    case TVST_BADMAGIC:
      gEffect.magic = ('B' << 24) | ('a' << 16) | ('d' << 8) | '!';
      break;
    case TVST_HUGE:
      gEffect.numInputs = 100000;
      break;
    case TVST_EDITOR:
    case TVST_EDITORLATE:
    case TVST_EDITORBAD:
    case TVST_EDITORGONE:
    case TVST_EDITORCRASH:
      gEffect.numParams = 3;
      gEffect.flags = (1 << 0) | (1 << 4); /* editor, replacing */
      gEffect.processReplacing = ProcessReplacing;
      break;
    default:
      break;
  }
  return &gEffect;
}

#if TVST_KIND == TVST_SYNTH
/* Only the older entry name, as many plug-ins built for Linux export. */
TVST_EXPORT struct TEffect* tvst_main_entry(THost host) __asm__("main");
struct TEffect* tvst_main_entry(THost host) { return Entry(host); }
#elif TVST_KIND != TVST_NOENTRY
TVST_EXPORT struct TEffect* VSTPluginMain(THost host) { return Entry(host); }
#endif
