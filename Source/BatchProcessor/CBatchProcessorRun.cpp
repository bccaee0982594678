// The batch run: every item of the list (or the selected ones) through the switched-on steps into a new
// file of the output format in the destination folder. The work happens in a temporary work file; the
// output is written beside its place under a hidden name and takes its name only once complete.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "AudioEngine/CAudioFilePlayer.h"
#include "AudioEngine/CAudioSendsMgr.h"
#include "AudioFiles/CAFProcessorOpPrms.h"
#include "AudioFiles/CAudioFile.h"
#include "AudioFiles/CAudioFileFactory.h"
#include "AudioFiles/CAudioFileProcessor.h"
#include "AudioFiles/CEditParameters.h"
#include "AudioFiles/EditOpCodes.h"
#include "BatchProcessor/CBatchProcessor.h"
#include "BatchProcessor/BatchProcessorText.h"
#include "BatchProcessor/CBatchProcessorItem.h"
#include "BatchProcessor/CXBPReplaceFileDLG.h"
#include "ClassLib/LException.h"
#include "Core/EditModel/CAudioFilePrms.h"
#include "Core/EditModel/CAudioSelection.h"
#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Files/CFileUtilities.h"
#include "Core/Files/CXFileUtilities.h"
#include "Core/Text/CXString.h"
#include "Core/Utilities/CResourceUtilities.h"
#include "CoreFoundation/CFURL.h"
#include "Effects/DSP/CEfxInOutGain.h"
#include "Files/FSRefURL.h"
#include "System/MacErrors.h"

using tph::batch::NewCFString;
using tph::batch::UTF8Of;

