// The application shell's test doubles: an application that answers a few numbered commands, a
// document over the test nib's window that records what reaches it, and an undo drawer made by a fake
// maker. Each records into one shared log, so tests can check the order of what happened.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Application/Documents/CDocument.h"
#include "Application/Documents/CXDocWindow.h"
#include "Application/Shell/CAppSeams.h"
#include "Application/Shell/CXApplication.h"
#include "ClassLib/LException.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Undo/CUndoRedoManager.h"
#include "CoreFoundation/CFString.h"
#include "Files/Files.h"
#include "System/MacErrors.h"
#include "Toolbox/Testing/TBTest.h"

namespace apptest {

inline std::string Nibs() { return std::string(TPH_SOURCE_DIR) + "/Tests/Application/Nibs"; }

inline std::vector<std::string>& Log() {
  static std::vector<std::string> log;
  return log;
}

// A headless host with the test nibs, an empty log and documents disposed on closing their windows.
class ShellFixture : public ::testing::Test {
protected:
  void SetUp() override {
    TBTest::Reset();
    TBTest::SetNibRoot(Nibs());
    Log().clear();
    CXDocWindow::SetDisposeOnClosingWndFlag(true);
  }
  void TearDown() override {
    CXDocWindow::SetDisposeOnClosingWndFlag(true);
    TBTest::Reset();
  }
};

// Commands the test application knows: handled, not handled, and one whose handling throws 2397.
enum : SInt32 { kCmdHandledByApp = 1000, kCmdNotHandled = 1001, kCmdThrows = 1002 };

class TestApplication : public CXApplication {
public:
  TestApplication() : CXApplication(CFSTR("MainMenu"), CFSTR("MainMenu")) {}

  Boolean ObeyCommand(SInt32 inCommand, void*) override {
    if (inCommand == kCmdThrows) Throw_(kResultBadValue);
    if (inCommand == kCmdHandledByApp) {
      Log().push_back("app " + std::to_string(inCommand));
      return true;
    }
    return false;
  }
  void DoShowAboutBox() override { Log().push_back("about"); }
  SInt32 DoPreferences() override {
    Log().push_back("preferences");
    return noErr;
  }
  SInt32 DoAttemptQuit(UInt32 inSaveOption) override {
    std::string option;
    for (int shift = 24; shift >= 0; shift -= 8) option += static_cast<char>((inSaveOption >> shift) & 0xFF);
    Log().push_back("quit " + option);
    return quitAnswer;
  }
  // Opens files by name: one whose name begins with "bad" fails.
  SInt32 OpenDocument(FSRef* inFile) override {
    UInt8 path[1024] = {};
    FSRefMakePath(inFile, path, sizeof path);
    const std::string name = std::filesystem::path(reinterpret_cast<char*>(path)).filename().string();
    Log().push_back("open " + name);
    return name.starts_with("bad") ? SInt32{fnfErr} : SInt32{noErr};
  }
  SInt32 DocumentNotFound(CFURLRef inURL) override {
    UInt8 path[1024] = {};
    CFURLGetFileSystemRepresentation(inURL, true, path, sizeof path);
    Log().push_back("not found " + std::filesystem::path(reinterpret_cast<char*>(path)).filename().string());
    return fnfErr;
  }

  SInt32 quitAnswer = noErr;
};

// The test nib's document window, which records its end.
class LoggingDocWindow : public CXDocWindow {
public:
  explicit LoggingDocWindow(CCommandHandler* inHandler) : CXDocWindow(CFSTR("Document"), CFSTR("TestDocument"), inHandler) {}
  ~LoggingDocWindow() override { Log().push_back("window deleted"); }
};

// A document with the test nib's window, its modification flag set by the test; it records its file
// actions and what its window told it.
class TestDocument : public CDocument {
public:
  explicit TestDocument(bool inWithWindow = true) {
    if (inWithWindow) SetDocWindow(new LoggingDocWindow(this));
  }
  ~TestDocument() override { Log().push_back("document deleted"); }

