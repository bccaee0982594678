// The project file: its bytes (the header chunk, one chunk per client, the closing chunk, pad bytes),
// loading by ID code with the documents registered, the questions about missing audio files and
// plug-ins, files without their header or closing chunk, damaged files, the workspace emptied, failed
// saves that keep the old file, and a real audio input saved and loaded again.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Application/FileDialogs/CXNavFileDialogService.h"
#include "Application/GeneratorDocs/CAudioInputDoc.h"
#include "Application/Manager/CTessaphonProject.h"
#include "Application/ManagerDoubles.h"
#include "AudioEngine/CAudioEffectControl.h"
#include "AudioEngine/CAudioManager.h"
#include "ClassLib/LException.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Files/CFileDialogService.h"
#include "Core/Files/CXFileUtilities.h"
#include "Core/Projects/CProjectClient.h"
#include "Core/Streams/CXStream.h"
#include "Files/FSRefURL.h"
#include "Files/Testing/FilesTesting.h"
#include "System/MacErrors.h"
#include "Toolbox/Testing/TBTest.h"

using apptest::Log;
using apptest::ManagedDoc;

namespace {

using Strings = std::vector<std::string>;

using apptest::BE32;

using apptest::Chunk;
using apptest::Header;

// The body of a fake document's chunk: its type, then a word that says how its reading goes: "ok",
// "missing" (2403), "novst" (-9372), "noau" (-9371), "newer" (5925), "mismatch" (5924), "refused" (2398), "long" (a read
// past the chunk).
std::string DocBody(UInt32 inType, const std::string& inWord) {
  // The body is two big-endian words and the text: DocBody(5, "rec") is 4 + 4 + 3 = 11 bytes, an
  // odd length, while DocBody(1, "ok") is 10, an even one.
  return BE32(inType) + BE32(static_cast<UInt32>(inWord.size())) + inWord;
}

// A document a project makes: it reads the body above, and writes it.
class ProjectDoc : public ManagedDoc {
public:
  // The type serves both as the document's kind and as its project ID code, so a document made
  // with type 5 is written in a chunk of type 5.
  ProjectDoc(std::string inName, UInt16 inType, std::string inWord = "ok")
      : ManagedDoc(std::move(inName), inType), word(std::move(inWord)) {}
  SInt16 ReadProjectData(CXStream* inStream, UInt32*) override {
    // A stream read may throw, as in the "long" case; CatchAsResult turns that into the SInt16 the
    // project expects.
    return CatchAsResult([&]() -> SInt16 {
      UInt32 type = 0, length = 0;
      *inStream >> type >> length;
      // The length comes from the file, so it is capped before a string of that size is allocated.
      if (length > 1000) length = 1000;
      std::string text(length, '\0');
      if (length > 0) inStream->ReadBlock(text.data(), static_cast<SInt32>(length));
      word = text;
      // The name is set before the word decides the answer. Names() can therefore tell a document
      // that was read from one that was merely made ("new 1"), and would also show a refused one
      // that the project failed to drop.
      name = "read " + text;
      Log().push_back("doc " + std::to_string(type) + " read " + text);
      if (text == "missing") return 2403;
      if (text == "novst") return kAudioEffectCtrlNoVSTPlugIn;
      if (text == "noau") return kAudioEffectCtrlNoAUPlugIn;
      if (text == "newer") return kResultProjectDataNewerVersion;
      if (text == "refused") return kResultRefused;
      if (text == "mismatch") return kProjectDataTypeMismatch;
      // DocBody(1, "long") is 12 bytes, all consumed by now, so four more lie outside the chunk.
      // The test that uses it puts another chunk behind this one, so the end met here has to be
      // the chunk's and not the file's.
      if (text == "long") {
        UInt32 more = 0;
        *inStream >> more;  // past the chunk's end
      }
      return 0;
    });
  }
  // The body is written before writeAnswer is returned, so a client set to fail does so with its
  // bytes already in the stream.
  SInt16 WriteProjectData(CXStream* inStream, UInt32*) override {
    *inStream << static_cast<UInt32>(GetType()) << static_cast<UInt32>(word.size());
    inStream->WriteBlock(word.data(), static_cast<SInt32>(word.size()));
    return writeAnswer;
  }
  // The string comes from a Create function, so its reference passes to the caller, who has to
  // release it. "Take 1" is the text the missing-file question must contain.
  CFStringRef GetDescriptor() override { return CFStringCreateWithCString(nullptr, "Take 1", kCFStringEncodingUTF8); }
  UInt32 GetProjectClientIDCode() override { return GetType(); }

