// The audio file factory's file types, extensions and names: which files are audio files of which format,
// the names' extensions, the format and bit-depth IDs, and the parameters of a new file.
#include <gtest/gtest.h>

#include <string>

#include "AudioFileFactoryFixture.h"
#include "Core/EditModel/CAudioFilePrms.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Text/CXString.h"
#include "Files/MoreFilesX.h"
#include "Support/AudioFileTestSupport.h"
#include "Support/CaseName.h"
#include "Support/ProjectTestSupport.h"

namespace tph::test {
namespace {

// The error code is cut to its low 16 bits and read as signed, so that it compares equal to the
// short results checked below.
const SInt16 kNil = SInt16(err_NilPointer & 0xFFFF);
constexpr OSType kQuestionMarks = 0x3F3F3F3F;  // kQuestionMarks

// Unpacks the four bytes from the highest to the lowest, so 'AIFF' becomes "AIFF" and a failed
// comparison prints readable text. A type of 0 gives four NUL characters, which std::string keeps,
// so it still compares correctly.
std::string Code(UInt32 inCode) {
  std::string out;
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((inCode >> shift) & 0xFF);
  return out;
}

// ---------------------------------------------------------------------------------------------------
// Files

struct FileRow {
  const char* name;
  OSType finderType;  // 0: no Finder information at all
  bool recognised;    // GetAudioFileType's answer
  // Checked for unrecognised files too: a 'TEXT' file leaves 'TEXT', and a file with neither
  // Finder information nor an extension leaves 0.
  OSType type;        // the type it leaves
  bool supported;
  // No row sets both this and supported: MPG3 files count as audio but are only importable.
  bool importable;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// FileRow. Without it a failing case would print the row's raw bytes.
void PrintTo(const FileRow& inRow, std::ostream* outStream) { *outStream << inRow.name; }

// Rows that share a name differ only in the Finder type, which shows the order of the checks.
// "x.aif" marked 'WAVE' answers WAVE, since an audio type beats the extension, but marked 'TEXT'
// it falls back to the extension and answers AIFF. That fallback is case sensitive: with question
// marks ".Aiff" is found and ".AIFF" is not, although ".AIFF" without Finder information is.
const FileRow kFiles[] = {
    // without Finder information the Files layer's type from the extension counts (any case)
    {"Song.AIFF", 0, true, 'AIFF', true, false},
    {"Song.AIFF", kQuestionMarks, false, kQuestionMarks, false, false},
    {"Song.Aiff", kQuestionMarks, true, 'AIFF', true, false},
    {"Song.WAVE", 'TEXT', false, 'TEXT', false, false},
    {"Song.sd2f", kQuestionMarks, true, 'Sd2f', true, false},
    {"Song.mp3", 'MPG3', true, 'MPG3', false, true},
    {"Song.MP3", 0, true, 'MPG3', false, true},
    {"x.aif", 'WAVE', true, 'WAVE', true, false},
    {"x.aif", 'TEXT', true, 'AIFF', true, false},
    {"notes.txt", 'TEXT', false, 'TEXT', false, false},
    {"noextension", 0, false, 0, false, false},
};

// The sandbox is already a GoogleTest fixture, so only WithParamInterface is added; TestWithParam
// would bring in a second Test base.
class FactoryFileTypeTest : public AudioFileFactorySandbox, public ::testing::WithParamInterface<FileRow> {};

TEST_P(FactoryFileTypeTest, FinderTypeFirstThenTheExtension) {
  const FileRow& row = GetParam();
  const std::string path = MakeFile(row.name, "data");
  FSRef ref = RefOf(path);
  // A row with type 0 skips the call, so the file keeps whatever state MakeFile gave it. For the
  // other rows a failed call ends the test, because the answers below would be about the wrong
  // type.
  if (row.finderType != 0) {
    ASSERT_EQ(FSChangeCreatorType(&ref, 'Tph+', row.finderType), noErr);
  }
  // No row expects 'none', so a call that left the argument alone would fail in the unrecognised
  // rows as well.
  UInt32 type = 'none';
  EXPECT_EQ(CAudioFileFactory::GetAudioFileType(&ref, &type), row.recognised);
  EXPECT_EQ(Code(type), Code(row.type));
  EXPECT_EQ(CAudioFileFactory::IsAudioFileFormatSupported(&ref), row.supported);
  EXPECT_EQ(CAudioFileFactory::IsAudioFileFormatSupportedByImport(&ref), row.importable);
}

INSTANTIATE_TEST_SUITE_P(Files, FactoryFileTypeTest, ::testing::ValuesIn(kFiles),
                         [](const ::testing::TestParamInfo<FileRow>& inInfo) {
                           // GoogleTest needs unique case names, and "Song.AIFF" and "x.aif" each
                           // occur twice, so the Finder type is part of the name. Type 0 is
                           // spelled "none" because Code would return NUL characters for it.
                           return CaseName(std::string(inInfo.param.name) + " " +
                                           (inInfo.param.finderType == 0 ? "none" : Code(inInfo.param.finderType)));
                         });

class FactoryTypesTest : public AudioFileFactorySandbox {};

TEST_F(FactoryTypesTest, TypeQuestionsWithoutAFileAnswerFalse) {
  UInt32 type = 'keep';
  // The file is created so that a reference to it can be made, then deleted, which leaves a
  // well-formed reference to nothing.
  FSRef missing = RefOf(MakeFile("gone.aif"));
  ::unlink(Path("gone.aif").c_str());
  EXPECT_FALSE(CAudioFileFactory::GetAudioFileType(&missing, &type));
  EXPECT_FALSE(CAudioFileFactory::GetAudioFileType(nullptr, &type));
  EXPECT_FALSE(CAudioFileFactory::GetAudioFileType(&missing, nullptr));
  EXPECT_FALSE(CAudioFileFactory::IsAudioFileFormatSupported(nullptr));
  EXPECT_FALSE(CAudioFileFactory::IsAudioFileFormatSupportedByImport(nullptr));
  EXPECT_FALSE(CAudioFileFactory::ExtensionToOSType(nullptr, &type));
  EXPECT_FALSE(CAudioFileFactory::ExtensionToOSType(CFSTR("a.aif"), nullptr));
  EXPECT_FALSE(CAudioFileFactory::HasExtension(nullptr, nullptr));
  EXPECT_FALSE(CAudioFileFactory::RemoveExtension(nullptr));
}

// ---------------------------------------------------------------------------------------------------
// Names

std::string Text(const CXString& inText) { return TextOf(inText); }

struct NameRow {
  const char* description;
  // Selects the call under test and with it the inputs that count: text for kAddText and kAppend,
  // type for kAddType, neither for kRemove.
  enum Operation { kRemove, kAddText, kAddType, kAppend } operation;
  const char* name;
  const char* text;  // the extension or suffix given
  OSType type;
  const char* expected;
  // Compared for kRemove and kAddType only; the other rows leave it empty.
  const char* extension;  // what the operation leaves in its extension argument, or its answer as "true"/"false"
};
void PrintTo(const NameRow& inRow, std::ostream* outStream) { *outStream << inRow.description; }

// An extension that already fits the type stays as spelled: "Take.aiff" as 'AIFF' does not become
// ".aif". One of another type is replaced, and '****' removes it and leaves the extension argument
// empty. Appending puts the suffix before a known extension, so "Take.SD2" with " - Mono" gives
// "Take - Mono.SD2".
const NameRow kNames[] = {
    {"remove only the last", NameRow::kRemove, "a.wav.aif", nullptr, 0, "a.wav", "true"},
    {"remove none", NameRow::kRemove, "Take", nullptr, 0, "Take", "false"},
    {"remove an import extension", NameRow::kRemove, "Take.Mp3", nullptr, 0, "Take", "true"},
    {"remove is case sensitive", NameRow::kRemove, "Take.AIFF", nullptr, 0, "Take.AIFF", "false"},
    {"add text replaces", NameRow::kAddText, "Take.aif", ".raw", 0, "Take.raw", ""},
    {"add text appends", NameRow::kAddText, "Take", ".aif", 0, "Take.aif", ""},
    {"type keeps its own", NameRow::kAddType, "Take.aiff", nullptr, 'AIFF', "Take.aiff", ".aiff"},
    {"type replaces another", NameRow::kAddType, "Take.aiff", nullptr, 'WAVE', "Take.wav", ".wav"},
    {"type unknown removes", NameRow::kAddType, "Take.wav", nullptr, '****', "Take", ""},
    {"type replaces an import", NameRow::kAddType, "Take.mp3", nullptr, 'AIFF', "Take.aif", ".aif"},
    {"type appends", NameRow::kAddType, "Take", nullptr, 'Sd2f', "Take.sd2", ".sd2"},
    {"type Sd2f keeps sd2f", NameRow::kAddType, "Take.Sd2f", nullptr, 'Sd2f', "Take.Sd2f", ".Sd2f"},
    {"append without extension", NameRow::kAppend, "Take", " - Mono", 0, "Take - Mono", ""},
    {"append keeps the extension", NameRow::kAppend, "Take.SD2", " - Mono", 0, "Take - Mono.SD2", ""},
    {"append stereo", NameRow::kAppend, "Take.aif", " - Stereo", 0, "Take - Stereo.aif", ""},
};

class FactoryNameTest : public ::testing::TestWithParam<NameRow> {};

TEST_P(FactoryNameTest, Extensions) {
  const NameRow& row = GetParam();
  CXString name(row.name);
  // The preset shows that AddExtension writes its extension argument even when there is none to
  // report: the '****' row expects an empty string, not "untouched".
  CXString extension("untouched");
  // The created string is owned here and released at the end. The checks in between are EXPECT,
  // not ASSERT, so a failure does not return before the release.
  CFStringRef text = row.text != nullptr ? CFStringCreateWithCString(nullptr, row.text, kCFStringEncodingUTF8) : nullptr;
  switch (row.operation) {
    case NameRow::kRemove:
      // The answer is turned into text because the table holds it in the same string column as the
      // extensions.
      EXPECT_EQ(CAudioFileFactory::RemoveExtension(&name) ? "true" : "false", std::string(row.extension));
      break;
    case NameRow::kAddText:
      EXPECT_EQ(CAudioFileFactory::AddExtension(&name, text), noErr);
      break;
    case NameRow::kAddType:
      EXPECT_EQ(CAudioFileFactory::AddExtension(&name, row.type, &extension), noErr);
      EXPECT_EQ(Text(extension), row.extension);
      break;
    case NameRow::kAppend:
      EXPECT_EQ(CAudioFileFactory::AppendToFileName(&name, text), noErr);
      break;
  }
  EXPECT_EQ(Text(name), row.expected);
  // CFRelease must not be given null, and rows without text never created a string.
  if (text != nullptr) CFRelease(text);
}

INSTANTIATE_TEST_SUITE_P(Names, FactoryNameTest, ::testing::ValuesIn(kNames),
                         [](const ::testing::TestParamInfo<NameRow>& inInfo) {
                           return CaseName(inInfo.param.description);
                         });

// Matching goes by a fixed set of spellings, not by folding case: ".AIF" and ".WAV" are known
// while ".AIFF" and ".WAVE" are not. "aif" fails for want of a dot and "a.aif.txt" because the
// known extension is not at the end.
TEST(FactoryExtensionTest, EveryTestIsOfTheWholeNamesEndAndCaseSensitive) {
  const struct {
    const char* name;
    OSType type;     // 0: none
    const char* ext;
  } cases[] = {
      {"a.aif", 'AIFF', ".aif"},  {"a.AIF", 'AIFF', ".AIF"},   {"a.Aif", 'AIFF', ".Aif"},   {"a.Aiff", 'AIFF', ".Aiff"},
      {"a.aiff", 'AIFF', ".aiff"}, {"a.wav", 'WAVE', ".wav"},  {"a.WAV", 'WAVE', ".WAV"},   {"a.Wav", 'WAVE', ".Wav"},
      {"a.wave", 'WAVE', ".wave"}, {"a.Wave", 'WAVE', ".Wave"}, {"a.sd2", 'Sd2f', ".sd2"},  {"a.SD2", 'Sd2f', ".SD2"},
      {"a.Sd2", 'Sd2f', ".Sd2"},  {"a.sd2f", 'Sd2f', ".sd2f"}, {"a.Sd2f", 'Sd2f', ".Sd2f"}, {"a.mp3", 'MPG3', ".mp3"},
      {"a.Mp3", 'MPG3', ".Mp3"},  {"a.MP3", 'MPG3', ".MP3"},   {"a.AIFF", 0, ""},          {"a.WAVE", 0, ""},
      {"a.SD2F", 0, ""},          {"a.aifc", 0, ""},           {"aif", 0, ""},             {"a.aif.txt", 0, ""},
  };
  for (const auto& c : cases) {
    CFStringRef name = CFStringCreateWithCString(nullptr, c.name, kCFStringEncodingUTF8);
    UInt32 type = 'keep';
    EXPECT_EQ(CAudioFileFactory::ExtensionToOSType(name, &type), c.type != 0) << c.name;
    // A name that does not match must leave the caller's type alone, so 'keep' has to survive.
    // GetAudioFileType differs here, as it overwrites the type even when it answers false.
    EXPECT_EQ(Code(type), Code(c.type != 0 ? c.type : 'keep')) << c.name;
    CXString extension("untouched");
    EXPECT_EQ(CAudioFileFactory::HasExtension(name, &extension), c.type != 0) << c.name;
    // The extension comes back as spelled in the name, ".Aif" for "a.Aif". Without a match the
    // argument stays untouched, so the empty ext of those rows is not what is compared.
    EXPECT_EQ(Text(extension), c.type != 0 ? c.ext : "untouched") << c.name;
    CFRelease(name);
  }
}

TEST(FactoryExtensionTest, MissingNamesAreRefused) {
  CXString extension;
  EXPECT_EQ(CAudioFileFactory::AddExtension(nullptr, CFSTR(".aif")), kNil);
  CXString name("Take");
  EXPECT_EQ(CAudioFileFactory::AddExtension(&name, static_cast<CFStringRef>(nullptr)), kNil);
  EXPECT_EQ(CAudioFileFactory::AddExtension(nullptr, 'AIFF', &extension), kNil);
  EXPECT_EQ(CAudioFileFactory::AppendToFileName(nullptr, CFSTR(" - Mono")), kNil);
  EXPECT_EQ(CAudioFileFactory::AppendToFileName(&name, nullptr), kNil);
  // The refused calls that were given this name must not have changed it, for example by removing
  // or adding an extension before noticing the null.
  EXPECT_EQ(Text(name), "Take");
}

// ---------------------------------------------------------------------------------------------------
// IDs, settings, new-file defaults

TEST(FactoryIDTest, FormatAndBitDepthIDs) {
  const struct {
    SInt16 id;
    OSType type;
  } formats[] = {{1, 'AIFF'}, {2, 'WAVE'}, {3, 'Sd2f'}};
  // Checks both directions, so the two mappings have to stay inverses of each other for IDs 1 to
  // 3.
  for (const auto& f : formats) {
    EXPECT_EQ(CAudioFileFactory::AudioFileFormatID2Type(f.id), f.type);
    EXPECT_EQ(CAudioFileFactory::AudioFileType2FormatID(f.type), f.id);
  }
  // IDs 0 and 4 lie just outside the range and give '****', the type for which AddExtension
  // removes the extension.
  EXPECT_EQ(CAudioFileFactory::AudioFileFormatID2Type(0), OSType('****'));
  EXPECT_EQ(CAudioFileFactory::AudioFileFormatID2Type(4), OSType('****'));
  // MPG3 can be imported but has no format ID, so the answer is 0, which is itself not a valid ID.
  EXPECT_EQ(CAudioFileFactory::AudioFileType2FormatID('MPG3'), 0);

  // IDs 4 and 5 both mean 32 bits and differ only in the float flag, so callers need both outputs
  // to tell them apart.
  const struct {
    SInt16 id;
    UInt32 bits;
    UInt8 isFloat;
  } depths[] = {{1, 8, 0}, {2, 16, 0}, {3, 24, 0}, {4, 32, 0}, {5, 32, 1}};
  for (const auto& d : depths) {
    UInt32 bits = 0;
    UInt8 isFloat = 9;
    EXPECT_EQ(CAudioFileFactory::AudioFileBitSampleID2BitSample(d.id, &bits, &isFloat), noErr);
    EXPECT_EQ(bits, d.bits);
    EXPECT_EQ(isFloat, d.isFloat);
  }
  // The two outputs behave differently on a bad ID: the bit count keeps its 77, while the float
  // flag is cleared from 9 to 0.
  for (SInt16 id : {0, 6, -1}) {
    UInt32 bits = 77;
    UInt8 isFloat = 9;
    EXPECT_EQ(CAudioFileFactory::AudioFileBitSampleID2BitSample(id, &bits, &isFloat), kResultBadValue);
    EXPECT_EQ(bits, 77u);
    EXPECT_EQ(isFloat, 0);
  }
  UInt32 bits = 0;
  UInt8 isFloat = 0;
  // ID 2 is valid, so the null output is the only reason for the error.
  EXPECT_EQ(CAudioFileFactory::AudioFileBitSampleID2BitSample(2, nullptr, &isFloat), kNil);
  EXPECT_EQ(CAudioFileFactory::AudioFileBitSampleID2BitSample(2, &bits, nullptr), kNil);
}

TEST_F(FactoryTypesTest, ExtensionSettingsKeepAtMostFifteenBytes) {
  // The settings are Pascal strings: byte 0 holds the length and the text starts at byte 1.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(CAudioFileFactory::GetAIFFFileExtension() + 1), 4), ".aif");
  EXPECT_EQ(CAudioFileFactory::GetWAVEFileExtension()[0], 4);
  EXPECT_EQ(CAudioFileFactory::GetSDIIFileExtension()[0], 4);
  // This text has 20 characters, the dot and the letters a to s. The first 15 are kept, the dot
  // and a to n.
  CAudioFileFactory::SetAIFFFileExtension(PStrPtr(PStr(".abcdefghijklmnopqrs")));
  const unsigned char* kept = CAudioFileFactory::GetAIFFFileExtension();
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(kept + 1), kept[0]), ".abcdefghijklmn");
  CAudioFileFactory::SetWAVEFileExtension(PStrPtr(PStr(".w")));
  EXPECT_EQ(CAudioFileFactory::GetWAVEFileExtension()[0], 2);
  // After a null the length is still 4, as it was before the call.
  CAudioFileFactory::SetSDIIFileExtension(nullptr);
  EXPECT_EQ(CAudioFileFactory::GetSDIIFileExtension()[0], 4);
  EXPECT_EQ(CAudioFileFactory::GetAddFileExtension(), 1);
  CAudioFileFactory::SetAddFileExtension(0);
  EXPECT_EQ(CAudioFileFactory::GetAddFileExtension(), 0);
}

// These sit at namespace scope so that the captureless lambdas passed to SetEngineSettings can
// read them. Each case assigns all three before use, so no value carries over from the case
// before.
SInt16 sFormat = 1, sResolution = 2;
double sRate = 44100.0;

struct DefaultsRow {
  const char* description;
  SInt16 format;
  SInt16 resolution;
  double rate;
  OSType type;
  SInt32 byteOrder;
  UInt16 bits;
  UInt8 isFloat;
  const char* name;
};
void PrintTo(const DefaultsRow& inRow, std::ostream* outStream) { *outStream << inRow.description; }

// In the last row neither ID is known: type 'TEXT' and byte order 77 stay as the test put them in
// the record, the depth falls back to 16 bit integer, and the name gets no extension. The rate
// does not depend on the IDs and is still taken over.
const DefaultsRow kDefaults[] = {
    {"the stand ins", 1, 2, 44100.0, 'AIFF', kByteOrderBigEndian, 16, 0, "Untitled.aif"},
    {"WAVE 24 bit", 2, 3, 48000.0, 'WAVE', kByteOrderLittleEndian, 24, 0, "Untitled.wav"},
    {"Sound Designer float", 3, 5, 96000.0, 'Sd2f', kByteOrderBigEndian, 32, 1, "Untitled.sd2"},
    {"unknown IDs keep the record's type", 9, 7, 22050.0, 'TEXT', 77, 16, 0, "Untitled"},
};

class FactoryNewFileDefaultsTest : public AudioFileFactorySandbox, public ::testing::WithParamInterface<DefaultsRow> {};

TEST_P(FactoryNewFileDefaultsTest, FromTheRecordersSettingsAndTheDriversRate) {
  const DefaultsRow& row = GetParam();
  sFormat = row.format;
  sResolution = row.resolution;
  sRate = row.rate;
  // The first row skips this call, so it checks the values the factory gives when the test
  // installs no settings of its own.
  if (row.format != 1 || row.resolution != 2 || row.rate != 44100.0)
    CAudioFileFactory::SetEngineSettings({[] { return sFormat; }, [] { return sResolution; }, [] { return sRate; }});
  CAudioFilePrms prms;
  // These starting values differ from what a known format yields, so the checks can tell a written
  // field from one left alone. The single channel must become 2 in every row.
  prms.SetFileType('TEXT');
  prms.SetByteOrder(77);
  prms.SetNumOfChannels(1);
  // The name passed in is replaced as a whole, not just given a new extension: "Mine.wav" becomes
  // "Untitled.aif" for AIFF.
  CXString name("Mine.wav");
  ASSERT_EQ(CAudioFileFactory::GetNewAudioFileDefaults(&prms, &name), noErr);
  EXPECT_EQ(Code(prms.GetAudioFileType()), Code(row.type));
  EXPECT_EQ(prms.GetByteOrder(), row.byteOrder);
  EXPECT_EQ(prms.GetBitPerSample(), row.bits);
  EXPECT_EQ(prms.GetAre32BitsFloats(), row.isFloat);
  EXPECT_EQ(prms.GetSamplingFreq(), static_cast<float>(row.rate));
  EXPECT_EQ(prms.GetNumOfChannels(), 2);
  EXPECT_EQ(Text(name), row.name);
  // The name is optional and null is accepted for it, while the record is required.
  EXPECT_EQ(CAudioFileFactory::GetNewAudioFileDefaults(&prms, nullptr), noErr);
  EXPECT_EQ(CAudioFileFactory::GetNewAudioFileDefaults(nullptr, &name), kNil);
}

INSTANTIATE_TEST_SUITE_P(Settings, FactoryNewFileDefaultsTest, ::testing::ValuesIn(kDefaults),
                         [](const ::testing::TestParamInfo<DefaultsRow>& inInfo) {
                           return CaseName(inInfo.param.description);
                         });

}  // namespace
}  // namespace tph::test
