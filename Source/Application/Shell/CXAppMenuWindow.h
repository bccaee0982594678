// The application's own window of the menu bar: a window titled "Tessaphon" whose band shows the menus
// while no document window is open (the desktop has no menu bar of its own), as wide as the whole bar needs
// (with room for a wider font) and widened by the user at will. Closing it asks to quit.
#pragma once

#include "GUI/Toolkit/Windows/CXWindow.h"

class CXAppMenuWindow : public CXWindow {
public:
  // The window "Main Window" of the nib "MainMenu".
  CXAppMenuWindow();

  // Sends "quit" to the application, as the menu item does; the window stays until the program ends.
  void Close() override;
};
