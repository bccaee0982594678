/*
 * Shows a sheet for the lengths and curve shapes of the batch's two fades and hands the choice to
 * a command handler. ExecuteDialog makes the sheet, fills it with the current values and gives up
 * ownership as it is shown; the sheet then lives until DoClose deletes it. Lengths are kept in
 * sliders in milliseconds and held to the allowed range on their way in and out. Shapes are kept
 * as menu items and converted from and to exponents. The answer travels only through the command
 * sent on closing, not through a return value.
 */
#include "BatchProcessor/CXBPFadeInOutDLG.h"

#include <algorithm>
#include <cmath>

#include "BatchProcessor/CXBPReplaceFileDLG.h"
#include "ClassLib/LException.h"
#include "Core/Errors/CAppError.h"
#include "Editor/Sheets/CXEditorSheet.h"
#include "Editor/Sheets/CXSheetFields.h"
#include "GUI/Effects/CXFadePopupMenus.h"
#include "GUI/Effects/CXPaneSliders.h"
#include "GUI/Toolkit/Sliders/CXSlider.h"
#include "GUI/Toolkit/Sliders/CXStandardSlider.h"
#include "GUI/Toolkit/Views/CXFailures.h"
#include "Toolbox/HIView.h"

namespace {

// Sent to the command handler with a pointer to FadePrms as its parameter.
enum : SInt32 { kCXBPFadeCommand = 172 };

// A length in ms within the sheet's range; not a number is 0.
double HeldLength(double inMSec) { return std::isnan(inMSec) ? 0.0 : std::clamp(inMSec, 0.0, kCXBPMaxFadeMSec); }

}  // namespace

CXBPFadeInOutDLG::CXBPFadeInOutDLG(WindowRef inParent, CCommandHandler* inHandler)
    : CXSheetDLG(kCXBatchProcessorNib, CFSTR("CXBPFadeInOutDLG"), inParent, inHandler) {}

CXBPFadeInOutDLG::~CXBPFadeInOutDLG() = default;

SInt32 CXBPFadeInOutDLG::ExecuteDialog(WindowRef inParent, CCommandHandler* inHandler, UInt32 inFadeInMSec,
                                       UInt32 inFadeOutMSec, double inFadeInExp, double inFadeOutExp) {
  return CXReportFailures("CXBPFadeInOutDLG::ExecuteDialog failed", [&]() -> SInt32 {
    ThrowIfNil_(inParent);
    ThrowIfNil_(inHandler);
    // Until Show takes it, the sheet belongs to this pointer, so a failing Initialize destroys it
    // before it appears.
    std::unique_ptr<CXBPFadeInOutDLG> sheet = CXEditorSheet::Make<CXBPFadeInOutDLG>(inParent, inHandler);
    ThrowIfOSStatus_(sheet->Initialize(inFadeInMSec, inFadeOutMSec, inFadeInExp, inFadeOutExp));
    CXEditorSheet::Show(std::move(sheet));
    return 0;
  });
}

// Builds the controls. Each is made only if it doesn't exist yet, so a repeated call adds no
// second slider or menu.
SInt32 CXBPFadeInOutDLG::FinishCreate() {
  return CXReportFailures("CXBPFadeInOutDLG::FinishCreate failed", [&]() -> SInt32 {
    ThrowIfOSStatus_(CXSheetDLG::FinishCreate());
    HIViewRef root = HIViewGetRoot(GetWindowRef());
    const auto slider = [&](CXStandardSlider*& ioSlider, SInt32 inSliderID, SInt32 inFieldID) {
      if (ioSlider != nullptr) return;
      ioSlider = CXMakePaneSlider(root, inSliderID, kCXSliderDisplayInteger, inFieldID, this);
      ThrowIfNil_(ioSlider);
      // The range is set before the value, so that the slider already has its limits when the
      // value arrives.
      ioSlider->SetTableMinValue(0.0);
      ioSlider->SetTableMaxValue(kCXBPMaxFadeMSec);
      ioSlider->SetSliderTableValue(0.0, nullptr);
    };
    slider(mFadeInSlider, kCXBPFadeInSlider, kCXBPFadeInField);
    slider(mFadeOutSlider, kCXBPFadeOutSlider, kCXBPFadeOutField);
    const auto menu = [&](std::unique_ptr<CXPopupMenuController>& ioMenu, SInt32 inID, bool inRising, SInt16 inItem) {
      if (ioMenu) return;
      ioMenu = std::make_unique<CXPopupMenuController>(CXSheetFields::Find(*this, kCXBPReplaceSignature, inID));
      ioMenu->SetControlCommandID(UInt32(inID));
      ioMenu->AddListener(this);
      ThrowIfOSStatus_(inRising ? CXFadeInPopupMenu::SetMenuItemIconByResID(ioMenu.get())
                                : CXFadeOutPopupMenu::SetMenuItemIconByResID(ioMenu.get()));
      ioMenu->SetCurrentMenuItem(MenuItemIndex(inItem));
    };
    // Items 2 and 3 are only starting choices; Initialize replaces them with the shapes of the
    // exponents it is given.
    menu(mFadeInMenu, kCXBPFadeInShapeMenu, true, 2);
    menu(mFadeOutMenu, kCXBPFadeOutShapeMenu, false, 3);
    return 0;
  });
}

