/*
 * Keeps the application's replaceable hooks and its settings in process-wide storage, so that
 * callers reach window makers, MIDI ports and plug-in hosts through one class. A setter stores a
 * hook and hands back the one before it; the matching call looks the hook up and runs it, or gives
 * a fixed answer such as null when none is set. Settings are checked against a table of defaults
 * and ranges. Hooks must be installed before the calls that need them, and Reset returns to empty
 * hooks and default settings.
 */
#include "Application/Shell/CAppSeams.h"

#include <array>
#include <cstdint>
#include <new>
#include <utility>

#include "ClassLib/LException.h"
#include "Core/Errors/ResultCodes.h"

namespace {

// The static is built on the first call, so a hook can be set from another file's static
// initialiser whatever the order of initialisation. The reference lets a setter replace the stored
// hook in place. The other slot functions work the same way.
CAppSeams::UndoDrawerMaker& UndoDrawerMakerSlot() {
  static CAppSeams::UndoDrawerMaker maker;
  return maker;
}

// Both ends of the range are included. SInt64 holds the unsigned limit 0xFFFFFFFF as well as the
// negative INT32_MIN, which no single 32-bit type could do.
struct Setting {
  EAppSetting setting;
  SInt64 defaultValue;
  SInt64 low, high;  // what the owner accepts
};

// An enumerator's number is the index of its row, here and in SettingValues. Rows that end in 0xFF
// take any byte value, not just 0 and 1.
constexpr Setting kSettings[] = {
    {EAppSetting::EditorPlaybackMarkerMode, 2, 0, 2},
    {EAppSetting::EditorOffsetBeforeTrim, 0, 0, 0xFFFFFFFF},
    {EAppSetting::EditorOffsetAfterTrim, 0, 0, 0xFFFFFFFF},
    {EAppSetting::EditorCycleOn, 1, 0, 0xFF},
    {EAppSetting::PlayListDitherOnCDImage, 1, 0, 0xFF},
    {EAppSetting::PlayListUseDefaultPause, 0, 0, 0xFF},
    {EAppSetting::PlayListDefaultPause, 2000, 0, 0xFFFFFFFF},
    {EAppSetting::SamplerSysExInPortID, 0, 0, 0xFFFFFFFF},
    {EAppSetting::SamplerSysExOutPortID, 0, 0, 0xFFFFFFFF},
    {EAppSetting::SamplerSDSUseHandshaking, 1, 0, 0xFF},
    {EAppSetting::SamplerScsiBusID, 0, 0, 0xFFFFFFFF},
    {EAppSetting::SamplerScsiID, 5, 0, 0xFF},
    {EAppSetting::SamplerNumOfScsiBusses, 1, 0, 0xFFFFFFFF},
    {EAppSetting::SamplerSMDIMaxSampleID, 512, 0, 0xFFFFFFFF},
    {EAppSetting::SamplerSMDIBufferLength, 4096, 1, 16384},
    {EAppSetting::SamplerKnownSmplOffsetLoops, 1, 0, 0xFF},
    {EAppSetting::SamplerUnknownSmplOffsetLoops, 0, 0, 0xFF},
    {EAppSetting::SamplerUnknownSmplOffsetLen, 0, INT32_MIN, INT32_MAX},
    {EAppSetting::SamplerTicksToWaitMidiMsg, 600, 0, 0xFFFFFFFF},
    {EAppSetting::DocManagerOpenAudioFileAfterRx, 1, 0, 0xFF},
    {EAppSetting::DocManagerDefaultNumOfEffxSlots, 4, 0, 0xFFFFFFFF},
    {EAppSetting::MIDIDefaultInPortID, 0, 0, 0xFFFFFFFF},
    {EAppSetting::MIDIDefaultOutPortID, 0, 0, 0xFFFFFFFF},
    {EAppSetting::VSTSearchSystemFolder, 1, 0, 0xFF},
    {EAppSetting::VSTSearchUserFolder, 1, 0, 0xFF},
    {EAppSetting::VSTAskBeforeScan, 1, 0, 0xFF},
    {EAppSetting::VSTUseDataBase, 1, 0, 0xFF},
    {EAppSetting::AUSearch, 1, 0, 0xFF},
};
constexpr size_t kSettingCount = sizeof kSettings / sizeof kSettings[0];
// Row i must hold the enumerator numbered i, so two swapped rows stop the compilation. The loop
// walks the rows and not the enumerators: a setting appended to EAppSetting has to get its row in
// the same change.
constexpr bool InSettingOrder() {
  for (size_t i = 0; i < kSettingCount; ++i)
    if (static_cast<size_t>(kSettings[i].setting) != i) return false;
  return true;
}
static_assert(InSettingOrder(), "one row per setting, in the order of EAppSetting");

std::array<SInt64, kSettingCount>& SettingValues() {
  // The lambda runs once, on first use, so a setting read before any SetSetting already has its
  // default; PlayListDefaultPause, for example, starts at 2000.
  static std::array<SInt64, kSettingCount> values = [] {
    std::array<SInt64, kSettingCount> v{};
    for (size_t i = 0; i < kSettingCount; ++i) v[i] = kSettings[i].defaultValue;
    return v;
  }();
  return values;
}

CAppSeams::DocWindowHooks& DocWindowHooksSlot() {
  static CAppSeams::DocWindowHooks hooks;
  return hooks;
}

CAppSeams::SendsWindowMaker& SendsWindowMakerSlot() {
  static CAppSeams::SendsWindowMaker maker;
  return maker;
}

// The MIDI, plug-in and mixer seams of the preference records.
struct RecordSeams {
  CAppSeams::MIDIPortMaker midiPortMaker;
  CAppSeams::SysExPortFinder sysExPortFinder;
  FSSpec vstPlugInFolder{};
  CAppSeams::PlugInDataBaseReset plugInDataBaseReset;
  CAppSeams::InputAssignmentDialog inputAssignmentDialog;
  CAppSeams::OutputAssignmentDialog outputAssignmentDialog;
};

RecordSeams& Records() {
  static RecordSeams seams;
  return seams;
}

// The size is taken from the last kind, so PlayList has to stay the highest enumerator; a kind
// added after it would index past the array.
constexpr size_t kGeneratorDocKinds = static_cast<size_t>(EAppGeneratorDoc::PlayList) + 1;
std::array<CAppSeams::GeneratorDocMaker, kGeneratorDocKinds>& GeneratorDocMakers() {
  static std::array<CAppSeams::GeneratorDocMaker, kGeneratorDocKinds> makers;
  return makers;
}

// Indexed by EAppPlugInHost, whose values therefore have to be 0 and 1. A third host needs a
// larger array here and in PlugInCatalogueFinders.
std::array<CAppSeams::PlugInHostHooks, 2>& PlugInHosts() {
  static std::array<CAppSeams::PlugInHostHooks, 2> hosts;
  return hosts;
}

std::array<CAppSeams::PlugInCatalogueFinder, 2>& PlugInCatalogueFinders() {
  static std::array<CAppSeams::PlugInCatalogueFinder, 2> finders;
  return finders;
}

CAppSeams::AudioPutFileAsker& AudioPutFileAskerSlot() {
  static CAppSeams::AudioPutFileAsker asker;
  return asker;
}

CAppSeams::PortChooserMaker& PortChooserMakerSlot() {
  static CAppSeams::PortChooserMaker maker;
  return maker;
}

// Doubles as the sign that there is a MIDI client: HasMIDIClient only asks whether this slot is
// filled.
CAppSeams::MIDIInPortMaker& MIDIInPortMakerSlot() {
  static CAppSeams::MIDIInPortMaker maker;
  return maker;
}

struct OnceOnlyMakers {
  CAppSeams::PlayListMaker playList;
  CAppSeams::BatchProcessorMaker batchProcessor;
  CAppSeams::CDBurnerMaker cdBurner;
  CAppSeams::MixerWindowMaker mixerWindow;
};

OnceOnlyMakers& OnceOnly() {
  static OnceOnlyMakers makers;
  return makers;
}

// A maker's answer with the object: what it throws is its code, and no object is kept unless it
// answered 0 with one.
template <typename Object, typename Call>
SInt32 MakeOnceOnly(bool inHasMaker, std::unique_ptr<Object>& out, Call inCall) {
  // The old object goes first, even when there is no maker, so a failure does not leave the caller
  // with a stale one.
  out.reset();
  if (!inHasMaker) return err_NilPointer;
  SInt32 result = CatchAsResult([&] { return inCall(); });
  // A maker that reports 0 but leaves out empty counts as failed, so a result of 0 guarantees an
  // object. The next line handles the reverse: an object left beside an error is destroyed.
  if (result == 0 && out == nullptr) result = err_NilPointer;
  if (result != 0) out.reset();
  return result;
}

CAppSeams::ClosingAllNotifier& ClosingAllNotifierSlot() {
  static CAppSeams::ClosingAllNotifier notifier;
  return notifier;
}

}  // namespace

