/*
 * Hands the editor document its effect maker and sheet, then installs the paste pane and the
 * effect windows.
 */
#include "GUI/Effects/OfflineEffectsGUI.h"

#include "Editor/Document/CAudioFileEditorDoc.h"
#include "GUI/Effects/CXEffectWindowMaker.h"
#include "GUI/Effects/CXOfflineEffectMaker.h"
#include "GUI/Effects/CXOfflineEffectSheet.h"
#include "GUI/Effects/XPastePane.h"

void InstallOfflineEffectsGUI() {
  // Function statics, so the addresses passed on stay valid until the program exits.
  static CXOfflineEffectMaker sMaker;
  static CXOfflineEffectSheet sSheet;
  CAudioFileEditorDoc::SetOfflineEffectMaker(&sMaker);
  CAudioFileEditorDoc::SetOfflineEffectSheet(&sSheet);
  InstallXPastePane();
  InstallEffectWindows();
}