namespace {

// The nil-pointer code as a plain return value, for methods that test their arguments before
// entering a CatchAsResult block.
constexpr SInt16 kNil = static_cast<SInt16>(err_NilPointer);
// This code and kUserCancelled end the whole batch in DoProcess(UInt8); another error only marks
// its own item as failed and the run goes on.
constexpr SInt16 kVolumeFull = -34;
constexpr SInt16 kUserCancelled = -128;
const CFStringRef kTable = CFSTR("BatchProcessor");

Boolean AskWithDialog(SInt32* ioCode) { return CXBPReplaceFileDLG::ExecuteDialog(ioCode); }
// One asker shared by every CBatchProcessor. It is never null, because SetReplaceAsker puts
// AskWithDialog back when it is given null.
CBatchProcessor::ReplaceAsker gReplaceAsker = AskWithDialog;

// A reference-counted object released at the end of the scope.
template <class T>
struct Held {
  // Public so that &object can serve as the out parameter of a factory call, as DoProcess does
  // with the output file.
  T* object = nullptr;
  Held() = default;
  // Takes over the caller's reference without an AddRef, so hand it only a reference the caller
  // owns, such as a fresh object from new.
  explicit Held(T* inObject) : object(inObject) {}
  ~Held() {
    if (object != nullptr) object->Release(nullptr);
  }
  // A copy would release the same reference a second time.
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;
  T* operator->() const { return object; }
};

// A text of the Batch Processor's table followed by the rest.
std::string TableText(CFStringRef inKey, const std::string& inRest) {
  const CFStringRef text = CResourceUtilities::GetStringByID(kTable, inKey);
  std::string result = UTF8Of(text);
  if (text != nullptr) CFRelease(text);
  return result + inRest;
}

// An empty string stands for failure; DoProcess treats it as a missing destination folder.
std::string FolderPath(const FSRef& inFolder) {
  UInt8 path[4096];
  if (FSRefMakePath(&inFolder, path, sizeof path) != noErr) return {};
  return reinterpret_cast<const char*>(path);
}

FSRef DestinationFolder() {
  FSRef folder{};
  CBatchProcessor::GetDesFolderSpecifier(&folder);
  return folder;
}

bool PathExists(const std::string& inPath) {
  struct stat info {};
  // lstat looks at the entry itself and doesn't follow links, so a symbolic link whose target is
  // gone still counts as a taken name.
  return ::lstat(inPath.c_str(), &info) == 0;
}

// Where the output of one item is written: a hidden name beside its place, renamed over it once the
// output is complete; removed when the item fails.
class HiddenOutput {
public:
  HiddenOutput(std::string inFolder, std::string inName) : mFolder(std::move(inFolder)), mName(std::move(inName)) {}
  ~HiddenOutput() {
    // Only a file that Create made and PutInPlace has not yet moved is removed, so an exception in
    // any pass leaves no partial output behind.
    if (!mHidden.empty() && !mDone) std::remove(mHidden.c_str());
  }
  // The empty file of the parameters; its reference.
  FSRef Create(const CAudioFilePrms& inPrms) {
    // Names already present are passed over, never overwritten: if .batch-0.partial exists,
    // .batch-1.partial is tried. After 1000 taken names the item fails.
    for (UInt32 attempt = 0; attempt < 1000 && mHidden.empty(); ++attempt) {
      const std::string candidate = mFolder + "/.batch-" + std::to_string(attempt) + ".partial";
      if (!PathExists(candidate)) mHidden = candidate;
    }
    ThrowIfNot_(!mHidden.empty(), err_AssertFailed);
    const UInt8* bytes = reinterpret_cast<const UInt8*>(mHidden.c_str());
    CFURLRef url = CFURLCreateFromFileSystemRepresentation(nullptr, bytes, CFIndex(mHidden.size()), false);
    ThrowIfNil_(url);
    FSRef made{};
    const SInt16 written = CAudioFileFactory::WriteNewEmptyAudioFile(url, inPrms, &made);
    CFRelease(url);
    // Forgetting the name before the throw keeps the destructor from removing anything when the
    // file could not be written.
    if (written != 0) mHidden.clear();
    ThrowIfOSErr_(written);
    return made;
  }
  // The complete file takes its name: over an old file of that name only when replacing (it goes only
  // now); else a file that took the name meanwhile stays and the output is refused (-48).
  void PutInPlace(bool inReplace) {
    const std::string target = mFolder + "/" + mName;
    if (!inReplace) {
      // link fails when the target exists, whereas rename would silently replace it, so the test
      // for a free name and the taking of it are one step. For a moment the file has both names,
      // then the hidden one is dropped.
      if (::link(mHidden.c_str(), target.c_str()) == 0) {
        ::unlink(mHidden.c_str());
        mDone = true;
        return;
      }
      // errno is read first, before the lstat inside PathExists can change it. EEXIST means the
      // name was taken since DoCheckForDuplicateFiles looked; after any other link error the
      // rename below goes ahead only if nothing stands at the target.
      ThrowIfNot_(errno != EEXIST && !PathExists(target), SInt32(dupFNErr));  // no hard links here: a rename
    }
    // Both names lie in the same folder, so the rename swaps the files in one step: the target
    // name shows either the old file or the complete new one.
    ThrowIfNot_(std::rename(mHidden.c_str(), target.c_str()) == 0, SInt32(ioErr));
    mDone = true;
  }

private:
  std::string mFolder;
  std::string mName;
  // Empty until Create has made the file; the destructor and the loop in Create both rely on that.
  std::string mHidden;
  bool mDone = false;
};

// A temporary audio file of the run, written directly (not through edits); deleted with the object.
class WorkFile {
public:
  // Makes an empty file on disk first, then opens it through the factory for synchronous reading
  // and writing, since a pass may use it as destination and the next one as source.
  WorkFile(CAudioFileFactory& inFactory, const CAudioFilePrms& inPrms) {
    CFURLRef url = inFactory.GetTempFileCFURL(0);
    ThrowIfNil_(url);
    const SInt16 written = CAudioFileFactory::WriteNewEmptyAudioFile(url, inPrms, &mRef);
    CFRelease(url);
    ThrowIfOSErr_(written);
    mMade = true;
    ThrowIfOSErr_(inFactory.GetAudioFileFromFile(&mFile, &mRef, 0, CAudioFile::kSyncReading | CAudioFile::kSyncWriting, 0,
                                                 0, 0, nullptr));
    ThrowIfNil_(mFile);
  }
  ~WorkFile() {
    // The audio file lets go of the file before it is deleted from disk.
    if (mFile != nullptr) mFile->Release(nullptr);
    if (mMade) FSDeleteObject(&mRef);
  }
  // A copy would release the same audio file and delete the same temporary file twice. DoProcess
  // therefore builds work files in place with emplace.
  WorkFile(const WorkFile&) = delete;
  WorkFile& operator=(const WorkFile&) = delete;
  CAudioFile* Get() const { return mFile; }

private:
  FSRef mRef{};
  CAudioFile* mFile = nullptr;
  bool mMade = false;
};

// The frame count a file's header gives.
void SetFrames(CAudioFile* inFile, UInt32 inFrames) {
  CAudioFilePrms* prms = inFile->GetAudioFilePrms();
  ThrowIfNil_(prms);
  prms->SetNumOfFrames(inFrames);
  const SInt16 set = inFile->SetAudioFilePrms(prms);
  // Released before the result is checked, so that a failing set doesn't leak the parameters.
  prms->Release(nullptr);
  ThrowIfOSErr_(set);
}

// -34 when the file's volume lacks room for the frames and 2 MB more; else 0.
SInt16 CheckRoomFor(CAudioFile* inFile, UInt32 inFrames) {
  FSSpec spec{};
  UInt64 free = 0, total = 0;
  // If the volume can't be found or asked, the answer is 0 and the work goes on; a real lack of
  // space then shows up as a write error.
  if (inFile->GetSpecifier(spec) != noErr || CFileUtilities::GetDiskSpace(spec.vRefNum, &free, &total) != noErr) return 0;
  // The first factor is widened to 64 bits so that long files don't overflow. One minute of 16-bit
  // stereo at 44100 Hz is 2646000 * 2 * 2 = 10584000 bytes, 12681152 with the reserve; free space
  // equal to that still counts as too little.
  const UInt64 needed = UInt64(inFrames) * inFile->GetNumOfChannels() * inFile->GetNumOfBytesPerSample() + 2097152;
  return free <= needed ? kVolumeFull : SInt16(0);
}

// The quality's stop-band attenuation and transition width; false for the record's defaults.
bool QualitySettings(SInt32 inQuality, float& outAttenuation, float& outWidth) {
  switch (inQuality) {
    case 1:
    case 2: outAttenuation = 50.0f; outWidth = 1.5f / 44.1f; return true;
    case 3: outAttenuation = 60.0f; outWidth = 1.0f / 44.1f; return true;
    case 4: outAttenuation = 70.0f; outWidth = 0.5f / 44.1f; return true;
    case 5: outAttenuation = 90.0f; outWidth = 0.5f / 44.1f; return true;
    default: return false;
  }
}

// 500 ms at 44100 Hz gives 22050 frames; a fraction of a frame is cut off.
UInt32 MSecToFrames(UInt32 inMSec, float inRate) {
  const double frames = double(inMSec) * double(inRate) / 1000.0;
  // Written as a negated comparison so that a rate that is not a number gives 0 too, as a zero or
  // negative one does.
  if (!(frames > 0.0)) return 0;
  // Converting a double too large for UInt32 is undefined, so the value is held at the maximum
  // instead.
  return frames >= 4294967295.0 ? 0xFFFFFFFFu : UInt32(frames);
}

}  // namespace

