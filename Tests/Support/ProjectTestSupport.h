// What the project and preference tests share: a sandboxed home, scripted file dialogs, and the project
// doubles of ProjectFileDoubles.h (clients with a text of their own, a project manager that lays the
// project file out as the application's does).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "ClassLib/LException.h"
#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Files/CFile.h"
#include "Core/Files/CFileDialogService.h"
#include "Core/Projects/CProjectClient.h"
#include "Core/Projects/CProjectManager.h"
#include "CoreFoundation/CFString.h"
#include "CoreFoundation/CFURL.h"
#include "Files/FSRefURL.h"
#include "Files/Files.h"
#include "Files/Folders.h"
#include "Files/Resources/Resources.h"
#include "Files/Resources/Testing/ResourcesTesting.h"
#include "Files/Testing/FilesTesting.h"
#include "Support/FilesTestSupport.h"
#include "Support/ProjectFileDoubles.h"
#include "Support/PlatformSandbox.h"
#include "Support/TestEnvironment.h"
#include "Toolbox/Testing/TBTest.h"

namespace tph::test {

// A null reference reads "(null)". Text that cannot be converted, or whose UTF-8 form with its
// terminator exceeds the 1024 bytes, reads "(unconvertible)".
inline std::string TextOf(CFStringRef inText) {
  if (inText == nullptr) return "(null)";
  char buffer[1024];
  return CFStringGetCString(inText, buffer, sizeof buffer, kCFStringEncodingUTF8) ? buffer : "(unconvertible)";
}

// For strings the caller owns (from a Create or Copy call): the reference is released here and
// must not be used afterwards.
inline std::string TakeText(CFStringRef inText) {
  std::string out = TextOf(inText);
  if (inText != nullptr) CFRelease(inText);
  return out;
}

// The caller owns the URL and releases it. The path is taken as a file's, not a folder's.
inline CFURLRef URLOfPath(const std::string& inPath) {
  return CFURLCreateFromFileSystemRepresentation(nullptr, reinterpret_cast<const UInt8*>(inPath.c_str()),
                                                 static_cast<CFIndex>(inPath.size()), false);
}

// When the catalog call fails the result stays all zero, so the file type reads 0.
inline FileInfo FinderInfoOf(const std::string& inPath) {
  FSRef ref = RefOf(inPath);
  FSCatalogInfo info{};
  FileInfo finder{};
  if (FSGetCatalogInfo(&ref, kFSCatInfoFinderInfo, &info, nullptr, nullptr, nullptr) == noErr)
    std::memcpy(&finder, info.finderInfo, sizeof finder);
  return finder;
}

// File dialogs answered from a script, recording what they were asked.
class ScriptedDialogs : public CFileDialogService {
public:
  enum class SaveAnswer { Save, DontSave, Cancel };
  struct Put {
    std::string path;  // empty: the user cancels
    bool replacing = false;
  };
  // One question as it was asked: fileType is filled in by put-file questions only, quitting by
  // save-changes questions only.
  struct Asked {
    std::string kind;
    std::string name;
    UInt32 fileType = 0;
    bool quitting = false;
  };

  // The service installed before is kept and put back by the destructor, so nested objects must
  // end in reverse order of their creation.
  ScriptedDialogs() { mPrevious = Install(this); }
  ~ScriptedDialogs() override { Install(mPrevious); }