SInt32 CXBPFadeInOutDLG::Initialize(UInt32 inFadeInMSec, UInt32 inFadeOutMSec, double inFadeInExp,
                                    double inFadeOutExp) {
  return CXReportFailures("CXBPFadeInOutDLG::Initialize failed", [&]() -> SInt32 {
    // Has to come first, because the lines below use the sliders and menus it creates without
    // checking them.
    ThrowIfOSStatus_(FinishCreate());
    mFadeInMenu->SetCurrentMenuItem(MenuItemIndex(CXFadeShapeItem(float(inFadeInExp))));
    mFadeOutMenu->SetCurrentMenuItem(MenuItemIndex(CXFadeShapeItem(float(inFadeOutExp))));
    mFadeInSlider->SetSliderTableValue(HeldLength(double(inFadeInMSec)), nullptr);
    mFadeOutSlider->SetSliderTableValue(HeldLength(double(inFadeOutMSec)), nullptr);
    return 0;
  });
}

// The message number is the slider's ID. The reported value is held to the range and written back
// to that slider; other messages are ignored.
SInt16 CXBPFadeInOutDLG::ListenToMessageFromController(SInt32 inMessage, void* ioParam) {
  if (ioParam == nullptr) return 0;
  CXStandardSlider* slider = inMessage == kCXBPFadeInSlider    ? mFadeInSlider
                             : inMessage == kCXBPFadeOutSlider ? mFadeOutSlider
                                                               : nullptr;
  if (slider != nullptr)
    slider->SetSliderTableValue(HeldLength(static_cast<const SliderValueMsg*>(ioParam)->mTableValue), nullptr);
  return 0;
}

// Also works before the controls exist: a missing slider gives 0 ms and a missing menu the
// exponent 0.5. A fraction of a millisecond is cut off, 250.9 giving 250.
CBatchProcessor::FadePrms CXBPFadeInOutDLG::GetFadePrms() {
  CBatchProcessor::FadePrms prms;
  const auto length = [](CXStandardSlider* inSlider) {
    return inSlider != nullptr ? UInt32(HeldLength(inSlider->GetSliderTableValue())) : 0u;
  };
  const auto exponent = [](const std::unique_ptr<CXPopupMenuController>& inMenu) {
    return inMenu ? double(CXFadeShapeExponent(SInt32(inMenu->GetCurrentMenuItem()))) : 0.5;
  };
  prms.mFadeIn = length(mFadeInSlider);
  prms.mFadeOut = length(mFadeOutSlider);
  prms.mFadeInExp = exponent(mFadeInMenu);
  prms.mFadeOutExp = exponent(mFadeOutMenu);
  return prms;
}

SInt32 CXBPFadeInOutDLG::DoClose() {
  const SInt32 sent = CXReportFailures("CXBPFadeInOutDLG::DoClose failed", [&]() -> SInt32 {
    Hide();
    // Only result 1 sends the values; any other way of closing leaves the handler's settings
    // alone.
    if (GetCommandHandler() != nullptr && GetResult() == 1) {
      CBatchProcessor::FadePrms prms = GetFadePrms();
      // prms is a local, so the handler has to copy what it wants to keep before it returns.
      GetCommandHandler()->ObeyCommand(kCXBPFadeCommand, &prms);
    }
    return 0;
  });
  // Runs even if sending failed, so the sheet doesn't stay behind. From here on no member may be
  // touched.
  const SInt32 closed = CXSheetDLG::DoClose();  // deletes the sheet
  // Both values are locals and outlive the sheet; a failure to send goes before the result of
  // closing.
  return sent != 0 ? sent : closed;
}
