// The document manager's drawer over the application's document manager: group rows per document type,
// removed with their last document, one row per document however often it is announced, the selection
// by click and modifiers (groups never selected), the documents a drag takes, the remove operations'
// answers, the drawer's project record byte for byte and the records it refuses, and the audio control
// window with the drawer open drawn light and dark.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "AudioEngine/CAudioManager.h"
#include "AudioEngine/CAudioOutputManager.h"
#include "Application/GeneratorDocs/CAudioGeneratorDoc.h"
#include "Application/Manager/CAudioGeneratorManager.h"
#include "Application/Shell/CAppSeams.h"
#include "Application/Drags/CDocumentDragTask.h"
#include "Application/Drags/CDragTokens.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Objects/CAppCommandProcessor.h"
#include "GUI/Mixer/CXAudioControlWnd.h"
#include "GUI/Mixer/CXAudioGeneratorMgrGUI.h"
#include "GUI/Mixer/CXAudioGeneratorMgrWnd.h"
#include "MixerTestSupport.h"
#include "Support/AudioFileTestSupport.h"
#include "Support/FilesDrag.h"
#include "Support/TestMemoryStream.h"
#include "ClassLib/LException.h"
#include "Files/Files.h"
#include "Toolbox/MacWindows.h"
#include "Toolbox/Testing/TBTest.h"

namespace mixer_test {
namespace {

using tph::test::TestMemoryStream;

// A document of a type, with a name and a modified flag, without a window.
class ListedDoc : public CAudioGeneratorDoc {
public:
  // The name is kept as given and no file has to exist for it, so tests can fill the list with
  // documents that were never opened.
  ListedDoc(UInt16 inType, const std::string& inName) : mType(inType), mName(inName) {}
  UInt16 GetType() const override { return mType; }
  // Writes a Pascal string into the caller's buffer and returns that buffer. The length is one
  // byte, so names have to stay within 255 bytes.
  unsigned char* GetDescriptorAsPString(Str255 outName) override {
    outName[0] = static_cast<unsigned char>(mName.size());
    std::memcpy(outName + 1, mName.data(), mName.size());
    return outName;
  }
  Boolean IsModified() override { return modified; }
  CAudioGenerator* GetAudioGeneratorRef() override { return generator; }
  // Makes a new string at each call, which the caller has to release. Types other than 1 and 2
  // share the title "Instruments", so the title alone does not tell type 3 from type 4.
  CFStringRef GetTypeDescriptor() override {
    return CFStringCreateWithCString(nullptr, mType == 1 ? "Audio Files" : mType == 2 ? "Audio Inputs" : "Instruments",
                                     kCFStringEncodingUTF8);
  }
  bool modified = false;
  // Not owned. The test that sets it clears it again before it ends.
  CAudioGenerator* generator = nullptr;

private:
  UInt16 mType;
  std::string mName;
};

// Sets up the application's document manager, the audio control window and the drawer on it, with
// documents that exist only here. The tests announce documents through the manager's broadcast, so
// the list is driven as in the program but nothing is really opened.
class CXAudioGeneratorMgrWndTest : public BusMixerTest {
protected:
  void SetUp() override {
    BusMixerTest::SetUp();
    // A failed ASSERT in the base class leaves only the base's SetUp, so without this line the
    // set-up would go on over missing objects.
    if (HasFatalFailure()) return;
    ASSERT_EQ(CAudioGeneratorManager::CreateAGMgrStaticInstance(), 0);
    mManager = CAudioGeneratorManager::GetAudioGeneratorManager();
    // The window comes before the drawer, which needs its parent's WindowRef when it is created.
    mWindow = CXAudioControlWnd::CreateWindow();
    ASSERT_NE(mWindow, nullptr);
    ASSERT_EQ(mWindow->Initialize(&mBus, &mOutputs), 0);
    mDrawer = CXAudioGeneratorMgrWnd::CreateDrawer(mWindow->GetWindowRef());
    ASSERT_NE(mDrawer, nullptr);
    ASSERT_EQ(mDrawer->Initialize(mManager), 0);
    ASSERT_NE(mDrawer->GetList(), nullptr);
  }
  // The reverse of the set-up: the drawer before its parent window, both before the documents that
  // the rows refer to, and the manager last.
  void ReleaseObjects() override {
    delete mDrawer;
    mDrawer = nullptr;
    delete mWindow;
    mWindow = nullptr;
    mDocuments.clear();
    CAudioGeneratorManager::DisposeAGMgrStaticInstance();
  }
  CXAudioGeneratorMgrGUI& List() { return *mDrawer->GetList(); }
  // Makes a document, keeps it until the end of the test and announces it. The pointer stays good
  // while more are opened, since the vector holds pointers and not the documents themselves.
  ListedDoc* Open(UInt16 inType, const std::string& inName) {
    mDocuments.push_back(std::make_unique<ListedDoc>(inType, inName));
    Announce(mDocuments.back().get());
    return mDocuments.back().get();
  }
  // Sends the list the message that follows an opening, without opening anything. The command can
  // be chosen, because several of them lead to a row.
  void Announce(CAudioGeneratorDoc* inDocument, SInt32 inCommand = kAGMCmd_RegisterDocument) {
    OpenDocumentParams params(nullptr, nullptr, inDocument, 0, 0, nullptr);
    mManager->BroadcastMessageToGUI(inCommand, &params, 0, true);
  }
  // Tells the list that the document is closed; the object itself lives on in mDocuments, so the
  // same document can be reported twice.
  void Gone(CAudioGeneratorDoc* inDocument) {
    CloseDocumentParams closed{0, 0, inDocument};
    mManager->BroadcastMessageToGUI(kAGMCmd_DocumentClosed, &closed, 0, true);
  }
  // Each row: "G" for a group, else the document's name with "*" when selected.
  std::vector<std::string> Rows() {
    std::vector<std::string> rows;
    for (TableIndexT r = 1; r <= List().CountStorageRows(); ++r) {
      // Reset for each row, so a selected row cannot lend its star to the next one.
      UInt8 selected = 0;
      CAudioGeneratorDoc* document = List().GetAudioGeneratorDocRef(r, &selected);
      // A row without a document is a group. It is written as "G" whether selected or not, so a
      // test about selected groups has to ask IsCellSelected.
      if (document == nullptr) {
        rows.push_back("G");
        continue;
      }
      Str255 name;
      document->GetDescriptorAsPString(name);
      rows.push_back(std::string(reinterpret_cast<const char*>(name + 1), name[0]) + (selected ? "*" : ""));
    }
    return rows;
  }
  using Strings = std::vector<std::string>;

