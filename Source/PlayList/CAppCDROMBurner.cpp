/*
 * Carries burn requests from the shell to the CAudioCDROMBurner that each CAppCDROMBurner creates
 * and holds for its own lifetime. A PlayList burn hands that burner to the document. A file burn
 * checks the file, turns its CD points into burn records, writes these to a stream and gives the
 * stream to the burner with the burn command; a file picked in the dialog and one given by path
 * share this route.
 */
#include "PlayList/CAppCDROMBurner.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "Application/FileDialogs/CXNavFileUtilities.h"
#include "AudioFiles/CAppSpecificChunk.h"
#include "AudioFiles/CAudioFile.h"
#include "AudioFiles/CAudioFileFactory.h"
#include "ClassLib/LException.h"
#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Streams/CXStream.h"
#include "Files/Files.h"
#include "PlayList/CAppPlayListDoc.h"
#include "PlayList/CAudioCDROMBurner.h"
#include "PlayList/CAudioCDROMBurnLayout.h"
#include "PlayList/CAudioCDROMBurnList.h"
#include "PlayList/CBurnListStream.h"
#include "PlayList/CDBurnerTexts.h"
#include "PlayList/CPlayListDoc.h"

namespace {

// Forwards to static functions of CAudioCDROMBurner, so it holds no state and needs no burner
// instance.
class CBurnerDiscCodeTaker : public CDiscCodeTaker {
public:
  bool CheckEANCode(const std::string& inCode) override { return CAudioCDROMBurner::CheckEANCode(inCode, false); }
  void SetEANUPCCode(const std::string& inCode) override { CAudioCDROMBurner::SetEAN_UPCCode(inCode); }
};

}  // namespace

CAppCDROMBurner::CAppCDROMBurner() : mBurner(new CAudioCDROMBurner) {}

CAppCDROMBurner::~CAppCDROMBurner() { mBurner->Release(this); }

void CAppCDROMBurner::Install() {
  CAppSeams::SetCDBurnerMaker([](std::unique_ptr<CAppCDBurner>& out) -> SInt32 {
    out = std::make_unique<CAppCDROMBurner>();
    return noErr;
  });
}

CDiscCodeTaker* CAppCDROMBurner::DiscCodeTaker() {
  // Built at the first call and shared by all callers, who must not delete it.
  static CBurnerDiscCodeTaker taker;
  return &taker;
}

SInt32 CAppCDROMBurner::DoEditDiscInfo() { return mBurner->DoEditDiscInfo(); }

SInt32 CAppCDROMBurner::DoBurnPlayList(CAppPlayList* inPlayList) {
  // A null argument and another kind of CAppPlayList both come out of the cast as null, so one
  // test covers them.
  auto* playList = dynamic_cast<CAppPlayListDoc*>(inPlayList);
  if (playList == nullptr || playList->GetPlayListDoc() == nullptr) return Code16(err_NilPointer);
  return playList->GetPlayListDoc()->DoBurnAudioCDROM(mBurner);
}

SInt32 CAppCDROMBurner::DoBurnFile(Boolean) {
  FSRef file{};
  CXNavFileUtilities dialogs;
  const SInt32 err = dialogs.ModalAskChooseOneFile(&file, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  if (err != noErr) return err;
  UInt8 path[4096] = {0};
  if (FSRefMakePath(&file, path, sizeof path) != noErr) return kResultBadValue;
  return DoBurnFileAt(reinterpret_cast<const char*>(path));
}

SInt32 CAppCDROMBurner::DoBurnFileAt(const std::string& inPath) {
  CAudioFileFactory* factory = CAudioFileFactory::GetAudioFileFactory();
  if (factory == nullptr) return Code16(err_NilPointer);
  struct stat info {};
  // stat follows symbolic links, so a link to a regular file passes, while a folder or a missing
  // path is refused before the factory opens anything.
  if (::stat(inPath.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return kResultRefused;
  FSRef ref{};
  if (FSPathMakeRef(reinterpret_cast<const UInt8*>(inPath.c_str()), &ref, nullptr) != noErr) return kResultRefused;
  CAudioFile* file = nullptr;
  SInt16 err = factory->GetAudioFileFromFile(&file, &ref, 0, CAudioFile::kSyncReading, 1, 0, 0, nullptr);
  if (err != noErr || file == nullptr) return err != noErr ? err : SInt16(kResultRefused);
  const float rate = file->GetSamplingFreq();
  const UInt32 frames = file->GetNumOfFrames();
  std::vector<CAudioCDROMBurnList::CDPoint> points;
  if (const std::unique_ptr<CAppSpecificChunk> chunk(file->LoadAppChunk()); chunk != nullptr) {
    points = CAudioCDROMBurnList::CDPointsOf(*chunk);
  }
  // Rate, frame count and CD points have been taken out by now; releasing here means that no later
  // return has to.
  file->Release(this);
  // 44100 is exact in a float, so the comparison needs no tolerance: 48000 and 44099.5 are both
  // refused.
  if (rate != static_cast<float>(kCDFramesPerSecond)) {
    CFStringRef key = CDBurnerTexts::Make(
        "The audio file must be at 44100 Hz to be burned on an audio CD: please resample it first.");
    DoErrorByID(CFSTR("CDROM Burner"), key, 0, nullptr, kStandardButtonCFText);
    CFRelease(key);
    return kResultRefused;
  }
  // The file's CD index and pause markers give the tracks; without them it is one track.
  const std::vector<CCDBurnRecord> records = CAudioCDROMBurnList::FromCDPoints(inPath, frames, points);
  CBurnListStream stream;
  if ((err = CAudioCDROMBurnList::Write(stream, records)) != noErr) return err;
  // Writing leaves the marker after the last record; the burn has to read from the first.
  stream.SetMarker(0, streamFrom_Start);
  // Only the last extension goes: "/Music/Mix.v2.aiff" gives "Mix.v2".
  mBurner->SetImageName(std::filesystem::path(inPath).stem().string());
  return mBurner->DoCommand(kCDBurnerCmdBurn, &stream);
}
