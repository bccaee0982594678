// The instrument documents over the bundle's nib, with a test plug-in catalogue as the slots' host and a
// test MIDI client: their initialisation and titles, hiding and the plug-in's editor, MIDI from the port's
// own thread reaching the instrument (also while the document goes), failures shown and taken down in
// order, and their project bodies byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "Application/Documents/CXDocWindow.h"
#include "Application/GeneratorDocs/CAUiDoc.h"
#include "Application/GeneratorDocs/CVSTiDoc.h"
#include "Application/Manager/CAudioGeneratorManager.h"
#include "Application/Shell/CAppSeams.h"
#include "AudioEngine/CAudioDriverRouter.h"
#include "AudioEngine/CAudioManager.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Progress/CTimePoller.h"
#include "Core/Projects/CProjectManager.h"
#include "DocumentDoubles.h"
#include "GeneratorDocDoubles.h"
#include "GUI/Toolkit/Views/CXButton.h"
#include "InstrumentDoubles.h"
#include "Support/CFTestSupport.h"
#include "Support/TestMemoryStream.h"
#include "System/MacErrors.h"
#include "Toolbox/Testing/TBTest.h"

using apptest::Bytes;
using apptest::BytesOf;
using apptest::Text;
using insttest::Events;
using insttest::TheCatalogue;
using tph::test::TestMemoryStream;

