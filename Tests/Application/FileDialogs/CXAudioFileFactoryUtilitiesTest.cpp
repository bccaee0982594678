// The audio file dialogs on the headless host: the save areas (format, resolution, channels and rate shown
// from the parameters, their interlocks, read back before the callback), the areas of each kind, the key
// filter of the number fields, the custom area's size negotiation, and the new-file dialogs of the
// document manager and of the recorders.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Application/FileDialogs/CXAudioFileFactoryUtilities.h"
#include "Application/Shell/CAppSeams.h"
#include "AudioEngine/CAudioRecorder.h"
#include "AudioEngine/RecorderTestSupport.h"
#include "ClassLib/LException.h"
#include "Core/EditModel/CAudioFilePrms.h"
#include "Core/Files/CXFileNavigationClient.h"
#include "CoreFoundation/CFString.h"
#include "CoreFoundation/CFURL.h"
#include "Support/CFTestSupport.h"
#include "Support/PlatformSandbox.h"
#include "System/MacErrors.h"
#include "Toolbox/Controls.h"
#include "Toolbox/MacWindows.h"
#include "Toolbox/Testing/TBTest.h"

namespace {

// Resolves the URL against its base and gives an empty string when the conversion fails, for
// instance when the path does not fit the 1024 bytes.
std::string PathOf(CFURLRef inURL) {
  UInt8 path[1024] = {};
  return CFURLGetFileSystemRepresentation(inURL, true, path, sizeof path) ? reinterpret_cast<char*>(path) : "";
}

// The dialog with its area's controls in reach, counted to see that the dialog deletes it.
class ProbedDialog : public CXAudioFileFactoryUtilities {
public:
  // Tests create dialogs with new and never delete them, so this count is the evidence that a
  // dialog deleted itself once it had ended.
  ProbedDialog() { ++sAlive; }
  ~ProbedDialog() override { --sAlive; }
  using CXAudioFileFactoryUtilities::FindAreaControl;
  // Static, so it is shared by all tests in the process; the fixture sets it to 0 before each test
  // and expects 0 afterwards.
  static inline int sAlive = 0;
};

// What a save callback received: the file's name, the parameters and the dialog's controls at that moment.
struct Saved {
  // Tells "never called" from "called once". A dialog that was cancelled returns 0 just like one
  // that saved, so the tests look here and not at the result alone.
  int calls = 0;
  std::string name;
  bool replacing = false;
  // A copy taken during the callback, so that it can be examined after the dialog and its own
  // parameters are gone.
  CAudioFilePrms prms;
  // Kept for comparing addresses only; it must not be followed once the callback has returned.
  CAudioFilePrms* handed = nullptr;
};

// The user data is the address of a Saved passed through the SInt32* the dialogs carry, so it has
// to be cast back to exactly that type. Returning 0 reports success to the dialog.
SInt32 RecordSave(CFURLRef inURL, bool inReplacing, CAudioFilePrms* inPrms, CXFileNavigationClient*,
                  SInt32* inUserData) {
  auto* saved = reinterpret_cast<Saved*>(inUserData);
  ++saved->calls;
  saved->name = std::filesystem::path(PathOf(inURL)).filename().string();
  saved->replacing = inReplacing;
  saved->handed = inPrms;
  if (inPrms != nullptr) saved->prms = *inPrms;
  return 0;
}

// Builds parameters in one expression for the case tables. inFloats says whether 32-bit samples
// are floats, and the cases set it to 1 only together with 32 bits.
CAudioFilePrms Prms(OSType inType, UInt16 inBits, UInt8 inFloats, UInt16 inChannels, float inRate) {
  CAudioFilePrms prms;
  prms.SetFileType(inType);
  prms.SetBitPerSample(inBits);
  prms.Set32BitsAreFloats(inFloats);
  prms.SetNumOfChannels(inChannels);
  prms.SetSamplingFreq(inRate);
  return prms;
}

// Holds what the callbacks need (client, result, window) as members. A sheet is answered only in a
// later Step, after the call that showed it has returned, so these addresses must last for the
// whole test.
class AudioFileDialogsTest : public tph::test::PlatformSandbox {
protected:
  void SetUp() override {
    PlatformSandbox::SetUp();
    Sandbox().Make("takes");
    ProbedDialog::sAlive = 0;
  }
  void TearDown() override {
    // Checked before the window is disposed of: a sheet's dialog ends together with its window, so
    // counting afterwards would hide one that was left up.
    EXPECT_EQ(ProbedDialog::sAlive, 0) << "a dialog's object was left behind";
    if (mWindow != nullptr) DisposeWindow(mWindow);
    PlatformSandbox::TearDown();
  }
  WindowRef Window() {
    // A Rect is top, left, bottom, right, so this window is 400 high and 600 wide. It is made on
    // the first request, which leaves the modal tests without any window.
    const Rect bounds{100, 100, 500, 700};
    if (mWindow == nullptr) CreateNewWindow(kDocumentWindowClass, 0, &bounds, &mWindow);
    return mWindow;
  }
  // An application-modal save dialog of the kind over the parameters, answered by the script.
  SInt32 AskSave(SInt32 inKind, CAudioFilePrms* inPrms, CFStringRef inName) {
    // The dialog is not deleted here because it disposes of itself. The null where other tests
    // pass Window() makes it modal: the call returns only after the answer, so clicks, typing and
    // the answer must be queued in TBTest::Nav() beforehand.
    auto* dialog = new ProbedDialog;
    return dialog->AskPutFile(inKind, inPrms, inName, 'AIFF', RecordSave, nullptr, &mClient,
                              reinterpret_cast<SInt32*>(&mSaved), nullptr, nullptr, nullptr);
  }

