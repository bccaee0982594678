// The document manager's test doubles: the bytes of project chunks, a sandboxed home with the audio file factory, the router, the
// time poller and the manager made; documents of any type that record what the manager asks of them;
// a maker of fake editor documents on the file asked; a GUI that records the commands it hears.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Application/Manager/CAudioGeneratorManager.h"
#include "Application/Shell/CAppSeams.h"
#include "AudioEngine/CAudioDriverRouter.h"
#include "AudioFiles/CAudioFileFactory.h"
#include "Core/Objects/CManagerGUI.h"
#include "Core/Progress/CTimePoller.h"
#include "GeneratorDocDoubles.h"
#include "Support/ByteStrings.h"
#include "Support/FilesTestSupport.h"
#include "Support/PlatformSandbox.h"

namespace apptest {

// A number's four bytes, big-endian, as a string of bytes.
inline std::string BE32(UInt32 inValue) {
  const tph::test::ByteString bytes = tph::test::BE32(inValue);
  return std::string(bytes.begin(), bytes.end());
}

// A chunk of a project file as the project writes it: type, length (with the pad byte), body, pad; and
// the header chunk of a project of that many clients.
inline std::string Chunk(UInt32 inType, const std::string& inBody) {
  const std::string pad = inBody.size() % 2 != 0 ? std::string(1, '\0') : std::string();
  return BE32(inType) + BE32(static_cast<UInt32>(inBody.size() + pad.size())) + inBody + pad;
}
inline std::string Header(UInt32 inCount) { return Chunk('TPpj', BE32(inCount)); }

// A generator document that records the manager's requests under its name.
class ManagedDoc : public TestGeneratorDoc {
public:
  ManagedDoc(std::string inName, UInt16 inType = 1) : TestGeneratorDoc(inType), name(std::move(inName)) {}

  void MakeCurrent() override {
    Log().push_back("front " + name);
    TestGeneratorDoc::MakeCurrent();
  }
  Boolean ObeyCommand(SInt32 inCommand, void* ioParam) override {
    Log().push_back(name + " obeys " + std::to_string(inCommand));
    if (inCommand == 'rvrt') return true;
    return TestGeneratorDoc::ObeyCommand(inCommand, ioParam);
  }
  Boolean AskPermissionToClose(Boolean) override { return closeAnswer == noErr; }
  SInt32 DoAttemptClose(Boolean inForce) override {
    Log().push_back("attempt close " + name);
    if (closeAnswer != noErr) return closeAnswer;
    return TestGeneratorDoc::DoAttemptClose(inForce);
  }
  SInt32 DoClose() override {
    Log().push_back("close " + name);
    return TestGeneratorDoc::DoClose();
  }
  Boolean IsModified() override { return modified; }
  SInt32 DoSave() override {
    Log().push_back("save " + name);
    return saveAnswer;
  }
  SInt32 DoSaveWithPermission(bool) override {
    Log().push_back("save asking " + name);
    return saveAnswer;
  }
  Boolean AskPermToHideWhenHideAllDocs() override { return hideable; }

  // Gives the document a file.
  void OnFile(const std::string& inPath) {
    file = tph::test::RefOf(inPath);
    hasFile = true;
  }

