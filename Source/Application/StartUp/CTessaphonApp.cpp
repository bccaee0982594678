/*
 * Carries the program from launch to teardown. RunApplication prepares a folder, has
 * InitApplication run the numbered start-up steps behind a splash window, and then runs the event
 * loop. The steps depend on their order, because later ones use managers and pointers that earlier
 * ones stored. Failures of essential steps throw and end start-up, while the program goes on
 * without an optional window that could not be made. DoAttemptQuit decides whether a quit is
 * accepted, and the destructor's call to Uninitialize takes everything apart, whether start-up
 * finished or stopped halfway.
 */
#include "Application/StartUp/CTessaphonApp.h"

#include <sys/resource.h>

#include <algorithm>
#include <new>
#include <utility>

#include "Application/Documents/CDocument.h"
#include "Application/GeneratorDocs/CAudioGeneratorDoc.h"
#include "Application/GeneratorDocs/CAudioMasterOutRecDoc.h"
#include "Application/Manager/CAudioGeneratorManager.h"
#include "Application/Manager/CTessaphonProject.h"
#include "Application/Preferences/CTphPrefManager.h"
#include "Application/Shell/CAppSeams.h"
#include "Application/StartUp/CXAboutDLG.h"
#include "Application/StartUp/CXSplashDLG.h"
#include "Application/StartUp/CXTestDLG.h"
#include "AudioEngine/CAESendsMgrClipboard.h"
#include "AudioEngine/CAudioDriverRouter.h"
#include "AudioEngine/CAudioFileClipboard.h"
#include "AudioEngine/CAudioManager.h"
#include "AudioEngine/CAudioSendsMgr.h"
#include "AudioFiles/CAudioFileFactory.h"
#include "ClassLib/LException.h"
#include "ClassLib/LStr255.h"
#include "ClassLib/UDebugging.h"
#include "ClassLib/UEnvironment.h"
#include "Core/Display/CLevelDisplayerSetter.h"
#include "Core/Display/CTimeDisplayerSetter.h"
#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Progress/CProgressBarUser.h"
#include "Core/Progress/CTimePoller.h"
#include "Core/Projects/CProjectManager.h"
#include "Core/Utilities/CMacOSUtilities.h"
#include "Core/Utilities/CResourceUtilities.h"
#include "Core/Utilities/CSIMDUtilities.h"
#include "Files/Resources/Resources.h"
#include "GUI/Toolkit/Progress/CXProgressDLG.h"
#include "GUI/Toolkit/Text/CAppTextTraits.h"
#include "GUI/Toolkit/Text/CTESNTextTraits.h"
#include "System/MacErrors.h"
#include "Toolbox/MacHelp.h"

// The first byte counts the 9 letters that follow, and CreatePreferencesManager relies on it, so a
// new name needs a new count. A first letter from A to F would be swallowed by the hexadecimal
// escape.
Str255 gApplicationName = "\x09Tessaphon";

namespace {

constexpr UInt32 kProgramSignature = 'Tph+';
constexpr rlim_t kOpenFilesWanted = 32768;
// In milliseconds, so a help tag waits one and a half seconds.
constexpr Duration kHelpTagDelay = 1500;
constexpr SInt32 kAssertion = 'asrt';
constexpr SInt32 kErrorID = kResultRefused;  // the error ID of the start-up's own alerts

// The open-files soft limit up to 32768, never above the hard limit; a refusal is ignored.
void RaiseOpenFilesLimit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return;
  // With an unlimited hard limit, or one above 32768, the target is 32768. With a hard limit of
  // 10240 it is 10240, because a soft limit above the hard one is refused.
  const rlim_t wanted = limit.rlim_max == RLIM_INFINITY ? kOpenFilesWanted : std::min(kOpenFilesWanted, limit.rlim_max);
  if (limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur >= wanted) return;
  limit.rlim_cur = wanted;
  setrlimit(RLIMIT_NOFILE, &limit);
}

// Built at the first call, so SetPlugInFolderLocator can be used before the application object
// exists, even while other globals are still being constructed. The setter and start-up step 1
// share this one object.
CTessaphonApp::FolderLocator& PlugInFolderLocator() {
  static CTessaphonApp::FolderLocator sLocator;
  return sLocator;
}

CTessaphonApp::MIDIHooks& MIDIStartUpHooks() {
  static CTessaphonApp::MIDIHooks sHooks;
  return sHooks;
}

}  // namespace