  CXFileNavigationClient mClient;
  Saved mSaved;
  WindowRef mWindow = nullptr;
};

// --- The save areas ---

struct SaveCase {
  // One row gives the starting parameters and offered name, what the user does, and then what the
  // callback must receive.
  const char* what;
  CAudioFilePrms given;
  const char* name;
  std::vector<std::pair<SInt32, MenuItemIndex>> choices;  // pop-up (control number) and the item chosen
  const char* typedRate;                                  // null: the rate as shown
  OSType type;
  UInt16 bits;
  UInt8 floats;
  UInt16 channels;
  float rate;
  const char* savedName;
};

TEST_F(AudioFileDialogsTest, TheSaveAreaShowsTheParametersAndReadsTheUsersChoicesBack) {
  // Pop-up items count from 1 and are not the values themselves: in 1000, items 1, 2 and 3 are
  // AIFF, SD II and WAVE; in 1001, item 1 is 8 bits and item 5 is 32-bit float; in 1002, item 2 is
  // one channel while item 4 is four. So {1000, 2} on 32-bit float AIFF parameters picks SD II,
  // and the interlock turns the expected float flag from 1 to 0 while the bits stay 32.
  const SaveCase cases[] = {
      {"WAVE parameters start on WAVE", Prms('WAVE', 16, 0, 2, 44100), "Take.aif", {}, nullptr, 'WAVE', 16, 0, 2,
       44100, "Take.wav"},
      {"choosing AIFF renames the file", Prms('WAVE', 16, 0, 2, 44100), "Take.wav", {{1000, 1}}, nullptr, 'AIFF', 16,
       0, 2, 44100, "Take.aif"},
      {"a name without an extension gets one", Prms('Sd2f', 24, 0, 1, 48000), "Take", {}, nullptr, 'Sd2f', 24, 0, 1,
       48000, "Take.sd2"},
      {"SD II while float is chosen gives 32-bit integers", Prms('AIFF', 32, 1, 2, 44100), "Take.aif", {{1000, 2}},
       nullptr, 'Sd2f', 32, 0, 2, 44100, "Take.sd2"},
      {"float while SD II is chosen gives 32-bit integers", Prms('Sd2f', 16, 0, 2, 44100), "Take.sd2", {{1001, 5}},
       nullptr, 'Sd2f', 32, 0, 2, 44100, "Take.sd2"},
      {"float in AIFF stays float", Prms('AIFF', 16, 0, 2, 44100), "Take.aif", {{1001, 5}}, nullptr, 'AIFF', 32, 1, 2,
       44100, "Take.aif"},
      {"8-bit mono", Prms('AIFF', 16, 0, 2, 44100), "Take.aif", {{1001, 1}, {1002, 2}}, nullptr, 'AIFF', 8, 0, 1,
       44100, "Take.aif"},
      {"four channels", Prms('WAVE', 16, 0, 1, 44100), "Take.wav", {{1002, 4}}, nullptr, 'WAVE', 16, 0, 4, 44100,
       "Take.wav"},
      {"a rate below the least is raised", Prms('AIFF', 16, 0, 2, 44100), "Take.aif", {}, "4000", 'AIFF', 16, 0, 2,
       8000, "Take.aif"},
      {"a rate above the most is lowered", Prms('AIFF', 16, 0, 2, 44100), "Take.aif", {}, "200000", 'AIFF', 16, 0, 2,
       192000, "Take.aif"},
      {"twenty digits are the most", Prms('AIFF', 16, 0, 2, 44100), "Take.aif", {}, "99999999999999999999", 'AIFF', 16,
       0, 2, 192000, "Take.aif"},
      {"an emptied field is the least", Prms('AIFF', 16, 0, 2, 44100), "Take.aif", {}, "", 'AIFF', 16, 0, 2, 8000,
       "Take.aif"},
      {"6 channels leave the pop-up as the nib has it", Prms('AIFF', 16, 0, 6, 22050), "Take.aif", {}, nullptr, 'AIFF',
       16, 0, 2, 22050, "Take.aif"},
  };
  for (const SaveCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The rows share mSaved, so without this reset the call count of the second row would already
    // be 2.
    mSaved = Saved{};
    // The dialog gets a copy, which leaves the row itself as the reference for the check that the
    // caller's parameters stay unchanged.
    CAudioFilePrms given = c.given;
    CFStringRef name = CFStringCreateWithCString(nullptr, c.name, kCFStringEncodingUTF8);
    // The item is queued before the click that opens the pop-up. In the "8-bit mono" row this
    // makes two pairs, first item 1 for control 1001 and then item 2 for control 1002.
    for (const auto& [id, item] : c.choices) {
      TBTest::Popup(item);
      TBTest::Nav().Click({'afFu', id});
    }
    if (c.typedRate != nullptr) TBTest::Nav().Type({'afFu', 1003}, c.typedRate);
    TBTest::Nav().SaveAs(Path("takes"), "");  // the name the dialog shows
    ASSERT_EQ(AskSave(0, &given, name), 0);
    // The string was made by a Create function, so it is ours to release; the modal dialog is
    // finished with it by now.
    CFRelease(name);
    ASSERT_EQ(mSaved.calls, 1);
    EXPECT_EQ(mSaved.name, c.savedName);
    EXPECT_EQ(mSaved.prms.GetAudioFileType(), c.type);
    EXPECT_EQ(mSaved.prms.GetBitPerSample(), c.bits);
    EXPECT_EQ(mSaved.prms.GetAre32BitsFloats(), c.floats);
    EXPECT_EQ(mSaved.prms.GetNumOfChannels(), c.channels);
    // An exact comparison is sound here: the rates are whole numbers of at most 192000, and a
    // float holds whole numbers exactly up to 16777216.
    EXPECT_EQ(mSaved.prms.GetSamplingFreq(), c.rate);
    EXPECT_NE(mSaved.handed, &given) << "the dialog's own copy";
    // The caller's parameters never change.
    EXPECT_EQ(given.GetAudioFileType(), c.given.GetAudioFileType());
    EXPECT_EQ(given.GetBitPerSample(), c.given.GetBitPerSample());
    EXPECT_EQ(given.GetNumOfChannels(), c.given.GetNumOfChannels());
    EXPECT_EQ(given.GetSamplingFreq(), c.given.GetSamplingFreq());
  }
}

TEST_F(AudioFileDialogsTest, TheSaveSheetShowsTheParametersBeforeTheAnswer) {
  CAudioFilePrms given = Prms('WAVE', 32, 1, 1, 96000);
  // None of the area's four controls shows the BPM, so its arrival in the callback shows that the
  // dialog copies the whole parameters and not just the fields it displays.
  given.SetBPM(120);
  auto* dialog = new ProbedDialog;
  // With a window given, the dialog is a sheet and the call returns while it is still up. That is
  // what lets the controls be read below before any answer exists.
  ASSERT_EQ(dialog->AskPutFile(0, &given, CFSTR("Take.aif"), 'WAVE', RecordSave, Window(), &mClient,
                               reinterpret_cast<SInt32*>(&mSaved), nullptr, nullptr, nullptr),
            0);
  EXPECT_TRUE(TBTest::NavLog().back().sheet);
  const auto value = [&](SInt32 inID) { return GetControl32BitValue(dialog->FindAreaControl(inID)); };
  // These are item numbers: 3 in the first pop-up is WAVE, 5 in the second is 32-bit float and 2
  // in the third is mono, matching the parameters given above.
  EXPECT_EQ(value(1000), 3);
  EXPECT_EQ(value(1001), 5);
  EXPECT_EQ(value(1002), 2);
  EXPECT_EQ(TBTest::ControlText(dialog->FindAreaControl(1003)), "96000");
  // The answer is only queued here; the callback runs in the Step that follows. The name answered
  // replaces the "Take.aif" the dialog was asked to offer.
  TBTest::Nav().SaveAs(Path("takes"), "Other.wav");
  TBTest::Step();
  ASSERT_EQ(mSaved.calls, 1);
  EXPECT_EQ(mSaved.name, "Other.wav");
  EXPECT_EQ(mSaved.prms.GetBPM(), 120.0f) << "the copy keeps every field";
  EXPECT_EQ(mSaved.prms.GetSamplingFreq(), 96000.0f);
}

TEST_F(AudioFileDialogsTest, EachKindHasItsAreaAndOtherKindsNone) {
  struct KindCase {
    SInt32 kind;
    std::vector<SInt32> controls;  // the area's "afFu" controls; none: no area
  };
  // Kind 3 lacks the rate field 1003. Kinds 5 and -1 have no area, yet their dialog must still
  // open and be cancellable like the others.
  const KindCase cases[] = {
      {0, {1000, 1001, 1002, 1003}}, {1, {1000, 1001, 1002, 1003}}, {2, {1000, 1001, 1002, 1003}},
      {3, {1000, 1001, 1002}},       {5, {}},                       {-1, {}},
  };
  for (const KindCase& c : cases) {
    SCOPED_TRACE(c.kind);
    std::vector<SInt32> found;
    auto* dialog = new ProbedDialog;
    CAudioFilePrms given = Prms('AIFF', 16, 0, 2, 44100);
    ASSERT_EQ(dialog->AskPutFile(c.kind, &given, CFSTR("Take.aif"), 'AIFF', RecordSave, Window(), &mClient,
                                 reinterpret_cast<SInt32*>(&mSaved), nullptr, nullptr, nullptr),
              0);
    // The list also holds numbers that belong to the open area, so an area mixed up with another
    // one is noticed. It is in ascending order, as the expected lists are, because the vectors are
    // compared element by element.
    for (SInt32 id : {1000, 1001, 1002, 1003, 1004, 1005, 2000, 3000, 3001}) {
      if (dialog->FindAreaControl(id) != nullptr) found.push_back(id);
    }
    EXPECT_EQ(found, c.controls);
    // The width comes from the log of what the host was asked for: it must be above 0 exactly when
    // the kind has controls.
    const Rect area = TBTest::NavLog().back().customArea;
    EXPECT_EQ(area.right - area.left > 0, !c.controls.empty());
    // Each round ends its own sheet, since the next one opens on the same window and the fixture
    // expects no dialog to be left over.
    TBTest::Nav().Cancel();
    TBTest::Step();
  }
}

// A client whose window carries its sheets and goes with it.
class WindowedClient : public CXFileNavigationClient {
public:
  // The list of calls is held by reference and must outlive the client: "cancel" and "unlock" are
  // still added while the client is being destroyed.
  explicit WindowedClient(std::vector<std::string>& outCalls) : mCalls(outCalls) {
    const Rect bounds{100, 100, 500, 700};
    CreateNewWindow(kDocumentWindowClass, 0, &bounds, &mWindow);
  }
  // The window is disposed of in the destructor's body, when this class's members and overrides
  // still exist. The sheet that ends with the window can therefore still reach UnlockCmds here and
  // not the base class's version.
  ~WindowedClient() override { DisposeWindow(mWindow); }
  WindowRef GetWindow() const override { return mWindow; }
  void LockCmds() override { mCalls.push_back("lock"); }
  void UnlockCmds() override { mCalls.push_back("unlock"); }
  std::vector<std::string>& mCalls;

private:
  WindowRef mWindow = nullptr;
};

// The cast holds only because this callback is set solely on a dialog whose client is a
// WindowedClient.
SInt32 RecordCancel(CXFileNavigationClient* inClient, SInt32*) {
  static_cast<WindowedClient*>(inClient)->mCalls.push_back("cancel");
  return 0;
}

TEST_F(AudioFileDialogsTest, AClientDeletedWhileItsSheetIsUpEndsTheSheetAsACancel) {
  std::vector<std::string> calls;
  auto* client = new WindowedClient(calls);
  auto* dialog = new ProbedDialog;
  dialog->SetCancelCallback(RecordCancel);
  CAudioFilePrms given = Prms('AIFF', 16, 0, 2, 44100);
  // The sheet hangs on the client's own window and not on the fixture's, so deleting the client
  // takes the sheet with it.
  ASSERT_EQ(dialog->AskPutFile(0, &given, CFSTR("Take.aif"), 'AIFF', RecordSave, client->GetWindow(), client,
                               reinterpret_cast<SInt32*>(&mSaved), nullptr, nullptr, nullptr),
            0);
  // The commands are locked as soon as the sheet is up, before the call returns.
  EXPECT_EQ(calls, std::vector<std::string>{"lock"});
  delete client;  // its window goes, and the sheet on it
  // The cancel callback runs before the commands are unlocked, and both have happened by the time
  // delete returns, without a Step.
  EXPECT_EQ(calls, (std::vector<std::string>{"lock", "cancel", "unlock"}));
  EXPECT_EQ(ProbedDialog::sAlive, 0) << "the dialog ended with its window";
  // Gives anything still queued its chance to run, so that the count of 0 also rules out a late
  // save callback.
  TBTest::Step();
  EXPECT_EQ(mSaved.calls, 0);
  EXPECT_EQ(TBTest::NavLog().back().answer, kNavUserActionNone) << "the host had no answer to give";
}

// --- The number fields' keys ---

TEST_F(AudioFileDialogsTest, TheKeyFilterPassesDigitsAndEditingKeysOnly) {
  struct KeyCase {
    SInt16 charCode;
    SInt16 keyCode;
    bool passes;
  };
  // The last row holds the wide values: 0x130 and -208 (0xFF30 in 16 bits) both end in the byte
  // 0x30, which is '0'. A filter that cut the character down to one byte would let them through.
  // Escape and clear share the character 0x1B and differ only in key code; both are blocked.
  const KeyCase cases[] = {
      {'0', 0x1D, true},  {'5', 0x17, true},  {'9', 0x19, true},  {0x1C, 0x7B, true},   // left
      {0x1D, 0x7C, true}, {0x1E, 0x7E, true}, {0x1F, 0x7D, true},                       // right, up, down
      {0x01, 0x73, true}, {0x04, 0x77, true}, {0x0B, 0x74, true}, {0x0C, 0x79, true},   // home, end, pages
      {0x0D, 0x24, true}, {0x03, 0x4C, true}, {0x09, 0x30, true},                       // return, enter, tab
      {0x08, 0x33, true}, {0x7F, 0x75, true},                                           // backspace, delete
      {'a', 0x00, false}, {'Z', 0x06, false}, {'-', 0x1B, false}, {'.', 0x2F, false},   // letters, signs
      {0x1B, 0x35, false}, {0x1B, 0x47, false},                                         // escape, clear
      {0x130, 0x00, false}, {-208, 0x00, false},  // beyond one byte: no digit hides in the low byte
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.charCode);
    // The filter takes pointers that it could write through, so each row is copied into variables
    // first.
    SInt16 key = c.keyCode;
    SInt16 character = c.charCode;
    EventModifiers modifiers = 0;
    EXPECT_EQ(CXAudioFileFactoryUtilities::KeyFilter(nullptr, &key, &character, &modifiers),
              c.passes ? kControlKeyFilterPassKey : kControlKeyFilterBlockKey);
  }
  SInt16 key = 0x1D;
  // 0x1D is the key code of '0' in the table above, so this shows that a key code without a
  // character is not enough to pass.
  EXPECT_EQ(CXAudioFileFactoryUtilities::KeyFilter(nullptr, &key, nullptr, nullptr), kControlKeyFilterBlockKey);
}