  std::string name;
  SInt32 closeAnswer = noErr;
  SInt32 saveAnswer = noErr;
  bool modified = false;
  bool hideable = true;
};

// The fake editors the maker made, by the name of their file.
inline std::vector<ManagedDoc*>& EditorsMade() {
  static std::vector<ManagedDoc*> made;
  return made;
}

// Installs a maker of fake editor documents: each is a ManagedDoc of type 1 named after its file (a
// document for a project is named "project editor"); initialising answers the code given.
inline void InstallEditorMaker(SInt32 inInitAnswer = noErr) {
  CAppSeams::SetGeneratorDocMaker(
      EAppGeneratorDoc::Editor,
      [inInitAnswer](const AppGeneratorDocRequest* inRequest, CAudioGeneratorDoc** outDocument) -> SInt32 {
        std::string name = "project editor";
        if (inRequest != nullptr && inRequest->file != nullptr)
          name = std::filesystem::path(tph::test::PathOf(*inRequest->file)).filename().string();
        auto* document = new ManagedDoc(name, 1);
        if (inRequest != nullptr && inRequest->file != nullptr) document->OnFile(tph::test::PathOf(*inRequest->file));
        *outDocument = document;
        EditorsMade().push_back(document);
        Log().push_back("editor made " + name);
        return inRequest != nullptr ? inInitAnswer : SInt32{noErr};
      });
}

// A GUI of the manager that records the commands it hears.
class RecordingManagerGUI : public CManagerGUI {
public:
  SInt16 ListenFromManager(SInt32 inMessage, const void* inParam) override {
    heard.push_back(inMessage);
    if (inMessage == kAGMCmd_DocumentClosed && inParam != nullptr)
      closed.push_back(static_cast<const CloseDocumentParams*>(inParam)->mDocument);
    return 0;
  }
  std::vector<SInt32> heard;
  std::vector<CAudioGeneratorDoc*> closed;
};

// A sandboxed home, the headless host with the test nibs, the audio file factory with its folders, the
// router, the time poller and a manager (not initialised).
class ManagerFixture : public ShellFixture {
protected:
  void SetUp() override {
    ShellFixture::SetUp();
    mHome.emplace();
    for (auto& reset : tph::test::PlatformSandbox::SandboxResets()) reset();
    CAppSeams::Reset();
    EditorsMade().clear();
    ASSERT_EQ(CAudioFileFactory::CreateAudioFileFactoryStaticInstance(), 0);
    ASSERT_EQ(CAudioFileFactory::InitializeFolderFSSpecFromApp(), 0);
    ASSERT_EQ(CAudioDriverRouter::CreateAudioDriverRouterStaticInstance(), 0);
    ASSERT_EQ(CTimePoller::CreateTimePollerStaticInstance(), 0);
    ASSERT_EQ(CAudioGeneratorManager::CreateAGMgrStaticInstance(), 0);
    manager = CAudioGeneratorManager::GetAudioGeneratorManager();
  }
  void TearDown() override {
    // what a test left open goes before the manager
    for (CAudioGeneratorDoc* document : Documents()) delete document;
    CAudioGeneratorManager::DisposeAGMgrStaticInstance();
    CTimePoller::DisposeTimePollerStaticInstance();
    CAudioDriverRouter::DisposeAudioDriverRouterStaticInstance();
    CAudioFileFactory::DisposeAudioFileFactoryStaticInstance();
    CAppSeams::Reset();
    for (auto& reset : tph::test::PlatformSandbox::SandboxResets()) reset();
    mHome.reset();
    ShellFixture::TearDown();
  }

  std::string Path(const std::string& inName) const { return mHome->Path(inName); }
  // A file of the given bytes in the sandbox; its reference.
  FSRef MakeFile(const std::string& inName, const std::string& inBytes = "data") {
    tph::test::SandboxHome::WriteFile(Path(inName), inBytes);
    return tph::test::RefOf(Path(inName));
  }
  static std::vector<CAudioGeneratorDoc*> Documents() {
    std::vector<CAudioGeneratorDoc*> list;
    const auto& documents = CAudioGeneratorDoc::GetAudioGeneratorDocList();
    for (ArrayIndexT i = 1; i <= static_cast<ArrayIndexT>(documents.GetCount()); ++i) {
      CAudioGeneratorDoc* document = nullptr;
      if (documents.FetchItemAt(i, document)) list.push_back(document);
    }
    return list;
  }

  CAudioGeneratorManager* manager = nullptr;

private:
  std::optional<tph::test::SandboxHome> mHome;
};

}  // namespace apptest
