// What the fuzzers of the effect framework run on one input, shared with the test that replays the kept
// inputs: the bytes read as a program and as a bank, in whichever layout they open with (ReadEffectFile),
// as an effect's record in a project (ReadEffectProjectData), and as an Audio Unit's "AuMg" preset stream
// (ReadAUPreset), as the VST plug-in database (ReadVSTDatabase), and as an effect slot's project record
// (ReadEffectSlotRecord). Whatever the bytes, a read ends with 0 or
// a code of its own, reads nothing past them, allocates no more than they can hold, and leaves names of
// valid UTF-8 and parameter values that are numbers; what was read writes, and reads again to the same
// bytes.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "AudioEngine/CAudioEffectControl.h"
#include "Core/Errors/ResultCodes.h"
#include "Effects/Hosting/CAudioEffectCreators.h"
#include "Effects/Hosting/CEffectSlotHost.h"
#include "Effects/Hosting/CAUPlugIn.h"
#include "Effects/Hosting/CAudioEffectBnk.h"
#include "Effects/Hosting/CAudioEffectPrg.h"
#include "Effects/Hosting/HostingTestSupport.h"
#include "ClassLib/LException.h"
#include "Effects/Hosting/VSTPlugInDatabase.h"
#include "PlugIns/AudioUnits/AURegistry.h"
#include "PlugIns/AudioUnits/Testing/AUTesting.h"
#include "Support/FuzzCheck.h"  // an invariant of the readers
#include "Support/TestMemoryStream.h"
#include "System/TextFolding.h"