// Returns the asker in force until now, so that a caller can put it back afterwards.
CBatchProcessor::ReplaceAsker CBatchProcessor::SetReplaceAsker(ReplaceAsker inAsker) {
  const ReplaceAsker old = gReplaceAsker;
  gReplaceAsker = inAsker != nullptr ? inAsker : AskWithDialog;
  return old;
}

// Works on UTF-8 bytes and shortens only the name, never the extension. An empty result means that
// no usable file name could be made, and callers must check for it.
std::string CBatchProcessor::MakeOutputFileName(const std::string& inName, const std::string& inExtension) {
  std::string name;
  for (char c : inName) {
    const auto byte = static_cast<unsigned char>(c);
    // A slash would turn the name into a path out of the folder: "a/b" with ".wav" becomes
    // "a_b.wav".
    name += byte < 0x20 || byte == 0x7F || c == '/' ? '_' : c;
  }
  // The whole name may take 255 bytes, so ".wav" leaves 251 for the rest. The min keeps the
  // subtraction from wrapping when the extension alone is longer.
  const size_t limit = 255 - std::min<size_t>(inExtension.size(), 255);
  if (name.size() > limit) {
    // The cut steps back over UTF-8 continuation bytes so that no character is split. With a limit
    // of 251 and a two-byte character at bytes 250 and 251, the cut moves to 250 and the character
    // is dropped whole.
    size_t cut = limit;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    name.resize(cut);
  }
  name += inExtension;
  // "." and ".." name folders, and a name still over 255 bytes can only come from an overlong
  // extension.
  if (name.empty() || name == "." || name == ".." || name.size() > 255) return {};
  return name;
}

// In the output settings -1 means "as the item has it"; any other value is used as it stands. The
// number of frames is left to the caller.
SInt16 CBatchProcessor::OutFile2AudioFilePrms(CBatchProcessorItem* inItem, CAudioFilePrms* outPrms, SInt32 inChannelCode) {
  if (inItem == nullptr || outPrms == nullptr) return kNil;
  const OutFilePrms& out = mOutFilePrms;
  switch (out.mFileFormat) {
    case -1: outPrms->SetFileType(inItem->GetAudioFileType()); break;
    case 2: outPrms->SetFileType('WAVE'); break;
    case 3: outPrms->SetFileType('Sd2f'); break;
    default: outPrms->SetFileType('AIFF'); break;
  }
  // Channel code 2 stands for all channels of the item, so its count is kept; any other code picks
  // a single channel and gives a mono file.
  if (out.mChannels == -1)
    outPrms->SetNumOfChannels(inChannelCode == 2 ? inItem->GetNumOfChannels() : 1);
  else
    outPrms->SetNumOfChannels(UInt16(out.mChannels));
  // Sample size and float flag are taken from the same place, so an item's size is never paired
  // with the setting's float flag.
  if (out.mBitsPerSample == -1) {
    outPrms->SetBitPerSample(inItem->GetNumOfBitsPerSample());
    outPrms->Set32BitsAreFloats(inItem->GetAre32BitsFloats());
  } else {
    outPrms->SetBitPerSample(UInt16(out.mBitsPerSample));
    outPrms->Set32BitsAreFloats(out.mFloat);
  }
  outPrms->SetSamplingFreq(out.mSampleRate == -1 ? inItem->GetSamplingFreq() : float(out.mSampleRate));
  return 0;
}

