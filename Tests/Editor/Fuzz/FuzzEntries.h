// What the editor's fuzzer runs on one input, shared with the test that replays the seeds: the bytes read
// as the loop window's project record (ReadLoopWindowRecord) by a window made from the bundle's nib on the
// headless host (SetUpEditorWindows). Whatever the bytes, a read reads nothing past them; a refused
// record leaves the window where it was, shown as it was; a record taken names the window's own ID code
// and version, shows or hides the window as it says, and the record the window then writes reads again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Core/Errors/ResultCodes.h"
#include "Editor/CXWaveLoopWnd.h"
#include "Support/FuzzCheck.h"  // an invariant of the reader
#include "Support/TestMemoryStream.h"
#include "Toolbox/TBHost.h"

namespace tph::fuzz {

inline void SetUpEditorWindows() {
  static int argc = 1;
  static char name[] = "FuzzEditor";
  static char* argv[] = {name, nullptr};
  if (!TBIsStartedUp()) TBStartUp(argc, argv, kTBHeadlessHost);
}

inline void ReadLoopWindowRecord(const uint8_t* inData, size_t inSize, const std::string&) {
  CXWaveLoopWnd window(nullptr);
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

}  // namespace tph::fuzz
