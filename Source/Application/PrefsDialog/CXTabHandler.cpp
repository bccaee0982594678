/*
 * Switches pane containers when the tab control's value changes. Initialize copies the pane list
 * and selects the current tab; after that, control hits reach TabEventHandler, which calls
 * SelectItemOfTabControl when the value differs from gLastTabIndex. That variable is one for the
 * whole process, and each selection updates it.
 */
#include "Application/PrefsDialog/CXTabHandler.h"

#include <new>

#include "ClassLib/LException.h"
#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"
#include "Toolbox/Controls.h"
#include "Toolbox/MacWindows.h"

SInt32 gLastTabIndex = 1;

CXTabHandler::CXTabHandler(ControlRef inTabControl) : CXControlWrapper(inTabControl) {
  if (inTabControl == nullptr) return;
  static const EventTypeSpec kHit = {kEventClassControl, kEventControlHit};
  // The handler receives this object as its user data, so the destructor has to remove it before
  // the object goes. A failed installation is only logged: the initial selection still works, but
  // clicks switch nothing.
  const OSStatus err =
      InstallEventHandler(GetControlEventTarget(inTabControl), TabEventHandler, 1, &kHit, this, &mHitHandler);
  if (err != noErr) DoErrorDebug("CXTabHandler::CXTabHandler() installing the handler FAILED", err);
}

CXTabHandler::~CXTabHandler() {
  if (mHitHandler != nullptr) RemoveEventHandler(mHitHandler);
}

SInt16 CXTabHandler::Initialize(const SInt32* inPanes, UInt32 inSignature) {
  try {
    // Dropped first, so that a failed copy leaves an empty list and CountPanes answers 0.
    mPanes.reset();
    mSignature = inSignature;
    if (inPanes != nullptr && inPanes[0] > 0) {
      const SInt32 count = inPanes[0];
      // One more than the count, for element 0 itself: a list starting with 6 takes 7 elements.
      mPanes.reset(new (std::nothrow) SInt32[static_cast<size_t>(count) + 1]);
      ThrowIfNil_(mPanes);
      for (SInt32 i = 0; i <= count; ++i) mPanes[i] = inPanes[i];
    }
    gLastTabIndex = GetValue();
    return SelectItemOfTabControl();
  } catch (const LException& error) {
    DoErrorDebug("CXTabHandler::Initialize FAILED", error.GetErrorCode());
    return static_cast<SInt16>(error.GetErrorCode());
  }
}

SInt16 CXTabHandler::SelectItemOfTabControl() {
  if (mControlRef == nullptr) return 0;
  const auto tab = static_cast<SInt16>(GetValue());
  gLastTabIndex = tab;
  WindowRef window = GetControlOwner(mControlRef);
  ControlRef chosen = nullptr;
  // Starts at 1 because element 0 is the count. The container of the current tab is only
  // remembered here and shown after the loop, once the others are hidden, so that two do not show
  // together. With value 3 of 6, the third is kept for later; with value 0 or 7, none is chosen.
  for (UInt32 i = 1; i <= CountPanes(); ++i) {
    const ControlID id{mSignature, mPanes[i]};
    ControlRef container = nullptr;
    if (window == nullptr || GetControlByID(window, &id, &container) != noErr || container == nullptr) continue;
    if (static_cast<SInt32>(i) == tab) {
      chosen = container;
      continue;
    }
    HIViewSetVisible(container, false);
    DisableControl(container);
  }
  if (chosen != nullptr) {
    EnableControl(chosen);
    HIViewSetVisible(chosen, true);
  }
  HIViewSetNeedsDisplay(mControlRef, true);
  return 0;
}

OSStatus CXTabHandler::TabEventHandler(EventHandlerCallRef, EventRef inEvent, void* inUserData) {
  auto* handler = static_cast<CXTabHandler*>(inUserData);
  if (handler == nullptr || handler->mControlRef == nullptr) return eventNotHandledErr;
  ControlRef hit = nullptr;
  if (GetEventParameter(inEvent, kEventParamDirectObject, typeControlRef, nullptr, sizeof hit, nullptr, &hit) !=
          noErr ||
      hit == nullptr) {
    return eventNotHandledErr;
  }
  ControlID hitID{};
  ControlID tabID{};
  if (GetControlID(hit, &hitID) != noErr || GetControlID(handler->mControlRef, &tabID) != noErr) {
    return eventNotHandledErr;
  }
  if (hitID.id != tabID.id) return eventNotHandledErr;
  // The control already holds the new value when the hit arrives, so an equal value means the
  // selected tab was clicked again.
  if (handler->GetValue() == gLastTabIndex) return eventNotHandledErr;
  handler->SelectItemOfTabControl();
  return noErr;
}
