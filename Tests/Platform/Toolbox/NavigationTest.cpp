// Navigation dialogs on the headless host: scripted answers, the callbacks' order, replies with the
// chosen folder and name, sheets answered at the next loop turn, one sheet at a time on a window, wrong and
// missing answers; the Qt dialogs the desktop shows for them.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <QAbstractButton>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "CoreFoundation/CFArray.h"
#include "CoreFoundation/CFString.h"
#include "Files/Files.h"
#include "System/MacErrors.h"
#include "Toolbox/Controls.h"
#include "Toolbox/Dialogs.h"
#include "Toolbox/IBCarbonRuntime.h"
#include "Toolbox/MacWindows.h"
#include "Toolbox/Navigation.h"
#include "Toolbox/Qt/Dialogs/TBNavDialogs.h"
#include "Toolbox/Qt/Views/TBViewRecord.h"
#include "Toolbox/TBHost.h"
#include "Toolbox/Testing/TBTest.h"

namespace {

// Runs navigation dialogs against a script: a test queues answers with TBTest::Nav(), runs the
// dialog, and then checks the user action, the reply and the entry in NavLog. The callbacks are
// plain functions, so whatever they observe goes into a struct passed as the dialog's context
// pointer, and that struct has to outlive the dialog. This one keeps the messages and user actions
// in the order they came, and disposeAtEnd lets the callback itself dispose the dialog.
// Application-modal dialogs need their answer queued before NavDialogRun, while sheets take it at
// a later loop turn.
struct Heard {
  std::vector<NavEventCallbackMessage> messages;
  std::vector<NavUserAction> actions;
  bool disposeAtEnd = false;
};

// The context is cast without a check, so a dialog created with this procedure must be given a
// Heard. The user action is read for the one message that reports it. Disposal happens at the
// terminate message, the last one these tests see from a dialog.
void HearProc(NavEventCallbackMessage inMessage, NavCBRecPtr ioParams, NavCallBackUserData inContext) {
  auto* heard = static_cast<Heard*>(inContext);
  heard->messages.push_back(inMessage);
  if (inMessage == kNavCBUserAction) heard->actions.push_back(ioParams->userAction);
  if (inMessage == kNavCBTerminate && heard->disposeAtEnd) NavDialogDispose(ioParams->context);
}

// Gives each test an empty folder on disk and creation options with a title and a proposed file
// name. The options are a member that tests and SheetParent() change before they create a dialog,
// so a change also applies to the dialogs created later in the same test.
class NavigationTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The process ID keeps test processes that run at the same time out of each other's folder,
    // which TearDown deletes with all it holds.
    mFolder = std::filesystem::temp_directory_path() / ("tph-nav-" + std::to_string(getpid()));
    std::filesystem::create_directories(mFolder);
    NavGetDefaultDialogCreationOptions(&mOptions);
    mOptions.windowTitle = CFSTR("Save the Recording");
    mOptions.saveFileName = CFSTR("New Recording.aif");
  }
  void TearDown() override { std::filesystem::remove_all(mFolder); }
  // A document window the dialogs made next ask to be sheets on (the test disposes it).
  WindowRef SheetParent() {
    // A Rect lists top, left, bottom, right, so this window is 200 high and 400 wide.
    const Rect bounds{100, 100, 300, 500};
    WindowRef parent = nullptr;
    CreateNewWindow(kDocumentWindowClass, 0, &bounds, &parent);
    // Both fields stay set in mOptions. Dialogs created afterwards ask to be sheets on this window
    // until the test changes the options again.
    mOptions.modality = kWindowModalityWindowModal;
    mOptions.parentWindow = parent;
    return parent;
  }

  // The index counts from 1, as Apple event lists do. An item that is missing or has no path gives
  // an empty string, so the caller's comparison fails with a readable message instead of stopping
  // here.
  static std::string PathOf(const AEDescList& inList, SInt32 inIndex) {
    FSRef ref{};
    DescType type = 0;
    Size size = 0;
    if (AEGetNthPtr(&inList, inIndex, typeFSRef, nullptr, &type, &ref, sizeof(ref), &size) != noErr) return {};
    UInt8 path[1024] = {};
    if (FSRefMakePath(&ref, path, sizeof(path)) != noErr) return {};
    return reinterpret_cast<char*>(path);
  }

  std::filesystem::path mFolder;
  NavDialogCreationOptions mOptions{};
  // Passed to the dialogs as their context; as a fixture member it lives until the test body has
  // ended.
  Heard mHeard;
};

TEST_F(NavigationTest, APutFileDialogAnsweredByScriptDeliversTheChosenNameAndFolder) {
  NavDialogRef dialog = nullptr;
  ASSERT_EQ(NavCreatePutFileDialog(&mOptions, 'AIFF', 'Tph+', NewNavEventUPP(&HearProc), &mHeard, &dialog), noErr);
  // An application-modal dialog takes its answer inside NavDialogRun, so the answer has to be
  // queued first.
  TBTest::Nav().SaveAs(mFolder.string(), "Take 3.aif");
  ASSERT_EQ(NavDialogRun(dialog), noErr);
  // HearProc leaves the custom area as proposed, so there is a single customize message before the
  // start.
  EXPECT_EQ(mHeard.messages, (std::vector<NavEventCallbackMessage>{kNavCBCustomize, kNavCBStart, kNavCBUserAction, kNavCBTerminate}));
  EXPECT_EQ(mHeard.actions, (std::vector<NavUserAction>{kNavUserActionSaveAs}));
  EXPECT_EQ(NavDialogGetUserAction(dialog), kNavUserActionSaveAs);

  NavReplyRecord reply;
  ASSERT_EQ(NavDialogGetReply(dialog, &reply), noErr);
  EXPECT_TRUE(reply.validRecord);
  EXPECT_FALSE(reply.replacing);
  SInt32 count = 0;
  // A save reply names the folder in its selection and the file in saveFileName; the selection
  // never holds the file's own path here.
  AECountItems(&reply.selection, &count);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(std::filesystem::path(PathOf(reply.selection, 1)), mFolder);
  ASSERT_NE(reply.saveFileName, nullptr);
  EXPECT_EQ(CFStringCompare(reply.saveFileName, CFSTR("Take 3.aif"), 0), kCFCompareEqualTo);
  // The reply is still needed for completing the save, so it is disposed after this call.
  EXPECT_EQ(NavCompleteSave(&reply, 0), noErr);
  NavDisposeReply(&reply);

  ASSERT_EQ(TBTest::NavLog().size(), 1u);
  const TBTest::NavEntry& entry = TBTest::NavLog().front();
  EXPECT_EQ(entry.kind, TBNavKind::kPutFile);
  EXPECT_EQ(entry.title, "Save the Recording");
  // The log records what the dialog was asked to show: the proposed name from the options, not the
  // scripted "Take 3.aif".
  EXPECT_EQ(entry.saveName, "New Recording.aif");
  EXPECT_EQ(entry.answer, kNavUserActionSaveAs);
  NavDialogDispose(dialog);
}

TEST_F(NavigationTest, ACancelledDialogHasNoReply) {
  NavDialogRef dialog = nullptr;
  NavCreateGetFileDialog(&mOptions, nullptr, NewNavEventUPP(&HearProc), nullptr, nullptr, &mHeard, &dialog);
  TBTest::Nav().Cancel();
  NavDialogRun(dialog);
  EXPECT_EQ(NavDialogGetUserAction(dialog), kNavUserActionCancel);
  NavReplyRecord reply;
  // The record is uninitialised before this call, so validRecord being false below means the
  // failing call wrote it.
  EXPECT_EQ(NavDialogGetReply(dialog, &reply), kNavWrongDialogStateErr);
  EXPECT_FALSE(reply.validRecord);
  NavDialogDispose(dialog);
}

TEST_F(NavigationTest, OpenAndChooseListTheirItems) {
  const std::filesystem::path a = mFolder / "a.aif";
  const std::filesystem::path b = mFolder / "b.wav";
  // The files can be empty, but they have to exist, because the reply refers to them by FSRef and
  // an FSRef stands for an item on disk.
  std::fclose(std::fopen(a.c_str(), "w"));
  std::fclose(std::fopen(b.c_str(), "w"));
  NavDialogRef open = nullptr;
  mOptions.optionFlags |= kNavAllowMultipleFiles;
  NavCreateGetFileDialog(&mOptions, nullptr, nullptr, nullptr, nullptr, nullptr, &open);
  // Two answers are queued at once and taken in order: the open dialog gets the two files, and the
  // folder dialog further down gets the folder.
  TBTest::Nav().Open({a.string(), b.string()}).Choose(mFolder.string());
  NavDialogRun(open);
  NavReplyRecord reply;
  ASSERT_EQ(NavDialogGetReply(open, &reply), noErr);
  SInt32 count = 0;
  AECountItems(&reply.selection, &count);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(std::filesystem::path(PathOf(reply.selection, 2)), b);
  // An open reply has no file name to hand back, unlike a save reply.
  EXPECT_EQ(reply.saveFileName, nullptr);
  NavDisposeReply(&reply);
  NavDialogDispose(open);

  NavDialogRef folder = nullptr;
  NavCreateChooseFolderDialog(&mOptions, nullptr, nullptr, nullptr, &folder);
  NavDialogRun(folder);
  ASSERT_EQ(NavDialogGetReply(folder, &reply), noErr);
  EXPECT_EQ(std::filesystem::path(PathOf(reply.selection, 1)), mFolder);
  NavDisposeReply(&reply);
  NavDialogDispose(folder);
}

