// The program's own drags, dragged on the headless host onto a view that reads what it receives: the
// flavours of item 1 for documents, tracks and selections (with and without their object), the promises'
// records, the outline; the tokens that find the dragged objects during the drop and nothing once forged,
// of another kind, of another process or of an ended drag; a track the PlayList lets go of during the drag;
// documents and a sample's document closed during the drag.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "Application/Drags/CDocumentDragTask.h"
#include "Application/Drags/CPLTrackDragTask.h"
#include "Application/Drags/CSelectionDragTask.h"
#include "Application/GeneratorDocDoubles.h"
#include "AudioEngine/CAudioFilePlayer.h"
#include "AudioEngine/CAudioSample.h"
#include "GUI/Toolkit/Views/CXView.h"
#include "GUI/Toolkit/Views/CXViewCreator.h"
#include "GUI/Toolkit/Windows/CXWindow.h"

namespace {

using apptest::TestGeneratorDoc;

// A view that takes every item and, while it receives, notes the item's flavours and runs the test's
// look at the drag.
class CReadingDropView : public CXView {
public:
  explicit CReadingDropView(HIViewRef inView) : CXView(inView) {}
  // The static makes the string once, so registration and creation work with the same class ID.
  static CFStringRef GetClassID() {
    static const CFStringRef sID = MakeClassID("CReadingDropView");
    return sID;
  }
  static OSStatus RegisterClass() { return RegisterViewClass<CReadingDropView>(GetClassID()); }
  ControlKind GetKind() override { return ControlKind{'tsRd', 'tsRd'}; }

  std::vector<FlavorType> flavors;
  std::vector<FlavorFlags> flags;
  std::function<void(DragRef, DragItemRef)> onReceive;

  // Accepts whatever comes, so a drag that fails in these tests fails for its own lack of
  // something to take and not because the view refused it.
  Boolean ItemIsAcceptable(DragRef, DragItemRef) override { return true; }
  // Runs during the drop, while the source's task still exists, so the test's callback sees the
  // drag as a real receiver would. Flavours are numbered from 1, hence the loop from 1 up to and
  // including count. The flags are asked for by type, so the type must be read first. Both lists
  // are cleared at the start and describe the last item received.
  SInt32 ReceiveDragItem(DragRef inDrag, DragItemRef inItem) override {
    flavors.clear();
    flags.clear();
    UInt16 count = 0;
    CountDragItemFlavors(inDrag, inItem, &count);
    for (UInt16 i = 1; i <= count; ++i) {
      FlavorType type = 0;
      FlavorFlags flavorFlags = 0;
      GetFlavorType(inDrag, inItem, i, &type);
      GetFlavorFlags(inDrag, inItem, type, &flavorFlags);
      flavors.push_back(type);
      flags.push_back(flavorFlags);
    }
    if (onReceive) onReceive(inDrag, inItem);
    return 0;
  }

protected:
  OSStatus Initialize(TCarbonEvent& inEvent) override {
    // The base has to be set up first, and its error ends the initialization. Without the
    // activated drag interface the view would not get the drag events the tests rely on.
    if (OSStatus err = CXView::Initialize(inEvent); err != noErr) return err;
    return ActivateInterface('drag');
  }
};

// A sample of a chosen audio file type.
class TypedSample : public CAudioSample {
public:
  // The type is fixed for the sample's life; a selection drag takes the file type it promises from
  // it.
  explicit TypedSample(OSType inType) : mType(inType) {}
  OSType GetAudioFileType() override { return mType; }

private:
  OSType mType;
};

// A region object that says when it goes.
class TestTrack : public CAudioFilePlayer {
public:
  explicit TestTrack(bool* outDeleted) : mDeleted(outDeleted) {}
  // Writes through the pointer given at construction, so the test's bool has to outlive the track.
  // It lets a test see the very moment the last reference goes.
  ~TestTrack() override { *mDeleted = true; }

private:
  bool* mDeleted;
};

// A generator document whose generator is a sample given by the test (not owned).
class SampleDoc : public TestGeneratorDoc {
public:
  // Ties the two together in both directions: the document answers the sample as its generator,
  // and the sample carries the document's ID. The base is constructed first, so the ID exists when
  // the body reads it. inSample must not be null.
  explicit SampleDoc(CAudioSample* inSample) : TestGeneratorDoc(1), sample(inSample) {
    sample->SetOwnerUniqueID(static_cast<SInt32>(GetUniqueID()));
  }
  CAudioGenerator* GetAudioGeneratorRef() override { return sample; }
  // Open to the tests, which may set it to null to break the tie while the sample still carries
  // the document's ID.
  CAudioSample* sample;
};

// A drag of one item holding the bytes under the flavour.
DragRef DragHolding(FlavorType inFlavor, const void* inData, Size inSize) {
  // The caller owns the new drag and has to dispose of it.
  DragRef drag = nullptr;
  EXPECT_EQ(NewDrag(&drag), noErr);
  EXPECT_EQ(AddDragItemFlavor(drag, 1, inFlavor, inData, inSize, 0), noErr);
  return drag;
}

// The item's flavour data.
std::vector<UInt8> DataOf(DragRef inDrag, FlavorType inFlavor) {
  // The size is asked for first. A flavour the item lacks gives an empty vector and no failure, so
  // callers can tell "not offered" by the length.
  Size size = 0;
  if (GetFlavorDataSize(inDrag, 1, inFlavor, &size) != noErr) return {};
  std::vector<UInt8> data(static_cast<size_t>(size));
  GetFlavorData(inDrag, 1, inFlavor, data.data(), &size, 0);
  return data;
}

class CAppDragTasksTest : public apptest::ShellFixture {
protected:
  // The view is made inside a visible window, and the drag interface is switched on for the window
  // as well as for the view. The mouse-down record is what the tasks start their drags from.
  void SetUp() override {
    ShellFixture::SetUp();
    mWindow = std::make_unique<CXWindow>(CFSTR("TestDocument"), CFSTR("Document"));
    ASSERT_NE(mWindow->GetWindowRef(), nullptr);
    mWindow->Show();
    ASSERT_EQ(mWindow->ActivateInterface('drag'), noErr);
    HIViewRef root = nullptr;
    GetRootControl(mWindow->GetWindowRef(), &root);
    CXViewCreator<CReadingDropView>::Create(nullptr, CReadingDropView::GetClassID(), nullptr,
                                            CGRectMake(20, 40, 200, 100), root, &mTarget, nullptr);
    ASSERT_NE(mTarget, nullptr);
    mEvent.what = mouseDown;
    mEvent.where = Point{60, 60};
  }
  // Takes down in the reverse order of SetUp: the window has to go while the shell below it still
  // exists. mTarget is never deleted here and must not be used after this.
  void TearDown() override {
    mWindow.reset();
    ShellFixture::TearDown();
  }