  CAudioOutputManager mOutputs;
  CAudioGeneratorManager* mManager = nullptr;
  CXAudioControlWnd* mWindow = nullptr;
  CXAudioGeneratorMgrWnd* mDrawer = nullptr;
  std::vector<std::unique_ptr<ListedDoc>> mDocuments;
};

TEST_F(CXAudioGeneratorMgrWndTest, GroupRowsPerTypeGoWithTheirLastDocumentAndNoDocumentIsListedTwice) {
  ListedDoc* a = Open(1, "a.aif");
  EXPECT_EQ(Rows(), (Strings{"G", "a.aif"}));
  ListedDoc* input = Open(2, "Input 1");
  // Goes to the end of its own group and not of the list: it becomes row 3 and moves the second
  // group from row 3 to row 4.
  ListedDoc* b = Open(1, "b.wav");
  EXPECT_EQ(Rows(), (Strings{"G", "a.aif", "b.wav", "G", "Input 1"}));
  EXPECT_EQ(List().FindRootRowByType(1), 1u);
  EXPECT_EQ(List().FindRootRowByType(2), 4u);
  // Rows count from one, so 0 is free to say that the type has no group.
  EXPECT_EQ(List().FindRootRowByType(3), 0u);
  // Counts documents only: three here, though the list has five rows.
  EXPECT_EQ(List().GetItemsCount(), 3u);
  // Found again by its file, and announced by every open command: still one row.
  for (SInt32 command : {kAGMCmd_GetDocByFSRef, kAGMCmd_OpenAudioFileEditorDoc, kAGMCmd_OpenAudioInput}) {
    Announce(a, command);
  }
  EXPECT_EQ(Rows(), (Strings{"G", "a.aif", "b.wav", "G", "Input 1"}));
  // Commands that open nothing of the list add nothing.
  ListedDoc other(3, "Master Out");
  Announce(&other, kAGMCmd_NewMasterOutRecording);
  EXPECT_EQ(List().GetItemsCount(), 3u);
  // The only document of type 2, so its group row has to go with it and the list shrinks by two
  // rows.
  Gone(input);
  EXPECT_EQ(Rows(), (Strings{"G", "a.aif", "b.wav"}));
  Gone(a);
  Gone(a);  // no row left for it: nothing
  EXPECT_EQ(Rows(), (Strings{"G", "b.wav"}));
  Gone(b);
  EXPECT_TRUE(Rows().empty());
  // The place for the selected flag may be null, and a row that does not exist gives no document.
  EXPECT_EQ(List().GetAudioGeneratorDocRef(1, nullptr), nullptr);
}

TEST_F(CXAudioGeneratorMgrWndTest, ShiftSelectsFromTheAnchorCommandTogglesAndGroupsAreNeverSelected) {
  for (const char* name : {"r2", "r3", "r4"}) Open(1, name);
  for (const char* name : {"r6", "r7", "r8"}) Open(2, name);
  ASSERT_EQ(Rows(), (Strings{"G", "r2", "r3", "r4", "G", "r6", "r7", "r8"}));
  struct Step {
    TableIndexT row;
    UInt32 modifiers;
    Strings rows;
  };
  // Each step starts from the selection the one before left. The plain click sets the anchor at 3;
  // shift on 7 selects 3 to 7 without group row 5; shift on 2 replaces that with 2 to 3, dropping
  // 4, 6 and 7. The command clicks then add row 8 and take away row 2, leaving the others alone.
  const Step steps[] = {
      {3, 0, {"G", "r2", "r3*", "r4", "G", "r6", "r7", "r8"}},
      {7, shiftKey, {"G", "r2", "r3*", "r4*", "G", "r6*", "r7*", "r8"}},
      {2, shiftKey, {"G", "r2*", "r3*", "r4", "G", "r6", "r7", "r8"}},
      {8, cmdKey, {"G", "r2*", "r3*", "r4", "G", "r6", "r7", "r8*"}},
      {2, cmdKey, {"G", "r2", "r3*", "r4", "G", "r6", "r7", "r8*"}},
      {5, 0, {"G", "r2", "r3*", "r4", "G", "r6", "r7", "r8*"}},  // a group: nothing
      {1, shiftKey, {"G", "r2", "r3*", "r4", "G", "r6", "r7", "r8*"}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(testing::Message() << "row " << step.row << " modifiers " << step.modifiers);
    List().SelectByClick(step.row, step.modifiers);
    EXPECT_EQ(Rows(), step.rows);
    // The anchor stays at 3 through all the steps: shift, command and clicks on groups do not move
    // it. That is why shift on row 2 reaches back to row 3 and not to row 7.
    EXPECT_EQ(List().GetAnchorRow(), 3u);
  }
  // The operations on rows: past the end 2397, a group changes nothing.
  EXPECT_EQ(List().SelectCell(9), kResultBadValue);
  EXPECT_EQ(List().ToggleSelection(0), kResultBadValue);
  // A group is a valid row, so the answer is 0, but it is not selected by it.
  EXPECT_EQ(List().SelectCell(1), 0);
  EXPECT_FALSE(List().IsCellSelected(1));
  // Asking about a row that does not exist is a plain no and not an error.
  EXPECT_FALSE(List().IsCellSelected(42));
  List().SelectAllCells();
  EXPECT_EQ(Rows(), (Strings{"G", "r2*", "r3*", "r4*", "G", "r6*", "r7*", "r8*"}));
  List().UnselectAllCells();
  TableIndexT first = 0;
  EXPECT_FALSE(List().IsThereASelectedCell(&first));
  List().SelectCell(4);
  EXPECT_TRUE(List().IsThereASelectedCell(&first));
  EXPECT_EQ(first, 4u);
}

TEST_F(CXAudioGeneratorMgrWndTest, ADragTakesTheSelectedDocumentsOrTheClickedOneAlone) {
  ListedDoc* one = Open(1, "one");
  ListedDoc* two = Open(1, "two");
  ListedDoc* input = Open(2, "input");
  // The rows are group, one, two, group, input, so rows 2 and 5 select "one" and "input" across
  // two groups.
  List().SelectCell(2);
  List().SelectCell(5);
  // Gives the documents a drag starting at the row would take; row 0 stands for no clicked row.
  // The preparation has to answer 0 even when it finds nothing to take.
  auto Taken = [&](TableIndexT inRow) {
    CAudioGeneratorDocArray documents;
    EXPECT_EQ(List().PrepareSelectedDocArray(&documents, inRow), 0);
    std::vector<CAudioGeneratorDoc*> taken;
    TPPArray<CAudioGeneratorDoc*>& items = documents.GetItemsArray();
    // The Toolbox-style array counts from one, up to and including its count.
    for (UInt32 i = 1; i <= items.GetCount(); ++i) {
      CAudioGeneratorDoc* document = nullptr;
      items.FetchItemAt(static_cast<ArrayIndexT>(i), document);
      taken.push_back(document);
    }
    return taken;
  };
  EXPECT_EQ(Taken(0), (std::vector<CAudioGeneratorDoc*>{one, input}));
  // Row 3 is not part of the selection, so the selection is ignored and only the clicked document
  // goes.
  EXPECT_EQ(Taken(3), (std::vector<CAudioGeneratorDoc*>{two}));
  EXPECT_TRUE(Taken(4).empty());  // a group
  EXPECT_TRUE(Taken(9).empty());
  EXPECT_EQ(List().PrepareSelectedDocArray(nullptr, 0), err_NilPointer);
}

// Files dropped on the list: a file the factory reads opens hidden as an editor document and gets its row;
// folders, FIFOs, missing files and files of other kinds are refused and open nothing; a file that cannot be
// opened gives the open's code; a list without manager takes nothing.
TEST_F(CXAudioGeneratorMgrWndTest, ADroppedAudioFileOpensHiddenAndGetsItsRowAndOtherDropsAreRefused) {
  const std::string wave = Wave("Dropped Take.wav", {std::vector<SInt16>(4410, 1000)}, 44100);
  // The folder and the pipe carry the extension of an audio file, so it has to be their kind and
  // not their name that refuses them.
  const std::string folder = Path("Folder.wav");
  std::filesystem::create_directories(folder);
  const std::string fifo = Path("Pipe.wav");
  // Opening a pipe for reading waits for a writer and none comes here, so a list that opened it to
  // have a look would hang the test.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string text = Path("Notes.txt");
  std::ofstream(text) << "not audio";
  struct Case {
    std::string path;
    bool acceptable;
  };
  const Case cases[] = {{wave, true}, {folder, false}, {fifo, false}, {text, false}, {Path("Gone.wav"), false}};
  std::vector<AppGeneratorDocRequest> requests;
  // Stands in for the program's maker of editor documents. It holds references to locals of this
  // test, so the former maker has to be back in place before the test ends.
  const auto previous = CAppSeams::SetGeneratorDocMaker(
      EAppGeneratorDoc::Editor, [&](const AppGeneratorDocRequest* inRequest, CAudioGeneratorDoc** outDocument) {
        requests.push_back(*inRequest);
        // The fixture keeps the document, so it outlives the drop and the row can go on referring
        // to it.
        mDocuments.push_back(std::make_unique<ListedDoc>(1, "Dropped Take.wav"));
        *outDocument = mDocuments.back().get();
        return SInt32{0};
      });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    DragRef drag = tph::test::FilesDrag({c.path});
    EXPECT_EQ(List().ItemIsAcceptable(drag, 1), c.acceptable);
    // The answer is the same for the audio file that was opened and for the refused ones, so it
    // proves nothing alone; the requests and the rows below tell them apart.
    EXPECT_EQ(List().ReceiveDragItem(drag, 1), dragNotAcceptedErr);
    DisposeDrag(drag);
  }
  ASSERT_EQ(requests.size(), 1u) << "only the audio file was opened";
  // The test announced nothing itself, so this row comes from the opening that the drop started.
  EXPECT_EQ(Rows(), (Strings{"G", "Dropped Take.wav"}));
  EXPECT_FALSE(mDocuments.back()->IsDocWndVisible()) << "its window is not shown";
  DragRef again = tph::test::FilesDrag({wave});
  // Without an editor maker the file cannot be opened: the open's code.
  mDocuments.clear();
  List().RemoveAllRows(false);
  // An empty maker means that editor documents cannot be made at all.
  CAppSeams::SetGeneratorDocMaker(EAppGeneratorDoc::Editor, {});
  // The drop answers with an SInt16, so the expected code is narrowed in the same way before the
  // two are compared.
  EXPECT_EQ(List().ReceiveDragItem(again, 1), static_cast<SInt16>(err_NilPointer));
  EXPECT_TRUE(Rows().empty());
  // A list without manager takes nothing.
  List().SetManager(nullptr);
  EXPECT_EQ(List().ReceiveDragItem(again, 1), dragNotAcceptedErr);
  DisposeDrag(again);
  CAppSeams::SetGeneratorDocMaker(EAppGeneratorDoc::Editor, previous);
}

// The promise of a drag of documents: a copy of the first editor document's AIFF file, under a fresh name of
// the program's own; the document's file untouched; another flavour and a drag of no editor document of an
// AIFF file give nothing.
// The application's commands a drop sent.
std::vector<SInt32> gDrawerAppCommands;
// A plain function cannot capture a test's locals, so it notes the commands in a variable of the
// namespace, which the test clears before each drop.
SInt32 NoteAppCommand(SInt32 inCommand, void*) {
  gDrawerAppCommands.push_back(inCommand);
  return 0;
}

// A file the factory can only import: the question, then the conversion (12220) on OK and nothing on Cancel;
// nothing opens and no row comes.
TEST_F(CXAudioGeneratorMgrWndTest, ADroppedFileThatMustBeConvertedAsksFirst) {
  const std::string song = Path("song.mp3");
  std::ofstream(song) << "not looked at";
  const auto previous = tph::SetAppCommandProcessor(&NoteAppCommand);
  // Button 1 is OK and sends the one command, button 2 is Cancel and sends none.
  const std::pair<DialogItemIndex, std::vector<SInt32>> cases[] = {{1, {12220}}, {2, {}}};
  for (const auto& [answer, commands] : cases) {
    SCOPED_TRACE(answer);
    gDrawerAppCommands.clear();
    // The answer has to be waiting before the drop, because the question is asked and answered
    // inside ReceiveDragItem.
    TBTest::Alert(answer);
    DragRef drag = tph::test::FilesDrag({song});
    ASSERT_TRUE(List().ItemIsAcceptable(drag, 1));
    // The same answer for OK and Cancel, so only the noted commands show which way it went.
    EXPECT_EQ(List().ReceiveDragItem(drag, 1), dragNotAcceptedErr);
    DisposeDrag(drag);
    EXPECT_EQ(gDrawerAppCommands, commands);
    // ASSERT here, because back() on an empty log would be undefined.
    ASSERT_FALSE(TBTest::AlertLog().empty());
    EXPECT_EQ(TBTest::AlertLog().back().message,
              "This audio file needs to be converted to a standard audio file to work with it. Do you wish to proceed?");
    EXPECT_TRUE(Rows().empty());
  }
  tph::SetAppCommandProcessor(previous);
}

TEST_F(CXAudioGeneratorMgrWndTest, ThePromisedFileOfADragIsACopyOfTheEditorsAIFFFile) {
  using namespace tph::test;
  ByteString samples;
  // One big-endian 16-bit sample per step, two bytes each, 882 in all. Step 300 gives the bytes
  // 150 and 44, so neighbouring samples differ and a shifted or cut copy would show.
  for (int i = 0; i < 441; ++i) samples.insert(samples.end(), {UInt8(i >> 1), UInt8(i)});
  const ByteString aiff = Form('AIFF', {Comm(1, 441, 16, 44100), Ssnd(samples)});
  const std::string path = Path("Take.aif");
  // The stream is a temporary, so the file is written out and closed at the end of this statement,
  // before Load reads it.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(aiff.data()), std::streamsize(aiff.size()));
  CAudioSample& sample = Load(path);
  ListedDoc* input = Open(2, "Input");
  ListedDoc* editor = Open(1, "Take.aif");
  editor->generator = &sample;
  CAudioGeneratorDocArray dragged;
  // The input comes first on purpose: the promise has to pass over it and find the editor document
  // behind it.
  dragged.GetItemsArray().AddItem(input);
  dragged.GetItemsArray().AddItem(editor);
  const EventRecord press{mouseDown, 0, 0, Point{10, 10}, 0};
  auto task = std::make_unique<CDocumentDragTask>(press, Rect{10, 10, 26, 150}, &dragged);
  DragRef drag = task->GetDragReference();
  // The drag has to offer its flavours before one of them can be asked for.
  task->AddFlavors(drag);
  EXPECT_THROW(List().DoDragSendData('TEXT', 1, drag), LException);
  // Writes the copy and puts its place into the drag item, from where it is read back below as the
  // receiver of the drop would do it.
  List().DoDragSendData(kDocumentsPromisedFlavor, 1, drag);
  HFSFlavor promised{};
  // Goes in as the room there is and comes back as the size of the data, so it is compared with
  // the structure afterwards.
  Size size = sizeof(promised);
  ASSERT_EQ(GetFlavorData(drag, 1, kDocumentsPromisedFlavor, &promised, &size, 0), noErr);
  ASSERT_EQ(size, Size(sizeof(promised)));
  EXPECT_EQ(promised.fileType, OSType('AIFF'));
  FSRef copy{};
  ASSERT_EQ(FSpMakeFSRef(&promised.fileSpec, &copy), noErr);
  UInt8 copyPath[4096] = {};
  ASSERT_EQ(FSRefMakePath(&copy, copyPath, sizeof(copyPath)), noErr);
  const std::string copied(reinterpret_cast<const char*>(copyPath));
  EXPECT_NE(copied, path);
  // The last ".aif" has to be the end of the path, four characters before its size.
  EXPECT_EQ(copied.rfind(".aif"), copied.size() - 4);
  std::ifstream in(copied, std::ios::binary);
  // The extra brackets around the first iterator keep the line from being read as the declaration
  // of a function.
  const ByteString back((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(back, aiff) << "the copy holds the file as saved";
  // The original is read again after the copy was made, to show that making the promise did not
  // change it.
  std::ifstream original(path, std::ios::binary);
  EXPECT_EQ(ByteString((std::istreambuf_iterator<char>(original)), std::istreambuf_iterator<char>()), aiff);
  // The copy has a path chosen by the program, so the test removes it itself.
  std::filesystem::remove(copied);
  // Without an editor document of an AIFF file, nothing is promised.
  dragged.GetItemsArray().Remove(editor);
  // A new task and drag, since the first drag already holds the promised file. Only the input
  // document is left in the array now.
  auto other = std::make_unique<CDocumentDragTask>(press, Rect{10, 10, 26, 150}, &dragged);
  other->AddFlavors(other->GetDragReference());
  EXPECT_THROW(List().DoDragSendData(kDocumentsPromisedFlavor, 1, other->GetDragReference()), LException);
  other.reset();
  task.reset();
  // The document lives until the fixture releases it, so it must not keep pointing at the sample.
  editor->generator = nullptr;
}

TEST_F(CXAudioGeneratorMgrWndTest, RemovingWithNothingSelectedAnswersNothingLeft) {
  Open(1, "kept");
  // Removing one document reports that nothing changed, while removing all the selected ones takes
  // an empty selection as done and answers 0.
  EXPECT_EQ(List().DoRemoveFirstSelectedDocument(0), kResultUnchanged);
  EXPECT_EQ(List().DoRemoveSelectedDocuments(0), 0);
  EXPECT_EQ(List().GetItemsCount(), 1u);
  EXPECT_EQ(List().DoShowHideSelectedDocuments(1), 0);
  // Without a manager the operations refuse.
  List().CManagerGUI::SetManager(nullptr);
  // Still nothing is selected, yet the answer is no longer kResultUnchanged: the manager is
  // checked before the selection.
  EXPECT_EQ(List().DoRemoveFirstSelectedDocument(0), err_NilPointer);
  EXPECT_EQ(List().DoShowHideSelectedDocuments(0), err_NilPointer);
}

TEST_F(CXAudioGeneratorMgrWndTest, TheDrawerRecordByteForByteAndTheRecordsItRefuses) {
  EXPECT_NE(mDrawer->GetDrawerState(), kWindowDrawerOpen);
  mWindow->Show();
  mDrawer->Show();
  // Opening and closing the drawer goes on in the event loop, so its state is read only after that
  // has run dry.
  TBTest::RunUntilIdle();
  ASSERT_EQ(mDrawer->GetDrawerState(), kWindowDrawerOpen);
  // The place is measured and not fixed, because it depends on where the parent window and the
  // drawer came to lie.
  Rect placed{};
  mDrawer->GetGlobalBounds(placed);
  TestMemoryStream stream;
  UInt32 length = 0;
  ASSERT_EQ(mDrawer->WriteProjectData(&stream, &length), 0);
  // Four bytes of ID, four of version, four coordinates of two bytes and four for the open flag
  // make the 20 bytes expected below.
  std::vector<UInt8> expected{'a', 'g', 'm', 'W', 0x3F, 0x8C, 0xCC, 0xCD};
  for (SInt16 v : {placed.top, placed.left, placed.bottom, placed.right}) {
    // High byte first: 300 is written as 01 2C. The cast to UInt16 keeps a negative coordinate's
    // bits, so -2 becomes FF FE.
    expected.push_back(UInt8(UInt16(v) >> 8));
    expected.push_back(UInt8(v & 0xFF));
  }
  expected.insert(expected.end(), {0, 0, 0, 1});
  EXPECT_EQ(stream.Bytes(), expected);
  EXPECT_EQ(length, 20u);
  EXPECT_EQ(mDrawer->WriteProjectData(nullptr, &length), kResultBadValue);

  // The drawer is closed before the records are read, so an open drawer afterwards can only come
  // from a record.
  mDrawer->Hide();
  TBTest::RunUntilIdle();
  struct Case {
    const char* what;
    std::vector<UInt8> bytes;
    SInt16 result;
    bool open;
  };
  std::vector<UInt8> seven = expected;
  // The last byte of the open flag: any value but 0 or 1 would do to show that the flag need not
  // be exactly 1.
  seven.back() = 7;
  std::vector<UInt8> foreign = expected;
  foreign[0] = '?';
  std::vector<UInt8> version = expected;
  // Byte 5 lies in the version, which fills bytes 4 to 7; the ID before it stays right, so this
  // case gets past the ID check.
  version[5] = 0x80;
  // The order matters: the refused records have to find the drawer closed and leave it so, and the
  // one record that opens it comes last. Twelve bytes end in the middle of the rectangle, after
  // top and left.
  const Case cases[] = {
      {"a foreign ID", foreign, kResultProjectDataOtherType, false},
      {"another version", version, kResultProjectDataNewerVersion, false},
      {"cut short", std::vector<UInt8>(expected.begin(), expected.begin() + 12), 1, false},
      {"open flag 7", seven, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestMemoryStream record(c.bytes);
    const SInt16 result = mDrawer->ReadProjectData(&record, &length);
    // Result 1 in the table stands for any failure, since the code for a short record depends on
    // the stream.
    if (c.result == 1)
      EXPECT_NE(result, 0);
    else
      EXPECT_EQ(result, c.result);
    TBTest::RunUntilIdle();
    EXPECT_EQ(mDrawer->GetDrawerState() == kWindowDrawerOpen, c.open);
  }
  EXPECT_EQ(mDrawer->ReadProjectData(nullptr, &length), kResultBadValue);
}

TEST_F(CXAudioGeneratorMgrWndTest, TheWindowWithTheDrawerOpenLightAndDark) {
  // The flag is set after the row was added but before anything is drawn, so the picture shows the
  // document as modified.
  Open(1, "Take 1.aif")->modified = true;
  Open(1, "Vocals.wav");
  Open(2, "Audio Input 1");
  Open(4, "PlayList");
  // Row 3 is "Vocals.wav", behind the group and "Take 1.aif", so the pictures hold a selected row
  // as well.
  List().SelectCell(3);
  for (auto [scheme, suffix] : {std::pair{TBTest::ColorScheme::kLight, "light"}, {TBTest::ColorScheme::kDark, "dark"}}) {
    SCOPED_TRACE(suffix);
    TBTest::SetColorScheme(scheme);
    mWindow->Show();
    mDrawer->Show();
    TBTest::RunUntilIdle();
    const std::string folder = std::string(TPH_BUNDLE_DIR) + "/../Screenshots/";
    // Only the saving is checked; the picture is not compared with an earlier one.
    EXPECT_TRUE(TBTest::SaveRender(mWindow->GetWindowRef(), folder + "AudioControlDrawer-" + suffix + ".png"));
    EXPECT_TRUE(TBTest::SaveRender(mDrawer->GetWindowRef(), folder + "DocumentManagerDrawer-" + suffix + ".png"));
  }
  // The scheme belongs to the Toolbox and not to the window, so it is set back for the tests that
  // follow.
  TBTest::SetColorScheme(TBTest::ColorScheme::kLight);
}

}  // namespace
}  // namespace mixer_test