// An object filter that shows folders and files of Finder type 'AIFF', and notes what it was told.
struct FilterSeen {
  // Folders are noted by name and files by Finder type, so a test can tell which items the filter
  // was asked about apart from which ones it let through.
  std::vector<std::string> folders;
  std::vector<OSType> fileTypes;
};

// Works as a callback and as a check: it expects each item as an FSRef and the browser-list mode.
// The info record tells folders from files, and the file fields are read for files alone. Folders
// are let through whatever their type.
Boolean AIFFOnly(AEDesc* inItem, void* inInfo, NavCallBackUserData inContext, SInt16 inMode) {
  auto* seen = static_cast<FilterSeen*>(inContext);
  EXPECT_EQ(inItem->descriptorType, typeFSRef);
  EXPECT_EQ(inMode, kNavFilteringBrowserList);
  const auto* info = static_cast<const NavFileOrFolderInfo*>(inInfo);
  if (info->isFolder) {
    FSRef ref{};
    AEGetDescData(inItem, &ref, sizeof ref);
    HFSUniStr255 name{};
    FSGetCatalogInfo(&ref, kFSCatInfoNone, nullptr, &name, nullptr, nullptr);
    // Copies each UTF-16 unit into one char, which is enough for the ASCII folder names of these
    // tests.
    seen->folders.push_back(std::string(name.unicode, name.unicode + name.length));
    return true;
  }
  // Noted before the decision, so the list also holds the types of files the filter turns down.
  seen->fileTypes.push_back(info->fileAndFolder.fileInfo.finderInfo.fdType);
  return info->fileAndFolder.fileInfo.finderInfo.fdType == 'AIFF';
}

// Makes an empty file and gives it a Finder type. FSSetCatalogInfo is told to write the Finder
// info alone, so the rest of the zeroed record is ignored. An ASSERT in a helper leaves the helper
// and not the test, but it still marks the test as failed.
void SetFinderType(const std::filesystem::path& inPath, OSType inType) {
  std::fclose(std::fopen(inPath.c_str(), "w"));
  FSRef ref{};
  ASSERT_EQ(FSPathMakeRef(reinterpret_cast<const UInt8*>(inPath.c_str()), &ref, nullptr), noErr);
  FSCatalogInfo info{};
  FileInfo finder{};
  finder.fileType = inType;
  finder.fileCreator = 'Tph+';
  // The catalog record holds the Finder info as plain bytes, so the typed FileInfo is copied into
  // it instead of being reached through a cast.
  std::memcpy(info.finderInfo, &finder, sizeof finder);
  ASSERT_EQ(FSSetCatalogInfo(&ref, kFSCatInfoFinderInfo, &info), noErr);
}

TEST_F(NavigationTest, TheObjectFilterDecidesWhatTheDialogListsAndWhatCanBeChosen) {
  SetFinderType(mFolder / "take.aif", 'AIFF');
  SetFinderType(mFolder / "take.wav", 'WAVE');
  SetFinderType(mFolder / ".hidden.aif", 'AIFF');
  std::filesystem::create_directories(mFolder / "sub");
  FilterSeen seen;
  NavDialogRef dialog = nullptr;
  ASSERT_EQ(NavCreateGetFileDialog(&mOptions, nullptr, nullptr, nullptr, AIFFOnly, &seen, &dialog), noErr);
  TBTest::Nav().Open({(mFolder / "take.aif").string()});
  ASSERT_EQ(NavDialogRun(dialog), noErr);
  EXPECT_EQ(NavDialogGetUserAction(dialog), kNavUserActionOpen);
  EXPECT_EQ(TBTest::NavVisibleItems(), (std::vector<std::string>{"sub", "take.aif"}));
  EXPECT_EQ(seen.folders, std::vector<std::string>{"sub"});
  // The order in which the filter is asked isn't part of the check, so the types are sorted before
  // comparing.
  std::sort(seen.fileTypes.begin(), seen.fileTypes.end());
  EXPECT_EQ(seen.fileTypes, (std::vector<OSType>{'AIFF', 'WAVE'}));  // the invisible file is never asked about
  NavDialogDispose(dialog);

  // an item the filter hides cannot be chosen
  ASSERT_EQ(NavCreateChooseFileDialog(&mOptions, nullptr, nullptr, nullptr, AIFFOnly, &seen, &dialog), noErr);
  TBTest::Nav().Open({(mFolder / "take.wav").string()});
  // Opening the hidden take.wav is reported as a test failure, and the dialog then ends as
  // cancelled, so the code under test still gets an answer.
  EXPECT_NONFATAL_FAILURE(NavDialogRun(dialog), "does not show");
  EXPECT_EQ(NavDialogGetUserAction(dialog), kNavUserActionCancel);
  NavDialogDispose(dialog);

  // invisible items are listed with the option that allows them
  mOptions.optionFlags |= kNavAllowInvisibleFiles;
  ASSERT_EQ(NavCreateGetFileDialog(&mOptions, nullptr, nullptr, nullptr, nullptr, nullptr, &dialog), noErr);
  TBTest::Nav().Open({(mFolder / ".hidden.aif").string()});
  ASSERT_EQ(NavDialogRun(dialog), noErr);
  // With no object filter and the invisible files allowed, all four entries are listed, and the
  // names come in order with the folder among the files.
  EXPECT_EQ(TBTest::NavVisibleItems(), (std::vector<std::string>{".hidden.aif", "sub", "take.aif", "take.wav"}));
  NavDialogDispose(dialog);
}

// Every file gets the type 'AIFF', whatever its extension. A name filter can then narrow the list
// while AIFFOnly accepts everything, which makes it visible which of the two decided.
TEST_F(NavigationTest, TypeIdentifiersBecomeNameFiltersThatAnObjectFilterOverrules) {
  for (const char* name : {"take.aif", "TAKE2.AIFF", "take.wav", "notes.txt"}) SetFinderType(mFolder / name, 'AIFF');
  std::filesystem::create_directories(mFolder / "sub");
  // filters holds the patterns the log must show, and visible holds the items the dialog must
  // list. They are separate because patterns can be logged without having an effect, as in the
  // last row.
  struct Case {
    const char* name;
    std::vector<const char*> identifiers;
    bool objectFilter;
    std::vector<std::string> filters;
    std::vector<std::string> visible;
  };
  const Case cases[] = {
      {"KnownType", {"public.aiff-audio"}, false, {"*.aif", "*.aiff", "*.aifc"}, {"TAKE2.AIFF", "sub", "take.aif"}},
      {"Extensions", {"wav", "txt", "wav"}, false, {"*.wav", "*.txt"}, {"notes.txt", "sub", "take.wav"}},
      {"UnknownTypeAndAPatternLeftOut", {"com.example.unknown", "*"}, false, {}, {"TAKE2.AIFF", "notes.txt", "sub", "take.aif", "take.wav"}},
      {"TheObjectFilterDecides", {"wav"}, true, {"*.wav"}, {"TAKE2.AIFF", "notes.txt", "sub", "take.aif", "take.wav"}},
  };
  // In "Extensions" the repeated wav gives one pattern, so three identifiers become two filters.
  // "TAKE2.AIFF" passes "*.aiff", so case doesn't count. An unknown identifier and a bare "*" give
  // no pattern at all, and then everything is listed. In the last row "*.wav" is logged, but the
  // object filter lets all four files through.
  for (const Case& c : cases) {
    FilterSeen seen;
    NavDialogRef dialog = nullptr;
    ASSERT_EQ(NavCreateGetFileDialog(&mOptions, nullptr, nullptr, nullptr, c.objectFilter ? AIFFOnly : nullptr, &seen,
                                     &dialog),
              noErr);
    // The array's callbacks retain what is appended, so each string can be released straight after
    // it went in.
    CFMutableArrayRef identifiers = CFArrayCreateMutable(nullptr, 0, &kCFTypeArrayCallBacks);
    for (const char* identifier : c.identifiers) {
      CFStringRef text = CFStringCreateWithCString(nullptr, identifier, kCFStringEncodingUTF8);
      CFArrayAppendValue(identifiers, text);
      CFRelease(text);
    }
    ASSERT_EQ(NavDialogSetFilterTypeIdentifiers(dialog, identifiers), noErr) << c.name;
    // Released before the run, so the dialog can't depend on the test's reference to the
    // identifiers.
    CFRelease(identifiers);
    // The folder is the answer because it is listed in every row; a file would be hidden in some
    // of them.
    TBTest::Nav().Open({(mFolder / "sub").string()});
    NavDialogRun(dialog);
    EXPECT_EQ(TBTest::NavLog().back().nameFilters, c.filters) << c.name;
    EXPECT_EQ(TBTest::NavVisibleItems(), c.visible) << c.name;
    NavDialogDispose(dialog);
  }
  EXPECT_EQ(NavDialogSetFilterTypeIdentifiers(nullptr, nullptr), paramErr);
}

