/*
 * Builds a document window that hides on deactivation and keeps activation changes from its
 * handler.
 */
#include "Application/Documents/CXDocToolWindow.h"

// The nib name comes first here but second in the base; both are CFStringRef, so a mix-up would
// still compile.
CXDocToolWindow::CXDocToolWindow(CFStringRef inNibName, CFStringRef inWindowName, CCommandHandler* inHandler)
    : CXDocWindow(inWindowName, inNibName, inHandler) {
  SetHideOnDeactivated(true);
}

void CXDocToolWindow::Activated() {}

void CXDocToolWindow::Deactivated() {}