CTessaphonApp::CTessaphonApp(CFStringRef inMenuBarName, CFStringRef inNibName)
    : CXApplication(inMenuBarName, inNibName) {
  mIDCode = kProgramSignature;
  mProjectVersion = 1.1f;
  // A patch number of 0 is left out of the version text, so these numbers read "3.0 build 425".
  InitAppVersion(3, 0, 0, 425, 32);
}

// The call must be made here: when the base destructor makes its own, this class's members are
// already gone and its override is out of reach.
CTessaphonApp::~CTessaphonApp() { Uninitialize(); }

SInt32 CTessaphonApp::RunApplication() {
  // A failure in either part returns before the menu bar window is shown and the event loop
  // starts. What was already built is taken down by the destructor.
  SInt32 result = PreInitialize();
  if (result == 0) result = InitApplication();
  if (result != 0) return result;
  SetAppState(kAppStateInitialized);
  // The menu bar's own window stays from the end of start-up until the program quits; without it the
  // program still runs, its menus in the documents' windows.
  if (const SInt32 shown = ShowMenuBarWindow(); shown != 0) DoErrorDebug("CTessaphonApp: no menu bar window", shown);
  Run();
  HideMenuBarWindow();
  return 0;
}

SInt32 CTessaphonApp::PreInitialize() { return CAudioFileFactory::InitializeFolderFSSpecFromApp(); }

SInt32 CTessaphonApp::CheckSystemVersion() {
  if (CMacOSUtilities::GetRunningSystem() >= 4) return 0;
  DoErrorByID(kAppStartUpAlertsList, 6, kErrorID, false);
  return kResultSystemTooOld;
}

// Exceptions stop in this method. An LException keeps its error code; anything else, such as
// std::bad_alloc, is reported and returned as memFullErr.
SInt32 CTessaphonApp::InitApplication() {
  SInt32 result = 0;
  try {
    ThrowIfOSStatus_(CheckSystemVersion());
    RaiseOpenFilesLimit();
    CMacOSUtilities::InitIsAltiVecAvailable();
    CSIMDUtilities::Initialize();
    HMSetTagDelay(kHelpTagDelay);
    ThrowIfOSStatus_(CheckVirtualMemory());
    CResourceUtilities::SetAppResFileNum(CurResFile());
    ThrowIfOSStatus_(CreateCAppTextTraits());

    ThrowIfOSStatus_(CXSplashDLG::CreateSplashDLGStaticInstance());
    CXSplashDLG* splash = CXSplashDLG::GetSplashDLG();
    ThrowIfNil_(splash);
    Str255 version = {0};
    GetAppVersionText(version);
    splash->SetBuildIDText(version);
    splash->SetProgressBarMaxValue(kAppSplashMaximum);
    splash->Show();
    for (SInt32 step = 1; step <= kAppStartUpSteps; ++step) {
      // The splash is looked up again at each step, so one that has gone is skipped. Text and bar
      // are set before the step runs: step 1 shows 0 and step 5 shows four times kAppSplashStep,
      // the share of the steps already done.
      if (CXSplashDLG* shown = CXSplashDLG::GetSplashDLG())
        shown->UpdateSplashByID(kAppStartUpStepsList, SInt16(step), (step - 1) * kAppSplashStep);
      RunStartUpStep(step);
    }
  } catch (const LException& error) {
    result = ReportStartUpFailure(error.GetErrorCode());
  } catch (...) {
    DoErrorByCode(memFullErr, false);
    result = memFullErr;
  }
  CXSplashDLG::DisposeSplashDLGStaticInstance();
  return result;
}

SInt32 CTessaphonApp::ReportStartUpFailure(SInt32 inCode) {
  if (!DoErrorByCode(inCode, false))
    DoError(LStr255("Sorry, the process to initialize the application FAILED"), inCode, false);
  return inCode;
}