// The result starts at 1, which isn't noErr, so a callback that never ran can't pass for one that
// succeeded.
struct LocationAtStart {
  std::string folder;
  OSStatus result = 1;
};

// Sets the location from inside the dialog's start message, because the control is refused once a
// dialog has ended. The result is stored and not checked here, since one test expects success and
// then a failure for a missing folder. The descriptor belongs to this function and is disposed
// after the call.
void SetLocationAtStart(NavEventCallbackMessage inMessage, NavCBRecPtr ioParams, NavCallBackUserData inContext) {
  if (inMessage != kNavCBStart) return;
  auto* start = static_cast<LocationAtStart*>(inContext);
  FSRef ref{};
  FSPathMakeRef(reinterpret_cast<const UInt8*>(start->folder.c_str()), &ref, nullptr);
  AEDesc desc;
  AECreateDesc(typeFSRef, &ref, sizeof ref, &desc);
  start->result = NavCustomControl(ioParams->context, kNavCtlSetLocation, &desc);
  AEDisposeDesc(&desc);
}

TEST_F(NavigationTest, TheLocationSetAtTheStartIsWhereTheDialogOpens) {
  std::filesystem::create_directories(mFolder / "takes");
  LocationAtStart start{(mFolder / "takes").string()};
  NavDialogRef dialog = nullptr;
  ASSERT_EQ(NavCreateChooseFolderDialog(&mOptions, SetLocationAtStart, nullptr, &start, &dialog), noErr);
  TBTest::Nav().Cancel();
  ASSERT_EQ(NavDialogRun(dialog), noErr);
  EXPECT_EQ(start.result, noErr);
  EXPECT_EQ(std::filesystem::path(TBTest::NavLog().back().location), mFolder / "takes");
  AEDesc where;
  // Reading the location still works after the dialog has ended, while setting it below gives
  // kNavWrongDialogStateErr.
  ASSERT_EQ(NavCustomControl(dialog, kNavCtlGetLocation, &where), noErr);
  EXPECT_EQ(where.descriptorType, typeFSRef);
  AEDisposeDesc(&where);
  // once it ended, or for a folder that is not there, nothing changes
  FSRef ref{};
  FSPathMakeRef(reinterpret_cast<const UInt8*>(mFolder.c_str()), &ref, nullptr);
  AEDesc desc;
  AECreateDesc(typeFSRef, &ref, sizeof ref, &desc);
  EXPECT_EQ(NavCustomControl(dialog, kNavCtlSetLocation, &desc), kNavWrongDialogStateErr);
  EXPECT_EQ(NavCustomControl(dialog, 30, &desc), kNavInvalidCustomControlMessageErr);
  AEDisposeDesc(&desc);
  NavDialogDispose(dialog);

  // The same struct is used again. Its result is noErr from the first dialog, so the change to an
  // error also proves that the callback ran a second time.
  start.folder = (mFolder / "missing").string();
  ASSERT_EQ(NavCreateChooseFolderDialog(&mOptions, SetLocationAtStart, nullptr, &start, &dialog), noErr);
  TBTest::Nav().Cancel();
  ASSERT_EQ(NavDialogRun(dialog), noErr);
  EXPECT_NE(start.result, noErr);
  EXPECT_EQ(TBTest::NavLog().back().location, "");
  NavDialogDispose(dialog);
}

// Writes the length byte and then the characters, with no terminator: "Choose a take" becomes 13
// and 13 characters. The text must be at most 255 bytes long, as the length is a single byte, and
// the target must have room for one byte more than the text.
void SetPString(unsigned char* outText, const char* inText) {
  outText[0] = static_cast<unsigned char>(std::strlen(inText));
  std::memcpy(outText + 1, inText, outText[0]);
}

// The classic calls create, run and answer in a single step, so the answer must be queued before
// each one, and the outcome comes back as the return value and the reply.
TEST_F(NavigationTest, TheClassicCallsRunTheDialogsAndHandBackTheReply) {
  SetFinderType(mFolder / "take.aif", 'AIFF');
  SetFinderType(mFolder / "take.wav", 'WAVE');
  NavDialogOptions options;
  ASSERT_EQ(NavGetDefaultDialogOptions(&options), noErr);
  EXPECT_EQ(options.dialogOptionFlags, static_cast<NavDialogOptionFlags>(kNavDefaultNavDlogOptions));
  SetPString(options.windowTitle, "Open Audio File");
  SetPString(options.message, "Choose a take");
  options.dialogOptionFlags |= kNavAllowMultipleFiles;
  FSRef folder{};
  FSPathMakeRef(reinterpret_cast<const UInt8*>(mFolder.c_str()), &folder, nullptr);
  AEDesc location;
  AECreateDesc(typeFSRef, &folder, sizeof folder, &location);
  FilterSeen seen;
  NavReplyRecord reply;
  TBTest::Nav().Open({(mFolder / "take.aif").string()});
  ASSERT_EQ(NavGetFile(&location, &reply, &options, nullptr, nullptr, AIFFOnly, nullptr, &seen), noErr);
  EXPECT_TRUE(reply.validRecord);
  EXPECT_EQ(std::filesystem::path(PathOf(reply.selection, 1)), mFolder / "take.aif");
  NavDisposeReply(&reply);
  // The entry is read before the next dialog runs, while it is still the last one in the log.
  const TBTest::NavEntry& asked = TBTest::NavLog().back();
  EXPECT_EQ(asked.kind, TBNavKind::kGetFile);
  EXPECT_EQ(asked.title, "Open Audio File");
  EXPECT_EQ(asked.message, "Choose a take");
  EXPECT_EQ(std::filesystem::path(asked.location), mFolder);
  EXPECT_EQ(asked.visibleItems, std::vector<std::string>{"take.aif"});
  AEDisposeDesc(&location);

  TBTest::Nav().Cancel();
  // A cancel is reported as an error code here, unlike NavDialogRun, which returns noErr and
  // leaves the cancel to NavDialogGetUserAction.
  EXPECT_EQ(NavGetFile(nullptr, &reply, &options, nullptr, nullptr, nullptr, nullptr, nullptr), userCanceledErr);
  EXPECT_FALSE(reply.validRecord);
  NavDisposeReply(&reply);

  SetPString(options.savedFileName, "Take 2.aif");
  TBTest::Nav().SaveAs(mFolder.string(), "Take 3.aif");
  ASSERT_EQ(NavPutFile(nullptr, &reply, &options, nullptr, 'AIFF', 'Tph+', nullptr), noErr);
  // The proposed name comes from the options, the reply below from the scripted answer, and the
  // two differ so that they can't be confused.
  EXPECT_EQ(TBTest::NavLog().back().saveName, "Take 2.aif");
  EXPECT_EQ(std::filesystem::path(PathOf(reply.selection, 1)), mFolder);
  char name[64] = {};
  CFStringGetCString(reply.saveFileName, name, sizeof name, kCFStringEncodingUTF8);
  EXPECT_STREQ(name, "Take 3.aif");
  NavDisposeReply(&reply);

  TBTest::Nav().Choose(mFolder.string());
  ASSERT_EQ(NavChooseFolder(nullptr, &reply, nullptr, nullptr, nullptr, nullptr), noErr);
  EXPECT_EQ(std::filesystem::path(PathOf(reply.selection, 1)), mFolder);
  NavDisposeReply(&reply);
  // The failure is set on the create call, yet NavChooseFolder returns it, so the classic call
  // goes through the newer one and passes its error on.
  TBTest::FailNext("NavCreateChooseFolderDialog", memFullErr);
  EXPECT_EQ(NavChooseFolder(nullptr, &reply, nullptr, nullptr, nullptr, nullptr), memFullErr);
}

// A client that makes its custom area at least 160 by 100, growing it once more on the second round
// when asked to.
struct CustomizeSeen {
  // Holds the area as proposed in each round, before the callback changes it; its size is the
  // number of rounds.
  std::vector<Rect> proposals;
  bool growOnce = false;
  bool neverSettles = false;
  Rect atStart{};
};

// The dialog sends its customize message again with the area the callback left, until a round
// changes nothing. The minimum sizes below are therefore written as conditions: once the area is
// large enough they leave it alone, and the rounds can end.
void CustomizeProc(NavEventCallbackMessage inMessage, NavCBRecPtr ioParams, NavCallBackUserData inContext) {
  auto* seen = static_cast<CustomizeSeen*>(inContext);
  if (inMessage == kNavCBStart) seen->atStart = ioParams->customRect;
  if (inMessage != kNavCBCustomize) return;
  seen->proposals.push_back(ioParams->customRect);
  Rect& area = ioParams->customRect;
  if (area.right - area.left < 160) area.right = static_cast<SInt16>(area.left + 160);
  if (area.bottom - area.top < 100) area.bottom = static_cast<SInt16>(area.top + 100);
  // The current proposal has already been added, so a size of 2 means the second round.
  if (seen->growOnce && seen->proposals.size() == 2) area.bottom = static_cast<SInt16>(area.bottom + 20);
  if (seen->neverSettles) area.right = static_cast<SInt16>(area.right + 1);
}

