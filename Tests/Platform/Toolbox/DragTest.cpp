// The Drag Manager on the headless host: drags between views (the target's events, flavours, data and
// modifiers as sent), the outcomes, promises of files kept when dropped outside, files dropped from outside
// (one 'hfs ' item each; opened when no view takes them), and the tokens that find a drag again.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QMimeData>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "AppleEventFiles.h"
#include "Support/PlatformSandbox.h"
#include "System/MacErrors.h"
#include "Toolbox/AppleEvents.h"
#include "Toolbox/Core/TBDragRecord.h"
#include "Toolbox/Drag.h"
#include "Toolbox/Qt/Drag/TBDragMime.h"
#include "Toolbox/HIFramework/TView.h"
#include "Toolbox/HIView.h"
#include "Toolbox/MacWindows.h"
#include "Toolbox/Testing/TBTest.h"

namespace {

// A view that takes drags: it records the drag events, likes a drag while `likes`, and answers receive
// with `answer` after reading every item's flavours.
class DropView final : public TView {
public:
  static CFStringRef ClassID() { return CFSTR("org.tessaphon.DropTestView"); }
  static HIViewRef Create(HIViewRef inParent, const HIRect& inFrame) {
    // The static local registers the class at the first call alone; it stands before
    // HIObjectCreate because the class has to be known by then.
    static const OSStatus sRegistered = TView::RegisterSubclass(ClassID(), &DropView::Construct);
    (void)sRegistered;
    HIObjectRef object = nullptr;
    if (HIObjectCreate(ClassID(), nullptr, &object) != noErr) return nullptr;
    auto* view = reinterpret_cast<HIViewRef>(object);
    HIViewAddSubview(inParent, view);
    HIViewSetFrame(view, &inFrame);
    HIViewSetVisible(view, true);
    return view;
  }
  // Goes from the view's reference back to the C++ object behind it, so that a test can set its
  // switches and read its records.
  static DropView* Of(HIViewRef inView) {
    return static_cast<DropView*>(HIObjectDynamicCast(reinterpret_cast<HIObjectRef>(inView), ClassID()));
  }

  // The two vectors run in parallel: data[i] holds the bytes of the flavour types[i].
  struct Item {
    std::vector<FlavorType> types;
    std::vector<std::vector<UInt8>> data;
  };
  // Both records grow from drag to drag until a test clears them; the modifiers below are those of
  // the latest receive.
  std::vector<std::string> events;
  std::vector<Item> items;
  SInt16 modifiers = 0;
  bool likes = true;
  OSStatus answer = noErr;

