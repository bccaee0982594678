/*
 * Turns a plug-in file into a running instance and answers for its name and description. A load is
 * one run of steps under the instance's lock; a step fails by a return code or an exception, and
 * the caller of the steps turns that into an alert and an answer. The steps end by handing the
 * record to the base class, which from then on carries the calls to the plug-in. Describing a file
 * is a separate path that probes it and leaves the bundle and plug-in held here alone.
 */
#include "Effects/Hosting/CVSTMachOPlugIn.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

#include "AudioEngine/CAudioDriverRouter.h"
#include "ClassLib/LException.h"
#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Utilities/CMacOSUtilities.h"
#include "CoreFoundation/CFBundle.h"
#include "CoreFoundation/CFString.h"
#include "CoreFoundation/CFURL.h"
#include "Core/Files/CFileUtilities.h"
#include "PlugIns/VST/VSTHost.h"
#include "PlugIns/VST/VSTProbe.h"
#include "System/TextUtils.h"

namespace {

// Must not be smaller than the block size announced with effSetBlockSize, since the plug-in may
// fill that many frames in one call.
constexpr UInt32 kBufferFrames = 8192;
constexpr UInt32 kMaxNameBytes = 79;

// A refusal that shows the alert of a missing entry rather than the general one.
struct NoEntry {};

// The counts come from the plug-in and are signed: 0 and 128 pass, -1 and 129 fail. A negative one
// would become huge once cast to unsigned.
bool ChannelCountAccepted(VstInt32 inCount) { return inCount >= 0 && inCount <= kVSTMaxChannels; }

// The folder of the bundle's executable, as a UTF-8 path ("" when it has none).
std::string ExecutablePath(CFBundleRef inBundle) {
  CFURLRef url = CFBundleCopyExecutableURL(inBundle);
  if (url == nullptr) return {};
  // A path that does not fit makes the conversion fail, so the answer is then an empty string, not
  // a cut path.
  UInt8 path[4096] = {};
  const bool got = CFURLGetFileSystemRepresentation(url, true, path, sizeof path);
  CFRelease(url);
  return got ? std::string(reinterpret_cast<const char*>(path)) : std::string();
}

}  // namespace

CVSTMachOPlugIn::CVSTMachOPlugIn() = default;

// The plug-in closes before the bundle goes, because effClose still runs its code. The base
// destructor locks and closes again, so the lock has to nest; its close finds no plug-in and
// returns.
CVSTMachOPlugIn::~CVSTMachOPlugIn() {
  Lock();
  ClosePlugIn();
  if (mBundle != nullptr) CFRelease(mBundle);
}

SInt16 CVSTMachOPlugIn::Load(const FSSpec* inFile, float inSampleRate) {
  const LockGuard lock(*this);
  SInt16 result = 0;
  bool noEntry = false;
  try {
    result = LoadSteps(inFile, inSampleRate);
  } catch (const NoEntry&) {
    // Thrown before AdoptPlugIn, and the steps began by closing the former plug-in, so none is
    // left to close on this path.
    noEntry = true;
  } catch (const LException& error) {
    result = static_cast<SInt16>(error.GetErrorCode());
  } catch (...) {
    result = memFullErr;
  }
  if (noEntry) {
    DoErrorByID(kVSTLoadAlertList, kVSTNoEntryItem, kVSTPlugInRefused, false);
    return kVSTPlugInRefused;
  }
  if (result == 0) return 0;
  // Returns at once when the failure came before AdoptPlugIn; after it, the plug-in gets its
  // effClose here.
  ClosePlugIn();
  DeallocateAudioBuffers();
  DeallocateIOLatencyDelay();
  if (result == memFullErr) return memFullErr;
  DoErrorByID(kVSTLoadAlertList, kVSTLoadFailedItem, result, false);
  return kResultErrorShown;
}