// Settles a name clash before any audio is processed. Both arguments go in and out: ioName may
// come back changed, and ioPolicy carries the user's answer to the following items, so a batch
// asks only at its first clash.
SInt16 CBatchProcessor::DoCheckForDuplicateFiles(CXString* ioName, SInt32* ioPolicy) {
  return CatchAsResult([&]() -> SInt16 {
    ThrowIfNil_(ioName);
    ThrowIfNil_(ioPolicy);
    FSRef folderRef = DestinationFolder();
    const std::string folder = FolderPath(folderRef);
    const std::string name = UTF8Of(ioName->GetStringRef());
    const std::string path = folder + "/" + name;
    if (!PathExists(path)) return 0;
    if (*ioPolicy == kBPAskUser) {
      SInt32 code = kBPKeepBothFiles;
      // Closing the question without an answer counts as cancelling, and that code stops the whole
      // batch, not just this item.
      if (!gReplaceAsker(&code) || code == kBPDialogCancelled) Throw_(kUserCancelled);
      *ioPolicy = code == kBPReplaceFile ? kBPReplaceFile : kBPKeepBothFiles;
    }
    if (*ioPolicy == kBPReplaceFile) {
      // The old file stays until the new one is complete; a file open in the project is refused now.
      FSRef existing{};
      ThrowIfOSErr_(FSPathMakeRef(reinterpret_cast<const UInt8*>(path.c_str()), &existing, nullptr));
      CAudioFileFactory* factory = CAudioFileFactory::GetAudioFileFactory();
      if (factory != nullptr && factory->IsAudioFileLoaded(&existing)) ThrowIfOSErr_(CAudioFileFactory::DeleteFile(&existing));
      return 0;
    }
    CXString extension;
    const bool hasExtension = CAudioFileFactory::HasExtension(ioName->GetStringRef(), &extension);
    CFStringRef free = CXFileUtilities::GetNotExistingFileName(&folderRef, ioName->GetStringRef(),
                                                               hasExtension ? extension.GetStringRef() : nullptr, 1,
                                                               2147483647u);
    ThrowIfNil_(free);
    // Keeping both files changes the name in place, so the caller must read it again from ioName
    // after this call.
    ioName->Assign(free);
    CFRelease(free);
    return 0;
  });
}

SInt16 CBatchProcessor::CreateFileForProcessing(SInt32, CFStringRef inName, UInt32, FSRef* outFile) {
  if (inName == nullptr || outFile == nullptr) return kNil;
  return 0;
}