  ControlKind GetKind() override { return ControlKind{'tsDv', 'tsDv'}; }

protected:
  explicit DropView(HIViewRef inView) : TView(inView) {}
  OSStatus Initialize(TCarbonEvent& inEvent) override {
    // The base class goes first, and its error ends the set-up before the drag interface is asked
    // for.
    if (OSStatus err = TView::Initialize(inEvent); err != noErr) return err;
    return ActivateInterface('drag');
  }
  // Any point of the view is part 1, so where in the view a drop lands makes no difference to
  // whether it is hit.
  ControlPartCode HitTest(const HIPoint&) override { return 1; }
  // A false answer ends the view's share in the drag: the NotLiked case below records this one
  // event and no within, leave or receive.
  bool DragEnter(DragRef) override {
    events.push_back("enter");
    return likes;
  }
  bool DragWithin(DragRef) override {
    events.push_back("within");
    return true;
  }
  bool DragLeave(DragRef) override {
    events.push_back("leave");
    return true;
  }
  // Copies everything out while the drag is alive, since the tests look at the items after
  // tracking has ended. The record is made even when the answer is a refusal.
  OSStatus DragReceive(DragRef inDrag) override {
    events.push_back("receive");
    UInt16 count = 0;
    CountDragItems(inDrag, &count);
    // Items and flavours are counted from 1, hence the loops run up to and including the count.
    // The index only finds the item's reference number, which the other calls take: in
    // NewTwoFlavourDrag index 1 gives reference 7.
    for (UInt16 i = 1; i <= count; ++i) {
      DragItemRef ref = 0;
      GetDragItemReferenceNumber(inDrag, i, &ref);
      Item item;
      UInt16 flavors = 0;
      CountDragItemFlavors(inDrag, ref, &flavors);
      for (UInt16 f = 1; f <= flavors; ++f) {
        FlavorType type = 0;
        GetFlavorType(inDrag, ref, f, &type);
        Size size = 0;
        // Asks for the size first so that the buffer fits the flavour exactly; the second call
        // then takes that size as the room it has.
        GetFlavorDataSize(inDrag, ref, type, &size);
        std::vector<UInt8> data(size);
        GetFlavorData(inDrag, ref, type, data.data(), &size, 0);
        item.types.push_back(type);
        item.data.push_back(data);
      }
      items.push_back(item);
    }
    GetDragModifiers(inDrag, &modifiers, nullptr, nullptr);
    return answer;
  }

private:
  static OSStatus Construct(HIObjectRef inObject, TObject** outInstance) {
    *outInstance = new DropView(reinterpret_cast<HIViewRef>(inObject));
    return noErr;
  }
};

// A window with two drop views side by side, of which only the target has drag tracking switched
// on; the source shows that a drag elsewhere leaves it alone.
class DragTest : public tph::test::PlatformSandbox {
protected:
  void SetUp() override {
    PlatformSandbox::SetUp();
    TBTest::Reset();
    // A Rect is top, left, bottom, right: this one is 400 wide and 300 high, with its left edge at
    // 100, a number the mouse check below counts on.
    const Rect bounds{100, 100, 400, 500};
    ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowCloseBoxAttribute, &bounds, &mWindow), noErr);
    HIViewRef content = nullptr;
    GetRootControl(mWindow, &content);
    mSource = DropView::Create(content, CGRectMake(10, 10, 100, 100));
    mTarget = DropView::Create(content, CGRectMake(200, 10, 100, 100));
    ASSERT_NE(mTarget, nullptr);
    SetControlDragTrackingEnabled(mTarget, true);
    ShowWindow(mWindow);
  }
  void TearDown() override {
    TBTest::Reset();
    PlatformSandbox::TearDown();
  }

  // One item under the reference number 7, with two flavours in a fixed order; the caller disposes
  // of the drag.
  static DragRef NewTwoFlavourDrag() {
    DragRef drag = nullptr;
    EXPECT_EQ(NewDrag(&drag), noErr);
    const UInt8 audio[] = {1, 2, 3, 4, 5};
    const UInt32 handle = 0xC0FFEE01;
    // The first call with a new reference number makes the item, the second adds to it. Both
    // buffers are locals that end with this function, so the tests need the drag to hold its own
    // copy of the bytes.
    AddDragItemFlavor(drag, 7, 'TpAD', audio, sizeof(audio), 0);
    AddDragItemFlavor(drag, 7, 'PtFv', &handle, sizeof(handle), flavorSenderOnly);
    return drag;
  }

  // Runs a drag from a made-up mouse-down event. How it ends has to be scripted beforehand, with
  // Drop, DropOutside or DragCancel.
  static OSErr Track(DragRef inDrag, UInt16 inModifiers = 0) {
    EventRecord event{};
    event.what = mouseDown;
    event.modifiers = inModifiers;
    return TrackDrag(inDrag, &event, nullptr);
  }

  WindowRef mWindow = nullptr;
  HIViewRef mSource = nullptr;
  HIViewRef mTarget = nullptr;
};

