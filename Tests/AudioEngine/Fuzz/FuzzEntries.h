// What the fuzzers of the engine's project data run on one input, shared with the test that replays the
// kept inputs: the bytes read as a generator's part and as a processor's (ReadEngineProjectData), and as
// the chain data layout of an insert chain and as a bus's data carrying its chain (ReadChainData), and as
// a file player's project data.
// Whatever the bytes, a read ends with 0 or a code, reads nothing past them, leaves every gain a number
// and the object unlocked; a successful read written back reads again to the same state; and a refused
// chain is the chain it was, byte for byte. The same bytes are also read as an input and an output
// manager's assignment data (ReadIOManagerData): a refused read leaves the table as it was, a taken one
// leaves every entry none or a channel that exists. The audio hardware's device replies are read by
// ReadDeviceReplies. The project data of a live input (ReadInputProjectData) and of a recorder
// (ReadRecorderProjectData) have fuzzers of their own: a refused read keeps the input's assignments
// and the recorder's monitor flag as they were, a taken one written back reads again to the same bytes.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "AudioEngine/CAudioEffectControl.h"
#include "AudioEngine/CAudioFilePlayer.h"
#include "AudioEngine/CAudioGenerator.h"
#include "AudioEngine/CAudioDriverRouter.h"
#include "AudioEngine/CAudioIOProcessor.h"
#include "AudioEngine/CAudioInput.h"
#include "AudioEngine/CAudioInputManager.h"
#include "AudioEngine/CAudioOutputManager.h"
#include "AudioEngine/CAudioManager.h"
#include "AudioEngine/CAudioRecorder.h"
#include "AudioEngine/CAudioSendsMgr.h"
#include "AudioEngine/CoreAudioReplies.h"
#include "Core/EditModel/CAudioMarker.h"
#include "Core/Errors/ResultCodes.h"
#include "Support/FuzzCheck.h"  // an invariant of the readers
#include "Support/TestMemoryStream.h"

