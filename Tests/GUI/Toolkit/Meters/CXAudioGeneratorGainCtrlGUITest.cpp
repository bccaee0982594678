// The gain strip on its test nibs: the controls made in place of the placeholders that are there (a
// whole strip, faders alone), the binding of its lights and readouts, the fader moves as gain commands
// with the other channel following by the link flag, Shift and Option (a table of moves), the bottom as
// silence shown "-INF", and the drag's gesture commands.
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ClassLib/LException.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Text/CNumericalUtilities.h"
#include "GUI/Toolkit/Meters/CXAudioGeneratorGainCtrlGUI.h"
#include "GUI/Toolkit/Sliders/CXPictureSlider.h"
#include "MeterTestSupport.h"
#include "Support/CaseName.h"
#include "Toolbox/Events.h"

namespace {

using namespace meter_test;

// A generator that notes the commands it is sent and through which form.
class NotingGenerator : public CAudioGenerator {
public:
  // One command as it arrived, with the overload that brought it.
  struct Sent {
    SInt32 command;
    bool fromGUI;  // the form with a sender (and whether the sender is told)
    bool senderTold;
    // Lets whole lists of commands be compared with EXPECT_EQ, so that their order and number
    // count too.
    bool operator==(const Sent&) const = default;
  };
  std::vector<Sent> sent;

