#include "Application/CAppSeams.h"

#include <utility>

namespace {

CAppSeams::UndoDrawerMaker& UndoDrawerMakerSlot() {
  static CAppSeams::UndoDrawerMaker maker;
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

void CAppSeams::Reset() { UndoDrawerMakerSlot() = nullptr; }