TEST_F(DragTest, ADropOnAViewDeliversItsFlavoursDataAndModifiers) {
  DragRef drag = NewTwoFlavourDrag();
  TBTest::Drop(mTarget, HIPoint{20, 30}, optionKey);
  EXPECT_EQ(Track(drag), noErr);
  DropView* target = DropView::Of(mTarget);
  // The leave comes before the receive even though the drop is on the view: tracking ends first,
  // then the data is handed over.
  EXPECT_EQ(target->events, (std::vector<std::string>{"enter", "within", "leave", "receive"}));
  ASSERT_EQ(target->items.size(), 1u);
  EXPECT_EQ(target->items[0].types, (std::vector<FlavorType>{'TpAD', 'PtFv'}));
  EXPECT_EQ(target->items[0].data[0], (std::vector<UInt8>{1, 2, 3, 4, 5}));
  UInt32 handle = 0;
  // The flavour arrives as plain bytes, so the number is copied out instead of read through a cast
  // pointer.
  std::memcpy(&handle, target->items[0].data[1].data(), 4);
  EXPECT_EQ(handle, 0xC0FFEE01u);
  EXPECT_EQ(target->modifiers, optionKey);
  Point mouse{};
  GetDragMouse(drag, &mouse, nullptr);
  EXPECT_EQ(mouse.h, 100 + 200 + 20);  // global: the content's left, the view's, the point's
  EXPECT_TRUE(DropView::Of(mSource)->events.empty());
  DisposeDrag(drag);
}

TEST_F(DragTest, TheOutcomeOfADrag) {
  struct Case {
    const char* name;
    bool likes;
    OSStatus answer;
    bool tracking;
    bool automatic;
    bool cancel;
    OSErr result;
    size_t events;
  };
  // The last number counts the view's events: 4 is enter, within, leave and receive, 1 is enter
  // alone, 0 means that the view heard nothing. A refusal by the receiver still gives 4, as it
  // comes in the answer to the last of them.
  const Case cases[] = {
      {"Taken", true, noErr, true, false, false, noErr, 4},
      {"RefusedByTheReceiver", true, dragNotAcceptedErr, true, false, false, dragNotAcceptedErr, 4},
      {"NotLiked", false, noErr, true, false, false, userCanceledErr, 1},
      {"ViewWithoutTracking", true, noErr, false, false, false, userCanceledErr, 0},
      {"WindowTracksItsViews", true, noErr, false, true, false, noErr, 4},
      {"Cancelled", true, noErr, true, false, true, userCanceledErr, 0},
  };
  for (const Case& c : cases) {
    DropView* target = DropView::Of(mTarget);
    // The cases share one view, so its record and each switch are set anew; otherwise the second
    // case would count 8 events.
    target->events.clear();
    target->likes = c.likes;
    target->answer = c.answer;
    SetControlDragTrackingEnabled(mTarget, c.tracking);
    // The window's switch stands in for the view's own: with tracking off and this on, the view
    // still gets all four events.
    SetAutomaticControlDragTrackingEnabledForWindow(mWindow, c.automatic);
    DragRef drag = NewTwoFlavourDrag();
    if (c.cancel) {
      TBTest::DragCancel();
    } else {
      TBTest::Drop(mTarget, HIPoint{5, 5});
    }
    EXPECT_EQ(Track(drag), c.result) << c.name;
    EXPECT_EQ(target->events.size(), c.events) << c.name;
    DisposeDrag(drag);
  }
}

// Carries the path of the written file from the send procedure back to the test.
struct Promise {
  std::string written;
};

