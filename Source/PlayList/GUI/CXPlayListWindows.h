// What the program's entry and the PlayList document take from this folder: the PlayList window's maker
// and the one install function that puts this folder's makers into the seams of the layers below it (the
// GUI object of every new region, CPlayList::SetTrackGUIMaker; the window's CD-tracks table; the PlayList
// document's window, CPlayListDoc::SetWindowMaker). Main thread only.
#pragma once

#include "System/MacTypes.h"

class CCommandHandler;
class CPlayList;
class CXDocWindow;

// The PlayList window handing its commands to the document, built and bound to the PlayList; null (the
// code in outError when asked, and traced) when it cannot be built: the window is deleted.
CXDocWindow* MakePlayListDocWnd(CCommandHandler* inDocument, CPlayList* inPlayList, SInt32* outError = nullptr);

// Installs the makers of this folder; called once at start-up.
void InstallPlayListWindows();
