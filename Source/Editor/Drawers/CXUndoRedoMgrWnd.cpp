/*
 * Builds the undo-history drawer and offers it to the shell through an adapter.
 * InstallAsUndoDrawer registers a maker, the maker wraps a new drawer docked on the given parent,
 * and calls on the CAppUndoDrawer interface are passed straight on to that drawer. The maker does
 * not build the views: Initialize must still be called with a history before the table exists.
 */
#include "Editor/Drawers/CXUndoRedoMgrWnd.h"

#include <memory>

#include "Application/Shell/CAppSeams.h"
#include "ClassLib/LException.h"
#include "Core/Undo/CUndoRedoManager.h"
#include "CoreFoundation/CFString.h"
#include "Editor/Drawers/CXDrawerViews.h"
#include "Editor/Drawers/CXUndoRedoManagerGUI.h"
#include "GUI/Toolkit/Views/CXFailures.h"

namespace {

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
  // Held by value, so the drawer lives exactly as long as its adapter.
  CXUndoRedoMgrWnd mDrawer;
};

}  // namespace

CXUndoRedoMgrWnd::CXUndoRedoMgrWnd(WindowRef inParent, OptionBits inPreferredEdge)
    : CXDrawerWindow(CFSTR("AudioEditor"), CFSTR("CXUndoRedoMgrWnd"), inParent, inPreferredEdge) {}

CXUndoRedoMgrWnd::~CXUndoRedoMgrWnd() = default;

SInt32 CXUndoRedoMgrWnd::Initialize(CUndoRedoManager* inManager) {
  return CXReportFailures("CXUndoRedoMgrWnd::Initialize", [&]() -> SInt32 {
    // Both checks come before any view is made, so a null history leaves mTable null.
    ThrowIfNil_(inManager);
    ThrowIfNil_(GetWindowRef());
    CXMakeDrawerViews<CXUndoRedoManagerGUI>(*this, inManager, kTableID,
                       {CXUndoRedoManagerGUI::kUndoButton, CXUndoRedoManagerGUI::kRedoButton,
                        CXUndoRedoManagerGUI::kGoToMarkedButton, CXUndoRedoManagerGUI::kClearButton},
                       kTitleListID, kTitleItem, mTable);
    return noErr;
  });
}

void CXUndoRedoMgrWnd::InstallAsUndoDrawer() {
  CAppSeams::SetUndoDrawerMaker([](CXWindow* inParent, UInt32 inEdge) -> std::unique_ptr<CAppUndoDrawer> {
    // Without a parent there is no window to dock on; the caller gets null and has to test for it.
    if (inParent == nullptr) return nullptr;
    auto drawer = std::make_unique<CUndoDrawerOfShell>(inParent->GetWindowRef(), inEdge);
    return drawer;
  });
}