// std::exchange returns the hook that was there, so a caller can put it back later; passing an
// empty maker clears the slot. The other hook setters follow this pattern.
CAppSeams::UndoDrawerMaker CAppSeams::SetUndoDrawerMaker(UndoDrawerMaker inMaker) {
  return std::exchange(UndoDrawerMakerSlot(), std::move(inMaker));
}

// Nothing is caught here, so what the maker throws reaches the caller; null means that there is no
// maker or that it made nothing.
std::unique_ptr<CAppUndoDrawer> CAppSeams::MakeUndoDrawer(CXWindow* inParent, UInt32 inEdge) {
  const UndoDrawerMaker& maker = UndoDrawerMakerSlot();
  if (!maker) return nullptr;
  return maker(inParent, inEdge);
}

SInt64 CAppSeams::GetSetting(EAppSetting inSetting) { return SettingValues()[static_cast<size_t>(inSetting)]; }

// A refused value leaves the old one in place. SamplerSMDIBufferLength takes 1 to 16384, so 0 and
// 16385 are refused while 4096 is stored.
SInt16 CAppSeams::SetSetting(EAppSetting inSetting, SInt64 inValue) {
  const Setting& setting = kSettings[static_cast<size_t>(inSetting)];
  if (inValue < setting.low || inValue > setting.high) return kResultRefused;
  SettingValues()[static_cast<size_t>(inSetting)] = inValue;
  return 0;
}