// The send procedure: it learns the drop folder from the drag, writes the file there and answers
// the promised flavour with the file's FSSpec. It refuses when the location is missing or is no
// FSRef.
OSErr WritePromisedFile(FlavorType inType, void* inPromise, DragItemRef inItem, DragRef inDrag) {
  AEDesc location{};
  if (GetDropLocation(inDrag, &location) != noErr || location.descriptorType != typeFSRef) return cantGetFlavorErr;
  FSRef folder{};
  AEGetDescData(&location, &folder, sizeof(folder));
  AEDisposeDesc(&location);
  UInt8 path[1024] = {};
  FSRefMakePath(&folder, path, sizeof(path));
  const std::string file = std::string(reinterpret_cast<const char*>(path)) + "/Take 1.aif";
  // The file is written before its reference is made, because an FSRef can only name something
  // that exists; the unnamed stream closes at the end of the statement.
  std::ofstream(file) << "FORM";
  FSRef ref{};
  FSSpec spec{};
  FSPathMakeRef(reinterpret_cast<const UInt8*>(file.c_str()), &ref, nullptr);
  FSRefMakeFSSpec(&ref, &spec);
  static_cast<Promise*>(inPromise)->written = file;
  return SetFlavorData(inDrag, inItem, inType, &spec, sizeof(spec), 0);
}

TEST_F(DragTest, DroppedOutsideThePromiseIsKeptInAFreshPrivateFolder) {
  DragRef drag = nullptr;
  ASSERT_EQ(NewDrag(&drag), noErr);
  // The last field names the flavour under which the finished file's FSSpec will be found, here
  // the one added two lines below.
  const PromiseHFSFlavor promise{'AIFF', 'TPHN', 0, 'TpSD'};
  AddDragItemFlavor(drag, 1, flavorTypePromiseHFS, &promise, sizeof(promise), 0);
  // Null data with no size makes the flavour a promise, as the flags read next confirm.
  AddDragItemFlavor(drag, 1, 'TpSD', nullptr, 0, 0);
  FlavorFlags flags = 0;
  GetFlavorFlags(drag, 1, 'TpSD', &flags);
  EXPECT_NE(flags & flavorDataPromised, 0u);
  // Without a send procedure the promise cannot be kept.
  Size size = 0;
  EXPECT_EQ(GetFlavorDataSize(drag, 1, 'TpSD', &size), cantGetFlavorErr);
  Promise kept;
  SetDragSendProc(drag, &WritePromisedFile, &kept);
  TBTest::DropOutside(Path("tmp"));
  EXPECT_EQ(Track(drag), noErr);
  ASSERT_EQ(TBTest::DroppedFiles().size(), 1u);
  const std::filesystem::path file = TBTest::DroppedFiles()[0];
  EXPECT_EQ(file.string(), kept.written);
  EXPECT_TRUE(std::filesystem::exists(file));
  // The path is tmp, then the fresh folder, then the file, so two steps up lead back to tmp.
  EXPECT_EQ(file.parent_path().parent_path(), std::filesystem::path(Path("tmp")));
  struct stat info {};
  stat(file.parent_path().c_str(), &info);
  // The mask 077 covers the rights of group and others: a mode of 0700 leaves 0, while 0755 would
  // leave 055.
  EXPECT_EQ(info.st_mode & 077, 0u);
  DisposeDrag(drag);
}

// Adds one list for each event, so the size of the outer vector counts events and that of an inner
// one counts files.
OSErr RecordOpened(const AppleEvent* inEvent, AppleEvent*, void* inOpened) {
  auto* opened = static_cast<std::vector<std::vector<std::string>>*>(inOpened);
  opened->push_back(DirectObjectPaths(inEvent));
  return noErr;
}

