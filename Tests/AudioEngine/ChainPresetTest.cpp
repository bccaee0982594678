// Presets of a chain in ".efx" files and copy and paste through the sends clipboard, in a sandboxed home
// with the audio file factory: what the files hold, the alerts of failures, and chains left as they were.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "AudioEngine/CAESendsMgrClipboard.h"
#include "AudioEngine/CAudioEffectControl.h"
#include "AudioEngine/CAudioManager.h"
#include "AudioEngine/CAudioSendsMgr.h"
#include "AudioFiles/CAudioFileFactory.h"
#include "ClassLib/LException.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Files/CFile.h"
#include "EngineTestSupport.h"
#include "Files/Resources/Testing/ResourcesTesting.h"
#include "Support/FilesTestSupport.h"
#include "Support/ProjectTestSupport.h"
#include "Support/TestEnvironment.h"
#include "Support/TestMemoryStream.h"
#include "Toolbox/Testing/TBTest.h"

namespace tph::test {
namespace {

constexpr UInt32 kFrames = 64;
const char* const kLoadFailed =
    "Sorry, an error happened loading this preset. The file could be not compatible or corrupted.";
const char* const kSaveFailed = "Sorry, an error happened saving this preset.";
const char* const kCopyFailed = "Sorry, it was not possible to copy this preset into the effx clipboard.";
const char* const kPasteFailed = "Sorry, it was not possible to paste the effx clipboard into this object.";
const char* const kClipboardEmpty =
    "Sorry, the effx clipboard is empty. You need to copy an effx into the effx clipboard before to paste it.";

std::vector<unsigned char> BytesOf(const std::string& inPath) {
  // Goes from char to unsigned char so that file contents can be compared directly with what
  // Written returns.
  const std::string text = SandboxHome::ReadFile(inPath);
  return std::vector<unsigned char>(text.begin(), text.end());
}

void WriteBytes(const std::string& inPath, const std::vector<unsigned char>& inBytes) {
  SandboxHome::WriteFile(inPath, std::string(inBytes.begin(), inBytes.end()));
}

// The names of the files in a folder.
std::vector<std::string> FilesIn(const std::string& inFolder) {
  std::vector<std::string> names;
  // Subfolders of the sandbox are skipped. The iterator gives entries in no fixed order, so a
  // caller expecting more than one name would have to sort them; the tests here expect just one.
  for (const auto& entry : std::filesystem::directory_iterator(inFolder))
    if (entry.is_regular_file()) names.push_back(entry.path().filename());
  return names;
}

// Every write fails as on a full disk, until the faults are cleared.
void FillTheDisk() {
  FilesTesting::Fault full;
  full.op = FilesTesting::Op::Write;
  full.error = ENOSPC;
  full.nthCall = 0;
  // The fault outlasts the command under test. Callers clear it straight afterwards, before
  // anything else is written.
  FilesTesting::InjectFault(full);
}

// A bus whose chain has slots of distinct settings, so that two chains are told apart by their bytes.
void Distinguish(CAudioManager& ioBus, float inGain) {
  CAudioSendsMgr& chain = *ioBus.GetAudioSendsManager();
  // With a gain of 0.5 the two input settings become 0.25; with 0.25 they become 0.125. The source
  // and target fixtures therefore differ in every slot setting made here as well as in their slot
  // count.
  CAudioGenerator::SetGainMsg gain{inGain}, input{inGain * 0.5f};
  chain.DoCommand(kAudioGenCmd_SetRightGain, &gain);
  // Slots are numbered from 1, so the loop includes the count itself.
  for (UInt32 i = 1; i <= chain.GetNumOfEffects(); ++i) {
    CAudioEffectControl& slot = *chain.GetAudioEffectControl(SInt32(i));
    slot.DoCommand(kAudioGenCmd_SetLeftGain, &gain);
    slot.DoCommand(kAudioProcCmd_SetRightInputGain, &input);
    slot.DoCommand(kAudioEffectCtrlCmd_SetPrecLeftGain, &input);
  }
  UInt32 dry = 0;
  chain.DoCommand(kSendsMgrCmd_SetDryChannelOn, &dry);
}

// Gives each test two buses: mSource, with three slots, is saved or copied, and mTarget, with one
// slot, loads or pastes. The audio file factory and the sends clipboard are static instances
// shared by both chains, so they are created for each test and disposed after it. Paths are kept
// under the sandboxed home.
class ChainFilesTest : public FilesSandbox {
protected:
  void SetUp() override {
    FilesSandbox::SetUp();
    ResourcesTesting::SetAppResourceDir(ResourcesDir() + "/Rsrc");
    // The folder reference is a global and would otherwise carry the temporary folder of an
    // earlier test's sandbox into this one; TearDown clears it again for the same reason.
    std::memset(&gTempFolderFSRef, 0, sizeof gTempFolderFSRef);
    ASSERT_EQ(CAudioFileFactory::CreateAudioFileFactoryStaticInstance(), 0);
    ASSERT_EQ(CAESendsMgrClipboard::CreateAESendsMgrClipStaticInstance(), 0);
    // Three slots against one, so that a load or paste has to change the number of slots and not
    // only their settings.
    ASSERT_EQ(mSource.Initialize(kFrames, 3, nullptr), 0);
    ASSERT_EQ(mTarget.Initialize(kFrames, 1, nullptr), 0);
    Distinguish(mSource, 0.5f);
    Distinguish(mTarget, 0.25f);
  }
  void TearDown() override {
    // The clipboard goes before the factory, because its file lies in the factory's temporary
    // folder. Some tests have already disposed the clipboard themselves, so this call also runs
    // without an instance.
    CAESendsMgrClipboard::DisposeAESendsMgrClipStaticInstance();
    CAudioFileFactory::DisposeAudioFileFactoryStaticInstance();
    std::memset(&gTempFolderFSRef, 0, sizeof gTempFolderFSRef);
    FilesSandbox::TearDown();
  }
  CAudioSendsMgr& Source() { return *mSource.GetAudioSendsManager(); }
  CAudioSendsMgr& Target() { return *mTarget.GetAudioSendsManager(); }
  SInt16 SendURL(CAudioSendsMgr& ioChain, SInt32 inCommand, const std::string& inPath) {
    CFURLRef url = URLOfPath(inPath);
    // DoCommand takes a plain void*, while a CFURLRef points to const, hence the two casts. The
    // result is kept in a variable so that the URL can be released before returning; the chain
    // therefore cannot count on the URL after the command.
    const SInt16 result = ioChain.DoCommand(inCommand, const_cast<void*>(static_cast<const void*>(url)));
    CFRelease(url);
    return result;
  }
  // An empty log gives an empty text, so a missing alert shows up as a failed comparison instead
  // of a call of back() on an empty log.
  std::string LastAlert() const { return TBTest::AlertLog().empty() ? "" : TBTest::AlertLog().back().message; }
  std::string ClipboardPath() {
    // The clipboard instance must exist, as it is dereferenced unchecked; only a missing file is
    // turned into an empty path.
    CFile* file = CAESendsMgrClipboard::GetAESendsMgrClip()->GetClipboardFile();
    return file != nullptr ? TakeText(file->GetFullPathName()) : std::string();
  }