CAppSeams::SendsWindowMaker CAppSeams::SetSendsWindowMaker(SendsWindowMaker inMaker) {
  return std::exchange(SendsWindowMakerSlot(), std::move(inMaker));
}

bool CAppSeams::HasSendsWindowMaker() { return static_cast<bool>(SendsWindowMakerSlot()); }

std::unique_ptr<CAppSendsWindow> CAppSeams::MakeSendsWindow(CCommandHandler* inHandler, CAudioSendsMgr* inSends) {
  const SendsWindowMaker& maker = SendsWindowMakerSlot();
  if (!maker) return nullptr;
  return maker(inHandler, inSends);
}

CAppSeams::DocWindowHooks CAppSeams::SetDocWindowHooks(DocWindowHooks inHooks) {
  return std::exchange(DocWindowHooksSlot(), std::move(inHooks));
}

CXDocWindow* CAppSeams::MakeDocWindow(EAppDocWindow inKind, CCommandHandler* inDocument) {
  const DocWindowHooks& hooks = DocWindowHooksSlot();
  return hooks.make ? hooks.make(inKind, inDocument) : nullptr;
}

// A missing bind hook gives 0, the same answer as a successful bind, whereas a missing make hook
// gives a null window.
SInt32 CAppSeams::BindDocWindow(EAppDocWindow inKind, CXDocWindow* inWindow, void* inModel) {
  const DocWindowHooks& hooks = DocWindowHooksSlot();
  return hooks.bind ? hooks.bind(inKind, inWindow, inModel) : 0;
}