  // Takes the next scripted answer and plays the user's part by calling the callbacks. What they
  // return goes to mCallbackResults, not to the caller. A question without a script fails the test
  // and counts as Cancel.
  SInt32 AskSaveChanges(Boolean inQuitting, CFStringRef inName, Boolean inCloseAfterSaving, NavActionCallback inSave,
                        NavActionCallback inClose, WindowRef, CXFileNavigationClient* inClient, SInt32* inUserData,
                        CFStringRef, CFStringRef, CFStringRef) override {
    mAsked.push_back({"save changes", TextOf(inName), 0, inQuitting != 0});
    EXPECT_FALSE(mSaveAnswers.empty()) << "unscripted save-changes question";
    const SaveAnswer answer = mSaveAnswers.empty() ? SaveAnswer::Cancel : mSaveAnswers.front();
    if (!mSaveAnswers.empty()) mSaveAnswers.pop_front();
    if (answer == SaveAnswer::Save) {
      mCallbackResults.push_back(inSave(inClient, inUserData));
      // Closing depends on the save: if inSave returns -34, that is the one result recorded and
      // inClose is not called; if it returns 0, the result of inClose follows it.
      if (inCloseAfterSaving && mCallbackResults.back() == 0) mCallbackResults.push_back(inClose(inClient, inUserData));
    } else if (answer == SaveAnswer::DontSave) {
      // While quitting, DontSave calls nothing and just returns 0.
      if (inCloseAfterSaving && !inQuitting) mCallbackResults.push_back(inClose(inClient, inUserData));
    } else if (inQuitting) {
      // Cancel shows in the return value only while quitting; otherwise it returns 0 with no
      // callback called.
      return userCanceledErr;
    }
    return 0;
  }

  // Returns 0 whatever the answer; a discard shows only as a new entry in mCallbackResults. The
  // callback gets null user data.
  SInt32 AskDiscardChanges(CFStringRef inName, NavActionCallback inDiscard, WindowRef,
                           CXFileNavigationClient* inClient) override {
    mAsked.push_back({"discard changes", TextOf(inName), 0, false});
    EXPECT_FALSE(mDiscardAnswers.empty()) << "unscripted discard-changes question";
    const bool discard = !mDiscardAnswers.empty() && mDiscardAnswers.front();
    if (!mDiscardAnswers.empty()) mDiscardAnswers.pop_front();
    if (discard) mCallbackResults.push_back(inDiscard(inClient, nullptr));
    return 0;
  }

  SInt32 AskPutFile(CFStringRef inDefaultName, UInt32 inFileType, NavPutCallback inPut, WindowRef,
                    CXFileNavigationClient* inClient, SInt32* inUserData, CFStringRef, CFStringRef,
                    CFStringRef) override {
    mAsked.push_back({"put file", TextOf(inDefaultName), inFileType, false});
    EXPECT_FALSE(mPuts.empty()) << "unscripted put-file dialog";
    if (mPuts.empty()) return 0;
    const Put put = mPuts.front();
    // Removed before the callback runs, so a callback that opens another put-file dialog gets the
    // next answer.
    mPuts.pop_front();
    if (put.path.empty()) return 0;
    CFURLRef url = URLOfPath(put.path);
    mCallbackResults.push_back(inPut(url, put.replacing, inClient, inUserData));
    // The URL is released as soon as the callback returns; a callback that keeps it has to retain
    // it.
    CFRelease(url);
    return 0;
  }

  SInt32 ModalAskChooseOneFile(FSRef* outFile, NavTypeFilterCallback inTypeFilter, NavNameFilterCallback inNameFilter,
                               CXFileNavigationClient* inClient, SInt32* inUserData, CFStringRef, CFStringRef,
                               CFStringRef) override {
    mAsked.push_back({"choose file", "", 0, false});
    mTypeFilter = inTypeFilter;
    mNameFilter = inNameFilter;
    EXPECT_FALSE(mChoices.empty()) << "unscripted open dialog";
    // Both cases cancel and leave outFile untouched, but only a missing script fails the test; a
    // scripted empty entry is used up.
    if (mChoices.empty() || mChoices.front().empty()) {
      if (!mChoices.empty()) mChoices.pop_front();
      return userCanceledErr;
    }
    const std::string path = mChoices.front();
    mChoices.pop_front();
    *outFile = RefOf(path);
    // The dialog shows only what the filters accept.
    const FileInfo finder = FinderInfoOf(path);
    // The name starts after the last slash: "/a/b.txt" has it at 2, so the name starts at 3,
    // "b.txt". Without a slash, npos + 1 wraps to 0 and the whole path is the name.
    CFStringRef name = CFStringCreateWithCString(nullptr, path.substr(path.rfind('/') + 1).c_str(),
                                                 kCFStringEncodingUTF8);
    // The name filter is asked only when the type filter returns 0. A refusal is just recorded:
    // the call still returns the file and 0, so a test has to look at mFilterAnswers.
    mFilterAnswers.push_back(inTypeFilter(finder.fileType, inClient, inUserData) != 0 ||
                             inNameFilter(name, inClient, inUserData) != 0);
    CFRelease(name);
    return 0;
  }