  // Drags the task onto the view: the tracking's answer.
  SInt16 DropOnTarget(CDragTask& inTask) {
    // The drop is scripted before the drag starts, because DoDrag tracks the mouse and returns
    // after the drop is over.
    TBTest::Drop(mTarget->GetViewRef(), HIPoint{10, 10});
    return inTask.DoDrag();
  }

  std::unique_ptr<CXWindow> mWindow;
  CReadingDropView* mTarget = nullptr;
  EventRecord mEvent{};
};

// In the order top, left, bottom, right: 20 high and 100 wide. The item's bounds must come out the
// same.
constexpr Rect kOutline{30, 40, 50, 140};

// Runs the three kinds of task through one table. A document drag always offers its token, even
// with an empty or null array, and adds a promise once one document of type 1 is in it: types 3
// and 1 give the promise, 3 and 4 do not. A track or selection drag without its object offers
// nothing, so it has no item at all.
TEST_F(CAppDragTasksTest, EachTaskOffersItsFlavoursAndPromise) {
  TypedSample wave('WAVE');
  TypedSample aiff('AIFF');
  bool trackDeleted = false;
  auto* track = new TestTrack(&trackDeleted);
  struct Case {
    const char* name;
    std::vector<UInt16> documentTypes;  // a document drag of these types
    bool nullArray;
    // Makes the task anew for each case, since a task stands for a single drag. The array is
    // passed to every maker, though just the document drags use it.
    std::function<std::unique_ptr<CDragTask>(const EventRecord&, CAudioGeneratorDocArray*)> make;
    std::vector<FlavorType> flavors;
    OSType promisedType;  // 0: no promise
    FlavorType promised;
  };
  const auto documents = [](const EventRecord& inEvent, CAudioGeneratorDocArray* inArray) {
    return std::unique_ptr<CDragTask>(new CDocumentDragTask(inEvent, kOutline, inArray));
  };
  const Case cases[] = {
      {"AnInputAndARecorder", {3, 4}, false, documents, {'TpAD'}, 0, 0},
      {"TwoEditorDocuments", {1, 1}, false, documents, {'TpAD', 'phfs', 'TpSD'}, 'AIFF', 'TpSD'},
      {"AnInputAndAnEditor", {3, 1}, false, documents, {'TpAD', 'phfs', 'TpSD'}, 'AIFF', 'TpSD'},
      {"NoDocuments", {}, false, documents, {'TpAD'}, 0, 0},
      {"NoArray", {}, true, documents, {'TpAD'}, 0, 0},
      {"ATrack", {}, false,
       [track](const EventRecord& inEvent, CAudioGeneratorDocArray*) {
         return std::unique_ptr<CDragTask>(new CPLTrackDragTask(inEvent, kOutline, track));
       },
       {'PtFv'}, 0, 0},
      {"NoTrack", {}, false,
       [](const EventRecord& inEvent, CAudioGeneratorDocArray*) {
         return std::unique_ptr<CDragTask>(new CPLTrackDragTask(inEvent, kOutline, nullptr));
       },
       {}, 0, 0},
      {"AWaveSelection", {}, false,
       [&wave](const EventRecord& inEvent, CAudioGeneratorDocArray*) {
         return std::unique_ptr<CDragTask>(new CSelectionDragTask(inEvent, kOutline, &wave));
       },
       {'SSeD', 'phfs', 'SeSD'}, 'WAVE', 'SeSD'},
      {"AnAiffSelection", {}, false,
       [&aiff](const EventRecord& inEvent, CAudioGeneratorDocArray*) {
         return std::unique_ptr<CDragTask>(new CSelectionDragTask(inEvent, kOutline, &aiff));
       },
       {'SSeD', 'phfs', 'SeSD'}, 'AIFF', 'SeSD'},
      {"NoSample", {}, false,
       [](const EventRecord& inEvent, CAudioGeneratorDocArray*) {
         return std::unique_ptr<CDragTask>(new CSelectionDragTask(inEvent, kOutline, nullptr));
       },
       {}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Declared before the task, the documents and the array are destroyed after it, so the task's
    // objects outlast the task.
    std::vector<std::unique_ptr<TestGeneratorDoc>> open;
    CAudioGeneratorDocArray array;
    for (UInt16 type : c.documentTypes) {
      open.push_back(std::make_unique<TestGeneratorDoc>(type, false));
      array.GetItemsArray().AddItem(open.back().get());
    }
    std::unique_ptr<CDragTask> task = c.make(mEvent, c.nullArray ? nullptr : &array);
    std::vector<UInt8> promise;
    // A drag without items never reaches ReceiveDragItem, which clears these lists itself. Without
    // clearing here, such a case would be compared with the flavours of the case before.
    mTarget->flavors.clear();
    mTarget->flags.clear();
    mTarget->onReceive = [&](DragRef inDrag, DragItemRef inItem) {
      // Read inside the drop, as a receiver would do it. For a drag without a promise it becomes
      // an empty vector.
      promise = DataOf(inDrag, 'phfs');
      EXPECT_EQ(inItem, DragItemRef{1});
    };
    const bool hasItem = !c.flavors.empty();
    const SInt16 result = DropOnTarget(*task);
    if (hasItem) {
      EXPECT_EQ(result, noErr);
    } else {
      EXPECT_NE(result, noErr);  // nothing to take
    }
    EXPECT_EQ(mTarget->flavors, c.flavors);
    // Just the flavour named by the promise is marked as promised, because its data is delivered
    // later. The 'phfs' record and the token are present from the start and carry no flag. In
    // cases without a promise c.promised is 0 and matches none of the flavours.
    for (size_t i = 0; i < mTarget->flags.size(); ++i) {
      const bool promised = mTarget->flavors[i] == c.promised;
      EXPECT_EQ(mTarget->flags[i], promised ? FlavorFlags{flavorDataPromised} : FlavorFlags{0}) << i;
    }
    if (c.promisedType != 0) {
      // Must stop the test on a wrong size, since the copy below reads a whole record from the
      // vector.
      ASSERT_EQ(promise.size(), sizeof(PromiseHFSFlavor));
      PromiseHFSFlavor record{};
      std::memcpy(&record, promise.data(), sizeof(record));
      // The record is packed: its fields are copied out before they are compared.
      const OSType fileType = record.fileType, creator = record.fileCreator;
      const UInt16 finderFlags = record.fdFlags;
      const FlavorType promisedFlavor = record.promisedFlavor;
      // Documents promise 'AIFF'. A selection promises its sample's own type, so the 'WAVE' sample
      // gives 'WAVE' and the other one 'AIFF'.
      EXPECT_EQ(fileType, c.promisedType);
      EXPECT_EQ(creator, OSType{'Tph+'});
      EXPECT_EQ(finderFlags, 3);
      EXPECT_EQ(promisedFlavor, c.promised);
    }
    if (hasItem) {
      Rect bounds{};
      // The tracking is over, but the drag reference belongs to the task and can be asked as long
      // as the task lives.
      EXPECT_EQ(GetDragItemBounds(task->GetDragReference(), 1, &bounds), noErr);
      EXPECT_TRUE(bounds.top == 30 && bounds.left == 40 && bounds.bottom == 50 && bounds.right == 140);
    }
  }
  EXPECT_FALSE(trackDeleted);
  // The task that held the track went at the end of its case, so this is the last reference and
  // the track is deleted at once. If a task had kept its reference, the flag would stay false.
  track->Release(nullptr);
  EXPECT_TRUE(trackDeleted);
}

// Each kind of drag is resolved by its own lookup during the drop. The blocks around the tasks end
// one drag before the next begins.
TEST_F(CAppDragTasksTest, TheTokensFindTheDraggedObjectsDuringTheDrop) {
  TestGeneratorDoc editor(1, false), input(3, false), other(1, false);
  CAudioGeneratorDocArray array;
  array.GetItemsArray().AddItem(&editor);
  array.GetItemsArray().AddItem(&input);
  TypedSample sample('WAVE');
  bool trackDeleted = false;
  auto* track = new TestTrack(&trackDeleted);

  std::vector<CAudioGeneratorDoc*> found;
  mTarget->onReceive = [&](DragRef inDrag, DragItemRef inItem) {
    CAudioGeneratorDocArray dropped;
    dropped.GetItemsArray().AddItem(&other);  // what the array held stays
    EXPECT_TRUE(CDocumentDragTask::GetDraggedDocuments(inDrag, inItem, dropped));
    // The array lives just as long as the callback, so the pointers are copied out for the check
    // after the drop.
    found.assign(dropped.GetItemsArray().begin(), dropped.GetItemsArray().end());
    // One kind's token finds nothing as another's.
    EXPECT_EQ(CPLTrackDragTask::GetDraggedTrack(inDrag, inItem), nullptr);
    EXPECT_EQ(CSelectionDragTask::GetDraggedSample(inDrag, inItem), nullptr);
  };
  std::vector<UInt8> token;
  {
    CDocumentDragTask task(mEvent, kOutline, &array);
    EXPECT_EQ(DropOnTarget(task), noErr);
    // Read after the drop but still inside the block, because the drag goes with its task.
    token = DataOf(task.GetDragReference(), 'TpAD');
  }
  // The documents found are appended behind what was there, in the order of the dragged array.
  EXPECT_EQ(found, (std::vector<CAudioGeneratorDoc*>{&other, &editor, &input}));
  ASSERT_EQ(token.size(), sizeof(DragObjectToken));

  // Starts as null, so a drop that never reached the callback would fail the comparison below.
  CAudioFilePlayer* droppedTrack = nullptr;
  mTarget->onReceive = [&](DragRef inDrag, DragItemRef inItem) {
    droppedTrack = CPLTrackDragTask::GetDraggedTrack(inDrag, inItem);
    CAudioGeneratorDocArray none;
    EXPECT_FALSE(CDocumentDragTask::GetDraggedDocuments(inDrag, inItem, none));
  };
  {
    CPLTrackDragTask task(mEvent, kOutline, track);
    EXPECT_EQ(DropOnTarget(task), noErr);
  }
  EXPECT_EQ(droppedTrack, track);

  CAudioSample* droppedSample = nullptr;
  mTarget->onReceive = [&](DragRef inDrag, DragItemRef inItem) {
    droppedSample = CSelectionDragTask::GetDraggedSample(inDrag, inItem);
  };
  {
    // No document is set as this sample's owner, and it is found all the same. The tie to a
    // document counts for a sample that names one.
    CSelectionDragTask task(mEvent, kOutline, &sample);
    EXPECT_EQ(DropOnTarget(task), noErr);
  }
  EXPECT_EQ(droppedSample, &sample);
  track->Release(nullptr);
  EXPECT_TRUE(trackDeleted);
}

TEST_F(CAppDragTasksTest, AForgedEndedOrForeignTokenFindsNothing) {
  TestGeneratorDoc editor(1, false);
  CAudioGeneratorDocArray array;
  array.GetItemsArray().AddItem(&editor);
  TypedSample sample('WAVE');
  auto documentTask = std::make_unique<CDocumentDragTask>(mEvent, kOutline, &array);
  auto selectionTask = std::make_unique<CSelectionDragTask>(mEvent, kOutline, &sample);
  // These tasks are never dragged. Adding the flavours directly is enough to get real tokens,
  // which resolve as long as the two tasks exist.
  documentTask->AddFlavors(documentTask->GetDragReference());
  selectionTask->AddFlavors(selectionTask->GetDragReference());
  DragObjectToken documents{}, selection{};
  std::memcpy(&documents, DataOf(documentTask->GetDragReference(), 'TpAD').data(), sizeof(documents));
  std::memcpy(&selection, DataOf(selectionTask->GetDragReference(), 'SSeD').data(), sizeof(selection));

  struct Case {
    const char* name;
    FlavorType flavor;
    std::vector<UInt8> bytes;
    bool finds;
  };
  // The struct is copied byte by byte into a vector, so cases of a wrong length can go through the
  // same path as the real tokens.
  const auto bytesOf = [](DragObjectToken inToken) {
    std::vector<UInt8> bytes(sizeof(inToken));
    std::memcpy(bytes.data(), &inToken, sizeof(inToken));
    return bytes;
  };
  // A token holds the process ID and a serial. Changing one part and keeping the other shows that
  // both are checked: pid + 1 fails with a valid serial, and an unknown serial fails with the
  // right pid.
  const auto pid = static_cast<UInt32>(::getpid());
  std::vector<UInt8> longer = bytesOf(documents);
  // One byte more or less must be refused too, although the longer data begins with a complete,
  // valid token.
  longer.push_back(0);
  std::vector<UInt8> shorter = bytesOf(documents);
  shorter.pop_back();
  std::vector<Case> cases = {
      {"TheDocumentsToken", 'TpAD', bytesOf(documents), true},
      {"TheSelectionsToken", 'SSeD', bytesOf(selection), true},
      {"AnotherProcess", 'TpAD', bytesOf(DragObjectToken{pid + 1, documents.serial}), false},
      {"AnUnknownSerial", 'TpAD', bytesOf(DragObjectToken{pid, documents.serial + 1000}), false},
      {"SerialZero", 'TpAD', bytesOf(DragObjectToken{pid, 0}), false},
      {"TheSelectionAsDocuments", 'TpAD', bytesOf(selection), false},
      {"TheDocumentsAsASelection", 'SSeD', bytesOf(documents), false},
      {"TooShort", 'TpAD', shorter, false},
      {"TooLong", 'TpAD', longer, false},
      {"AnAddress", 'SSeD', std::vector<UInt8>(8, 0), false},
  };
  // Puts the bytes into a new drag that no task made. What is found therefore depends on the token
  // alone and not on the drag that carries it.
  const auto resolve = [&](const Case& c) {
    DragRef drag = DragHolding(c.flavor, c.bytes.data(), static_cast<Size>(c.bytes.size()));
    CAudioGeneratorDocArray dropped;
    const bool finds = c.flavor == 'TpAD' ? CDocumentDragTask::GetDraggedDocuments(drag, 1, dropped) != 0
                                          : CSelectionDragTask::GetDraggedSample(drag, 1) == &sample;
    if (c.flavor == 'TpAD') {
      // A refused token must leave the array as it was, here empty; the valid one adds the single
      // editor.
      EXPECT_EQ(dropped.GetItemsArray().GetCount(), finds ? 1u : 0u);
    }
    DisposeDrag(drag);
    return finds;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(resolve(c), c.finds);
  }
  // Once their drags have ended the tokens find nothing.
  documentTask.reset();
  // The documents and the sample still exist after this. What ended is the drags, so a token has
  // to lose its meaning with its task.
  selectionTask.reset();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("Ended") + c.name);
    // This includes the first two cases, whose bytes have not changed since they were found above.
    EXPECT_FALSE(resolve(c));
  }
}

