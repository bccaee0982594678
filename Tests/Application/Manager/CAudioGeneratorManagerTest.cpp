// The document manager's commands over documents that record what reaches them: opening (found, missing,
// made, refused), finding, the new documents through the makers, the recent entries, putting in front,
// showing and hiding, closing one and all (a refusal stopping the walk), saving all, reverting, the
// colours, registration with the closing message reaching the GUIs, start-up and teardown orders.
#include <gtest/gtest.h>

#include "ClassLib/LArray.h"

#include <string>
#include <utility>
#include <vector>

#include "Application/FileDialogs/CXRawFileFormatDLG.h"
#include "Application/GeneratorDocs/CAudioInputDoc.h"
#include "Application/ManagerDoubles.h"
#include "Application/Preferences/CTphNetworkPref.h"
#include "Application/Preferences/CTphPlugInsPref.h"
#include "AudioEngine/CAudioExtSendsMgr.h"
#include "AudioEngine/CAudioFileClipboard.h"
#include "AudioEngine/CAudioInput.h"
#include "AudioEngine/CAudioManager.h"
#include "AudioEngine/CAudioOutputManager.h"
#include "AudioEngine/CAudioSample.h"
#include "AudioFiles/CEditParameters.h"
#include "ClassLib/LException.h"
#include "Core/EditModel/CAudioFilePrms.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Files/CFile.h"
#include "Core/Projects/CProjectManager.h"
#include "Effects/Previewers/CAEPreviewer.h"
#include "GUI/Toolkit/Dialogs/CXDialog.h"
#include "GUI/Toolkit/Dialogs/WhileModal.h"
#include "Support/TestTraceRecorder.h"
#include "System/MacErrors.h"
#include "Toolbox/Testing/TBTest.h"

using apptest::EditorsMade;
using apptest::Log;
using apptest::ManagedDoc;