// --- The custom area's size ---

TEST_F(AudioFileDialogsTest, TheFirstZeroProposalGetsTheAreasSizeAndLaterOnesSettle) {
  // On the stack, unlike the other dialogs: no Ask call is made on it, so nothing deletes it but
  // the end of the scope.
  ProbedDialog dialog;
  NavCBRec rec{};
  rec.customRect = Rect{0, 0, 0, 0};
  ASSERT_EQ(dialog.HandleCarbonCustomizeEvent(&rec, CFSTR("Put Custom Area"), CFSTR("CXNavResources")), 0);
  // The proposal's corner is at 0, 0, so the answered right and bottom edges are also the area's
  // width and height.
  const SInt16 width = rec.customRect.right;
  const SInt16 height = rec.customRect.bottom;
  EXPECT_GT(width, 0);
  EXPECT_GT(height, 0);
  // These globals remember the edges last answered, not a size: in the moved round below, the
  // expected "width" is 8 + width.
  EXPECT_EQ(gCarbonEventLastTryWidth, width);
  EXPECT_EQ(gCarbonEventLastTryHeight, height);

  struct Round {
    Rect proposed;
    SInt16 right, bottom;  // answered
  };
  // The rounds run in this order on one object, so each builds on the last answer. With an area
  // 400 wide and 150 high, for example, the second round proposes right 500 and bottom 140 and
  // gets 500 and 150; the third proposes just that and it stays.
  const Round rounds[] = {
      {{0, 0, height, width}, width, height},                                    // the answer again: settled
      {{0, 0, SInt16(height - 10), SInt16(width + 100)}, SInt16(width + 100), height},  // wider kept, taller asked
      {{0, 0, height, SInt16(width + 100)}, SInt16(width + 100), height},        // settled on it
      {{0, 0, SInt16(height - 5), SInt16(width - 50)}, width, height},           // too small: the area's size
      {{0, 0, height, SInt16(width - 50)}, width, height},
      {{4, 8, SInt16(4 + height), SInt16(8 + width)}, SInt16(8 + width), SInt16(4 + height)},  // moved: from its corner
  };
  for (const Round& r : rounds) {
    rec.customRect = r.proposed;
    ASSERT_EQ(dialog.HandleCarbonCustomizeEvent(&rec, CFSTR("Put Custom Area"), CFSTR("CXNavResources")), 0);
    EXPECT_EQ(rec.customRect.right, r.right);
    EXPECT_EQ(rec.customRect.bottom, r.bottom);
    EXPECT_EQ(gCarbonEventLastTryWidth, r.right);
    EXPECT_EQ(gCarbonEventLastTryHeight, r.bottom);
  }
  // An unknown name does no harm here because this object already has its area window from the
  // first call. A new object has to make one under that name, so there the same call fails.
  EXPECT_EQ(dialog.HandleCarbonCustomizeEvent(&rec, CFSTR("No Such Area"), CFSTR("CXNavResources")), 0)
      << "the area window is made once per object";
  ProbedDialog other;
  EXPECT_NE(other.HandleCarbonCustomizeEvent(&rec, CFSTR("No Such Area"), CFSTR("CXNavResources")), 0);
  EXPECT_EQ(other.HandleCarbonCustomizeEvent(nullptr, CFSTR("Put Custom Area"), CFSTR("CXNavResources")),
            SInt32(err_NilPointer));
}

