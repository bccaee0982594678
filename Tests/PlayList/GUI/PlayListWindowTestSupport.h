// The PlayList window's suites: the window from the bundle's nib (or from a copy of it with a control left
// out) over the real PlayList of the views' sandbox, a test document standing for the PlayList document
// (it notes every command and hides the window on 4007, as the application does), a GUI of the PlayList
// that notes every notification, the program's time display setter and text styles, regions added through
// command 153.
#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Core/Display/CTimeDisplayer.h"
#include "Core/Display/CTimeDisplayerSetter.h"
#include "Core/Objects/CCommandHandler.h"
#include "Core/Objects/CManagerGUI.h"
#include "GUI/Toolkit/Text/CAppTextTraits.h"
#include "GUI/Toolkit/Views/ToolkitTestViews.h"
#include "PlayList/CPLNewTrackPrms.h"
#include "PlayList/GUI/CXPlayListDocWnd.h"
#include "PlayList/GUI/PlayListGUITestSupport.h"
#include "Toolbox/Testing/TBTest.h"

namespace playlist_window_test {

// The PlayList document as far as the window sees it.
class CNotingDocument : public CCommandHandler {
public:
  Boolean ObeyCommand(SInt32 inCommand, void*) override {
    commands.push_back(inCommand);
    if (inCommand == CXPlayListDocWnd::kCmdHidePlayList && window != nullptr) window->Hide();
    return true;
  }
  std::vector<SInt32> commands;
  CXWindow* window = nullptr;
};

// Every notification of the PlayList, in order.
class CHeardGUI : public CManagerGUI {
public:
  SInt16 ListenFromManager(SInt32 inMessage, const void*) override {
    heard.push_back(inMessage);
    return 0;
  }
  std::vector<SInt32> heard;
};

class PlayListWindowTest : public playlist_gui_test::PlayListViewTest {
protected:
  void SetUp() override {
    TBTest::Reset();
    PlayListViewTest::SetUp();
    if (HasFatalFailure()) return;
    CTimeDisplayerSetter::AssignTimeDisplayerSetter(new CTimeDisplayerSetter);
    gTimeDisplayerSetter->SetDisplayMode(kTimeDisplayFrames);
    CAppTextTraits::AssignCAppTextTraitsStaticInstance(new CAppTextTraits);  // the rulers' labels
  }
  void TearDown() override {
    mHeard.SetManager(nullptr);
    mDocWnd.reset();
    CXPlayListDocWnd::SetCDTracksTableMaker({});
    CTimeDisplayerSetter::ReleaseTimeDisplayerSetter();
    CAppTextTraits::DisposeCAppTextTraitsStaticInstance();
    PlayListViewTest::TearDown();
    if (!mNibCopy.empty()) std::filesystem::remove_all(mNibCopy);
  }
  // The window from the nibs of that folder (empty: the bundle's), not initialised.
  std::unique_ptr<CXPlayListDocWnd> MakeWindow(const std::string& inNibRoot = "") {
    TBSetNibRoot(inNibRoot);
    auto window = std::make_unique<CXPlayListDocWnd>(&mDocument);
    toolkit_test::UseTestNibs();
    mDocument.window = window.get();
    return window;
  }
  // The window built on the PlayList: Initialize's answer.
  SInt32 Open(const std::string& inNibRoot = "") {
    mDocWnd = MakeWindow(inNibRoot);
    if (mDocWnd->GetWindowRef() == nullptr) return -1;
    const SInt32 result = mDocWnd->Initialize(&mPlayList);
    if (result == 0) mDocWnd->Show();
    EXPECT_EQ(mHeard.SetManager(&mPlayList), 0);
    return result;
  }
  // A copy of the bundle's nib without the widget of that name (and what it holds); the copy's root.
  std::string NibWithout(const std::string& inWidgetName) {
    std::ifstream in(std::string(TPH_SOURCE_DIR) + "/Resources/Nibs/PlayList/CXPlayListDocWnd.ui");
    std::stringstream text;
    text << in.rdbuf();
    std::string ui = text.str();
    const std::string opening = "name=\"" + inWidgetName + "\">";
    const size_t named = ui.find(opening);
    EXPECT_NE(named, std::string::npos) << inWidgetName;
    if (named == std::string::npos) return {};
    const size_t begin = ui.rfind("<widget ", named);
    size_t at = named;
    int depth = 1;
    while (depth > 0) {
      const size_t open = ui.find("<widget ", at);
      const size_t close = ui.find("</widget>", at);
      if (open != std::string::npos && open < close) {
        ++depth;
        at = open + 8;
      } else {
        --depth;
        at = close + 9;
      }
    }
    ui.erase(begin, at - begin);
    mNibCopy = (std::filesystem::path(testing::TempDir()) / ("playlist-nib-" + inWidgetName)).string();
    std::filesystem::create_directories(mNibCopy + "/PlayList");
    std::ofstream(mNibCopy + "/PlayList/CXPlayListDocWnd.ui") << ui;
    return mNibCopy;
  }
  // A stereo region of the whole file appended through command 153 (the window hears it), with a CD track
  // of its own when asked; the region.
  CPlayListTrack* AddHeardRegion(const std::string& inName, UInt32 inFrames, bool inCDTrack = false) {
    FSRef ref = MakeWaveOf("home/" + inName + ".wav", inFrames, 2, playlist_gui_test::Sine(400, 8000));
    auto* player = new CAudioTrackItem();
    EXPECT_EQ(player->Initialize(&ref, 0, 1024), 0);
    mPlayers.push_back(player);
    CPLNewTrackPrms request(kPLPositionAppend, player, 1, 0, 0, 0, inCDTrack ? 1 : 0, 0);
    EXPECT_EQ(mPlayList.DoCommand(153, &request), 0);
    if (request.GetTrackRef() != nullptr) {
      EXPECT_EQ(request.GetTrackRef()->RebuildGraphicOverview(), 0);
    }
    return request.GetTrackRef();
  }
  HIViewRef Control(OSType inSignature, SInt32 inID) const { return mDocWnd->FindControlByID(inSignature, inID); }
  static HIRect Frame(HIViewRef inView) {
    HIRect frame{};
    HIViewGetFrame(inView, &frame);
    return frame;
  }

  CNotingDocument mDocument;
  CHeardGUI mHeard;
  std::unique_ptr<CXPlayListDocWnd> mDocWnd;
  std::string mNibCopy;
};

}  // namespace playlist_window_test
