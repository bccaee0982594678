// The program's application object on the headless host for its tests: a sandbox home with the null audio
// device, an application whose start-up steps can be made to fail, and a started application with fake
// editors and a folder of files.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Application/Documents/CDocument.h"
#include "Application/FileDialogs/CXRawFileFormatDLG.h"
#include "Application/Manager/CAudioGeneratorManager.h"
#include "Application/Shell/CAppSeams.h"
#include "Application/Shell/CXAppMenuWindow.h"
#include "Application/StartUp/CTessaphonApp.h"
#include "Application/StartUp/CXSplashDLG.h"
#include "AudioEngine/CAESendsMgrClipboard.h"
#include "AudioEngine/CAudioDriverRouter.h"
#include "AudioEngine/CAudioFileClipboard.h"
#include "AudioEngine/CCoreAudioDriverManager.h"
#include "AudioFiles/CAudioFileFactory.h"
#include "ClassLib/LArray.h"
#include "ClassLib/LException.h"
#include "Core/Display/CLevelDisplayerSetter.h"
#include "Core/Display/CTimeDisplayerSetter.h"
#include "Core/EditModel/CAudioFilePrms.h"
#include "Core/Errors/CAppError.h"
#include "Core/Progress/CProgressBarUser.h"
#include "Core/Progress/CTimePoller.h"
#include "Core/Projects/CProjectManager.h"
#include "DocumentDoubles.h"
#include "Files/Folders.h"
#include "Files/Resources/Resources.h"
#include "Files/Resources/Testing/ResourcesTesting.h"
#include "GUI/Toolkit/Dialogs/WhileModal.h"
#include "GUI/Toolkit/Text/CAppTextTraits.h"
#include "ManagerDoubles.h"
#include "Support/FilesTestSupport.h"
#include "Support/PostQuitCommand.h"
#include "Support/TestEnvironment.h"
#include "System/MacErrors.h"
#include "System/Testing/SystemTesting.h"
#include "Toolbox/Controls.h"
#include "Toolbox/Testing/TBTest.h"


namespace tph::test {

inline constexpr const char* kStartUpFailed = "Sorry, the process to initialize the application FAILED";

inline std::string ListItem(SInt16 inList, SInt16 inItem) {
  Str255 text = {0};
  GetIndString(text, inList, inItem);
  return std::string(reinterpret_cast<const char*>(text) + 1, text[0]);
}

inline std::string ErrorID(SInt32 inCode) { return "[ Error ID =" + std::to_string(inCode) + " ]"; }

// The application with a step made to fail (a code, or a foreign exception), which notes the splash's
// line and bar as each step begins.
class StepApp : public CTessaphonApp {
public:
  StepApp() : CTessaphonApp(CFSTR("MainMenu"), CFSTR("MainMenu")) {}

  void RunStartUpStep(SInt32 inStep) override {
    if (CXSplashDLG* splash = CXSplashDLG::GetSplashDLG()) {
      lines.push_back(TBTest::ControlText(splash->FindControlByID(kSplashSignature, kSplashStatusID)));
      bars.push_back(GetControl32BitValue(splash->GetProgressBar()));
      maximum = GetControl32BitMaximum(splash->GetProgressBar());
    }
    if (inStep == failStep) {
      if (foreign) throw 7;
      Throw_(failCode);
    }
    if (inStep == askStep) {
      questionAnswer = DoWarningConfirmByID(CFSTR("Localizable"), CFSTR("Examine the new plug-ins now?"), 0, nullptr,
                                            kStandardButtonCFText, kStandardButtonCFText, nullptr);
    }
    CTessaphonApp::RunStartUpStep(inStep);
  }

