// The raw audio file dialogs on the headless host: the choose, open and save areas shown from the
// parameters and read back before the callback, the last raw-file rate, and the raw-format question whose
// answer opens a headerless file of known bytes through the audio file factory.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "Application/FileDialogs/CXNavRawAudioFile.h"
#include "Application/FileDialogs/CXRawFileFormatDLG.h"
#include "AudioEngine/RecorderTestSupport.h"
#include "AudioFiles/CAudioFile.h"
#include "AudioFiles/CAudioFileFactory.h"
#include "ClassLib/LException.h"
#include "Core/EditModel/CAudioFilePrms.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Files/CXFileNavigationClient.h"
#include "CoreFoundation/CFURL.h"
#include "GUI/Toolkit/Dialogs/CXDialog.h"
#include "GUI/Toolkit/Dialogs/WhileModal.h"
#include "System/MacErrors.h"
#include "Toolbox/Controls.h"
#include "Toolbox/HIView.h"
#include "Toolbox/MacWindows.h"
#include "Toolbox/Testing/TBTest.h"

namespace tph::test {
namespace {

// Drives the dialogs through scripted user actions and compares what the controls show with the
// CAudioFilePrms that reach a recording callback. A RawCalls travels through each dialog disguised
// as the SInt32* user data, and RecordRaw casts it back. With a parent window the ask returns
// while the dialog is still up, so its controls can be read before the scripted answer and a Step;
// without one the answers must be queued before the call. Dialogs are made with new and not
// deleted here, so the fixture counts live objects to prove that they free themselves. The last
// raw rate is a global, which the fixture saves and puts back.
class ProbedRawDialog : public CXNavRawAudioFile {
public:
  ProbedRawDialog() { ++sAlive; }
  ~ProbedRawDialog() override { --sAlive; }
  using CXAudioFileFactoryUtilities::FindAreaControl;
  static inline int sAlive = 0;
};

// What the raw callbacks received.
struct RawCalls {
  std::vector<std::string> names;
  std::vector<unsigned char> flags;
  std::vector<CAudioFilePrms> prms;
  // Names the file at which RecordRaw answers with an error; it is set before the dialog is asked.
  std::string failOn;
};

// Only the file name is kept, so the expectations don't depend on where the sandbox folder lies.
std::string NameOf(CFURLRef inURL) {
  UInt8 path[1024] = {};
  CFURLGetFileSystemRepresentation(inURL, true, path, sizeof path);
  return std::filesystem::path(reinterpret_cast<char*>(path)).filename().string();
}

// The call is recorded before the result is chosen, so a file that fails is still in the lists.
// The parameters are copied because the tests read them after the dialog is gone. -43 is the Mac
// "file not found" error.
SInt32 RecordRaw(CFURLRef inURL, unsigned char inFlag, CAudioFilePrms* inPrms, CXFileNavigationClient*,
                 SInt32* inUserData) {
  auto* calls = reinterpret_cast<RawCalls*>(inUserData);
  calls->names.push_back(NameOf(inURL));
  calls->flags.push_back(inFlag);
  calls->prms.push_back(*inPrms);
  return calls->names.back() == calls->failOn ? -43 : 0;
}

// The save callback's bool is dropped and 0 is recorded in its place, so the flags mean nothing
// for a save.
SInt32 RecordRawSave(CFURLRef inURL, bool, CAudioFilePrms* inPrms, CXFileNavigationClient*, SInt32* inUserData) {
  return RecordRaw(inURL, 0, inPrms, nullptr, inUserData);
}

// Filled by position throughout the tests: a field moved here must be moved in Of and in each case
// table too. The floats field is what tells 32-bit float from 32-bit integer, as bits is 32 for
// both.
struct Settings {
  UInt16 bits;
  UInt8 floats;
  UInt16 channels;
  float rate;
  SInt32 order;
  UInt32 offset;
};

Settings Of(const CAudioFilePrms& inPrms) {
  return {inPrms.GetBitPerSample(), inPrms.GetAre32BitsFloats(), inPrms.GetNumOfChannels(), inPrms.GetSamplingFreq(),
          inPrms.GetByteOrder(),    inPrms.GetSampleOffset()};
}

// Compares field by field so that a failure names the setting that differs. The rates must match
// exactly, without a tolerance.
void ExpectSettings(const CAudioFilePrms& inPrms, const Settings& inExpected) {
  const Settings got = Of(inPrms);
  EXPECT_EQ(got.bits, inExpected.bits);
  EXPECT_EQ(got.floats, inExpected.floats);
  EXPECT_EQ(got.channels, inExpected.channels);
  EXPECT_EQ(got.rate, inExpected.rate);
  EXPECT_EQ(got.order, inExpected.order);
  EXPECT_EQ(got.offset, inExpected.offset);
}

class RawAudioFileDialogsTest : public RecordingSandbox {
protected:
  void SetUp() override {
    RecordingSandbox::SetUp();
    // Starts each test from zero, so that a dialog left behind by one test isn't counted against
    // the next.
    ProbedRawDialog::sAlive = 0;
    mLastRate = gLastRawFileSampleRate;
  }
  void TearDown() override {
    // Counted before the window is disposed: a dialog that would go away only with its parent
    // window still shows up as left behind.
    EXPECT_EQ(ProbedRawDialog::sAlive, 0) << "a dialog's object was left behind";
    if (mWindow != nullptr) DisposeWindow(mWindow);
    gLastRawFileSampleRate = mLastRate;
    RecordingSandbox::TearDown();
  }
  // Made on first use and kept until TearDown, so the cases of a loop share one window. The Rect
  // is top, left, bottom, right: 400 high and 600 wide.
  WindowRef Window() {
    const Rect bounds{100, 100, 500, 700};
    if (mWindow == nullptr) CreateNewWindow(kDocumentWindowClass, 0, &bounds, &mWindow);
    return mWindow;
  }
  std::string Raw(const std::string& inName, const std::string& inBytes = std::string(64, '\0')) {
    const std::string path = Path(inName);
    SandboxHome::WriteFile(path, inBytes);
    return path;
  }
  SInt32 Choose(unsigned char inFlag, WindowRef inWindow, ProbedRawDialog** outDialog = nullptr) {
    auto* dialog = new ProbedRawDialog;
    // Lent to the test only while the dialog is up. Once the answer has been handled the object
    // has deleted itself and the pointer dangles.
    if (outDialog != nullptr) *outDialog = dialog;
    return dialog->AskChooseOneFile(inFlag, RecordRaw, nullptr, nullptr, inWindow, &mClient,
                                    reinterpret_cast<SInt32*>(&mCalls), nullptr, nullptr, nullptr);
  }