TEST_F(NavigationTest, CustomizeRoundsSettleOnTheCustomArea) {
  struct Case {
    const char* what;
    bool growOnce, neverSettles;
    size_t rounds;
    SInt16 width, height;
  };
  // Starting from an empty area, the first row goes to 160 by 100 and the second round changes
  // nothing: 2 rounds. Growing by 20 in the second round needs a third to confirm 120. The last
  // row widens by 1 every time, to 161 in round one and 168 in round eight, where the dialog stops
  // asking and uses what it has.
  for (const Case& c : {Case{"settles at once", false, false, 2, 160, 100},
                        Case{"grows in the second round", true, false, 3, 160, 120},
                        Case{"never settles", false, true, 8, 168, 100}}) {
    CustomizeSeen seen;
    seen.growOnce = c.growOnce;
    seen.neverSettles = c.neverSettles;
    NavDialogRef dialog = nullptr;
    ASSERT_EQ(NavCreatePutFileDialog(&mOptions, 'AIFF', 'Tph+', CustomizeProc, &seen, &dialog), noErr);
    TBTest::Nav().Cancel();
    ASSERT_EQ(NavDialogRun(dialog), noErr);
    ASSERT_EQ(seen.proposals.size(), c.rounds) << c.what;
    EXPECT_EQ(seen.proposals.front().right - seen.proposals.front().left, 0) << c.what;  // first: empty
    // The start message must carry the settled area, so the callback can place its controls by it.
    EXPECT_EQ(seen.atStart.right - seen.atStart.left, c.width) << c.what;
    EXPECT_EQ(seen.atStart.bottom - seen.atStart.top, c.height) << c.what;
    const Rect logged = TBTest::NavLog().back().customArea;
    EXPECT_EQ(logged.right - logged.left, c.width) << c.what;
    NavDialogDispose(dialog);
  }
  // questions have no custom area
  CustomizeSeen seen;
  NavDialogRef question = nullptr;
  NavCreateAskDiscardChangesDialog(&mOptions, CustomizeProc, &seen, &question);
  TBTest::Nav().Cancel();
  NavDialogRun(question);
  EXPECT_TRUE(seen.proposals.empty());
  NavDialogDispose(question);
}

TEST_F(NavigationTest, TheReviewDocumentsQuestionIsApplicationModal) {
  // The options now ask for a sheet on this window. The checks below that no sheet was logged show
  // that this question ignores the request.
  WindowRef parent = SheetParent();
  for (NavUserAction action : {kNavUserActionReviewDocuments, kNavUserActionDiscardDocuments, kNavUserActionCancel}) {
    NavDialogRef dialog = nullptr;
    ASSERT_EQ(NavCreateAskReviewDocumentsDialog(&mOptions, 3, nullptr, nullptr, &dialog), noErr);
    if (action == kNavUserActionReviewDocuments) TBTest::Nav().Review();
    if (action == kNavUserActionDiscardDocuments) TBTest::Nav().DiscardDocuments();
    if (action == kNavUserActionCancel) TBTest::Nav().Cancel();
    ASSERT_EQ(NavDialogRun(dialog), noErr);
    EXPECT_EQ(NavDialogGetUserAction(dialog), action);
    EXPECT_FALSE(TBTest::NavLog().back().sheet);
    EXPECT_EQ(TBTest::NavLog().back().kind, TBNavKind::kAskReviewDocuments);
    EXPECT_EQ(TBTest::NavLog().back().documentCount, 3u);
    NavDialogDispose(dialog);
  }
  NavDialogRef dialog = nullptr;
  ASSERT_EQ(NavCreateAskReviewDocumentsDialog(&mOptions, 3, nullptr, nullptr, &dialog), noErr);
  TBTest::Nav().DontSave();  // an answer of the save-changes question
  // Don't Save belongs to a different question. It counts as a wrong answer here although it is
  // also a button of a save-changes alert.
  EXPECT_NONFATAL_FAILURE(NavDialogRun(dialog), "does not fit");
  NavDialogDispose(dialog);
  DisposeWindow(parent);
}

// A save dialog's custom area from the test nibs' item list 12345 (AIFF, WAVE, a title, a check box).
struct CustomArea {
  // The callback passes the address of this field, as kNavCtlAddControlList takes a pointer to the
  // list number.
  SInt16 list = 12345;
  OSStatus added = 1;
  OSStatus second = 1;
  // The number the dialog reports for the start of its custom items. The items themselves follow
  // at first + 1, first + 2 and so on.
  DialogItemIndex first = 0;
  WindowRef window = nullptr;
  DialogItemIndex count = 0;
  DialogItemIndex found = 0;
  // The -1 here and below is neither off nor on, so it stays visible when the user-action message
  // didn't find the control.
  SInt32 waveAtAction = -1;
  SInt32 boxAtAction = -1;
  WindowRef windowAtAction = nullptr;
};

// Adds the item list at the start message and switches two controls on, then reads them again at
// the user action. That shows the controls still exist, with their values, when the client has to
// read its settings. The list is added twice on purpose to record the second result.
void CustomAreaProc(NavEventCallbackMessage inMessage, NavCBRecPtr ioParams, NavCallBackUserData inContext) {
  auto* area = static_cast<CustomArea*>(inContext);
  if (inMessage == kNavCBStart) {
    area->added = NavCustomControl(ioParams->context, kNavCtlAddControlList, &area->list);
    area->second = NavCustomControl(ioParams->context, kNavCtlAddControlList, &area->list);
    NavCustomControl(ioParams->context, kNavCtlGetFirstControlID, &area->first);
    area->window = NavDialogGetWindow(ioParams->context);
    DialogRef items = GetDialogFromWindow(area->window);
    area->count = CountDITL(items);
    // A Point is given as v, h, so this is 30 down and 100 across. FindDialogItem answers with an
    // index from 0, while GetDialogItemAsControl takes a number from 1: WAVE is found as first + 1
    // but fetched as first + 2.
    area->found = FindDialogItem(items, Point{30, 100});  // on WAVE
    ControlRef control = nullptr;
    if (GetDialogItemAsControl(items, static_cast<DialogItemIndex>(area->first + 2), &control) == noErr) {
      SetControl32BitValue(control, 1);  // WAVE on
    }
    if (GetDialogItemAsControl(items, static_cast<DialogItemIndex>(area->first + 4), &control) == noErr) {
      SetControl32BitValue(control, 1);
    }
  }
  if (inMessage == kNavCBUserAction) {
    area->windowAtAction = ioParams->window;
    DialogRef items = GetDialogFromWindow(ioParams->window);
    ControlRef control = nullptr;
    // Uses the constant and not the number stored at the start; the test checks that the two are
    // equal.
    if (GetDialogItemAsControl(items, static_cast<DialogItemIndex>(kNavFirstCustomItem + 2), &control) == noErr) {
      area->waveAtAction = GetControl32BitValue(control);
    }
    if (GetDialogItemAsControl(items, static_cast<DialogItemIndex>(kNavFirstCustomItem + 4), &control) == noErr) {
      area->boxAtAction = GetControl32BitValue(control);
    }
  }
}