// Follows the reference count: 1 from the test, 2 once the task holds the track, 1 after the
// release in the drop, and 0 when the task is destroyed at the end of the block.
TEST_F(CAppDragTasksTest, ATrackTheTrackListLetsGoOfStaysValidUntilTheDragEnds) {
  bool deleted = false;
  auto* track = new TestTrack(&deleted);  // the PlayList's reference
  SInt32 referencesInTheDrop = 0;
  {
    CPLTrackDragTask task(mEvent, kOutline, track);
    EXPECT_EQ(track->GetNumOfReferences(), 2);
    mTarget->onReceive = [&](DragRef inDrag, DragItemRef inItem) {
      track->Release(nullptr);  // the PlayList removes the track meanwhile
      CAudioFilePlayer* dropped = CPLTrackDragTask::GetDraggedTrack(inDrag, inItem);
      EXPECT_EQ(dropped, track);
      EXPECT_FALSE(deleted);
      // The count is taken inside the drop, where the track is sure to exist. The value 1 is the
      // task's own reference and shows that the lookup adds none, so a receiver who wants to keep
      // the track must take its own.
      if (dropped != nullptr) referencesInTheDrop = dropped->GetNumOfReferences();
    };
    EXPECT_EQ(DropOnTarget(task), noErr);
    EXPECT_FALSE(deleted);
  }
  EXPECT_EQ(referencesInTheDrop, 1);
  EXPECT_TRUE(deleted);
}

