/*
 * Turns the burner's dialog calls into a progress window, an alert and file dialogs, and sends the
 * user's answers back as burner commands. SetButtons, SetTexts and TurnOnOffSpeedMenu record the
 * state from which RunModalLoop chooses between asking in an alert, returning at once and running
 * a modal loop on the window, so they have to be called before it. StopModalLoop ends that loop
 * through two shared flags: one remembers that a stop was asked for, the other that the loop is
 * really running.
 */
#include "PlayList/CXCDROMBurnerProgressDLG.h"

#include <cstring>
#include <filesystem>

#include "Application/FileDialogs/CXNavFileUtilities.h"
#include "AudioFiles/CAudioFileFactory.h"
#include "Core/Errors/CXAlert.h"
#include "CoreFoundation/CFURL.h"
#include "Files/Files.h"
#include "GUI/Toolkit/Dialogs/CXTextInputDLG.h"
#include "PlayList/CAudioCDROMBurner.h"
#include "PlayList/CDBurnerTexts.h"
#include "Toolbox/MacWindows.h"

using CDBurnerTexts::UTF8;

CXCDROMBurnerProgressDLG::CXCDROMBurnerProgressDLG(CAudioCDROMBurner& inBurner)
    : CXProgressDLG(CFSTR("Progress DLG1")), mBurner(inBurner) {
  Str255 empty = {0};
  CXProgressDLG::ProgressInitialize(1000, 0, empty, empty, false, false);
  ProgressSetNTotData(1000);
}

CXCDROMBurnerProgressDLG::~CXCDROMBurnerProgressDLG() = default;

// A Str255 is a length byte and at most 255 bytes of text, so the UTF-8 text is cut by bytes: 300
// bytes are stored as 255 with a length byte of 255. Null is passed for whichever of the two texts
// is not being set.
void CXCDROMBurnerProgressDLG::SetText(CFStringRef inText, bool inTitle) {
  std::string text = UTF8(inText);
  if (text.size() > 255) text.resize(255);
  Str255 pascal{};
  pascal[0] = static_cast<unsigned char>(text.size());
  std::memcpy(pascal + 1, text.data(), text.size());
  if (inTitle)
    ProgressSetText(pascal, nullptr);
  else
    ProgressSetText(nullptr, pascal);
}

void CXCDROMBurnerProgressDLG::SetDeviceName(CFStringRef inName) { SetText(inName, true); }

void CXCDROMBurnerProgressDLG::SetButtons(CFStringRef inStartTitle, Boolean inStartEnabled, Boolean inCancelEnabled) {
  mStartTitle = UTF8(inStartTitle);
  mStartEnabled = inStartEnabled;
  mCancelEnabled = inCancelEnabled;
}

void CXCDROMBurnerProgressDLG::SetTexts(CFStringRef inMessage, CFStringRef inStatus) {
  mMessage = UTF8(inMessage);
  SetText(inStatus, false);
}

void CXCDROMBurnerProgressDLG::TurnOnOffSpeedMenu(Boolean inOn) { mSpeedMenu = inOn; }

void CXCDROMBurnerProgressDLG::SetProgressText(CFStringRef inText) { SetText(inText, false); }

void CXCDROMBurnerProgressDLG::SetProgress(float inFraction) { CXProgressDLG::ProgressUpdate(inFraction); }

void CXCDROMBurnerProgressDLG::Show() {
  CXProgressDLG::Show();
  BringToFront();
  Activate();
}

void CXCDROMBurnerProgressDLG::Hide() {
  if (IsActive()) Deactivate();
  if (IsVisible()) CXProgressDLG::Hide();
}

void CXCDROMBurnerProgressDLG::RunModalLoop() {
  // Forgets a stop from an earlier run. A StopModalLoop made after this point, even while the
  // window is being shown below, sets the flag again and the loop is not entered.
  mStopped = false;
  if (mStartEnabled && mCancelEnabled && mSpeedMenu) {
    // "Ready." (Done leaves the speeds as they were but cannot be cancelled): Start at the highest speed
    // the disc allows, or Cancel.
    std::vector<UInt32> speeds;
    mBurner.GetDeviceBurnSpeeds(mBurner.GetDeviceAtIndex(mBurner.GetCurrentDeviceIndex()), &speeds);
    // Taking the last entry relies on the list being in ascending order: 4, 8, 16 gives 16. An
    // empty list gives 0.
    UInt32 speed = speeds.empty() ? 0 : speeds.back();
    CFStringRef message = CFStringCreateWithCString(nullptr, mMessage.c_str(), kCFStringEncodingUTF8);
    CFStringRef start = CDBurnerTexts::Copy("Start");
    CFStringRef cancel = CDBurnerTexts::Copy("Cancel");
    const SInt16 button = CXAlert::DoWarning(message, nullptr, 0, start, cancel, nullptr);
    CFRelease(message);
    CFRelease(start);
    CFRelease(cancel);
    if (button == 1) {
      // The speed goes ahead of the start command so that it is set when the burn begins. Any
      // answer other than button 1 cancels.
      mBurner.DoCommand(kCDBurnerCmdSetSpeed, &speed);
      mBurner.DoCommand(kCDBurnerCmdStart, nullptr);
    } else {
      mBurner.DoCommand(kCDBurnerCmdCancel, nullptr);
    }
    return;
  }
  // Done: nothing is left to wait for.
  if (mStartEnabled) return;
  if (!IsVisible()) Show();
  // RunAppModalLoopForWindow begins and ends the window's modal state itself, so a state already
  // in force is ended first and put back afterwards.
  const bool modal = TBIsWindowAppModal(GetWindowRef());
  if (modal) EndAppModalStateForWindow(GetWindowRef());
  mInLoop = true;
  if (!mStopped) RunAppModalLoopForWindow(GetWindowRef());
  mInLoop = false;
  // The window may have been hidden while the loop ran. Its modal state is restored only if it is
  // still visible, since a hidden modal window would block the other windows.
  if (modal && IsVisible()) BeginAppModalStateForWindow(GetWindowRef());
}