// Brings the item's range into the first file of the chain, already in the output's rate and
// channel count, so that the later steps work on the final format.
SInt16 CBatchProcessor::DoProcessPrepareFirstFile(CAudioFile* inSource, CAudioFile* inWork, CAudioSelection* inSelection) {
  return CatchAsResult([&]() -> SInt16 {
    ThrowIfNil_(inSource);
    ThrowIfNil_(inWork);
    ThrowIfNil_(inSelection);
    // A copy, since the channel may be changed below and the caller's selection must stay as it
    // is.
    CAudioSelection selection(*inSelection);
    UInt8 allChannels = 1;
    if (inSource->GetNumOfChannels() >= 2 && inWork->GetNumOfChannels() <= 1) {
      // More channels into one: a selection that names one channel is kept as it is. With all
      // channels selected, mMonoSource 2 takes channel 0, 3 takes channel 1, and any other value
      // mixes them.
      allChannels = 0;
      if (selection.GetChannel() == 2) {
        if (mOutFilePrms.mMonoSource == 2)
          selection.SetChannel(0);
        else if (mOutFilePrms.mMonoSource == 3)
          selection.SetChannel(1);
        else
          allChannels = 1;
      }
    }
    if (inSource->GetSamplingFreq() == inWork->GetSamplingFreq()) {
      // With equal rates one source frame gives one work frame, so the length of the range is also
      // the length to find room for.
      ThrowIfOSErr_(CheckRoomFor(inWork, selection.GetEnd() - selection.GetStart()));
      Held<CEPrmsExport> edit(new CEPrmsExport());
      // Set beforehand so that RunOnWholeFile exports just this range; it takes the whole file
      // only when no selection is given.
      edit->mAudioSelection = &selection;
      edit->mDestination = inWork;
      edit->mMixChannels = allChannels;
      ThrowIfOSErr_(RunOnWholeFile(kOpCodeExport, edit.object, inSource, inWork));
      return 0;
    }
    ThrowIfNil_(mFileProcessor);
    Held<CEPrmsResample> edit(new CEPrmsResample());
    edit->mAudioSelection = &selection;
    // Set by hand because this pass calls the processor itself and doesn't go through
    // RunOnWholeFile.
    edit->mWriteDirect = 1;
    edit->mNewRate = inWork->GetSamplingFreq();
    // The result needn't be looked at: for an unknown quality both fields simply keep the values
    // the parameter object was built with.
    QualitySettings(mOutFilePrms.mSRCQuality, edit->mAttenuation, edit->mTransitionWidth);
    CAFProcessorOpPrms op;
    CAudioFile* sources[1] = {inSource};
    CAudioFile* destinations[1] = {inWork};
    ThrowIfOSErr_(op.Initialize(edit.object, sources, 1, destinations, 1));
    UInt32 frames = 0;
    ThrowIfOSErr_(mFileProcessor->DoProcess(kOpCodeResample, &op, &frames));
    Held<CAudioFilePrms> prms(inWork->GetAudioFilePrms());
    ThrowIfNil_(prms.object);
    // The work file was made with 0 frames, and its length is known only now: one second at 44100
    // Hz turned into 48000 Hz comes to about 48000 frames, not 44100.
    prms->SetNumOfFrames(frames);
    ThrowIfOSErr_(inWork->SetAudioFilePrms(prms.object));
    return 0;
  });
}

// The common path of the exports and processing steps: one source, one destination, written
// directly. It returns once the pass is done and the destination's header holds the new length.
SInt16 CBatchProcessor::RunOnWholeFile(SInt32 inOpCode, CEditParameters* inEdit, CAudioFile* inSource,
                                       CAudioFile* inDestination) {
  return CatchAsResult([&]() -> SInt16 {
    ThrowIfNil_(inEdit);
    ThrowIfNil_(inSource);
    ThrowIfNil_(inDestination);
    ThrowIfNil_(mFileProcessor);
    CAudioSelection whole(2, 0, inSource->GetNumOfFrames());
    // A selection set by the caller wins; otherwise the local one covers the source from frame 0
    // to its end.
    if (inEdit->mAudioSelection == nullptr) inEdit->mAudioSelection = &whole;
    inEdit->mWriteDirect = 1;
    CAFProcessorOpPrms op;
    CAudioFile* sources[1] = {inSource};
    CAudioFile* destinations[1] = {inDestination};
    ThrowIfOSErr_(op.Initialize(inEdit, sources, 1, destinations, 1));
    UInt32 frames = 0;
    const SInt16 err = mFileProcessor->DoProcess(inOpCode, &op, &frames);
    // whole dies with this block while the caller still holds the edit, so the pointer is taken
    // back before an error from the pass is thrown.
    if (inEdit->mAudioSelection == &whole) inEdit->mAudioSelection = nullptr;
    ThrowIfOSErr_(err);
    // The count comes from the processor, not from the source. Work files are reused from pass to
    // pass, so a count left from an earlier pass must not stand.
    SetFrames(inDestination, frames);
    return 0;
  });
}

SInt16 CBatchProcessor::DoProcessDCOffset(CAudioFile* inWork, CAudioFile* outResult) {
  Held<CEditParameters> edit(new CEditParameters());
  return RunOnWholeFile(kOpCodeDCSuppression, edit.object, inWork, outResult);
}

SInt16 CBatchProcessor::DoProcessNormalizeTo(CAudioFile* inWork, CAudioFile* outResult) {
  // Decibels to a linear peak: 0 dB gives 1.0, -6 dB about 0.501, -20 dB 0.1.
  float amplitude = float(std::pow(10.0, double(mNormalizeTo) / 20.0));
  Held<CEditParameters> edit(new CEditParameters());
  // Only a pointer is stored. amplitude is declared before edit and so outlives it, and the pass
  // has ended by the time this method returns.
  edit->mOperationData = &amplitude;
  return RunOnWholeFile(kOpCodeNormalize, edit.object, inWork, outResult);
}

SInt16 CBatchProcessor::DoProcessEffx(CAudioFile* inWork, CAudioFile* outResult) {
  if (inWork == nullptr) return kNil;
  CAudioSendsMgr* chain = GetAudioSendsManager();
  if (chain == nullptr) return kNil;
  const float rate = inWork->GetSamplingFreq();
  // The chain takes the rate in whole Hz; it is passed on at each call because the rate can differ
  // from item to item.
  UInt32 whole = rate > 0.0f ? UInt32(rate) : 0;
  chain->DoCommand(127, &whole);
  chain->DoCommand(124, nullptr);
  Held<CEPrmsProcessEffx> edit(new CEPrmsProcessEffx());
  edit->mProcessor = chain;
  return RunOnWholeFile(kOpCodeProcessEffxByMode, edit.object, inWork, outResult);
}