TEST_F(NavigationTest, ACustomAreaFromADialogItemList) {
  TBTest::SetNibRoot(std::string(TPH_SOURCE_DIR) + "/Tests/Platform/Toolbox/Nibs");
  CustomArea area;
  NavDialogRef dialog = nullptr;
  ASSERT_EQ(NavCreatePutFileDialog(&mOptions, 'AIFF', 'Tph+', CustomAreaProc, &area, &dialog), noErr);
  TBTest::Nav().SaveAs(mFolder.string(), "Take.wav");
  ASSERT_EQ(NavDialogRun(dialog), noErr);
  EXPECT_EQ(area.added, noErr);
  EXPECT_EQ(area.second, kNavCustomControlMessageFailedErr);  // one list per dialog
  EXPECT_EQ(area.first, kNavFirstCustomItem);
  ASSERT_NE(area.window, nullptr);
  EXPECT_EQ(area.count, kNavFirstCustomItem + 5);
  EXPECT_EQ(area.found, kNavFirstCustomItem + 1);  // the 0-based index of the second item
  EXPECT_EQ(area.windowAtAction, area.window);
  EXPECT_EQ(area.waveAtAction, 1);
  EXPECT_EQ(area.boxAtAction, 1);
  EXPECT_EQ(NavDialogGetWindow(dialog), area.window);
  ControlRef control = nullptr;
  DialogRef items = GetDialogFromWindow(area.window);
  // The list has five items, numbered kNavFirstCustomItem + 1 to + 5. The numbers just before and
  // just after that range must both be refused, and the control must be left null.
  EXPECT_EQ(GetDialogItemAsControl(items, kNavFirstCustomItem, &control), paramErr);
  EXPECT_EQ(GetDialogItemAsControl(items, kNavFirstCustomItem + 6, &control), paramErr);
  EXPECT_EQ(control, nullptr);
  EXPECT_EQ(FindDialogItem(items, Point{-5, -5}), -1);
  ASSERT_EQ(GetDialogItemAsControl(items, kNavFirstCustomItem + 1, &control), noErr);
  EXPECT_EQ(GetControl32BitValue(control), 0);  // AIFF went off when WAVE came on
  // Counted while the custom area's window still exists, so one fewer is expected once the dialog
  // is disposed.
  const size_t windows = TBTest::Windows().size();
  NavDialogDispose(dialog);
  EXPECT_EQ(TBTest::Windows().size(), windows - 1);  // the area goes with the dialog

  // a list that is missing or numbered wrongly leaves the area empty
  for (SInt16 list : {SInt16{999}, SInt16{12346}}) {
    CustomArea bad;
    bad.list = list;
    ASSERT_EQ(NavCreatePutFileDialog(&mOptions, 'AIFF', 'Tph+', CustomAreaProc, &bad, &dialog), noErr);
    TBTest::Nav().Cancel();
    ASSERT_EQ(NavDialogRun(dialog), noErr);
    // The two numbers fail for different reasons: one isn't in the nib, the other is there but is
    // no item list. In both cases the dialog still runs, without a window for a custom area.
    EXPECT_EQ(bad.added, list == 999 ? kIBCarbonRuntimeCantFindObject : kIBCarbonRuntimeObjectNotOfRequestedType);
    EXPECT_EQ(bad.window, nullptr);
    EXPECT_EQ(bad.count, 0);
    NavDialogDispose(dialog);
  }
  EXPECT_EQ(TBTest::Windows().size(), windows - 1);
  TBTest::SetNibRoot("");
}

// Clicks in the custom area: what the callbacks see at each event message.
struct Clicks {
  // Handed to the dialog by address at the start message, as in CustomArea.
  SInt16 list = 12345;
  std::vector<DialogItemIndex> hits;     // FindDialogItem + 1 at each mouse-down
  std::vector<SInt32> boxValues;         // the check box's value then (the click already taken)
  SInt32 waveAtAction = -1;
};

// Records each mouse-down in the custom area and the state of WAVE at the end. The message is
// tested before the event pointer is read, because the event data belongs to the event message
// alone.
void ClickProc(NavEventCallbackMessage inMessage, NavCBRecPtr ioParams, NavCallBackUserData inContext) {
  auto* clicks = static_cast<Clicks*>(inContext);
  if (inMessage == kNavCBStart) NavCustomControl(ioParams->context, kNavCtlAddControlList, &clicks->list);
  DialogRef items = GetDialogFromWindow(ioParams->window);
  if (inMessage == kNavCBEvent && ioParams->eventData.eventDataParms.event->what == mouseDown) {
    // The event gives the click in global coordinates, and FindDialogItem wants them relative to
    // the window's content. With the content's top at 200, a click at v 230 becomes 30.
    Rect content{};
    GetWindowBounds(ioParams->window, kWindowContentRgn, &content);
    Point where = ioParams->eventData.eventDataParms.event->where;
    where.v = static_cast<SInt16>(where.v - content.top);
    where.h = static_cast<SInt16>(where.h - content.left);
    // Adding 1 turns the index from 0 into an item number that can be compared with the scripted
    // click; a miss, -1, becomes 0.
    clicks->hits.push_back(static_cast<DialogItemIndex>(FindDialogItem(items, where) + 1));
    ControlRef box = nullptr;
    GetDialogItemAsControl(items, kNavFirstCustomItem + 4, &box);
    clicks->boxValues.push_back(GetControl32BitValue(box));
  }
  if (inMessage == kNavCBUserAction) {
    ControlRef wave = nullptr;
    GetDialogItemAsControl(items, kNavFirstCustomItem + 2, &wave);
    clicks->waveAtAction = GetControl32BitValue(wave);
  }
}

struct AddedView {
  // The view to add, set by the test before the run. The other fields are filled in by the
  // callback at the start message.
  ControlRef pane = nullptr;
  OSStatus added = 1;
  OSStatus again = 1;
  WindowRef window = nullptr;
};

// Sets the area to 340 by 110 during the customize rounds. The size is computed from left and top,
// so a repeated round gives the same rectangle and the area settles. The view is added at the
// start message, and a null view is tried next to record its error.
void AddViewProc(NavEventCallbackMessage inMessage, NavCBRecPtr ioParams, NavCallBackUserData inContext) {
  auto* added = static_cast<AddedView*>(inContext);
  if (inMessage == kNavCBCustomize) {
    ioParams->customRect.right = static_cast<SInt16>(ioParams->customRect.left + 340);
    ioParams->customRect.bottom = static_cast<SInt16>(ioParams->customRect.top + 110);
  }
  if (inMessage != kNavCBStart) return;
  added->added = NavCustomControl(ioParams->context, kNavCtlAddControl, added->pane);
  added->again = NavCustomControl(ioParams->context, kNavCtlAddControl, nullptr);
  added->window = NavDialogGetWindow(ioParams->context);
}

TEST_F(NavigationTest, AViewAddedToTheCustomAreaBelongsToTheDialog) {
  TBTest::SetNibRoot(std::string(TPH_SOURCE_DIR) + "/Tests/Platform/Toolbox/Nibs");
  IBNibRef nib = nullptr;
  ASSERT_EQ(CreateNibReference(CFSTR("TestNibs"), &nib), noErr);
  WindowRef source = nullptr;
  ASSERT_EQ(CreateWindowFromNib(nib, CFSTR("Sample Window"), &source), noErr);
  DisposeNibReference(nib);
  TBTest::SetNibRoot("");
  // The source window is part of this count. During the dialog the area's window comes on top,
  // disposing the source brings the number back to this value, and disposing the dialog takes it
  // one below.
  const size_t windows = TBTest::Windows().size();
  AddedView added;
  const ControlID paneID{'smpl', 2};
  ASSERT_EQ(GetControlByID(source, &paneID, &added.pane), noErr);
  NavDialogRef dialog = nullptr;
  ASSERT_EQ(NavCreatePutFileDialog(&mOptions, 'AIFF', 'Tph+', AddViewProc, &added, &dialog), noErr);
  TBTest::Nav().Cancel();
  ASSERT_EQ(NavDialogRun(dialog), noErr);
  EXPECT_EQ(added.added, noErr);
  EXPECT_EQ(added.again, paramErr);
  ASSERT_NE(added.window, nullptr);
  // The pane has changed owner: it came from the source window and now sits in the dialog's own
  // window.
  EXPECT_EQ(GetControlOwner(added.pane), added.window);
  Rect content{};
  GetWindowBounds(added.window, kWindowContentRgn, &content);
  EXPECT_EQ(content.right - content.left, 340);  // the settled area
  EXPECT_EQ(content.bottom - content.top, 110);
  DisposeWindow(source);  // the pane went with the dialog
  const ControlID barID{'smpl', 3};
  ControlRef bar = nullptr;
  // The bar is found in the dialog's window after its original window was disposed, so what lay
  // inside the pane moved along with it.
  ASSERT_EQ(GetControlByID(added.window, &barID, &bar), noErr);
  EXPECT_EQ(GetControlOwner(bar), added.window);
  EXPECT_EQ(TBTest::Windows().size(), windows);  // the area's window instead of the source
  NavDialogDispose(dialog);
  EXPECT_EQ(TBTest::Windows().size(), windows - 1);
}

