// The plug-ins of the editor's menus applied to a selection of a file of the sandbox: VST Effects >
// tvst_gain (2300) and Audio Unit Effects > Gain (6001) open the sheet with the plug-in's rows, and OK
// writes the plug-in's own processing of the selection, as one undo step.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Effects/Hosting/CAUPlugInManager.h"
#include "Effects/Hosting/CEffectSlotHost.h"
#include "Effects/Hosting/CVSTPlugInManager.h"
#include "Effects/Hosting/PlugInFoldersTestSupport.h"
#include "EffectsOnFilesTestSupport.h"
#include "GUI/Effects/CXAUPlugInGUI.h"
#include "GUI/Effects/CXAudioEffectParamGUI.h"

namespace effects_test {
namespace {

constexpr float kLSB = 1.0f / 32768.0f;

class PlugInsOnFilesTest : public EffectsOnFilesTest {
protected:
  void SetUp() override {
    EffectsOnFilesTest::SetUp();
    if (HasFatalFailure()) return;
    tph::test::ScanTestPlugIns(Sandbox(), {{TVST_GAIN_PATH, "tvst_gain.so"}});
  }
  void CloseDocuments() override {
    EffectsOnFilesTest::CloseDocuments();
    CVSTPlugInManager::DisposeVSTPlugInManagerStaticInstance();
    CAUPlugInManager::DisposeAUPlugInManagerStaticInstance();
    AUTesting::Reset();
    VSTTesting::Reset();
    gSuppFolderFSRef = FSRef{};
  }
};

TEST_F(PlugInsOnFilesTest, AMenusPlugInShowsItsRowsAndOKWritesItsProcessingOfTheSelection) {
  std::vector<std::vector<SInt16>> channels(2, std::vector<SInt16>(20000));
  for (size_t i = 0; i < channels[0].size(); ++i) {
    channels[0][i] = SInt16(9000 * std::sin(double(i) / 30.0));
    channels[1][i] = SInt16(7000 * std::sin(double(i) / 17.0));
  }
  struct Case {
    SInt32 command;
    size_t rows;
    float rightFromLeft;  // tvst_gain at its unity gain adds half of input 0 into output 1; the Gain unit at 1.0 none
  } cases[] = {{2300, 3, 0.5f}, {6001, 2, 0.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    OpenDocument("plugin.wav", channels);
    const UInt32 steps = Steps();
    Select(5000, 15000);
    ASSERT_TRUE(mDoc->ObeyCommand(c.command, nullptr));
    TBTest::RunUntilIdle();
    CXOffLineEfxPlugDLG* sheet = DocSheet();
    ASSERT_NE(sheet, nullptr);
    auto* rows = dynamic_cast<CXAUPlugInNoEditorGUI*>(sheet->GetAudioEffectGUI());
    ASSERT_NE(rows, nullptr);
    EXPECT_EQ(rows->GetRows().size(), c.rows);
    PressButton(*sheet, kCXOffLineEfxOK);
    TBTest::RunUntilIdle();
    const Channels after = Read();
    for (UInt32 i : {0u, 4999u, 15000u, 19999u}) {
      EXPECT_EQ(after.left[i], mOpened.left[i]) << i;
      EXPECT_EQ(after.right[i], mOpened.right[i]) << i;
    }
    for (UInt32 i : {5000u, 7777u, 14999u}) {
      EXPECT_NEAR(after.left[i], mOpened.left[i], kLSB) << i;
      EXPECT_NEAR(after.right[i], mOpened.right[i] + c.rightFromLeft * mOpened.left[i], kLSB) << i;
    }
    EXPECT_EQ(Steps(), steps + 1);
    mDoc.reset();
  }
}

}  // namespace
}  // namespace effects_test
