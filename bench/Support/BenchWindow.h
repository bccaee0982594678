// A window of a benchmark's own on the headless host: a Designer file of one document window ("BenchNibs/
// <name>.ui", its widgets given as their XML) written to a folder of the process and made the nib root,
// the window made from it and shown; the window disposed of and the folder removed when it goes. And the
// start of a benchmark program that draws: the host started, the benchmarks run with the reporter that
// keeps their times.
#pragma once

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "Support/RunTimesReporter.h"
#include "Toolbox/IBCarbonRuntime.h"
#include "Toolbox/MacWindows.h"
#include "Toolbox/TBHost.h"

namespace tph::bench {

class BenchWindow {
public:
  // The frame in global coordinates; inWidgets the window's children, inCustomWidgets the classes of the
  // program's own among them (the file's <customwidget> entries).
  BenchWindow(const std::string& inName, int inX, int inY, int inWidth, int inHeight, const std::string& inWidgets,
              const std::string& inCustomWidgets = "")
      : mRoot(std::filesystem::temp_directory_path() /
              ("tph-bench-" + inName + "-" + std::to_string(static_cast<long>(::getpid())))) {
    std::filesystem::create_directories(mRoot / "BenchNibs");
    {
      std::ofstream ui(mRoot / "BenchNibs" / (inName + ".ui"));
      ui << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ui version=\"4.0\">\n <class>" << inName << "</class>\n"
         << " <widget class=\"QWidget\" name=\"" << inName << "\">\n"
         << "  <property name=\"geometry\"><rect><x>" << inX << "</x><y>" << inY << "</y><width>" << inWidth
         << "</width><height>" << inHeight << "</height></rect></property>\n"
         << "  <property name=\"tbName\" stdset=\"0\"><string>" << inName << "</string></property>\n"
         << "  <property name=\"tbWindowClass\" stdset=\"0\"><string>document</string></property>\n"
         << inWidgets << " </widget>\n <customwidgets>\n" << inCustomWidgets
         << " </customwidgets>\n <resources/>\n <connections/>\n</ui>\n";
    }
    TBSetNibRoot(mRoot.string());
    IBNibRef nib = nullptr;
    if (CreateNibReference(CFSTR("BenchNibs"), &nib) != noErr) return;
    CFStringRef name = CFStringCreateWithCString(kCFAllocatorDefault, inName.c_str(), kCFStringEncodingUTF8);
    CreateWindowFromNib(nib, name, &mWindow);
    CFRelease(name);
    DisposeNibReference(nib);
    if (mWindow != nullptr) ShowWindow(mWindow);
  }
  ~BenchWindow() {
    if (mWindow != nullptr) DisposeWindow(mWindow);
    std::error_code ignored;
    std::filesystem::remove_all(mRoot, ignored);
  }
  BenchWindow(const BenchWindow&) = delete;
  BenchWindow& operator=(const BenchWindow&) = delete;

  // Null when the window could not be made.
  WindowRef Get() const { return mWindow; }

private:
  std::filesystem::path mRoot;
  WindowRef mWindow = nullptr;
};

// Runs the registered benchmarks on the headless host: inMake sets the scene up (false: the program ends
// with 1), inReport prints from the reporter's times afterwards, inTearDown takes the scene's windows down
// before the host stops. The program's exit code.
template <class Make, class Report, class TearDown>
int RunDrawingBenchmarks(int argc, char** argv, Make&& inMake, Report&& inReport, TearDown&& inTearDown) {
  if (TBStartUp(argc, argv, kTBHeadlessHost) != noErr) return 1;
  int result = 1;
  if (inMake()) {
    benchmark::Initialize(&argc, argv);
    RunTimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    inReport(reporter);
    benchmark::Shutdown();
    result = 0;
  } else {
    std::fprintf(stderr, "the benchmark's window could not be made\n");
  }
  inTearDown();
  TBShutDown();
  return result;
}

}  // namespace tph::bench