SInt16 CBatchProcessor::DoProcessFadeInOut(CAudioFile* inWork, CAudioFile* outResult) {
  return CatchAsResult([&]() -> SInt16 {
    ThrowIfNil_(inWork);
    const float rate = inWork->GetSamplingFreq();
    const UInt32 length = inWork->GetNumOfFrames();
    UInt32 fadeIn = MSecToFrames(mFadeIn, rate);
    UInt32 fadeOut = MSecToFrames(mFadeOut, rate);
    // Fades longer than the file together are shrunk in proportion. With 30000 frames, a fade-in
    // of 40000 and a fade-out of 20000 become 20000 and 10000. The sum is made in 64 bits so that
    // two huge lengths can't wrap.
    if (UInt64(fadeIn) + fadeOut > length) {
      const float share = float(fadeIn) / (float(fadeIn) + float(fadeOut)) * float(length);
      // float rounding could push the share just above the length, and the subtraction below would
      // then wrap to a huge fade-out; the min prevents it. For an empty file both fades come out
      // as 0.
      fadeIn = share > 0.0f ? std::min(UInt32(share), length) : 0;
      fadeOut = length - fadeIn;
    }
    // One pass over the whole file: the fade-in from its start, the fade-out to its end, 1.0 between.
    Held<CEfxInOutGain> effect(new CEfxInOutGain());
    CAudioSelection whole(2, 0, length);
    ThrowIfOSErr_(effect->Initialize(rate > 0.0f ? UInt32(rate) : 0, &whole, 1.0f, 1.0f, 1.0f));
    // A fade of length 0 sends no commands, so that end of the file keeps the gain 1.0 set by
    // Initialize.
    if (fadeIn > 0) {
      CEfxInOutGain::SetEfxInOutGainMsg from{2, 0, 0.0f};
      ThrowIfOSErr_(effect->DoCommand(kFadeCmd_SetHold1Gain, &from));
      CEfxInOutGain::SetEfxInOutFadeMsg in{2, 0, fadeIn};
      ThrowIfOSErr_(effect->DoCommand(kFadeCmd_SetFadeIn, &in));
      CEfxInOutGain::SetEfxInOutFadeCurveByExpMsg curve{2, 0, float(mFadeInExp)};
      ThrowIfOSErr_(effect->DoCommand(kFadeCmd_SetFadeInCurveByExp, &curve));
    }
    if (fadeOut > 0) {
      CEfxInOutGain::SetEfxInOutGainMsg to{2, 0, 0.0f};
      ThrowIfOSErr_(effect->DoCommand(kFadeCmd_SetHold3Gain, &to));
      CEfxInOutGain::SetEfxInOutFadeMsg out{2, 0, fadeOut};
      ThrowIfOSErr_(effect->DoCommand(kFadeCmd_SetFadeOut, &out));
      CEfxInOutGain::SetEfxInOutFadeCurveByExpMsg curve{2, 0, float(mFadeOutExp)};
      ThrowIfOSErr_(effect->DoCommand(kFadeCmd_SetFadeOutCurveByExp, &curve));
    }
    Held<CEPrmsProcessEffx> edit(new CEPrmsProcessEffx());
    // effect is declared before edit and is therefore released after it, so the pointer holds for
    // as long as edit does.
    edit->mEffect = effect.object;
    return RunOnWholeFile(kOpCodeProcessEffxByMode, edit.object, inWork, outResult);
  });
}

SInt16 CBatchProcessor::DoSaveResult(CAudioFile* inWork, CAudioFile* inOutput) {
  if (inWork == nullptr || inOutput == nullptr || mFileProcessor == nullptr) return kNil;
  // -34 from here passes through DoProcess unchanged and ends the batch.
  if (const SInt16 room = CheckRoomFor(inOutput, inWork->GetNumOfFrames())) return room;
  Held<CEPrmsExport> edit(new CEPrmsExport());
  edit->mMixChannels = 1;
  edit->mDestination = inOutput;
  edit->mDither = mFunctions[kBPFuncDither] != 0 ? 1 : 0;  // the switch the user sees, not the save setting
  return RunOnWholeFile(kOpCodeExport, edit.object, inWork, inOutput);
}

