// The audio file factory's file types, extensions and names, and the format and bit-depth IDs.
#include <iterator>

#include "AudioFiles/AudioFileBytes.h"
#include "AudioFiles/CAudioFileFactory.h"
#include "ClassLib/LException.h"
#include "Core/EditModel/CAudioFilePrms.h"
#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Files/CXFileUtilities.h"
#include "Core/Text/CStrUtilities.h"
#include "Core/Text/CXString.h"

using tph::audiofiles::Guarded;

// These are Pascal strings: the first byte holds the length, 4 here, and the text follows. The
// setters further down copy new text into these arrays, and the getters hand out their addresses.
Str15 gAIFFFileExtension = "\x04.aif";
Str15 gWAVEFileExtension = "\x04.wav";
Str15 gSDIIFileExtension = "\x04.sd2";
UInt8 gAddFileExtension = 1;

namespace {

// The position carries meaning: format ID n is entry n - 1, so ID 2 is 'WAVE'. Reordering the
// entries changes what an ID stands for in both converters below.
const OSType kFileFormatTypesArray[] = {'AIFF', 'WAVE', 'Sd2f'};
constexpr OSType kImportFileType = 'MPG3';
constexpr OSType kNoFileType = '****';

// The extensions in the order they are tested, with the type each implies.
struct Extension {
  CFStringRef text;
  OSType type;
};
// CFStringHasSuffix compares case, so each accepted spelling needs its own entry; "Kick.wAv"
// matches none. Every text starts with its only dot, so no name can match two entries.
const Extension kExtensions[] = {
    {CFSTR(".aif"), 'AIFF'},  {CFSTR(".AIF"), 'AIFF'},  {CFSTR(".Aif"), 'AIFF'},  {CFSTR(".Aiff"), 'AIFF'},
    {CFSTR(".aiff"), 'AIFF'}, {CFSTR(".wav"), 'WAVE'},  {CFSTR(".WAV"), 'WAVE'},  {CFSTR(".Wav"), 'WAVE'},
    {CFSTR(".wave"), 'WAVE'}, {CFSTR(".Wave"), 'WAVE'}, {CFSTR(".sd2"), 'Sd2f'},  {CFSTR(".SD2"), 'Sd2f'},
    {CFSTR(".Sd2"), 'Sd2f'},  {CFSTR(".sd2f"), 'Sd2f'}, {CFSTR(".Sd2f"), 'Sd2f'},
    // import only
    {CFSTR(".mp3"), kImportFileType}, {CFSTR(".Mp3"), kImportFileType}, {CFSTR(".MP3"), kImportFileType},
};
// Index of the ".mp3" entry. A format extension added above the import ones must raise this
// number, or the import test would start too early and accept ".Sd2f".
constexpr size_t kFirstImportExtension = 15;

// The first extension the name ends with, from the first one of the range on; null when none.
const Extension* FindExtension(CFStringRef inName, size_t inFirst = 0) {
  // A start at or past the end of the table skips the loop and gives null.
  for (size_t i = inFirst; i < std::size(kExtensions); ++i)
    if (CFStringHasSuffix(inName, kExtensions[i].text)) return &kExtensions[i];
  return nullptr;
}

// Import types and the '****' marker fail this test, which is how callers tell an extension that
// was merely recognised from one of the three file formats.
bool IsFormatType(OSType inType) {
  for (OSType type : kFileFormatTypesArray)
    if (type == inType) return true;
  return false;
}

// A bool operation's boundary: a failure thrown inside answers false.
template <typename Steps>
bool Answer(const char* inNote, Steps inSteps) {
  // Stays false unless the steps run to their end: when they throw, the assignment below is not
  // reached, and the code that Guarded returns is not looked at.
  bool answer = false;
  Guarded(inNote, [&]() -> SInt16 {
    answer = inSteps();
    return noErr;
  });
  return answer;
}

void SetExtensionText(Str15 outSetting, const unsigned char* inText) {
  // A null text leaves the setting as it was.
  if (inText == nullptr) return;
  // A Str15 has room for a length byte and 15 characters, hence the limit.
  CStrUtilities::Pstrcpy(inText, outSetting, 15);
}

// These three serve wherever SetEngineSettings is given no callback. The first two return IDs, not
// values: resolution ID 2 becomes 16 bits through the table in AudioFileBitSampleID2BitSample.
SInt16 StandInFormat() { return 1; }         // AIFF
SInt16 StandInResolution() { return 2; }     // 16-bit
double StandInOutputRate() { return 44100.0; }

// The callbacks asked for the defaults of new files. They start out filled in and
// SetEngineSettings replaces a null one, so the code below calls them without testing.
CAudioFileFactory::EngineSettings sEngine = CAudioFileFactory::DefaultEngineSettings();

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Types

bool CAudioFileFactory::ExtensionToOSType(CFStringRef inName, UInt32* outType) {
  // Searches the whole table, so "Song.mp3" answers true with 'MPG3'. When nothing matches,
  // *outType keeps what the caller had in it.
  return Answer(" CAudioFileFactory::ExtensionToOSType failed", [&] {
    ThrowIfNil_(inName);
    ThrowIfNil_(outType);
    const Extension* found = FindExtension(inName);
    if (found == nullptr) return false;
    *outType = found->type;
    return true;
  });
}

// Asks the file system's type code first and the name's extension second. A true answer can
// therefore carry 'MPG3', and a false one can leave an unrecognised type code in *outType.
bool CAudioFileFactory::GetAudioFileType(const FSRef* inFile, UInt32* outType) {
  return Answer(" CAudioFileFactory::GetAudioFileType failed", [&] {
    ThrowIfNil_(inFile);
    ThrowIfNil_(outType);
    *outType = kNoFileType;
    // An error here ends the whole lookup with false; the extension is not tried in that case.
    ThrowIfOSErr_(CXFileUtilities::FSRefGetFileType(inFile, outType));
    // A known type code wins over the name: a file of type 'WAVE' called "Kick.aif" is reported as
    // 'WAVE'.
    if (IsFormatType(*outType)) return true;
    CFStringRef name = CXFileUtilities::FSRefGetName(inFile);
    ThrowIfNil_(name);
    const bool found = ExtensionToOSType(name, outType);
    // The name is owned here and has to be released. ExtensionToOSType answers false on failure
    // instead of throwing, so this line is reached either way.
    CFRelease(name);
    return found;
  });
}

bool CAudioFileFactory::IsAudioFileFormatSupported(const FSRef* inFile) {
  UInt32 type = kNoFileType;
  // The second test is needed because GetAudioFileType also succeeds for import types: "Song.mp3"
  // gives true with 'MPG3', which is no format type.
  return GetAudioFileType(inFile, &type) && IsFormatType(type);
}

// Judges by the name alone, starting at the import entries, so "Kick.wav" answers false and the
// file's type code plays no part.
bool CAudioFileFactory::IsAudioFileFormatSupportedByImport(const FSRef* inFile) {
  return Answer(" CAudioFileFactory::IsAudioFileFormatSupportedByImport failed", [&] {
    ThrowIfNil_(inFile);
    CFStringRef name = CXFileUtilities::FSRefGetName(inFile);
    ThrowIfNil_(name);
    const bool found = FindExtension(name, kFirstImportExtension) != nullptr;
    CFRelease(name);
    return found;
  });
}

// ---------------------------------------------------------------------------------------------------
// Extensions and names

bool CAudioFileFactory::HasExtension(CFStringRef inName, CXString* outExtension) {
  return Answer(" CAudioFileFactory::HasExtension failed", [&] {
    ThrowIfNil_(inName);
    const Extension* found = FindExtension(inName);
    if (found == nullptr) return false;
    // The caller may pass null to ask only whether there is an extension. The text handed out has
    // the same case as the name, since the match was exact.
    if (outExtension != nullptr) outExtension->Assign(found->text);
    return true;
  });
}

// Takes off one recognised extension, the last: "Kick.wav.aif" becomes "Kick.wav". Other endings
// such as ".txt" stay, and the answer is then false.
bool CAudioFileFactory::RemoveExtension(CXString* ioName) {
  return Answer(" CAudioFileFactory::RemoveExtension failed", [&] {
    ThrowIfNil_(ioName);
    const Extension* found = FindExtension(*ioName);
    if (found == nullptr) return false;
    const SInt32 length = static_cast<SInt32>(CFStringGetLength(found->text));
    // For "Kick.wav" the lengths are 8 and 4, so four characters are deleted from position 4 on.
    ioName->Delete(static_cast<SInt32>(ioName->GetLength()) - length, length);
    return true;
  });
}

SInt16 CAudioFileFactory::AddExtension(CXString* ioName, CFStringRef inExtension) {
  return Guarded(" CAudioFileFactory::AddExtension failed", [&]() -> SInt16 {
    ThrowIfNil_(ioName);
    ThrowIfNil_(inExtension);
    // The answer is ignored, as a name without an extension is fine here. "Kick.wav" with ".aif"
    // becomes "Kick.aif", while "Kick.txt" becomes "Kick.txt.aif".
    RemoveExtension(ioName);
    ioName->Append(inExtension);
    return noErr;
  });
}

SInt16 CAudioFileFactory::AddExtension(CXString* ioName, UInt32 inType, CXString* outExtension) {
  return Guarded(" CAudioFileFactory::AddExtension failed", [&]() -> SInt16 {
    ThrowIfNil_(ioName);
    UInt32 implied = 0;
    if (ExtensionToOSType(*ioName, &implied)) {
      // An extension that already implies the wanted type keeps its spelling: "Kick.Wave" for
      // 'WAVE' is left alone. For 'AIFF' it would become "Kick.aif".
      if (implied == inType) {
        if (outExtension != nullptr) HasExtension(*ioName, outExtension);
        return noErr;
      }
      RemoveExtension(ioName);
    }
    CFStringRef added = inType == 'Sd2f' ? CFSTR(".sd2") : inType == 'WAVE' ? CFSTR(".wav")
                        : inType == 'AIFF' ? CFSTR(".aif") : CFSTR("");
    ioName->Append(added);
    if (outExtension != nullptr) outExtension->Assign(added);
    return noErr;
  });
}

SInt16 CAudioFileFactory::AppendToFileName(CXString* ioName, CFStringRef inSuffix) {
  return Guarded(" CAudioFileFactory::AppendToFileName failed", [&]() -> SInt16 {
    ThrowIfNil_(ioName);
    ThrowIfNil_(inSuffix);
    CXString extension;
    // The extension is remembered before it is cut off, so that the suffix lands ahead of it with
    // the spelling kept: "Kick.WAV" and "-2" give "Kick-2.WAV".
    const bool had = HasExtension(*ioName, &extension);
    if (had) RemoveExtension(ioName);
    ioName->Append(inSuffix);
    if (had) return AddExtension(ioName, extension);
    return noErr;
  });
}

// ---------------------------------------------------------------------------------------------------
// Format and bit-depth IDs, new files

UInt32 CAudioFileFactory::AudioFileFormatID2Type(SInt16 inFormatID) {
  // IDs run from 1 to 3; 0 and the rest are reported and give '****', which callers can test for.
  if (inFormatID >= 1 && inFormatID <= 3) return kFileFormatTypesArray[inFormatID - 1];
  DoErrorDebug(" CAudioFileFactory::AudioFileFormatID2Type failed", kResultBadValue);
  return kNoFileType;
}

// The reverse of AudioFileFormatID2Type. It returns 0, which is no valid ID, for other types,
// 'MPG3' among them.
SInt16 CAudioFileFactory::AudioFileType2FormatID(UInt32 inType) {
  for (SInt16 id = 1; id <= 3; ++id)
    if (kFileFormatTypesArray[id - 1] == inType) return id;
  DoErrorDebug(" CAudioFileFactory::AudioFileType2FormatID failed", kResultBadValue);
  return 0;
}

SInt16 CAudioFileFactory::AudioFileBitSampleID2BitSample(SInt16 inBitSampleID, UInt32* outBits, UInt8* outIsFloat) {
  return Guarded(" CAudioFileFactory::AudioFileBitSampleID2BitSample failed", [&]() -> SInt16 {
    ThrowIfNil_(outBits);
    ThrowIfNil_(outIsFloat);
    *outIsFloat = 0;
    static const UInt32 kBits[] = {8, 16, 24, 32, 32};
    // A bad ID leaves *outBits untouched and *outIsFloat at 0, so the caller has to supply its own
    // bit depth.
    if (inBitSampleID < 1 || inBitSampleID > 5) return kResultBadValue;
    *outBits = kBits[inBitSampleID - 1];
    // IDs 4 and 5 both mean 32 bits; the float flag is what tells them apart.
    if (inBitSampleID == 5) *outIsFloat = 1;
    return noErr;
  });
}

SInt16 CAudioFileFactory::GetNewAudioFileDefaults(CAudioFilePrms* ioPrms, CXString* ioName) {
  return Guarded(" CAudioFileFactory::GetNewAudioFileDefaults failed", [&]() -> SInt16 {
    ThrowIfNil_(ioPrms);
    UInt32 bits = 16;
    UInt8 isFloat = 0;
    // The conversion may have failed before setting both values, so both are put back to 16-bit
    // integer.
    if (AudioFileBitSampleID2BitSample(sEngine.newRecSampleResolution(), &bits, &isFloat) != noErr) {
      bits = 16;
      isFloat = 0;
    }
    const UInt32 type = AudioFileFormatID2Type(sEngine.newRecAudioFileFormat());
    // With an unknown format ID the type and byte order already in ioPrms stay.
    if (type == 'Sd2f' || type == 'AIFF' || type == 'WAVE') {
      ioPrms->SetFileType(type);
      // WAVE data is little-endian, AIFF data big-endian. The order has to change together with
      // the type.
      ioPrms->SetByteOrder(type == 'WAVE' ? kByteOrderLittleEndian : kByteOrderBigEndian);
    }
    ioPrms->SetSamplingFreq(static_cast<float>(sEngine.audioDriverOutSampleRate()));
    ioPrms->SetBitPerSample(static_cast<UInt16>(bits));
    ioPrms->Set32BitsAreFloats(isFloat);
    ioPrms->SetNumOfChannels(2);
    if (ioName != nullptr) {
      ioName->Assign("Untitled");
      // The type is read back from ioPrms, not taken from the local, so the extension agrees with
      // the parameters even when the type was left unchanged. A 'WAVE' file becomes
      // "Untitled.wav".
      return AddExtension(ioName, ioPrms->GetAudioFileType(), nullptr);
    }
    return noErr;
  });
}

// Gives '****' when the engine's format ID is not one of 1 to 3.
OSType CAudioFileFactory::NewRecordingFileType() { return AudioFileFormatID2Type(sEngine.newRecAudioFileFormat()); }

// ---------------------------------------------------------------------------------------------------
// Settings

unsigned char* CAudioFileFactory::GetAIFFFileExtension() { return gAIFFFileExtension; }
// Hands out the setting's own storage, not a copy, so the text behind the pointer changes with the
// next SetWAVEFileExtension.
unsigned char* CAudioFileFactory::GetWAVEFileExtension() { return gWAVEFileExtension; }
unsigned char* CAudioFileFactory::GetSDIIFileExtension() { return gSDIIFileExtension; }
void CAudioFileFactory::SetAIFFFileExtension(const unsigned char* inText) { SetExtensionText(gAIFFFileExtension, inText); }
void CAudioFileFactory::SetWAVEFileExtension(const unsigned char* inText) { SetExtensionText(gWAVEFileExtension, inText); }
void CAudioFileFactory::SetSDIIFileExtension(const unsigned char* inText) { SetExtensionText(gSDIIFileExtension, inText); }
UInt8 CAudioFileFactory::GetAddFileExtension() { return gAddFileExtension; }
void CAudioFileFactory::SetAddFileExtension(UInt8 inFlag) { gAddFileExtension = inFlag; }

// Each callback is replaced on its own, so a caller may supply just one and leave the others null;
// null then means the default, not the callback set earlier.
void CAudioFileFactory::SetEngineSettings(const EngineSettings& inSettings) {
  sEngine.newRecAudioFileFormat = inSettings.newRecAudioFileFormat ? inSettings.newRecAudioFileFormat : StandInFormat;
  sEngine.newRecSampleResolution =
      inSettings.newRecSampleResolution ? inSettings.newRecSampleResolution : StandInResolution;
  sEngine.audioDriverOutSampleRate =
      inSettings.audioDriverOutSampleRate ? inSettings.audioDriverOutSampleRate : StandInOutputRate;
}

CAudioFileFactory::EngineSettings CAudioFileFactory::DefaultEngineSettings() {
  // The values are matched to the fields by position, and the first two have the same signature,
  // so swapping them would compile.
  return {StandInFormat, StandInResolution, StandInOutputRate};
}
