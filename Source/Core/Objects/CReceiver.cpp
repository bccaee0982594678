#include "Core/Objects/CReceiver.h"

#include "Core/Objects/CController.h"

CReceiver::CReceiver(CController* inController) {
  if (inController) inController->AddReceiver(this);
}

CReceiver::~CReceiver() {
  // Each detach removes the controller from this list; the iterator goes on with the one that followed.
  TPPArrayIterator<CController*> iterator(mControllers);
  CController* controller = nullptr;
  while (iterator.Next(controller)) {
    if (!controller) continue;
    if (controller->HasReceiver(this, false)) controller->RemoveReceiver(this);
    if (controller->HasReceiver(this, true)) controller->RemoveIRQReceiver(this);
  }
  mControllers.RemoveAllItems();
}

SInt16 CReceiver::ListenToMessageFromController(SInt32, void*) { return 0; }

Boolean CReceiver::ListenToCommandFromController(const HICommandExtended&) { return false; }

void CReceiver::AddController(CController* inController) {
  mControllers.AddItem(inController);
  AddControllerSelf(inController);
}

void CReceiver::RemoveController(CController* inController) {
  if (!mControllers.ContainsItem(inController)) return;
  RemoveControllerSelf(inController);
  mControllers.Remove(inController);
}

UInt32 CReceiver::CountLinksTo(CController* inController) const {
  UInt32 links = 0;
  for (CController* controller : mControllers) {
    if (controller == inController) ++links;
  }
  return links;
}

void CReceiver::AddControllerSelf(CController*) {}

void CReceiver::RemoveControllerSelf(CController*) {}
