/*
 * Keeps a column of effect strips in step with the sends chain. Binding a chain or hearing of a
 * new slot count leads to SetUpModulesGUI, which clears the old strips, has SetUpHorzModulesGUI
 * make new ones through CreateSerialMixerEffCompGUI and then fits image and window to them. A
 * running position passes through these calls and ends as the full height of the column. Commands
 * from the menu button travel the other way, through the first strip to the chain. The strips are
 * held as plain pointers, so DeleteAllModulesGUI has to release them.
 */
#include "GUI/Mixer/CXAudioRetMixerGUI.h"

#include <cstdio>

#include "AudioEngine/CAudioSendsMgr.h"
#include "ClassLib/LException.h"
#include "Core/Errors/ResultCodes.h"
#include "GUI/Mixer/CXSerialMixerEffCompGUI.h"
#include "GUI/Toolkit/Menus/CXMenuController.h"
#include "GUI/Toolkit/Views/CXFailures.h"
#include "GUI/Toolkit/Views/CXViewCreator.h"
#include "GUI/Toolkit/Windows/CXWindow.h"
#include "Toolbox/HIView.h"

namespace {

constexpr Boolean gSndEffxUseHorzModules = true;
// The one connections setting for which strips are built; with any other value the mixer stays
// empty.
constexpr SInt16 kSerialConnections = 1;

// Null for an unknown kind, which CreateSerialMixerEffCompGUI turns into kResultBadValue. The last
// kind has a template here, though SetUpHorzModulesGUI asks just for the first and slot kinds.
CFStringRef TemplateWindow(SInt32 inKind) {
  switch (inKind) {
    case kCXStripKindFirst:
      return CFSTR("CXSerialMixerEffFirstCompGUI");
    case kCXStripKindSlot:
      return CFSTR("CXSerialMixerEffXHCompGUI");
    case kCXStripKindLast:
      return CFSTR("CXSerialMixerEffLastCompGUI");
    default:
      return nullptr;
  }
}

}  // namespace

CXAudioRetMixerGUI::CXAudioRetMixerGUI(HIViewRef inView) : CXScrollableView(inView) {}

// Strips go first, while the mixer is still bound to its chain; the button, which has this object
// as a receiver, goes before the mixer lets go of the chain.
CXAudioRetMixerGUI::~CXAudioRetMixerGUI() {
  DeleteAllModulesGUI();
  mMenuButton.reset();
  CManagerGUI::SetManager(nullptr);
}

CFStringRef CXAudioRetMixerGUI::GetClassID() {
  static const CFStringRef sID = MakeClassID("CXAudioRetMixerGUI");
  return sID;
}

OSStatus CXAudioRetMixerGUI::RegisterClass() { return RegisterViewClass<CXAudioRetMixerGUI>(GetClassID()); }

Boolean CXAudioRetMixerGUI::GetSndEffxUseHorzModules() { return gSndEffxUseHorzModules; }

// Null both without a manager and with a manager of another class, so callers need a single test
// for either case.
CAudioSendsMgr* CXAudioRetMixerGUI::GetSendsMgr() const {
  return dynamic_cast<CAudioSendsMgr*>(CManagerGUI::GetManager());
}

SInt32 CXAudioRetMixerGUI::FinishCreate(ControlRef inPlaceholder) {
  if (const SInt32 result = CXScrollableView::FinishCreate(inPlaceholder); result != 0) return result;
  return CXReportFailures("CXAudioRetMixerGUI::FinishCreate failed", [&]() -> SInt32 {
    ThrowIfOSStatus_(HIViewChangeFeatures(GetViewRef(), kHIViewFeatureAllowsSubviews, 0));
    // The menu button stands in the window beside the mixer.
    HIViewRef button = nullptr;
    // Without a placeholder the window is found through the mixer's own view. A failed search
    // leaves the button null, which is no error: the mixer then works without its menu.
    if (WindowRef window = GetControlOwner(inPlaceholder != nullptr ? inPlaceholder : GetViewRef())) {
      HIViewFindByID(HIViewGetRoot(window), ControlID{kCXAudioRetMixerKind, kCXRetMixerMenuButton}, &button);
    }
    if (button != nullptr) {
      mMenuButton = std::make_unique<CXBevelController>(button);
      mMenuButton->SetControlCommandID(UInt32(kCXRetMixerMenuButton));
      mMenuButton->AddReceiver(this);
    }
    return 0;
  });
}