namespace {

// Runs the VST and Audio Unit instrument documents through their life: initialise, show and hide,
// take MIDI, write and read a project body, and go. Each test starts from the fixture, which
// installs the doubles and fills the catalogue; a document then finds its plug-in by its place
// there and joins the bus. The tests read the outcome from shared state: the catalogue, the event
// log, the port script behind mDoubles and the count on the bus. Since these outlive a single
// document, cases that loop over documents clear, restore or re-measure them between rounds.
constexpr SInt32 kSynthID = 0x53796E31;  // 'Syn1'
constexpr SInt32 kPadsID = 0x50616432;   // 'Pad2'
// The subtype, manufacturer and the two zero flag fields come back in the Audio Unit project body,
// where the field table compares them with this constant.
const ComponentDescription kBells{'aumu', 'bell', 'TphT', 0, 0};

// GetDescriptor hands over a string the caller must release, so the text is copied out before
// CFRelease.
std::string Title(CDocument& inDocument) {
  CFStringRef title = inDocument.GetDescriptor();
  std::string text = cftest::UTF8(title);
  CFRelease(title);
  return text;
}

// A slot that says when it goes.
class LoggingSlot : public CAudioEffectControl {
public:
  // A derived destructor's body runs before the base class's, so this entry precedes whatever the
  // base destructor does. An "instance ... deleted" entry ahead of it therefore means the instance
  // was gone before the slot's destruction began.
  ~LoggingSlot() override { Events().push_back("slot deleted"); }
};

// An instrument document whose slot logs its end and whose window can be missing; it notes the slot
// count a project body asks for.
template <class Base>
class TestInstrumentDoc : public Base {
public:
  using Base::GetSendsButton;
  // Must be set after construction and before Initialize, which is when the window is asked for.
  bool noWindow = false;
  UInt32 slotsFromProject = 0;

protected:
  // A null window makes Initialize fail with err_NilPointer, which gives the failure test its
  // earliest point of failure.
  CXDocWindow* NewDocWindow() override { return noWindow ? nullptr : Base::NewDocWindow(); }
  // The document owns the slot it gets here: deleting the document, or a failure while
  // initialising it, logs "slot deleted".
  CAudioEffectControl* NewInstrumentSlot() override { return new LoggingSlot(); }
  // Notes the count as the reader passes it on, after any limit was applied to the stored number,
  // and then lets the real initialisation run with the same value.
  SInt32 InitializeFromProject(UInt32 inSlots) override {
    slotsFromProject = inSlots;
    return Base::InitializeFromProject(inSlots);
  }
};
using TestVSTiDoc = TestInstrumentDoc<CVSTiDoc>;
using TestAUiDoc = TestInstrumentDoc<CAUiDoc>;

// The shell on the bus with the test catalogue: VST instruments "Synth One" and "Pads", the Audio Unit
// instrument "Bells".
class CPlugInInstrumentDocTest : public apptest::GeneratorDocFixture {
protected:
  void SetUp() override {
    apptest::GeneratorDocFixture::SetUp();
    // A fatal failure in the base SetUp only returns from that function, so it has to be asked for
    // here before the doubles are built on a fixture that is not ready.
    if (HasFatalFailure()) return;
    mDoubles = std::make_unique<insttest::InstalledDoubles>();
    // Plug-in numbers count from 1: "Synth One" is 1, "Pads" is 2, and 9 is used below as a number
    // that is not there.
    TheCatalogue().vst = {{"Synth One", kSynthID, {}}, {"Pads", kPadsID, {}}};
    TheCatalogue().au = {{"Bells", 0, kBells}};
  }
  void TearDown() override {
    // The doubles go before the base fixture they were installed on. The pointer may already be
    // empty, when a test reset it or SetUp stopped early, and resetting it again does nothing.
    mDoubles.reset();
    apptest::GeneratorDocFixture::TearDown();
  }
  // Waits (a bounded time) until the instance has been handed that many packets.
  static bool PacketsArrive(insttest::TestInstrument* inInstance, int inCount) {
    // The counter is atomic because the port's thread raises it while this thread reads it. With
    // no packets the loop gives up after 2000 sleeps of at least 1 ms, so about two seconds or
    // somewhat more; the last load then decides the result.
    for (int i = 0; i < 2000 && inInstance->packets.load() < inCount; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return inInstance->packets.load() >= inCount;
  }

  std::unique_ptr<insttest::InstalledDoubles> mDoubles;
};

TEST_F(CPlugInInstrumentDocTest, AnInstrumentRunsOnTheBusInAWindowTitledWithItsName) {
  TestVSTiDoc first;
  ASSERT_EQ(first.Initialize(1, 4), noErr);
  EXPECT_EQ(Title(first), "Synth One");
  EXPECT_TRUE(first.IsDocWndVisible());
  CAudioEffectControl* slot = first.GetInstrumentSlot();
  ASSERT_NE(slot, nullptr);
  EXPECT_EQ(first.GetAudioGeneratorRef(), slot);
  EXPECT_EQ(slot->GetAudioEffectType(), kAudioEffectTypeVSTInstrument);
  EXPECT_EQ(slot->GetAudioEffectID(), kSynthID);
  EXPECT_EQ(slot->GetFrameCount(), kInstrumentDocBufferFrames);
  EXPECT_EQ(slot->GetNumOfInsertEffects(), 4u);
  EXPECT_TRUE(slot->IsAudioGeneratorOn());
  EXPECT_EQ(slot->GetAudioManager(), &mBus);
  EXPECT_EQ(first.GetPlugInIndex(), 1);
  EXPECT_FALSE(first.HasUndoRedoManager());
  EXPECT_EQ(first.CountLinksTo(CTimePoller::GetTimePoller()), 1u);
  EXPECT_NE(first.GetSendsButton(), nullptr);
  EXPECT_EQ(first.GetType(), kPlugInInstrumentDocType);
  EXPECT_EQ(first.GetProjectClientIDCode(), 6u);
  EXPECT_EQ(Text(first.GetTypeDescriptor()), "VSTi Instrument");
  // The port was opened with queues of 128 and 128 messages.
  ASSERT_NE(first.GetMIDIInPort(), nullptr);
  EXPECT_EQ(mDoubles->ports->queueSize, 128u);
  EXPECT_EQ(mDoubles->ports->sysExQueueSize, 128u);

  // A second instance of the same plug-in.
  TestVSTiDoc second;
  // This form names the bus itself, while the two-argument form finds it through gAudioManager.
  // The first document is still alive, which is why this title gets a number.
  ASSERT_EQ(second.Initialize(1, &mBus, 0), noErr);
  EXPECT_EQ(Title(second), "Synth One 2");
  EXPECT_EQ(second.GetSendsButton(), nullptr);  // no sends chain, no button

  TestAUiDoc bells;
  ASSERT_EQ(bells.Initialize(1, 2), noErr);
  EXPECT_EQ(Title(bells), "Bells");
  EXPECT_EQ(bells.GetType(), kAUiDocType);
  EXPECT_EQ(bells.GetProjectClientIDCode(), 8u);
  EXPECT_EQ(bells.GetInstrumentSlot()->GetAudioEffectType(), kAudioEffectTypeAUInstrument);
  EXPECT_EQ(Text(bells.GetTypeDescriptor()), "AudioUnit Instrument");
  // The three are first, second and bells, all still in scope; a refused second Initialize must
  // leave this count as it is.
  EXPECT_EQ(OnBus(), 3u);

  // Initialising again keeps the running instrument.
  EXPECT_EQ(bells.Initialize(1, 2), kResultBadValue);
  EXPECT_EQ(OnBus(), 3u);
}

TEST_F(CPlugInInstrumentDocTest, TheCataloguesNamesOfEveryKindTitleTheWindow) {
  struct Case {
    const char* name;
    std::string stored;
    std::string title;
  };
  // In the Mac Roman case the lone byte 8E is not valid UTF-8, so the name has to be read as Mac
  // Roman, where 8E is the accented e that UTF-8 writes as C3 A9. An empty name falls back to the
  // default title, and 300 characters come back as the first 255.
  const Case cases[] = {
      {"UTF-8", "Synth \xC3\xA9t\xC3\xA9", "Synth \xC3\xA9t\xC3\xA9"},
      {"Mac Roman", "Caf\x8E Pads", "Caf\xC3\xA9 Pads"},
      {"empty", "", "PlugIn Instrument"},
      {"longer than a string holds", std::string(300, 'x'), std::string(255, 'x')},
  };
  for (const Case& c : cases) {
    TheCatalogue().vst = {{c.stored, kSynthID, {}}};
    TestVSTiDoc document;
    ASSERT_EQ(document.Initialize(1, 0), noErr) << c.name;
    EXPECT_EQ(Title(document), c.title) << c.name;
  }
  // Control characters name a window too.
  TheCatalogue().vst = {{"Bad\x01\tName", kSynthID, {}}};
  TestVSTiDoc control;
  ASSERT_EQ(control.Initialize(1, 0), noErr);
  // Only the part before the first control character is compared; how the rest appears in the
  // title is left open.
  EXPECT_EQ(Title(control).substr(0, 3), "Bad");
}

TEST_F(CPlugInInstrumentDocTest, WithoutACatalogueOrMIDIClientTheDocumentStillWorks) {
  // No VST catalogue: the slot loads nothing and the window keeps its default name.
  mDoubles.reset();
  // Built after the fixture's doubles are gone so that the two sets never overlap. Being declared
  // before the documents, it is destroyed after them.
  insttest::InstalledDoubles withoutMIDI(false);
  TheCatalogue().hasVST = false;
  TestVSTiDoc document;
  ASSERT_EQ(document.Initialize(1, 0), noErr);
  EXPECT_EQ(Title(document), "PlugIn Instrument");
  EXPECT_EQ(document.GetMIDIInPort(), nullptr);
  EXPECT_EQ(document.GetMIDIController(), nullptr);
  EXPECT_FALSE(document.GetInstrumentSlot()->IsAudioEffectLoaded());
  // The slot joins the bus even though it has no plug-in loaded, so a missing catalogue does not
  // make this Initialize fail.
  EXPECT_EQ(OnBus(), 1u);

  // The two-argument Initialize depends on this global, and a null bus is reported as
  // err_NilPointer.
  gAudioManager = nullptr;
  TestVSTiDoc noBus;
  EXPECT_EQ(noBus.Initialize(1, 0), err_NilPointer);
}

TEST_F(CPlugInInstrumentDocTest, HidingClosesThePlugInsEditorAndShowingDoesNotReopenIt) {
  TestVSTiDoc document;
  ASSERT_EQ(document.Initialize(1, 0), noErr);
  // The editor is opened through the slot, not the document, so hiding the document has to reach a
  // window it did not open itself.
  ASSERT_EQ(document.GetInstrumentSlot()->DoCommand(kAudioEffectCtrlCmd_OpenEditWnd, nullptr), 0);
  ASSERT_TRUE(TheCatalogue().editor->visible);

  EXPECT_TRUE(document.ObeyCommand(kCmd_HideDocument, nullptr));
  EXPECT_FALSE(document.IsDocWndVisible());
  EXPECT_FALSE(TheCatalogue().editor->visible);
  EXPECT_EQ(TheCatalogue().editor->closes, 1);

  document.Show();
  EXPECT_TRUE(document.IsDocWndVisible());
  EXPECT_FALSE(TheCatalogue().editor->visible);
  // The count is still the 1 from the open command, which shows that Show did not open the editor
  // and close it again unseen.
  EXPECT_EQ(TheCatalogue().editor->shows, 1);
}

TEST_F(CPlugInInstrumentDocTest, MIDIFromThePortsThreadReachesTheInstrumentUntilTheDocumentGoes) {
  // Made on the heap so that the test picks the moment of deletion, while the port's thread is
  // still sending.
  auto* document = new TestVSTiDoc();
  ASSERT_EQ(document->Initialize(1, 0), noErr);
  // Taken right after Initialize, while it is still this document's instance. It dangles once the
  // document is deleted and must not be used after that.
  insttest::TestInstrument* instance = TheCatalogue().lastInstance;
  ASSERT_NE(instance, nullptr);
  // Twenty packets, and not one, show that delivery is running steadily before the document is
  // pulled away from under it.
  EXPECT_TRUE(PacketsArrive(instance, 20));
  EXPECT_TRUE(document->GetMIDIController()->HasReceiver(document->GetInstrumentSlot(), true));

  // Deleted while packets keep coming: the port stops delivering and closes before anything it
  // reaches goes, and nothing of the document stays on the bus.
  Events().clear();
  delete document;
  EXPECT_EQ(OnBus(), 0u);
  EXPECT_EQ(mDoubles->ports->alive, 0);
  const std::vector<std::string> expected = {"port stopped", "port closed", "instance Synth One deleted",
                                             "slot deleted"};
  EXPECT_EQ(Events(), expected);
  TBTest::RunFor(0.1);  // a poll after the document went reaches nothing of it
}

TEST_F(CPlugInInstrumentDocTest, AFailingInitializeIsShownAndTakesEverythingDownInOrder) {
  struct Case {
    const char* name;
    bool noWindow;
    SInt32 portResult;
    // The plug-in's place in the catalogue, counted from 1.
    SInt32 plugIn;
    SInt32 result;
    // How many alerts Initialize itself should add to the log, which is none when the slot has
    // already told the user.
    size_t alerts;
    std::vector<std::string> events;
  };
  // The events show how far each attempt got. Without a window neither an instance nor a port is
  // logged, so the window is made before the plug-in loads. With plug-in 9 no port is logged, so
  // the port comes after the plug-in. A refusing port is the last step, and all four entries
  // appear.
  const Case cases[] = {
      {"no window", true, 0, 1, err_NilPointer, 1, {"slot deleted"}},
      {"port refuses", false, -50, 1, -50, 1, {"port stopped", "port closed", "instance Synth One deleted", "slot deleted"}},
      // The slot has shown why the plug-in did not load: no second alert.
      {"no such plug-in", false, 0, 9, kResultErrorShown, 0, {"slot deleted"}},
  };
  for (const Case& c : cases) {
    mDoubles->ports->initializeResult = c.portResult;
    Events().clear();
    // The alert log keeps growing over the cases, so each case measures from the size it finds.
    const size_t shown = TBTest::AlertLog().size();
    for (size_t i = 0; i < c.alerts; ++i) TBTest::Alert(1);
    {
      TestVSTiDoc document;
      document.noWindow = c.noWindow;
      EXPECT_EQ(document.Initialize(c.plugIn, &mBus, 2), c.result) << c.name;
      EXPECT_EQ(document.GetInstrumentSlot(), nullptr) << c.name;
      EXPECT_EQ(document.GetMIDIInPort(), nullptr) << c.name;
      EXPECT_EQ(document.GetMIDIController(), nullptr) << c.name;
      // The index for a document without an instrument; a failed Initialize must return to it and
      // not keep the number it was asked for.
      EXPECT_EQ(document.GetPlugInIndex(), -1) << c.name;
      EXPECT_EQ(document.GetSendsButton(), nullptr) << c.name;
      EXPECT_EQ(document.CountControllers(), 0u) << c.name;
      EXPECT_EQ(OnBus(), 0u) << c.name;
      EXPECT_EQ(mDoubles->ports->alive, 0) << c.name;
      EXPECT_EQ(TBTest::AlertLog().size(), shown + c.alerts) << c.name;
      // The size is tested first because back() on an empty log is undefined, and EXPECT does not
      // stop the case when an alert is missing.
      if (c.alerts > 0 && TBTest::AlertLog().size() > shown) {
        EXPECT_FALSE(TBTest::AlertLog().back().message.empty()) << c.name;
      }
      // Checked while the document still exists, so these entries come from the failing Initialize
      // and not from the document's destructor.
      EXPECT_EQ(Events(), c.events) << c.name;
    }
    while (TBTest::PendingAnswers() > 0) TBTest::Alert(0);
  }
  mDoubles->ports->initializeResult = 0;
}

// Reads four bytes, highest first: 0, 0, 0, 6 gives 6. The bytes are widened to UInt32 before the
// shift so that a top byte of 0x80 or more does not shift into a sign bit. There is no bounds
// check; the caller must know that inAt + 3 is inside the body.
SInt32 Long(const Bytes& inBytes, size_t inAt) {
  return static_cast<SInt32>((UInt32(inBytes[inAt]) << 24) | (UInt32(inBytes[inAt + 1]) << 16) |
                             (UInt32(inBytes[inAt + 2]) << 8) | UInt32(inBytes[inAt + 3]));
}
// The reverse of Long: the shifts run 24, 16, 8, 0, so 40 is written as 0, 0, 0, 40. It overwrites
// four existing bytes and never makes the body longer.
void SetLong(Bytes& ioBytes, size_t inAt, UInt32 inValue) {
  for (int i = 0; i < 4; ++i) ioBytes[inAt + i] = static_cast<unsigned char>(inValue >> (24 - 8 * i));
}

TEST_F(CPlugInInstrumentDocTest, TheProjectBodiesHoldTheirFieldsInOrderAndReadBack) {
  TestMemoryStream vst;
  TestMemoryStream au;
  Rect stored{};
  Rect auStored{};
  {
    TestVSTiDoc pads;
    ASSERT_EQ(pads.Initialize(2, 3), noErr);
    Rect bounds{120, 140, 360, 500};
    pads.GetDocWindow()->SetGlobalBounds(bounds);
    // The bounds are read back from the window, so the body is compared with what the window
    // really took and not with what was asked for.
    pads.GetDocWindow()->GetGlobalBounds(stored);
    UInt32 length = 0;
    ASSERT_EQ(pads.WriteProjectData(&vst, &length), noErr);
    EXPECT_EQ(length, vst.GetLength());
    TestAUiDoc bells;
    ASSERT_EQ(bells.Initialize(1, 0), noErr);
    Rect far{300, 420, 500, 780};
    bells.GetDocWindow()->SetGlobalBounds(far);
    bells.GetDocWindow()->GetGlobalBounds(auStored);
    ASSERT_EQ(bells.WriteProjectData(&au, nullptr), noErr);
  }
  const Bytes vstBytes = BytesOf(vst);
  const Bytes auBytes = BytesOf(au);
  // These are fatal checks because the field table below indexes the bytes directly; the highest
  // offset read is 40, ending at byte 43, in the Audio Unit body.
  ASSERT_GT(vstBytes.size(), 36u);
  ASSERT_GT(auBytes.size(), 52u);
  // type, version 1.1, bounds (8), then the class's fields
  EXPECT_EQ(Bytes(vstBytes.begin(), vstBytes.begin() + 8), (Bytes{0, 0, 0, 6, 0x3F, 0x8C, 0xCC, 0xCD}));
  // A Rect starts with top and left, two bytes each, so the long at 8 holds both. With top 120 and
  // left 140 it is 0x0078008C, and shifting by 16 leaves 120.
  EXPECT_EQ(Long(vstBytes, 8) >> 16, stored.top);
  // 3F 8C CC CD is 1.1 as a big-endian single-precision float. Only the type in front of it
  // differs from the VST body.
  EXPECT_EQ(Bytes(auBytes.begin(), auBytes.begin() + 8), (Bytes{0, 0, 0, 8, 0x3F, 0x8C, 0xCC, 0xCD}));
  struct Field {
    const char* name;
    const Bytes* bytes;
    size_t at;
    SInt32 value;
  };
  // The layouts part after the effect type at 16. The VST body has the plug-in ID next and its
  // slot count at 24; the Audio Unit body has the slot count at 20 and then the five longs of the
  // component description, from 24 to 43.
  const Field fields[] = {
      {"VST effect type", &vstBytes, 16, kAudioEffectTypeVSTInstrument},
      {"VST plug-in ID", &vstBytes, 20, kPadsID},
      {"VST slots", &vstBytes, 24, 3},
      {"AU effect type", &auBytes, 16, kAudioEffectTypeAUInstrument},
      {"AU slots", &auBytes, 20, 0},
      {"AU component type", &auBytes, 24, static_cast<SInt32>(kBells.componentType)},
      {"AU subtype", &auBytes, 28, static_cast<SInt32>(kBells.componentSubType)},
      {"AU manufacturer", &auBytes, 32, static_cast<SInt32>(kBells.componentManufacturer)},
      {"AU flags", &auBytes, 36, 0},
      {"AU flags mask", &auBytes, 40, 0},
  };
  for (const Field& f : fields) EXPECT_EQ(Long(*f.bytes, f.at), f.value) << f.name;
  // The end: no sends window (0), then the MIDI section: 1 and the port's data.
  const Bytes tail = {0, 0, 0, 0, 0, 0, 0, 1, 't', 'p', 'r', 't', 0, 0, 0, 7};
  // The last eight bytes are the test port's own data, and the 7 in them is the channel that
  // reading the body hands back to the port script.
  EXPECT_EQ(Bytes(vstBytes.end() - 16, vstBytes.end()), tail);
  EXPECT_EQ(Bytes(auBytes.end() - 16, auBytes.end()), tail);

  // Read back: the plug-in found by its ID, the window at the stored bounds, the port's data read.
  TestVSTiDoc copy;
  TestMemoryStream vstIn(vstBytes);
  UInt32 read = 0;
  ASSERT_EQ(copy.ReadProjectData(&vstIn, &read), noErr);
  // The count equals the whole body, so the reader stops exactly at the end and leaves no bytes
  // for whatever follows in a project.
  EXPECT_EQ(read, vstBytes.size());
  // The index is not among the stored fields; it is worked out again by looking up the stored ID,
  // and so follows the plug-in if its place in the catalogue changes.
  EXPECT_EQ(copy.GetPlugInIndex(), 2);
  EXPECT_EQ(copy.GetInstrumentSlot()->GetNumOfInsertEffects(), 3u);
  EXPECT_EQ(mDoubles->ports->storedChannel, 7u);
  Rect placed{};
  copy.GetDocWindow()->GetGlobalBounds(placed);
  EXPECT_EQ(placed.top, stored.top);
  EXPECT_EQ(placed.left, stored.left);

  TestAUiDoc auCopy;
  TestMemoryStream auIn(auBytes);
  ASSERT_EQ(auCopy.ReadProjectData(&auIn, nullptr), noErr);
  EXPECT_EQ(auCopy.GetPlugInIndex(), 1);
  EXPECT_EQ(Title(auCopy), "Bells");
  // The Audio Unit document leaves its window where initialising put it.
  EXPECT_EQ(Long(auBytes, 8) >> 16, auStored.top);
  Rect auPlaced{};
  auCopy.GetDocWindow()->GetGlobalBounds(auPlaced);
  // Works only while the bounds set above differ in their top from where initialising puts a
  // window. The body does hold the bounds; this reader just does not apply them.
  EXPECT_NE(auPlaced.top, auStored.top);
}

// The makers the program installs: the document manager's 508 and 509 ask for an instrument of a number
// (the catalogue position), the project for an empty document that its chunk's body initialises.
TEST_F(CPlugInInstrumentDocTest, TheShellsMakersMakeInstrumentsOfANumberAndForAProjectBody) {
  // The makers are global and must be in place before MakeGeneratorDoc is called; the Reset at the
  // end takes them out again for later tests.
  CAudioGeneratorManager::InstallShellDocMakers();
  struct Case {
    EAppGeneratorDoc kind;
    SInt32 number;
    const char* title;
    UInt16 type;
    SInt32 effectType;
  };
  const Case cases[] = {
      {EAppGeneratorDoc::VSTInstrument, 2, "Pads", kPlugInInstrumentDocType, kAudioEffectTypeVSTInstrument},
      {EAppGeneratorDoc::AUInstrument, 1, "Bells", kAUiDocType, kAudioEffectTypeAUInstrument},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    AppGeneratorDocRequest request;
    request.bus = &mBus;
    request.numOfEffectSlots = 3;
    request.number = c.number;
    CAudioGeneratorDoc* made = nullptr;
    ASSERT_EQ(CAppSeams::MakeGeneratorDoc(c.kind, &request, &made), noErr);
    // The caller owns what the maker returns. The instrument pointer below is a second view of the
    // same object and must not be deleted.
    std::unique_ptr<CAudioGeneratorDoc> document(made);
    auto* instrument = dynamic_cast<CPlugInInstrumentDoc*>(made);
    ASSERT_NE(instrument, nullptr);
    EXPECT_EQ(made->GetType(), c.type);
    EXPECT_EQ(Title(*made), c.title);
    EXPECT_TRUE(made->IsDocWndVisible());
    EXPECT_EQ(instrument->GetPlugInIndex(), c.number);
    ASSERT_NE(instrument->GetInstrumentSlot(), nullptr);
    EXPECT_EQ(instrument->GetInstrumentSlot()->GetAudioEffectType(), c.effectType);
    EXPECT_EQ(instrument->GetInstrumentSlot()->GetNumOfInsertEffects(), 3u);
    EXPECT_EQ(instrument->GetInstrumentSlot()->GetAudioManager(), &mBus);

    TestMemoryStream body;
    ASSERT_EQ(made->WriteProjectData(&body, nullptr), noErr);
    CAudioGeneratorDoc* empty = nullptr;
    // A null request asks for the empty document: it has its type but no slot until a body is read
    // into it.
    ASSERT_EQ(CAppSeams::MakeGeneratorDoc(c.kind, nullptr, &empty), noErr);
    std::unique_ptr<CAudioGeneratorDoc> copy(empty);
    auto* copyInstrument = dynamic_cast<CPlugInInstrumentDoc*>(empty);
    ASSERT_NE(copyInstrument, nullptr);
    EXPECT_EQ(empty->GetType(), c.type);
    EXPECT_EQ(copyInstrument->GetInstrumentSlot(), nullptr);
    TestMemoryStream in(BytesOf(body));
    ASSERT_EQ(empty->ReadProjectData(&in, nullptr), noErr);
    EXPECT_EQ(copyInstrument->GetPlugInIndex(), c.number);
    // No request named a bus for this document, yet reading the body puts it on the same one.
    EXPECT_EQ(copyInstrument->GetInstrumentSlot()->GetAudioManager(), &mBus);
  }
  // Both documents of each round were released at the end of the loop body, the copy first.
  EXPECT_EQ(OnBus(), 0u);

  // A number the catalogue does not have: the slot has said so, and the document the maker hands back
  // (which its caller deletes) holds nothing.
  AppGeneratorDocRequest request;
  request.bus = &mBus;
  request.number = 9;
  CAudioGeneratorDoc* made = nullptr;
  EXPECT_NE(CAppSeams::MakeGeneratorDoc(EAppGeneratorDoc::VSTInstrument, &request, &made), noErr);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(OnBus(), 0u);
  delete made;
  while (TBTest::PendingAnswers() > 0) TBTest::Alert(0);
  CAppSeams::Reset();
}

TEST_F(CPlugInInstrumentDocTest, ProjectBodiesThatCannotBeReadAreRefused) {
  TestMemoryStream vst;
  TestMemoryStream au;
  {
    TestVSTiDoc synth;
    ASSERT_EQ(synth.Initialize(1, 0), noErr);
    ASSERT_EQ(synth.WriteProjectData(&vst, nullptr), noErr);
    TestAUiDoc bells;
    ASSERT_EQ(bells.Initialize(1, 0), noErr);
    ASSERT_EQ(bells.WriteProjectData(&au, nullptr), noErr);
  }
  const Bytes vstBytes = BytesOf(vst);
  const Bytes auBytes = BytesOf(au);
  struct Case {
    const char* name;
    bool audioUnit;
    // Lambdas without captures turn into plain function pointers, so each case can carry its own
    // change to the body.
    void (*edit)(Bytes&);
    void (*arrange)();
    // Sixteen bits wide, which is why err_NilPointer is cast in the table.
    SInt16 result;
    bool made;  // whether a slot is left running
  };
  // Byte 3 is the low byte of the type and byte 7 the low byte of the version, where CD to CE is
  // the next float above 1.1 and is already refused as newer. The type rule is not symmetric: the
  // Audio Unit document takes type 6 as well as 8, but the VST document refuses 8.
  const Case cases[] = {
      {"VST body of type 8", false, [](Bytes& b) { b[3] = 8; }, [] {}, kResultProjectDataOtherType, false},
      {"AU body of type 6", true, [](Bytes& b) { b[3] = 6; }, [] {}, noErr, true},
      {"AU body of type 3", true, [](Bytes& b) { b[3] = 3; }, [] {}, kResultProjectDataOtherType, false},
      {"other version", false, [](Bytes& b) { b[7] = 0xCE; }, [] {}, kResultProjectDataNewerVersion, false},
      {"VST plug-in not installed", false, [](Bytes& b) { SetLong(b, 20, 'none'); }, [] {},
       kAudioEffectCtrlNoVSTPlugIn, false},
      {"AU not installed", true, [](Bytes& b) { SetLong(b, 28, 'gong'); }, [] {}, kAudioEffectCtrlNoAUPlugIn, false},
      {"no VST catalogue", false, [](Bytes&) {}, [] { TheCatalogue().hasVST = false; }, static_cast<SInt16>(err_NilPointer), false},
      {"no AU catalogue", true, [](Bytes&) {}, [] { TheCatalogue().hasAU = false; }, static_cast<SInt16>(err_NilPointer), false},
  };
  for (const Case& c : cases) {
    // A fresh copy for each case, so that one edit does not carry over into the next.
    Bytes bytes = c.audioUnit ? auBytes : vstBytes;
    c.edit(bytes);
    c.arrange();
    TestMemoryStream stream(bytes);
    std::unique_ptr<CPlugInInstrumentDoc> document;
    if (c.audioUnit)
      document = std::make_unique<TestAUiDoc>();
    else
      document = std::make_unique<TestVSTiDoc>();
    EXPECT_EQ(document->ReadProjectData(&stream, nullptr), c.result) << c.name;
    EXPECT_EQ(document->GetInstrumentSlot() != nullptr, c.made) << c.name;
    // The cases share one catalogue, so what arrange switched off must be back on before the next
    // document reads.
    TheCatalogue().hasVST = true;
    TheCatalogue().hasAU = true;
  }
}

TEST_F(CPlugInInstrumentDocTest, ABodyCutAtAnyLengthIsRefusedAndLeavesNothingOnTheBus) {
  for (bool audioUnit : {false, true}) {
    TestMemoryStream stream;
    {
      std::unique_ptr<CPlugInInstrumentDoc> document;
      if (audioUnit)
        document = std::make_unique<TestAUiDoc>();
      else
        document = std::make_unique<TestVSTiDoc>();
      // This form names the effect type as well, so both kinds can be started through the base
      // class pointer: plug-in 1 with two slots.
      ASSERT_EQ(document->Initialize(audioUnit ? kAudioEffectTypeAUInstrument : kAudioEffectTypeVSTInstrument, 1, 2),
                noErr);
      ASSERT_EQ(document->WriteProjectData(&stream, nullptr), noErr);
    }
    const Bytes bytes = BytesOf(stream);
    // Starts with an empty stream and stops one byte short of the full body, the first length that
    // could be read. A cut inside the MIDI section at the very end has to be refused like one in
    // the type.
    for (size_t length = 0; length < bytes.size(); ++length) {
      TestMemoryStream cut(Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length)));
      {
        std::unique_ptr<CPlugInInstrumentDoc> document;
        if (audioUnit)
          document = std::make_unique<TestAUiDoc>();
        else
          document = std::make_unique<TestVSTiDoc>();
        EXPECT_NE(document->ReadProjectData(&cut, nullptr), noErr) << (audioUnit ? "AU " : "VST ") << length;
      }
      // Looked at after the document is gone, so it covers the failed read and the destructor
      // together; a slot or port left behind by either would show here.
      EXPECT_EQ(OnBus(), 0u) << length;
      EXPECT_EQ(mDoubles->ports->alive, 0) << length;
    }
  }
}

