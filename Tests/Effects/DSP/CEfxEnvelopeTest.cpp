#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "ClassLib/LException.h"
#include "Core/Errors/ResultCodes.h"
#include "Effects/DSP/CEfxHAHDHEnv.h"
#include "BuiltInEffectsTestSupport.h"

namespace tph::test {
namespace {

constexpr SInt16 kAssert = static_cast<SInt16>(err_AssertFailed);

// Appends a stage of the gains and length to the lists of the channel code; its answer.
SInt16 Append(CEfxEnvelope& ioEnvelope, double inStart, double inEnd, SInt64 inLength, UInt32 inCode = 2) {
  CEnvelopeStage stage(inStart, inEnd, inLength, 0);
  CEfxEnvelope::EnvelopeStageMsg message{inCode, 0, &stage};
  return ioEnvelope.DoCommand(kEnvelopeCmd_AppendStage, &message);
}

// The index of the stage that covers the frame (0 for none) and the frames left in it.
std::pair<UInt32, UInt32> Find(const CEfxEnvelope& inEnvelope, UInt32 inChannel, UInt32 inFrame) {
  CEnvelopeStage* stage = reinterpret_cast<CEnvelopeStage*>(1);
  UInt32 index = 99, remaining = 99;
  EXPECT_EQ(inEnvelope.GetEnvelopeStageItemAt(inChannel, inFrame, &stage, &index, &remaining), 0);
  EXPECT_EQ(stage == nullptr, index == 0);
  return {index, remaining};
}

UInt64 OffsetOf(const CEfxEnvelope& inEnvelope, UInt32 inChannel, UInt32 inIndex) {
  CEnvelopeStage* stage = nullptr;
  EXPECT_EQ(inEnvelope.GetEnvelopeStageItemAtIndex(inChannel, inIndex, &stage), 0);
  return stage != nullptr ? stage->GetEnvFrameOffset() : 0;
}

class CEfxEnvelopeTest : public BuiltInEffectTest {};

// A pane of an envelope: the numbers of the messages it hears, and the flag of each 142.
class EnvelopePane : public CManagerGUI {
public:
  SInt16 ListenFromManager(SInt32 inMessage, const void* inParam) override {
    mMessages.push_back(inMessage);
    if (inMessage == kEnvelopeCmd_SetSyncLRChannels && inParam != nullptr)
      mSync.push_back(*static_cast<const UInt8*>(inParam));
    return 0;
  }
  std::vector<SInt32> mMessages;
  std::vector<UInt8> mSync;
};

}  // namespace

// Stages chain on the frame axis; after an endless stage they are unplaced until it gets a length.
TEST_F(CEfxEnvelopeTest, StagesChainAndAreFoundByFrame) {
  CEfxEnvelope envelope;
  ASSERT_EQ(envelope.Initialize(44100), 0);
  ASSERT_EQ(Append(envelope, 1.0, 1.0, 100), 0);
  ASSERT_EQ(Append(envelope, 1.0, 0.0, -1), 0);
  ASSERT_EQ(Append(envelope, 0.0, 0.0, 50), 0);
  ASSERT_EQ(Append(envelope, 0.0, 0.5, 30), 0);
  EXPECT_EQ(OffsetOf(envelope, 0, 2), 100u);
  EXPECT_EQ(OffsetOf(envelope, 1, 3), kEnvelopeUnplaced);
  EXPECT_EQ(OffsetOf(envelope, 0, 4), kEnvelopeUnplaced);
  EXPECT_EQ(Find(envelope, 0, 99), std::make_pair(1u, 1u));
  EXPECT_EQ(Find(envelope, 0, 100), std::make_pair(2u, kEnvelopeUnplaced));
  EXPECT_EQ(Find(envelope, 0, kEnvelopeUnplaced), std::make_pair(2u, kEnvelopeUnplaced));

  // A length for stage 2 places 3 and 4; the stage keeps its curve and offset.
  CEnvelopeStage length(1.0, 0.0, 200, 7);
  CEfxEnvelope::EnvelopeStageMsg message{2, 2, &length};
  ASSERT_EQ(envelope.DoCommand(kEnvelopeCmd_SetStage, &message), 0);
  for (const UInt32 channel : {0u, 1u}) {
    EXPECT_EQ(OffsetOf(envelope, channel, 2), 100u);
    EXPECT_EQ(OffsetOf(envelope, channel, 3), 300u);
    EXPECT_EQ(OffsetOf(envelope, channel, 4), 350u);
  }
  EXPECT_EQ(Find(envelope, 1, 349), std::make_pair(3u, 1u));
  EXPECT_EQ(Find(envelope, 1, 379), std::make_pair(4u, 1u));
  EXPECT_EQ(Find(envelope, 1, 380).first, 0u) << "after a finite last stage";

  CEnvelopeStage* first = nullptr;
  ASSERT_EQ(envelope.GetEnvelopeStageItemAtIndex(0, 1, &first), 0);
  first->SetEnvFrameOffset(10);
  EXPECT_EQ(Find(envelope, 0, 9).first, 0u) << "before the first offset";
  EXPECT_EQ(Find(envelope, 1, 9).first, 1u);

  // Appending to one list, and codes that touch nothing.
  ASSERT_EQ(Append(envelope, 0.5, 0.5, 10, 1), 0);
  ASSERT_EQ(Append(envelope, 0.5, 0.5, 10, 3), 0);
  ASSERT_EQ(Append(envelope, 0.5, 0.5, 10, 0x10001), 0) << "the low 16 bits";
  EXPECT_EQ(envelope.GetNumOfStages(0), 4u);
  EXPECT_EQ(envelope.GetNumOfStages(1), 6u);
  EXPECT_EQ(OffsetOf(envelope, 1, 5), 380u);
  EXPECT_EQ(envelope.DoAppendEnvelopeStage(nullptr), kResultMissingObject);
  EXPECT_EQ(envelope.Dispose(), 0);
  EXPECT_EQ(envelope.GetNumOfStages(1), 0u);
}

// Stage edits by index: a missing stage answers 2407 directly and 0 through the commands; the curve and
// control-point edits reach the stage; 148 answers its result.
TEST_F(CEfxEnvelopeTest, StageEditsByIndex) {
  CEfxHAHDHEnv envelope;
  ASSERT_EQ(envelope.Initialize(44100), 0);
  CEnvelopeStage stage(0.5, 0.5, 10, 0);
  EXPECT_EQ(envelope.DoSetEnvelopeStage(6, &stage, 2), kResultIndexOutOfRange);
  EXPECT_EQ(envelope.DoSetEnvelopeStage(0, &stage, 0), kResultIndexOutOfRange);
  EXPECT_EQ(envelope.DoSetEnvelopeStage(nullptr), kResultMissingObject);
  EXPECT_EQ(envelope.DoSetEnvelopeStage(1, &stage, 7), 0) << "a code that touches nothing";
  CEfxEnvelope::EnvelopeStageMsg sixth{2, 6, &stage};
  EXPECT_EQ(envelope.DoCommand(kEnvelopeCmd_SetStage, &sixth), 0);
  for (const SInt32 command : {142, 143, 144, 145, 146, 147, 148}) EXPECT_EQ(envelope.DoCommand(command, nullptr), 0);

  CEfxEnvelope::EnvStageCurveMsg curve{1, 2, {}};
  curve.curve.kind = kEnvFadeByExponent;
  curve.curve.exponent = 0.8;
  ASSERT_EQ(envelope.DoCommand(kEnvelopeCmd_SetStageCurve, &curve), 0);
  float exponent = 0;
  EXPECT_EQ(envelope.GetEnvStageCurveExpAtIndex(1, 2, &exponent), 0);
  EXPECT_FLOAT_EQ(exponent, 0.8f);
  EXPECT_EQ(envelope.GetEnvStageCurveExpAtIndex(0, 2, &exponent), 0);
  EXPECT_FLOAT_EQ(exponent, 0.5f) << "channel number 0 is the left list";
  EXPECT_EQ(envelope.GetEnvStageCurveExpAtIndex(0, 9, &exponent), kResultIndexOutOfRange);
  EXPECT_EQ(exponent, -1.0f);

  CEfxEnvelope::EnvStageCurveByExpMsg byExp{2, 4, 0.25f, 4096};
  ASSERT_EQ(envelope.DoCommand(kEnvelopeCmd_SetStageCurveByExp, &byExp), 0);
  byExp.exponent = NAN;
  EXPECT_EQ(envelope.DoSetEnvStageTableByExp(&byExp), kResultBadValue);
  for (const UInt32 channel : {0u, 1u}) {
    EXPECT_EQ(envelope.GetEnvStageCurveExpAtIndex(channel, 4, &exponent), 0);
    EXPECT_FLOAT_EQ(exponent, 0.25f);
  }

  // Points on a Bezier stage, then on stages that refuse or lack them.
  EnvelopeFadePrms bezier{};
  bezier.kind = kEnvFadeByControlPoints;
  bezier.controlPoints.count = 2;
  bezier.controlPoints.x[0] = bezier.controlPoints.y[0] = 0.3;
  bezier.controlPoints.x[1] = bezier.controlPoints.y[1] = 0.6;
  ASSERT_EQ(envelope.DoSetEnvStageFadePrms(0, 2, &bezier), 0);
  ASSERT_EQ(envelope.DoSetEnvStageFadePrms(1, 2, &bezier), 0);
  CEfxEnvelope::EnvStageCntrlPointsMsg points{2, 2, {}};
  points.points.count = 2;
  points.points.points[0] = {0, 0.1, 0.9};
  points.points.points[1] = {1, 0.2, 0.8};
  ASSERT_EQ(envelope.DoCommand(kEnvelopeCmd_SetStageControlPoints, &points), 0);
  double x = 0, y = 0;
  for (const UInt32 channel : {0u, 1u}) {
    ASSERT_EQ(envelope.GetEnvStageControlPoint(channel, 2, 1, &x, &y), 0);
    EXPECT_EQ(x, 0.2);
    EXPECT_EQ(y, 0.8);
  }
  EXPECT_EQ(envelope.GetEnvStageControlPoint(0, 2, 2, &x, &y), kAssert);
  EXPECT_EQ(envelope.GetEnvStageControlPoint(0, 9, 0, &x, &y), kResultIndexOutOfRange);
  points.index = 3;  // a stage by exponent refuses several points
  EXPECT_EQ(envelope.DoCommand(kEnvelopeCmd_SetStageControlPoints, &points), kResultBadValue);
  points.index = 9;
  EXPECT_EQ(envelope.DoCommand(kEnvelopeCmd_SetStageControlPoints, &points), kResultIndexOutOfRange);
  EXPECT_EQ(envelope.DoSetEnvFadeControlPoint(2, 2, nullptr), static_cast<SInt16>(err_NilPointer));

  EnvelopeFadePrms read{};
  EXPECT_EQ(envelope.GetEnvStageCurveAtIndex(1, 2, &read), 0);
  EXPECT_EQ(read.kind, kEnvFadeByControlPoints);
  EXPECT_EQ(envelope.GetEnvStageCurveAtIndex(1, 2, nullptr), static_cast<SInt16>(err_NilPointer));
  float value = 0;
  EXPECT_EQ(envelope.GetEnvelopeStageCurrentValue(0, nullptr, &value), kResultBadValue);

  CEfxEnvelope::EnvInvertMsg invert{1, 2.0f};
  ASSERT_EQ(envelope.DoCommand(kEnvelopeCmd_InvertStages, &invert), 0);
  for (const UInt32 channel : {0u, 1u})
    for (UInt32 i = 1; i <= 5; ++i) {
      CEnvelopeStage* s = nullptr;
      ASSERT_EQ(envelope.GetEnvelopeStageItemAtIndex(channel, i, &s), 0);
      EXPECT_TRUE(s->IsInverted());
      EXPECT_EQ(s->GetSymmetricInvValue(), 2.0);
    }
}

namespace {

// A stage's start and end gains and its length.
struct StageSet {
  double start, end;
  SInt64 length;
};

// The five stages of both lists, set through DoSetHAHDStage.
void SetFiveStages(CEfxHAHDHEnv& ioEnvelope, const std::array<StageSet, 5>& inStages) {
  for (UInt32 i = 0; i < 5; ++i) {
    CEnvelopeStage stage(inStages[i].start, inStages[i].end, inStages[i].length, 0);
    ASSERT_EQ(ioEnvelope.DoSetHAHDStage(i + 1, &stage, 0), 0);
  }
}

}  // namespace

// The five stages of each list, set through DoSetHAHDStage, drawn across from stage to stage.
TEST_F(CEfxEnvelopeTest, CurveAcrossTheFiveStages) {
  CEfxHAHDHEnv envelope;
  ASSERT_EQ(envelope.Initialize(44100), 0);
  EXPECT_EQ(OffsetOf(envelope, 0, 3), 0u);
  EXPECT_EQ(OffsetOf(envelope, 0, 4), kEnvelopeUnplaced);
  ASSERT_NO_FATAL_FAILURE(
      SetFiveStages(envelope, {{{0.0, 0.0, 4}, {0.0, 1.0, 4}, {1.0, 1.0, 2}, {1.0, 0.5, 2}, {0.5, 0.5, -1}}}));
  std::vector<float> a(20, -9.0f), b(20, -9.0f), c(20, -9.0f);
  float* buffers[] = {a.data(), b.data(), c.data()};
  UInt32 count = 0;
  ASSERT_EQ(envelope.GetEnvelopeCurve(1, buffers, 3, 8, &count, 2), 0);
  const std::vector<float> expected = {0.0f, 0.0f, 0.25f, 0.75f, 1.0f, 0.75f, 0.5f, 0.5f};
  EXPECT_EQ(count, 8u);
  EXPECT_EQ(std::vector<float>(a.begin(), a.begin() + 8), expected);
  EXPECT_EQ(std::vector<float>(b.begin(), b.begin() + 8), expected) << "under sync code 0 set both";
  EXPECT_EQ(c[0], -9.0f) << "two channels at most";
  EXPECT_EQ(a[8], -9.0f);

  // Out of sync, code 0 changes the left list alone.
  UInt8 sync = 0;
  ASSERT_EQ(envelope.DoCommand(kEnvelopeCmd_SetSyncLRChannels, &sync), 0);
  EXPECT_FALSE(envelope.AreChannelsInSync());
  CEnvelopeStage louder(2.0, 2.0, 2, 0);
  ASSERT_EQ(envelope.DoSetHAHDStage(3, &louder, 0), 0);
  ASSERT_EQ(envelope.GetEnvelopeCurve(8, buffers, 2, 1, &count, 1), 0);
  EXPECT_EQ(a[0], 2.0f);
  EXPECT_EQ(b[0], 1.0f);

  // A frame no stage covers draws nothing; a locked effect draws nothing and says so.
  CEnvelopeStage* first = nullptr;
  ASSERT_EQ(envelope.GetEnvelopeStageItemAtIndex(1, 1, &first), 0);
  first->SetEnvFrameOffset(5);
  ASSERT_EQ(envelope.GetEnvelopeCurve(0, buffers, 2, 4, &count, 1), 0);
  EXPECT_EQ(count, 0u);
  envelope.Lock();
  count = 7;
  EXPECT_EQ(envelope.GetEnvelopeCurve(8, buffers, 2, 4, &count, 1), kResultLockedSkipped);
  EXPECT_EQ(count, 0u);
  envelope.Unlock();
}

// The drawing values are the stages' own gains at every point, whatever the start and the step: level
// stages (filled from one value) and curves alike, inverted too, across the stages' edges.
TEST_F(CEfxEnvelopeTest, CurveGivesEachStagesGainAtEveryPoint) {
  CEfxHAHDHEnv envelope;
  ASSERT_EQ(envelope.Initialize(44100), 0);
  ASSERT_NO_FATAL_FAILURE(
      SetFiveStages(envelope, {{{0.25, 0.25, 8}, {0.25, 1.0, 12}, {1.0, 1.0, 28}, {1.0, 0.1, 12}, {0.1, 0.1, -1}}}));
  const auto expected = [&](UInt32 inFrame) {
    float value = -1.0f;
    CEnvelopeStage* stage = nullptr;
    UInt32 index = 0, remaining = 0;
    envelope.GetEnvelopeStageItemAt(0, inFrame, &stage, &index, &remaining);
    if (stage != nullptr) value = float(stage->GetEnvelopeValue(inFrame));
    return value;
  };
  for (const bool inverted : {false, true}) {
    if (inverted) {
      CEfxEnvelope::EnvInvertMsg invert{1, 2.0f};
      ASSERT_EQ(envelope.DoCommand(kEnvelopeCmd_InvertStages, &invert), 0);
    }
    struct Walk {
      UInt32 step, first;
    };
    // Every stage's length a multiple of the steps, so that each stage begins on a point.
    for (const Walk& walk : {Walk{1, 0}, Walk{1, 1}, Walk{1, 7}, Walk{1, 8}, Walk{1, 19}, Walk{1, 20}, Walk{1, 47},
                             Walk{1, 59}, Walk{1, 70}, Walk{2, 0}, Walk{2, 8}, Walk{2, 46}, Walk{4, 0}, Walk{4, 20},
                             Walk{4, 48}, Walk{4, 60}}) {
      const UInt32 step = walk.step, first = walk.first;
      const UInt32 points = 90 / step + 2;
      std::vector<float> a(points, -9.0f), b(points, -9.0f);
      float* buffers[] = {a.data(), b.data()};
      UInt32 count = 0;
      ASSERT_EQ(envelope.GetEnvelopeCurve(first, buffers, 2, points, &count, step), 0);
      EXPECT_EQ(count, points) << "the last stage is endless";
      for (UInt32 i = 0; i < count; ++i) {
        EXPECT_EQ(a[i], expected(first + i * step)) << inverted << " step " << step << " from " << first << " point " << i;
        EXPECT_EQ(b[i], a[i]);
      }
    }
  }
}

// The one program keeps the sync flag; selecting it tells the panes.
TEST_F(CEfxEnvelopeTest, ProgramHoldsTheSyncFlag) {
  CEfxHAHDHEnv envelope;
  EXPECT_EQ(envelope.DoSetParameterValue(0, 0.0f), 0);
  EXPECT_EQ(envelope.GetParameterValue(0), 0.0f) << "no bank before Initialize";
  ASSERT_EQ(envelope.Initialize(48000), 0);
  EXPECT_EQ(envelope.GetSampleRate(), 48000.0f);
  EXPECT_EQ(envelope.GetParameterValue(0), 1.0f);
  EnvelopePane pane;
  pane.SetManager(&envelope);
  EXPECT_EQ(envelope.DoSetCurrentProgram(1), kResultIndexOutOfRange);

  UInt8 off = 0;
  ASSERT_EQ(envelope.DoCommand(kEnvelopeCmd_SetSyncLRChannels, &off), 0);
  EXPECT_EQ(envelope.GetParameterValue(0), 0.0f) << "the program keeps the flag";
  ASSERT_EQ(envelope.DoSetParameterValue(0, 3.7f), 0);
  EXPECT_EQ(envelope.GetParameterValue(0), 3.0f);
  EXPECT_FALSE(envelope.AreChannelsInSync()) << "the live flag waits for the program";
  EXPECT_EQ(envelope.DoSetParameterValue(0, -2.0f), 0);
  EXPECT_EQ(envelope.GetParameterValue(0), 0.0f);
  EXPECT_EQ(envelope.DoSetParameterValue(0, NAN), kResultBadValue);
  EXPECT_EQ(envelope.DoSetParameterValue(1, 1.0f), kResultIndexOutOfRange);
  EXPECT_EQ(envelope.GetParameterValue(1), 0.0f);
  ASSERT_EQ(envelope.DoSetParameterValue(0, 1.0f), 0);

  pane.mMessages.clear();
  pane.mSync.clear();
  ASSERT_EQ(envelope.DoSetCurrentProgram(0), 0);
  EXPECT_TRUE(envelope.AreChannelsInSync());
  EXPECT_EQ(pane.mMessages, std::vector<SInt32>{kEnvelopeCmd_SetSyncLRChannels});
  EXPECT_EQ(pane.mSync, std::vector<UInt8>{1});
  EXPECT_EQ(envelope.GetParameterValue(0), 1.0f);
  EXPECT_EQ(envelope.GetChunk(nullptr, false, nullptr), kResultNotImplemented);
  pane.SetManager(nullptr);
}

}  // namespace tph::test
