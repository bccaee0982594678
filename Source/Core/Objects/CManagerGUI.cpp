#include "Core/Objects/CManagerGUI.h"

#include "Core/Objects/CManager.h"

CManagerGUI::~CManagerGUI() {
  if (mManager) mManager->UnregisterGUI(mGUIID);
  mManager = nullptr;
}

SInt16 CManagerGUI::ListenFromManager(SInt32, const void*) { return 0; }

SInt16 CManagerGUI::SetupSetManager(CManager*) { return 0; }

SInt16 CManagerGUI::SetManagerSelf() { return 0; }

SInt16 CManagerGUI::DetachManagerSelf() { return 0; }

SInt16 CManagerGUI::SetManager(CManager* inManager) {
  const SInt16 setup = SetupSetManager(inManager);
  if (setup != 0) return setup;
  if (mManager) mManager->UnregisterGUI(mGUIID);
  mManager = inManager;
  if (mManager) {
    UInt32 id = mGUIID;
    if (mManager->RegisterGUI(this, &id) == 0) {
      mGUIID = id;
    } else {
      mManager = nullptr;  // not registered: the GUI must not later unregister someone else's ID
    }
  }
  return SetManagerSelf();
}

SInt16 CManagerGUI::DetachManager() {
  const SInt16 result = DetachManagerSelf();
  mManager = nullptr;
  return result;
}
