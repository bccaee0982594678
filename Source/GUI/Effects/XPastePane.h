// The cross-fade paste sheet's pane: InstallXPastePane gives the sheet (CX_XPasteDLG) the creator of
// CXEfxXPasteGUI, made through CXEfxXPasteGUI::Create at the placeholder's frame and layout. Called once at
// start-up with the other offline effects' parts; main thread only.
#pragma once

void InstallXPastePane();
