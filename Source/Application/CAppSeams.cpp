#include "Application/CAppSeams.h"

#include <utility>

namespace {

CAppSeams::UndoDrawerMaker& UndoDrawerMakerSlot() {
  static CAppSeams::UndoDrawerMaker maker;
  return maker;
}

CAppSeams::SendsWindowMaker& SendsWindowMakerSlot() {
  static CAppSeams::SendsWindowMaker maker;
  return maker;
}

}  // namespace

CAppSeams::UndoDrawerMaker CAppSeams::SetUndoDrawerMaker(UndoDrawerMaker inMaker) {
  return std::exchange(UndoDrawerMakerSlot(), std::move(inMaker));
}

std::unique_ptr<CAppUndoDrawer> CAppSeams::MakeUndoDrawer(CXWindow* inParent, UInt32 inEdge) {
  const UndoDrawerMaker& maker = UndoDrawerMakerSlot();
  if (!maker) return nullptr;
  return maker(inParent, inEdge);
}

CAppSeams::SendsWindowMaker CAppSeams::SetSendsWindowMaker(SendsWindowMaker inMaker) {
  return std::exchange(SendsWindowMakerSlot(), std::move(inMaker));
}

std::unique_ptr<CAppSendsWindow> CAppSeams::MakeSendsWindow(CCommandHandler* inHandler, CAudioSendsMgr* inSends) {
  const SendsWindowMaker& maker = SendsWindowMakerSlot();
  if (!maker) return nullptr;
  return maker(inHandler, inSends);
}

void CAppSeams::Reset() {
  UndoDrawerMakerSlot() = nullptr;
  SendsWindowMakerSlot() = nullptr;
}