// Losing the chain clears the strips; gaining one builds them, with the result narrowed to the 16
// bits this call returns.
SInt16 CXAudioRetMixerGUI::SetManagerSelf() {
  if (GetSendsMgr() == nullptr) {
    DeleteAllModulesGUI();
    return 0;
  }
  return CXFitCode16(SetUpModulesGUI(), SInt16(kResultMissingObject));
}

SInt32 CXAudioRetMixerGUI::DeleteAllModulesGUI() {
  // Every strip lets go of its slot before it goes, so that none stays bound to a slot a rebuild removed.
  std::vector<CXSerialMixerEffCompGUI*> strips;
  // The swap empties the member before any strip is touched, so GetStrips and DoEffxFileIO can't
  // meet a strip that is being torn down.
  strips.swap(mStrips);
  for (CXSerialMixerEffCompGUI* strip : strips) {
    strip->CManagerGUI::SetManager(nullptr);
    HIViewRef view = strip->GetViewRef();
    HIViewRemoveFromSuperview(view);
    // Removal ends the superview's hold on the view and this release gives up the mixer's own. The
    // strip pointer must not be used afterwards.
    CFRelease(view);
  }
  return 0;
}

SInt32 CXAudioRetMixerGUI::SetUpModulesGUI() {
  return CXReportFailures("CXAudioRetMixerGUI::SetUpModulesGUI failed", [&]() -> SInt32 {
    ThrowIfOSStatus_(HIViewChangeFeatures(GetViewRef(), kHIViewFeatureAllowsSubviews, 0));
    ThrowIfOSStatus_(DeleteAllModulesGUI());
    ThrowIfOSStatus_(SetUpHorzModulesGUI());
    return 0;
  });
}

SInt32 CXAudioRetMixerGUI::SetUpHorzModulesGUI() {
  return CXReportFailures("CXAudioRetMixerGUI::SetUpHorzModulesGUI failed", [&]() -> SInt32 {
    CAudioSendsMgr* chain = GetSendsMgr();
    ThrowIfNil_(chain);
    const UInt32 count = chain->GetNumOfEffects();
    SInt32 position = 0;
    mVisibleHeight = 0;
    // With no slots, or another connections setting, position and visible height stay 0 and the
    // window shrinks to what stands above the mixer.
    if (count > 0 && chain->GetEfxConnectionsConfig() == kSerialConnections) {
      ThrowIfOSStatus_(CreateSerialMixerEffCompGUI(kCXStripKindFirst, &position, 1, 0));
      mVisibleHeight = position;
      for (UInt32 slot = 1; slot <= count; ++slot) {
        // Say the first strip is 40 high and each of eight slot strips 30: position ends at 40 + 8
        // * 30 = 280, while the visible height stops growing after slot 6, at 40 + 6 * 30 = 220.
        ThrowIfOSStatus_(CreateSerialMixerEffCompGUI(kCXStripKindSlot, &position, SInt32(slot), 0));
        if (slot <= kCXVisibleSlotStrips) mVisibleHeight = position;
      }
    }
    // The image takes the full column, not the visible part, so that scrolling can reach the
    // strips past the sixth slot.
    ResizeImageTo(float(ViewSize().width), float(position), true);
    CXWindow* window = CXWindow::GetCXWindowFromWindowRef(GetControlOwner(GetViewRef()));
    ThrowIfNil_(window);
    // The window's height is held at the strips' (below what stands above the mixer); its width is free.
    HIRect frame{};
    HIViewGetFrame(GetViewRef(), &frame);
    const SInt16 above = SInt16(frame.origin.y);
    Rect limits = window->GetMinMaxSize();
    limits.top = SInt16(above + position);
    limits.bottom = SInt16(above + position);
    window->SetMinMaxSize(limits);
    Rect bounds{};
    window->GetBounds(&bounds);
    ThrowIfOSStatus_(window->SetContentSize(SInt16(bounds.right - bounds.left), SInt16(above + mVisibleHeight)));
    return 0;
  });
}

