// A document's tool window (the editor's loop window): a document window that hides while the program is
// inactive and whose activation its document does not hear of.
#pragma once

#include "Application/Documents/CXDocWindow.h"

class CXDocToolWindow : public CXDocWindow {
public:
  CXDocToolWindow(CFStringRef inNibName, CFStringRef inWindowName, CCommandHandler* inHandler);

  // Nothing: the document's activation follows its own window, not its tool windows.
  void Activated() override;
  void Deactivated() override;
};