namespace {

using Strings = std::vector<std::string>;

class CAudioGeneratorManagerTest : public apptest::ManagerFixture {};

// Compares whole entries: "close a" does not match "close a.aif".
bool Has(const Strings& inLog, const std::string& inLine) {
  return std::find(inLog.begin(), inLog.end(), inLine) != inLog.end();
}

// A headerless file opened without its format asks for it first; Cancel opens nothing.
TEST_F(CAudioGeneratorManagerTest, ARawFileWithoutItsFormatIsAskedForItBeforeItOpens) {
  std::vector<float> rates;  // the format each editor was made with (0: none)
  CAppSeams::SetGeneratorDocMaker(
      EAppGeneratorDoc::Editor, [&](const AppGeneratorDocRequest* inRequest, CAudioGeneratorDoc** outDocument) {
        rates.push_back(inRequest->rawPrms != nullptr ? inRequest->rawPrms->GetSamplingFreq() : 0.0f);
        *outDocument = new ManagedDoc("raw", 1);
        return SInt32{noErr};
      });
  // The rate is a global that other tests also see, so it is put back at the end, as is the nib
  // root.
  const float lastRate = gLastRawFileSampleRate;
  // An unusual last rate makes the source of the proposal visible: the same 22050 must come out of
  // the dialog and reach the editor's maker.
  gLastRawFileSampleRate = 22050.0f;
  FSRef take = MakeFile("take.raw");
  TBTest::SetNibRoot("");  // the dialog of the bundle's nib
  // Builds the user's part: it finds the button by signature and number in the dialog it is given
  // and clicks it. The number is captured by value because the inner function runs after this one
  // has returned.
  const auto answer = [](SInt32 inButton) {
    return [inButton](WindowRef inDialog) {
      const ControlID id{kCXDialogSignature, inButton};
      ControlRef button = nullptr;
      GetControlByID(inDialog, &id, &button);
      TBTest::Click(button);
    };
  };
  {
    // Set up before the command, since DoCommand does not return until the modal dialog has been
    // answered. The flag `ran` then shows that the dialog really came up.
    toolkit_test::WhileModal user(answer(kCXDialogCancelButtonID));
    OpenDocumentParams params(&take, nullptr, nullptr, 1, 1, nullptr);
    EXPECT_EQ(manager->DoCommand(kAGMCmd_OpenAudioFileEditorDoc, &params), SInt16(userCanceledErr));
    EXPECT_TRUE(user.ran);
    EXPECT_EQ(params.mDocument, nullptr);
  }
  // Cancel is answered before the maker is called, so not even a short-lived editor was made.
  EXPECT_TRUE(rates.empty());
  {
    toolkit_test::WhileModal user(answer(kCXDialogOKButtonID));
    OpenDocumentParams params(&take, nullptr, nullptr, 1, 1, nullptr);
    EXPECT_EQ(manager->DoCommand(kAGMCmd_OpenAudioFileEditorDoc, &params), 0);
    EXPECT_TRUE(user.ran);
  }
  // One entry for the two rounds: the cancelled one added nothing, and the accepted one carried a
  // format, as a request without one would have added 0.
  EXPECT_EQ(rates, std::vector<float>{22050.0f}) << "opened with the format the dialog proposed";
  gLastRawFileSampleRate = lastRate;
  TBTest::SetNibRoot(apptest::Nibs());
}

TEST_F(CAudioGeneratorManagerTest, OpeningAFileFindsItsDocumentMakesANewOneOrRefuses) {
  apptest::InstallEditorMaker();
  FSRef open = MakeFile("open.aif");
  FSRef fresh = MakeFile("fresh.aif");
  FSRef gone = MakeFile("gone.aif");
  // The reference is made while the file exists and the file is removed afterwards, because an
  // FSRef cannot be made for a file that is not there.
  std::filesystem::remove(Path("gone.aif"));
  ManagedDoc existing("open.aif");
  existing.OnFile(Path("open.aif"));

  // The field `recent` is the length of the recent list after the row. The rows share one manager,
  // so their order matters.
  struct Case {
    const char* what;
    FSRef* file;
    UInt8 show;
    SInt16 answer;
    Strings log;  // what happened
    size_t recent;
  };
  // A document that is already open answers kResultUnchanged, comes to the front only if `show` is
  // set, and adds no recent entry. Of the four rows only the new file makes an editor and moves
  // the list from 0 to 1.
  const Case cases[] = {
      {"open and shown", &open, 1, kResultUnchanged, {"front open.aif"}, 0},
      {"open, not shown", &open, 0, kResultUnchanged, {}, 0},
      {"missing", &gone, 1, kResultBadValue, {}, 0},
      {"new", &fresh, 1, 0, {"editor made fresh.aif"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Log().clear();
    // A new record for each row, so a document found by one row cannot be mistaken for the result
    // of the next.
    OpenDocumentParams params(c.file, nullptr, nullptr, c.show, 0, nullptr);
    EXPECT_EQ(manager->DoCommand(kAGMCmd_OpenAudioFileEditorDoc, &params), c.answer);
    EXPECT_EQ(Log(), c.log);
    EXPECT_EQ(manager->GetRecentAudioFiles().size(), c.recent);
  }
  // The rows before the new file must not have made an editor behind the log's back; the index 0
  // below relies on this count too.
  ASSERT_EQ(EditorsMade().size(), 1u);
  EXPECT_TRUE(EditorsMade()[0]->IsDocWndVisible());
  EXPECT_EQ(EditorsMade()[0]->CountLinksTo(EditorsMade()[0]), 0u);
  EXPECT_TRUE(EditorsMade()[0]->HasReceiver(manager, false)) << "registered";
  EXPECT_FALSE(existing.HasReceiver(manager, false)) << "2399 registers nothing";

  // a null record or file, no maker, and a maker whose initialisation fails (the document goes)
  OpenDocumentParams none;
  EXPECT_EQ(manager->DoCommand(kAGMCmd_OpenAudioFileEditorDoc, nullptr), SInt16(err_NilPointer));
  EXPECT_EQ(manager->DoCommand(kAGMCmd_OpenAudioFileEditorDoc, &none), SInt16(err_NilPointer));
  FSRef other = MakeFile("other.aif");
  // Without a maker the command answers the same code as for a null record, although the file is
  // there.
  CAppSeams::SetGeneratorDocMaker(EAppGeneratorDoc::Editor, nullptr);
  OpenDocumentParams params(&other, nullptr, nullptr, 1, 0, nullptr);
  EXPECT_EQ(manager->DoCommand(kAGMCmd_OpenAudioFileEditorDoc, &params), SInt16(err_NilPointer));
  apptest::InstallEditorMaker(kResultRefused);
  // Compared with the count before and not with 0, because the documents from the rows above are
  // still listed.
  const size_t before = Documents().size();
  // The maker's own code reaches the caller, and the record must not keep a pointer to the
  // document that was deleted.
  EXPECT_EQ(manager->DoCommand(kAGMCmd_OpenAudioFileEditorDoc, &params), kResultRefused);
  EXPECT_EQ(Documents().size(), before);
  EXPECT_EQ(params.mDocument, nullptr);
}

// A transfer manager that answers the receive with a file (or a code) it was given.
struct ScriptedTransfers : CSamplerTransfers {
  // The members are static because the maker creates the object and the test never holds it;
  // script and count have to be reachable without an instance.
  static inline FSRef file{};
  static inline SInt16 answer = 0;
  static inline int receives = 0;
  SInt16 DoMidiSDSRx(FSRef* outFile) override {
    ++receives;
    // The file is written only on success, so a caller that used it after a failure would not find
    // the scripted file there.
    if (answer == 0) *outFile = file;
    return answer;
  }
};

TEST_F(CAudioGeneratorManagerTest, AReceivedSampleOpensInAnEditorWhenTheSettingSaysSo) {
  apptest::InstallEditorMaker();
  ScriptedTransfers::file = MakeFile("MIDI SDS - 3.aif");
  ScriptedTransfers::receives = 0;
  // SetMaker returns the maker it replaces, which is put back at the end so that later tests do
  // not get this double.
  const auto before = CSamplerTransfers::SetMaker([]() -> CSamplerTransfers* { return new ScriptedTransfers; });
  struct Case {
    const char* what;
    SInt16 answer;
    UInt8 open;
    size_t editors;
  };
  // The editor count adds up over the rows. It stays 0 for a cancelled and a failed receive and
  // for a received file with the setting off, and becomes 1 only when the answer is 0 and the
  // setting is on.
  const Case cases[] = {
      {"cancelled", SInt16(userCanceledErr), 1, 0},
      {"failed", 10000, 1, 0},
      {"received, not opened", 0, 0, 0},
      {"received and opened", 0, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedTransfers::answer = c.answer;
    CAudioGeneratorManager::SetOpenAudioFileAfterRx(c.open);
    EXPECT_EQ(manager->DoCommand(kAGMCmd_MidiSDSRx, nullptr), c.answer);
    EXPECT_EQ(EditorsMade().size(), c.editors);
  }
  // One receive for each of the four rows: the setting decides about opening, not about receiving.
  EXPECT_EQ(ScriptedTransfers::receives, 4);
  CSamplerTransfers::SetMaker(before);
  CAudioGeneratorManager::SetOpenAudioFileAfterRx(1);
  for (CAudioGeneratorDoc* document : Documents()) delete document;
}

// A transfer manager whose list receives note what they were asked and put the files they were given
// into the list.
struct ScriptedListTransfers : CSamplerTransfers {
  static inline std::vector<FSRef> files;
  static inline SInt16 answer = 0;
  static inline std::vector<std::string> asked;
  // Both kinds of receive share this. Each file is turned into an FSSpec, the form in which the
  // list carries it, and the files are added whatever the answer is, so a failure can still leave
  // files behind.
  SInt16 Answer(LArray* ioList) {
    for (const FSRef& file : files) {
      FSSpec spec{};
      FSGetCatalogInfo(&file, kFSCatInfoNone, nullptr, nullptr, &spec, nullptr);
      ioList->AddItem(&spec, sizeof spec);
    }
    return answer;
  }
  SInt16 DoScsiRx(LArray* ioList, SInt16 inKind) override {
    asked.push_back("scsi " + std::to_string(inKind));
    return Answer(ioList);
  }
  SInt16 DoMidiRolSamplerRx(LArray* ioList, UInt16 inModel) override {
    asked.push_back("roland " + std::to_string(inModel));
    return Answer(ioList);
  }
};

TEST_F(CAudioGeneratorManagerTest, SamplerListReceivesGoToTheirKindsAndTheirFilesOpen) {
  apptest::InstallEditorMaker();
  const auto before = CSamplerTransfers::SetMaker([]() -> CSamplerTransfers* { return new ScriptedListTransfers; });
  ScriptedListTransfers::asked.clear();
  ScriptedListTransfers::files.clear();
  // Nine commands in a row give the nine entries below in the same order: 516 asks for "roland
  // 10", 519 for "scsi 1", 520 for "scsi 6". The SCSI kinds do not rise with the commands, so each
  // pair has to be checked for itself.
  for (SInt32 command = 516; command <= 524; ++command) EXPECT_EQ(manager->DoCommand(command, nullptr), 0) << command;
  EXPECT_EQ(ScriptedListTransfers::asked,
            (std::vector<std::string>{"roland 10", "roland 11", "roland 12", "scsi 1", "scsi 6", "scsi 5", "scsi 2",
                                      "scsi 4", "scsi 3"}));
  // All nine receives succeeded with an empty list, which opens nothing even if opening is
  // switched on.
  EXPECT_TRUE(EditorsMade().empty());
  // The files made open in editors, also those made before a failure; none when the setting is off.
  ScriptedListTransfers::files = {MakeFile("PIANO.aif"), MakeFile("STRINGS.aif")};
  // The scripted receive now fails after putting two files into the list, as a transfer that
  // breaks off part of the way would.
  ScriptedListTransfers::answer = -10200;
  CAudioGeneratorManager::SetOpenAudioFileAfterRx(0);
  EXPECT_EQ(manager->DoCommand(520, nullptr), -10200);
  EXPECT_TRUE(EditorsMade().empty());
  CAudioGeneratorManager::SetOpenAudioFileAfterRx(1);
  // Both files open, yet the receive's code is still what the caller gets; opening them must not
  // turn the failure into 0.
  EXPECT_EQ(manager->DoCommand(520, nullptr), -10200);
  EXPECT_EQ(EditorsMade().size(), 2u);
  // The script is static and would otherwise keep its failure for the next use.
  ScriptedListTransfers::answer = 0;
  CSamplerTransfers::SetMaker(before);
  for (CAudioGeneratorDoc* document : Documents()) delete document;
}

TEST_F(CAudioGeneratorManagerTest, FindingRegisteringAndTheCommandsThatDoNothing) {
  ManagedDoc a("a"), b("b");
  MakeFile("b.aif");
  b.OnFile(Path("b.aif"));
  FSRef file = tph::test::RefOf(Path("b.aif"));
  // The record goes in with document `a` in it, so finding `b` in it afterwards shows that the
  // command replaced the entry.
  OpenDocumentParams find(&file, nullptr, &a, 1, 0, nullptr);
  EXPECT_EQ(manager->DoCommand(kAGMCmd_GetDocByFSRef, &find), 0);
  EXPECT_EQ(find.mDocument, &b);
  // Finding a document also registers the manager with it, unlike opening a file whose document is
  // already open.
  EXPECT_TRUE(b.HasReceiver(manager, false));
  FSRef none = MakeFile("none.aif");
  // The same record still holds `b` from the first search; the null below shows that a failed
  // search clears it.
  find.mFSRef = &none;
  EXPECT_EQ(manager->DoCommand(kAGMCmd_GetDocByFSRef, &find), kAGMNoSuchDocument);
  EXPECT_EQ(find.mDocument, nullptr);

  OpenDocumentParams registering(nullptr, nullptr, &a, 1, 0, nullptr);
  EXPECT_EQ(manager->DoCommand(kAGMCmd_RegisterDocument, &registering), 0);
  // Sent twice on purpose: a second registration succeeds but must not add the manager again, or
  // the document's messages would arrive twice.
  EXPECT_EQ(manager->DoCommand(kAGMCmd_RegisterDocument, &registering), 0);
  EXPECT_EQ(a.CountReceivers(false), 1u) << "once";

  struct Case {
    SInt32 command;
    void* param;
    SInt16 answer;
  };
  // An empty record, for commands that act differently when given a parameter. The receive
  // commands run when the parameter is null, and answer kResultNotImplemented when it is not.
  OpenDocumentParams open;
  const Case cases[] = {
      {kAGMCmd_NewXYSynthesizer, &open, 0}, {kAGMCmd_CloseCurrentDoc, nullptr, kResultBadValue},
      {536, nullptr, 0},                    {537, nullptr, 0},
      {kAGMCmd_MidiSDSRx, &open, kResultNotImplemented}, {519, &open, kResultNotImplemented},
      {kAGMCmd_LastSamplerRx, &open, kResultNotImplemented},
      {kAGMCmd_ShowDocument, nullptr, 0},  {kAGMCmd_HideDocument, nullptr, 0},
      {kAGMCmd_AttemptToCloseDocument, nullptr, 0}, {kAGMCmd_CloseDocument, nullptr, 0},
      {kAGMCmd_DocumentClosed, nullptr, 0}, {9999, nullptr, 0},
  };
  // Cleared once before all the rows, so the empty log at the end covers every command in the
  // table.
  Log().clear();
  for (const Case& c : cases) EXPECT_EQ(manager->DoCommand(c.command, c.param), c.answer) << c.command;
  EXPECT_EQ(Log(), Strings{});
}

TEST_F(CAudioGeneratorManagerTest, NewDocumentsComeFromTheirMakersWithTheMasterBusAndTheSlots) {
  CAudioManager bus;
  ASSERT_EQ(bus.Initialize(512, 0, nullptr), 0);
  // The manager's commands take the master bus from this global. It points to a local object, so
  // it has to be cleared before the test ends.
  gAudioManager = &bus;
  // Three differs from the usual four, so a request with 3 slots can only come from this setting.
  CAudioGeneratorManager::SetDefaultNumOfEffxSlots(3);
  std::vector<std::string> made;
  // Makes one recording maker for each kind. The kind and type are captured by value because the
  // returned function outlives this call; the list is captured by reference because the test reads
  // it.
  auto maker = [&](const char* inKind, UInt16 inType) {
    return [&made, inKind, inType](const AppGeneratorDocRequest* inRequest, CAudioGeneratorDoc** outDocument) {
      // Writes the request as one line, such as "vst slots 3 number 7 bus"; the last word appears
      // only if the request names the master bus.
      made.push_back(std::string(inKind) + " slots " + std::to_string(inRequest->numOfEffectSlots) + " number " +
                     std::to_string(inRequest->number) + (inRequest->bus == gAudioManager ? " bus" : ""));
      *outDocument = new ManagedDoc(inKind, inType);
      return SInt32{noErr};
    };
  };
  CAppSeams::SetGeneratorDocMaker(EAppGeneratorDoc::InputRecorder, maker("recorder", 5));
  CAppSeams::SetGeneratorDocMaker(EAppGeneratorDoc::MasterOutRecorder, maker("master", 4));
  CAppSeams::SetGeneratorDocMaker(EAppGeneratorDoc::VSTInstrument, maker("vst", 6));
  CAppSeams::SetGeneratorDocMaker(EAppGeneratorDoc::AUInstrument, maker("au", 8));
  struct Case {
    SInt32 command;
    const char* made;  // null: nothing made
    SInt16 answer;
    bool registered;
  };
  // All rows pass the number 7, but only the two instrument commands hand it on; the recorders get
  // 0. The master-output recorder gets no slots and is not registered. The play list has no maker
  // here, so nothing is made.
  const Case cases[] = {
      {kAGMCmd_NewRecording, "recorder slots 3 number 0 bus", 0, true},
      {kAGMCmd_NewMasterOutRecording, "master slots 0 number 0 bus", 0, false},
      {kAGMCmd_NewVSTi, "vst slots 3 number 7 bus", 0, true},
      {kAGMCmd_NewAUi, "au slots 3 number 7 bus", 0, true},
      {kAGMCmd_NewPlayList, nullptr, SInt16(err_NilPointer), false},
  };
  SInt32 number = 7;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    made.clear();
    OpenDocumentParams params(nullptr, nullptr, nullptr, 1, 0, &number);
    EXPECT_EQ(manager->DoCommand(c.command, &params), c.answer);
    EXPECT_EQ(made, c.made != nullptr ? Strings{c.made} : Strings{});
    // An assertion that ends the test, so the lines below cannot go on with a record that does not
    // fit the row.
    ASSERT_EQ(params.mDocument != nullptr, c.made != nullptr);
    if (params.mDocument != nullptr) {
      EXPECT_EQ(params.mDocument->HasReceiver(manager, false), c.registered);
    }
  }

  // a real audio input on the master bus, with the default slots
  OpenDocumentParams input;
  TBTest::SetNibRoot(std::string(TPH_SOURCE_DIR) + "/Resources/Nibs");
  ASSERT_EQ(manager->DoCommand(kAGMCmd_OpenAudioInput, &input), 0);
  // Gives null if the command made some other kind of document, which the next line catches before
  // the pointer is used.
  auto* inputDoc = dynamic_cast<CAudioInputDoc*>(input.mDocument);
  ASSERT_NE(inputDoc, nullptr);
  EXPECT_EQ(inputDoc->GetAudioInput()->GetAudioManager(), &bus);
  EXPECT_EQ(inputDoc->GetAudioInput()->GetNumOfInsertEffects(), 3u);
  EXPECT_TRUE(inputDoc->HasReceiver(manager, false));

  // the shell's own recorders, made by the makers the program installs
  CAudioGeneratorManager::InstallShellDocMakers();
  for (const auto& [command, type] : {std::pair{kAGMCmd_NewRecording, 5}, std::pair{kAGMCmd_NewMasterOutRecording, 4}}) {
    SCOPED_TRACE(command);
    OpenDocumentParams recording;
    ASSERT_EQ(manager->DoCommand(command, &recording), 0);
    ASSERT_NE(recording.mDocument, nullptr);
    EXPECT_EQ(recording.mDocument->GetType(), type);
    EXPECT_EQ(recording.mDocument->GetAudioGeneratorRef()->GetAudioManager(), &bus);
  }

  // an initialisation that fails deletes what was made
  CAppSeams::SetGeneratorDocMaker(EAppGeneratorDoc::InputRecorder,
                                  [](const AppGeneratorDocRequest*, CAudioGeneratorDoc** outDocument) {
                                    *outDocument = new ManagedDoc("failing", 5);
                                    // The maker hands out a document and fails all the same, so
                                    // the manager has something to delete: the count must not
                                    // grow, and the log must show the deletion.
                                    return SInt32{kResultRefused};
                                  });
  const size_t before = Documents().size();
  OpenDocumentParams failing;
  EXPECT_EQ(manager->DoCommand(kAGMCmd_NewRecording, &failing), kResultRefused);
  EXPECT_EQ(Documents().size(), before);
  EXPECT_TRUE(Has(Log(), "generator document deleted"));
  // The documents go first, while the bus that the real ones work on still exists; the global is
  // cleared after that.
  for (CAudioGeneratorDoc* document : Documents()) delete document;
  gAudioManager = nullptr;
  // Back to the value that the next test expects to find before any preference is broadcast.
  CAudioGeneratorManager::SetDefaultNumOfEffxSlots(4);
}

// The plug-ins preference's slot count reaches the next new documents, and the network preference's
// open-after-receive flag the manager; a count beyond what a chain holds gives chains of the most it holds
// (a chain refuses more, and the document would not be made).
TEST_F(CAudioGeneratorManagerTest, TheSlotsOfNewDocumentsAndTheReceiveFlagAreThoseThePreferencesBroadcast) {
  // Kept and put back at the end, so that a buffer length changed by the preference broadcasts
  // does not reach later tests.
  const UInt32 bufferLength = CEPrmsProcessEffx::GetDefaultBufferLength();
  CAudioManager bus;
  ASSERT_EQ(bus.Initialize(512, 0, nullptr), 0);
  gAudioManager = &bus;
  // Written by the maker below at each request, so every row can compare what the manager really
  // asked for.
  UInt32 requested = 0;
  CAppSeams::SetGeneratorDocMaker(EAppGeneratorDoc::InputRecorder,
                                  [&](const AppGeneratorDocRequest* inRequest, CAudioGeneratorDoc** outDocument) {
                                    requested = inRequest->numOfEffectSlots;
                                    *outDocument = new ManagedDoc("recorder", 5);
                                    return SInt32{noErr};
                                  });
  TBTest::SetNibRoot(std::string(TPH_SOURCE_DIR) + "/Resources/Nibs");
  EXPECT_EQ(CAudioGeneratorManager::GetDefaultNumOfEffxSlots(), 4u) << "before any preference";
  EXPECT_EQ(CAudioGeneratorManager::GetOpenAudioFileAfterRx(), 1);
  struct Row {
    UInt32 preference, slots;
  };
  // 7 and 1 pass unchanged, while 99 comes out as the chain's maximum.
  for (const Row& row : {Row{7, 7}, Row{1, 1}, Row{99, CAudioExtSendsMgr::kMaxNumOfAudioEffectControls}}) {
    SCOPED_TRACE(row.preference);
    CTphPlugInsPref plugIns;
    plugIns.GetData()->mDefaultNumOfEffxSlots = row.preference;
    // The preference lives only for this row; the value stays in the manager's static setting, so
    // the documents below are made from that and not from the preference.
    ASSERT_EQ(plugIns.BroadcastData(), 0);
    EXPECT_EQ(CAudioGeneratorManager::GetDefaultNumOfEffxSlots(), row.slots);
    OpenDocumentParams recording;
    ASSERT_EQ(manager->DoCommand(kAGMCmd_NewRecording, &recording), 0);
    EXPECT_EQ(requested, row.slots);
    OpenDocumentParams input;
    ASSERT_EQ(manager->DoCommand(kAGMCmd_OpenAudioInput, &input), 0);
    auto* inputDoc = dynamic_cast<CAudioInputDoc*>(input.mDocument);
    ASSERT_NE(inputDoc, nullptr);
    // The third place the number is checked, after the setting and the request: a real effect
    // chain of that length, which also shows that the chain accepted the limited value.
    EXPECT_EQ(inputDoc->GetAudioInput()->GetNumOfInsertEffects(), row.slots);
  }
  // Off and then on, so the loop leaves the flag at 1, the value it had at the start.
  for (UInt8 flag : {UInt8{0}, UInt8{1}}) {
    CTphNetworkPref network;
    network.GetData()->mOpenAudioFileAfterRx = flag;
    ASSERT_EQ(network.BroadcastData(), 0);
    EXPECT_EQ(CAudioGeneratorManager::GetOpenAudioFileAfterRx(), flag);
  }
  for (CAudioGeneratorDoc* document : Documents()) delete document;
  gAudioManager = nullptr;
  CEPrmsProcessEffx::SetDefaultBufferLength(bufferLength);
}

TEST_F(CAudioGeneratorManagerTest, RecentEntriesOpenByNumberAndVanishedOnesAnswerTheirCodes) {
  apptest::InstallEditorMaker();
  FSRef first = MakeFile("first.aif"), second = MakeFile("second.aif");
  // The newest entry goes on top, so after both calls second.aif is number 1 and first.aif is
  // number 2.
  ASSERT_EQ(manager->UpdateRecentDocList(&first, kRecentAudioFiles), 0);
  ASSERT_EQ(manager->UpdateRecentDocList(&second, kRecentAudioFiles), 0);
  FSRef project = MakeFile("p.prj");
  ASSERT_EQ(manager->UpdateRecentDocList(&project, kRecentProjects), 0);
  struct Case {
    SInt32 command;
    SInt32 number;
    SInt16 answer;
    const char* made;
  };
  // Numbers count from 1. With two audio files, 0 and 3 lie outside the list, as does 2 with one
  // project; these answer 0 and open nothing. Number 2 opens first.aif.
  const Case cases[] = {
      {kAGMCmd_OpenRecentAudioFile, 0, 0, nullptr},  {kAGMCmd_OpenRecentAudioFile, 3, 0, nullptr},
      {kAGMCmd_OpenRecentProject, 2, 0, nullptr},    {kAGMCmd_OpenRecentAudioFile, 2, 0, "editor made first.aif"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.command) + " " + std::to_string(c.number));
    Log().clear();
    SInt32 number = c.number;
    OpenDocumentParams params(nullptr, nullptr, nullptr, 1, 0, &number);
    EXPECT_EQ(manager->DoCommand(c.command, &params), c.answer);
    EXPECT_EQ(Has(Log(), c.made != nullptr ? c.made : "editor made"), c.made != nullptr);
  }
  EXPECT_EQ(tph::test::PathOf(manager->GetRecentAudioFiles()[0]), Path("first.aif")) << "moved to the top";

  std::filesystem::remove(Path("second.aif"));
  std::filesystem::remove(Path("p.prj"));
  // Opening first.aif moved it to the top, so second.aif, which has just been removed, is now
  // number 2.
  SInt32 number = 2;
  OpenDocumentParams params(nullptr, nullptr, nullptr, 1, 0, &number);
  EXPECT_EQ(manager->DoCommand(kAGMCmd_OpenRecentAudioFile, &params), kAGMRecentAudioFileGone);
  // The record holds the address of `number`, so changing the variable points the same record at
  // the first project.
  number = 1;
  EXPECT_EQ(manager->DoCommand(kAGMCmd_OpenRecentProject, &params), kAGMRecentProjectGone);
}

TEST_F(CAudioGeneratorManagerTest, PutInFrontShowAndHideReachOnlyListedDocuments) {
  ManagedDoc a("a"), b("b"), master("master", 4);
  // Makes this document refuse hiding, which only the last step of the test depends on.
  master.hideable = false;
  Log().clear();
  int data = 0;
  CAudioGeneratorManager::PutInFrontDocumentParams front{static_cast<SInt32>(b.GetUniqueID()), 2039, &data};
  EXPECT_EQ(manager->DoCommand(kAGMCmd_PutInFrontDocByUniqueID, &front), 0);
  // The document comes to the front before it gets the command, so the command finds it already in
  // front.
  EXPECT_EQ(Log(), (Strings{"front b", "b obeys 2039"}));
  Log().clear();
  // The sum of the three IDs serves as an ID that no listed document has.
  front.mUniqueID = static_cast<SInt32>(a.GetUniqueID() + b.GetUniqueID() + master.GetUniqueID());
  EXPECT_EQ(manager->DoCommand(kAGMCmd_PutInFrontDocByUniqueID, &front), kAGMNoSuchDocument);
  EXPECT_EQ(manager->DoCommand(kAGMCmd_PutInFrontDocByUniqueID, nullptr), SInt16(err_NilPointer));
  EXPECT_EQ(Log(), Strings{}) << "no command sent";

  // The command takes an untyped pointer and reads it as a CAudioGeneratorDoc. The cast makes sure
  // that the address of that base part is passed, which may differ from the address of the whole
  // object.
  EXPECT_EQ(manager->DoCommand(kAGMCmd_ShowDocument, static_cast<CAudioGeneratorDoc*>(&a)), 0);
  EXPECT_EQ(manager->DoCommand(kAGMCmd_HideDocument, static_cast<CAudioGeneratorDoc*>(&a)), 0);
  EXPECT_EQ(Log(), (Strings{"front a", "a obeys 1209"}));
  Log().clear();
  EXPECT_EQ(manager->DoCommand(kAGMCmd_ShowAllDocuments, nullptr), 0);
  EXPECT_EQ(Log(), (Strings{"front a", "front b", "front master"}));
  // Hiding works through the list, and the master-output recorder, though listed, stays visible.
  EXPECT_EQ(manager->DoCommand(kAGMCmd_HideAllDocuments, nullptr), 0);
  EXPECT_FALSE(a.IsDocWndVisible());
  EXPECT_FALSE(b.IsDocWndVisible());
  EXPECT_TRUE(master.IsDocWndVisible()) << "the master-output recorder stays";
}

TEST_F(CAudioGeneratorManagerTest, CloseAllStopsAtTheFirstRefusalAndSaveAllSavesTheModified) {
  // Made with new because closing deletes a document; one on the stack could not be used here.
  new ManagedDoc("first");
  auto* second = new ManagedDoc("second");
  auto* third = new ManagedDoc("third");
  second->closeAnswer = userCanceledErr;
  Log().clear();
  // A null parameter means that each document is asked first, as the "attempt close" entries show.
  EXPECT_EQ(manager->DoCommand(kAGMCmd_CloseAllDocuments, nullptr), userCanceledErr);
  // The first document is asked, closed and deleted before the second is asked. The second
  // refuses, so the third does not appear at all, and the refusal is the command's answer.
  EXPECT_EQ(Log(), (Strings{"attempt close first", "close first", "generator document deleted", "window deleted",
                            "attempt close second"}));
  EXPECT_EQ(Documents(), (std::vector<CAudioGeneratorDoc*>{second, third}));

  // without asking; a document that closes another on its way out leaves the walk sound
  second->closeAnswer = noErr;
  second->modified = third->modified = true;
  third->saveAnswer = kResultRefused;
  Log().clear();
  // Its first field, mAttempt, is 0, so documents are told to save or close without being asked.
  CloseDocumentParams direct{0, 0, nullptr};
  EXPECT_EQ(manager->DoCommand(kAGMCmd_SaveAllDocuments, &direct), kResultRefused);
  // Both modified documents are saved in list order, and the code of the one that failed is
  // returned.
  EXPECT_EQ(Log(), (Strings{"save second", "save third"}));
  Log().clear();
  CloseDocumentParams asking{1, 1, nullptr};
  EXPECT_EQ(manager->DoCommand(kAGMCmd_SaveAllDocuments, &asking), kResultRefused);
  EXPECT_EQ(Log(), (Strings{"save asking second", "save asking third"}));

  // a document that closes another on its way out: the walk's copy still names it, and it is skipped
  class ClosingOther : public ManagedDoc {
  public:
    using ManagedDoc::ManagedDoc;
    SInt32 DoClose() override {
      // The other document has to go first: the base class's DoClose deletes this object, and its
      // members cannot be read after that.
      if (other != nullptr) other->DoClose();
      return ManagedDoc::DoClose();
    }
    CAudioGeneratorDoc* other = nullptr;
  };
  auto* closer = new ClosingOther("closer");
  // Made after the closer and so listed behind it. When the walk reaches the closer, the victim is
  // still ahead and is deleted before its turn comes.
  closer->other = new ManagedDoc("victim");
  Log().clear();
  EXPECT_EQ(manager->DoCommand(kAGMCmd_CloseAllDocuments, &direct), 0);
  EXPECT_TRUE(Documents().empty());
  // A second entry would mean that the walk had called a document that no longer exists.
  EXPECT_EQ(std::count(Log().begin(), Log().end(), "close victim"), 1);
}

TEST_F(CAudioGeneratorManagerTest, RevertAsksOrReopensTheFileInANewDocument) {
  apptest::InstallEditorMaker();
  MakeFile("take.aif");
  auto* document = new ManagedDoc("take.aif");
  document->OnFile(Path("take.aif"));
  // With mAttempt at 1 the document is to ask the user, and the manager reverts nothing itself.
  CloseDocumentParams revert{1, 0, document};
  Log().clear();
  // An unmodified document has nothing to lose, so the command succeeds without sending anything.
  EXPECT_EQ(manager->DoCommand(kAGMCmd_RevertAudioFileEditorDoc, &revert), 0);
  EXPECT_EQ(Log(), Strings{}) << "not modified: nothing";
  document->modified = true;
  EXPECT_EQ(manager->DoCommand(kAGMCmd_RevertAudioFileEditorDoc, &revert), 0);
  // The log shows the command as a number, so the four-character code is converted the same way.
  // The document only gets the command and stays open.
  EXPECT_EQ(Log(), Strings{"take.aif obeys " + std::to_string('rvrt')});
  // Read now, because the direct revert below deletes the document.
  const UInt32 oldID = document->GetUniqueID();
  revert.mAttempt = 0;
  Log().clear();
  EXPECT_EQ(manager->DoCommand(kAGMCmd_RevertAudioFileEditorDoc, &revert), 0);
  EXPECT_TRUE(Has(Log(), "close take.aif"));
  ASSERT_EQ(Documents().size(), 1u);
  // The ID tells the new document from the old one; the address would not do, as the memory may be
  // used again.
  EXPECT_NE(Documents()[0]->GetUniqueID(), oldID);
  EXPECT_EQ(Documents()[0], EditorsMade().back());
  EXPECT_EQ(manager->DoCommand(kAGMCmd_RevertAudioFileEditorDoc, nullptr), SInt16(err_NilPointer));
  CloseDocumentParams none{0, 0, nullptr};
  EXPECT_EQ(manager->DoCommand(kAGMCmd_RevertAudioFileEditorDoc, &none), SInt16(err_NilPointer));
}

TEST_F(CAudioGeneratorManagerTest, TheColoursReachEveryDocumentAndAClosingDocumentLeavesTheGUIs) {
  // On the heap because it is closed below, which deletes it, while `b` stays open and can be
  // local.
  auto* a = new ManagedDoc("a");
  ManagedDoc b("b");
  apptest::RecordingManagerGUI gui;
  ASSERT_EQ(manager->RegisterGUI(&gui, nullptr), 0);
  Log().clear();
  EXPECT_EQ(manager->DoCommand(kAGMCmd_WaveformsColorsChanged, nullptr), 0);
  EXPECT_EQ(Log(), (Strings{"a obeys 1302", "b obeys 1302"}));

  OpenDocumentParams registering(nullptr, nullptr, a, 1, 0, nullptr);
  ASSERT_EQ(manager->DoCommand(kAGMCmd_RegisterDocument, &registering), 0);
  a->DoClose();
  // The document is gone by now; its pointer is only compared and never followed.
  EXPECT_EQ(gui.closed, std::vector<CAudioGeneratorDoc*>{a});
  // The GUI hears the commands in the order they were sent, and last the closing message, which
  // reached the manager only because the document had been registered.
  EXPECT_EQ(gui.heard, (std::vector<SInt32>{kAGMCmd_WaveformsColorsChanged, kAGMCmd_RegisterDocument,
                                            kAGMCmd_DocumentClosed}));
  // The GUI object is local, so it has to leave the manager before the test ends.
  manager->UnregisterGUI(1);
}

TEST_F(CAudioGeneratorManagerTest, StartUpMakesTheBusAndTheOutputAndTeardownSavesTheRecentListFirst) {
  std::vector<std::string> hosts;
  // Each pair holds a start and an end function. This start is refused while the Audio Unit host
  // below starts, so one run covers both outcomes.
  CAppSeams::SetPlugInHostHooks(EAppPlugInHost::VST, {[&] {
                                                         hosts.push_back("vst");
                                                         return SInt32{kResultRefused};
                                                       },
                                                       [&] { hosts.push_back("vst gone"); }});
  CAppSeams::SetPlugInHostHooks(EAppPlugInHost::AudioUnit, {[&] {
                                                               hosts.push_back("au");
                                                               return SInt32{noErr};
                                                             },
                                                             [&] { hosts.push_back("au gone"); }});
  TBTest::Alert(1);
  ASSERT_EQ(manager->Initialize(), 0);
  ASSERT_NE(gAudioManager, nullptr);
  EXPECT_EQ(manager->GetAudioOutputManager()->GetAudioManager(), gAudioManager);
  EXPECT_EQ(gAudioManager->GetNumOfInsertEffects(), 4u);
  // The end function of the refused host runs at once, before the next host is started.
  EXPECT_EQ(hosts, (Strings{"vst", "vst gone", "au"})) << "a failed host is ended again";
  ASSERT_EQ(TBTest::AlertLog().size(), 1u);
  EXPECT_NE(TBTest::AlertLog()[0].message.find("CVSTPlugInManager::CreateVSTPlugInManager() FAILED"),
            std::string::npos);
  EXPECT_TRUE(
              manager->GetRecentDocFile() != nullptr);
  FSRef file = MakeFile("kept.aif");
  ASSERT_EQ(manager->UpdateRecentDocList(&file, kRecentAudioFiles), 0);
  FSRef recent;
  // The path has to be taken now, since the file object belongs to the manager and is out of reach
  // after the teardown.
  ASSERT_EQ(manager->GetRecentDocFile()->GetSpecifier(&recent), 0);
  const std::string recentPath = tph::test::PathOf(recent);
  CAudioGeneratorManager::DisposeAGMgrStaticInstance();
  manager = nullptr;
  EXPECT_EQ(gAudioManager, nullptr);
  // The teardown ends both hosts, also the one that never started, so an end function must bear
  // being called twice.
  EXPECT_EQ(hosts, (Strings{"vst", "vst gone", "au", "vst gone", "au gone"}));
  // Read from disk after the manager is gone: the entry was added only in memory's last moments,
  // and its presence shows that the teardown wrote the list.
  EXPECT_NE(tph::test::SandboxHome::ReadFile(recentPath).find(Path("kept.aif")), std::string::npos);

  // without hosts nothing is shown; without a router the output cannot be signed
  TBTest::Reset();
  CAppSeams::Reset();
  // Taken away so that Initialize has no driver to sign the output with. The code it returns must
  // reach the caller, with no alert shown.
  CAudioDriverRouter::DisposeAudioDriverRouterStaticInstance();
  ASSERT_EQ(CAudioGeneratorManager::CreateAGMgrStaticInstance(), 0);
  manager = CAudioGeneratorManager::GetAudioGeneratorManager();
  EXPECT_EQ(manager->Initialize(), kResultNoCurrentDriver);
  EXPECT_TRUE(TBTest::AlertLog().empty());
}

// The manager hands the effect previewers its forwards to the master bus's auxiliary list when it is made:
// a previewer solos the list and goes onto it and off it again; once the manager and its bus are gone, the
// forwards answer -10245.
TEST_F(CAudioGeneratorManagerTest, ThePreviewersReachTheMasterBussAuxiliaryListThroughTheManager) {
  // Emptied first, so the three forwards found below can only have been set by making the manager.
  CAEPreviewer::SetAuxBus({});
  ASSERT_EQ(CAudioGeneratorManager::CreateAGMgrStaticInstance(), 0);
  manager = CAudioGeneratorManager::GetAudioGeneratorManager();
  const CAEPreviewerAuxBus handed = CAEPreviewer::GetAuxBus();
  EXPECT_EQ(handed.attach, &CAudioGeneratorManager::AttachAGToAuxChannel);
  EXPECT_EQ(handed.detach, &CAudioGeneratorManager::DetachAGFromAuxChannel);
  EXPECT_EQ(handed.solo, &CAudioGeneratorManager::SetOnOffSoloAuxChannel);
  ASSERT_EQ(manager->Initialize(), 0);
  ASSERT_NE(gAudioManager, nullptr);

  auto* previewer = new CAEPreviewer;
  // The parameters are passed as untyped addresses, so their widths must match what each command
  // reads: one byte for the solo, four for attaching.
  UInt8 on = 1, off = 0;
  SInt32 attach = 1, detach = 0;
  EXPECT_EQ(previewer->DoCommand(kAEPreviewerCmd_SoloAux, &on), 0);
  // Soloing the auxiliary list works by switching the main list off.
  EXPECT_FALSE(gAudioManager->IsMainListEnabled());
  EXPECT_EQ(previewer->DoCommand(kAEPreviewerCmd_AttachToAux, &attach), 0);
  EXPECT_EQ(gAudioManager->GetNumOfAudioGenerators(1), 1u);
  EXPECT_EQ(previewer->DoCommand(kAEPreviewerCmd_AttachToAux, &detach), 0);
  // Detaching a second time answers that the previewer is not in the list, and the count stays at
  // 0 and does not go below it.
  EXPECT_EQ(previewer->DoCommand(kAEPreviewerCmd_AttachToAux, &detach), kResultNotInList);
  EXPECT_EQ(gAudioManager->GetNumOfAudioGenerators(1), 0u);
  EXPECT_EQ(previewer->DoCommand(kAEPreviewerCmd_SoloAux, &off), 0);
  EXPECT_TRUE(gAudioManager->IsMainListEnabled());

  // The previewer keeps its forwards after this. They are static functions, so calling them needs
  // no manager, and they answer with a code when the bus is missing.
  CAudioGeneratorManager::DisposeAGMgrStaticInstance();
  manager = nullptr;
  ASSERT_EQ(gAudioManager, nullptr);
  EXPECT_EQ(previewer->DoCommand(kAEPreviewerCmd_SoloAux, &on), kResultMissingObject);
  EXPECT_EQ(previewer->DoCommand(kAEPreviewerCmd_AttachToAux, &attach), kResultMissingObject);
  // The previewer came from new and is given back here, after the calls that needed it.
  previewer->Release(nullptr);
}

}  // namespace