TEST_F(NavigationTest, ClicksInTheCustomAreaReachTheCallbacksAfterTheControlTookThem) {
  TBTest::SetNibRoot(std::string(TPH_SOURCE_DIR) + "/Tests/Platform/Toolbox/Nibs");
  Clicks clicks;
  NavDialogRef dialog = nullptr;
  ASSERT_EQ(NavCreatePutFileDialog(&mOptions, 'AIFF', 'Tph+', ClickProc, &clicks, &dialog), noErr);
  // The clicks are queued ahead of the answer and run in this order. The first turns the check box
  // on, the second selects WAVE and leaves the box on, and the third turns it off again, which
  // gives the values 1, 1, 0.
  TBTest::Nav()
      .ClickItem(kNavFirstCustomItem + 4)
      .ClickItem(kNavFirstCustomItem + 2)
      .ClickItem(kNavFirstCustomItem + 4)
      .SaveAs(mFolder.string(), "Take.wav");
  ASSERT_EQ(NavDialogRun(dialog), noErr);
  EXPECT_EQ(clicks.hits, (std::vector<DialogItemIndex>{kNavFirstCustomItem + 4, kNavFirstCustomItem + 2,
                                                       kNavFirstCustomItem + 4}));
  EXPECT_EQ(clicks.boxValues, (std::vector<SInt32>{1, 1, 0}));
  EXPECT_EQ(clicks.waveAtAction, 1);
  EXPECT_EQ(NavDialogGetUserAction(dialog), kNavUserActionSaveAs);
  NavDialogDispose(dialog);

  // typing into the edit text, found by its ControlID or its item number
  struct Typed {
    SInt16 list = 12345;
    std::string text;
  } typed;
  // The lambda captures nothing, so it converts to the plain function pointer the dialog takes;
  // its state travels through the context like everywhere else here.
  auto typedProc = [](NavEventCallbackMessage inMessage, NavCBRecPtr ioParams, NavCallBackUserData inContext) {
    auto* t = static_cast<Typed*>(inContext);
    if (inMessage == kNavCBStart) NavCustomControl(ioParams->context, kNavCtlAddControlList, &t->list);
    if (inMessage != kNavCBUserAction) return;
    ControlRef rate = nullptr;
    const ControlID id{'afFu', 1003};
    GetControlByID(ioParams->window, &id, &rate);
    t->text = TBTest::ControlText(rate);
  };
  // Both rounds type into the same field, once by ControlID and once by item number. The texts
  // differ, so the first round's result can't satisfy the second.
  for (bool byItem : {false, true}) {
    ASSERT_EQ(NavCreatePutFileDialog(&mOptions, 'AIFF', 'Tph+', typedProc, &typed, &dialog), noErr);
    if (byItem) {
      TBTest::Nav().TypeItem(kNavFirstCustomItem + 5, "96000").SaveAs(mFolder.string(), "Take.wav");
    } else {
      TBTest::Nav().Type({'afFu', 1003}, "44100").SaveAs(mFolder.string(), "Take.wav");
    }
    ASSERT_EQ(NavDialogRun(dialog), noErr);
    EXPECT_EQ(typed.text, byItem ? "96000" : "44100");
    NavDialogDispose(dialog);
  }
  ASSERT_EQ(NavCreatePutFileDialog(&mOptions, 'AIFF', 'Tph+', typedProc, &typed, &dialog), noErr);
  TBTest::Nav().TypeItem(kNavFirstCustomItem + 4, "1").Cancel();  // the check box
  // The item exists but holds no text, and the script reports that instead of dropping the typing
  // silently.
  EXPECT_NONFATAL_FAILURE(NavDialogRun(dialog), "no edit text");
  NavDialogDispose(dialog);

  // a click on an item the area does not hold fails the test; the answer still comes
  ASSERT_EQ(NavCreatePutFileDialog(&mOptions, 'AIFF', 'Tph+', ClickProc, &clicks, &dialog), noErr);
  // The list has five items, so + 9 lies outside it. The queued cancel is still delivered after
  // the failure, and the dialog ends.
  TBTest::Nav().ClickItem(kNavFirstCustomItem + 9).Cancel();
  EXPECT_NONFATAL_FAILURE(NavDialogRun(dialog), "finds no enabled control");
  EXPECT_EQ(NavDialogGetUserAction(dialog), kNavUserActionCancel);
  NavDialogDispose(dialog);
  TBTest::SetNibRoot("");
}

struct Selections {
  // The file names each select message carried, one inner list per message.
  std::vector<std::vector<std::string>> seen;
  std::vector<std::vector<std::string>> asked;  // the selection control's answer at each message
};

// Walks the list from 1 to count, as Apple event lists are numbered, and reduces each item to its
// file name, so that expectations don't depend on the temporary folder. The type and size aren't
// needed and are passed as null.
std::vector<std::string> NamesOf(const AEDescList* inList) {
  SInt32 count = 0;
  AECountItems(inList, &count);
  std::vector<std::string> names;
  for (SInt32 i = 1; i <= count; ++i) {
    FSRef ref{};
    AEGetNthPtr(inList, i, typeFSRef, nullptr, nullptr, &ref, sizeof ref, nullptr);
    UInt8 path[1024] = {};
    FSRefMakePath(&ref, path, sizeof path);
    names.push_back(std::filesystem::path(reinterpret_cast<char*>(path)).filename().string());
  }
  return names;
}

// Reads each selection in two ways: from the message itself and by asking the dialog through
// kNavCtlGetSelection. The message's list is just read, while the list the control hands out is
// disposed here. If the control fails, asked gets shorter than seen and the comparison in the test
// fails.
void SelectProc(NavEventCallbackMessage inMessage, NavCBRecPtr ioParams, NavCallBackUserData inContext) {
  if (inMessage != kNavCBSelectEntry) return;
  auto* selections = static_cast<Selections*>(inContext);
  selections->seen.push_back(NamesOf(static_cast<const AEDescList*>(ioParams->eventData.eventDataParms.param)));
  AEDescList current;
  if (NavCustomControl(ioParams->context, kNavCtlGetSelection, &current) == noErr) {
    selections->asked.push_back(NamesOf(&current));
    AEDisposeDesc(&current);
  }
}

TEST_F(NavigationTest, SelectionsInTheListReachTheCallbacksBeforeTheAnswer) {
  SetFinderType(mFolder / "a.aif", 'AIFF');
  SetFinderType(mFolder / "b.aif", 'AIFF');
  Selections selections;
  NavDialogRef dialog = nullptr;
  mOptions.optionFlags |= kNavAllowMultipleFiles;
  // The scripted selections are played before the Open answer. The second names three paths, but
  // "gone" doesn't exist on disk and can't be given as an FSRef.
  ASSERT_EQ(NavCreateGetFileDialog(&mOptions, nullptr, SelectProc, nullptr, nullptr, &selections, &dialog), noErr);
  TBTest::Nav()
      .Select({(mFolder / "a.aif").string()})
      .Select({(mFolder / "a.aif").string(), (mFolder / "b.aif").string(), (mFolder / "gone").string()})
      .Open({(mFolder / "b.aif").string()});
  ASSERT_EQ(NavDialogRun(dialog), noErr);
  EXPECT_EQ(selections.seen,
            (std::vector<std::vector<std::string>>{{"a.aif"}, {"a.aif", "b.aif"}}));  // what is gone is left out
  EXPECT_EQ(selections.asked, selections.seen) << "the selection control answers what the message carried";
  EXPECT_EQ(NavDialogGetUserAction(dialog), kNavUserActionOpen);
  NavDialogDispose(dialog);
  EXPECT_EQ(TBNavSelectEntry(dialog, {}), paramErr);  // gone
}

// What the callbacks heard of the format pop-up, and the name they gave the file for each choice.
struct PopupChoices {
  // Each pair holds the item's menuType and its text, in the order of the choices.
  std::vector<std::pair<OSType, std::string>> chosen;
};

// The item's name is a Pascal string, so its length is taken from byte 0. The callback renames the
// file to match the chosen format while the dialog is running, which the reply later has to
// reflect.
void PopupProc(NavEventCallbackMessage inMessage, NavCBRecPtr ioParams, NavCallBackUserData inContext) {
  if (inMessage != kNavCBPopupMenuSelect) return;
  const auto* item = static_cast<const NavMenuItemSpec*>(ioParams->eventData.eventDataParms.param);
  static_cast<PopupChoices*>(inContext)->chosen.emplace_back(
      item->menuType, std::string(reinterpret_cast<const char*>(item->menuItemName + 1), item->menuItemName[0]));
  NavDialogSetSaveFileName(ioParams->context, item->menuType == 0 ? CFSTR("Take.aif") : CFSTR("Take.wav"));
}

TEST_F(NavigationTest, TheFormatPopupOfAPutFileDialogTellsTheCallbacksWhatWasChosen) {
  const void* formats[] = {CFSTR("AIFF 16-bit"), CFSTR("WAVE 24-bit")};
  CFArrayRef popup = CFArrayCreate(kCFAllocatorDefault, formats, 2, &kCFTypeArrayCallBacks);
  mOptions.popupExtension = popup;
  PopupChoices choices;
  NavDialogRef dialog = nullptr;
  ASSERT_EQ(NavCreatePutFileDialog(&mOptions, 0, 'Tph+', PopupProc, &choices, &dialog), noErr);
  // Item 1 is chosen twice with item 0 in between, so the name goes from Take.wav to Take.aif and
  // back. The reply must hold the name set by the last choice.
  TBTest::Nav().Popup(1).Popup(0).Popup(1).SaveAs(mFolder.string(), "");
  ASSERT_EQ(NavDialogRun(dialog), noErr);
  EXPECT_EQ(choices.chosen, (std::vector<std::pair<OSType, std::string>>{
                                {1, "WAVE 24-bit"}, {0, "AIFF 16-bit"}, {1, "WAVE 24-bit"}}));
  NavReplyRecord reply;
  ASSERT_EQ(NavDialogGetReply(dialog, &reply), noErr);
  EXPECT_EQ(CFStringCompare(reply.saveFileName, CFSTR("Take.wav"), 0), kCFCompareEqualTo);
  NavDisposeReply(&reply);
  EXPECT_EQ(TBTest::NavLog().back().popupItems, (std::vector<std::string>{"AIFF 16-bit", "WAVE 24-bit"}));
  EXPECT_EQ(TBNavPopupSelect(dialog, 0), paramErr) << "no longer running";
  NavDialogDispose(dialog);
  // A choice the pop-up does not hold fails the test.
  ASSERT_EQ(NavCreatePutFileDialog(&mOptions, 0, 'Tph+', PopupProc, &choices, &dialog), noErr);
  // The pop-up counts from 0 and has two items, so 2 is the first number outside it.
  TBTest::Nav().Popup(2).Cancel();
  EXPECT_NONFATAL_FAILURE(NavDialogRun(dialog), "names no item of the format pop-up");
  NavDialogDispose(dialog);
  // mOptions still points to this array while the second dialog is created, so the release comes
  // after both dialogs.
  CFRelease(popup);
}

