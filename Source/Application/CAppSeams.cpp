#include "Application/CAppSeams.h"

#include <array>
#include <utility>

#include "ClassLib/LException.h"
#include "Core/Errors/ResultCodes.h"

namespace {

CAppSeams::UndoDrawerMaker& UndoDrawerMakerSlot() {
  static CAppSeams::UndoDrawerMaker maker;
  return maker;
}

struct Setting {
  EAppSetting setting;
  SInt64 defaultValue;
  SInt64 low, high;  // what the owner accepts
};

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

constexpr size_t kGeneratorDocKinds = static_cast<size_t>(EAppGeneratorDoc::PlayList) + 1;
std::array<CAppSeams::GeneratorDocMaker, kGeneratorDocKinds>& GeneratorDocMakers() {
  static std::array<CAppSeams::GeneratorDocMaker, kGeneratorDocKinds> makers;
  return makers;
}

std::array<CAppSeams::PlugInHostHooks, 2>& PlugInHosts() {
  static std::array<CAppSeams::PlugInHostHooks, 2> hosts;
  return hosts;
}

CAppSeams::AudioPutFileAsker& AudioPutFileAskerSlot() {
  static CAppSeams::AudioPutFileAsker asker;
  return asker;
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

SInt64 CAppSeams::GetSetting(EAppSetting inSetting) { return SettingValues()[static_cast<size_t>(inSetting)]; }

SInt16 CAppSeams::SetSetting(EAppSetting inSetting, SInt64 inValue) {
  const Setting& setting = kSettings[static_cast<size_t>(inSetting)];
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

CAppSeams::GeneratorDocMaker CAppSeams::SetGeneratorDocMaker(EAppGeneratorDoc inKind, GeneratorDocMaker inMaker) {
  return std::exchange(GeneratorDocMakers()[static_cast<size_t>(inKind)], std::move(inMaker));
}

bool CAppSeams::HasGeneratorDocMaker(EAppGeneratorDoc inKind) {
  return static_cast<bool>(GeneratorDocMakers()[static_cast<size_t>(inKind)]);
}

SInt32 CAppSeams::MakeGeneratorDoc(EAppGeneratorDoc inKind, const AppGeneratorDocRequest* inRequest,
                                   CAudioGeneratorDoc** outDocument) {
  if (outDocument == nullptr) return err_NilPointer;
  *outDocument = nullptr;
  const GeneratorDocMaker& maker = GeneratorDocMakers()[static_cast<size_t>(inKind)];
  if (!maker) return err_NilPointer;
  const SInt32 result = CatchAsResult([&] { return maker(inRequest, outDocument); });
  if (result == 0 && *outDocument == nullptr) return err_NilPointer;
  return result;
}

CAppSeams::PlugInHostHooks CAppSeams::SetPlugInHostHooks(EAppPlugInHost inHost, PlugInHostHooks inHooks) {
  return std::exchange(PlugInHosts()[static_cast<size_t>(inHost)], std::move(inHooks));
}

bool CAppSeams::HasPlugInHost(EAppPlugInHost inHost) {
  return static_cast<bool>(PlugInHosts()[static_cast<size_t>(inHost)].create);
}

SInt32 CAppSeams::CreatePlugInHost(EAppPlugInHost inHost) {
  const PlugInHostHooks& hooks = PlugInHosts()[static_cast<size_t>(inHost)];
  if (!hooks.create) return kResultNotImplemented;
  return CatchAsResult([&] { return hooks.create(); });
}

void CAppSeams::DisposePlugInHost(EAppPlugInHost inHost) {
  const PlugInHostHooks& hooks = PlugInHosts()[static_cast<size_t>(inHost)];
  if (hooks.dispose) hooks.dispose();
}

CAppSeams::AudioPutFileAsker CAppSeams::SetAudioPutFileAsker(AudioPutFileAsker inAsker) {
  return std::exchange(AudioPutFileAskerSlot(), std::move(inAsker));
}

SInt32 CAppSeams::AskPutAudioFile(const AppAudioPutFileRequest& inRequest) {
  const AudioPutFileAsker& asker = AudioPutFileAskerSlot();
  if (!asker) return kResultNotImplemented;
  return CatchAsResult([&] { return asker(inRequest); });
}

void CAppSeams::Reset() {
  UndoDrawerMakerSlot() = nullptr;
  for (size_t i = 0; i < kSettingCount; ++i) SettingValues()[i] = kSettings[i].defaultValue;
  SendsWindowMakerSlot() = nullptr;
  for (GeneratorDocMaker& maker : GeneratorDocMakers()) maker = nullptr;
  for (PlugInHostHooks& hooks : PlugInHosts()) hooks = {};
  AudioPutFileAskerSlot() = nullptr;
}
