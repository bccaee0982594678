// The tab control of a dialog whose tabs each show one pane container: tab n shows the container whose
// ControlID is (signature, element n of the pane list), hidden and disabled are all the others. A value
// outside the list hides and disables every container. A click that changes the tab selects the new
// one; a click on the tab already selected is left to the system (-9874). Main thread only.
#pragma once

#include <memory>

#include "GUI/Toolkit/Controls/CXControlWrapper.h"
#include "Toolbox/CarbonEvents.h"

// The tab last selected by a tab handler (1 at start, for the life of the process).
extern SInt32 gLastTabIndex;

class CXTabHandler : public CXControlWrapper {
public:
  // Wraps the tab control with an empty pane list and hears its control hits.
  explicit CXTabHandler(ControlRef inTabControl);
  ~CXTabHandler() override;

  // The pane list (element 0 the count, then the containers' IDs; null or a count of 0: none) copied,
  // the signature kept, then the current tab recorded and selected. "nilP" when the copy cannot be made.
  virtual SInt16 Initialize(const SInt32* inPanes, UInt32 inSignature);
  // Records the tab control's value as the last tab, shows and enables its container and hides and
  // disables the others, and redraws the tab control. 0.
  virtual SInt16 SelectItemOfTabControl();

  // The control-hit handler: -9874 without a handler, for another control (by ID number) or the tab
  // already selected; else the tab selected and 0.
  static OSStatus TabEventHandler(EventHandlerCallRef inCallRef, EventRef inEvent, void* inUserData);

  UInt32 CountPanes() const { return mPanes != nullptr ? static_cast<UInt32>(mPanes[0]) : 0; }

private:
  std::unique_ptr<SInt32[]> mPanes;
  UInt32 mSignature = 0;
  EventHandlerRef mHitHandler = nullptr;
};
