// A region's GUI object and its sends window, over a recording sends-window maker: the first show makes
// the titled window and brings it to the front, the second only brings it; renames before and after the
// window; toggling; hiding a window never made; no sends manager or no window made; a region without a
// name; the PlayList's 236 and 237 reaching the regions' objects made by the installed maker.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Application/Shell/CAppSeams.h"
#include "Core/Errors/ResultCodes.h"
#include "PlayList/CPlayListTrackPrms.h"
#include "PlayList/GUI/CXPlayListTrackGUI.h"
#include "PlayList/GUI/CXPlayListWindows.h"
#include "PlayList/GUI/PlayListWindowTestSupport.h"

namespace {

std::string UTF8(CFStringRef inText) {
  if (inText == nullptr) return "(null)";
  char buffer[512] = {};
  CFStringGetCString(inText, buffer, sizeof(buffer), kCFStringEncodingUTF8);
  return buffer;
}

// What the maker made and what was done to its windows.
struct SendsLog {
  int made = 0;
  int deleted = 0;
  std::vector<std::string> calls;  // "title <t>", "show", "hide", "select"
  bool makes = true;
};

class CFakeSendsWindow : public CAppSendsWindow {
public:
  explicit CFakeSendsWindow(SendsLog& ioLog) : mLog(ioLog) {}
  ~CFakeSendsWindow() override { ++mLog.deleted; }
  void SetTitle(CFStringRef inTitle) override { mLog.calls.push_back("title " + UTF8(inTitle)); }
  void Show() override {
    mVisible = true;
    mLog.calls.push_back("show");
  }
  void Hide() override {
    mVisible = false;
    mLog.calls.push_back("hide");
  }
  void Select() override { mLog.calls.push_back("select"); }
  Boolean IsVisible() const override { return mVisible; }
  Boolean IsSelected() const override { return mVisible; }
  OSStatus GetGlobalBounds(Rect& outBounds) const override {
    outBounds = Rect{};
    return noErr;
  }
  OSStatus SetGlobalBounds(const Rect&) override { return noErr; }

private:
  SendsLog& mLog;
  bool mVisible = false;
};

class CXPlayListTrackGUITest : public playlist_window_test::PlayListWindowTest {
protected:
  void SetUp() override {
    PlayListWindowTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_EQ(mPlayList.Initialize(4, 8192, 1), 0);  // regions with sends of their own
    CAppSeams::SetSendsWindowMaker([this](CCommandHandler* inHandler, CAudioSendsMgr* inSends) -> std::unique_ptr<CAppSendsWindow> {
      EXPECT_NE(inHandler, nullptr);
      EXPECT_NE(inSends, nullptr);
      if (!mLog.makes) return nullptr;
      ++mLog.made;
      return std::make_unique<CFakeSendsWindow>(mLog);
    });
  }
  void TearDown() override {
    for (CXPlayListTrackGUI* gui : mGUIs) gui->Release(nullptr);
    mGUIs.clear();
    CPlayList::SetTrackGUIMaker(nullptr);
    CAppSeams::SetSendsWindowMaker({});
    PlayListWindowTest::TearDown();
  }
  // A GUI of a new region of that name.
  CXPlayListTrackGUI* GUIOf(const std::string& inName) {
    CPlayListTrack* region = AddHeardRegion(inName, 4410);
    auto* gui = static_cast<CXPlayListTrackGUI*>(CXPlayListTrackGUI::MakeForRegion(region));
    mGUIs.push_back(gui);
    return gui;
  }
  static void Rename(CPlayListTrack* inRegion, CFStringRef inName) { ASSERT_EQ(inRegion->DoCommand(189, (void*)inName), 0); }
  CPlayListTrack* RegionOf(CXPlayListTrackGUI* inGUI) { return dynamic_cast<CPlayListTrack*>(inGUI->GetManager()); }

