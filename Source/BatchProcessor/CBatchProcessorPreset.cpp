// The preset file of the engine: its settings without the list (the generator's record with the effects
// chain, the output parameters, the normalize and fade values, the function flags).
//
// A preset is read and checked whole before anything changes: the generator's record is read by a
// stand-in generator with a chain of the engine's slots (the chain's own checks), the rest into a record
// of its own, and only a preset that passes reaches the engine. Saving writes a new file beside the
// preset and puts it in place once complete.
#include <cmath>
#include <cstring>
#include <memory>

#include "AudioEngine/CAudioGenerator.h"
#include "AudioEngine/CAudioSendsMgr.h"
#include "AudioFiles/CAudioFileFactory.h"
#include "BatchProcessor/CBatchProcessor.h"
#include "ClassLib/LException.h"
#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Files/CFile.h"
#include "Core/Files/CSaveFile.h"
#include "Files/FSRefURL.h"

namespace {

constexpr UInt32 kPresetFlagCount = kBPNumOfFunctions;
constexpr SInt32 kBPMaxOutChannels = 2;  // the engine's generators carry at most two channels

struct ReleaseFile {
  void operator()(CFile* inFile) const { inFile->Release(nullptr); }
};

// A generator that only reads: it checks a generator's record (with its chain) without touching anyone.
class PresetGeneratorReader : public CAudioGenerator {
public:
  explicit PresetGeneratorReader(UInt32 inSlots) {
    if (inSlots == 0) return;
    auto chain = std::make_unique<CAudioSendsMgr>();
    ThrowIfOSErr_(chain->Initialize(64, inSlots, this));
    SetAudioSendsManager(chain.release());
  }
};

bool ValidRate(SInt32 inRate) { return inRate == -1 || (inRate >= 8000 && inRate <= 192000); }

bool ValidBits(SInt32 inBits) {
  return inBits == -1 || inBits == 8 || inBits == 16 || inBits == 24 || inBits == 32;
}

}  // namespace

// What a preset holds besides the generator's record, read before it is applied.
struct CBatchProcessor::PresetValues {
  OutFilePrms outFile;
  float normalizeTo = 0.0f;
  UInt32 fadeIn = 0;
  UInt32 fadeOut = 0;
  double fadeInExp = 0.5;
  double fadeOutExp = 0.75;
  UInt32 flagCount = 0;
  UInt8 flags[kBPNumOfFunctions] = {};
  SInt64 generatorStart = 0;
  SInt64 end = 0;
};

Boolean CBatchProcessor::IsValidOutFilePrms(const OutFilePrms& inPrms) {
  // A format outside the known ones is written as AIFF (OutFile2AudioFilePrms), so any value stands.
  if (!(inPrms.mChannels == -1 || (inPrms.mChannels >= 1 && inPrms.mChannels <= kBPMaxOutChannels))) return false;
  if (inPrms.mMonoSource < 1 || inPrms.mMonoSource > 3) return false;
  if (!ValidBits(inPrms.mBitsPerSample)) return false;
  if (inPrms.mFloat > 1 || (inPrms.mFloat == 1 && inPrms.mBitsPerSample != 32)) return false;
  if (!ValidRate(inPrms.mSampleRate)) return false;
  return inPrms.mSRCQuality >= 1 && inPrms.mSRCQuality <= 5;
}

SInt16 CBatchProcessor::CheckGeneratorRecord(CXStream& ioStream) {
  return CatchAsResult([&]() -> SInt16 {
    CAudioSendsMgr* chain = GetAudioSendsManager();
    PresetGeneratorReader reader(chain != nullptr ? chain->GetNumOfEffects() : 0);
    return reader.ReadProjectData(&ioStream, nullptr);
  });
}

SInt16 CBatchProcessor::WriteGeneratorRecord(CXStream* inStream) {
  if (inStream == nullptr) return kResultBadValue;
  return CAudioGenerator::WriteProjectData(inStream, nullptr);
}

SInt16 CBatchProcessor::ReadGeneratorRecord(CXStream* inStream) {
  if (inStream == nullptr) return kResultBadValue;
  const SInt64 start = inStream->GetMarker();
  SInt16 result = CheckGeneratorRecord(*inStream);
  if (result == 0) {
    inStream->SetMarker(start, streamFrom_Start);
    result = CAudioGenerator::ReadProjectData(inStream, nullptr);
  }
  if (result != 0) inStream->SetMarker(start, streamFrom_Start);
  return result;
}

SInt16 CBatchProcessor::DoWritePresetData(CXStream* inStream, UInt32* outLength) {
  if (inStream == nullptr) return kResultBadValue;
  const SInt64 start = inStream->GetMarker();
  const SInt16 result = CatchAsResult([&]() -> SInt16 {
    CXStream& stream = *inStream;
    stream << GetProjectClientIDCode() << GetProjectVersion();
    ThrowIfOSErr_(CAudioGenerator::WriteProjectData(inStream, nullptr));
    stream.WriteBlock(&mOutFilePrms, sizeof mOutFilePrms);  // the record as it is in memory
    stream << mNormalizeTo << mFadeIn << mFadeOut << mFadeInExp << mFadeOutExp << kPresetFlagCount;
    stream.WriteBlock(mFunctions, sizeof mFunctions);
    return 0;
  });
  if (outLength != nullptr) *outLength = static_cast<UInt32>(inStream->GetMarker() - start);
  return result;
}