// --- The new-file dialogs ---

TEST_F(AudioFileDialogsTest, TheManagersNewFileDialogIsTheModalSaveAreaOfItsParameters) {
  CAudioFilePrms given = Prms('WAVE', 24, 0, 1, 48000);
  TBTest::Popup(2);
  // Queued before the call, because this dialog is modal and returns only when it has been
  // answered.
  TBTest::Nav().Click({'afFu', 1002}).SaveAs(Path("takes"), "");
  ASSERT_EQ(CXAudioFileFactoryUtilities::AskNewAudioFile(&given, CFSTR("Joined"), RecordSave, &mClient,
                                                         reinterpret_cast<SInt32*>(&mSaved)),
            0);
  ASSERT_EQ(mSaved.calls, 1);
  // The offered name has no extension; the WAVE type of the parameters supplies it.
  EXPECT_EQ(mSaved.name, "Joined.wav");
  EXPECT_EQ(mSaved.prms.GetAudioFileType(), OSType('WAVE'));
  EXPECT_EQ(mSaved.prms.GetBitPerSample(), 24);
  EXPECT_EQ(mSaved.prms.GetNumOfChannels(), 1);
  EXPECT_EQ(mSaved.prms.GetSamplingFreq(), 48000.0f);
  const TBTest::NavEntry& asked = TBTest::NavLog().back();
  EXPECT_EQ(asked.kind, TBNavKind::kPutFile);
  EXPECT_FALSE(asked.sheet);
  EXPECT_GT(asked.customArea.right - asked.customArea.left, 0);

  // Without parameters: the defaults; a cancel calls nothing.
  mSaved = Saved{};
  TBTest::Nav().Cancel();
  // Null parameters are allowed, and a cancel still returns 0, which is why the call count is
  // checked as well.
  ASSERT_EQ(CXAudioFileFactoryUtilities::AskNewAudioFile(nullptr, CFSTR("Clip"), RecordSave, &mClient,
                                                         reinterpret_cast<SInt32*>(&mSaved)),
            0);
  EXPECT_EQ(mSaved.calls, 0);
}