TEST_F(CAppDragTasksTest, DocumentsClosedDuringTheDragAreLeftOutOfTheDrop) {
  auto editor = std::make_unique<TestGeneratorDoc>(1, false);
  auto input = std::make_unique<TestGeneratorDoc>(3, false);
  CAudioGeneratorDocArray array;
  array.GetItemsArray().AddItem(editor.get());
  array.GetItemsArray().AddItem(input.get());
  std::vector<CAudioGeneratorDoc*> found;
  mTarget->onReceive = [&](DragRef inDrag, DragItemRef inItem) {
    // From here the editor's address is dead, and nothing in this test takes it out of the array.
    // The lookup has to recognise closed documents without following their pointers.
    editor.reset();  // closed while dragged
    CAudioGeneratorDocArray dropped;
    // One document is still open, so the lookup succeeds with the rest and does not fail as a
    // whole.
    EXPECT_TRUE(CDocumentDragTask::GetDraggedDocuments(inDrag, inItem, dropped));
    found.assign(dropped.GetItemsArray().begin(), dropped.GetItemsArray().end());
  };
  CDocumentDragTask task(mEvent, kOutline, &array);
  EXPECT_EQ(DropOnTarget(task), noErr);
  EXPECT_EQ(found, std::vector<CAudioGeneratorDoc*>{input.get()});
}