SInt16 CBatchProcessor::ReadPresetValues(CXStream& ioStream, PresetValues& outValues) {
  return CatchAsResult([&]() -> SInt16 {
    UInt32 id = 0;
    float version = 0.0f;
    ioStream >> id;
    if (id != GetProjectClientIDCode()) return kResultProjectDataOtherType;
    ioStream >> version;
    if (!(version >= GetProjectVersion())) return kResultProjectDataNewerVersion;  // older, or not a number
    outValues.generatorStart = ioStream.GetMarker();
    ThrowIfOSErr_(CheckGeneratorRecord(ioStream));
    ioStream.ReadBlock(&outValues.outFile, sizeof outValues.outFile);
    ioStream >> outValues.normalizeTo >> outValues.fadeIn >> outValues.fadeOut >> outValues.fadeInExp >>
        outValues.fadeOutExp >> outValues.flagCount;
    const UInt32 count = std::min(outValues.flagCount, kPresetFlagCount);
    if (count > 0) ioStream.ReadBlock(outValues.flags, static_cast<SInt32>(count));
    outValues.end = ioStream.GetMarker();
    const bool valid = IsValidOutFilePrms(outValues.outFile) && std::isfinite(outValues.normalizeTo) &&
                       std::isfinite(outValues.fadeInExp) && std::isfinite(outValues.fadeOutExp) &&
                       outValues.fadeInExp > 0.0 && outValues.fadeOutExp > 0.0;
    return valid ? 0 : kResultBadValue;
  });
}

SInt16 CBatchProcessor::ApplyPresetValues(CXStream& ioStream, const PresetValues& inValues) {
  return CatchAsResult([&]() -> SInt16 {
    ThrowIfOSErr_(ioStream.SetMarker(inValues.generatorStart, streamFrom_Start));
    ThrowIfOSErr_(CAudioGenerator::ReadProjectData(&ioStream, nullptr));
    {
      const LockGuard lock(*this);
      mOutFilePrms = inValues.outFile;
      mNormalizeTo = inValues.normalizeTo;
      mFadeIn = inValues.fadeIn;
      mFadeOut = inValues.fadeOut;
      mFadeInExp = inValues.fadeInExp;
      mFadeOutExp = inValues.fadeOutExp;
      const UInt32 count = std::min(inValues.flagCount, kPresetFlagCount);
      std::memcpy(mFunctions, inValues.flags, count);
    }
    ThrowIfOSErr_(ioStream.SetMarker(inValues.end, streamFrom_Start));
    return 0;
  });
}

SInt16 CBatchProcessor::DoReadPresetData(CXStream* inStream, UInt32* outLength) {
  if (inStream == nullptr) return kResultBadValue;
  const SInt64 start = inStream->GetMarker();
  PresetValues values;
  SInt16 result = ReadPresetValues(*inStream, values);
  if (result == 0) result = ApplyPresetValues(*inStream, values);
  if (result != 0) inStream->SetMarker(start, streamFrom_Start);
  if (outLength != nullptr) *outLength = static_cast<UInt32>(inStream->GetMarker() - start);
  return result;
}

SInt16 CBatchProcessor::DoSavePreset(CFURLRef inURL, Boolean /*inReplace*/) {
  FSRef target;
  bool created = false;
  const SInt16 result = CatchAsResult([&]() -> SInt16 {
    ThrowIfNil_(inURL);
    // A replaced preset keeps its contents until the new ones are complete and take its place.
    if (!CFURLGetFSRef(inURL, &target)) {
      ThrowIfOSErr_(CFile::CreateFileUsingCFURL(&target, inURL, kBPPresetFileType, CAudioFileFactory::kProgramCreator,
                                                false));
      created = true;
    }
    std::unique_ptr<CSaveFile, ReleaseFile> file(new CSaveFile(&target));
    const FSCatalogInfo info = CFile::FinderCatalogInfo(kBPPresetFileType, CAudioFileFactory::kProgramCreator);
    ThrowIfOSErr_(file->BeginSave(kFSCatInfoFinderInfo, &info, false));
    const SInt16 written = DoWritePresetData(file.get(), nullptr);
    if (written != 0) return written;  // the save is abandoned with the file object
    return file->CommitSave();
  });
  if (result != 0 && created) FSDeleteObject(&target);
  return result;
}

SInt16 CBatchProcessor::DoLoadPreset(CFURLRef inURL) {
  return CatchAsResult([&]() -> SInt16 {
    FSRef ref;
    ThrowIfNot_(inURL != nullptr && CFURLGetFSRef(inURL, &ref), err_AssertFailed);
    std::unique_ptr<CFile, ReleaseFile> file(new CFile(&ref));
    ThrowIfOSErr_(file->OpenDataFork(fsRdPerm));
    // The whole file is read and checked first: a preset cut short or refused leaves every setting as it was.
    PresetValues values;
    SInt16 result = ReadPresetValues(*file, values);
    if (result == 0) {
      DoCommand(kBPCmd_Reset, nullptr);
      result = ApplyPresetValues(*file, values);
    }
    file->CloseDataFork();
    return result;
  });
}