// Throws to stop start-up and returns to go on. Steps 5 to 13 throw when something they need
// cannot be made, while steps 14 to 20 let the failure codes of the methods they call pass. A new
// step also needs kAppStartUpSteps to cover its number, since the loop in InitApplication ends
// there.
void CTessaphonApp::RunStartUpStep(SInt32 inStep) {
  switch (inStep) {
    case 1:
      // The plug-in and effect-bank folders; results are not checked (without a folder the effects keep
      // their own programs).
      if (const FolderLocator& locate = PlugInFolderLocator()) locate();
      break;
    case 2:
      // MIDI: a failure is shown and the program goes on without it.
      if (const MIDIHooks& hooks = MIDIStartUpHooks(); hooks.start) {
        if (const SInt32 started = hooks.start(); started != 0)
          DoErrorByID(kAppStartUpAlertsList, 7, started, false);
      }
      break;
    case 3:   // the media services start with the program's entry
      break;
    case 4:
      CAESendsMgrClipboard::CreateAESendsMgrClipStaticInstance();
      break;
    case 5:
      ThrowIfOSStatus_(CreatePreferencesManager());
      ThrowIfOSStatus_(CAudioFileFactory::VerifyRdWrPrivilegesAccessToFolders());
      break;
    case 6: {
      ThrowIfOSStatus_(CreateTimePoller());
      CTimePoller* poller = CTimePoller::GetTimePoller();
      ThrowIfNil_(poller);
      poller->StartBroadcasting();
      poller->TurnDoTaskOnOff(true);
      break;
    }
    case 7:
      // A plain new would throw std::bad_alloc, which InitApplication reports as memFullErr. The
      // nothrow form with ThrowIfNil_ sends a failed allocation down the LException path instead.
      mTimeDisplayerSetter = new (std::nothrow) CTimeDisplayerSetter;
      ThrowIfNil_(mTimeDisplayerSetter);
      // The class takes charge of the object: Uninitialize lets it go through
      // ReleaseTimeDisplayerSetter and merely clears the member, without deleting it. The level
      // setter below works the same way.
      CTimeDisplayerSetter::AssignTimeDisplayerSetter(mTimeDisplayerSetter);
      mLevelDisplayerSetter = new (std::nothrow) CLevelDisplayerSetter;
      ThrowIfNil_(mLevelDisplayerSetter);
      CLevelDisplayerSetter::AssignLevelDisplayerSetter(mLevelDisplayerSetter);
      break;
    case 8:
      ThrowIfOSStatus_(CTessaphonProject::CreateProjectManagerStaticInstance());
      ThrowIfOSStatus_(AddToProjectManager(nullptr));
      // Set after both calls have succeeded, so Uninitialize withdraws this client if it was
      // really added.
      mProjectClientAdded = true;
      break;
    case 9:
      ThrowIfOSStatus_(CreateAudioDriverManager());
      mAudioDriverRouter = CAudioDriverRouter::GetAudioDriverRouter();
      ThrowIfNil_(mAudioDriverRouter);
      // The router is started in two halves, because its Initialize takes the output manager of
      // the generator manager, which is made in step 10.
      ThrowIfOSStatus_(mAudioDriverRouter->PreInitialize());
      break;
    case 10:
      ThrowIfOSStatus_(CAudioGeneratorManager::CreateAGMgrStaticInstance());
      mAudioGeneratorMgr = CAudioGeneratorManager::GetAudioGeneratorManager();
      ThrowIfNil_(mAudioGeneratorMgr);
      // The reference is taken before Initialize can throw. From here on a non-null
      // mAudioGeneratorMgr means a reference held, which Uninitialize gives back before it
      // disposes of the manager.
      mAudioGeneratorMgr->AddRef(this);
      ThrowIfOSStatus_(mAudioGeneratorMgr->Initialize());
      ThrowIfOSStatus_(mAudioDriverRouter->Initialize(mAudioGeneratorMgr->GetAudioOutputManager()));
      break;
    case 11:
      // The temporary folder is this run's from here on; what runs that crashed left there goes (a
      // failure leaves it, and start-up goes on).
      CAudioFileFactory::ClaimTempFolder();
      ThrowIfOSStatus_(CAudioFileFactory::CreateAudioFileFactoryStaticInstance());
      break;
    case 12:
      ThrowIfOSStatus_(CAudioFileClipboard::CreateAudioFileClipStaticInstance());
      break;
    case 13: {
      auto* progress = new (std::nothrow) CXProgressDLG(CFSTR("Progress DLG1"));
      ThrowIfNil_(progress);
      CProgressBarUser::AssignProgressBarImp(progress);
      break;
    }
    // The windows of the mixer's user interface; each failure has shown its alert and start-up goes on.
    case 14:
      // Comes before step 16, whose drawer is given this window to slide out of.
      CreateAudioControlWnd();
      break;
    case 15:
      CreateMasterEffxWnd();
      break;
    case 16:
      CreateAudioGeneratorMgrWnd();
      break;
    case 17:
      CreateAudioMasterRecOut(0);  // its failure does not stop start-up
      break;
    case 18:
      CreatePlayList(CAudioGeneratorManager::GetDefaultNumOfEffxSlots());
      break;
    case 19:
      CreateBatchProcessor(CAudioGeneratorManager::GetDefaultNumOfEffxSlots());
      break;
    case 20:
      if (CAppSeams::HasCDBurnerMaker() && CreateAudioCDROMBurner() != 0)
        DoErrorByID(kAppStartUpAlertsList, 9, kErrorID, false);
      break;
    case 21:
      // The bus is switched on and the control window shown after all the other steps. Either can
      // be absent, and start-up still counts as complete.
      if (CAudioManager* bus = CAudioGeneratorManager::GetAudioManager()) {
        UInt8 on = 1;
        bus->DoCommand(kAudioGenCmd_TurnOn, &on);
      }
      if (mAudioControlWnd != nullptr) mAudioControlWnd->Show();
      break;
    default:
      break;
  }
}