  std::string word;
  // The result of the next write; anything but 0 plays a client that cannot save.
  SInt16 writeAnswer = 0;
};

// The application's project client: its chunk's body is its text.
class AppClient : public CProjectClient {
public:
  AppClient() { mIDCode = 'Tph+'; }
  SInt16 WriteProjectData(CXStream* inStream, UInt32*) override {
    // No length goes in front of the text: the chunk's own length delimits it.
    inStream->WriteBlock(text.data(), static_cast<SInt32>(text.size()));
    return 0;
  }
  std::string text = "app";
};

// The application as the project reaches it: logs the commands, reads its chunk (1243), writes its
// closing data (1248), registers documents through the manager (1242) and closes them all (1206).
class ProjectApplication : public apptest::TestApplication {
public:
  // Commands from 1200 to 1800 are logged and answered with true even when the switch has no case
  // for them; the others go to the base class and leave no "app" line here.
  Boolean ObeyCommand(SInt32 inCommand, void* ioParam) override {
    if (inCommand < 1200 || inCommand > 1800) return apptest::TestApplication::ObeyCommand(inCommand, ioParam);
    Log().push_back("app " + std::to_string(inCommand));
    // What ioParam points to depends on the command. This cast is meaningful just for the cases
    // that use the stream; registering a document casts ioParam itself instead.
    auto* stream = static_cast<CXStream*>(ioParam);
    switch (inCommand) {
      case kAppCmd_RegisterLoadedDocument: {
        // ioParam must have been passed as a CAudioGeneratorDoc*, because a cast from void* cannot
        // adjust a pointer to some other class of the same object.
        OpenDocumentParams registering(nullptr, nullptr, static_cast<CAudioGeneratorDoc*>(ioParam), 1, 0, nullptr);
        CAudioGeneratorManager::GetAudioGeneratorManager()->DoCommand(kAGMCmd_RegisterDocument, &registering);
        break;
      }
      case kAppCmd_ReadAppProjectData: {
        // The rest of the stream, from the marker to its end, is taken as the body. The tests
        // compare it with the exact chunk text, so a stream that ran on into the next chunk would
        // show up here.
        std::string body(static_cast<size_t>(stream->GetLength() - stream->GetMarker()), '\0');
        if (!body.empty()) stream->ReadBlock(body.data(), static_cast<SInt32>(body.size()));
        appRead = body;
        break;
      }
      case kAppCmd_ReadBatchProjectData: {
        std::string body(static_cast<size_t>(stream->GetLength() - stream->GetMarker()), '\0');
        if (!body.empty()) stream->ReadBlock(body.data(), static_cast<SInt32>(body.size()));
        // Bodies are collected instead of overwritten, so a chunk handed over twice would be seen
        // as two entries.
        batchRead.push_back(body);
        break;
      }
      case kAppCmd_ProjectSaveEnd:
        // These bytes become the body of the 'PrjC' chunk; an empty text still leaves that chunk
        // in the file, with length 0.
        stream->WriteBlock(closing.data(), static_cast<SInt32>(closing.size()));
        break;
      case kAppCmd_CloseAllDocuments:
        CAudioGeneratorManager::GetAudioGeneratorManager()->DoCommand(kAGMCmd_CloseAllDocuments, nullptr);
        break;
      default:
        break;
    }
    return true;
  }
  std::string closing = "close";
  std::string appRead;
  std::vector<std::string> batchRead;
};

class CTessaphonProjectTest : public apptest::ManagerFixture {
protected:
  void SetUp() override {
    apptest::ManagerFixture::SetUp();
    mApplication.emplace();
    // The application is created before the project that sends it commands, and TearDown takes
    // them down in the opposite order.
    ASSERT_EQ(CTessaphonProject::CreateProjectManagerStaticInstance(), 0);
    project = CProjectManager::GetProjectManager();
    // The project is given the address of a fixture member, which is still alive when TearDown
    // disposes the project.
    project->AddProjectClient(&mAppClient);
    // Just types 1 and 5 get a maker here. The plug-in tests rely on that: type 8 has none, and
    // type 6 has one only where a test installs it. The lambda copies the type because it runs
    // long after this loop has ended.
    for (auto [kind, type] : {std::pair{EAppGeneratorDoc::Editor, 1}, std::pair{EAppGeneratorDoc::InputRecorder, 5}}) {
      CAppSeams::SetGeneratorDocMaker(kind, [type](const AppGeneratorDocRequest*, CAudioGeneratorDoc** outDocument) {
        *outDocument = new ProjectDoc("new " + std::to_string(type), static_cast<UInt16>(type));
        return SInt32{noErr};
      });
    }
  }
  void TearDown() override {
    for (CAudioGeneratorDoc* document : Documents()) delete document;
    CProjectManager::DisposeProjectManagerStaticInstance();
    mApplication.reset();
    apptest::ManagerFixture::TearDown();
  }

