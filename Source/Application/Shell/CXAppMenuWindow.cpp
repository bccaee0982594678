/*
 * Builds its window from a nib and turns closing it into a quit command.
 */
#include "Application/Shell/CXAppMenuWindow.h"

#include "Toolbox/CarbonEvents.h"

CXAppMenuWindow::CXAppMenuWindow() : CXWindow(CFSTR("MainMenu"), CFSTR("Main Window")) {}

void CXAppMenuWindow::Close() {
  HICommand quit{};
  quit.commandID = kHICommandQuit;
  ProcessHICommand(&quit);
}