  // Destroyed with the fixture object, which is after TearDown has disposed the factory and the
  // clipboard.
  CAudioManager mSource, mTarget;
};

// ---------------------------------------------------------------------------------------------------
// Presets

TEST_F(ChainFilesTest, ASavedPresetLoadsBackIdentical) {
  const std::string preset = Path("home/Untitled.efx");
  ASSERT_EQ(SendURL(Source(), kSendsMgrCmd_SavePreset, preset), 0);
  EXPECT_EQ(BytesOf(preset), Written(Source())) << "the chain data layout and nothing else";
  const FileInfo finder = FinderInfoOf(preset);
  EXPECT_EQ(finder.fileType, static_cast<OSType>('TPef'));
  EXPECT_EQ(finder.fileCreator, static_cast<OSType>('Tph+'));

  // Listens only from here on, so the single load message counted below belongs to this load.
  RecordingMeterGUI gui;
  gui.SetManager(&Target());
  ASSERT_EQ(SendURL(Target(), kSendsMgrCmd_LoadPreset, preset), 0);
  EXPECT_EQ(Written(Target()), Written(Source()));
  EXPECT_EQ(Target().GetNumOfEffects(), 3u);
  EXPECT_EQ(std::count(gui.mHeard.begin(), gui.mHeard.end(), kSendsMgrCmd_LoadPreset), 1);
  EXPECT_TRUE(TBTest::AlertLog().empty());

  // Saved again over itself: replaced whole, the folder holding nothing else.
  Distinguish(mSource, 2.0f);
  // The gains of 2.0 make the new bytes differ from those of the first save, so a file left with
  // its old contents would fail the comparison. The folder listing then shows that no helper file
  // of the save stayed next to it.
  ASSERT_EQ(SendURL(Source(), kSendsMgrCmd_SavePreset, preset), 0);
  EXPECT_EQ(BytesOf(preset), Written(Source()));
  EXPECT_EQ(FinderInfoOf(preset).fileType, static_cast<OSType>('TPef'));
  EXPECT_EQ(FilesIn(Path("home")), std::vector<std::string>{"Untitled.efx"});
}

TEST_F(ChainFilesTest, APresetThatCannotBeLoadedShowsItsAlertAndChangesNothing) {
  const std::string preset = Path("home/Saved.efx");
  ASSERT_EQ(SendURL(Source(), kSendsMgrCmd_SavePreset, preset), 0);
  const std::vector<unsigned char> good = BytesOf(preset);
  // Where the chain's own fields begin: after the processor's part of 38 bytes.
  constexpr size_t kChainFields = 38;
  struct Case {
    const char* what;
    std::function<void(std::vector<unsigned char>&)> damage;
    SInt16 result;
  };
  // The offsets are those of the chain data layout: the ID at 38, the version at 42 and the slot
  // count at 50. An empty file and one seven bytes short both end in eofErr, since each runs out
  // of data before the chain is complete.
  const Case cases[] = {
      {"version 1.0", [](auto& b) { PutWord(b, kChainFields + 4, 0x3F800000); }, kResultProjectDataNewerVersion},
      {"a foreign ID", [](auto& b) { PutWord(b, kChainFields, 'aMgr'); }, kResultProjectDataOtherType},
      {"a truncated file", [](auto& b) { b.resize(b.size() - 7); }, eofErr},
      {"1000 slots", [](auto& b) { PutWord(b, kChainFields + 12, 1000); }, kResultBadValue},
      {"an empty file", [](auto& b) { b.clear(); }, eofErr},
  };
  // Taken once for all cases. The target is not rebuilt between them, so a case that did change it
  // would make the later ones fail too.
  const std::vector<unsigned char> before = Written(Target());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<unsigned char> bytes = good;
    c.damage(bytes);
    WriteBytes(preset, bytes);
    const size_t alerts = TBTest::AlertLog().size();
    // The answer has to be queued before the command, as the alert is shown while the command
    // runs.
    TBTest::Alert(1);
    EXPECT_EQ(SendURL(Target(), kSendsMgrCmd_LoadPreset, preset), c.result);
    // Exactly one alert more than before; the log keeps growing over the cases.
    ASSERT_EQ(TBTest::AlertLog().size(), alerts + 1);
    EXPECT_EQ(LastAlert(), kLoadFailed);
    EXPECT_EQ(Written(Target()), before) << "slots, their data and gains as they were";
  }
  TBTest::Alert(1);
  EXPECT_EQ(SendURL(Target(), kSendsMgrCmd_LoadPreset, Path("home/None.efx")), Code(err_AssertFailed))
      << "a file that is not there";
  EXPECT_EQ(LastAlert(), kLoadFailed);
}

TEST_F(ChainFilesTest, ASaveOntoAFullDiskLeavesTheOldPreset) {
  const std::string preset = Path("home/Kept.efx");
  ASSERT_EQ(SendURL(Source(), kSendsMgrCmd_SavePreset, preset), 0);
  const std::vector<unsigned char> old = BytesOf(preset);
  // Changes the source after the good save, so the old bytes and the bytes of the failed save
  // cannot be mistaken for each other.
  Distinguish(mSource, 4.0f);
  FillTheDisk();
  TBTest::Alert(1);
  EXPECT_EQ(SendURL(Source(), kSendsMgrCmd_SavePreset, preset), dskFulErr);
  FilesTesting::ClearFaults();
  EXPECT_EQ(LastAlert(), kSaveFailed);
  EXPECT_EQ(BytesOf(preset), old) << "byte for byte";
  // The sandbox home must hold just the old preset: a partly written file under another name would
  // show up in this list.
  EXPECT_EQ(FilesIn(Path("home")), std::vector<std::string>{"Kept.efx"}) << "no save file left behind";

  // A new preset whose save fails leaves no file at all.
  FillTheDisk();
  TBTest::Alert(1);
  EXPECT_EQ(SendURL(Source(), kSendsMgrCmd_SavePreset, Path("home/New.efx")), dskFulErr);
  FilesTesting::ClearFaults();
  EXPECT_FALSE(SandboxHome::Exists(Path("home/New.efx")));
}

// ---------------------------------------------------------------------------------------------------
// The sends clipboard

TEST_F(ChainFilesTest, CopyOnOneSourceAndPasteOnAnother) {
  EXPECT_TRUE(CAESendsMgrClipboard::GetAESendsMgrClip()->IsClipboardEmpty());
  ASSERT_EQ(Source().DoCommand(kSendsMgrCmd_CopyPreset, nullptr), 0);
  const std::string file = ClipboardPath();
  ASSERT_FALSE(file.empty());
  EXPECT_EQ(BytesOf(file), Written(Source()));
  const FileInfo finder = FinderInfoOf(file);
  // The clipboard's file carries a type and creator of its own, not the 'TPef' and 'Tph+' of a
  // saved preset, although its bytes have the same layout.
  EXPECT_EQ(finder.fileType, static_cast<OSType>('trsh'));
  EXPECT_EQ(finder.fileCreator, static_cast<OSType>('trsh'));
  // in the factory's temporary folder, which is the user's alone
  const std::string folder = std::filesystem::path(file).parent_path();
  EXPECT_EQ(folder, Path("home/.local/share/Tessaphon/Temporary Files"));
  struct stat st {};
  ASSERT_EQ(::stat(folder.c_str(), &st), 0);
  // The mask 0077 picks the group and other bits: mode 0700 gives 0, while 0755 would give 0055
  // and fail.
  EXPECT_EQ(st.st_mode & 0077, 0u);

  // Pasting twice shows that the clipboard is not used up, and that a second paste replaces the
  // slots instead of adding three more.
  for (int paste = 1; paste <= 2; ++paste) {
    SCOPED_TRACE(paste);
    ASSERT_EQ(Target().DoCommand(kSendsMgrCmd_PastePreset, nullptr), 0);
    EXPECT_EQ(Written(Target()), Written(Source())) << "the same slots and gains";
  }
  EXPECT_FALSE(CAESendsMgrClipboard::GetAESendsMgrClip()->IsClipboardEmpty()) << "a paste leaves the clipboard";
  EXPECT_TRUE(TBTest::AlertLog().empty());

  // A copy replaces the clipboard's file; the instance takes the last one with it.
  ASSERT_EQ(Target().DoCommand(kSendsMgrCmd_CopyPreset, nullptr), 0);
  const std::string second = ClipboardPath();
  // The second copy gets a file of a new name, and the first file is removed; disposing the
  // instance then removes the second. TearDown disposes once more, with the instance already gone.
  EXPECT_NE(second, file);
  EXPECT_FALSE(SandboxHome::Exists(file));
  CAESendsMgrClipboard::DisposeAESendsMgrClipStaticInstance();
  EXPECT_FALSE(SandboxHome::Exists(second));
  EXPECT_EQ(CAESendsMgrClipboard::GetAESendsMgrClip(), nullptr);
}

TEST_F(ChainFilesTest, PastingAnEmptyOrDamagedClipboard) {
  const std::vector<unsigned char> before = Written(Target());
  TBTest::Alert(1);
  // An empty clipboard is told to the user but is no error to the caller: the command returns 0,
  // and for the same reason the alert has no error line.
  EXPECT_EQ(Target().DoCommand(kSendsMgrCmd_PastePreset, nullptr), 0);
  ASSERT_EQ(TBTest::AlertLog().size(), 1u);
  EXPECT_EQ(LastAlert(), kClipboardEmpty);
  EXPECT_EQ(TBTest::AlertLog().back().explanation, "") << "error 0: no error line";
  EXPECT_EQ(Written(Target()), before);

  ASSERT_EQ(Source().DoCommand(kSendsMgrCmd_CopyPreset, nullptr), 0);
  std::vector<unsigned char> damaged = BytesOf(ClipboardPath());
  // Half of the data is missing, so the paste meets the end of the stream partway through the
  // chain.
  damaged.resize(damaged.size() / 2);
  WriteBytes(ClipboardPath(), damaged);
  TBTest::Alert(1);
  EXPECT_EQ(Target().DoCommand(kSendsMgrCmd_PastePreset, nullptr), eofErr);
  EXPECT_EQ(LastAlert(), kPasteFailed);
  EXPECT_EQ(Written(Target()), before);
}

TEST_F(ChainFilesTest, ACopyThatFailsShowsItsAlertAndLeavesTheClipboardEmpty) {
  // The clipboard needs the factory for its file. Without one the copy returns the nil-pointer
  // code and leaves the clipboard empty.
  CAudioFileFactory::DisposeAudioFileFactoryStaticInstance();
  TBTest::Alert(1);
  EXPECT_EQ(Source().DoCommand(kSendsMgrCmd_CopyPreset, nullptr), Code(err_NilPointer)) << "no factory";
  EXPECT_EQ(LastAlert(), kCopyFailed);
  EXPECT_TRUE(CAESendsMgrClipboard::GetAESendsMgrClip()->IsClipboardEmpty());

  // Created again so that this second copy gets as far as writing and fails there; TearDown
  // disposes this instance.
  ASSERT_EQ(CAudioFileFactory::CreateAudioFileFactoryStaticInstance(), 0);
  FillTheDisk();
  TBTest::Alert(1);
  EXPECT_EQ(Source().DoCommand(kSendsMgrCmd_CopyPreset, nullptr), dskFulErr);
  FilesTesting::ClearFaults();
  EXPECT_EQ(LastAlert(), kCopyFailed);
  EXPECT_TRUE(CAESendsMgrClipboard::GetAESendsMgrClip()->IsClipboardEmpty()) << "no chain cut short to paste";
}

TEST_F(ChainFilesTest, WithoutTheClipboardNothingHappens) {
  CAESendsMgrClipboard::DisposeAESendsMgrClipStaticInstance();
  const std::vector<unsigned char> before = Written(Target());
  // Unlike an empty clipboard, a missing one is passed over in silence: 0 for copy and paste, no
  // alert, and the target's bytes unchanged.
  EXPECT_EQ(Source().DoCommand(kSendsMgrCmd_CopyPreset, nullptr), 0);
  EXPECT_EQ(Target().DoCommand(kSendsMgrCmd_PastePreset, nullptr), 0);
  EXPECT_TRUE(TBTest::AlertLog().empty());
  EXPECT_EQ(Written(Target()), before);
}

}  // namespace
}  // namespace tph::test
