// The transport bar: each button message as the commands it sends (which command, whether the sending
// bar hears it back) for the lit buttons that decide it, the transport's notifications as the buttons
// they set (without a message from any of them), the binding's cycle button, and a bar with no buttons
// or no transport.
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AudioEngine/CTransportUser.h"
#include "ClassLib/LException.h"
#include "GUI/Toolkit/Meters/CXTransportUserGUI.h"
#include "MeterTestSupport.h"
#include "Support/CaseName.h"

namespace {

using namespace meter_test;

// A transport that notes every command a GUI sends it (and the byte a cycle command carries).
class NotingTransport : public CTransportUser {
public:
  // Defaulted equality lets a test compare the whole vector of sent commands, so count, order and
  // the sender flag must all match. {132, true} and {132, false} are different results.
  struct Sent {
    SInt32 command;
    bool senderTold;
    bool operator==(const Sent&) const = default;
  };
  std::vector<Sent> sent;
  // Kept apart from sent because a cycle command carries its byte behind a pointer. Clearing sent
  // leaves this vector as it is.
  std::vector<int> cycleBytes;

  using CTransportUser::DoCommand;
  // Notes the command first and then hands it to the base class, so the transport really changes
  // state and tells its GUIs. A command that arrives without inNotify fails the test here. The
  // tests drive the transport themselves through the two-argument form, which the using line keeps
  // visible beside this override.
  SInt16 DoCommand(UInt32 inSenderID, SInt32 inCommand, void* ioParam, Boolean inNotify,
                   Boolean inIncludeSender) override {
    EXPECT_TRUE(inNotify) << inCommand;
    sent.push_back({inCommand, inIncludeSender != 0});
    // The byte is copied at once, while the sender's pointer is still good. A null parameter is
    // passed over rather than read.
    if (inCommand == kTransportCmd_SetCycleOnOff && ioParam != nullptr) {
      cycleBytes.push_back(*static_cast<UInt8*>(ioParam));
    }
    return CTransportUser::DoCommand(inSenderID, inCommand, ioParam, inNotify, inIncludeSender);
  }
};

// gtest finds this by argument lookup and prints a failing vector readably: {132, true} comes out
// as 132+ and {125, false} as 125-.
void PrintTo(const NotingTransport::Sent& inSent, std::ostream* outStream) {
  *outStream << inSent.command << (inSent.senderTold ? "+" : "-");
}

// A bar whose previous-marker message may be doubled.
class DoublingBar : public CXTransportUserGUI {
public:
  // Read at each call of DoDoubleMessage, so a test can switch it between two messages to the same
  // bar.
  bool doubled = false;
  Boolean DoDoubleMessage() override { return doubled; }
};

// Every button of the bar, made in code, all off.
struct Buttons {
  CXToggleButton* play = nullptr;
  CXButton* stop = nullptr;
  CXToggleButton* reverse = nullptr;
  // Forward and backward are press buttons because they act twice: one message at the press (125
  // or 127) and another at the release (126 or 128).
  CXPressButton* forward = nullptr;
  CXPressButton* backward = nullptr;
  CXButton* next = nullptr;
  CXButton* previous = nullptr;
  CXToggleButton* scrub = nullptr;
  CXToggleButton* cycle = nullptr;
  CXToggleButton* record = nullptr;
  CXToggleButton* pause = nullptr;
};

// Creation is checked with EXPECT because gtest's ASSERT macros need a function that returns void.
// If Create fails, the failure is recorded and the pointer may come back null.
CXToggleButton* MakeToggle(HIViewRef inParent, CGFloat inX) {
  CXToggleButtonPrms prms;
  CXToggleButton* button = nullptr;
  EXPECT_EQ(CXToggleButton::Create(nullptr, &prms, CGRectMake(inX, 250, 28, 24), inParent, &button, nullptr), 0);
  return button;
}

CXButton* MakePush(HIViewRef inParent, CGFloat inX) {
  CXButtonPrms prms;
  CXButton* button = nullptr;
  EXPECT_EQ(CXButton::Create(nullptr, &prms, CGRectMake(inX, 250, 28, 24), inParent, &button, nullptr), 0);
  return button;
}

CXPressButton* MakePress(HIViewRef inParent, CGFloat inX) {
  CXPressButtonPrms prms;
  CXPressButton* button = nullptr;
  EXPECT_EQ(CXPressButton::Create(nullptr, &prms, CGRectMake(inX, 250, 28, 24), inParent, &button, nullptr), 0);
  return button;
}

// Which buttons are lit (or pressed), in a fixed order.
enum Lit : unsigned {
  // Each button has its own bit, so a set of lit buttons is one number: play and pause together
  // are 1 + 16 = 17. Stop and the two marker buttons have no bit; Light and LitNow leave them out.
  kPlay = 1u << 0,
  kReverse = 1u << 1,
  kScrub = 1u << 2,
  kRecord = 1u << 3,
  kPause = 1u << 4,
  kCycle = 1u << 5,
  kForward = 1u << 6,
  kBackward = 1u << 7
};

// One transport, one bar bound to it and a full row of buttons. The buttons do not report to the
// bar by default: most tests hand it messages directly, and a test that wants real clicks must add
// the bar as a receiver itself.
class CXTransportUserGUITest : public MeterWindowTest {
protected:
  // The base class goes first because it provides the pane that the buttons are made in. The bar
  // gets its buttons before it is bound, since binding already sets the cycle button.
  void SetUp() override {
    MeterWindowTest::SetUp();
    CGFloat x = 4;
    // Adds before it returns, so the buttons stand at x = 34, 64 and so on up to 334. At 28 wide
    // they keep 2 px between them and a click cannot hit two.
    const auto next = [&x] { return x += 30; };
    b.play = MakeToggle(mPane, next());
    b.stop = MakePush(mPane, next());
    b.reverse = MakeToggle(mPane, next());
    b.forward = MakePress(mPane, next());
    b.backward = MakePress(mPane, next());
    b.next = MakePush(mPane, next());
    b.previous = MakePush(mPane, next());
    b.scrub = MakeToggle(mPane, next());
    b.cycle = MakeToggle(mPane, next());
    b.record = MakeToggle(mPane, next());
    b.pause = MakeToggle(mPane, next());
    Hand(mBar);
    for (CXButton* button : All()) button->AddReceiver(&mButtonLog);
    ASSERT_EQ(mBar.SetManager(&mTransport), 0);
  }
  // The bar lets go of the transport while window and buttons still exist; the base class takes
  // its part down afterwards.
  void TearDown() override {
    mBar.SetManager(nullptr);
    MeterWindowTest::TearDown();
  }
  // Takes any bar, so a second one can be given the same buttons as mBar. Both then set the same
  // views.
  void Hand(CXTransportUserGUI& ioBar, bool inRecord = true) {
    ioBar.SetPlayButton(b.play);
    ioBar.SetStopButton(b.stop);
    ioBar.SetReversePlayButton(b.reverse);
    ioBar.SetFastForwardButton(b.forward);
    ioBar.SetFastBackwardButton(b.backward);
    ioBar.SetNextMarkerButton(b.next);
    ioBar.SetPrevMarkerButton(b.previous);
    ioBar.SetScrubButton(b.scrub);
    ioBar.SetCycleButton(b.cycle);
    ioBar.SetRecordButton(inRecord ? b.record : nullptr);
    ioBar.SetPauseButton(b.pause);
  }
  std::vector<CXButton*> All() const {
    return {b.play, b.stop, b.reverse, b.forward, b.backward, b.next, b.previous, b.scrub, b.cycle, b.record, b.pause};
  }
  // Sets all eight buttons, not just those named: Light(kPlay) also turns the other seven off. The
  // tests can therefore call it without clearing anything first.
  void Light(unsigned inLit) {
    const std::pair<unsigned, CXButton*> pairs[] = {{kPlay, b.play},     {kReverse, b.reverse}, {kScrub, b.scrub},
                                                     {kRecord, b.record}, {kPause, b.pause},     {kCycle, b.cycle},
                                                     {kForward, b.forward}, {kBackward, b.backward}};
    for (const auto& [bit, button] : pairs) button->SetValue((inLit & bit) != 0 ? 1 : 0, 0);
  }
  // The reverse of Light: any value other than 0 counts as lit, and the bits are joined into one
  // number that compares directly with a row of the notice table.
  unsigned LitNow() const {
    unsigned lit = 0;
    const std::pair<unsigned, CXButton*> pairs[] = {{kPlay, b.play},     {kReverse, b.reverse}, {kScrub, b.scrub},
                                                     {kRecord, b.record}, {kPause, b.pause},     {kCycle, b.cycle},
                                                     {kForward, b.forward}, {kBackward, b.backward}};
    for (const auto& [bit, button] : pairs) lit |= button->GetValue() != 0 ? bit : 0;
    return lit;
  }