CAppSeams::MIDIPortMaker CAppSeams::SetMIDIPortMaker(MIDIPortMaker inMaker) {
  return std::exchange(Records().midiPortMaker, std::move(inMaker));
}

std::unique_ptr<CAppMIDIPort> CAppSeams::MakeMIDIPort(EAppMIDIPortKind inKind, UInt32 inDevice) {
  const MIDIPortMaker& maker = Records().midiPortMaker;
  if (!maker) return nullptr;
  // Only an LException or a failed allocation becomes null; any other exception goes on to the
  // caller. The empty handlers fall through to the return below.
  try {
    return maker(inKind, inDevice);
  } catch (const LException&) {
  } catch (const std::bad_alloc&) {
  }
  return nullptr;
}

CAppSeams::SysExPortFinder CAppSeams::SetSysExPortFinder(SysExPortFinder inFinder) {
  return std::exchange(Records().sysExPortFinder, std::move(inFinder));
}

// Asks the finder on each call and keeps nothing, so a finder set later takes effect at once.
CAppMIDIPort* CAppSeams::GetSysExPort(EAppMIDIPortKind inKind) {
  const SysExPortFinder& finder = Records().sysExPortFinder;
  return finder ? finder(inKind) : nullptr;
}

FSSpec CAppSeams::GetVSTPlugInFolder() { return Records().vstPlugInFolder; }
void CAppSeams::SetVSTPlugInFolder(const FSSpec& inFolder) { Records().vstPlugInFolder = inFolder; }

CAppSeams::PlugInDataBaseReset CAppSeams::SetPlugInDataBaseReset(PlugInDataBaseReset inReset) {
  return std::exchange(Records().plugInDataBaseReset, std::move(inReset));
}

SInt16 CAppSeams::ResetPlugInDataBase() {
  const PlugInDataBaseReset& reset = Records().plugInDataBaseReset;
  // The braces make the constant an SInt16 and would not compile if the code did not fit in 16
  // bits.
  return reset ? reset() : SInt16{kResultMissingObject};
}

CAppSeams::InputAssignmentDialog CAppSeams::SetInputAssignmentDialog(InputAssignmentDialog inDialog) {
  return std::exchange(Records().inputAssignmentDialog, std::move(inDialog));
}
CAppSeams::OutputAssignmentDialog CAppSeams::SetOutputAssignmentDialog(OutputAssignmentDialog inDialog) {
  return std::exchange(Records().outputAssignmentDialog, std::move(inDialog));
}
Boolean CAppSeams::HasInputAssignmentDialog() { return static_cast<bool>(Records().inputAssignmentDialog); }
Boolean CAppSeams::HasOutputAssignmentDialog() { return static_cast<bool>(Records().outputAssignmentDialog); }
// The && tests the hook before calling it. False means either no dialog or a dialog that answered
// false; HasInputAssignmentDialog tells the two apart.
Boolean CAppSeams::RunInputAssignmentDialog(CAudioInputManager* inManager) {
  return HasInputAssignmentDialog() && Records().inputAssignmentDialog(inManager);
}
Boolean CAppSeams::RunOutputAssignmentDialog(CAudioOutputManager* inManager) {
  return HasOutputAssignmentDialog() && Records().outputAssignmentDialog(inManager);
}

CAppSeams::GeneratorDocMaker CAppSeams::SetGeneratorDocMaker(EAppGeneratorDoc inKind, GeneratorDocMaker inMaker) {
  return std::exchange(GeneratorDocMakers()[static_cast<size_t>(inKind)], std::move(inMaker));
}

bool CAppSeams::HasGeneratorDocMaker(EAppGeneratorDoc inKind) {
  return static_cast<bool>(GeneratorDocMakers()[static_cast<size_t>(inKind)]);
}

// The caller's pointer is cleared before the maker is looked up, so it is null when there is none.
// What the maker throws becomes the result, a 0 without a document turns into err_NilPointer, and
// any other code is passed on as it is.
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

// Only create decides: hooks with just dispose set count as no host, which matches the test in
// CreatePlugInHost.
bool CAppSeams::HasPlugInHost(EAppPlugInHost inHost) {
  return static_cast<bool>(PlugInHosts()[static_cast<size_t>(inHost)].create);
}

