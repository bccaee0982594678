// Apple events from outside the program's own code: the ones the layer queues (start-up, file drops no view
// takes, a second launch, the quit signals), delivered to the application at a loop turn with no handler
// running and no nested loop; the quit signals' self-pipe; the second launch's private socket.
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "System/MacErrors.h"
#include "Toolbox/AppleEvents.h"
#include "Toolbox/CarbonEvents.h"
#include "Toolbox/Core/TBInternal.h"
#include "Toolbox/Core/TBLaunchMessage.h"
#include "Toolbox/TBHost.h"

namespace {

using platform::toolbox::Host;
using platform::toolbox::Trace;

// --- The queue ---

std::deque<AppleEvent>& Pending() {
  static auto* sPending = new std::deque<AppleEvent>;
  return *sPending;
}

bool EventClassAndID(const AppleEvent* inEvent, AEEventClass* outClass, AEEventID* outID) {
  return AEGetAttributePtr(inEvent, keyEventClassAttr, typeType, nullptr, outClass, sizeof(*outClass), nullptr) ==
             noErr &&
         AEGetAttributePtr(inEvent, keyEventIDAttr, typeType, nullptr, outID, sizeof(*outID), nullptr) == noErr;
}

// --- The quit signals ---

int sSignalPipe[2] = {-1, -1};
volatile std::sig_atomic_t sSignalled = 0;
bool sSignalQuitQueued = false;  // the quit event of a signal waits in the queue or is being handled
struct sigaction sPreviousTerm {};
struct sigaction sPreviousInt {};

extern "C" void OnQuitSignal(int) {
  const int saved = errno;
  sSignalled = 1;
  if (sSignalPipe[1] >= 0) {
    const char byte = 'q';
    [[maybe_unused]] const ssize_t written = write(sSignalPipe[1], &byte, 1);
  }
  errno = saved;
}

void DrainSignalPipe() {
  if (sSignalPipe[0] < 0) return;
  char buffer[64];
  while (read(sSignalPipe[0], buffer, sizeof(buffer)) > 0) {
  }
}

// --- The second launch's socket ---

std::string sSocketOverride;
int sListener = -1;
std::string sListenerPath;
uid_t sAllowedPeer = static_cast<uid_t>(-1);  // -1: the program's own user

uid_t AllowedPeer() { return sAllowedPeer == static_cast<uid_t>(-1) ? getuid() : sAllowedPeer; }

// A folder only the user can enter: made when missing, refused when it is a link, another's, or open to
// others.
bool PrivateFolder(const std::string& inFolder) {
  if (mkdir(inFolder.c_str(), 0700) != 0 && errno != EEXIST) return false;
  struct stat info {};
  if (lstat(inFolder.c_str(), &info) != 0) return false;
  return S_ISDIR(info.st_mode) && info.st_uid == getuid() && (info.st_mode & 077) == 0;
}

std::string SocketPath() {
  if (!sSocketOverride.empty()) return sSocketOverride;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  std::string folder;
  if (runtime != nullptr && runtime[0] == '/') {
    struct stat info {};
    if (lstat(runtime, &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == getuid() && (info.st_mode & 077) == 0) {
      folder = runtime;
    }
  }
  if (folder.empty()) {
    const char* tmp = std::getenv("TMPDIR");
    folder = std::string(tmp != nullptr && tmp[0] == '/' ? tmp : "/tmp") + "/tessaphon-" + std::to_string(getuid());
    if (!PrivateFolder(folder)) return {};
  }
  return folder + "/tessaphon-launch.socket";
}

bool SocketAddress(const std::string& inPath, sockaddr_un* outAddress) {
  std::memset(outAddress, 0, sizeof(*outAddress));
  outAddress->sun_family = AF_UNIX;
  if (inPath.empty() || inPath.size() >= sizeof(outAddress->sun_path)) return false;
  std::memcpy(outAddress->sun_path, inPath.c_str(), inPath.size() + 1);
  return true;
}

double Seconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + now.tv_nsec / 1e9;
}

// Waits until the descriptor is ready for the events or the deadline (real seconds) passes.
bool WaitReady(int inFD, short inEvents, double inDeadline) {
  for (;;) {
    const double left = inDeadline - Seconds();
    if (left <= 0) return false;
    pollfd entry{inFD, inEvents, 0};
    const int ready = poll(&entry, 1, static_cast<int>(left * 1000) + 1);
    if (ready > 0) return true;
    if (ready < 0 && errno != EINTR) return false;
  }
}

bool SendAll(int inFD, const UInt8* inBytes, size_t inSize, double inDeadline) {
  while (inSize > 0) {
    if (!WaitReady(inFD, POLLOUT, inDeadline)) return false;
    const ssize_t sent = send(inFD, inBytes, inSize, MSG_NOSIGNAL);
    if (sent < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (sent <= 0) return false;
    inBytes += sent;
    inSize -= static_cast<size_t>(sent);
  }
  return true;
}

// The whole message of a peer (to its end of writing), at most the largest message; false when it is
// longer, stalls past the deadline or fails.
bool ReceiveAll(int inFD, std::vector<UInt8>* outBytes, double inDeadline) {
  outBytes->clear();
  UInt8 buffer[8192];
  for (;;) {
    if (!WaitReady(inFD, POLLIN, inDeadline)) return false;
    const ssize_t got = recv(inFD, buffer, sizeof(buffer), 0);
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (got < 0) return false;
    if (got == 0) return true;
    if (outBytes->size() + static_cast<size_t>(got) > platform::toolbox::kLaunchMessageMaxBytes) return false;
    outBytes->insert(outBytes->end(), buffer, buffer + got);
  }
}

int ConnectTo(const std::string& inPath) {
  sockaddr_un address{};
  if (!SocketAddress(inPath, &address)) return -1;
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

constexpr double kHandshakeSeconds = 2.0;
// How long a later launch waits for the running instance's answer once its message is sent.
constexpr double kAnswerSeconds = 60.0;
constexpr UInt8 kAccepted = 'A';

// One peer of the listening socket: a peer of another user is refused unread; a message that does not
// parse is dropped; the paths of one that does arrive as the reopen or open-documents event.
void ServeOnePeer(int inPeer) {
  ucred credentials{};
  socklen_t length = sizeof(credentials);
  if (getsockopt(inPeer, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0 || length != sizeof(credentials) ||
      credentials.uid != AllowedPeer()) {
    Trace("a second launch from another user was refused");
    return;
  }
  std::vector<UInt8> message;
  std::vector<std::string> paths;
  if (!ReceiveAll(inPeer, &message, Seconds() + kHandshakeSeconds) ||
      !platform::toolbox::ParseLaunchMessage(message.data(), message.size(), &paths)) {
    Trace("a second launch's message was malformed: ignored");
    return;
  }
  TBQueueLaunchEvent(paths, kAEReopenApplication);
  SendAll(inPeer, &kAccepted, 1, Seconds() + kHandshakeSeconds);
}

void AcceptPeers() {
  if (sListener < 0) return;
  for (;;) {
    const int peer = accept4(sListener, nullptr, nullptr, SOCK_CLOEXEC);
    if (peer < 0) return;  // EAGAIN: no one waiting
    ServeOnePeer(peer);
    close(peer);
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// The queue and its delivery

void TBQueueAppleEvent(AppleEvent* ioEvent) {
  if (ioEvent == nullptr || ioEvent->descriptorType != typeAppleEvent) return;
  Pending().push_back(*ioEvent);
  AEInitializeDesc(ioEvent);
  Host().WakeUp();
}

OSErr TBQueueLaunchEvent(const std::vector<std::string>& inPaths, AEEventID inNoPathsID) {
  AppleEvent event{};
  OSErr err = TBMakeLaunchEvent(inPaths, inNoPathsID, &event);
  if (err == noErr) TBQueueAppleEvent(&event);
  return err;
}

size_t TBPendingAppleEventCount() { return Pending().size(); }

bool QuitEventQueued() {
  for (const AppleEvent& event : Pending()) {
    AEEventClass eventClass = 0;
    AEEventID eventID = 0;
    if (EventClassAndID(&event, &eventClass, &eventID) && eventClass == kCoreEventClass &&
        eventID == kAEQuitApplication) {
      return true;
    }
  }
  return false;
}

void TBDeliverPendingAppleEvents() {
  // The sheets up when a quit signal came (or shown since) take the quit's answers at any loop's turn,
  // so that nothing the user would have to answer keeps the quit waiting.
  if (platform::toolbox::AnsweringForQuit()) platform::toolbox::AnswerSheetsForQuit();
  // Only at the top of a loop turn: never inside a handler, and never inside a nested loop (a modal
  // dialog, a tracking loop): the event waits until they have ended, which a quit signal makes them do.
  if (GetCurrentEvent() != nullptr || platform::toolbox::InNestedLoop()) return;
  // A quit signal becomes the quit event (once, however many arrived meanwhile).
  DrainSignalPipe();
  if (sSignalled != 0) {
    AppleEvent quit{};
    if (AECreateAppleEvent(kCoreEventClass, kAEQuitApplication, nullptr, kAutoGenerateReturnID, kAnyTransactionID,
                           &quit) == noErr) {
      TBQueueAppleEvent(&quit);
      sSignalQuitQueued = true;
    }
    sSignalled = 0;
  }
  size_t count = Pending().size();  // the events queued while these are handled wait for a later turn
  while (count-- > 0 && !Pending().empty()) {
    AEEventClass eventClass = 0;
    AEEventID eventID = 0;
    if (!EventClassAndID(&Pending().front(), &eventClass, &eventID)) {
      AEDisposeDesc(&Pending().front());
      Pending().pop_front();
      continue;
    }
    // The application hears it as a Carbon event; its standard handler processes it (AEProcessAppleEvent).
    EventRef carbon = nullptr;
    if (CreateEvent(nullptr, kEventClassAppleEvent, kEventAppleEvent, 0, kEventAttributeNone, &carbon) != noErr) {
      return;
    }
    SetEventParameter(carbon, kEventParamAEEventClass, typeType, sizeof(eventClass), &eventClass);
    SetEventParameter(carbon, kEventParamAEEventID, typeType, sizeof(eventID), &eventID);
    const size_t before = Pending().size();
    SendEventToEventTarget(carbon, GetApplicationEventTarget());
    ReleaseEvent(carbon);
    // A program handler that took the Carbon event without processing the Apple event: it is dropped.
    if (Pending().size() == before && before > 0) {
      AEEventClass frontClass = 0;
      AEEventID frontID = 0;
      if (EventClassAndID(&Pending().front(), &frontClass, &frontID) && frontClass == eventClass &&
          frontID == eventID) {
        AEDisposeDesc(&Pending().front());
        Pending().pop_front();
      }
    }
  }
  // The signal's quit has been handled (accepted, or refused by the application): questions are the
  // user's again.
  if (sSignalQuitQueued && !QuitEventQueued()) sSignalQuitQueued = false;
}

OSErr AEProcessAppleEvent(const EventRecord* inEvent) {
  if (inEvent == nullptr || inEvent->what != kHighLevelEvent) return paramErr;
  const AEEventClass eventClass = inEvent->message;
  const AEEventID eventID = (static_cast<UInt32>(static_cast<UInt16>(inEvent->where.v)) << 16) |
                            static_cast<UInt16>(inEvent->where.h);
  for (auto it = Pending().begin(); it != Pending().end(); ++it) {
    AEEventClass c = 0;
    AEEventID id = 0;
    if (!EventClassAndID(&*it, &c, &id) || c != eventClass || id != eventID) continue;
    AppleEvent event = *it;
    Pending().erase(it);
    const OSErr result = TBDispatchAppleEvent(&event);
    AEDisposeDesc(&event);
    // The quit event's standard handling: unhandled, it ends the application loop.
    if (eventClass == kCoreEventClass && eventID == kAEQuitApplication && result == errAEEventNotHandled) {
      QuitApplicationEventLoop();
    }
    return result;
  }
  return errAEEventNotHandled;
}

void TBRemovePendingAppleEvents() {
  for (AppleEvent& event : Pending()) AEDisposeDesc(&event);
  Pending().clear();
  sSignalled = 0;
  sSignalQuitQueued = false;
  DrainSignalPipe();
}

bool TBQuitSignalPending() { return platform::toolbox::AnsweringForQuit(); }

namespace platform::toolbox {

bool AnsweringForQuit() { return sSignalled != 0 || sSignalQuitQueued; }

void AnswerSheetsForQuit() {
  AnswerAlertSheetsForQuit();
  AnswerNavSheetsForQuit();
  AnswerWindowSheetsForQuit();
}

}  // namespace platform::toolbox

// ---------------------------------------------------------------------------------------------------
// The quit signals

OSStatus TBWatchQuitSignals() {
  if (sSignalPipe[0] >= 0) return noErr;
  if (pipe2(sSignalPipe, O_NONBLOCK | O_CLOEXEC) != 0) {
    sSignalPipe[0] = sSignalPipe[1] = -1;
    return ioErr;
  }
  struct sigaction action {};
  action.sa_handler = &OnQuitSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &action, &sPreviousTerm);
  sigaction(SIGINT, &action, &sPreviousInt);
  Host().DeliveriesChanged();
  return noErr;
}

void TBStopWatchingQuitSignals() {
  if (sSignalPipe[0] < 0) return;
  sigaction(SIGTERM, &sPreviousTerm, nullptr);
  sigaction(SIGINT, &sPreviousInt, nullptr);
  const int pipeEnds[2] = {sSignalPipe[0], sSignalPipe[1]};
  sSignalPipe[0] = sSignalPipe[1] = -1;
  sSignalled = 0;
  Host().DeliveriesChanged();  // no longer watched before the descriptors go
  close(pipeEnds[0]);
  close(pipeEnds[1]);
}

// ---------------------------------------------------------------------------------------------------
// The second launch

void TBSetLaunchSocketPath(const std::string& inPath) { sSocketOverride = inPath; }
std::string TBLaunchSocketPath() { return SocketPath(); }

OSStatus TBStartLaunchServer() {
  if (sListener >= 0) return noErr;
  const std::string path = SocketPath();
  sockaddr_un address{};
  if (!SocketAddress(path, &address)) return paramErr;
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return ioErr;
  // Only the user may connect: the socket is made without permissions for others (its folder is private
  // too); the peer's credentials are checked all the same.
  const mode_t previous = umask(077);
  int bound = bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
  if (bound != 0 && errno == EADDRINUSE) {
    const int other = ConnectTo(path);
    if (other >= 0) {
      close(other);
      umask(previous);
      close(fd);
      return kTBLaunchServerRunningErr;  // another instance listens there
    }
    // Left behind by an instance that ended: taken over (only a socket is removed, never another file).
    struct stat info {};
    if (lstat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode) && info.st_uid == getuid()) unlink(path.c_str());
    bound = bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
  }
  umask(previous);
  if (bound != 0 || listen(fd, 8) != 0) {
    close(fd);
    return ioErr;
  }
  chmod(path.c_str(), 0600);
  sListener = fd;
  sListenerPath = path;
  Host().DeliveriesChanged();
  return noErr;
}

void TBStopLaunchServer() {
  if (sListener < 0) return;
  const int listener = sListener;
  sListener = -1;
  Host().DeliveriesChanged();  // no longer watched before the descriptor goes
  close(listener);
  unlink(sListenerPath.c_str());
  sListenerPath.clear();
}

bool TBHandOverLaunch(const std::vector<std::string>& inPaths) {
  // Paths are made absolute here: the running instance has another working folder.
  std::vector<std::string> absolute;
  for (const std::string& path : inPaths) {
    std::error_code error;
    const std::filesystem::path made = std::filesystem::absolute(path, error);
    absolute.push_back(error ? path : made.string());
  }
  std::vector<UInt8> message = platform::toolbox::EncodeLaunchMessage(absolute);
  if (message.empty()) return false;
  const int fd = ConnectTo(SocketPath());
  if (fd < 0) return false;
  bool accepted = false;
  if (SendAll(fd, message.data(), message.size(), Seconds() + kHandshakeSeconds * 2) && shutdown(fd, SHUT_WR) == 0) {
    // The running instance takes a waiting launch at its next loop turn, which a long start-up step keeps
    // off for a while: the message, whole in the socket, is taken then. Giving up early would start a
    // second instance while the first still opens the same files.
    UInt8 reply = 0;
    accepted = WaitReady(fd, POLLIN, Seconds() + kAnswerSeconds) && recv(fd, &reply, 1, 0) == 1 && reply == kAccepted;
  }
  close(fd);
  return accepted;
}

OSStatus TBBeginDeliveries(const std::vector<std::string>& inPaths, bool* outHandedOver) {
  if (outHandedOver == nullptr) return paramErr;
  *outHandedOver = false;
  if (TBHandOverLaunch(inPaths)) {
    *outHandedOver = true;
    return noErr;
  }
  if (OSStatus err = TBStartLaunchServer(); err != noErr) {
    Trace("later launches cannot reach this one: the launch socket could not be opened (" + std::to_string(err) + ")");
  }
  if (OSStatus err = TBWatchQuitSignals(); err != noErr) return err;
  return TBQueueLaunchEvent(inPaths, kAEOpenApplication);
}

std::vector<int> TBDeliveryDescriptors() {
  std::vector<int> descriptors;
  if (sSignalPipe[0] >= 0) descriptors.push_back(sSignalPipe[0]);
  if (sListener >= 0) descriptors.push_back(sListener);
  return descriptors;
}

void TBServeDeliveries() {
  AcceptPeers();
  if (sSignalled != 0) {
    DrainSignalPipe();
    // Whatever the host runs modally of its own (an alert, a file dialog, a menu) ends: the layer takes
    // the quit's answer for it, and the quit follows at the application loop's next turn.
    Host().EndModalForQuit();
    Host().WakeUp();
  }
}

void TBEndDeliveries() {
  TBStopLaunchServer();
  TBStopWatchingQuitSignals();
}

namespace platform::toolbox {

void SetAllowedLaunchPeer(uid_t inUser) { sAllowedPeer = inUser; }

}  // namespace platform::toolbox