TEST_F(AudioFileDialogsTest, TheSeamsSaveDialogIsTheNewFileAreaOfTheRequest) {
  // Must come before the request: it puts this dialog behind CAppSeams::AskPutAudioFile.
  CXAudioFileFactoryUtilities::InstallManagerDialog();
  CAudioFilePrms given = Prms('AIFF', 16, 0, 2, 44100);
  AppAudioPutFileRequest request;
  // The request only points at the parameters, so they have to live through both questions asked
  // with it.
  request.prms = &given;
  request.name = CFSTR("Joined");
  request.client = &mClient;
  request.userData = reinterpret_cast<SInt32*>(&mSaved);
  request.callback = RecordSave;
  TBTest::Nav().SaveAs(Path("takes"), "");
  EXPECT_EQ(CAppSeams::AskPutAudioFile(request), 0);
  ASSERT_EQ(mSaved.calls, 1);
  EXPECT_EQ(mSaved.name, "Joined.aif");
  EXPECT_EQ(mSaved.prms.GetNumOfChannels(), 2);
  EXPECT_EQ(TBTest::NavLog().back().kind, TBNavKind::kPutFile);

  mSaved = Saved{};
  TBTest::Nav().Cancel();
  EXPECT_EQ(CAppSeams::AskPutAudioFile(request), 0);
  EXPECT_EQ(mSaved.calls, 0);
  // The installed dialog is static state and would otherwise carry over into later tests of the
  // process.
  CAppSeams::Reset();
}