// Returns the former pair so that the caller can put it back. A start hook set after step 2 comes
// too late for this run, while the stop hook called is whichever is set when Uninitialize runs.
CTessaphonApp::MIDIHooks CTessaphonApp::SetMIDIHooks(MIDIHooks inHooks) {
  return std::exchange(MIDIStartUpHooks(), std::move(inHooks));
}

CTessaphonApp::FolderLocator CTessaphonApp::SetPlugInFolderLocator(FolderLocator inLocator) {
  FolderLocator previous = std::move(PlugInFolderLocator());
  PlugInFolderLocator() = std::move(inLocator);
  return previous;
}

SInt32 CTessaphonApp::CreateCAppTextTraits() {
  auto* traits = new (std::nothrow) CTESNTextTraits;
  if (traits == nullptr) return err_NilPointer;
  const SInt16 result = CAppTextTraits::AssignCAppTextTraitsStaticInstance(traits);
  if (result == 0) mTextTraitsMade = true;
  return result;
}

SInt32 CTessaphonApp::CreateTimePoller() { return CTimePoller::CreateTimePollerStaticInstance(); }

SInt32 CTessaphonApp::CreateAudioDriverManager() { return CAudioDriverRouter::CreateAudioDriverRouterStaticInstance(); }

SInt32 CTessaphonApp::CreatePreferencesManager() {
  SInt32 result = 0;
  // The manager stays local until Initialize has succeeded. After a failure it is destroyed on
  // return, mPrefManager stays null, and the alert has been shown before step 5 throws the code.
  auto manager = std::unique_ptr<CTphPrefManager>(new (std::nothrow) CTphPrefManager);
  if (manager == nullptr) {
    result = err_NilPointer;
  } else {
    // Skips the length byte and takes the 9 characters after it, which gives the file name
    // "Tessaphon 3.0 Preferences".
    std::string name(reinterpret_cast<const char*>(gApplicationName) + 1, gApplicationName[0]);
    name += " 3.0 Preferences";
    CFStringRef fileName = CFStringCreateWithCString(nullptr, name.c_str(), kCFStringEncodingUTF8);
    result = fileName != nullptr ? manager->Initialize(fileName) : SInt32(err_NilPointer);
    if (fileName != nullptr) CFRelease(fileName);
  }
  if (result != 0) {
    DoErrorByID(kAppStartUpAlertsList, 3, result, false);
    return result;
  }
  mPrefManager = std::move(manager);
  return 0;
}

SInt32 CTessaphonApp::CreateAudioMasterRecOut(UInt32 inNumOfEffectSlots) {
  CAudioManager* bus = CAudioGeneratorManager::GetAudioManager();
  if (bus == nullptr) return kResultMissingObject;
  // Kept local until Initialize has succeeded, so mMasterOutRecDoc is either null or an
  // initialised document.
  auto document = std::unique_ptr<CAudioMasterOutRecDoc>(new (std::nothrow) CAudioMasterOutRecDoc);
  if (document == nullptr) return err_NilPointer;
  const SInt32 result = document->Initialize(bus, inNumOfEffectSlots);
  if (result != 0) return result;
  mMasterOutRecDoc = std::move(document);
  return 0;
}

