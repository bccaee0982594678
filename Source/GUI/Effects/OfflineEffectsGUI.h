// The one call that gives the program its offline effects' user interface: the editor document's
// effect maker (CXOfflineEffectMaker) and offline-effect sheet (CXOfflineEffectSheet) installed, and the
// cross-fade paste sheet given its pane (InstallXPastePane).
#pragma once

void InstallOfflineEffectsGUI();