TEST_F(DragTest, FilesFromOutsideArriveAsOneItemEachAndOpenWhenNoViewTakesThem) {
  const std::string a = Path("One.aif"), b = Path("Two.wav");
  tph::test::SandboxHome::WriteFile(a, "FORM");
  tph::test::SandboxHome::WriteFile(b, "RIFF");
  std::vector<std::vector<std::string>> opened;
  AEInstallEventHandler(kCoreEventClass, kAEOpenDocuments, &RecordOpened, &opened, false);

  // The middle path was never created: three paths go in, two items come out, and the order of the
  // others is kept.
  EXPECT_EQ(TBTest::DropFiles(mTarget, {a, Path("gone.aif"), b}), noErr);
  DropView* target = DropView::Of(mTarget);
  ASSERT_EQ(target->items.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    ASSERT_EQ(target->items[i].types, std::vector<FlavorType>{flavorTypeHFS});
    ASSERT_EQ(target->items[i].data[0].size(), sizeof(HFSFlavor));
    HFSFlavor hfs{};
    std::memcpy(&hfs, target->items[i].data[0].data(), sizeof(hfs));
    EXPECT_EQ(hfs.fdFlags, 0);
    FSRef ref{};
    UInt8 path[1024] = {};
    ASSERT_EQ(FSpMakeFSRef(&hfs.fileSpec, &ref), noErr);
    FSRefMakePath(&ref, path, sizeof(path));
    // Compares the names alone, after the way from FSSpec to FSRef to path: item 0 has to be the
    // first file, item 1 the second.
    EXPECT_EQ(std::filesystem::path(reinterpret_cast<const char*>(path)).filename(),
              std::filesystem::path(i == 0 ? a : b).filename());
  }
  // Gives an open event that might be waiting the chance to arrive; without the step the empty
  // list would prove little.
  TBTest::Step();
  EXPECT_TRUE(opened.empty());  // the view took them

  // Dropped where no view takes them: opened, once, with the files that exist.
  SetControlDragTrackingEnabled(mTarget, false);
  // The result speaks only of the views: it says cancelled although the files are then opened.
  EXPECT_EQ(TBTest::DropFiles(mTarget, {a, b, Path("gone.aif")}), userCanceledErr);
  TBTest::Step();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].size(), 2u);
  // Nothing that names a file: nothing opened.
  EXPECT_EQ(TBTest::DropFiles(mTarget, {Path("gone.aif"), std::string("a\0b", 3)}), userCanceledErr);
  TBTest::Step();
  EXPECT_EQ(opened.size(), 1u);
  // Thousands of files: one event of them all.
  std::vector<std::string> many;
  std::filesystem::create_directories(Path("many"));
  for (int i = 0; i < 2000; ++i) {
    many.push_back(Path("many/" + std::to_string(i) + ".wav"));
    tph::test::SandboxHome::WriteFile(many.back(), "");
  }
  TBTest::DropFiles(mTarget, many);
  TBTest::Step();
  // Had the files come in several events, the count would be above 2: one from the earlier drop
  // and one for all 2000.
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[1].size(), 2000u);
}

// Another program's drop names its files by URLs ("text/uri-list"): a file is an absolute path of this machine.
TEST(DroppedURIList, TheFilesAreTheAbsolutePathsOfThisMachine) {
  struct Case {
    const char* uri;
    const char* file;  // null: no file
  };
  const Case cases[] = {
      {"file:///home/u/One.aif", "/home/u/One.aif"},
      {"file:///home/u/Two%20words.wav", "/home/u/Two words.wav"},
      {"file:/one/slash.wav", "/one/slash.wav"},
      {"file://localhost/home/u/One.aif", "/home/u/One.aif"},
      {"file://LocalHost/x.wav", "/x.wav"},
      {"file://otherhost/home/u/One.aif", nullptr},  // another machine's
      {"file:One.aif", nullptr},                     // no absolute path: the working folder's
      {"file:'/home/u/One.aif", nullptr},
      {"https://example.com/One.aif", nullptr},
  };
  // Starts with a comment line, which the format allows and which must yield no file. The joined
  // list then has to give the five files of the table in their order, with the four refused
  // entries skipped.
  std::string list = "# every case at once\r\n";
  std::vector<std::string> all;
  for (const Case& c : cases) {
    QMimeData data;
    data.setData(QStringLiteral("text/uri-list"), QByteArray(c.uri) + "\r\n");
    const std::vector<std::string> files = platform::toolbox::LocalFilesOf(&data);
    EXPECT_EQ(files, c.file != nullptr ? std::vector<std::string>{c.file} : std::vector<std::string>{}) << c.uri;
    list += std::string(c.uri) + "\r\n";
    if (c.file != nullptr) all.emplace_back(c.file);
  }
  QMimeData data;
  data.setData(QStringLiteral("text/uri-list"), QByteArray::fromStdString(list));
  EXPECT_EQ(platform::toolbox::LocalFilesOf(&data), all);
}

