// What the editor's fuzzer runs on one input, shared with the test that replays the seeds: the bytes read
// as the loop window's project record (ReadLoopWindowRecord) by a window made from the bundle's nib on the
// headless host. The fuzzer makes its window once (SetUpEditorWindows) and puts it back where the nib
// places it, shown, before each input; the replaying test's reads each make a window of their own. Whatever
// the bytes, a read reads nothing past them; a refused record leaves the window where it was, shown as it
// was; a record taken names the window's own ID code and version, shows or hides the window as it says, and
// the record the window then writes reads again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Core/Errors/ResultCodes.h"
#include "Editor/LoopWindow/CXWaveLoopWnd.h"
#include "Support/FuzzCheck.h"  // an invariant of the reader
#include "Support/TestMemoryStream.h"
#include "Toolbox/Testing/TBTest.h"

namespace tph::fuzz {

// The fuzzer's window and the bounds the nib gives it.
struct LoopWindowOfRun {
  CXWaveLoopWnd* window = nullptr;
  Rect nibBounds{};
};
inline LoopWindowOfRun& FuzzLoopWindow() {
  static LoopWindowOfRun sRun;
  return sRun;
}

// The headless host, as a test's reset starts it, and the window every input is read by.
inline void SetUpEditorWindows() {
  TBTest::Reset();
  LoopWindowOfRun& run = FuzzLoopWindow();
  run.window = new CXWaveLoopWnd(nullptr);
  run.window->GetGlobalBounds(run.nibBounds);
}

inline void ReadLoopWindowRecordBy(CXWaveLoopWnd& window, const uint8_t* inData, size_t inSize) {
  TPH_FUZZ_CHECK(window.GetWindowRef() != nullptr);
  window.Show();
  Rect before{};
  window.GetGlobalBounds(before);
  const bool shown = window.IsVisible();
  tph::test::TestMemoryStream stream{std::vector<unsigned char>(inData, inData + inSize)};
  UInt32 length = 0;
  const SInt16 result = window.ReadProjectData(&stream, &length);
  TPH_FUZZ_CHECK(stream.GetMarker() <= static_cast<SInt64>(inSize));
  if (result != 0) {
    Rect after{};
    window.GetGlobalBounds(after);
    TPH_FUZZ_CHECK(after.top == before.top && after.left == before.left && after.bottom == before.bottom &&
                   after.right == before.right);
    TPH_FUZZ_CHECK(window.IsVisible() == shown);
    return;
  }
  TPH_FUZZ_CHECK(inSize >= CXWaveLoopWnd::kRecordBytes && length == CXWaveLoopWnd::kRecordBytes);
  TPH_FUZZ_CHECK(inData[0] == 'W' && inData[1] == 'v' && inData[2] == 'l' && inData[3] == 'W');
  const bool visible = (inData[16] | inData[17] | inData[18] | inData[19]) != 0;
  TPH_FUZZ_CHECK(window.IsVisible() == visible);
  tph::test::TestMemoryStream copy;
  TPH_FUZZ_CHECK(window.WriteProjectData(&copy, nullptr) == 0);
  TPH_FUZZ_CHECK(copy.Bytes().size() == CXWaveLoopWnd::kRecordBytes);
  copy.SetMarker(0, streamFrom_Start);
  TPH_FUZZ_CHECK(window.ReadProjectData(&copy, nullptr) == 0);
}

inline void ReadLoopWindowRecord(const uint8_t* inData, size_t inSize, const std::string&) {
  LoopWindowOfRun& run = FuzzLoopWindow();
  if (run.window == nullptr) {
    CXWaveLoopWnd window(nullptr);
    ReadLoopWindowRecordBy(window, inData, inSize);
    return;
  }
  Rect bounds = run.nibBounds;
  TPH_FUZZ_CHECK(run.window->SetGlobalBounds(bounds) == noErr);
  ReadLoopWindowRecordBy(*run.window, inData, inSize);
  // What the window's moves and showing posted is delivered now: nothing of an input waits for the next.
  TBTest::Step();
}

}  // namespace tph::fuzz