TEST_F(CPlugInInstrumentDocTest, StoredSlotCountsAboveThirtyTwoAndMIDISectionsWithoutAPortAreBounded) {
  TestMemoryStream stream;
  {
    TestVSTiDoc synth;
    ASSERT_EQ(synth.Initialize(1, 0), noErr);
    ASSERT_EQ(synth.WriteProjectData(&stream, nullptr), noErr);
  }
  Bytes bytes = BytesOf(stream);
  // Offset 24 is the slot count of a VST body. The body was written with no slots, so 40 is a
  // claim that its data does not back up.
  SetLong(bytes, 24, 40);
  TestVSTiDoc many;
  TestMemoryStream manyIn(bytes);
  // The result is not looked at, since this case is only about the count passed on: 40 becomes 32.
  many.ReadProjectData(&manyIn, nullptr);
  EXPECT_EQ(many.slotsFromProject, 32u);

  // A body with a MIDI section read where the program has no MIDI client.
  CAppSeams::SetMIDIInPortMaker(nullptr);
  TestVSTiDoc noPort;
  TestMemoryStream noPortIn(BytesOf(stream));
  // The body says that port data follows, and without a port nothing can take it, so the read
  // fails instead of skipping the section.
  EXPECT_EQ(noPort.ReadProjectData(&noPortIn, nullptr), kProjectDataTypeMismatch);
  EXPECT_EQ(noPort.GetMIDIInPort(), nullptr);
}