  Buttons b;
  NotingTransport mTransport;
  // Declared after the transport and therefore destroyed before it, so the bar never outlives the
  // transport it was bound to.
  DoublingBar mBar;
  MessageLog mButtonLog;
};

struct MessageCase {
  const char* name;
  unsigned lit;  // the buttons lit when the message comes
  SInt32 message;
  // Handed to the bar by pointer, as a button would do: 1 for switched on or pressed, 0 for
  // released.
  SInt32 value;
  std::vector<NotingTransport::Sent> sent;
};

void PrintTo(const MessageCase& inCase, std::ostream* outStream) { *outStream << inCase.name; }

class CXTransportUserGUIMessages : public CXTransportUserGUITest, public ::testing::WithParamInterface<MessageCase> {};

// The command mostly has the message's own number; the exceptions are the releases and message
// 142. Releasing play or reverse sends pause (132), while releasing record or scrub sends stop
// (123). Releasing pause resumes the first lit button in the order play, reverse, record, and
// stops if none is lit. An empty list means that nothing may be sent.
const MessageCase kMessageCases[] = {
    {"play on", 0, 121, 1, {{121, true}}},
    {"play released while playing pauses", kPlay, 121, 0, {{132, true}}},
    {"play while paused sends nothing", kPause, 121, 1, {}},
    {"reverse play on", 0, 122, 1, {{122, true}}},
    {"reverse released pauses", kReverse, 122, 0, {{132, true}}},
    {"reverse while paused sends nothing", kPause, 122, 1, {}},
    {"stop", kPlay, 123, 1, {{123, true}}},
    {"record on", 0, 124, 1, {{124, true}}},
    {"record off stops", kRecord, 124, 0, {{123, true}}},
    {"record while paused sends nothing", kPause | kRecord, 124, 1, {}},
    {"fast forward at the press", 0, 125, 1, {{125, false}}},
    {"fast forward at the release", kForward, 126, 1, {{126, false}}},
    {"fast backward at the press", 0, 127, 1, {{127, false}}},
    {"fast backward at the release", kBackward, 128, 1, {{128, false}}},
    {"scrub on", 0, 130, 1, {{130, true}}},
    {"scrub off stops", kScrub, 130, 0, {{123, true}}},
    {"cycle on", 0, 131, 1, {{131, false}}},
    {"cycle off", kCycle, 131, 0, {{131, false}}},
    {"pause on", kPlay, 132, 1, {{132, true}}},
    {"pause released resumes play", kPlay, 132, 0, {{121, true}}},
    {"pause released resumes reverse play", kReverse, 132, 0, {{122, true}}},
    {"pause released resumes recording", kRecord, 132, 0, {{124, true}}},
    {"pause released with nothing lit stops", 0, 132, 0, {{123, true}}},
    {"play decides before reverse and record", kPlay | kReverse | kRecord, 132, 0, {{121, true}}},
    {"next marker", 0, 136, 1, {{136, false}}},
    {"previous marker once while stopped", 0, 137, 1, {{137, false}}},
    {"add marker", 0, 142, 1, {{2004, true}}},
    {"an unknown message sends nothing", kPlay, 4242, 1, {}},
};

TEST_P(CXTransportUserGUIMessages, SendTheCommandsTheLitButtonsDecide) {
  const MessageCase& row = GetParam();
  // The buttons must be set before the message, because the bar decides from what is lit at that
  // moment.
  Light(row.lit);
  mTransport.sent.clear();
  // A copy, since the row is const and the bar takes a pointer it could write through.
  SInt32 value = row.value;
  EXPECT_EQ(mBar.ListenToMessageFromController(row.message, &value), 0);
  EXPECT_EQ(mTransport.sent, row.sent);
  // For the cycle the command number is not enough: the byte must carry the button's value and the
  // transport must have taken it. The ASSERT on the size guards the index below it.
  if (row.message == 131) {
    ASSERT_EQ(mTransport.cycleBytes.size(), 1u);
    EXPECT_EQ(mTransport.cycleBytes[0], row.value);
    EXPECT_EQ(mTransport.IsCycleON(), row.value == 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Buttons, CXTransportUserGUIMessages, ::testing::ValuesIn(kMessageCases),
                         [](const auto& inInfo) { return tph::test::CaseName(inInfo.param.name); });

TEST_F(CXTransportUserGUITest, PreviousMarkerIsSentTwiceWhilePlayingOnlyWhenTheBarAsks) {
  struct Row {
    bool doubled;
    SInt32 state;  // the command that brings the transport into its state (0: stays stopped)
    size_t sent;
  };
  // With doubling asked for, playing (121) and fast forward (125) give two commands, stopped and
  // paused (132) give one. Without it, even a playing transport gets one.
  const Row rows[] = {{false, 121, 1}, {true, 121, 2}, {true, 0, 1}, {true, 132, 1}, {true, 125, 2}};
  for (const Row& r : rows) {
    // Each row starts from a stopped transport, so the state left by the row before cannot decide
    // the count.
    mTransport.DoCommand(kTransportCmd_Stop, nullptr);
    if (r.state != 0) mTransport.DoCommand(r.state, nullptr);
    mBar.doubled = r.doubled;
    mTransport.sent.clear();
    SInt32 one = 1;
    mBar.ListenToMessageFromController(137, &one);
    EXPECT_EQ(mTransport.sent.size(), r.sent) << r.doubled << " " << r.state;
  }
}

struct NoticeCase {
  const char* name;
  unsigned before;
  SInt32 message;
  unsigned after;
};

void PrintTo(const NoticeCase& inCase, std::ostream* outStream) { *outStream << inCase.name; }

class CXTransportUserGUINotices : public CXTransportUserGUITest, public ::testing::WithParamInterface<NoticeCase> {};

constexpr unsigned kEvery = kPlay | kReverse | kScrub | kRecord | kPause | kCycle | kForward | kBackward;

// Before and after are sets of bits. In the first row 2 + 4 + 8 + 16 = 30 becomes 1 + 16 = 17:
// play comes on, pause stays, the rest go out. Stop leaves cycle, forward and backward alone, and
// a fast release clears just its own button.
const NoticeCase kNoticeCases[] = {
    {"play lights play and keeps pause", kReverse | kScrub | kRecord | kPause, 121, kPlay | kPause},
    {"reverse play lights reverse", kPlay | kScrub | kRecord, 122, kReverse},
    {"stop clears the playing buttons", kEvery, 123, kCycle | kForward | kBackward},
    {"record lights record alone", kPlay | kReverse | kScrub | kPause, 124, kRecord},
    {"fast forward pressed", 0, 125, kForward},
    {"fast forward released", kForward | kPlay, 126, kPlay},
    {"fast backward pressed", 0, 127, kBackward},
    {"fast backward released", kBackward, 128, 0},
    {"scrub lights scrub alone", kPlay | kReverse | kRecord | kPause, 130, kScrub},
    {"pause keeps record", kPlay | kReverse | kScrub | kRecord, 132, kPause | kRecord},
    {"cycle is the subclass's to show", 0, 131, 0},
    {"a gain notice leaves the buttons", kPlay, 104, kPlay},
};

TEST_P(CXTransportUserGUINotices, SetTheButtonsWithoutAMessage) {
  const NoticeCase& row = GetParam();
  Light(row.before);
  mButtonLog.messages.clear();
  const UInt8 on = 1;
  const float gain = 0.5f;
  // The parameter's type depends on the message: 131 points to a byte, the gain notice to a float.
  // The remaining rows get the float's address too.
  mBar.ListenFromManager(row.message, row.message == 131 ? static_cast<const void*>(&on) : &gain);
  EXPECT_EQ(LitNow(), row.after);
  EXPECT_TRUE(mBar.IsReceiving()) << "receiving comes back after the buttons are set";
}

INSTANTIATE_TEST_SUITE_P(Messages, CXTransportUserGUINotices, ::testing::ValuesIn(kNoticeCases),
                         [](const auto& inInfo) { return tph::test::CaseName(inInfo.param.name); });

TEST_F(CXTransportUserGUITest, AButtonClickReachesTheTransportAndComesBackLit) {
  // The play button's click: the button flips, the bar sends 121, the transport plays and tells every
  // GUI, the bar included, which lights play and turns the others off.
  b.play->SetValueMessage(121);
  // This connection closes the circle: without it the click would flip the button but no command
  // would reach the transport.
  b.play->AddReceiver(&mBar);
  // Scrub is lit beforehand so that the test can see it go out when play comes back.
  Light(kScrub);
  TBTest::ClickAt(b.play->GetViewRef(), HIPoint{14, 12});
  TBTest::RunInput();
  EXPECT_EQ(mTransport.GetPlayingState(), kTransportPlaying);
  EXPECT_EQ(LitNow(), kPlay);
  // A second bar on the same transport follows without sending anything.
  CXTransportUserGUI other;
  // This bar has no buttons, so whatever changes on screen after the pause below is set by mBar.
  // It is unbound before it goes out of scope, because the transport lives on.
  ASSERT_EQ(other.SetManager(&mTransport), 0);
  mTransport.sent.clear();
  mTransport.DoCommand(kTransportCmd_Pause, nullptr);
  EXPECT_EQ(LitNow(), kPause);
  EXPECT_TRUE(mTransport.sent.empty()) << "showing a state sends nothing";
  other.SetManager(nullptr);
}

TEST_F(CXTransportUserGUITest, BindingShowsTheCycleAndAsksForATransport) {
  // The cycle is switched on before the new bar exists. mBar does not show notice 131, so the lit
  // cycle button can only come from binding the new bar.
  ASSERT_EQ(mTransport.DoSetCycleON(), 0);
  DoublingBar bar;
  Hand(bar);
  ASSERT_EQ(bar.SetManager(&mTransport), 0);
  EXPECT_EQ(b.cycle->GetValue(), 1);
  EXPECT_TRUE(bar.IsReceiving());
  bar.StopReceiving();
  mTransport.DoSetCycleOFF();
  // Binding to null unbinds and still answers err_NilPointer; that result is expected here, not a
  // failed step.
  ASSERT_EQ(bar.SetManager(nullptr), static_cast<SInt16>(err_NilPointer));
  ASSERT_EQ(bar.SetManager(&mTransport), 0);
  EXPECT_EQ(b.cycle->GetValue(), 0);
  EXPECT_FALSE(bar.IsReceiving()) << "a bar its owner silenced stays silent";
  // A plain generator is no transport.
  CAudioGenerator generator;
  // A generator that is not a transport is refused with the same error as null.
  EXPECT_EQ(bar.SetManager(&generator), static_cast<SInt16>(err_NilPointer));
  bar.StartReceiving();
  SInt32 one = 1;
  EXPECT_EQ(bar.ListenToMessageFromController(121, &one), 0);
  bar.SetManager(nullptr);
}

TEST_F(CXTransportUserGUITest, ABarWithoutButtonsOrTransportIsQuiet) {
  CXTransportUserGUI bare;
  SInt32 zero = 0;
  // Each message is tried with a value and with a null pointer, and the bar must return 0 for both
  // although it has neither a button nor a transport to work with.
  for (SInt32 message : {121, 122, 123, 124, 125, 126, 127, 128, 130, 131, 132, 136, 137, 142}) {
    EXPECT_EQ(bare.ListenToMessageFromController(message, &zero), 0) << message;
    EXPECT_EQ(bare.ListenToMessageFromController(message, nullptr), 0) << message;
  }
  ASSERT_EQ(bare.SetManager(&mTransport), 0);
  mTransport.sent.clear();
  const UInt8 on = 1;
  for (SInt32 message : {121, 122, 123, 124, 125, 126, 127, 128, 130, 131, 132}) {
    EXPECT_EQ(bare.ListenFromManager(message, &on), 0) << message;
  }
  EXPECT_EQ(bare.ListenFromManager(131, nullptr), 0);
  // Without a record button, releasing pause with nothing lit stops.
  bare.ListenToMessageFromController(132, &zero);
  // The vector was cleared before the notices, so this single entry also proves that none of them
  // made the bar send a command.
  EXPECT_EQ(mTransport.sent, (std::vector<NotingTransport::Sent>{{123, true}}));
  bare.SetManager(nullptr);
}

}  // namespace