SInt16 CVSTMachOPlugIn::LoadSteps(const FSSpec* inFile, float inSampleRate) {
  ClosePlugIn();
  // The comparison also fails for a rate that is not a number, which then takes the driver's rate
  // as 0 does.
  const float rate =
      inSampleRate > 0.0f ? inSampleRate : static_cast<float>(CAudioDriverRouter::sGetAudioDriverOutSampleRate());
  // Set before the entry runs, since a plug-in may ask for the sample rate from inside it.
  SetHostSampleRate(rate);
  SInt16 result = AllocateVSTMidiEventQueue(kVSTEventCapacity);
  if (result != 0) return result;
  if (inFile == nullptr) return kResultBadValue;

  if (mBundle != nullptr) CFRelease(mBundle);
  // Cleared at once, so that a failed creation leaves no released bundle for the destructor to
  // release again.
  mBundle = nullptr;
  result = CMacOSUtilities::CreateBundleFromFSSpec(inFile, &mBundle);
  if (result != 0) return result;
  if (mBundle == nullptr) return static_cast<SInt16>(err_NilPointer);
  if (!CFBundleLoadExecutable(mBundle)) return kVSTPlugInRefused;
  const std::string executable = ExecutablePath(mBundle);
  if (!VSTKeepModuleLoaded(executable.c_str())) return kVSTPlugInRefused;
  CFStringRef entryName = CFStringCreateWithCString(nullptr, "main_macho", kCFStringEncodingUTF8);
  auto entry = reinterpret_cast<VSTPlugInEntryProc>(CFBundleGetFunctionPointerForName(mBundle, entryName));
  // Released before the test, so the throw leaks nothing.
  CFRelease(entryName);
  if (entry == nullptr) throw NoEntry();
  // "/a/X.vst/X.so" gives "/a/X.vst". It has to be known before the entry, which may ask for the
  // directory.
  SetPlugInFolder(executable.substr(0, executable.find_last_of('/')));

  AEffect* effect = nullptr;
  {
    // Inside the entry no record carries a host handle yet, so callbacks find this instance
    // through the scope. The pointer is passed as the type the callback casts back to.
    const VSTLoadingScope loading(static_cast<CVSTPlugIn*>(this));
    effect = entry(&CVSTPlugIn::sPlugInAudioMaster);
  }
  if (effect == nullptr || effect->magic != kEffectMagic || effect->dispatcher == nullptr) return kVSTPlugInRefused;
  if (!ChannelCountAccepted(effect->numInputs) || !ChannelCountAccepted(effect->numOutputs)) {
    // A record of absurd counts is taken as no plug-in at all: nothing more is asked of it.
    return kVSTPlugInRefused;
  }
  {
    // The record still has no handle, so the scope is needed again. The call bypasses Dispatcher,
    // which answers 0 until a plug-in is adopted.
    const VSTLoadingScope loading(static_cast<CVSTPlugIn*>(this));
    mIdentifyAnswer = effect->dispatcher(effect, effIdentify, 0, 0, nullptr, 0.0f);
  }
  result = AdoptPlugIn(effect);
  if (result != 0) return result;

  // 1 in and 1 out give 2, 0 in and 6 out give 6. The floor of 2 lets processing hold a stereo
  // signal even for a mono plug-in.
  const VstInt32 channels = std::max({effect->numInputs, effect->numOutputs, VstInt32(2)});
  result = AllocateAudioBuffers(kBufferFrames, static_cast<UInt32>(channels));
  if (result != 0) return result;
  Dispatcher(effSetSampleRate, 0, 0, nullptr, rate);
  Dispatcher(effSetBlockSize, 0, kVSTMaxBlockSize, nullptr, 0.0f);
  Dispatcher(effOpen, 0, 0, nullptr, 0.0f);
  // Read after effOpen, so a delay the plug-in sets while opening counts. Without a delay the
  // result is still the 0 of the buffers.
  if (effect->initialDelay > 0) result = AllocateIOLatencyDelay(static_cast<UInt32>(effect->initialDelay));
  return result;
}

SInt16 CVSTMachOPlugIn::GetEffectName(StringPtr outName) {
  if (outName == nullptr) return kResultMissingObject;
  if (mBundle == nullptr) {
    outName[0] = 0;
    return kResultMissingObject;
  }
  CFStringRef key = CFStringCreateWithCString(nullptr, "CFBundleName", kCFStringEncodingUTF8);
  // Borrowed from the bundle, so it is not released, unlike the key.
  const CFTypeRef value = CFBundleGetValueForInfoDictionaryKey(mBundle, key);
  CFRelease(key);
  if (value == nullptr || CFGetTypeID(value) != CFStringGetTypeID()) return 0;
  UInt8 bytes[256] = {};
  CFIndex used = 0;
  const auto name = static_cast<CFStringRef>(value);
  CFStringGetBytes(name, CFRangeMake(0, CFStringGetLength(name)), kCFStringEncodingUTF8, 0, false, bytes, 255,
                   &used);
  const UInt32 kept = TextCutLength(bytes, static_cast<UInt32>(used), kMaxNameBytes);
  std::copy(bytes, bytes + kept, outName + 1);
  outName[0] = static_cast<UInt8>(kept);
  return 0;
}

SInt16 CVSTMachOPlugIn::GetPlugInInfo(const FSSpec* inFile, VSTPlugInDescription* outDescription) {
  // The base always answers a refusal, so its code is used only for a null description; the call
  // is made for the clearing.
  const SInt16 cleared = CVSTPlugIn::GetPlugInInfo(inFile, outDescription);
  if (outDescription == nullptr) return cleared;
  if (inFile == nullptr) return kResultBadValue;
  outDescription->file = *inFile;
  UInt64 created = 0, modified = 0;
  const SInt16 dated = CFileUtilities::GetFileDatesAndSizes(inFile, &created, &modified, nullptr, nullptr);
  if (dated != 0) return dated;
  // Copied as bytes, so each date field must hold eight of them.
  std::memcpy(&outDescription->creationDate, &created, sizeof created);
  std::memcpy(&outDescription->modificationDate, &modified, sizeof modified);
  VSTProbeReport report;
  // Leaving here keeps the untitled name and isValid 0 beside the file and its dates.
  if (VSTProbe(inFile, &report) != noErr) return kVSTPlugInRefused;
  Str255 name = {};
  CFileUtilities::GetLongFileName(inFile, name);
  // Searching backwards finds the last dot, and base() points just past it. "My.Comp.so" gives a
  // stem of 7 bytes, "My.Comp"; without a dot base() is the first character and the whole name is
  // kept.
  const UInt8* dot = std::find(std::make_reverse_iterator(name + 1 + name[0]), std::make_reverse_iterator(name + 1),
                               UInt8('.')).base();
  const UInt32 stem = dot > name + 1 ? UInt32(dot - 1 - (name + 1)) : name[0];
  const UInt32 kept = TextCutLength(name + 1, stem, kMaxNameBytes);
  outDescription->name[0] = UInt8(kept);
  std::memcpy(outDescription->name + 1, name + 1, kept);
  outDescription->numPrograms = report.numPrograms;
  outDescription->numParams = report.numParams;
  outDescription->numInputs = report.numInputs;
  outDescription->numOutputs = report.numOutputs;
  outDescription->uniqueID = report.uniqueID;
  outDescription->version = report.version;
  outDescription->canMono = (report.flags & effFlagsCanMono) != 0;
  outDescription->hasEditor = (report.flags & effFlagsHasEditor) != 0;
  outDescription->isSynth = (report.flags & effFlagsIsSynth) != 0;
  outDescription->isValid = kVSTDescriptionValid;
  return 0;
}