SInt32 CTessaphonApp::CreateAudioControlWnd() {
  // No maker means a run without the mixer's windows, which is not an error: 0 is returned and
  // mAudioControlWnd stays null, so code that uses it has to test it. The tests for a maker in the
  // methods below follow the same rule.
  if (!CAppSeams::HasMixerWindowMaker()) return 0;
  const SInt32 result = CAppSeams::MakeMixerWindow(
      EAppMixerWindow::AudioControl, CAudioGeneratorManager::GetAudioManager(),
      mAudioGeneratorMgr != nullptr ? mAudioGeneratorMgr->GetAudioOutputManager() : nullptr, nullptr, mAudioControlWnd);
  if (result != 0) DoErrorByID(kAppStartUpAlertsList, 2, result, false);
  return result;
}

SInt32 CTessaphonApp::CreateAudioGeneratorMgrWnd() {
  if (!CAppSeams::HasMixerWindowMaker()) return 0;
  // Without the audio control window (its failure shown already) the drawer has no window to slide out of.
  if (mAudioControlWnd == nullptr) return 0;
  SInt32 result = err_NilPointer;
  if (mAudioGeneratorMgr != nullptr && mAudioControlWnd != nullptr)
    result = CAppSeams::MakeMixerWindow(EAppMixerWindow::DocumentManager, CAudioGeneratorManager::GetAudioManager(),
                                        mAudioGeneratorMgr->GetAudioOutputManager(), mAudioControlWnd.get(),
                                        mAudioGeneratorMgrWnd);
  if (result != 0) {
    DoErrorByID(kAppStartUpAlertsList, 2, result, false);
    return result;
  }
  // The drawer starts out hidden. A maker that answers 0 must have filled mAudioGeneratorMgrWnd,
  // because it is used here without a test.
  mAudioGeneratorMgrWnd->Hide();
  return 0;
}

SInt32 CTessaphonApp::CreateMasterEffxWnd() {
  // The sends windows come with the mixer's user interface.
  if (!CAppSeams::HasSendsWindowMaker()) return 0;
  CAudioManager* bus = CAudioGeneratorManager::GetAudioManager();
  CAudioSendsMgr* sends = bus != nullptr ? bus->GetAudioSendsManager() : nullptr;
  // A missing bus, a missing sends manager and a maker that returns null all leave mMasterEffxWnd
  // null and end in the one alert below.
  mMasterEffxWnd = sends != nullptr ? CAppSeams::MakeSendsWindow(this, sends) : nullptr;
  if (mMasterEffxWnd == nullptr) {
    DoErrorByID(kAppStartUpAlertsList, 2, err_NilPointer, false);
    return err_NilPointer;
  }
  mMasterEffxWnd->SetTitle(CFSTR("Master Effx"));
  return 0;
}

SInt32 CTessaphonApp::CreatePlayList(UInt32 inNumOfEffectSlots) {
  if (!CAppSeams::HasPlayListMaker()) return 0;
  const SInt32 result =
      CAppSeams::MakePlayList(CAudioGeneratorManager::GetAudioManager(), inNumOfEffectSlots, mPlayListDoc);
  // Made outside the document manager, it is still one of its documents: the drawer lists it by its kind.
  if (result == 0 && mPlayListDoc != nullptr) {
    // A play list whose document is of another class is not registered. Uninitialize makes the
    // same cast and sends the matching kAGMCmd_DocumentClosed before the play list is destroyed.
    if (auto* document = dynamic_cast<CAudioGeneratorDoc*>(mPlayListDoc->GetDocument()))
      OpenRequestToManager(kAGMCmd_RegisterDocument, nullptr, document, nullptr);
  }
  return result;
}

SInt32 CTessaphonApp::CreateBatchProcessor(UInt32 inNumOfEffectSlots) {
  if (!CAppSeams::HasBatchProcessorMaker()) return 0;
  return CAppSeams::MakeBatchProcessor(CAudioGeneratorManager::GetAudioManager(), inNumOfEffectSlots,
                                       mBatchProcessorDoc);
}

SInt32 CTessaphonApp::CreateAudioCDROMBurner() { return CAppSeams::MakeCDBurner(mCDROMBurner); }