namespace tph::fuzz {

inline bool KnownResult(SInt16 inResult) {
  return inResult == 0 || inResult == kResultProjectDataOtherType || inResult == kResultProjectDataNewerVersion ||
         inResult == kResultBadValue || inResult == eofErr;
}

// A chain's reader also answers for the slots it could not make.
inline bool KnownChainResult(SInt16 inResult) { return KnownResult(inResult) || inResult == kResultSetUpFailed; }

inline bool Sane(const CAudioGenerator& inGenerator) {
  return std::isfinite(inGenerator.GetChannelGain(0)) && std::isfinite(inGenerator.GetChannelGain(1)) &&
         !inGenerator.IsLocked();
}

inline bool Sane(const CAudioIOProcessor& inProcessor) {
  const float balance = inProcessor.GetExfBalance();
  return Sane(static_cast<const CAudioGenerator&>(inProcessor)) && std::isfinite(inProcessor.GetInputChannelGain(0)) &&
         std::isfinite(inProcessor.GetInputChannelGain(1)) && balance >= 0.0f && balance <= 1.0f;
}

// The bytes read by the object: a result it may give, nothing read past the bytes.
template <class Object>
SInt16 ReadChecked(Object& ioObject, const uint8_t* inData, size_t inSize, bool (*inKnown)(SInt16)) {
  tph::test::TestMemoryStream stream{std::vector<unsigned char>(inData, inData + inSize)};
  UInt32 length = 0;
  const SInt16 result = ioObject.ReadProjectData(&stream, &length);
  TPH_FUZZ_CHECK(inKnown(result));
  TPH_FUZZ_CHECK(stream.GetMarker() <= static_cast<SInt64>(inSize));
  TPH_FUZZ_CHECK(length <= inSize);
  return result;
}

// Reads the bytes into a fresh object of the class; when that succeeds, writes it and reads the copy.
template <class Object>
void ReadAs(const uint8_t* inData, size_t inSize) {
  Object object;
  const SInt16 result = ReadChecked(object, inData, inSize, KnownResult);
  TPH_FUZZ_CHECK(Sane(object));
  if (result != 0) return;
  tph::test::TestMemoryStream copy;
  TPH_FUZZ_CHECK(object.WriteProjectData(&copy, nullptr) == 0);
  copy.SetMarker(0, streamFrom_Start);
  Object again;
  TPH_FUZZ_CHECK(again.ReadProjectData(&copy, nullptr) == 0);
  tph::test::TestMemoryStream copyOfCopy;
  TPH_FUZZ_CHECK(again.WriteProjectData(&copyOfCopy, nullptr) == 0);
  TPH_FUZZ_CHECK(copyOfCopy.Bytes() == copy.Bytes());
}

inline bool Sane(CAudioExtSendsMgr& inChain) {
  if (!Sane(static_cast<const CAudioIOProcessor&>(inChain))) return false;
  if (inChain.GetNumOfEffects() > CAudioExtSendsMgr::kMaxNumOfAudioEffectControls) return false;
  for (UInt32 i = 1; i <= inChain.GetNumOfEffects(); ++i) {
    const CAudioEffectControl* slot = inChain.GetAudioEffectControl(SInt32(i));
    float left = 0.0f, right = 0.0f;
    if (slot == nullptr || !Sane(*slot)) return false;
    slot->GetPrecEffectChannelGain(&left, &right);
    if (!std::isfinite(left) || !std::isfinite(right) || slot->IsAudioEffectLoaded()) return false;
  }
  return true;
}

inline std::vector<unsigned char> ChainBytes(CAudioExtSendsMgr& ioChain) {
  tph::test::TestMemoryStream stream;
  TPH_FUZZ_CHECK(ioChain.WriteProjectData(&stream, nullptr) == 0);
  return stream.Bytes();
}

// The bytes as the layout read by a chain that already has slots of its own settings: refused, the chain
// stays as it was; taken, it writes the same bytes after another read.
inline void ReadAsChain(const uint8_t* inData, size_t inSize) {
  CAudioSendsMgr chain;
  TPH_FUZZ_CHECK(chain.Initialize(64, 2, nullptr) == 0);
  CAudioGenerator::SetGainMsg gain{0.5f};
  chain.GetAudioEffectControl(2)->DoCommand(kAudioGenCmd_SetRightGain, &gain);
  chain.DoCommand(kAudioGenCmd_SetLeftGain, &gain);
  const std::vector<unsigned char> before = ChainBytes(chain);
  const SInt16 result = ReadChecked(chain, inData, inSize, KnownChainResult);
  TPH_FUZZ_CHECK(Sane(chain));
  if (result != 0) {
    TPH_FUZZ_CHECK(ChainBytes(chain) == before);
    return;
  }
  const std::vector<unsigned char> copy = ChainBytes(chain);
  CAudioSendsMgr again;
  TPH_FUZZ_CHECK(again.Initialize(64, 0, nullptr) == 0);
  tph::test::TestMemoryStream copyStream{copy};
  TPH_FUZZ_CHECK(again.ReadProjectData(&copyStream, nullptr) == 0);
  TPH_FUZZ_CHECK(ChainBytes(again) == copy);
}

// The bytes as a bus's data, whose generator part carries the chain's.
inline void ReadAsBus(const uint8_t* inData, size_t inSize) {
  CAudioManager bus;
  TPH_FUZZ_CHECK(bus.Initialize(64, 1, nullptr) == 0);
  ReadChecked(bus, inData, inSize, KnownChainResult);
  TPH_FUZZ_CHECK(Sane(static_cast<const CAudioGenerator&>(bus)));
  TPH_FUZZ_CHECK(bus.GetAudioSendsManager() != nullptr && Sane(*bus.GetAudioSendsManager()));
}

inline void ReadChainData(const uint8_t* inData, size_t inSize, const std::string&) {
  ReadAsChain(inData, inSize);
  ReadAsBus(inData, inSize);
}

// The assignment of each channel of an input or an output manager.
inline SInt32 EntryOf(const CAudioInputManager& inManager, UInt32 inChannel) {
  SInt32 entry = -7;
  TPH_FUZZ_CHECK(inManager.GetInputRedirection(inChannel, &entry) == 0);
  return entry;
}
inline SInt32 EntryOf(const CAudioOutputManager& inManager, UInt32 inChannel) {
  SInt32 entry = -7;
  TPH_FUZZ_CHECK(inManager.GetOutputRedirection(inChannel, &entry) == 0);
  return entry;
}
inline void Redirect(CAudioInputManager& ioManager, UInt32 inChannel, SInt32 inTo) {
  TPH_FUZZ_CHECK(ioManager.DoRedirectInputTo(SInt32(inChannel), inTo) == 0);
}
inline void Redirect(CAudioOutputManager& ioManager, UInt32 inChannel, SInt32 inTo) {
  TPH_FUZZ_CHECK(ioManager.DoRedirectOutputTo(inChannel, inTo) == 0);
}

template <class Manager>
std::vector<SInt32> TableOf(const Manager& inManager, UInt32 inChannels) {
  std::vector<SInt32> table;
  for (UInt32 channel = 0; channel < inChannels; ++channel) table.push_back(EntryOf(inManager, channel));
  return table;
}

// The bytes as the assignment data of a manager of three channels with a table of its own.
template <class Manager>
void ReadAsManager(const uint8_t* inData, size_t inSize) {
  constexpr UInt32 kChannels = 3;
  Manager manager;
  TPH_FUZZ_CHECK(manager.Initialize(kChannels, 16) == 0);
  Redirect(manager, 0, 2);
  Redirect(manager, 2, -1);
  const std::vector<SInt32> before = TableOf(manager, kChannels);
  const SInt16 result = ReadChecked(manager, inData, inSize, KnownResult);
  const std::vector<SInt32> after = TableOf(manager, kChannels);
  TPH_FUZZ_CHECK(!manager.IsLocked());
  if (result != 0) {
    TPH_FUZZ_CHECK(after == before);
    return;
  }
  for (SInt32 entry : after) TPH_FUZZ_CHECK(entry >= -1 && entry < SInt32(kChannels));
  tph::test::TestMemoryStream copy;
  TPH_FUZZ_CHECK(manager.WriteProjectData(&copy, nullptr) == 0);
  copy.SetMarker(0, streamFrom_Start);
  Manager again;
  TPH_FUZZ_CHECK(again.Initialize(kChannels, 16) == 0);
  TPH_FUZZ_CHECK(again.ReadProjectData(&copy, nullptr) == 0);
  TPH_FUZZ_CHECK(TableOf(again, kChannels) == after);
}

inline void ReadIOManagerData(const uint8_t* inData, size_t inSize) {
  ReadAsManager<CAudioOutputManager>(inData, inSize);
  ReadAsManager<CAudioInputManager>(inData, inSize);
}

// A player without a file (every position clamps to 0) reading the bytes: a refusal keeps its lists as they
// were; a taken entry written back reads again to the same bytes.
inline bool KnownPlayerResult(SInt16 inResult) {
  return KnownChainResult(inResult) || inResult == kResultBadStreamVersion;
}

// The project data an object writes.
inline std::vector<unsigned char> ProjectBytes(CAudioGenerator& ioObject) {
  tph::test::TestMemoryStream stream;
  TPH_FUZZ_CHECK(ioObject.WriteProjectData(&stream, nullptr) == 0);
  return stream.Bytes();
}

inline void ReadAsPlayer(const uint8_t* inData, size_t inSize) {
  CAudioFilePlayer* player = new CAudioFilePlayer;
  TPH_FUZZ_CHECK(player->Initialize(0, 0, 0) == 0);
  MarkerPositionParams marker{0, 2, 0, nullptr, nullptr};
  TPH_FUZZ_CHECK(player->DoCommand(kCmdAddGenericMarker, &marker) == 0);
  const SInt16 result = ReadChecked(*player, inData, inSize, KnownPlayerResult);
  TPH_FUZZ_CHECK(Sane(*player));
  if (result != 0) {
    TPH_FUZZ_CHECK(player->GetNumOfGenericMarkers() == 1 && player->GetNumOfRegions() == 0);
  } else {
    const std::vector<unsigned char> copy = ProjectBytes(*player);
    CAudioFilePlayer* again = new CAudioFilePlayer;
    TPH_FUZZ_CHECK(again->Initialize(0, 0, 0) == 0);
    tph::test::TestMemoryStream copyStream{copy};
    TPH_FUZZ_CHECK(again->ReadProjectData(&copyStream, nullptr) == 0);
    TPH_FUZZ_CHECK(ProjectBytes(*again) == copy);
    again->Release(nullptr);
  }
  player->Release(nullptr);
}

inline void ReadEngineProjectData(const uint8_t* inData, size_t inSize, const std::string&) {
  ReadAs<CAudioGenerator>(inData, inSize);
  ReadAsPlayer(inData, inSize);
  ReadAs<CAudioIOProcessor>(inData, inSize);
  ReadIOManagerData(inData, inSize);
}

// A live input on no bus whose manager serves three device inputs with an assignment of its own (the
// input managers sign to the driver router: one is made for the read when there is none).
inline void ReadInputProjectData(const uint8_t* inData, size_t inSize, const std::string&) {
  constexpr UInt32 kChannels = 3;
  const bool ownRouter = CAudioDriverRouter::GetAudioDriverRouter() == nullptr;
  if (ownRouter) {
    TPH_FUZZ_CHECK(CAudioDriverRouter::CreateAudioDriverRouterStaticInstance() == 0);
  }
  {
    CAudioInput input;
    TPH_FUZZ_CHECK(input.Initialize(nullptr, 0, 64) == 0);
    CAudioInputManager& manager = *input.GetAudioInputManager();
    TPH_FUZZ_CHECK(manager.Initialize(kChannels, 16) == 0);
    Redirect(manager, 0, 2);
    Redirect(manager, 1, -1);
    const std::vector<SInt32> before = TableOf(manager, kChannels);
    const SInt16 result = ReadChecked(input, inData, inSize, KnownChainResult);
    TPH_FUZZ_CHECK(Sane(static_cast<const CAudioGenerator&>(input)));
    const std::vector<SInt32> after = TableOf(manager, kChannels);
    if (result != 0) {
      TPH_FUZZ_CHECK(after == before);
    } else {
      for (SInt32 entry : after) TPH_FUZZ_CHECK(entry >= -1 && entry < SInt32(kChannels));
      const std::vector<unsigned char> copy = ProjectBytes(input);
      CAudioInput again;
      TPH_FUZZ_CHECK(again.Initialize(nullptr, 0, 64) == 0);
      TPH_FUZZ_CHECK(again.GetAudioInputManager()->Initialize(kChannels, 16) == 0);
      tph::test::TestMemoryStream copyStream{copy};
      TPH_FUZZ_CHECK(again.ReadProjectData(&copyStream, nullptr) == 0);
      TPH_FUZZ_CHECK(ProjectBytes(again) == copy);
    }
  }
  if (ownRouter) CAudioDriverRouter::DisposeAudioDriverRouterStaticInstance();
}

// A recorder without a file (its player set up alone) with the monitor on and a generic marker.
inline void ReadRecorderProjectData(const uint8_t* inData, size_t inSize, const std::string&) {
  CAudioRecorder* recorder = new CAudioRecorder;
  TPH_FUZZ_CHECK(recorder->CAudioFilePlayer::Initialize(0, 0, 0) == 0);
  UInt8 on = 1;
  TPH_FUZZ_CHECK(recorder->DoCommand(kRecorderCmd_SetMonitorOn, &on) == 0);
  MarkerPositionParams marker{0, 2, 0, nullptr, nullptr};
  TPH_FUZZ_CHECK(recorder->DoCommand(kCmdAddGenericMarker, &marker) == 0);
  const SInt16 result = ReadChecked(*recorder, inData, inSize, KnownPlayerResult);
  TPH_FUZZ_CHECK(Sane(*recorder));
  if (result != 0) {
    TPH_FUZZ_CHECK(recorder->IsAudioMonitorOn());
  } else {
    const std::vector<unsigned char> copy = ProjectBytes(*recorder);
    CAudioRecorder* again = new CAudioRecorder;
    TPH_FUZZ_CHECK(again->CAudioFilePlayer::Initialize(0, 0, 0) == 0);
    tph::test::TestMemoryStream copyStream{copy};
    TPH_FUZZ_CHECK(again->ReadProjectData(&copyStream, nullptr) == 0);
    TPH_FUZZ_CHECK(ProjectBytes(*again) == copy);
    again->Release(nullptr);
  }
  recorder->Release(nullptr);
}

// The readers of the audio hardware's device replies: the first byte chooses the reply (stream
// configuration, ID list, format list), the rest is the reply's bytes. Every format read is also turned
// into its menu text.
inline void ReadDeviceReplies(const uint8_t* inData, size_t inSize, const std::string&) {
  if (inSize == 0) return;
  const std::vector<UInt8> bytes(inData + 1, inData + inSize);
  switch (inData[0] % 3) {
    case 0: {
      UInt64 total = 0;
      for (UInt32 channels : CoreAudioReplies::StreamChannels(bytes)) total += channels;
      // The total read without a list is the list's sum.
      TPH_FUZZ_CHECK(CoreAudioReplies::TotalChannels(bytes) == total);
      break;
    }
    case 1:
      (void)CoreAudioReplies::IDs(bytes);
      break;
    default:
      for (const AudioStreamBasicDescription& format : CoreAudioReplies::Formats(bytes)) {
        Str255 text;
        CoreAudioReplies::FormatText(format, text);
      }
      break;
  }
}

}  // namespace tph::fuzz