namespace tph::fuzz {

inline bool KnownResult(SInt16 inResult) {
  return inResult == 0 || inResult == kResultBadEffectFile || inResult == kResultBadValue || inResult == eofErr ||
         inResult == kEffectOldLayoutVersion;
}

inline bool Sane(const CAudioEffectPrg& inProgram, size_t inSize) {
  Str255 name;
  inProgram.GetProgramName(name);
  if (name[0] > CAudioEffectPrg::kNameBytes || !platform::system::IsValidUTF8(name + 1, name[0])) return false;
  if (inProgram.GetNumOfPrms() < 0 || size_t(inProgram.GetNumOfPrms()) * 4 > inSize) return false;
  if (inProgram.GetChunkLength() < 0 || size_t(inProgram.GetChunkLength()) > inSize) return false;
  for (SInt32 p = 0; p < inProgram.GetNumOfPrms(); ++p)
    if (!std::isfinite(inProgram.GetParameter(p))) return false;
  return true;
}

inline bool Sane(CAudioEffectBnk& inBank, size_t inSize) {
  if (inBank.GetChunkLength() < 0 || size_t(inBank.GetChunkLength()) > inSize) return false;
  if (inBank.GetNumOfPrograms() < 0 || inBank.GetNumOfPrograms() > CAudioEffectBnk::kMaxPrograms) return false;
  if (inBank.IsUsingChunk()) return true;  // its count stands for the effect's programs, held in the chunk
  size_t values = 0;
  for (SInt32 position = 1; position <= inBank.GetNumOfPrograms(); ++position) {
    CAudioEffectPrg* program = nullptr;
    if (inBank.GetAudioEffectPrgAt(position, &program) != 0) return false;
    if (program == nullptr) continue;  // past what a failed read got to
    if (!Sane(*program, inSize)) return false;
    values += size_t(program->GetNumOfPrms());
  }
  return values * 4 <= inSize;
}

// Reads the bytes into a fresh object; when that succeeds and the object can be written, writes it,
// reads the copy and writes that: the two writings are the same bytes.
template <class Record>
void ReadAs(const uint8_t* inData, size_t inSize) {
  tph::test::TestMemoryStream stream{std::vector<unsigned char>(inData, inData + inSize)};
  Record record;
  const SInt16 result = record.Load(&stream);
  TPH_FUZZ_CHECK(KnownResult(result));
  TPH_FUZZ_CHECK(stream.GetMarker() <= static_cast<SInt64>(inSize));
  TPH_FUZZ_CHECK(Sane(record, inSize));
  if (result != 0) return;
  tph::test::TestMemoryStream copy;
  if (record.Save(&copy) != 0) return;  // nothing to write (no values, an empty chunk)
  copy.SetMarker(0, streamFrom_Start);
  Record again;
  TPH_FUZZ_CHECK(again.Load(&copy) == 0);
  tph::test::TestMemoryStream copyOfCopy;
  TPH_FUZZ_CHECK(again.Save(&copyOfCopy) == 0);
  TPH_FUZZ_CHECK(copyOfCopy.Bytes() == copy.Bytes());
}

inline void ReadEffectFile(const uint8_t* inData, size_t inSize, const std::string&) {
  ReadAs<CAudioEffectPrg>(inData, inSize);
  ReadAs<CAudioEffectBnk>(inData, inSize);
}

// The bytes as the record of an effect of two programs of three values, which keeps its state as values
// or (inChunks) in chunks: a record refused changes no program, no name and not the current program; one
// taken writes a record that another such effect reads to the same state.
inline void ReadAsEffect(const uint8_t* inData, size_t inSize, bool inChunks) {
  tph::test::TestEffect effect('tEff', 2, 3, inChunks);
  const auto values = effect.Values();
  const auto names = effect.Names();
  tph::test::TestMemoryStream stream{std::vector<unsigned char>(inData, inData + inSize)};
  UInt32 length = 0;
  const SInt16 result = effect.ReadProjectData(&stream, &length);
  // a bank in chunks read by an effect that takes none: 2394
  TPH_FUZZ_CHECK(KnownResult(result) || result == kResultProjectDataOtherType ||
                 result == kResultProjectDataNewerVersion || result == kResultOtherEffect ||
                 result == kResultEffectNoData || result == kResultNotImplemented);
  TPH_FUZZ_CHECK(stream.GetMarker() <= static_cast<SInt64>(inSize));
  TPH_FUZZ_CHECK(length <= inSize);
  TPH_FUZZ_CHECK(std::isfinite(effect.GetChannelGain(0)) && std::isfinite(effect.GetChannelGain(1)));
  if (result != 0) {
    TPH_FUZZ_CHECK(effect.Values() == values);
    TPH_FUZZ_CHECK(effect.Names() == names);
    TPH_FUZZ_CHECK(effect.mCurrent == 0);
    return;
  }
  tph::test::TestMemoryStream copy;
  TPH_FUZZ_CHECK(effect.WriteProjectData(&copy, nullptr) == 0);
  copy.SetMarker(0, streamFrom_Start);
  tph::test::TestEffect again('tEff', 2, 3, inChunks);
  TPH_FUZZ_CHECK(again.ReadProjectData(&copy, nullptr) == 0);
  TPH_FUZZ_CHECK(again.mCurrent == effect.mCurrent);
  // a chunk holds any bits as values, and a name read may be longer than the record's field holds (a
  // text of Mac OS Roman grows in UTF-8): the bytes written again say whether they came back
  TPH_FUZZ_CHECK(inChunks || again.Values() == effect.Values());
  tph::test::TestMemoryStream copyOfCopy;
  TPH_FUZZ_CHECK(again.WriteProjectData(&copyOfCopy, nullptr) == 0);
  TPH_FUZZ_CHECK(copyOfCopy.Bytes() == copy.Bytes());
}

inline void ReadEffectProjectData(const uint8_t* inData, size_t inSize, const std::string&) {
  ReadAsEffect(inData, inSize, false);
  ReadAsEffect(inData, inSize, true);
}

// The bytes as an "AuMg" preset stream loaded into the Gain test unit: a stream refused leaves every
// parameter as it was; one taken leaves values within their ranges; nothing is read past the bytes.
inline void ReadAUPreset(const uint8_t* inData, size_t inSize, const std::string&) {
  AUTesting::RegisterTestUnits();
  static CAUPlugIn* sUnit = nullptr;
  if (sUnit == nullptr || platform::au::UnitOf(sUnit->GetAudioUnit()) == nullptr) {
    if (sUnit != nullptr) sUnit->Release(nullptr);
    sUnit = new CAUPlugIn;
    const ComponentDescription gain{kAudioUnitType_Effect, 'gain', 'Test', 0, 0};
    TPH_FUZZ_CHECK(sUnit->Load(&gain, 44100.0f, kEffectTypeEffect) == 0);
  }
  const AudioUnit unit = sUnit->GetAudioUnit();
  AudioUnitSetParameter(unit, 0, kAudioUnitScope_Global, 0, -7.0f, 0);
  AudioUnitSetParameter(unit, 1, kAudioUnitScope_Global, 0, 0.0f, 0);
  tph::test::TestMemoryStream stream{std::vector<unsigned char>(inData, inData + inSize)};
  UInt32 magic = 0;
  if (inSize >= 4) stream >> magic;
  const SInt16 result = magic == kAUPresetMagic ? sUnit->DoLoadPresetSelf2(&stream) : SInt16(kResultOtherEffect);
  TPH_FUZZ_CHECK(result == 0 || result == kResultOtherEffect || result == kResultProjectDataNewerVersion ||
                 result == eofErr || result == kResultBadEffectFile || result == kAudioUnitErr_InvalidPropertyValue);
  TPH_FUZZ_CHECK(stream.GetMarker() <= static_cast<SInt64>(inSize));
  Float32 gainValue = 0.0f, mute = 0.0f;
  AudioUnitGetParameter(unit, 0, kAudioUnitScope_Global, 0, &gainValue);
  AudioUnitGetParameter(unit, 1, kAudioUnitScope_Global, 0, &mute);
  if (result != 0) {
    TPH_FUZZ_CHECK(gainValue == -7.0f && mute == 0.0f);
  } else {
    TPH_FUZZ_CHECK(gainValue >= -96.0f && gainValue <= 12.0f && mute >= 0.0f && mute <= 1.0f);
  }
}

// The database's records: no more than the bytes hold, each path of a valid length without a zero; a
// complete reading writes back exactly the bytes it read.
inline void ReadVSTDatabase(const uint8_t* inData, size_t inSize, const std::string&) {
  std::vector<VSTDatabaseRecord> records;
  const SInt16 result = VSTReadDatabase(inData, inSize, &records);
  TPH_FUZZ_CHECK(result == 0 || result == SInt16(err_AssertFailed) || result == eofErr || result == paramErr);
  TPH_FUZZ_CHECK(records.size() <= (inSize < kVSTDatabaseHeaderSize ? 0 : (inSize - kVSTDatabaseHeaderSize) / 385));
  size_t used = kVSTDatabaseHeaderSize;
  for (const VSTDatabaseRecord& record : records) {
    TPH_FUZZ_CHECK(!record.path.empty() && record.path.size() <= kVSTDatabaseMaxPath);
    TPH_FUZZ_CHECK(record.path.find('\0') == std::string::npos);
    used += 4 + record.path.size() + kVSTDescriptionSize;
  }
  if (result != 0) return;
  const std::vector<UInt8> written = VSTWriteDatabase(records);
  TPH_FUZZ_CHECK(written.size() == used && used <= inSize && std::equal(written.begin(), written.end(), inData));
}

// The bytes as an effect slot's project record, read by a slot with the effect hosting's host whose
// built-in of index 6 is the test effect (and without plug-in managers): whatever the result, the slot
// is unlocked, empty after a refusal, and has read nothing past the bytes; a record taken writes one that
// another slot reads to the same bytes.
inline void ReadEffectSlotRecord(const uint8_t* inData, size_t inSize, const std::string&) {
  CAudioEffectCreators::RegisterIntEffect(
      6,
      [](UInt32, CAudioEffect** outEffect) -> SInt16 {
        *outEffect = new tph::test::TestEffect('tEff', 2, 3, false);
        return 0;
      },
      CAudioEffectCreators::Pane{});
  CEffectSlotHost::Install();
  CAudioEffectControl slot;
  TPH_FUZZ_CHECK(slot.Initialize(0, 64) == 0);
  tph::test::TestMemoryStream stream{std::vector<unsigned char>(inData, inData + inSize)};
  UInt32 length = 0;
  const SInt16 result = slot.ReadProjectData(&stream, &length);
  TPH_FUZZ_CHECK(stream.GetMarker() <= static_cast<SInt64>(inSize));
  TPH_FUZZ_CHECK(length <= inSize);
  TPH_FUZZ_CHECK(!slot.IsLocked());
  float left = 0.0f, right = 0.0f;
  slot.GetPrecEffectChannelGain(&left, &right);
  TPH_FUZZ_CHECK(std::isfinite(left) && std::isfinite(right));
  if (result != 0) {
    TPH_FUZZ_CHECK(!slot.IsAudioEffectLoaded());
    TPH_FUZZ_CHECK(slot.GetAudioEffectType() == kAudioEffectTypeNone);
    return;
  }
  tph::test::TestMemoryStream copy;
  TPH_FUZZ_CHECK(slot.WriteProjectData(&copy, nullptr) == 0);
  copy.SetMarker(0, streamFrom_Start);
  CAudioEffectControl again;
  TPH_FUZZ_CHECK(again.Initialize(0, 64) == 0);
  TPH_FUZZ_CHECK(again.ReadProjectData(&copy, nullptr) == 0);
  tph::test::TestMemoryStream copyOfCopy;
  TPH_FUZZ_CHECK(again.WriteProjectData(&copyOfCopy, nullptr) == 0);
  TPH_FUZZ_CHECK(copyOfCopy.Bytes() == copy.Bytes());
}

}  // namespace tph::fuzz