Boolean CTessaphonApp::IsMixerWndVisible() { return mMasterEffxWnd != nullptr && mMasterEffxWnd->IsVisible(); }

Boolean CTessaphonApp::IsMixerWndSelected() { return mMasterEffxWnd != nullptr && mMasterEffxWnd->IsSelected(); }

void CTessaphonApp::SelectMixerWnd() {
  if (mMasterEffxWnd != nullptr) mMasterEffxWnd->Select();
}

void CTessaphonApp::ShowHideMixerWnd(Boolean inShow) {
  if (mMasterEffxWnd == nullptr) return;
  if (inShow) {
    if (!mMasterEffxWnd->IsVisible()) mMasterEffxWnd->Show();
    mMasterEffxWnd->Select();
  } else {
    mMasterEffxWnd->Hide();
  }
}

// Goes by visibility, not by selection: a mixer window that is open behind others is hidden by
// this call, not brought forward.
void CTessaphonApp::ShowHideMixerWnd() { ShowHideMixerWnd(!IsMixerWndVisible()); }

SInt32 CTessaphonApp::DoDisposeAllMixerEffx() {
  CAudioManager* bus = CAudioGeneratorManager::GetAudioManager();
  if (mAudioGeneratorMgr == nullptr || bus == nullptr) return err_NilPointer;
  return bus->DoCommand(kAudioGenCmd_ClearAllSendsEffects, nullptr);
}

SInt32 CTessaphonApp::DoAttemptQuit(UInt32) {
  // Locked commands refuse the quit before any question is asked or any document is closed.
  if (CDocument::DoExistDocumentWithCmdsLocked()) return kAssertion;
  // Of the codes the play list can answer, the user's cancel alone refuses the quit; the others
  // are passed over.
  if (mPlayListDoc != nullptr && mPlayListDoc->DoClearPlayList(false) == userCanceledErr) return kAssertion;
  if (mAudioGeneratorMgr == nullptr) return 0;
  // Every document asks before it goes, as at any quit: unsaved edits are never lost without a word.
  CloseDocumentParams close;
  close.mAttempt = 1;
  close.mQuitting = 1;
  const SInt32 result = CloseAllDocuments(&close);
  // DoQuit takes any code but 0 as a refusal, so a failed close keeps the program running just as
  // a cancel does.
  return result == userCanceledErr ? kAssertion : result;
}

SInt32 CTessaphonApp::CloseAllDocuments(CloseDocumentParams* inParams) {
  if (mAudioGeneratorMgr == nullptr) return 0;
  // The editors ask their question in its quitting form while every document goes; the notice is
  // withdrawn however the close-all ends.
  CAppSeams::NotifyClosingAll(true);
  SInt32 result = 0;
  try {
    result = SendToManager(kAGMCmd_CloseAllDocuments, inParams);
  } catch (...) {
    CAppSeams::NotifyClosingAll(false);
    throw;
  }
  CAppSeams::NotifyClosingAll(false);
  return result;
}

// Windows are hidden here, not destroyed. Their objects live on until Uninitialize resets them, so
// they can be shown again.
SInt32 CTessaphonApp::DoCloseAllAppWindows() {
  ShowHideMixerWnd(false);
  if (mAudioGeneratorMgrWnd != nullptr && mAudioGeneratorMgrWnd->IsVisible()) mAudioGeneratorMgrWnd->Hide();
  if (mAudioControlWnd != nullptr) {
    mAudioControlWnd->ShowHideSendsWnd(false);
    mAudioControlWnd->Hide();
  }
  if (mMasterOutRecDoc != nullptr && mMasterOutRecDoc->IsDocWndVisible()) {
    mMasterOutRecDoc->ObeyCommand(kGenDocCmd_Stop, nullptr);
    mMasterOutRecDoc->HideDocumentWindow();
  }
  return 0;
}

void CTessaphonApp::DoShowAboutBox() {
  Str255 version = {0};
  GetAppVersionText(version);
  std::string text = "Tessaphon ";
  text.append(reinterpret_cast<const char*>(version) + 1, version[0]);
  CXAboutDLG::ExecuteDialog(LStr255(text.c_str()));
}

SInt32 CTessaphonApp::DoPreferences() {
  // The manager is null until step 5 has succeeded, and the command then does nothing.
  if (mPrefManager != nullptr) mPrefManager->ExecuteDialog();
  return 0;
}

