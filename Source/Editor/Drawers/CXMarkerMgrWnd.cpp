/*
 * Fills the marker drawer's window: Initialize colours it, checks the player and the window, then
 * hands the table id, the four button messages, the title and mTable to CXMakeDrawerViews. A
 * failure on the way leaves the lambda as an exception, and CXReportFailures turns it into the
 * returned code.
 */
#include "Editor/Drawers/CXMarkerMgrWnd.h"

#include "AudioEngine/CAudioFilePlayer.h"
#include "ClassLib/LException.h"
#include "CoreFoundation/CFString.h"
#include "Editor/Drawers/CXDrawerCells.h"
#include "Editor/Drawers/CXDrawerViews.h"
#include "Editor/Drawers/CXMarkerManagerGUI.h"
#include "GUI/Toolkit/Views/CXFailures.h"

CXMarkerMgrWnd::CXMarkerMgrWnd(WindowRef inParent, OptionBits inPreferredEdge)
    : CXDrawerWindow(CFSTR("AudioEditor"), CFSTR("CXMarkerMgrWnd"), inParent, inPreferredEdge) {}

CXMarkerMgrWnd::~CXMarkerMgrWnd() = default;

SInt32 CXMarkerMgrWnd::Initialize(CAudioFilePlayer* inManager) {
  return CXReportFailures("CXMarkerMgrWnd::Initialize", [&]() -> SInt32 {
    // The drawer's content in the tables' grey under its views.
    if (WindowRef window = GetWindowRef()) ThrowIfOSStatus_(SetWindowContentColor(window, &kCXDrawerBackColor));
    ThrowIfNil_(inManager);
    // The colour step above passes over a null window, so it is refused here, before views are
    // built.
    ThrowIfNil_(GetWindowRef());
    CXMakeDrawerViews<CXMarkerManagerGUI>(*this, inManager, kTableID,
                       {CXMarkerManagerGUI::kAddMarkerButton, CXMarkerManagerGUI::kRemoveMarkersButton,
                        CXMarkerManagerGUI::kAddRegionButton, CXMarkerManagerGUI::kRemoveRegionButton},
                       kTitleListID, kTitleItem, mTable);
    return noErr;
  });
}