  // The scripts are filled by the test before the call and used up from the front, one entry for
  // each question.
  std::deque<SaveAnswer> mSaveAnswers;
  std::deque<bool> mDiscardAnswers;
  std::deque<Put> mPuts;
  std::deque<std::string> mChoices;  // empty entry: the user cancels
  std::vector<Asked> mAsked;
  // In call order; a save followed by a close adds two entries.
  std::vector<SInt32> mCallbackResults;
  std::vector<bool> mFilterAnswers;
  // The filters of the latest open dialog, kept so that a test can call them with types and names
  // of its own.
  NavTypeFilterCallback mTypeFilter = nullptr;
  NavNameFilterCallback mNameFilter = nullptr;

private:
  CFileDialogService* mPrevious = nullptr;
};

class ProjectSandboxTest : public PlatformSandbox {
protected:
  // The base comes first: it creates the sandbox that Sandbox() dereferences and points the
  // environment into it.
  void SetUp() override {
    PlatformSandbox::SetUp();
    FilesTesting::Reset();
    ResourcesTesting::SetAppResourceDir(ResourcesDir() + "/Rsrc");
    Sandbox().Make("projects");
  }
  // The reverse of SetUp: the file layer is reset while the sandbox folder still exists, then the
  // base removes it.
  void TearDown() override {
    FilesTesting::Reset();
    PlatformSandbox::TearDown();
  }

  std::string Project(const std::string& inName) { return Path("projects/" + inName); }
  // A file that cannot be opened reads as an empty string, so use Exists to tell a missing file
  // from an empty one.
  static std::string Read(const std::string& inPath) { return SandboxHome::ReadFile(inPath); }
  static bool Exists(const std::string& inPath) { return SandboxHome::Exists(inPath); }

  // The path of a special folder of the sandbox's user (made when missing).
  static std::string FolderPath(OSType inFolderType) {
    FSRef folder;
    EXPECT_EQ(FSFindFolder(kOnSystemDisk, inFolderType, kCreateFolder, &folder), noErr);
    // Zeroed because a failed expectation does not stop the function: the path is then still a
    // terminated string.
    UInt8 path[1024] = {};
    EXPECT_EQ(FSRefMakePath(&folder, path, sizeof path), noErr);
    return reinterpret_cast<const char*>(path);
  }

  // The names in a folder (sidecars included).
  std::vector<std::string> Names(const std::string& inFolder) {
    std::vector<std::string> out;
    for (const auto& entry : std::filesystem::directory_iterator(inFolder)) out.push_back(entry.path().filename());
    // Directory iteration has no defined order; sorting lets tests compare the whole list.
    std::sort(out.begin(), out.end());
    return out;
  }

  // The message an alert of a string-list item shows (the item, else the general error text).
  static std::string ListItem(SInt16 inList, SInt16 inIndex) {
    Str255 text;
    // An empty Pascal string to begin with, so the length test below also holds if the lookup
    // writes nothing.
    text[0] = 0;
    GetIndString(text, inList, inIndex);
    if (text[0] == 0) GetIndString(text, 12000, 1);
    // Byte 0 holds the length and the characters start at byte 1: 3, 'a', 'b', 'c' gives "abc".
    return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
  }
};

}  // namespace tph::test