  // Loads a project of these bytes; its answer.
  SInt32 Load(const std::string& inBytes) {
    // The file is written before its FSRef is made, since an FSRef refers to an existing file. The
    // log is cleared and the alerts are marked last, so that what a test reads afterwards belongs
    // to this load alone. Answers to expected alerts have to be queued before calling this.
    tph::test::SandboxHome::WriteFile(Path("load.prj"), inBytes);
    FSRef file = tph::test::RefOf(Path("load.prj"));
    Log().clear();
    MarkAlerts();
    return project->DoCommand(kProjectCmd_OpenFile, &file);
  }
  // The alerts shown since the mark.
  void MarkAlerts() { mAlertsBefore = TBTest::AlertLog().size(); }
  // Returns a copy of the entries added since the mark; the alert log must not have been shortened
  // in between, or the start would lie past its end.
  std::vector<TBTest::AlertEntry> Alerts() const {
    const auto& log = TBTest::AlertLog();
    return std::vector<TBTest::AlertEntry>(log.begin() + static_cast<std::ptrdiff_t>(mAlertsBefore), log.end());
  }
  // Saves the project as the file of that name; its answer.
  SInt32 SaveAs(const std::string& inName, bool inReplacing = false) {
    // The strings made by Path live until the end of this whole statement, so the pointer from
    // c_str stays valid during the call. The last argument says that the path is not a directory.
    CFURLRef url = CFURLCreateFromFileSystemRepresentation(
        nullptr, reinterpret_cast<const UInt8*>(Path(inName).c_str()), static_cast<CFIndex>(Path(inName).size()),
        false);
    // The answer is kept in a variable so that the URL is released whether the save succeeds or
    // fails.
    const SInt32 result = project->DoSaveAs(url, inReplacing);
    CFRelease(url);
    return result;
  }
  // Documents that are not ManagedDoc, such as a real CAudioInputDoc, are left out, so an empty
  // answer does not prove that no document is open.
  static Strings Names() {
    Strings names;
    for (CAudioGeneratorDoc* document : Documents())
      if (auto* loaded = dynamic_cast<ManagedDoc*>(document)) names.push_back(loaded->name);
    return names;
  }
  // Keeps the order of sending and cuts the four characters of "app ", so "app 1242" gives "1242";
  // the "doc ..." lines that ProjectDoc logs are passed over.
  static Strings AppCommands() {
    Strings commands;
    for (const std::string& line : Log())
      if (line.starts_with("app ")) commands.push_back(line.substr(4));
    return commands;
  }