  Boolean IsModified() override { return modified; }
  Boolean AskPermissionToClose(Boolean) override { return permission; }
  Boolean SupportFileIdentifiedByDotExtension(CFStringRef) override { return true; }
  SInt32 UnregisterCaller(void* inCaller) override {
    if (inCaller == GetDocWindow()) Log().push_back("window unregistered");
    return CDocument::UnregisterCaller(inCaller);
  }
  void HandleAppleEvent(const AppleEvent& inEvent, AppleEvent& outReply, AEDesc& outResult, SInt32 inNumber) override {
    Log().push_back("event " + std::to_string(inNumber));
    CDocument::HandleAppleEvent(inEvent, outReply, outResult, inNumber);
  }
  SInt32 DoRevert() override {
    Log().push_back("revert");
    return noErr;
  }
  SInt32 DoSaveAs(CFURLRef inURL, bool inReplacing) override {
    Log().push_back(std::string("save as") + (inURL != nullptr ? " url" : "") + (inReplacing ? " replacing" : ""));
    return noErr;
  }
  using CDocument::DoSaveAs;
  SInt32 DoOpen(CFURLRef inURL) override {
    Log().push_back(std::string("open") + (inURL != nullptr ? " url" : ""));
    return noErr;
  }
  using CDocument::DoOpen;
  SInt32 HandleKeyDown(char inChar, UInt32, UInt32, UInt32) override {
    if (inChar == 'x') Throw_(kResultBadValue);
    if (inChar == 'c') return DoClose();  // closes itself inside its own key handler
    return eventNotHandledErr;
  }
  CXNavFileUtilities* NewNavFileUtilities() override {
    return failNavObject ? nullptr : CDocument::NewNavFileUtilities();
  }

  bool modified = false;
  bool permission = true;
  bool failNavObject = false;
};

// A document whose status answer also marks "Save As…": the open File menu shows a marked item beside
// enabled and disabled ones.
class MarkingDocument : public TestDocument {
public:
  Boolean AskForCommandStatus(SInt32 inCommand, Boolean& outEnabled, Boolean& outMarked, Str255 outItemText) override {
    const Boolean answered = TestDocument::AskForCommandStatus(inCommand, outEnabled, outMarked, outItemText);
    if (inCommand == 'svas') outMarked = true;
    return answered;
  }
};

// A document that records the file commands its base dispatches, for the routing table.
class RoutingDocument : public TestDocument {
public:
  SInt32 AskConfirmRevert() override { return Record("rvrt"); }
  SInt32 DoAttemptClose(Boolean) override { return Record("clos"); }
  SInt32 DoOpen() override { return Record("open"); }
  using TestDocument::DoOpen;
  SInt32 DoSave() override { return Record("save"); }
  SInt32 DoSaveAs() override { return Record("svas"); }
  using TestDocument::DoSaveAs;

private:
  SInt32 Record(const char* inWhat) {
    Log().push_back(inWhat);
    return noErr;
  }
};

// The undo drawer the fake maker makes: it records its calls and its end.
class FakeUndoDrawer : public CAppUndoDrawer {
public:
  // The history the drawer lists and the window it sits on outlive it: touching them here is what a
  // drawer's end does (the sanitizer reports the wrong order).
  ~FakeUndoDrawer() override {
    if (history != nullptr) history->CanUndo();
    if (parent != nullptr) parent->IsVisible();
    Log().push_back("drawer deleted");
  }
  SInt32 SetDrawerOffsets(float inLeading, float inTrailing) override {
    Log().push_back("offsets " + std::to_string(static_cast<int>(inLeading)) + " " +
                    std::to_string(static_cast<int>(inTrailing)));
    return noErr;
  }
  SInt32 Initialize(CUndoRedoManager* inManager) override {
    history = inManager;
    Log().push_back(inManager != nullptr ? "initialized with history" : "initialized without history");
    return noErr;
  }
  void Show() override { visible = true; }
  void Hide() override { visible = false; }
  Boolean IsVisible() const override { return visible; }
  Boolean ShouldHideOnDeactivated() const override { return true; }

  bool visible = false;
  CUndoRedoManager* history = nullptr;
  CXWindow* parent = nullptr;
};

// Installs a maker of fake drawers for the scope; the last drawer made is kept to look at.
class FakeUndoDrawerMaker {
public:
  FakeUndoDrawerMaker() {
    CAppSeams::SetUndoDrawerMaker([this](CXWindow* inParent, UInt32 inEdge) -> std::unique_ptr<CAppUndoDrawer> {
      Log().push_back(std::string("drawer made on edge ") + std::to_string(inEdge) +
                      (inParent != nullptr ? " of the window" : ""));
      auto drawer = std::make_unique<FakeUndoDrawer>();
      drawer->parent = inParent;
      last = drawer.get();
      return drawer;
    });
  }
  ~FakeUndoDrawerMaker() { CAppSeams::Reset(); }

  FakeUndoDrawer* last = nullptr;
};

}  // namespace apptest
