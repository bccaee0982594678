// Start-up speed of the built program under an X server (Xvfb): each run starts the program in a home of
// its own with the null audio device and measures, as an X client listening on the root window, the time
// from the start to the first mapped top-level window (the splash, "Tessaphon Starting") and to the
// "MainMenu" window ("Tessaphon"); beside it, in the same run and alternating with it, a plain Qt Widgets
// program that shows one window started the same way. Both are ended with SIGTERM after each run.
//
// A fresh home on a machine with plug-ins in the system folders asks its scan question while the splash is
// up, in an alert titled "Tessaphon" too: only a window of that title mapped after the splash has gone is the
// "MainMenu" window. The question is answered with Skip (Escape, through xdotool) as a user would answer it;
// without xdotool the run has no "MainMenu" figure.
//
// The goal: the first window at most 2 times the plain program's. Runs: the first argument (5 by default).
// Needs DISPLAY; without it the benchmark says so and ends with 1.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

std::string WindowTitle(Display* inDisplay, Window inWindow) {
  const Atom netName = XInternAtom(inDisplay, "_NET_WM_NAME", False);
  const Atom utf8 = XInternAtom(inDisplay, "UTF8_STRING", False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::string title;
  if (XGetWindowProperty(inDisplay, inWindow, netName, 0, 1024, False, utf8, &type, &format, &count, &after, &data) ==
          Success &&
      data != nullptr) {
    title.assign(reinterpret_cast<char*>(data), count);
    XFree(data);
  }
  if (title.empty()) {
    char* name = nullptr;
    if (XFetchName(inDisplay, inWindow, &name) && name != nullptr) {
      title = name;
      XFree(name);
    }
  }
  return title;
}

struct Times {
  double firstWindow = -1;  // seconds
  double lastWindow = -1;   // the window of that title; -1 when it did not show
  int questions = 0;        // windows of that title answered while the splash was up
};

bool HaveXdotool() { return std::system("command -v xdotool > /dev/null 2>&1") == 0; }

// The question's window answered with Escape (its Skip).
void AnswerWithEscape(Window inWindow) {
  const std::string command = "xdotool windowfocus --sync " + std::to_string(inWindow) + " key Escape 2>/dev/null";
  if (std::system(command.c_str()) != 0) std::fprintf(stderr, "StartUpBench: the question was not answered\n");
}

// Starts the program and waits for its first mapped window and for the window of the title given that maps
// while no window of the splash's title is mapped (the splash title empty: any).
Times Measure(Display* inDisplay, const char* inProgram, const std::string& inLastTitle, const std::string& inHome,
              const std::string& inSplashTitle = {}) {
  Times times;
  Window splash = None;
  const bool canAnswer = !inSplashTitle.empty() && HaveXdotool();
  XSync(inDisplay, True);  // events of earlier runs dropped
  const Clock::time_point start = Clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME",
                             "XDG_RUNTIME_DIR"})
      setenv(name, inHome.c_str(), 1);
    setenv("TESSAPHON_AUDIO", "null", 1);
    execl(inProgram, inProgram, static_cast<char*>(nullptr));
    _exit(127);
  }
  const Clock::time_point deadline = start + std::chrono::seconds(120);
  while (Clock::now() < deadline && times.lastWindow < 0 && (canAnswer || times.questions == 0 || inSplashTitle.empty())) {
    while (XPending(inDisplay) > 0) {
      XEvent event;
      XNextEvent(inDisplay, &event);
      if ((event.type == UnmapNotify && event.xunmap.window == splash) ||
          (event.type == DestroyNotify && event.xdestroywindow.window == splash))
        splash = None;
      if (event.type != MapNotify) continue;
      const double at = std::chrono::duration<double>(Clock::now() - start).count();
      if (times.firstWindow < 0) times.firstWindow = at;
      // Qt names a window before it maps it.
      const std::string title = WindowTitle(inDisplay, event.xmap.window);
      if (!inSplashTitle.empty() && title == inSplashTitle) {
        splash = event.xmap.window;
      } else if (title == inLastTitle && splash != None) {
        ++times.questions;
        if (canAnswer) AnswerWithEscape(event.xmap.window);
      } else if (title == inLastTitle) {
        times.lastWindow = at;
      }
    }
    usleep(1000);
  }
  kill(pid, SIGTERM);
  for (int i = 0; i < 200; ++i) {
    if (waitpid(pid, nullptr, WNOHANG) == pid) return times;
    usleep(50000);
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  return times;
}

double Median(std::vector<double> inValues) {
  if (inValues.empty()) return -1;
  std::sort(inValues.begin(), inValues.end());
  return inValues[inValues.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "StartUpBench: no X display (run it under xvfb-run)\n");
    return 1;
  }
  XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
  char pattern[] = "/tmp/tph-startup-bench-XXXXXX";
  if (::mkdtemp(pattern) == nullptr) return 1;
  const std::string root = pattern;
  std::vector<double> splash, menu, plain;
  for (int run = 0; run < runs; ++run) {
    const std::string home = root + "/run" + std::to_string(run);
    std::filesystem::create_directories(home);
    std::filesystem::permissions(home, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace);
    const Times program = Measure(display, TPH_PROGRAM, "Tessaphon", home, "Tessaphon Starting");
    const Times other = Measure(display, TPH_PLAIN_PROGRAM, "Plain Window", home);
    std::printf("run %d: program first window %.3f s, \"MainMenu\" window %.3f s%s; plain window %.3f s\n", run + 1,
                program.firstWindow, program.lastWindow, program.questions > 0 ? " (after the scan question)" : "",
                other.firstWindow);
    if (program.firstWindow >= 0) splash.push_back(program.firstWindow);
    if (program.lastWindow >= 0) menu.push_back(program.lastWindow);
    if (other.firstWindow >= 0) plain.push_back(other.firstWindow);
  }
  std::filesystem::remove_all(root);
  XCloseDisplay(display);
  const double first = Median(splash), last = Median(menu), base = Median(plain);
  std::printf("\nmedians: first window %.3f s, \"MainMenu\" window %.3f s, plain window %.3f s\n", first, last, base);
  if (first > 0 && base > 0) {
    std::printf("first window / plain window (goal: at most 2)\n  FirstWindow %.2f\n", first / base);
    std::printf("\"MainMenu\" window / plain window\n  MenuWindow %.2f\n", last / base);
  }
  return first > 0 && base > 0 ? 0 : 1;
}