  SendsLog mLog;
  std::vector<CXPlayListTrackGUI*> mGUIs;
};

using Calls = std::vector<std::string>;

TEST_F(CXPlayListTrackGUITest, TheFirstShowMakesTheTitledWindowTheSecondOnlyBringsItForward) {
  CXPlayListTrackGUI* gui = GUIOf("Intro");
  EXPECT_EQ(gui->GetMixerWnd(), nullptr) << "made on first use";
  EXPECT_FALSE(gui->IsMixerWndVisible());
  gui->ShowHideMixerWnd(true);
  EXPECT_EQ(mLog.made, 1);
  EXPECT_EQ(mLog.calls, (Calls{"title Intro - Effx", "show", "select"}));
  EXPECT_TRUE(gui->IsMixerWndVisible());
  gui->ShowHideMixerWnd(true);
  EXPECT_EQ(mLog.made, 1);
  EXPECT_EQ(mLog.calls, (Calls{"title Intro - Effx", "show", "select", "select"}));
}

TEST_F(CXPlayListTrackGUITest, RenamesRetitleTheWindowOrTheOneStillToBeMade) {
  CXPlayListTrackGUI* gui = GUIOf("Intro");
  Rename(RegionOf(gui), CFSTR("Verse"));
  EXPECT_EQ(mLog.made, 0) << "nothing until the window is made";
  gui->ShowHideMixerWnd(true);
  EXPECT_EQ(mLog.calls.front(), "title Verse - Effx");
  mLog.calls.clear();
  Rename(RegionOf(gui), CFSTR("Chorus"));
  EXPECT_EQ(mLog.calls, (Calls{"title Chorus - Effx"}));
  // A region without a name.
  Rename(RegionOf(gui), CFSTR(""));
  EXPECT_EQ(mLog.calls.back(), "title  - Effx");
}

TEST_F(CXPlayListTrackGUITest, TogglingAndHidingAWindowNeverMade) {
  CXPlayListTrackGUI* gui = GUIOf("Intro");
  gui->ShowHideMixerWnd(false);
  EXPECT_EQ(mLog.made, 1) << "made, and left hidden";
  EXPECT_FALSE(gui->IsMixerWndVisible());
  EXPECT_EQ(mLog.calls, (Calls{"title Intro - Effx", "hide"}));
  mLog.calls.clear();
  gui->ShowHideMixerWnd();
  EXPECT_TRUE(gui->IsMixerWndVisible());
  gui->ShowHideMixerWnd();
  EXPECT_FALSE(gui->IsMixerWndVisible());
  gui->ShowHideMixerWnd();
  EXPECT_TRUE(gui->IsMixerWndVisible());
  EXPECT_EQ(mLog.calls, (Calls{"show", "select", "hide", "show", "select"}));
}

TEST_F(CXPlayListTrackGUITest, NoWindowMadeOrNoSendsManagerShowsNothing) {
  CXPlayListTrackGUI* gui = GUIOf("Intro");
  mLog.makes = false;
  EXPECT_EQ(gui->CreateAudioSendsMixerWnd(), static_cast<SInt32>(err_NilPointer));
  gui->ShowHideMixerWnd(true);
  EXPECT_FALSE(gui->IsMixerWndVisible());
  EXPECT_TRUE(mLog.calls.empty());
  // Without a maker: the shell makes none.
  CAppSeams::SetSendsWindowMaker({});
  EXPECT_EQ(gui->CreateAudioSendsMixerWnd(), static_cast<SInt32>(err_NilPointer));
  // A region without sends (a PlayList without effect slots).
  ASSERT_EQ(mPlayList.Initialize(0, 8192, 1), 0);
  CXPlayListTrackGUI* bare = GUIOf("Bare");
  if (RegionOf(bare)->GetAudioSendsManager() == nullptr) {
    EXPECT_EQ(bare->CreateAudioSendsMixerWnd(), static_cast<SInt32>(err_NilPointer));
  }
  // Without a region nothing is made and nothing fails.
  CXPlayListTrackGUI unbound;
  EXPECT_EQ(unbound.CreateAudioSendsMixerWnd(), 0);
  unbound.ShowHideMixerWnd(true);
  EXPECT_FALSE(unbound.IsMixerWndVisible());
}

TEST_F(CXPlayListTrackGUITest, ThePlayListsCommandsReachTheRegionsObjects) {
  InstallPlayListWindows();
  CPlayListTrack* first = AddHeardRegion("First", 4410);
  CPlayListTrack* second = AddHeardRegion("Second", 4410);
  const auto guiOf = [&](CPlayListTrack* inRegion) {
    CPlayListTrackPrms* entry = nullptr;
    EXPECT_TRUE(mPlayList.GetTrackPrmsByID(inRegion->GetAudioTrackItemID(), &entry));
    return entry != nullptr ? dynamic_cast<CXPlayListTrackGUI*>(entry->GetPlayListItemGUI()) : nullptr;
  };
  CXPlayListTrackGUI* firstGUI = guiOf(first);
  CXPlayListTrackGUI* secondGUI = guiOf(second);
  ASSERT_NE(firstGUI, nullptr);
  ASSERT_NE(secondGUI, nullptr);
  EXPECT_EQ(firstGUI->GetManager(), first);
  // 236 shows or hides by its flag (a second show keeps the window up), 237 by its byte.
  CPlayList::TrackValueParams show{first->GetAudioTrackItemID(), 1.0, 0.0};
  EXPECT_EQ(mPlayList.DoCommand(236, &show), 0);
  EXPECT_TRUE(firstGUI->IsMixerWndVisible());
  EXPECT_FALSE(secondGUI->IsMixerWndVisible());
  EXPECT_EQ(mLog.calls.front(), "title First - Effx");
  EXPECT_EQ(mPlayList.DoCommand(236, &show), 0);
  EXPECT_TRUE(firstGUI->IsMixerWndVisible());
  CPlayList::TrackValueParams hide{first->GetAudioTrackItemID(), 0.0, 0.0};
  EXPECT_EQ(mPlayList.DoCommand(236, &hide), 0);
  EXPECT_FALSE(firstGUI->IsMixerWndVisible());
  CPlayList::TrackValueParams unknown{99999, 1.0, 0.0};
  EXPECT_EQ(mPlayList.DoCommand(236, &unknown), kResultBadValue);
  EXPECT_EQ(mPlayList.DoCommand(236, nullptr), kResultBadValue);
  EXPECT_EQ(mPlayList.DoCommand(237, nullptr), kResultBadValue);
  // The selected regions' windows.
  ASSERT_EQ(mPlayList.DoSelectTrack(second->GetAudioTrackItemID(), true), 0);
  UInt8 on = 1, off = 0;
  EXPECT_EQ(mPlayList.DoCommand(237, &on), 0);
  EXPECT_TRUE(secondGUI->IsMixerWndVisible());
  EXPECT_FALSE(firstGUI->IsMixerWndVisible());
  EXPECT_EQ(mPlayList.DoCommand(237, &on), 0);
  EXPECT_TRUE(secondGUI->IsMixerWndVisible());
  EXPECT_EQ(mPlayList.DoCommand(237, &off), 0);
  EXPECT_FALSE(secondGUI->IsMixerWndVisible());
  EXPECT_EQ(mPlayList.DoCommand(237, &on), 0);
  // Removing a region lets its object and window go.
  const int deleted = mLog.deleted;
  mPlayList.Lock();
  ASSERT_EQ(mPlayList.DoRemovePlayListTrack(second->GetAudioTrackItemID(), 1), 0);
  mPlayList.Unlock();
  EXPECT_EQ(mLog.deleted, deleted + 1);
}

}  // namespace