void CTessaphonApp::DoTest() {
  try {
    CXTestDLG::ExecuteDialog();
  } catch (...) {
  }
}

// Runs after a complete start-up and after one that stopped halfway, so members are tested by
// pointer or flag before they are used, and cleared once they are done with. The order matters:
// windows and time polls first, then the audio driver, then the documents, and after them the
// managers they work with.
void CTessaphonApp::Uninitialize() {
  // 1. The application's windows.
  DoCloseAllAppWindows();
  // 2. No more time polls reach anyone.
  if (CTimePoller* poller = CTimePoller::GetTimePoller()) poller->StopBroadcasting();
  // 3. The render thread stops before any audio object goes.
  if (mAudioDriverRouter != nullptr) CAudioDriverRouter::sSuspendAudioDriver();
  // 4. The documents that exist once.
  mMasterOutRecDoc.reset();
  // The PlayList goes without closing (it never closes): its row goes first.
  if (mPlayListDoc != nullptr && mAudioGeneratorMgr != nullptr) {
    // The generator manager is still there to receive this; it is released further down, after the
    // documents have gone.
    CloseDocumentParams closed;
    closed.mDocument = dynamic_cast<CAudioGeneratorDoc*>(mPlayListDoc->GetDocument());
    if (closed.mDocument != nullptr) SendToManager(kAGMCmd_DocumentClosed, &closed);
  }
  mPlayListDoc.reset();
  mBatchProcessorDoc.reset();
  // 5.
  mCDROMBurner.reset();
  // 6. The preferences are not saved at quit.
  mAudioGeneratorMgrWnd.reset();
  // The control window goes after the drawer, which was made to slide out of it.
  mAudioControlWnd.reset();
  mMasterEffxWnd.reset();
  mPrefManager.reset();
  // 7.
  CAESendsMgrClipboard::DisposeAESendsMgrClipStaticInstance();
  // The MIDI client and its managers.
  if (const MIDIHooks& hooks = MIDIStartUpHooks(); hooks.stop) hooks.stop();
  // 8.
  if (mProjectClientAdded) {
    RemoveFromProjectManager();
    mProjectClientAdded = false;
  }
  CProjectManager::DisposeProjectManagerStaticInstance();
  // 9.
  if (mAudioGeneratorMgr != nullptr) {
    // Gives back the reference taken in step 10 before the shared instance is disposed of.
    mAudioGeneratorMgr->Release(this);
    mAudioGeneratorMgr = nullptr;
    CAudioGeneratorManager::DisposeAGMgrStaticInstance();
  }
  // 10.
  if (mAudioDriverRouter != nullptr) {
    CAudioDriverRouter::DisposeAudioDriverRouterStaticInstance();
    mAudioDriverRouter = nullptr;
  }
  CAudioFileFactory::DisposeAudioFileFactoryStaticInstance();
  CAudioFileClipboard::DisposeAudioFileClipStaticInstance();
  if (CProgressBarUser::GetDefaultProgressBarImp() != nullptr) CProgressBarUser::ReleaseProgressBarImp();
  CTimePoller::DisposeTimePollerStaticInstance();
  if (mTimeDisplayerSetter != nullptr) {
    CTimeDisplayerSetter::ReleaseTimeDisplayerSetter();
    mTimeDisplayerSetter = nullptr;
  }
  if (mLevelDisplayerSetter != nullptr) {
    CLevelDisplayerSetter::ReleaseLevelDisplayerSetter();
    mLevelDisplayerSetter = nullptr;
  }
  if (mTextTraitsMade) {
    CAppTextTraits::DisposeCAppTextTraitsStaticInstance();
    mTextTraitsMade = false;
  }
}

int AppMain() {
  UEnvironment::InitEnvironment();
  // A thrown error goes straight to its handler without a debugging stop on the way, which suits
  // start-up, where throwing is the ordinary way to report a failure.
  UDebugging::SetDebugThrow(debugAction_Nothing);
  UDebugging::SetDebugSignal(debugAction_Nothing);
  SInt32 result = 0;
  {
    // The inner block ends the application's life before AppMain returns, so the whole teardown in
    // its destructor has run by the time the exit code is given.
    CTessaphonApp application(CFSTR("MainMenu"), CFSTR("MainMenu"));
    result = application.RunApplication();
  }
  return result == 0 ? 0 : 1;
}