TEST_F(DragTest, OnlyATokenOfThisProcessNamesADrag) {
  using platform::toolbox::DragOfToken;
  using platform::toolbox::DragToken;
  DragRef drag = NewTwoFlavourDrag();
  const std::string token = DragToken(drag);
  EXPECT_EQ(DragOfToken(token), drag);
  // A token is the process number, a colon and a serial; this takes the part after the colon to
  // build forgeries with a genuine serial.
  const std::string serial = token.substr(token.find(':') + 1);
  // Each forgery breaks one thing: a foreign process, an unknown serial, a missing colon or part,
  // trailing text, a number too large for any integer type, or a negative process number.
  for (const std::string& forged : {std::to_string(getpid() + 1) + ":" + serial, std::to_string(getpid()) + ":999999",
                                    std::string("abc"), std::string(":1"), token + ":1", std::string("1:"),
                                    std::string(100, '9') + ":1", std::string("-1:") + serial}) {
    EXPECT_EQ(DragOfToken(forged), nullptr) << forged;
  }
  DisposeDrag(drag);
  // The token ends with its drag: the same text that found it above now finds nothing.
  EXPECT_EQ(DragOfToken(token), nullptr);
}

TEST_F(DragTest, TheFlavourCallsRefuseWhatTheDragDoesNotHold) {
  DragRef drag = NewTwoFlavourDrag();
  const UInt8 byte = 0;
  // The item already holds this flavour, so a second add is refused and does not replace the first
  // data; the reads below still find the original five bytes.
  EXPECT_EQ(AddDragItemFlavor(drag, 7, 'TpAD', &byte, 1, 0), duplicateFlavorErr);
  Size size = 1;
  UInt8 buffer[8] = {};
  EXPECT_EQ(GetFlavorData(drag, 8, 'TpAD', buffer, &size, 0), badDragItemErr);
  size = 1;
  EXPECT_EQ(GetFlavorData(drag, 7, 'none', buffer, &size, 0), badDragFlavorErr);
  // Part of the data from an offset, and past its end nothing.
  size = 2;
  // The size goes in as the room and comes out as the bytes copied: from offset 3 of 1, 2, 3, 4, 5
  // with room for 2 come 4 and 5.
  EXPECT_EQ(GetFlavorData(drag, 7, 'TpAD', buffer, &size, 3), noErr);
  EXPECT_EQ(size, 2);
  EXPECT_EQ(buffer[0], 4);
  size = 4;
  EXPECT_EQ(GetFlavorData(drag, 7, 'TpAD', buffer, &size, 9), noErr);
  EXPECT_EQ(size, 0);
  UInt16 count = 0;
  // The drag has one item, so index 2 is wrong as well, yet the null result pointer is what gets
  // reported.
  EXPECT_EQ(GetDragItemReferenceNumber(drag, 2, nullptr), paramErr);
  DragItemRef ref = 0;
  EXPECT_EQ(GetDragItemReferenceNumber(drag, 2, &ref), badDragItemErr);
  DisposeDrag(drag);
  // The pointer is not null but its drag is gone; the calls have to recognise that and refuse, the
  // second disposal included.
  EXPECT_EQ(CountDragItems(drag, &count), badDragRefErr);
  EXPECT_EQ(DisposeDrag(drag), badDragRefErr);
  EXPECT_EQ(TrackDrag(nullptr, nullptr, nullptr), badDragRefErr);
}

}  // namespace