SInt32 CXAudioRetMixerGUI::CreateSerialMixerEffCompGUI(SInt32 inKind, SInt32* ioPosition, SInt32 inSlot,
                                                       UInt8 inSideBySide) {
  return CXReportFailures("CXAudioRetMixerGUI::CreateSerialMixerEffCompGUI failed", [&]() -> SInt32 {
    ThrowIfNil_(ioPosition);
    CFStringRef windowName = TemplateWindow(inKind);
    if (windowName == nullptr) return kResultBadValue;
    WindowRef window = GetControlOwner(GetViewRef());
    ThrowIfNil_(window);
    HIViewRef content = HIViewGetRoot(window);
    ThrowIfNil_(content);
    HIViewRef stripTemplate = CXView::GetControlRefByWindowNib(kCXSerialMixerEffCompKind, kCXStripTemplateID,
                                                               windowName, CFSTR("Effx"), content);
    ThrowIfNil_(stripTemplate);
    HIRect frame{};
    HIViewGetFrame(stripTemplate, &frame);
    SInt32 error = 0;
    CXSerialMixerEffCompGUI* strip =
        CXViewCreator<CXSerialMixerEffCompGUI>::Create(stripTemplate, GetViewRef(), 1, &error);
    // The template gave its views to the strip (or is of no use after a failure).
    HIViewRemoveFromSuperview(stripTemplate);
    if (strip == nullptr) Throw_(error != 0 ? error : SInt32(err_NilPointer));
    // Listed before it is bound and initialised: if either step below fails, the next
    // DeleteAllModulesGUI still finds the strip and releases it.
    mStrips.push_back(strip);
    // The position is a top edge when stacking and a left edge side by side. It moves on by the
    // template's size, read before the template was removed.
    if (inSideBySide == 0) {
      HIViewPlaceInSuperviewAt(strip->GetViewRef(), 0, float(*ioPosition));
      *ioPosition += SInt32(frame.size.height);
    } else {
      HIViewPlaceInSuperviewAt(strip->GetViewRef(), float(*ioPosition), 0);
      *ioPosition += SInt32(frame.size.width);
    }
    // Builds a Pascal string: the text starts at byte 1 and its length goes into byte 0. Slot 3
    // gives length 4 and "EFF3". The longest 32-bit number takes 11 characters, so text and end
    // mark need 15 bytes, just what is left after the length byte.
    char label[16];
    const int length = std::snprintf(label + 1, sizeof label - 1, "EFF%d", int(inSlot));
    label[0] = char(length);
    // The chain is bound before Initialize names the slot. The first strip and the first slot
    // strip both get slot 1.
    ThrowIfOSStatus_(strip->CManagerGUI::SetManager(CManagerGUI::GetManager()));
    ThrowIfOSStatus_(strip->Initialize(inSlot, reinterpret_cast<ConstStr255Param>(label), 0.0f, 0.0f, 0));
    return 0;
  });
}

SInt32 CXAudioRetMixerGUI::DoEffxFileIO(SInt32 inItem) {
  if (GetSendsMgr() == nullptr || mStrips.empty()) return 0;
  return mStrips.front()->DoEffxFileIO(inItem);
}

// Clearing, loading and pasting leave the number of slots alone, so a redraw will do; a new count
// needs the strips rebuilt. Other messages go to the base class.
SInt16 CXAudioRetMixerGUI::ListenFromManager(SInt32 inMessage, const void* inParam) {
  switch (inMessage) {
    case kSendsMgrCmd_ClearAllEffects:
    case kSendsMgrCmd_ClearAllEffectsToo:
    case kSendsMgrCmd_LoadPreset:
    case kSendsMgrCmd_PastePreset:
      HIViewSetNeedsDisplay(GetViewRef(), true);
      return 0;
    case kSendsMgrMsg_NumOfEffectsChanged:
      SetUpModulesGUI();
      return 0;
    default:
      return CAudioGeneratorGUI::ListenFromManager(inMessage, inParam);
  }
}

Boolean CXAudioRetMixerGUI::ListenToCommandFromController(const HICommandExtended& inCommand) {
  if (inCommand.attributes != kHICommandFromMenu || mMenuButton == nullptr || GetSendsMgr() == nullptr) return false;
  // The menu itself is compared, so that a command from another menu is not taken for an item of
  // this one. The null test comes first because two missing menus would otherwise compare as
  // equal.
  if (inCommand.source.menu.menuRef == nullptr || inCommand.source.menu.menuRef != mMenuButton->GetMacMenuH())
    return false;
  return DoEffxFileIO(inCommand.source.menu.menuItemIndex) != -9874;
}
