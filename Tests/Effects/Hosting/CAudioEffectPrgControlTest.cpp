// The program control: forwarding to the effect, the views' notices, and the reference it holds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/Errors/ResultCodes.h"
#include "CoreFoundation/CFURL.h"
#include "Effects/Hosting/CAudioEffectPrgControl.h"
#include "HostingTestSupport.h"

namespace tph::test {
namespace {

// Exercises a program control against a test effect with two programs, checking what it answers,
// what its view hears and how many references it keeps. The fixture wires effect, control and view
// together; commands then travel from the control to the effect, and the view records the notices
// that result. The two later tests build their own controls, one to count references while effects
// are swapped, the other to show the answers when no effect was ever set.
CFURLRef MissingFileURL() {
  const char path[] = "/nonexistent-folder-of-the-test/Missing.prg";
  return CFURLCreateFromFileSystemRepresentation(nullptr, reinterpret_cast<const UInt8*>(path), sizeof path - 1,
                                                 false);
}

void* Param(CFURLRef inURL) { return const_cast<void*>(static_cast<const void*>(inURL)); }

// A control on a test effect, with a view bound to it; the effect's creator lets go of it at once, so
// the control holds the only reference.
class EffectProgramControl : public ::testing::Test {
protected:
  void SetUp() override {
    effect = new TestEffect;
    control.SetAudioEffect(effect);
    // A new effect starts with one reference and the control adds its own, so this must come after
    // SetAudioEffect; released first, the effect would be gone before the control got it.
    effect->Release(nullptr);
    view.SetManager(&control);
  }
  TestEffect* effect = nullptr;
  CAudioEffectPrgControl control;
  // Declared after the control, so it is destroyed first, while the manager it is bound to still
  // exists.
  RecordingGUI view;
};

TEST_F(EffectProgramControl, ASelectionTheEffectRefusesStillAnswersZero) {
  UInt32 refused = 5;
  // With two programs only 0 and 1 are valid. The command hides the effect's refusal of 5 and
  // still tells the view, whereas DoSetProgram passes the refusal on.
  EXPECT_EQ(control.DoCommand(kPrgControlCmd_SetProgram, &refused), 0);
  EXPECT_EQ(view.mPrograms, std::vector<UInt32>{5});
  EXPECT_EQ(control.DoSetProgram(5), kResultBadValue);
  EXPECT_EQ(control.DoSetProgram(1), 0);
  EXPECT_EQ(control.GetCurrentProgram(), 1);
  EXPECT_EQ(control.DoCommand(kPrgControlCmd_SetProgram, nullptr), kResultBadValue);
  // The name goes to the current program, which the call above made 1; program 0 keeps its name,
  // as the check below shows.
  EXPECT_EQ(control.DoCommand(kPrgControlCmd_SetProgramName, P255("Named")), 0);
  EXPECT_EQ(effect->Names()[1], "Named");
  EXPECT_EQ(control.GetNumOfPrograms(), 2);
  Str255 name;
  EXPECT_EQ(control.GetProgramName(0, name), 0);
  EXPECT_EQ(FromP(name), "Program 1");
  EXPECT_EQ(control.GetAudioEffectName(name), 0);
  EXPECT_EQ(FromP(name), "Test Effect");
}

TEST_F(EffectProgramControl, LoadsTellTheViewsEvenWhenTheyFail) {
  CFURLRef missing = MissingFileURL();
  EXPECT_EQ(control.DoCommand(kPrgControlCmd_LoadPreset, Param(missing)), static_cast<SInt16>('asrt'));
  EXPECT_EQ(control.DoCommand(kPrgControlCmd_LoadBank, Param(missing)), static_cast<SInt16>('asrt'));
  EXPECT_EQ(view.mHeard, (std::vector<SInt32>{kPrgControlMsg_ProgramsChanged, kPrgControlMsg_ProgramsChanged}));
  // Saves tell nothing; without a URL nothing happens at all.
  view.Clear();
  EXPECT_NE(control.DoCommand(kPrgControlCmd_SaveBank, Param(missing)), 0);
  for (SInt32 command : {kPrgControlCmd_LoadPreset, kPrgControlCmd_SavePreset, kPrgControlCmd_LoadBank,
                         kPrgControlCmd_SaveBank})
    EXPECT_EQ(control.DoCommand(command, nullptr), 0);
  EXPECT_EQ(view.Count(kPrgControlMsg_ProgramsChanged), 0u);
  EXPECT_EQ(control.DoLoadDefaultBank(), 0);
  EXPECT_EQ(view.Count(kPrgControlMsg_ProgramsChanged), 1u);
  CFRelease(missing);
}

TEST(EffectProgramControlReferences, ItHoldsOneReferenceOnItsEffectOnly) {
  TestEffect* first = new TestEffect;
  TestEffect* second = new TestEffect;
  {
    CAudioEffectPrgControl control;
    control.SetAudioEffect(first);
    EXPECT_EQ(first->GetNumOfReferences(), 2);
    control.SetAudioEffect(second);
    // Setting the same effect again must not add a reference: the count stays at 2, the creator's
    // and the control's.
    control.SetAudioEffect(second);
    EXPECT_EQ(first->GetNumOfReferences(), 1);
    EXPECT_EQ(second->GetNumOfReferences(), 2);
    EXPECT_EQ(control.GetAudioEffect(), second);
    // The control keeps its effect alive when the other holder lets go.
    second->Release(nullptr);
    EXPECT_EQ(second->GetNumOfReferences(), 1);
    EXPECT_TRUE(control.IsAudioEffectLoaded());
  }
  first->Release(nullptr);  // the last reference: deleted (AddressSanitizer sees a leak or a double delete)
}

TEST(EffectProgramControlWithoutEffect, EverythingAnswersNeutrally) {
  CAudioEffectPrgControl control;
  RecordingGUI view;
  view.SetManager(&control);
  Str255 name;
  EXPECT_FALSE(control.IsAudioEffectLoaded());
  EXPECT_EQ(control.GetAudioEffectName(name), kResultMissingObject);
  EXPECT_EQ(FromP(name), " -");
  // Emptied so that a leftover text cannot pass for the name written by the next call.
  name[0] = 0;
  EXPECT_EQ(control.GetProgramName(name), kResultMissingObject);
  EXPECT_EQ(FromP(name), "Untitled");
  EXPECT_EQ(control.GetProgramName(3, name), kResultMissingObject);
  EXPECT_EQ(control.GetNumOfPrograms(), 0);
  EXPECT_EQ(control.GetCurrentProgram(), 0);
  EXPECT_EQ(control.DoSetProgram(0), kResultOtherEffect);
  EXPECT_EQ(control.DoSetProgramName(P255("x")), kResultOtherEffect);
  EXPECT_EQ(control.DoLoadDefaultBank(), kResultOtherEffect);
  CFURLRef missing = MissingFileURL();
  // Unlike the fixture's failing load, a load with no effect answers 0 and sends no notice.
  EXPECT_EQ(control.DoCommand(kPrgControlCmd_LoadBank, Param(missing)), 0);
  CFRelease(missing);
  EXPECT_EQ(view.Count(kPrgControlMsg_ProgramsChanged), 0u);
}

}  // namespace
}  // namespace tph::test