// Processes one item from source to finished file. Checks and the name question come first, so a
// bad item fails before files are made; the output takes its real name only after all passes have
// succeeded.
SInt16 CBatchProcessor::DoProcess(CBatchProcessorItem* inItem, SInt32 inID, CFStringRef inName, SInt32* ioPolicy) {
  return CatchAsResult([&]() -> SInt16 {
    ThrowIfNil_(inItem);
    ThrowIfNil_(inName);
    CAudioFilePlayer* owner = inItem->GetFileOwner();
    // A file owner's audio file goes before the item's own.
    CAudioFile* source = owner != nullptr ? owner->GetAudioFile() : inItem->GetAudioFile();
    ThrowIfNil_(source);
    CAudioFileFactory* factory = CAudioFileFactory::GetAudioFileFactory();
    ThrowIfNil_(factory);
    const FSRef folderRef = DestinationFolder();
    const std::string folder = FolderPath(folderRef);
    // Checked anew for every item, since the folder can vanish while a long batch runs.
    ThrowIfNot_(!folder.empty() && CXFileUtilities::ExistsOnDisk(&folderRef), kBPFolderMissing);

    CAudioFilePrms prms;
    ThrowIfOSErr_(OutFile2AudioFilePrms(inItem, &prms, inItem->GetChannelCode()));
    ThrowIfNot_(prms.GetSamplingFreq() > 0.0f && std::isfinite(prms.GetSamplingFreq()), kResultBadValue);
    // The output and the work files are all made from these parameters and start out empty; each
    // pass then writes the real count.
    prms.SetNumOfFrames(0);

    // The name: one component in the folder, the output type's extension added when asked.
    std::string extension;
    if (mAddFileExtension) {
      // The extension is fetched on its own so that MakeOutputFileName can shorten the name and
      // still keep the extension whole.
      CXString added("");
      CAudioFileFactory::AddExtension(&added, prms.GetAudioFileType(), nullptr);
      extension = UTF8Of(added.GetStringRef());
    }
    const std::string safe = MakeOutputFileName(UTF8Of(inName), extension);
    ThrowIfNot_(!safe.empty(), kResultBadValue);
    CXString name(safe.c_str());
    ThrowIfOSErr_(DoCheckForDuplicateFiles(&name, ioPolicy));
    // A numbered name must stand as it is: cut back, it could name the file the user chose to keep.
    const std::string outName = UTF8Of(name.GetStringRef());
    ThrowIfNot_(!outName.empty() && MakeOutputFileName(outName, "") == outName, kResultBadValue);
    FSRef created{};
    ThrowIfOSErr_(CreateFileForProcessing(inID, name.GetStringRef(), prms.GetAudioFileType(), &created));

    // The output first, under a hidden name beside its place: the last pass writes into it.
    HiddenOutput output(folder, outName);
    {
      FSRef made = output.Create(prms);
      // Lives in this inner block so that the output is released before PutInPlace renames it or,
      // after a failure, before HiddenOutput deletes it.
      Held<CAudioFile> destination;
      ThrowIfOSErr_(factory->GetAudioFileFromFile(&destination.object, &made, 0,
                                                  CAudioFile::kSyncReading | CAudioFile::kSyncWriting, 0, 0, 0, nullptr));
      ThrowIfNil_(destination.object);

      // The item's range copied (or converted), then the switched-on steps, each from one work file into
      // the other; the last pass goes straight into the output unless the output is dithered, which the
      // final export does.
      using Step = SInt16 (CBatchProcessor::*)(CAudioFile*, CAudioFile*);
      // The order of this table is the order of the passes. Normalize comes last so that no other
      // step shifts the level it has set.
      const std::pair<SInt32, Step> steps[] = {{kBPFuncDCOffset, &CBatchProcessor::DoProcessDCOffset},
                                               {kBPFuncEffects, &CBatchProcessor::DoProcessEffx},
                                               {kBPFuncFades, &CBatchProcessor::DoProcessFadeInOut},
                                               {kBPFuncNormalize, &CBatchProcessor::DoProcessNormalizeTo}};
      std::vector<Step> active;
      for (const auto& [flag, step] : steps)
        if (mFunctions[flag]) active.push_back(step);
      const bool exportLast = mFunctions[kBPFuncDither] != 0;
      std::optional<WorkFile> first, second;
      CAudioFile* work = destination.object;
      CAudioFile* spare = nullptr;
      // Work files are made only when needed. Without steps and dither the source goes straight to
      // the output; one step needs only the first file; two steps, or one step with dither, need
      // both.
      if (!active.empty() || exportLast) {
        work = first.emplace(*factory, prms).Get();
        if (active.size() > 1 || (exportLast && !active.empty())) spare = second.emplace(*factory, prms).Get();
      }
      const UInt32 start = inItem->GetAudioTrackItemStartFrame();
      CAudioSelection range(UInt16(inItem->GetChannelCode()), start, start + inItem->GetAudioTrackItemLength());
      // A range reaching past the end of the source is refused: start 1000 with length 500 needs a
      // source of at least 1500 frames.
      ThrowIfNot_(range.GetEnd() <= source->GetNumOfFrames(), kResultBadValue);
      ThrowIfOSErr_(DoProcessPrepareFirstFile(source, work, &range));
      for (size_t i = 0; i < active.size(); ++i) {
        // Three steps without dither run first to second, second to first, first to output. With
        // dither the third also goes into the spare, and DoSaveResult writes the output from
        // there.
        CAudioFile* into = i + 1 == active.size() && !exportLast ? destination.object : spare;
        ThrowIfOSErr_((this->*active[i])(work, into));
        // After the swap work holds the newest result and the older one may be overwritten.
        // Nothing is swapped after a pass into the output.
        if (into == spare) std::swap(work, spare);
      }
      if (exportLast) ThrowIfOSErr_(DoSaveResult(work, destination.object));
    }
    // Reached only when every pass has succeeded. Unless the policy is to replace, a file that has
    // appeared under the name meanwhile makes this item fail with dupFNErr, and the batch goes on.
    output.PutInPlace(*ioPolicy == kBPReplaceFile);
    return 0;
  });
}