SInt32 CAppSeams::CreatePlugInHost(EAppPlugInHost inHost) {
  const PlugInHostHooks& hooks = PlugInHosts()[static_cast<size_t>(inHost)];
  if (!hooks.create) return kResultNotImplemented;
  return CatchAsResult([&] { return hooks.create(); });
}

// No record is kept of whether create ran or succeeded, so the hook is called in either case and
// has to cope with that.
void CAppSeams::DisposePlugInHost(EAppPlugInHost inHost) {
  const PlugInHostHooks& hooks = PlugInHosts()[static_cast<size_t>(inHost)];
  if (hooks.dispose) hooks.dispose();
}

CAppSeams::PlugInCatalogueFinder CAppSeams::SetPlugInCatalogueFinder(EAppPlugInHost inHost,
                                                                     PlugInCatalogueFinder inFinder) {
  return std::exchange(PlugInCatalogueFinders()[static_cast<size_t>(inHost)], std::move(inFinder));
}

bool CAppSeams::HasPlugInCatalogue(EAppPlugInHost inHost) {
  return static_cast<bool>(PlugInCatalogueFinders()[static_cast<size_t>(inHost)]);
}

CAppPlugInCatalogue* CAppSeams::GetPlugInCatalogue(EAppPlugInHost inHost) {
  const PlugInCatalogueFinder& finder = PlugInCatalogueFinders()[static_cast<size_t>(inHost)];
  return finder ? finder() : nullptr;
}

CAppSeams::AudioPutFileAsker CAppSeams::SetAudioPutFileAsker(AudioPutFileAsker inAsker) {
  return std::exchange(AudioPutFileAskerSlot(), std::move(inAsker));
}

SInt32 CAppSeams::AskPutAudioFile(const AppAudioPutFileRequest& inRequest) {
  const AudioPutFileAsker& asker = AudioPutFileAskerSlot();
  if (!asker) return kResultNotImplemented;
  return CatchAsResult([&] { return asker(inRequest); });
}

CAppSeams::PortChooserMaker CAppSeams::SetPortChooserMaker(PortChooserMaker inMaker) {
  return std::exchange(PortChooserMakerSlot(), std::move(inMaker));
}

std::unique_ptr<CAppPortChooser> CAppSeams::MakePortChooser(ControlRef inPlaceholder, CAppMIDIPort* inPort) {
  const PortChooserMaker& maker = PortChooserMakerSlot();
  // A null port is the normal case without MIDI. All three tests come before the call, so a maker
  // can rely on both arguments being there.
  if (!maker || inPlaceholder == nullptr || inPort == nullptr) return nullptr;
  try {
    return maker(inPlaceholder, inPort);
  } catch (...) {
    // Any exception ends as a null chooser, so a preferences pane still loads; its pointer stays
    // empty and its next LoadControls tries again.
    return nullptr;
  }
}

CAppSeams::MIDIInPortMaker CAppSeams::SetMIDIInPortMaker(MIDIInPortMaker inMaker) {
  return std::exchange(MIDIInPortMakerSlot(), std::move(inMaker));
}

Boolean CAppSeams::HasMIDIClient() { return static_cast<bool>(MIDIInPortMakerSlot()); }

// Unlike MakeMIDIPort this catches nothing, so the maker's exceptions reach the caller.
std::unique_ptr<CAppMIDIInPort> CAppSeams::MakeMIDIInPort() {
  const MIDIInPortMaker& maker = MIDIInPortMakerSlot();
  if (!maker) return nullptr;
  return maker();
}