  // Notes the command and then carries it out, so gains really change and the echoes reach the
  // strip.
  SInt16 DoCommand(SInt32 inCommand, void* ioParam) override {
    sent.push_back({inCommand, false, false});
    return CAudioGenerator::DoCommand(inCommand, ioParam);
  }
  // The form used for the faders' gain commands. The strip must ask for a notification each time,
  // or nothing would bring the faders to the new gain.
  SInt16 DoCommand(UInt32 inSenderID, SInt32 inCommand, void* ioParam, Boolean inNotify,
                   Boolean inIncludeSender) override {
    EXPECT_TRUE(inNotify);
    // inIncludeSender says whether the echo also goes to the strip that sent the command; the
    // comparison with 0 turns any non-zero Boolean into true.
    sent.push_back({inCommand, true, inIncludeSender != 0});
    return CAudioGenerator::DoCommand(inSenderID, inCommand, ioParam, inNotify, inIncludeSender);
  }
};

// Prints for example "104 gui+" for a command sent with a sender that is told, "gui-" when it is
// not, and "plain" for the short form.
void PrintTo(const NotingGenerator::Sent& inSent, std::ostream* outStream) {
  *outStream << inSent.command << (inSent.fromGUI ? (inSent.senderTold ? " gui+" : " gui-") : " plain");
}

// The dB value at a fader position, from the table the strip uses: 6/7 gives 0 dB. A move message
// carries both numbers, and they have to agree.
double Norm2dB(double inNorm) {
  CTableValueUser scale;
  scale.SetTable(kAudioGenGUIGainTable, kAudioGenGUIGainTableCount);
  return scale.Norm2TableValue(inNorm);
}

// Only for a fader with a value field, as the field is not checked for null. The buffer starts as
// an empty Pascal string.
std::string ValueText(CXMessageSlider* inSlider) {
  unsigned char text[256] = {0};
  inSlider->GetValueField()->GetDescriptor(text);
  return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

class CXAudioGeneratorGainCtrlGUITest : public ::testing::Test {
protected:
  // The nibs come first, as the window is loaded from them, and the text traits are installed
  // before any control is made. FinishCreate then makes the strip's controls under the panel, and
  // only after that is the generator bound, so its gain shows on faders that exist.
  void SetUp() override {
    UseMeterNibs();
    CAppTextTraits::AssignCAppTextTraitsStaticInstance(new CTESNTextTraits);
    mWindow = new CXWindow(CFSTR("ToolkitTests"), CFSTR("Gain Strip"));
    ASSERT_NE(mWindow->GetWindowRef(), nullptr);
    ASSERT_EQ(mStrip.FinishCreate(mWindow->FindControlByID('gPan', 1)), 0);
    ASSERT_EQ(mStrip.SetManager(&mGenerator), 0);
  }
  void TearDown() override {
    // The simulated keys are global; Shift or Option left down would change how the next test's
    // faders move.
    TBTest::SetModifiers(0);
    // The strip lets go of the generator before its window and controls are deleted, and the text
    // traits go after the window, in the reverse order of SetUp.
    mStrip.SetManager(nullptr);
    delete mWindow;
    CAppTextTraits::DisposeCAppTextTraitsStaticInstance();
  }
  CXMessageSlider* Fader(int inSide) const { return inSide == 0 ? mStrip.GetLeftGainSlider() : mStrip.GetRightGainSlider(); }

  NotingGenerator mGenerator;
  CXAudioGeneratorGainCtrlGUI mStrip;
  CXWindow* mWindow = nullptr;
};

// The faders show 0 dB right after SetUp: binding alone brings the generator's gain to them,
// without any message.
TEST_F(CXAudioGeneratorGainCtrlGUITest, AWholeStripIsMadeAndBoundToItsGenerator) {
  for (int side = 0; side < 2; ++side) {
    SCOPED_TRACE(side);
    CXMessageSlider* fader = Fader(side);
    ASSERT_NE(fader, nullptr);
    EXPECT_NE(dynamic_cast<CXPictureSlider*>(fader), nullptr);
    EXPECT_EQ(fader->GetValueMessage(), side == 0 ? 104 : 105);
    ASSERT_NE(fader->GetValueField(), nullptr) << "the field of its row";
    EXPECT_EQ(fader->GetValueDisplayMode(), kCXSliderDisplayFloat);
    EXPECT_EQ(fader->GetTableLength(), kAudioGenGUIGainTableCount);
    EXPECT_NEAR(fader->GetSliderTableValue(), 0.0, 1e-4) << "the generator's unity gain";
  }
  ASSERT_NE(mStrip.GetLeftVMeter(), nullptr);
  ASSERT_NE(mStrip.GetRightVMeter(), nullptr);
  EXPECT_EQ(mStrip.GetLeftVMeter()->GetVMeterValue(), 0.0f);
  // The casts to the common base let one loop check lights and readouts alike. A missing part
  // stays null through the cast, so the ASSERT in the loop still catches it.
  for (CAudioGeneratorGUI* part :
       {static_cast<CAudioGeneratorGUI*>(mStrip.GetLeftVMeterPeak()), static_cast<CAudioGeneratorGUI*>(mStrip.GetRightVMeterPeak()),
        static_cast<CAudioGeneratorGUI*>(mStrip.GetLeftVMeterPeakValue()),
        static_cast<CAudioGeneratorGUI*>(mStrip.GetRightVMeterPeakValue())}) {
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->GetManager(), &mGenerator) << "lights and readouts are GUIs of the generator too";
  }
  // The levels reach the bars, and each bar its own readout.
  const VMeterMsg levels{1.0f, 0.0f, 2, 0, 0, 0};
  // Sent from the generator and not handed to the strip, so the whole way to bars, lights and
  // readouts is covered. The peak count is 2 on the left and 0 on the right, so only the left
  // light may go on.
  mGenerator.BroadcastMessageToGUI(kAudioGenMsg_VMeter, const_cast<VMeterMsg*>(&levels), 0, true);
  EXPECT_NEAR(mStrip.GetLeftVMeter()->GetVMeterValue(), 6.0f / 7.0f, 1e-4) << "full scale is 0 dB on the gain table";
  EXPECT_NEAR(mStrip.GetLeftVMeterPeakValue()->GetShownValue(), 0.0, 1e-4);
  EXPECT_TRUE(mStrip.GetLeftVMeterPeak()->IsLit());
  EXPECT_FALSE(mStrip.GetRightVMeterPeak()->IsLit());
}

// A placeholder that is not in the nib leaves its control null and is no failure. The strip must
// still bind and take levels, even with peak counts, though it has no meters to show them.
TEST_F(CXAudioGeneratorGainCtrlGUITest, ANibOfFadersAloneGivesFadersWithoutFields) {
  CXWindow faders(CFSTR("ToolkitTests"), CFSTR("Gain Faders"));
  ASSERT_NE(faders.GetWindowRef(), nullptr);
  CXAudioGeneratorGainCtrlGUI strip;
  ASSERT_EQ(strip.FinishCreate(faders.FindControlByID('gPan', 2)), 0);
  ASSERT_NE(strip.GetLeftGainSlider(), nullptr);
  ASSERT_NE(strip.GetRightGainSlider(), nullptr);
  EXPECT_EQ(strip.GetLeftGainSlider()->GetValueField(), nullptr);
  EXPECT_EQ(strip.GetLeftVMeter(), nullptr);
  EXPECT_EQ(strip.GetRightVMeterPeak(), nullptr);
  ASSERT_EQ(strip.SetManager(&mGenerator), 0);
  const VMeterMsg levels{1.0f, 1.0f, 3, 3, 0, 0};
  strip.ListenFromManager(kAudioGenMsg_VMeter, &levels);
  // Unbound here because the strip and its window are local, while the generator lives on in the
  // fixture.
  strip.SetManager(nullptr);
}

TEST_F(CXAudioGeneratorGainCtrlGUITest, NoRootOrNoGeneratorIsAMissingObject) {
  CXAudioGeneratorGainCtrlGUI strip;
  EXPECT_EQ(strip.FinishCreate(nullptr), err_NilPointer);
  // SetManager answers in 16 bits, so the code is narrowed the same way before comparing.
  EXPECT_EQ(strip.SetManager(nullptr), static_cast<SInt16>(err_NilPointer));
  SliderValueMsg move{0.5, -6.0, 0};
  // With no generator there is nobody to send the command to: a fader move and the start of a drag
  // are both answered with 0.
  EXPECT_EQ(strip.ListenToMessageFromController(104, &move), 0);
  EXPECT_EQ(strip.ListenToMessageFromController(102, nullptr), 0);
}

// commands lists the expected gain commands in order, the moved side's first.
struct MoveCase {
  const char* name;
  UInt8 link;
  UInt32 modifiers;
  int side;              // the fader moved
  double before[2];      // the faders' positions
  double asked;          // the moved fader's new position
  double after[2];       // where the echoes leave them
  std::vector<SInt32> commands;
};

void PrintTo(const MoveCase& inCase, std::ostream* outStream) { *outStream << inCase.name; }

class CXAudioGeneratorGainCtrlGUIMoves : public CXAudioGeneratorGainCtrlGUITest,
                                        public ::testing::WithParamInterface<MoveCase> {};

// With the link active the other fader keeps the ratio, 0.4 * 0.6 / 0.5 = 0.48. With Option it
// takes the moved fader's gain instead, so both end at 0.6. Shift reverses the link flag, so it
// separates linked faders and couples unlinked ones. Moving the right fader sends 105 before 104.
const MoveCase kMoveCases[] = {
    {"linked the other moves by the same ratio", 1, 0, 0, {0.5, 0.4}, 0.6, {0.6, 0.48}, {104, 105}},
    {"linked with Shift only one moves", 1, shiftKey, 0, {0.5, 0.4}, 0.6, {0.6, 0.4}, {104}},
    {"linked with Option both get the same gain", 1, optionKey, 0, {0.5, 0.4}, 0.6, {0.6, 0.6}, {104, 105}},
    {"unlinked only one moves", 0, 0, 0, {0.5, 0.4}, 0.6, {0.6, 0.4}, {104}},
    {"unlinked with Shift both move", 0, shiftKey, 0, {0.5, 0.4}, 0.6, {0.6, 0.48}, {104, 105}},
    {"the right fader leads the left", 1, 0, 1, {0.4, 0.5}, 0.6, {0.48, 0.6}, {105, 104}},
    {"from the bottom the other moves by the new position", 1, 0, 0, {0.0, 0.5}, 0.3, {0.3, 0.65}, {104, 105}},
    {"the bottom takes the other down to its bottom", 1, 0, 0, {0.5, 0.4}, 0.0, {0.0, 0.0}, {104, 105}},
};

TEST_P(CXAudioGeneratorGainCtrlGUIMoves, GainCommandsAndTheEchoedPositions) {
  const MoveCase& row = GetParam();
  const UInt8 savedLink = CAudioGeneratorGUI::GetLinkLRSlidersCntrlsFlag();
  CAudioGeneratorGUI::SetLinkLRSlidersCntrlsFlag(row.link);
  TBTest::SetModifiers(row.modifiers);
  // Places the faders without giving the generator a gain: it stays at unity, so the gains asked
  // for below are real changes.
  mStrip.DoSetGainSliderNormValue(float(row.before[0]), 0);
  mStrip.DoSetGainSliderNormValue(float(row.before[1]), 1);
  // Leaves only the commands that the move itself causes.
  mGenerator.sent.clear();
  // The message is handed straight to the strip, and the fader still stands at its old position.
  // It can reach the asked one only through the generator's echo.
  SliderValueMsg move{row.asked, Norm2dB(row.asked), 0};
  EXPECT_EQ(mStrip.ListenToMessageFromController(row.side == 0 ? 104 : 105, &move), 0);
  std::vector<NotingGenerator::Sent> expected;
  for (SInt32 command : row.commands) expected.push_back({command, true, true});
  EXPECT_EQ(mGenerator.sent, expected);
  // The tolerance leaves room for the way from position to dB to a float gain and back.
  for (int side = 0; side < 2; ++side) EXPECT_NEAR(Fader(side)->GetSliderNormValue(), row.after[side], 1e-4) << side;
  // Silence has to be a gain of exactly 0, not the small amplitude of some low dB value. The two
  // variables start at 1, so a call that wrote nothing would fail the check.
  if (row.asked == 0.0) {
    float left = 1.0f;
    float right = 1.0f;
    mGenerator.GetChannelGain(&left, &right);
    EXPECT_EQ(left, 0.0f) << "the bottom is silence";
    EXPECT_EQ(ValueText(Fader(0)), "-INF");
  }
  CAudioGeneratorGUI::SetLinkLRSlidersCntrlsFlag(savedLink);
}

// The rows are named in plain words, while GoogleTest takes only letters, digits and underscores
// in a test name; CaseName makes the one into the other.
INSTANTIATE_TEST_SUITE_P(Faders, CXAudioGeneratorGainCtrlGUIMoves, ::testing::ValuesIn(kMoveCases),
                         [](const auto& inInfo) { return tph::test::CaseName(inInfo.param.name); });

TEST_F(CXAudioGeneratorGainCtrlGUITest, ADragOpensAndClosesTheGestureOfItsChannelOnly) {
  // Without an undo history a gesture has nothing to note: its start answers 2399, passed on as it is.
  for (SInt32 message : {102, 103, 106, 107}) {
    // Cleared for each message, so the list compared below holds this message's command alone.
    mGenerator.sent.clear();
    // The starts, 102 and 103, bring back the generator's own answer, and the ends, 106 and 107,
    // answer 0. The command is sent in all four cases.
    EXPECT_EQ(mStrip.ListenToMessageFromController(message, nullptr), message < 106 ? kResultUnchanged : 0) << message;
    // The message number is passed on as the command number, in the plain form without a sender. A
    // second entry would mean that the other channel's gesture was opened or closed too.
    EXPECT_EQ(mGenerator.sent, (std::vector<NotingGenerator::Sent>{{message, false, false}})) << message;
  }
  // The faders carry the gesture's messages themselves.
  EXPECT_EQ(Fader(0)->GetStartDragValueMessage(), 102);
  EXPECT_EQ(Fader(1)->GetEndDragValueMessage(), 107);
}

// Shows the other side of the echo rule: a command that changes nothing sends no notification, so
// the fader is not moved to the position asked for.
TEST_F(CXAudioGeneratorGainCtrlGUITest, ARefusedGainLeavesTheFaderWhereItWas) {
  // Puts both faders at 0.5 on screen while the generator stays at unity, so a wrong echo would
  // show as a jump to 6/7.
  mStrip.DoSetGainSliderNormValue(0.5f, 2);
  // The generator is at unity already: asking for unity changes nothing and echoes nothing.
  SliderValueMsg same{6.0 / 7.0, 0.0, 0};
  // Unlinked, so only the left channel's command goes out and its answer is the one returned.
  CAudioGeneratorGUI::SetLinkLRSlidersCntrlsFlag(0);
  EXPECT_EQ(mStrip.ListenToMessageFromController(104, &same), kResultUnchanged);
  EXPECT_NEAR(Fader(0)->GetSliderNormValue(), 0.5, 1e-9);
  // Back to 1, the value the shared flag has at start.
  CAudioGeneratorGUI::SetLinkLRSlidersCntrlsFlag(1);
}

}  // namespace