  CXFileNavigationClient mClient;
  // Its address is the user data of the dialogs, so the tests clear it by assignment and it stays
  // in place.
  RawCalls mCalls;
  WindowRef mWindow = nullptr;
  float mLastRate = 44100.0f;
};

TEST_F(RawAudioFileDialogsTest, TheChooseAreaStartsOnTheDefaultsAndHandsThemOverUnchanged) {
  const std::string file = Raw("take.raw");
  ProbedRawDialog* dialog = nullptr;
  ASSERT_EQ(Choose(1, Window(), &dialog), 0);
  // Must be called before the file is chosen, as it looks into the living dialog. A pop-up's value
  // is the number of its item, counted from 1, so 2 in control 1001 stands for 16-bit.
  const auto value = [&](SInt32 inID) { return GetControl32BitValue(dialog->FindAreaControl(inID)); };
  EXPECT_EQ(value(1001), 2) << "16-bit";
  EXPECT_EQ(value(1002), 1) << "stereo";
  EXPECT_EQ(value(1005), 1) << "big-endian";
  EXPECT_EQ(value(2000), 1) << "the flag";
  EXPECT_EQ(TBTest::ControlText(dialog->FindAreaControl(1003)), "44100");
  EXPECT_EQ(TBTest::ControlText(dialog->FindAreaControl(1004)), "0");
  for (SInt32 id : {1000, 3000, 3001}) EXPECT_EQ(dialog->FindAreaControl(id), nullptr) << id;
  TBTest::Nav().Choose(file);
  // Lets the queued choice be handled; the callback runs and the dialog goes, so its controls
  // can't be read from here on.
  TBTest::Step();
  ASSERT_EQ(mCalls.names, std::vector<std::string>{"take.raw"});
  EXPECT_EQ(mCalls.flags, std::vector<unsigned char>{1});
  ExpectSettings(mCalls.prms[0], {16, 0, 2, 44100.0f, kByteOrderBigEndian, 0});
}

TEST_F(RawAudioFileDialogsTest, TheUsersChoicesInTheOpenAreaReachTheCallback) {
  struct Case {
    const char* what;
    std::vector<std::pair<SInt32, MenuItemIndex>> choices;
    std::vector<std::pair<SInt32, const char*>> typed;
    Settings expected;
  };
  // Each case starts from the defaults and lists only what the user changes. Twenty nines exceed
  // even 64 bits, so the expected 192000 and 4294967295 show that the number is held at the limit
  // and doesn't wrap. Items 4 and 5 of control 1001 both give 32 bits and differ only in the float
  // flag.
  const Case cases[] = {
      {"a negative offset is 0, a low rate the least", {}, {{1004, "-10"}, {1003, "7000"}},
       {16, 0, 2, 8000.0f, kByteOrderBigEndian, 0}},
      {"twenty digits", {}, {{1004, "99999999999999999999"}, {1003, "99999999999999999999"}},
       {16, 0, 2, 192000.0f, kByteOrderBigEndian, std::numeric_limits<UInt32>::max()}},
      {"24-bit mono little-endian at an offset", {{1001, 3}, {1002, 2}, {1005, 2}}, {{1004, "128"}, {1003, "48000"}},
       {24, 0, 1, 48000.0f, kByteOrderLittleEndian, 128}},
      {"32-bit float", {{1001, 5}}, {}, {32, 1, 2, 44100.0f, kByteOrderBigEndian, 0}},
      {"32-bit integer", {{1001, 4}}, {}, {32, 0, 2, 44100.0f, kByteOrderBigEndian, 0}},
  };
  const std::string file = Raw("take.raw");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    mCalls = RawCalls{};
    for (const auto& [id, item] : c.choices) {
      // The item is set before the click that opens the pop-up, one pair for each choice.
      TBTest::Popup(item);
      TBTest::Nav().Click({'afFu', id});
    }
    for (const auto& [id, text] : c.typed) TBTest::Nav().Type({'afFu', id}, text);
    // Queued ahead of the call below: with no parent window the dialog is over, callback included,
    // when Choose returns.
    TBTest::Nav().Choose(file);
    ASSERT_EQ(Choose(0, nullptr), 0);
    ASSERT_EQ(mCalls.prms.size(), 1u);
    EXPECT_EQ(mCalls.flags, std::vector<unsigned char>{0});
    ExpectSettings(mCalls.prms[0], c.expected);
  }
}

TEST_F(RawAudioFileDialogsTest, OpeningSeveralFilesGivesEachTheSettingsUntilOneFails) {
  const std::vector<std::string> files = {Raw("a.raw"), Raw("b.raw"), Raw("c.raw")};
  mCalls.failOn = "b.raw";
  // The open dialog takes no user data: the callbacks get what an earlier call of the object left.
  struct Again : public ProbedRawDialog {
    // Puts the recorder straight into the inherited field, which RecordRaw then receives as its
    // user data.
    explicit Again(SInt32* inUserData) { mUserData = inUserData; }
  };
  TBTest::Popup(2);
  // The item 2 set above answers the click on 1002 and means mono. The click on 2000 changes the
  // checkbox, yet the callbacks still get the 1 passed to AskGetFileList.
  TBTest::Nav().Click({'afFu', 1002}).Click({'afFu', 2000}).Open(files);
  auto* again = new Again(reinterpret_cast<SInt32*>(&mCalls));
  // The ask itself returns 0 although b.raw fails with -43; the failure shows only in c.raw not
  // being reached.
  ASSERT_EQ(again->AskGetFileList(1, RecordRaw, nullptr, nullptr, nullptr, &mClient), 0);
  EXPECT_EQ(mCalls.names, (std::vector<std::string>{"a.raw", "b.raw"}));
  EXPECT_EQ(mCalls.flags, (std::vector<unsigned char>{1, 1})) << "the checkbox is not read back";
  for (const CAudioFilePrms& prms : mCalls.prms) EXPECT_EQ(prms.GetNumOfChannels(), 1);
}

TEST_F(RawAudioFileDialogsTest, TheSaveAreaStartsOnTheExportedParameters) {
  struct Case {
    const char* what;
    Settings given;
    std::vector<SInt32> values;  // 1001, 1002, 1005 as shown
    Settings saved;              // read back without changes
  };
  // In the last case 4 channels and byte order 7 have no matching item, so both pop-ups stay on
  // item 1. Reading back gives what is shown, not what was given: 2 channels and order 1.
  const Case cases[] = {
      {"32-bit float", {32, 1, 2, 48000.0f, kByteOrderBigEndian, 0}, {5, 1, 1}, {32, 1, 2, 48000.0f, 1, 0}},
      {"little-endian mono", {16, 0, 1, 22050.0f, kByteOrderLittleEndian, 0}, {2, 2, 2}, {16, 0, 1, 22050.0f, 2, 0}},
      {"4 channels leave the pop-up as the nib has it", {8, 0, 4, 44100.0f, 7, 0}, {1, 1, 1},
       {8, 0, 2, 44100.0f, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    mCalls = RawCalls{};
    CAudioFilePrms given;
    given.SetBitPerSample(c.given.bits);
    given.Set32BitsAreFloats(c.given.floats);
    given.SetNumOfChannels(c.given.channels);
    given.SetSamplingFreq(c.given.rate);
    given.SetByteOrder(c.given.order);
    // No control in the area shows the type, so finding it in the callback proves that the
    // parameters start from the caller's and not from blank ones.
    given.SetFileType('RAW ');
    auto* dialog = new ProbedRawDialog;
    ASSERT_EQ(dialog->AskPutFile(&given, CFSTR("Take.raw"), 'RAW ', RecordRawSave, Window(), &mClient,
                                 reinterpret_cast<SInt32*>(&mCalls), nullptr, nullptr, nullptr),
              0);
    // Read before the save is queued, because the Step after it ends the dialog.
    std::vector<SInt32> shown;
    for (SInt32 id : {1001, 1002, 1005}) shown.push_back(GetControl32BitValue(dialog->FindAreaControl(id)));
    EXPECT_EQ(shown, c.values);
    EXPECT_EQ(dialog->FindAreaControl(1004), nullptr) << "no offset in the save area";
    EXPECT_EQ(dialog->FindAreaControl(1000), nullptr) << "no format pop-up";
    TBTest::Nav().SaveAs(Path(""), "Take.raw");
    TBTest::Step();
    ASSERT_EQ(mCalls.prms.size(), 1u);
    ExpectSettings(mCalls.prms[0], c.saved);
    EXPECT_EQ(mCalls.prms[0].GetAudioFileType(), OSType('RAW ')) << "the caller's file type";
    EXPECT_EQ(given.GetNumOfChannels(), c.given.channels) << "the caller's parameters are not changed";
  }
}

TEST_F(RawAudioFileDialogsTest, TheLastRawRateTakesOnlyRatesAboveZero) {
  // The order matters: -48000 follows an accepted 48000, so a refusal is also tested against a
  // rate other than the starting one. NaN fails every comparison, so a plain test for "zero or
  // less" would let it through, and infinity is above zero but refused as well.
  const std::pair<float, SInt16> cases[] = {
      {0.0f, kResultBadValue},
      {-1.0f, kResultBadValue},
      {std::numeric_limits<float>::quiet_NaN(), kResultBadValue},
      {std::numeric_limits<float>::infinity(), kResultBadValue},
      {48000.0f, 0},
      {-48000.0f, kResultBadValue},
      {22050.5f, 0},
  };
  gLastRawFileSampleRate = 44100.0f;
  // Follows the expected global through the table: 44100 over the four refusals, 48000 for the
  // next two cases, then 22050.5.
  float kept = 44100.0f;
  for (const auto& [rate, result] : cases) {
    EXPECT_EQ(CXRawFileFormatDLG::SetRawFileSampleRate(rate), result) << rate;
    if (result == 0) kept = rate;
    EXPECT_EQ(gLastRawFileSampleRate, kept) << rate;
  }
}

// --- The raw-format question ---

ControlRef Control(WindowRef inWindow, OSType inSignature, SInt32 inID) {
  const ControlID id{inSignature, inID};
  // Stays null when the window has no such control. The signature is a parameter because the
  // fields use 'afFu' while the OK and Cancel buttons carry the dialog's own.
  ControlRef control = nullptr;
  GetControlByID(inWindow, &id, &control);
  return control;
}

std::string TextOf(WindowRef inWindow, SInt32 inID) {
  return TBTest::ControlText(Control(inWindow, 'afFu', inID));
}

void SetTextOf(WindowRef inWindow, SInt32 inID, CFStringRef inText) {
  HIViewSetText(Control(inWindow, 'afFu', inID), inText);
}

TEST_F(RawAudioFileDialogsTest, TheRawFormatQuestionProposesTheLastRateAndKeepsTheConfirmedOne) {
  ASSERT_EQ(CXRawFileFormatDLG::SetRawFileSampleRate(22050.0f), 0);
  CAudioFilePrms prms;
  std::vector<std::string> shown;
  {
    // Must exist before AskRawFileFormat, which returns only after a button ends the dialog; the
    // function therefore has to finish with a click. The block ends its life before the next one
    // is set up.
    toolkit_test::WhileModal user([&](WindowRef inDialog) {
      // The order of these two loops is the order of the expected list: rate, offset, then the
      // three pop-ups.
      for (SInt32 id : {1003, 1004}) shown.push_back(TextOf(inDialog, id));
      for (SInt32 id : {1001, 1002, 1005})
        shown.push_back(std::to_string(GetControl32BitValue(Control(inDialog, 'afFu', id))));
      SetControl32BitValue(Control(inDialog, 'afFu', 1001), 3);
      SetControl32BitValue(Control(inDialog, 'afFu', 1002), 2);
      SetControl32BitValue(Control(inDialog, 'afFu', 1005), 2);
      SetTextOf(inDialog, 1003, CFSTR("96000"));
      SetTextOf(inDialog, 1004, CFSTR("44"));
      TBTest::Click(Control(inDialog, kCXDialogSignature, kCXDialogOKButtonID));
    });
    ASSERT_EQ(CXRawFileFormatDLG::AskRawFileFormat(&prms), 0);
    // Without this, a question that returned 0 without showing a dialog would be noticed only by
    // its side effects.
    EXPECT_TRUE(user.ran);
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"22050", "0", "2", "1", "1"}));
  ExpectSettings(prms, {24, 0, 1, 96000.0f, kByteOrderLittleEndian, 44});
  EXPECT_EQ(gLastRawFileSampleRate, 96000.0f);

  // Cancel: -128, the parameters as they were and the last rate kept.
  const CAudioFilePrms before = prms;
  {
    toolkit_test::WhileModal user([&](WindowRef inDialog) {
      shown = {TextOf(inDialog, 1003)};
      // A rate that must go nowhere: after Cancel neither the parameters nor the global may hold
      // 8000.
      SetTextOf(inDialog, 1003, CFSTR("8000"));
      TBTest::Click(Control(inDialog, kCXDialogSignature, kCXDialogCancelButtonID));
    });
    EXPECT_EQ(CXRawFileFormatDLG::AskRawFileFormat(&prms), userCanceledErr);
  }
  EXPECT_EQ(shown, std::vector<std::string>{"96000"});
  ExpectSettings(prms, Of(before));
  EXPECT_EQ(gLastRawFileSampleRate, 96000.0f);
  EXPECT_EQ(CXRawFileFormatDLG::AskRawFileFormat(nullptr), SInt32(err_NilPointer));
}

TEST_F(RawAudioFileDialogsTest, TheRawFormatQuestionsFieldsConfirmWithReturnAndCancelWithEscape) {
  const std::pair<TBTest::Key, SInt32> cases[] = {
      {TBTest::Key::kReturn, 0}, {TBTest::Key::kEnter, 0}, {TBTest::Key::kEscape, userCanceledErr}};
  for (const auto& [key, result] : cases) {
    CAudioFilePrms prms;
    std::string typed;
    // The copy key = key is needed because C++17 doesn't let a lambda capture a structured binding
    // by reference.
    toolkit_test::WhileModal user([&, key = key](WindowRef inDialog) {
      // The keys go to the focused control, so Return and Escape are tested as pressed inside the
      // rate field.
      SetKeyboardFocus(inDialog, Control(inDialog, 'afFu', 1003), kControlEditTextPart);
      TBTest::Type("a9");
      // The typed keys have to be handled before the text is read and before the key that closes
      // the dialog.
      TBTest::RunInput();
      typed = TextOf(inDialog, 1003);
      TBTest::PressKey(key);
    });
    EXPECT_EQ(CXRawFileFormatDLG::AskRawFileFormat(&prms), result);
    // Only the two typed characters are looked for, so the test doesn't depend on where the 9
    // lands in the proposed rate.
    EXPECT_NE(typed.find('9'), std::string::npos) << typed;
    EXPECT_EQ(typed.find('a'), std::string::npos) << "the letter is refused: " << typed;
  }
}

TEST_F(RawAudioFileDialogsTest, TheConfirmedFormatOpensARawFileOfKnownBytes) {
  // Four bytes of junk, then 16-bit big-endian stereo frames: (0x0102, -2), (0x7FFF, 0x8000).
  const std::string bytes = std::string("junk") + std::string("\x01\x02\xFF\xFE\x7F\xFF\x80\x00", 8);
  // The explicit length 8 keeps the closing zero byte, which a plain C string would lose. That
  // makes 12 bytes: 4 to skip, then 8 / (2 channels * 2 bytes) = 2 frames.
  const std::string path = Raw("take.bin", bytes);
  CAudioFilePrms prms;
  {
    toolkit_test::WhileModal user([&](WindowRef inDialog) {
      // Only the offset is entered, since the proposed 16-bit, stereo and big-endian already fit
      // the bytes.
      SetTextOf(inDialog, 1004, CFSTR("4"));
      TBTest::Click(Control(inDialog, kCXDialogSignature, kCXDialogOKButtonID));
    });
    ASSERT_EQ(CXRawFileFormatDLG::AskRawFileFormat(&prms), 0);
  }
  FSRef ref = RefOf(path);
  CAudioFile* file = nullptr;
  ASSERT_EQ(CAudioFileFactory::GetAudioFileFactory()->GetAudioFileFromFile(&file, &ref, 0, 1, 0, 0, 1, &prms), 0);
  ASSERT_NE(file, nullptr);
  float left[2] = {}, right[2] = {};
  // One buffer for each channel: the interleaved frames come back separated into left and right.
  float* pair[] = {left, right};
  UInt32 read = 0;
  EXPECT_EQ(file->ReadSync(pair, 2, 2, &read, 0, 0, 1), 0);
  EXPECT_EQ(read, 2u);
  // 0x0102 is 258, while swapped bytes would give 0x0201, or 513. Samples are divided by 32768, so
  // 0x8000 becomes exactly -1 and 0x7FFF stays just below 1.
  EXPECT_EQ(left[0], float(0x0102) / 32768.0f);
  EXPECT_EQ(right[0], -2.0f / 32768.0f);
  EXPECT_EQ(left[1], 32767.0f / 32768.0f);
  EXPECT_EQ(right[1], -1.0f);
  file->Release(nullptr);
}

}  // namespace
}  // namespace tph::test