TEST_F(NavigationTest, ASheetReturnsAtOnceAndIsAnsweredAtTheNextTurn) {
  WindowRef parent = SheetParent();
  NavDialogRef dialog = nullptr;
  // The callback disposes the dialog at the terminate message, so the test must not dispose it
  // again.
  mHeard.disposeAtEnd = true;
  NavCreateAskSaveChangesDialog(&mOptions, kNavSaveChangesClosingDocument, NewNavEventUPP(&HearProc), &mHeard,
                                &dialog);
  ASSERT_EQ(NavDialogRun(dialog), noErr);
  // NavDialogRun has returned with the sheet still open: only the start message has come, and no
  // customize message, since a question has no custom area.
  EXPECT_EQ(mHeard.messages, (std::vector<NavEventCallbackMessage>{kNavCBStart}));
  ASSERT_EQ(TBTest::NavLog().size(), 1u);
  EXPECT_TRUE(TBTest::NavLog().front().sheet);
  EXPECT_EQ(TBTest::NavLog().front().parent, parent);
  TBTest::Step();  // nothing scripted yet: still pending
  EXPECT_EQ(mHeard.messages.size(), 1u);
  // Queued after the run, the opposite of the application-modal case. Nothing happens until the
  // next Step(), which takes the answer and ends the sheet.
  TBTest::Nav().DontSave();
  TBTest::Step();
  EXPECT_EQ(mHeard.actions, (std::vector<NavUserAction>{kNavUserActionDontSaveChanges}));
  EXPECT_EQ(mHeard.messages.back(), kNavCBTerminate);  // and the callback disposed it
  DisposeWindow(parent);
}

TEST_F(NavigationTest, ASheetEndsAsACancelWhenItsWindowGoes) {
  WindowRef parent = SheetParent();
  NavDialogRef dialog = nullptr;
  NavCreatePutFileDialog(&mOptions, 'AIFF', 'Tph+', NewNavEventUPP(&HearProc), &mHeard, &dialog);
  ASSERT_EQ(NavDialogRun(dialog), noErr);
  // The sheet ends within this call, without a loop turn: the callback has already heard a cancel
  // and the terminate message when it returns. The dialog itself remains and still answers for its
  // user action.
  DisposeWindow(parent);
  EXPECT_EQ(mHeard.actions, (std::vector<NavUserAction>{kNavUserActionCancel}));
  EXPECT_EQ(mHeard.messages.back(), kNavCBTerminate);
  EXPECT_EQ(NavDialogGetUserAction(dialog), kNavUserActionCancel);
  TBTest::Nav().SaveAs(mFolder.string(), "Take.aif");
  TBTest::Step();
  // The answer queued after the end must stay in the script, and the callback must not hear a
  // second action.
  EXPECT_EQ(TBTest::PendingNavAnswers(), 1u) << "no sheet is left to take it";
  EXPECT_EQ(mHeard.actions.size(), 1u);
  NavDialogDispose(dialog);
}

// A window shows one sheet at a time, of either kind: a second Navigation sheet, a Navigation sheet over a
// sheet window and a sheet window over a Navigation sheet are refused (-5615, no start message, nothing
// logged); once the first has ended, the next one shows.
TEST_F(NavigationTest, AWindowShowsOneSheetAtATime) {
  // Three sheets compete for this window: two Navigation dialogs and one alert. Each refusal must
  // leave the refused sheet usable, because the test shows the same ones again later.
  WindowRef parent = SheetParent();
  NavDialogRef first = nullptr, second = nullptr;
  ASSERT_EQ(NavCreatePutFileDialog(&mOptions, 'AIFF', 'Tph+', NewNavEventUPP(&HearProc), &mHeard, &first), noErr);
  ASSERT_EQ(NavDialogRun(first), noErr);
  // The second dialog reports to its own record, so an empty list proves that a refused run sent
  // it no message.
  Heard refused;
  ASSERT_EQ(NavCreateChooseFolderDialog(&mOptions, NewNavEventUPP(&HearProc), nullptr, &refused, &second), noErr);
  EXPECT_EQ(NavDialogRun(second), windowWrongStateErr);
  EXPECT_TRUE(refused.messages.empty());
  EXPECT_EQ(TBTest::NavLog().size(), 1u);
  DialogRef alert = nullptr;
  ASSERT_EQ(CreateStandardSheet(kAlertNoteAlert, CFSTR("second"), nullptr, nullptr, nullptr, &alert), noErr);
  EXPECT_EQ(ShowSheetWindow(GetDialogWindow(alert), parent), windowWrongStateErr);

  // the first answered: the alert sheet shows, and while it does the Navigation sheet is refused
  TBTest::Nav().Cancel();
  TBTest::Step();
  ASSERT_EQ(mHeard.actions, (std::vector<NavUserAction>{kNavUserActionCancel}));
  EXPECT_EQ(ShowSheetWindow(GetDialogWindow(alert), parent), noErr);
  // Now the alert holds the window, and the refusal works in the other direction too. The dialog
  // didn't end by being refused, so it can run once the alert is hidden.
  EXPECT_EQ(NavDialogRun(second), windowWrongStateErr);
  EXPECT_EQ(HideSheetWindow(GetDialogWindow(alert)), noErr);
  EXPECT_EQ(NavDialogRun(second), noErr);
  // Stops the test if nothing was heard, since back() on an empty vector is undefined.
  ASSERT_FALSE(refused.messages.empty());
  EXPECT_EQ(refused.messages.back(), kNavCBStart) << "it runs now";
  DisposeWindow(parent);
  DisposeDialog(alert);
  NavDialogDispose(first);
  NavDialogDispose(second);
}

TEST_F(NavigationTest, TheQuittingSaveChangesQuestionIsAlwaysApplicationModal) {
  WindowRef parent = SheetParent();
  NavDialogRef dialog = nullptr;
  // The options ask for a sheet, but the quitting variant runs as an application-modal dialog. It
  // therefore takes its answer inside NavDialogRun and needs no Step().
  NavCreateAskSaveChangesDialog(&mOptions, kNavSaveChangesQuittingApplication, nullptr, nullptr, &dialog);
  TBTest::Nav().SaveChanges();
  NavDialogRun(dialog);
  EXPECT_EQ(NavDialogGetUserAction(dialog), kNavUserActionSaveChanges);
  EXPECT_FALSE(TBTest::NavLog().front().sheet);
  NavDialogDispose(dialog);
  DisposeWindow(parent);
}

TEST_F(NavigationTest, AWrongOrMissingAnswerFailsTheTestAndCancels) {
  NavDialogRef dialog = nullptr;
  NavCreateGetFileDialog(&mOptions, nullptr, nullptr, nullptr, nullptr, nullptr, &dialog);
  // A file name to save under is no answer for an open dialog, so it fails the test and the dialog
  // ends as cancelled.
  TBTest::Nav().SaveAs(mFolder.string(), "x.aif");
  EXPECT_NONFATAL_FAILURE(NavDialogRun(dialog), "does not fit");
  EXPECT_EQ(NavDialogGetUserAction(dialog), kNavUserActionCancel);
  NavDialogDispose(dialog);
  NavCreateGetFileDialog(&mOptions, nullptr, nullptr, nullptr, nullptr, nullptr, &dialog);
  // With nothing queued, an application-modal dialog can't wait as a sheet does; it fails the test
  // and ends.
  EXPECT_NONFATAL_FAILURE(NavDialogRun(dialog), "Unanswered navigation dialog");
  EXPECT_EQ(NavDialogRun(dialog), kNavWrongDialogStateErr);  // it already ended
  NavDialogDispose(dialog);
  TBTest::FailNext("NavCreatePutFileDialog", memFullErr);
  EXPECT_EQ(NavCreatePutFileDialog(&mOptions, 0, 0, nullptr, nullptr, &dialog), memFullErr);
  // The variable still held the previous dialog, so null here shows that the failed create call
  // cleared it.
  EXPECT_EQ(dialog, nullptr);
}

}  // namespace