void CBatchProcessor::SetStatus(CFStringRef inText) { BroadcastMessageToGUI(kBPMsg_StatusText, const_cast<void*>(static_cast<const void*>(inText)), 0, true); }

void CBatchProcessor::SetProgress(float inFraction) { BroadcastMessageToGUI(kBPMsg_Progress, &inFraction, 0, true); }

SInt16 CBatchProcessor::DoProcess(UInt8 inAllItems) {
  // Turns away a second run while one is under way; the state goes back to 0 once the items are
  // released.
  if (mProcessingState != 0) return kResultUnchanged;
  std::vector<CBatchProcessorItem*> items;
  for (CBatchProcessorItem* item : mItems)
    if (inAllItems || item->IsItemSelected()) items.push_back(item);
  if (items.empty()) return 0;
  // The run holds its own reference to each item, so an item taken off the list meanwhile stays
  // valid until the loop has finished with it.
  for (CBatchProcessorItem* item : items) item->AddRef(nullptr);
  mProcessingState = 1;
  mItemsFailed = 0;
  // Lives across the loop so that the answer given for one item also serves the ones after it.
  SInt32 policy = kBPAskUser;
  SInt16 result = 0;
  std::string failed;
  for (size_t i = 0; i < items.size(); ++i) {
    CBatchProcessorItem* item = items[i];
    const SInt32 id = PositionOf(item);
    // The item has left the list since the run began; it is skipped and not counted as failed.
    if (id < 0) continue;
    mItemUnderProcessing = id;
    const CFStringRef name = item->GetAudioTrackItemName();
    const std::string text = UTF8Of(name);
    {
      const CFStringRef status = NewCFString(TableText(CFSTR("Processing"), " \"" + text + "\""));
      SetStatus(status);
      if (status) CFRelease(status);
    }
    // Progress counts the items already finished: the third of four starts at 0.5. The full 1.0 is
    // sent after the loop, and only if the run was not stopped.
    SetProgress(float(i) / float(items.size()));
    const SInt16 err = DoProcess(item, id, name, &policy);
    if (name) CFRelease(name);
    if (err == kUserCancelled || err == kVolumeFull) {
      result = err;
      break;
    }
    if (err != 0) {
      ++mItemsFailed;
      failed += (failed.empty() ? "" : ", ") + ("\"" + text + "\"");
      const CFStringRef status = NewCFString(TableText(CFSTR("Failed"), ": \"" + text + "\" (" + std::to_string(err) + ")"));
      SetStatus(status);
      if (status) CFRelease(status);
    }
  }
  if (result == 0) SetProgress(1.0f);
  for (CBatchProcessorItem* item : items) item->Release(nullptr);
  // Reset before the error dialogs below, so the run already counts as over while they are shown.
  mProcessingState = 0;
  mItemUnderProcessing = -1;
  if (result == kVolumeFull)
    DoErrorByID(kTable, CFSTR("The destination volume is full. The processing stopped."), kVolumeFull, nullptr,
                kStandardButtonCFText);
  // Also shown after a cancelled or stopped run, for the items that had failed up to then.
  if (mItemsFailed > 0) {
    const CFStringRef detail = NewCFString(failed);
    DoErrorByID(kTable, CFSTR("Some files could not be processed:"), 0, detail, kStandardButtonCFText);
    if (detail) CFRelease(detail);
  }
  // 0 even when single items failed; mItemsFailed tells how many. Only a cancel or a full volume
  // is returned as an error.
  return result;
}