class RecorderNewFileTest : public tph::test::RecordingSandbox {
protected:
  void SetUp() override {
    RecordingSandbox::SetUp();
    CXAudioFileFactoryUtilities::InstallRecorderDialog();
    Sandbox().Make("takes");
  }
  void TearDown() override {
    // The recorder goes first, while the sandbox holding its file still stands; then the static
    // dialog hook is cleared for later tests.
    mRecorder.reset();
    CAudioRecorder::SetNewFileDialog(nullptr);
    RecordingSandbox::TearDown();
  }
  // GetFullPathName hands over a reference that is released here. The null check is needed because
  // CFRelease must not be given null.
  std::string FilePath() {
    CFStringRef path = mRecorder->GetFullPathName();
    const std::string text = cftest::UTF8(path);
    if (path != nullptr) CFRelease(path);
    return text;
  }
  std::unique_ptr<CAudioRecorder> mRecorder;
};

TEST_F(RecorderNewFileTest, TheRecorderAsksThroughTheNewRecordingAreaAndRecordsIntoTheChosenFile) {
  mRecorder = std::make_unique<CAudioRecorder>();
  ASSERT_EQ(mRecorder->Initialize(0, 8192, 0), 0);
  // Taken before the dialog runs, since a successful DoNewFile changes the recorder's path and the
  // folder first offered could no longer be read from it.
  const std::string proposed = FilePath();
  // The new recording in 16-bit mono AIFF, in the folder and under the name the user gives.
  TBTest::Popup(1);
  // The three pairs of item and click run in order: AIFF, then 16 bits, then one channel. The last
  // chain also holds the answer with folder and name.
  TBTest::Nav().Click({'afFu', 1000});
  TBTest::Popup(2);
  TBTest::Nav().Click({'afFu', 1001});
  TBTest::Popup(2);
  TBTest::Nav().Click({'afFu', 1002}).SaveAs(Path("takes"), "Session take.aif");
  // The cast fixes the argument's type as void*, which a bare nullptr would leave open among
  // pointer overloads.
  ASSERT_EQ(mRecorder->DoNewFile(static_cast<void*>(nullptr)), 0);
  const TBTest::NavEntry& asked = TBTest::NavLog().back();
  EXPECT_TRUE(asked.saveName.starts_with("New Recording")) << asked.saveName << ": the recorder's next name";
  EXPECT_EQ(asked.location, std::filesystem::path(proposed).parent_path().string()) << "in its folder";
  EXPECT_EQ(FilePath(), Path("takes/Session take.aif"));
  CAudioFilePrms* prms = mRecorder->GetAudioFilePrms();
  ASSERT_NE(prms, nullptr);
  EXPECT_EQ(prms->GetAudioFileType(), OSType('AIFF'));
  EXPECT_EQ(prms->GetBitPerSample(), 16);
  EXPECT_EQ(prms->GetNumOfChannels(), 1);
  // Gives back the reference obtained from GetAudioFilePrms; prms must not be used after this.
  prms->Release(nullptr);
  EXPECT_TRUE(std::filesystem::exists(Path("takes/Session take.aif")));

  // A cancel leaves the recorder on its file.
  TBTest::Nav().Cancel();
  // A cancel counts as success here too, so the unchanged path is what shows that nothing was
  // replaced.
  ASSERT_EQ(mRecorder->DoNewFile(static_cast<void*>(nullptr)), 0);
  EXPECT_EQ(FilePath(), Path("takes/Session take.aif"));
}

}  // namespace