  // Borrowed from the static instance: it is valid from SetUp until that instance is disposed or
  // replaced.
  CProjectManager* project = nullptr;
  AppClient mAppClient;
  std::optional<ProjectApplication> mApplication;
  size_t mAlertsBefore = 0;
};

// The number in the header counts the client chunks and leaves out the header and the closing
// chunk: 1 for the application alone, 3 with two documents added.
TEST_F(CTessaphonProjectTest, TheFileHoldsTheHeaderEachClientPaddedAndTheClosingChunk) {
  ASSERT_EQ(SaveAs("alone.prj"), 0);
  EXPECT_EQ(tph::test::SandboxHome::ReadFile(Path("alone.prj")),
            Header(1) + Chunk('Tph+', "app") + Chunk('PrjC', "close"));
  UInt32 type = 0;
  FSRef file = tph::test::RefOf(Path("alone.prj"));
  ASSERT_EQ(CXFileUtilities::FSRefGetFileType(&file, &type), 0);
  EXPECT_EQ(type, UInt32('TPpj'));

  // documents in the list's order, even bodies unpadded; a project with a file is always modified
  ProjectDoc editor("editor", 1, "ok"), input("recorder", 5, "rec");
  // The order of these two calls is the order of the chunks expected below, after the
  // application's client that SetUp added.
  project->AddProjectClient(&editor);
  project->AddProjectClient(&input);
  mAppClient.text = "appX";
  mApplication->closing = "";
  ASSERT_EQ(SaveAs("three.prj"), 0);
  EXPECT_EQ(tph::test::SandboxHome::ReadFile(Path("three.prj")),
            Header(3) + Chunk('Tph+', "appX") + Chunk(1, DocBody(1, "ok")) + Chunk(5, DocBody(5, "rec")) +
                Chunk('PrjC', ""));
  EXPECT_TRUE(project->IsProjectDirty());
}

TEST_F(CTessaphonProjectTest, ALoadMakesEachDocumentOfItsCodeAndRegistersIt) {
  // The unknown 'XXXX' chunk is included in the count of 5. It has to be stepped over by its
  // length for the chunks behind it to be found.
  const std::string bytes = Header(5) + Chunk(1, DocBody(1, "first")) + Chunk('Tph+', "app body") +
                            Chunk('XXXX', "skipped!") + Chunk(5, DocBody(5, "rec")) + Chunk(1, DocBody(1, "last")) +
                            Chunk('PrjC', "end");
  ASSERT_EQ(Load(bytes), 0);
  EXPECT_EQ(Names(), (Strings{"read first", "read rec", "read last"}));
  // The manager being a receiver of the document is the sign that command 1242 really registered
  // it.
  for (CAudioGeneratorDoc* document : Documents()) EXPECT_TRUE(document->HasReceiver(manager, false));
  EXPECT_EQ(mApplication->appRead, "app body") << "the application reads its own chunk, and only it";
  // The first six commands empty the workspace, as kProjectCmd_New does. After 1244 the chunks
  // follow in file order: 1242 for "first", 1243 for the application's body, nothing for 'XXXX',
  // 1242 twice for "rec" and "last", and 1247 for the closing chunk.
  EXPECT_EQ(AppCommands(), (Strings{"1708", "1731", "1661", "1662", "1206", "1246", "1244", "1242", "1243", "1242",
                                    "1242", "1247"}));
  EXPECT_TRUE(Alerts().empty());

  // a project without its closing chunk leaves that state alone; one without a header makes nothing
  ASSERT_EQ(Load(Header(1) + Chunk(1, DocBody(1, "only"))), 0);
  EXPECT_EQ(AppCommands().back(), "1242");
  // The documents of the load before are removed by hand, so that the empty list below shows that
  // the file without a header made none.
  for (CAudioGeneratorDoc* document : Documents()) delete document;
  TBTest::Alert(1);
  EXPECT_EQ(Load(Chunk(1, DocBody(1, "only")) + Chunk('PrjC', "")), eofErr);
  EXPECT_TRUE(Documents().empty());
  EXPECT_EQ(Alerts().size(), 1u);
}

TEST_F(CTessaphonProjectTest, TheBatchProcessorsChunkGoesToTheApplicationForItsDocument) {
  // Type 7 counts as one of the three chunks, but its body reaches the application through command
  // 1250 and no document maker is involved.
  const std::string bytes = Header(3) + Chunk(7, "batch body") + Chunk(1, DocBody(1, "editor")) +
                            Chunk('Tph+', "app") + Chunk('PrjC', "");
  ASSERT_EQ(Load(bytes), 0);
  EXPECT_EQ(mApplication->batchRead, Strings{"batch body"}) << "its own chunk's body, and only it";
  EXPECT_EQ(Names(), Strings{"read editor"}) << "no document made of it";
  const Strings commands = AppCommands();
  EXPECT_NE(std::find(commands.begin(), commands.end(), "1250"), commands.end());
  // a project without it hands nothing on
  mApplication->batchRead.clear();
  for (CAudioGeneratorDoc* document : Documents()) delete document;
  ASSERT_EQ(Load(Header(1) + Chunk(1, DocBody(1, "only")) + Chunk('PrjC', "")), 0);
  EXPECT_TRUE(mApplication->batchRead.empty());
}

TEST_F(CTessaphonProjectTest, AMissingAudioFileIsSkippedReplacedOrStopsTheLoad) {
  const std::string bytes = Header(3) + Chunk(1, DocBody(1, "before")) + Chunk(1, DocBody(1, "missing")) +
                            Chunk(1, DocBody(1, "after")) + Chunk('PrjC', "");
  struct Case {
    // Counts from 1 in the order of the buttons checked below: 1 is Skip, 2 is Stop, 3 is Replace.
    DialogItemIndex button;
    SInt32 answer;
    Strings documents;
    bool replaced, closed;  // 1201 sent; 1247 sent
  };
  // The document whose file is missing is dropped in all three cases. Stop ends the load there, so
  // "after" is not read and 1247 is not sent. Replace sends 1201, which the application here
  // merely logs, so no document takes the empty place.
  const Case cases[] = {
      {1, 0, {"read before", "read after"}, false, true},
      {2, userCanceledErr, {"read before"}, false, false},
      {3, 0, {"read before", "read after"}, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    for (CAudioGeneratorDoc* document : Documents()) delete document;
    TBTest::Alert(c.button);
    EXPECT_EQ(Load(bytes), c.answer);
    EXPECT_EQ(Names(), c.documents);
    const Strings commands = AppCommands();
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "1201"), c.replaced ? 1 : 0);
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "1247"), c.closed ? 1 : 0);
    ASSERT_EQ(Alerts().size(), 1u) << "the Abort is not reported as a failure";
    const TBTest::AlertEntry question = Alerts()[0];
    EXPECT_NE(question.message.find("Take 1"), std::string::npos) << question.message;
    EXPECT_NE(question.explanation.find("2403"), std::string::npos);
    EXPECT_EQ(question.buttons, (std::array<std::string, 3>{"Skip", "Stop", "Replace"}));
  }
}