// The sample object itself outlives the drag in all three cases, so its memory is never the reason
// for a null answer. What decides is whether its document is still open and still answers this
// sample as its generator.
TEST_F(CAppDragTasksTest, ASampleIsFoundOnlyWhileItsDocumentIsOpenAndOwnsIt) {
  struct Case {
    const char* name;
    std::function<void(std::unique_ptr<SampleDoc>&)> duringTheDrag;
    bool finds;
  };
  const Case cases[] = {
      {"Open", [](std::unique_ptr<SampleDoc>&) {}, true},
      {"Closed", [](std::unique_ptr<SampleDoc>& ioDoc) { ioDoc.reset(); }, false},
      {"OwningAnother", [](std::unique_ptr<SampleDoc>& ioDoc) { ioDoc->sample = nullptr; }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TypedSample sample('AIFF');
    auto document = std::make_unique<SampleDoc>(&sample);
    // Starts as the sample and not as null, so the two cases that expect null cannot pass on a
    // callback that never ran.
    CAudioSample* dropped = &sample;
    mTarget->onReceive = [&](DragRef inDrag, DragItemRef inItem) {
      // The change comes after the drag has started and before the lookup. A check made just when
      // the task was created would still find the sample in the last two cases.
      c.duringTheDrag(document);
      dropped = CSelectionDragTask::GetDraggedSample(inDrag, inItem);
    };
    CSelectionDragTask task(mEvent, kOutline, &sample);
    EXPECT_EQ(DropOnTarget(task), noErr);
    EXPECT_EQ(dropped, c.finds ? &sample : nullptr);
  }
}

}  // namespace
