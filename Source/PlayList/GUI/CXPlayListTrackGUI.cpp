/*
 * Builds the sends window of one region on demand and keeps it until the object is deleted.
 * ShowHideMixerWnd creates it when missing, and afterwards only shows, selects or hides it. The
 * title is made from the region's name at creation and again on each kItemCmd_SetName.
 */
#include "PlayList/GUI/CXPlayListTrackGUI.h"

#include "Application/Shell/CAppSeams.h"
#include "AudioEngine/CAudioGenerator.h"
#include "ClassLib/LException.h"
#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"
#include "CoreFoundation/CFString.h"
#include "GUI/Toolkit/Views/CXFailures.h"
#include "PlayList/CAudioTrackItem.h"
#include "PlayList/CPlayListTrack.h"

namespace {
const CFStringRef kTitleSuffix = CFSTR(" - Effx");
}  // namespace

CXPlayListTrackGUI::CXPlayListTrackGUI() = default;

CXPlayListTrackGUI::~CXPlayListTrackGUI() { mWindow.reset(); }

CReferenceable* CXPlayListTrackGUI::MakeForRegion(CPlayListTrack* inRegion) {
  auto* gui = new CXPlayListTrackGUI();
  if (inRegion != nullptr) gui->SetManager(inRegion);
  return gui;
}

// The caller releases the result. "Kick" gives "Kick - Effx".
CFStringRef CXPlayListTrackGUI::MakeTitle(CFStringRef inName) {
  CFMutableStringRef title = CFStringCreateMutable(nullptr, 0);
  if (inName != nullptr) CFStringAppend(title, inName);
  CFStringAppend(title, kTitleSuffix);
  return title;
}

SInt32 CXPlayListTrackGUI::CreateAudioSendsMixerWnd() {
  if (mWindow != nullptr) return 0;
  auto* region = dynamic_cast<CAudioTrackItem*>(mManager);
  // Without a region this is success with no window, so callers must still check mWindow.
  if (region == nullptr) return 0;
  return CXReportFailures(" CXPlayListTrackGUI::CreateAudioSendsMixerWnd() FAILED", [&]() -> SInt32 {
    CAudioSendsMgr* sends = region->GetAudioSendsManager();
    ThrowIfNil_(sends);
    std::unique_ptr<CAppSendsWindow> window = CAppSeams::MakeSendsWindow(this, sends);
    ThrowIfNil_(window.get());
    CFStringRef name = region->GetAudioTrackItemName();
    CFStringRef title = MakeTitle(name);
    window->SetTitle(title);
    CFRelease(title);
    // The name is released here along with the title, so both must stay unused afterwards.
    if (name != nullptr) CFRelease(name);
    // Stored last: a failure above leaves mWindow null, and the next request tries again.
    mWindow = std::move(window);
    return 0;
  });
}

Boolean CXPlayListTrackGUI::IsMixerWndVisible() { return mWindow != nullptr && mWindow->IsVisible(); }

void CXPlayListTrackGUI::ShowHideMixerWnd(Boolean inShow) {
  // A request to hide also creates a missing window, which is then told to hide.
  if (mWindow == nullptr && CreateAudioSendsMixerWnd() != 0) return;
  if (mWindow == nullptr) return;
  if (inShow) {
    if (!mWindow->IsVisible()) mWindow->Show();
    mWindow->Select();
  } else {
    mWindow->Hide();
  }
}

void CXPlayListTrackGUI::ShowHideMixerWnd() { ShowHideMixerWnd(!IsMixerWndVisible()); }

SInt16 CXPlayListTrackGUI::ListenFromManager(SInt32 inMessage, const void* inParam) {
  if (inMessage == kItemCmd_SetName) {
    // Without a window the new name can be ignored, as creation asks the region for its name.
    if (inParam != nullptr && mWindow != nullptr) {
      CFStringRef title = MakeTitle(static_cast<CFStringRef>(inParam));
      mWindow->SetTitle(title);
      CFRelease(title);
    }
    return 0;
  }
  return CAudioGeneratorGUI::ListenFromManager(inMessage, inParam);
}