// The window's port view: made by the MIDI client's chooser maker in the placeholder 'omsG' 4000 on the
// document's port, and gone before the port; without a maker (no MIDI) none.
TEST_F(CPlugInInstrumentDocTest, ThePortViewShowsTheDocumentsPortAndGoesBeforeIt) {
  struct Made {
    ControlRef placeholder;
    CAppMIDIPort* port;
  };
  std::vector<Made> made;
  std::vector<int> portsAliveAtViewsEnd;
  // Notes how many ports are alive at the moment the view is destroyed, which is what reveals the
  // order of the two.
  struct View : CAppPortChooser {
    View(std::vector<int>& ioLog, std::shared_ptr<insttest::PortScript> inPorts) : log(ioLog), ports(std::move(inPorts)) {}
    ~View() override { log.push_back(ports->alive); }
    // Refers to the test's own vector, which therefore has to outlive every view.
    std::vector<int>& log;
    std::shared_ptr<insttest::PortScript> ports;
  };
  // The maker captures the test's locals by reference, so it must be removed before they go out of
  // scope.
  CAppSeams::SetPortChooserMaker([&](ControlRef inPlaceholder, CAppMIDIPort* inPort) {
    made.push_back({inPlaceholder, inPort});
    return std::unique_ptr<CAppPortChooser>(std::make_unique<View>(portsAliveAtViewsEnd, mDoubles->ports));
  });
  {
    TestVSTiDoc synth;
    ASSERT_EQ(synth.Initialize(1, 2), noErr);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0].placeholder, synth.GetDocWindow()->FindControlByID('omsG', 4000));
    EXPECT_NE(made[0].placeholder, nullptr);
    EXPECT_EQ(made[0].port, dynamic_cast<CAppMIDIPort*>(synth.GetMIDIInPort()));
    EXPECT_NE(synth.GetPortView(), nullptr);
  }
  // One entry means the view was destroyed once, and its value of 1 means the port was still open
  // then.
  EXPECT_EQ(portsAliveAtViewsEnd, std::vector<int>{1});  // the view went while its port was there
  EXPECT_EQ(mDoubles->ports->alive, 0);
  CAppSeams::SetPortChooserMaker(nullptr);

  CAppSeams::SetMIDIInPortMaker(nullptr);
  TestVSTiDoc silent;
  ASSERT_EQ(silent.Initialize(1, 2), noErr);
  EXPECT_EQ(silent.GetPortView(), nullptr);
}

// Writes one picture of the window for each colour scheme and checks only that it could be saved;
// the pictures are not compared with anything.
TEST_F(CPlugInInstrumentDocTest, ScreenshotsOfTheInstrumentWindow) {
  const std::string folder = std::string(TPH_BUNDLE_DIR) + "/../Screenshots/";
  for (TBTest::ColorScheme scheme : {TBTest::ColorScheme::kLight, TBTest::ColorScheme::kDark}) {
    const std::string name = scheme == TBTest::ColorScheme::kLight ? "light" : "dark";
    // Set before the document is made, so that the window is built and drawn in this scheme.
    TBTest::SetColorScheme(scheme);
    TestVSTiDoc document;
    ASSERT_EQ(document.Initialize(1, 2), noErr);
    EXPECT_TRUE(TBTest::Render(document.GetWindow()).Save(folder + "Instrument-CPlugInInstrumentDoc-" + name + ".png"));
  }
}

}  // namespace