  SInt32 askStep = 0;  // a question asked before that step runs, as a host's scan asks one
  SInt16 questionAnswer = 0;
  SInt32 failStep = 0;
  SInt32 failCode = 0;
  bool foreign = false;
  std::vector<std::string> lines;
  std::vector<SInt32> bars;
  SInt32 maximum = 0;
};

class CTessaphonAppTest : public FilesSandbox {
protected:
  void SetUp() override {
    FilesSandbox::SetUp();
    TBTest::Reset();
    SystemTesting::Reset();
    ResourcesTesting::SetAppResourceDir(ResourcesDir() + "/Rsrc");
    ResetFolders();
    // The system audio kind on the device the environment names (the null device in CTest).
    CCoreAudioDriverManager::InstallInRouter();
  }
  void TearDown() override {
    ExpectNothingLeft();
    CAudioDriverRouter::SetCoreAudioDriverManagerFactory(nullptr);
    ResetFolders();
    TBTest::Reset();
    SystemTesting::Reset();
    FilesSandbox::TearDown();
  }
  static void ResetFolders() {
    for (FSRef* folder : {&gTempFolderFSRef, &gOvrwFolderFSRef, &gRecFolderFSRef, &gSuppFolderFSRef})
      std::memset(folder, 0, sizeof *folder);
  }
  // After the application is gone no program-wide object of start-up is left.
  static void ExpectNothingLeft() {
    EXPECT_EQ(CXSplashDLG::GetSplashDLG(), nullptr);
    EXPECT_EQ(CTimePoller::GetTimePoller(), nullptr);
    EXPECT_EQ(CAudioDriverRouter::GetAudioDriverRouter(), nullptr);
    EXPECT_EQ(CAudioGeneratorManager::GetAudioGeneratorManager(), nullptr);
    EXPECT_EQ(CAudioFileFactory::GetAudioFileFactory(), nullptr);
    EXPECT_EQ(CAudioFileClipboard::GetAudioFileClipboard(), nullptr);
    EXPECT_EQ(CAESendsMgrClipboard::GetAESendsMgrClip(), nullptr);
    EXPECT_EQ(CProgressBarUser::GetDefaultProgressBarImp(), nullptr);
    EXPECT_EQ(CTimeDisplayerSetter::GetTimeDisplayerSetter(), nullptr);
    EXPECT_EQ(CLevelDisplayerSetter::GetLevelDisplayerSetter(), nullptr);
    EXPECT_EQ(CAppTextTraits::GetCAppTextTraits(), nullptr);
    EXPECT_EQ(CProjectManager::GetProjectManager(), nullptr);
  }
};

// A started application with fake editors; the files of a test in a folder of the sandbox.
class OpeningByKindTest : public CTessaphonAppTest {
protected:
  void SetUp() override {
    CTessaphonAppTest::SetUp();
    CAppSeams::Reset();
    apptest::EditorsMade().clear();
    apptest::Log().clear();
    apptest::InstallEditorMaker();
    mApplication = std::make_unique<StepApp>();
    ASSERT_EQ(mApplication->PreInitialize(), 0);
    ASSERT_EQ(mApplication->InitApplication(), 0);
    std::filesystem::create_directories(Folder());
  }
  void TearDown() override {
    for (apptest::ManagedDoc* editor : apptest::EditorsMade()) delete editor;
    apptest::EditorsMade().clear();
    mApplication.reset();
    CAppSeams::Reset();
    CXRawFileFormatDLG::SetRawFileSampleRate(44100.0f);
    CTessaphonAppTest::TearDown();
  }
  std::string Folder() { return Path("files"); }
  std::string File(const std::string& inName, const std::string& inBytes = std::string(64, '\0')) {
    const std::string path = Folder() + "/" + inName;
    SandboxHome::WriteFile(path, inBytes);
    return path;
  }
  SInt32 Open(const std::string& inPath) {
    FSRef file = RefOf(inPath);
    return mApplication->OpenDocument(&file);
  }
  static std::vector<std::string> EditorNames() {
    std::vector<std::string> names;
    for (apptest::ManagedDoc* editor : apptest::EditorsMade()) names.push_back(editor->name);
    return names;
  }
  std::vector<std::string> FolderNames() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(Folder())) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  std::unique_ptr<StepApp> mApplication;
};

}  // namespace tph::test