namespace {

// The Qt tests don't show their dialogs. MakeNavDialog builds one from a request, the test sets it
// up as a user would, and NavAnswerOf turns it into an answer for a given result code.
TEST(NavDialogsOnQt, ThePutFileDialogProposesTheNameAndAnswersWithTheFolderAndName) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("tph-navqt-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  TBNavRequest request;
  request.kind = TBNavKind::kPutFile;
  request.title = "Save the Recording";
  request.saveName = "Take 3.aif";
  std::unique_ptr<QDialog> dialog = platform::toolbox::MakeNavDialog(request, nullptr);
  auto* files = qobject_cast<QFileDialog*>(dialog.get());
  ASSERT_NE(files, nullptr);
  EXPECT_EQ(files->acceptMode(), QFileDialog::AcceptSave);
  EXPECT_EQ(files->windowTitle(), QStringLiteral("Save the Recording"));
  // These two calls stand in for the user's choice of folder and name.
  files->setDirectory(QString::fromStdString(folder.string()));
  files->selectFile(QStringLiteral("Take 3.aif"));
  const TBNavAnswer answer = platform::toolbox::NavAnswerOf(request, *dialog, QDialog::Accepted);
  EXPECT_EQ(answer.action, kNavUserActionSaveAs);
  ASSERT_EQ(answer.paths.size(), 1u);
  // A save answer gives the folder as its path and the name apart from it, in the same way as the
  // reply's selection and saveFileName. The folder holds no such file, so nothing is being
  // replaced.
  EXPECT_EQ(std::filesystem::path(answer.paths[0]), folder);
  EXPECT_EQ(answer.saveName, "Take 3.aif");
  EXPECT_FALSE(answer.replacing);
  // The same dialog with the same selection gives a cancel when the result code says it was
  // rejected.
  EXPECT_EQ(platform::toolbox::NavAnswerOf(request, *dialog, QDialog::Rejected).action, kNavUserActionCancel);
  std::filesystem::remove_all(folder);
}

// What a confirmed Qt dialog answers for each kind: its callers hear "choose" from the choose dialogs
// (a choose-file dialog answering "open" reached nobody: its caller waits for "choose").
TEST(NavDialogsOnQt, EachKindAnswersItsOwnAction) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("tph-navkind-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  const std::filesystem::path file = folder / "preset.bpc";
  { std::ofstream(file) << "x"; }
  struct Case {
    TBNavKind kind;
    std::filesystem::path selected;
    NavUserAction action;
  };
  // All three kinds use a QFileDialog, so the dialog alone can't tell them apart; the action has
  // to follow from the request's kind. Unlike the save dialog, the path is the selected item
  // itself.
  for (const Case& c : {Case{TBNavKind::kGetFile, file, kNavUserActionOpen},
                        Case{TBNavKind::kChooseFile, file, kNavUserActionChoose},
                        Case{TBNavKind::kChooseFolder, folder, kNavUserActionChoose}}) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    TBNavRequest request;
    request.kind = c.kind;
    std::unique_ptr<QDialog> dialog = platform::toolbox::MakeNavDialog(request, nullptr);
    auto* files = qobject_cast<QFileDialog*>(dialog.get());
    ASSERT_NE(files, nullptr);
    files->setDirectory(QString::fromStdString(folder.string()));
    files->selectFile(QString::fromStdString(c.selected.string()));
    const TBNavAnswer answer = platform::toolbox::NavAnswerOf(request, *dialog, QDialog::Accepted);
    EXPECT_EQ(answer.action, c.action);
    ASSERT_EQ(answer.paths.size(), 1u);
    EXPECT_EQ(std::filesystem::path(answer.paths[0]), c.selected);
  }
  std::filesystem::remove_all(folder);
}

TEST(NavDialogsOnQt, TheFormatPopupListsEveryFileUnderEachItem) {
  TBNavRequest request;
  request.kind = TBNavKind::kPutFile;
  request.popupItems = {"AIFF 16-bit", "FLAC"};
  std::unique_ptr<QDialog> dialog = platform::toolbox::MakeNavDialog(request, nullptr);
  auto* files = qobject_cast<QFileDialog*>(dialog.get());
  ASSERT_NE(files, nullptr);
  // QFileDialog expects a pattern in parentheses after each filter's name. With "(*)" the user can
  // switch the format without any file vanishing from the list.
  EXPECT_EQ(files->nameFilters(), (QStringList{QStringLiteral("AIFF 16-bit (*)"), QStringLiteral("FLAC (*)")}));
}

TEST(NavDialogsOnQt, AFilteredDialogListsThroughTheObjectFilter) {
  TBNavRequest request;
  request.kind = TBNavKind::kGetFile;
  std::unique_ptr<QDialog> plain = platform::toolbox::MakeNavDialog(request, nullptr);
  EXPECT_EQ(qobject_cast<QFileDialog*>(plain.get())->proxyModel(), nullptr);
  // The same request is built twice and differs in this flag alone, so the proxy model that hides
  // items can only come from it.
  request.filtered = true;
  std::unique_ptr<QDialog> filtered = platform::toolbox::MakeNavDialog(request, nullptr);
  EXPECT_NE(qobject_cast<QFileDialog*>(filtered.get())->proxyModel(), nullptr);
}

TEST(NavDialogsOnQt, TheCustomAreaIsShownInTheFileDialogAndGoesBackToItsWindow) {
  TBTest::SetNibRoot(std::string(TPH_SOURCE_DIR) + "/Tests/Platform/Toolbox/Nibs");
  IBNibRef nib = nullptr;
  ASSERT_EQ(CreateNibReference(CFSTR("DITL"), &nib), noErr);
  WindowRef window = nullptr;
  ASSERT_EQ(CreateWindowFromNib(nib, CFSTR("12345"), &window), noErr);
  DisposeNibReference(nib);
  TBTest::SetNibRoot("");
  TBNavRequest request;
  request.kind = TBNavKind::kPutFile;
  request.customWindow = window;
  // In the order top, left, bottom, right this is 120 high and 240 wide; the width is what the
  // dialog must leave room for below.
  request.customArea = Rect{0, 0, 120, 240};
  ControlRef root = nullptr;
  GetRootControl(window, &root);
  QWidget* area = root->mWidget.data();
  ASSERT_NE(area, nullptr);
  // Remembered so the test can check that the area returns to exactly this parent.
  QWidget* home = area->parentWidget();
  {
    std::unique_ptr<QDialog> dialog = platform::toolbox::MakeNavDialog(request, nullptr);
    EXPECT_TRUE(dialog->isAncestorOf(area));
    EXPECT_GE(area->minimumWidth(), 240);
    // Reading the answer also moves the area back. It has to happen before the dialog is
    // destroyed, because a Qt parent deletes its children and the window would lose its content.
    platform::toolbox::NavAnswerOf(request, *dialog, QDialog::Rejected);
    EXPECT_FALSE(dialog->isAncestorOf(area));
  }
  EXPECT_EQ(area->parentWidget(), home);  // it outlived the dialog
  DisposeWindow(window);
}

TEST(NavDialogsOnQt, TheReviewDocumentsQuestionHasItsThreeButtons) {
  TBNavRequest request;
  request.kind = TBNavKind::kAskReviewDocuments;
  request.documentCount = 4;
  std::unique_ptr<QDialog> dialog = platform::toolbox::MakeNavDialog(request, nullptr);
  auto* box = qobject_cast<QMessageBox*>(dialog.get());
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->text().contains(QStringLiteral("4 documents")));
  QStringList texts;
  for (QAbstractButton* button : box->buttons()) texts << button->text();
  // Sorted so that the comparison doesn't depend on the order in which the message box returns its
  // buttons.
  texts.sort();
  EXPECT_EQ(texts, (QStringList{QStringLiteral("Cancel"), QStringLiteral("Discard Changes"),
                                QStringLiteral("Review Changes\u2026")}));
  EXPECT_EQ(box->defaultButton()->text(), QStringLiteral("Review Changes\u2026"));
  for (QAbstractButton* button : box->buttons()) {
    if (button->text() == QStringLiteral("Discard Changes")) button->click();
  }
  // The code 0 equals QDialog::Rejected, yet the answer is to discard. For a question the answer
  // comes from the clicked button and not from the result code.
  EXPECT_EQ(platform::toolbox::NavAnswerOf(request, *dialog, 0).action, kNavUserActionDiscardDocuments);
}

TEST(NavDialogsOnQt, TheSaveChangesQuestionHasTheThreeButtons) {
  TBNavRequest request;
  request.kind = TBNavKind::kAskSaveChanges;
  request.saveName = "Untitled 1";
  std::unique_ptr<QDialog> dialog = platform::toolbox::MakeNavDialog(request, nullptr);
  auto* box = qobject_cast<QMessageBox*>(dialog.get());
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->text().contains(QStringLiteral("\u201CUntitled 1\u201D")));
  ASSERT_EQ(box->buttons().size(), 3);
  EXPECT_EQ(box->defaultButton()->text(), QStringLiteral("Save"));
  // The escape button matters for safety of the document: closing the question with the keyboard
  // must mean Cancel and not one of the two other choices.
  EXPECT_EQ(box->escapeButton()->text(), QStringLiteral("Cancel"));
  // The button is found by its text and clicked, so the message box records it as the clicked
  // button, which NavAnswerOf then reads.
  for (QAbstractButton* button : box->buttons()) {
    if (button->text() == QStringLiteral("Don't Save")) button->click();
  }
  EXPECT_EQ(platform::toolbox::NavAnswerOf(request, *dialog, 0).action, kNavUserActionDontSaveChanges);
}

}  // namespace
