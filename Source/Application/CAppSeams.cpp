/*
 * Holds, for the whole process, the makers of three kinds of object and one value for each
 * setting. Callers install a maker through a Set method and get objects through the matching Make
 * method, which answers null while that slot is empty. Settings live in an array indexed by
 * EAppSetting, and kSettings supplies the default and the accepted range at the same index. Reset
 * puts both back to their initial state. Nothing here takes a lock.
 */
#include "Application/CAppSeams.h"

#include <array>
#include <utility>

#include "Core/Errors/ResultCodes.h"

namespace {

// The slot is a function-local static, so it exists from the first call on, and the returned
// reference lets the Set, Make and Reset methods work on one object.
CAppSeams::UndoDrawerMaker& UndoDrawerMakerSlot() {
  static CAppSeams::UndoDrawerMaker maker;
  return maker;
}

struct Setting {
  EAppSetting setting;
  SInt64 defaultValue;
  // Both bounds are inclusive. They are 64 bits wide because 0xFFFFFFFF (4294967295) does not fit
  // a signed 32-bit integer.
  SInt64 low, high;  // what the owner accepts
};

// Rows are found by position, never searched for by their setting field, so a new setting needs
// its row at the same place as its enumerator.
constexpr Setting kSettings[] = {
    {EAppSetting::EditorPlaybackMarkerMode, 2, 0, 2},
    {EAppSetting::EditorOffsetBeforeTrim, 0, 0, 0xFFFFFFFF},
    {EAppSetting::EditorOffsetAfterTrim, 0, 0, 0xFFFFFFFF},
    {EAppSetting::EditorCycleOn, 1, 0, 0xFF},
    {EAppSetting::PlayListDitherOnCDImage, 0, 0, 0xFF},
    {EAppSetting::PlayListUseDefaultPause, 0, 0, 0xFF},
    {EAppSetting::PlayListDefaultPause, 0, 0, 0xFFFFFFFF},
};
constexpr size_t kSettingCount = sizeof kSettings / sizeof kSettings[0];
constexpr bool InSettingOrder() {
  for (size_t i = 0; i < kSettingCount; ++i)
    if (static_cast<size_t>(kSettings[i].setting) != i) return false;
  return true;
}
static_assert(InSettingOrder(), "one row per setting, in the order of EAppSetting");

std::array<SInt64, kSettingCount>& SettingValues() {
  // The lambda runs once, on the first call, so a read before any SetSetting finds the defaults
  // and not zeros.
  static std::array<SInt64, kSettingCount> values = [] {
    std::array<SInt64, kSettingCount> v{};
    for (size_t i = 0; i < kSettingCount; ++i) v[i] = kSettings[i].defaultValue;
    return v;
  }();
  return values;
}

CAppSeams::SendsWindowMaker& SendsWindowMakerSlot() {
  static CAppSeams::SendsWindowMaker maker;
  return maker;
}

CAppSeams::MIDIInPortMaker& MIDIInPortMakerSlot() {
  static CAppSeams::MIDIInPortMaker maker;
  return maker;
}

}  // namespace

CAppSeams::UndoDrawerMaker CAppSeams::SetUndoDrawerMaker(UndoDrawerMaker inMaker) {
  // The exchange hands the old maker back, so a caller can put it back later.
  return std::exchange(UndoDrawerMakerSlot(), std::move(inMaker));
}

std::unique_ptr<CAppUndoDrawer> CAppSeams::MakeUndoDrawer(CXWindow* inParent, UInt32 inEdge) {
  const UndoDrawerMaker& maker = UndoDrawerMakerSlot();
  // Calling an empty std::function throws std::bad_function_call, so the empty slot is answered
  // here.
  if (!maker) return nullptr;
  return maker(inParent, inEdge);
}

SInt64 CAppSeams::GetSetting(EAppSetting inSetting) { return SettingValues()[static_cast<size_t>(inSetting)]; }

SInt16 CAppSeams::SetSetting(EAppSetting inSetting, SInt64 inValue) {
  const Setting& setting = kSettings[static_cast<size_t>(inSetting)];
  // For EditorPlaybackMarkerMode (0 to 2), 2 passes and 3 is refused before the array is touched.
  if (inValue < setting.low || inValue > setting.high) return kResultRefused;
  SettingValues()[static_cast<size_t>(inSetting)] = inValue;
  return 0;
}

CAppSeams::SendsWindowMaker CAppSeams::SetSendsWindowMaker(SendsWindowMaker inMaker) {
  return std::exchange(SendsWindowMakerSlot(), std::move(inMaker));
}

std::unique_ptr<CAppSendsWindow> CAppSeams::MakeSendsWindow(CCommandHandler* inHandler, CAudioSendsMgr* inSends) {
  const SendsWindowMaker& maker = SendsWindowMakerSlot();
  if (!maker) return nullptr;
  return maker(inHandler, inSends);
}

CAppSeams::MIDIInPortMaker CAppSeams::SetMIDIInPortMaker(MIDIInPortMaker inMaker) {
  return std::exchange(MIDIInPortMakerSlot(), std::move(inMaker));
}

Boolean CAppSeams::HasMIDIClient() { return static_cast<bool>(MIDIInPortMakerSlot()); }

std::unique_ptr<CAppMIDIInPort> CAppSeams::MakeMIDIInPort() {
  const MIDIInPortMaker& maker = MIDIInPortMakerSlot();
  if (!maker) return nullptr;
  return maker();
}

void CAppSeams::Reset() {
  UndoDrawerMakerSlot() = nullptr;
  for (size_t i = 0; i < kSettingCount; ++i) SettingValues()[i] = kSettings[i].defaultValue;
  SendsWindowMakerSlot() = nullptr;
  MIDIInPortMakerSlot() = nullptr;
}
