/*
 * Fills a drawer window with the undo history: header images, a table inside a scroller and a row
 * of buttons, each built on a placeholder control found by its ID. The table is made before the
 * buttons because they register it as the receiver of their messages. A small adapter passes the
 * shell's drawer calls on to the window, and a maker installed in the application seams creates
 * that adapter on request. A new drawer has no contents until Initialize is called with a history
 * manager.
 */
#include "Editor/CXUndoRedoMgrWnd.h"

#include <memory>

#include "Application/CAppSeams.h"
#include "ClassLib/LException.h"
#include "Core/Undo/CUndoRedoManager.h"
#include "CoreFoundation/CFString.h"
#include "Editor/CXUndoRedoManagerGUI.h"
#include "Files/Resources/Resources.h"
#include "GUI/Toolkit/Decor/CXImage.h"
#include "GUI/Toolkit/Views/CXButton.h"
#include "GUI/Toolkit/Views/CXFailures.h"
#include "GUI/Toolkit/Views/CXScrollerView.h"
#include "GUI/Toolkit/Views/CXViewCreator.h"
#include "Toolbox/HIView.h"

namespace {

// Each ID serves twice in Initialize: it finds the button's placeholder and becomes the message
// the button sends to the table.
constexpr SInt32 kButtonIDs[] = {CXUndoRedoManagerGUI::kUndoButton, CXUndoRedoManagerGUI::kRedoButton,
                                 CXUndoRedoManagerGUI::kGoToMarkedButton, CXUndoRedoManagerGUI::kClearButton};

// The drawer as the shell sees it.
class CUndoDrawerOfShell : public CAppUndoDrawer {
public:
  CUndoDrawerOfShell(WindowRef inParent, OptionBits inEdge) : mDrawer(inParent, inEdge) {}
  SInt32 SetDrawerOffsets(float inLeading, float inTrailing) override {
    return mDrawer.SetDrawerOffsets(inLeading, inTrailing);
  }
  SInt32 Initialize(CUndoRedoManager* inManager) override { return mDrawer.Initialize(inManager); }
  void Show() override { mDrawer.Show(); }
  void Hide() override { mDrawer.Hide(); }
  Boolean IsVisible() const override { return mDrawer.IsVisible(); }
  Boolean ShouldHideOnDeactivated() const override { return mDrawer.ShouldHideOnDeactivated(); }

private:
  // Held by value, so the window is built with the adapter and destroyed with it.
  CXUndoRedoMgrWnd mDrawer;
};

}  // namespace

CXUndoRedoMgrWnd::CXUndoRedoMgrWnd(WindowRef inParent, OptionBits inPreferredEdge)
    : CXDrawerWindow(CFSTR("AudioEditor"), CFSTR("CXUndoRedoMgrWnd"), inParent, inPreferredEdge) {}

CXUndoRedoMgrWnd::~CXUndoRedoMgrWnd() = default;

SInt32 CXUndoRedoMgrWnd::Initialize(CUndoRedoManager* inManager) {
  return CXReportFailures("CXUndoRedoMgrWnd::Initialize", [&]() -> SInt32 {
    ThrowIfNil_(inManager);
    ThrowIfNil_(GetWindowRef());
    for (SInt32 id = kFirstHeaderID; id <= kLastHeaderID; ++id) {
      ControlRef placeholder = FindControlByID(kHeaderSignature, id);
      // A header without a placeholder is skipped, so the window's layout may hold fewer headers
      // than the ID range allows.
      if (placeholder == nullptr) continue;
      SInt32 error = 0;
      CXHeaderImage* header = CXViewCreator<CXHeaderImage, CXImagePrms>::Create(placeholder, nullptr, 1, &error);
      ThrowIfNil_(header);
      // With no sibling named, the header goes in front of all its sibling views.
      HIViewSetZOrder(header->GetViewRef(), kHIViewZOrderAbove, nullptr);
    }
    if (ControlRef placeholder = FindControlByID(CXUndoRedoManagerGUI::kKind, kTableID); placeholder != nullptr) {
      SInt32 error = 0;
      CXUndoRedoManagerGUI* table = CXViewCreator<CXUndoRedoManagerGUI>::Create(placeholder, nullptr, 1, &error);
      ThrowIfNil_(table);
      // Kept before the manager is set, since the button loop below needs it as receiver.
      mTable = table;
      ThrowIfOSStatus_(table->SetManager(inManager));
      // The scroller is created from the same placeholder as the table and then takes the table in
      // as its scrolled view.
      CXScrollerView* scroller =
          CXViewCreator<CXScrollerView, CXScrollerViewPrms>::Create(placeholder, nullptr, 1, &error);
      ThrowIfNil_(scroller);
      ThrowIfOSStatus_(scroller->InstallView(table));
    }
    for (SInt32 id : kButtonIDs) {
      ControlRef placeholder = FindControlByID(kButtonSignature, id);
      SInt32 error = 0;
      CXButton* button = CXViewCreator<CXButton, CXButtonPrms>::Create(placeholder, nullptr, 1, &error);
      ThrowIfNil_(button);
      // Without a table placeholder the buttons are still made, but have no table to report to.
      if (mTable != nullptr) button->AddReceiver(mTable);
      button->SetValueMessage(id);
    }
    Str255 title;
    // GetIndString gives an empty string when the resource is absent. The length byte is then 0
    // and the present title stays.
    GetIndString(title, kTitleListID, kTitleItem);
    if (title[0] != 0) SetDescriptor(title);
    return noErr;
  });
}

void CXUndoRedoMgrWnd::InstallAsUndoDrawer() {
  CAppSeams::SetUndoDrawerMaker([](CXWindow* inParent, UInt32 inEdge) -> std::unique_ptr<CAppUndoDrawer> {
    // Without a parent window there is nothing to attach to, so the caller must expect a null
    // drawer.
    if (inParent == nullptr) return nullptr;
    auto drawer = std::make_unique<CUndoDrawerOfShell>(inParent->GetWindowRef(), inEdge);
    return drawer;
  });
}