TEST_F(CTessaphonProjectTest, AMissingPlugInWarnsAndItsDocumentGoesWhateverTheAnswer) {
  // Type 6 needs a maker so that the document exists and its own reading can report the missing
  // plug-in, which is a different path from type 8, where making the document already fails.
  CAppSeams::SetGeneratorDocMaker(EAppGeneratorDoc::VSTInstrument,
                                  [](const AppGeneratorDocRequest*, CAudioGeneratorDoc** outDocument) {
                                    *outDocument = new ProjectDoc("vst", 6);
                                    return SInt32{noErr};
                                  });
  struct Case {
    const char* what;
    std::string chunk;
    DialogItemIndex button;
    SInt32 answer;
    const char* warning;  // the start of the text shown
  };
  // The warning is reached in two ways: by the result of reading ("novst", "noau") and by a
  // document that cannot be made (type 8). The "noau" case uses an editor, type 1, so the warning
  // is not tied to instrument documents.
  const Case cases[] = {
      {"an instrument whose plug-in is gone, OK", Chunk(6, DocBody(6, "novst")), 1, 0, "A VST plug-in"},
      {"the same, Cancel", Chunk(6, DocBody(6, "novst")), 2, userCanceledErr, "A VST plug-in"},
      {"an Audio Unit in an effect slot", Chunk(1, DocBody(1, "noau")), 1, 0, "An Audio Unit"},
      {"an Audio Unit instrument, which cannot be made here", Chunk(8, DocBody(8, "x")), 1, 0, "An Audio Unit"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (CAudioGeneratorDoc* document : Documents()) delete document;
    TBTest::Alert(c.button);
    EXPECT_EQ(Load(Header(2) + c.chunk + Chunk(1, DocBody(1, "next")) + Chunk('PrjC', "")), c.answer);
    // "next" stands behind the bad chunk, so its presence shows that the load went on after OK,
    // and its absence that Cancel ended it.
    EXPECT_EQ(Names(), c.answer == 0 ? Strings{"read next"} : Strings{});
    ASSERT_EQ(Alerts().size(), 1u);
    EXPECT_TRUE(Alerts()[0].message.starts_with(c.warning)) << Alerts()[0].message;
  }
}

TEST_F(CTessaphonProjectTest, DamagedFilesEndTheLoadWithACodeAndKeepWhatWasLoaded) {
  const std::string first = Chunk(1, DocBody(1, "first"));
  std::string cutLength = Chunk(1, DocBody(1, "second"));
  // Bytes 4 to 7 of a chunk hold its length, after the four bytes of its type. The body of
  // "second" is 14 bytes, so a length of 5000 points far past the end of the file.
  cutLength.replace(4, 4, BE32(5000));
  struct Case {
    const char* what;
    std::string bytes;
    SInt32 answer;
    Strings documents;
    const char* alert;  // the start of the failure's text; null: its code's own text
  };
  // Documents read before the damage stay open, and the one being read when it is met is dropped.
  // In the "reader past its chunk" case a good chunk follows, and it must not be loaded either.
  const Case cases[] = {
      {"a count above the chunks there", Header(3) + first, eofErr, {"read first"}, nullptr},
      {"a count of 2^32-1", Header(0xFFFFFFFF) + first + Chunk('PrjC', ""), eofErr, {"read first"}, nullptr},
      {"a length past the end", Header(2) + first + cutLength, eofErr, {"read first"}, nullptr},
      {"a reader past its chunk", Header(2) + first + Chunk(1, DocBody(1, "long")) + first, eofErr, {"read first"},
       nullptr},
      {"a header cut short", Chunk('TPpj', "ab") + first, eofErr, {}, nullptr},
      {"a newer document", Header(2) + first + Chunk(5, DocBody(5, "newer")), kResultProjectDataNewerVersion,
       {"read first"}, "The project was saved by a newer version"},
      {"a document that cannot read its data", Header(2) + first + Chunk(5, DocBody(5, "mismatch")),
       kProjectDataTypeMismatch, {"read first"}, "The project could not be opened."},
      {"a document refusing", Header(2) + first + Chunk(5, DocBody(5, "refused")), kResultRefused, {"read first"},
       nullptr},
      {"an empty file", "", eofErr, {}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (CAudioGeneratorDoc* document : Documents()) delete document;
    TBTest::Alert(1);
    EXPECT_EQ(Load(c.bytes), c.answer);
    EXPECT_EQ(Names(), c.documents);
    // 1247 stays away even for the count of 2^32-1, whose file does have a closing chunk: a load
    // that failed is not finished as a complete one.
    EXPECT_EQ(std::count(Log().begin(), Log().end(), "app 1247"), 0);
    ASSERT_EQ(Alerts().size(), 1u);
    if (c.alert != nullptr) {
      EXPECT_TRUE(Alerts()[0].message.starts_with(c.alert)) << Alerts()[0].message;
    }
  }
}

TEST_F(CTessaphonProjectTest, AFailedSaveKeepsTheOldFileAndIsShown) {
  // This first save gives the project its file, which kProjectCmd_Save below writes to without
  // asking, and provides the bytes that must survive.
  ASSERT_EQ(SaveAs("kept.prj"), 0);
  const std::string before = tph::test::SandboxHome::ReadFile(Path("kept.prj"));
  ProjectDoc failing("failing", 1, "ok");
  project->AddProjectClient(&failing);
  struct Case {
    const char* what;
    bool fault;
    SInt16 clientAnswer;
    const char* alert;
  };
  const Case cases[] = {
      {"a write that fails", true, 0, nullptr},
      {"a client that fails", false, kProjectDataTypeMismatch, "The project could not be saved."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MarkAlerts();
    TBTest::Alert(1);
    failing.writeAnswer = c.clientAnswer;
    // The first write fails with EIO, while the client itself would answer 0; in the other case
    // the writes work and the client's answer is the failure.
    if (c.fault) FilesTesting::InjectFault({.pathPattern = "", .op = FilesTesting::Op::Write, .nthCall = 1, .error = EIO});
    EXPECT_NE(project->DoCommand(kProjectCmd_Save, nullptr), 0);
    // Faults are cleared before the file is read back, so that they touch neither the comparison
    // nor the next case.
    FilesTesting::ClearFaults();
    EXPECT_EQ(tph::test::SandboxHome::ReadFile(Path("kept.prj")), before);
    ASSERT_EQ(Alerts().size(), 1u);
    if (c.alert != nullptr) {
      EXPECT_EQ(Alerts()[0].message, c.alert);
    }
  }
  // The document is a local variable and the project outlives it, so its pointer is taken out of
  // the client list first.
  project->RemoveProjectClient(&failing);
}

TEST_F(CTessaphonProjectTest, AnAudioInputIsSavedAndLoadedAgain) {
  CAudioManager bus;
  ASSERT_EQ(bus.Initialize(512, 0, nullptr), 0);
  // The global points to a local object, so it is set back to null before this test returns.
  gAudioManager = &bus;
  TBTest::SetNibRoot(std::string(TPH_SOURCE_DIR) + "/Resources/Nibs");
  OpenDocumentParams input;
  ASSERT_EQ(manager->DoCommand(kAGMCmd_OpenAudioInput, &input), 0);
  ASSERT_NE(input.mDocument, nullptr);
  // a new document has a new unique ID (its address may be the old one's, freed just before)
  const UInt32 first = input.mDocument->GetUniqueID();
  // The two clients are the application's, added in SetUp, and the new document, which became one
  // by being opened.
  ASSERT_EQ(project->CountProjectClients(), 2u);
  ASSERT_EQ(SaveAs("input.prj"), 0);
  const std::string saved = tph::test::SandboxHome::ReadFile(Path("input.prj"));
  FSRef file = tph::test::RefOf(Path("input.prj"));
  Log().clear();
  // The command is sent directly because Load would write its own bytes to another file, and here
  // the file just saved is the one to read.
  ASSERT_EQ(project->DoCommand(kProjectCmd_OpenFile, &file), 0);
  ASSERT_EQ(Documents().size(), 1u);
  EXPECT_NE(Documents()[0]->GetUniqueID(), first) << "the old one closed with the workspace";
  EXPECT_NE(dynamic_cast<CAudioInputDoc*>(Documents()[0]), nullptr);
  EXPECT_TRUE(Documents()[0]->HasReceiver(manager, false));
  // and it saves as it was loaded
  ASSERT_EQ(project->DoCommand(kProjectCmd_Save, nullptr), 0);
  EXPECT_EQ(tph::test::SandboxHome::ReadFile(Path("input.prj")), saved);
  // The documents are deleted here and not left to TearDown, because the audio manager they were
  // opened with is a local that is gone by then.
  for (CAudioGeneratorDoc* document : Documents()) delete document;
  gAudioManager = nullptr;
}

TEST_F(CTessaphonProjectTest, TheManagerLoadsProjectsAndRemembersThem) {
  CXNavFileDialogService dialogs;
  // The service installed before is kept and put back at the end, since the one installed here is
  // a local variable.
  CFileDialogService* previous = CFileDialogService::Get();
  CFileDialogService::Install(&dialogs);
  // Within this test the name stands for a helper that writes a project with one document and
  // returns its FSRef; it hides the fixture's project pointer.
  auto project = [&](const std::string& inName, const std::string& inWord) {
    tph::test::SandboxHome::WriteFile(Path(inName), Header(1) + Chunk(1, DocBody(1, inWord)) + Chunk('PrjC', ""));
    return tph::test::RefOf(Path(inName));
  };
  auto recent = [&] {
    Strings paths;
    for (const FSRef& file : manager->GetRecentProjects()) paths.push_back(tph::test::PathOf(file));
    return paths;
  };
  FSRef first = project("first.prj", "one");
  OpenDocumentParams open(&first, nullptr, nullptr, 1, 0, nullptr);
  EXPECT_EQ(manager->DoCommand(kAGMCmd_LoadProjectByFSRef, &open), 0);
  EXPECT_EQ(Names(), Strings{"read one"});
  EXPECT_EQ(recent(), Strings{Path("first.prj")});

  // a load that fails and a file that is gone are not remembered
  tph::test::SandboxHome::WriteFile(Path("bad.prj"), Chunk(1, DocBody(1, "x")));
  FSRef bad = tph::test::RefOf(Path("bad.prj"));
  open.mFSRef = &bad;
  TBTest::Alert(1);
  // The manager answers 0 although the load fails, so the answer says nothing about success; the
  // alert queued above and the unchanged recent list do.
  EXPECT_EQ(manager->DoCommand(kAGMCmd_LoadProjectByFSRef, &open), 0);
  std::filesystem::remove(Path("bad.prj"));
  EXPECT_EQ(manager->DoCommand(kAGMCmd_LoadProjectByFSRef, &open), 0);
  EXPECT_EQ(recent(), Strings{Path("first.prj")});
  open.mFSRef = nullptr;
  // A missing FSRef is the one case here that the manager reports as an error of its own.
  EXPECT_EQ(manager->DoCommand(kAGMCmd_LoadProjectByFSRef, &open), SInt16(err_NilPointer));

  // the user's choice; a cancelled one changes nothing
  project("second.prj", "two");
  // The choice is queued before the command, which shows the dialog and returns only after it was
  // answered.
  TBTest::Nav().Choose(Path("second.prj"));
  EXPECT_EQ(manager->DoCommand(kAGMCmd_LoadProject, nullptr), 0);
  // The document of the project loaded before is gone, because a load empties the workspace first.
  EXPECT_EQ(Names(), Strings{"read two"});
  EXPECT_EQ(recent(), (Strings{Path("second.prj"), Path("first.prj")}));
  TBTest::Nav().Cancel();
  EXPECT_EQ(manager->DoCommand(kAGMCmd_LoadProject, nullptr), 0);
  EXPECT_EQ(recent(), (Strings{Path("second.prj"), Path("first.prj")}));

  // the recent entry by number
  SInt32 number = 2;
  // The number counts from 1 and is passed by address. The list is second, first at this point, so
  // 2 opens first.prj, which then moves to the front without being listed twice.
  OpenDocumentParams byNumber(nullptr, nullptr, nullptr, 1, 0, &number);
  EXPECT_EQ(manager->DoCommand(kAGMCmd_OpenRecentProject, &byNumber), 0);
  EXPECT_EQ(Names(), Strings{"read one"});
  EXPECT_EQ(recent(), (Strings{Path("first.prj"), Path("second.prj")}));
  CFileDialogService::Install(previous);
}

TEST_F(CTessaphonProjectTest, ScreenshotsOfTheMissingFileQuestionAndTheMissingPlugInWarning) {
  const std::string folder = std::string(TPH_BUNDLE_DIR) + "/../Screenshots/";
  // Alerts are drawn to image files from here on; without this there would be no imagePath to
  // copy.
  TBTest::SnapshotAlerts(Path("alerts"));
  for (TBTest::ColorScheme scheme : {TBTest::ColorScheme::kLight, TBTest::ColorScheme::kDark}) {
    const std::string name = scheme == TBTest::ColorScheme::kLight ? "light" : "dark";
    TBTest::SetColorScheme(scheme);
    for (CAudioGeneratorDoc* document : Documents()) delete document;
    // Two answers are queued because the load shows two alerts: Skip for the question about the
    // missing file, then OK for the plug-in warning. The warning appears because this test
    // installs no maker for type 6.
    TBTest::Alert(1);
    TBTest::Alert(1);
    ASSERT_EQ(Load(Header(2) + Chunk(1, DocBody(1, "missing")) + Chunk(6, DocBody(6, "x"))), 0);
    const std::vector<TBTest::AlertEntry> shown = Alerts();
    ASSERT_EQ(shown.size(), 2u) << name;
    for (size_t i = 0; i < 2; ++i) {
      ASSERT_FALSE(shown[i].imagePath.empty()) << name;
      const std::string target = folder + (i == 0 ? "ProjectMissingFileQuestion-" : "ProjectMissingPlugInWarning-") + name + ".png";
      // Copying does not create folders, so the target folder has to exist first; an image left by
      // an earlier run is overwritten.
      std::filesystem::create_directories(folder);
      std::filesystem::copy_file(shown[i].imagePath, target, std::filesystem::copy_options::overwrite_existing);
      EXPECT_GT(shown[i].imageWidth, 200) << name;
    }
    EXPECT_EQ(shown[0].imageButtons, (Strings{"Replace", "Stop", "Skip"})) << name;  // left to right, the first button rightmost
  }
  // The color scheme is set back to light so that the last pass of the loop does not leave it
  // dark.
  TBTest::SetColorScheme(TBTest::ColorScheme::kLight);
  TBTest::SnapshotAlerts("");
}

TEST_F(CTessaphonProjectTest, TheWorkspaceIsEmptiedInItsOrder) {
  Log().clear();
  // The pointer is not kept: the document enters the list by being constructed, and command 1206
  // has the manager close it.
  new ManagedDoc("open");
  EXPECT_EQ(project->DoCommand(kProjectCmd_New, nullptr), 0);
  // 1206 closes the documents before 1246 is sent; a load sends the same six commands before it
  // reads its first chunk.
  EXPECT_EQ(AppCommands(), (Strings{"1708", "1731", "1661", "1662", "1206", "1246"}));
  EXPECT_TRUE(Documents().empty());
  // The fixture's project pointer refers to the disposed instance after this call, so nothing
  // below may use it; TearDown disposes the new one through the static function.
  EXPECT_EQ(CTessaphonProject::CreateProjectManagerStaticInstance(), 0) << "the one before is disposed";
}

}  // namespace