CAppSeams::PlayListMaker CAppSeams::SetPlayListMaker(PlayListMaker inMaker) {
  return std::exchange(OnceOnly().playList, std::move(inMaker));
}
CAppSeams::BatchProcessorMaker CAppSeams::SetBatchProcessorMaker(BatchProcessorMaker inMaker) {
  return std::exchange(OnceOnly().batchProcessor, std::move(inMaker));
}
CAppSeams::CDBurnerMaker CAppSeams::SetCDBurnerMaker(CDBurnerMaker inMaker) {
  return std::exchange(OnceOnly().cdBurner, std::move(inMaker));
}
CAppSeams::MixerWindowMaker CAppSeams::SetMixerWindowMaker(MixerWindowMaker inMaker) {
  return std::exchange(OnceOnly().mixerWindow, std::move(inMaker));
}
bool CAppSeams::HasPlayListMaker() { return static_cast<bool>(OnceOnly().playList); }
bool CAppSeams::HasBatchProcessorMaker() { return static_cast<bool>(OnceOnly().batchProcessor); }
bool CAppSeams::HasCDBurnerMaker() { return static_cast<bool>(OnceOnly().cdBurner); }
bool CAppSeams::HasMixerWindowMaker() { return static_cast<bool>(OnceOnly().mixerWindow); }

// The lambda captures out by reference, so the maker fills the same pointer that MakeOnceOnly has
// just emptied. It runs only once the maker is known to be set.
SInt32 CAppSeams::MakePlayList(CAudioManager* inBus, UInt32 inSlots, std::unique_ptr<CAppPlayList>& out) {
  return MakeOnceOnly(HasPlayListMaker(), out, [&] { return OnceOnly().playList(inBus, inSlots, out); });
}
SInt32 CAppSeams::MakeBatchProcessor(CAudioManager* inBus, UInt32 inSlots, std::unique_ptr<CAppBatchProcessor>& out) {
  return MakeOnceOnly(HasBatchProcessorMaker(), out, [&] { return OnceOnly().batchProcessor(inBus, inSlots, out); });
}
SInt32 CAppSeams::MakeCDBurner(std::unique_ptr<CAppCDBurner>& out) {
  return MakeOnceOnly(HasCDBurnerMaker(), out, [&] { return OnceOnly().cdBurner(out); });
}
// inParent must not be the window that out holds: MakeOnceOnly destroys that one before the maker
// runs, and the maker would get a dangling pointer.
SInt32 CAppSeams::MakeMixerWindow(EAppMixerWindow inKind, CAudioManager* inBus, CAudioOutputManager* inOutputs,
                                  CAppMixerWindow* inParent, std::unique_ptr<CAppMixerWindow>& out) {
  return MakeOnceOnly(HasMixerWindowMaker(), out,
                      [&] { return OnceOnly().mixerWindow(inKind, inBus, inOutputs, inParent, out); });
}

CAppSeams::ClosingAllNotifier CAppSeams::SetClosingAllNotifier(ClosingAllNotifier inNotifier) {
  return std::exchange(ClosingAllNotifierSlot(), std::move(inNotifier));
}

void CAppSeams::NotifyClosingAll(bool inClosingAll) {
  if (const ClosingAllNotifier& notifier = ClosingAllNotifierSlot()) notifier(inClosingAll);
}

// Each slot above needs its line here, or its hook would survive the reset. The old hooks are
// dropped and not returned, so a caller that wants one back has to take it through its setter
// first.
void CAppSeams::Reset() {
  UndoDrawerMakerSlot() = nullptr;
  for (size_t i = 0; i < kSettingCount; ++i) SettingValues()[i] = kSettings[i].defaultValue;
  SendsWindowMakerSlot() = nullptr;
  DocWindowHooksSlot() = {};
  // Replacing the whole struct also zeroes the plug-in folder and covers any member added to it
  // later.
  Records() = RecordSeams{};
  for (GeneratorDocMaker& maker : GeneratorDocMakers()) maker = nullptr;
  for (PlugInHostHooks& hooks : PlugInHosts()) hooks = {};
  for (PlugInCatalogueFinder& finder : PlugInCatalogueFinders()) finder = nullptr;
  AudioPutFileAskerSlot() = nullptr;
  MIDIInPortMakerSlot() = nullptr;
  PortChooserMakerSlot() = nullptr;
  ClosingAllNotifierSlot() = nullptr;
  OnceOnly() = OnceOnlyMakers{};
}