// The flag covers a stop that comes before the loop is entered, the quit call one that comes while
// it runs. Without a running loop there is nothing to quit.
void CXCDROMBurnerProgressDLG::StopModalLoop() {
  mStopped = true;
  if (mInLoop) QuitAppModalLoopForWindow(GetWindowRef());
}

UInt8 CXCDROMBurnerProgressDLG::ChooseDevice(SInt32& ioIndex) {
  ioIndex = 0;
  return 1;
}

// Edits a copy, so the caller's code stays as it was unless the dialog is confirmed.
UInt8 CXCDROMBurnerProgressDLG::EditDiscInfo(std::string& ioCode) {
  CFMutableStringRef text = CFStringCreateMutable(nullptr, 0);
  CFStringAppendCString(text, ioCode.c_str(), kCFStringEncodingUTF8);
  const UInt8 confirmed = CXTextInputDLG::ExecuteDialog(text, CGPointMake(200, 200), 0);
  if (confirmed) ioCode = UTF8(text);
  CFRelease(text);
  return confirmed;
}

UInt8 CXCDROMBurnerProgressDLG::AskImageDestination(const std::string& inDefaultName, std::string& outBase) {
  return AskImageDestinationInPutFile(inDefaultName, outBase);
}

UInt8 CXCDROMBurnerProgressDLG::AskImageDestinationInPutFile(const std::string& inDefaultName, std::string& outBase) {
  CFStringRef name = CFStringCreateWithCString(nullptr, (inDefaultName + ".cue").c_str(), kCFStringEncodingUTF8);
  // The default folder: "CD Images" in the recordings folder, made when missing.
  FSRef folder{};
  bool haveFolder = false;
  FSRef recordings{};
  UInt8 path[4096] = {0};
  if (CAudioFileFactory::GetRecFolderFSRef(&recordings) == noErr &&
      FSRefMakePath(&recordings, path, sizeof path) == noErr) {
    const std::filesystem::path images = std::filesystem::path(reinterpret_cast<const char*>(path)) / "CD Images";
    // The overload with an error code does not throw. A folder that could not be made shows in the
    // next step, where no FSRef can be had for it, and the dialog is then given no default folder.
    std::error_code ignored;
    std::filesystem::create_directories(images, ignored);
    haveFolder = FSPathMakeRef(reinterpret_cast<const UInt8*>(images.c_str()), &folder, nullptr) == noErr;
  }
  CFURLRef url = nullptr;
  unsigned char replacing = 0;
  CFStringRef message = CDBurnerTexts::Copy("Please choose where the disc image goes");
  const SInt32 err = CXNavFileUtilities::ModalAskPutFile(&url, &replacing, name, 'TEXT', nullptr, message, nullptr,
                                                         haveFolder ? &folder : nullptr);
  if (message) CFRelease(message);
  CFRelease(name);
  // An error and a missing URL both count as no choice, and a URL that came with an error is still
  // released.
  if (err != 0 || url == nullptr) {
    if (url) CFRelease(url);
    return 0;
  }
  std::memset(path, 0, sizeof path);
  const bool ok = CFURLGetFileSystemRepresentation(url, true, path, sizeof path);
  CFRelease(url);
  if (!ok) return 0;
  outBase = reinterpret_cast<const char*>(path);
  // Takes off the extension that the proposed name carried, so that the caller gets a base path:
  // "/CDs/Live.cue" (13 characters) becomes "/CDs/Live" (9). A path typed without it is kept
  // whole.
  if (outBase.size() > 4 && outBase.compare(outBase.size() - 4, 4, ".cue") == 0) outBase.resize(outBase.size() - 4);
  return 1;
}

// Cancel is answered here and does not reach the base class. This handler does not end the modal
// loop itself; that is left to StopModalLoop.
Boolean CXCDROMBurnerProgressDLG::HandleCommand(const HICommandExtended& inCommand) {
  if (inCommand.commandID == kHICommandCancel) {
    mBurner.DoCommand(kCDBurnerCmdCancel, nullptr);
    return true;
  }
  return CXProgressDLG::HandleCommand(inCommand);
}
