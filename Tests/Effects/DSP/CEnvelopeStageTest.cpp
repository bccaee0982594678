/*
 * Checks the gain ramp of CEnvelopeStage from outside: a test builds a stage from start gain, end
 * gain, length and frame offset, gives it a shape, and compares the gains it answers with a
 * formula, a plain straight stage or a copy. GetEnvelopeValue is the yardstick for the block path:
 * what ApplyEnvelope writes, with or without PrepareGains, must equal the sample times that gain.
 * Refusals are checked twice, by their result code and by the stage still answering as before.
 * Several tests carry one stage from step to step, so the order of their lines matters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

#include "ClassLib/LException.h"
#include "Core/Errors/ResultCodes.h"
#include "Effects/DSP/CEnvelopeStage.h"
#include "Signal/BSpline/CBSpline.h"
#include "System/Testing/SystemTesting.h"
#include "System/VectorUnits.h"

namespace {

// The error constants are narrowed to SInt16 so that they compare equal to the 16-bit results of
// the stage's methods.
constexpr SInt16 kNil = static_cast<SInt16>(err_NilPointer);
constexpr SInt16 kAssert = static_cast<SInt16>(err_AssertFailed);
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Does not check the kind, so that the refusal tests can ask for kinds 4 and 9. The braces zero
// the rest of the record, leaving no control points. The default exponent 0.5 is the one whose
// power is exactly 1, a straight line.
EnvelopeFadePrms Shape(SInt32 inKind, double inExponent = 0.5) {
  EnvelopeFadePrms prms{};
  prms.kind = inKind;
  prms.exponent = inExponent;
  return prms;
}

// Fills x and y in list order and sets the count from the list without holding it to the record's
// 64 points, so a caller must not pass more. NaN coordinates go through unchanged, which the
// refusal test needs.
EnvelopeFadePrms Points(std::initializer_list<std::pair<double, double>> inPoints) {
  EnvelopeFadePrms prms{};
  prms.kind = kEnvFadeByControlPoints;
  prms.controlPoints.count = SInt32(inPoints.size());
  SInt32 i = 0;
  for (const auto& [x, y] : inPoints) {
    prms.controlPoints.x[i] = x;
    prms.controlPoints.y[i] = y;
    ++i;
  }
  return prms;
}

// Entry j of the stage's table.
double Entry(const CEnvelopeStage& inStage, UInt32 inIndex) {
  // The lookup takes a position from 0 to 1, not an index. Dividing by the length less one puts
  // entry 0 at exactly 0.0 and the last entry at exactly 1.0.
  return inStage.Norm2TableValue(double(inIndex) / (CEnvelopeStage::kTableLength - 1));
}

}  // namespace

// Applied over a run of frames, every vector unit gives each sample times the float of the frame's own
// gain, bit for bit, and the last frame's gain: runs from before the offset into the ramp, across its
// last frame into the end gain, wholly inside, shorter than a vector, and of every shape with a table.
TEST(CEnvelopeStage, AppliedGainsAreTheFramesOwnOnEveryVectorUnit) {
  using platform::vector::VectorUnit;
  struct Shaped {
    const char* name;
    EnvelopeFadePrms shape;
    double start, end;
    SInt64 length;
    bool inverted;
  };
  // The lengths differ on purpose: 4096 is a power of two, 4409 and 1001 are odd, 88200 is far
  // longer than the table, and 1 leaves no room between the two gains.
  const Shaped shapes[] = {
      {"straight fade-in", Shape(kEnvFadeByExponent, 0.5), 0.0, 1.0, 4096, false},
      {"power 0.2 fade-out", Shape(kEnvFadeByExponent, 0.2), 0.8, 0.0, 4409, false},
      {"control points", Points({{0.5, 0.5}}), 0.0, 0.5, 88200, false},
      {"inverted", Shape(kEnvFadeByExponent, 0.7), 0.2, 1.0, 1001, true},
      {"one frame", Shape(kEnvFadeByExponent, 0.5), 1.0, 0.0, 1, false},
  };
  struct Run {
    const char* name;
    SInt64 fromOffset;  // the first frame, from the stage's offset
    UInt32 count;
  };
  // Large enough that runs beginning before the offset still have a frame number of 0 or more. The
  // earliest belongs to the one-frame shape: 1 - 100 = -99, which is frame 9901.
  constexpr UInt64 kOffset = 10000;
  for (const Shaped& shaped : shapes) {
    // Built anew for each shape because two runs depend on its length. For 4096 frames, "across
    // the end" covers 3996 to 4228 from the offset, so its last 133 frames lie in the end gain.
    // Counts such as 517 and 233 are no multiple of 8 or 16 floats, so frames are left over after
    // the full vectors.
    const Run runs[] = {
        {"into the ramp", -37, 300},
        {"inside", 5, 517},
        {"short", 3, 3},
        {"across the end", shaped.length - 100, 233},
        {"the whole ramp", 0, UInt32(shaped.length) + 1},
    };
    CEnvelopeStage stage(shaped.start, shaped.end, shaped.length, kOffset);
    ASSERT_EQ(stage.SetEnvelopeFadePrms(&shaped.shape), 0) << shaped.name;
    ASSERT_TRUE(stage.HasTable()) << shaped.name;
    if (shaped.inverted) {
      ASSERT_EQ(stage.DoInvertEnvelope(true, 1.25f), 0);
    }
    // The same stage with its ramp's gains prepared gives the same samples.
    CEnvelopeStage prepared(stage);
    // Comes after the shape and the inversion were set on the source, since a later change of
    // either would drop the prepared gains.
    prepared.PrepareGains();
    ASSERT_TRUE(prepared.UsesPreparedGains()) << shaped.name;
    for (const CEnvelopeStage* applied : {&stage, &prepared}) {
      for (VectorUnit unit : {VectorUnit::Base, VectorUnit::AVX2, VectorUnit::AVX512}) {
        // A unit the machine does not have is skipped, so how much this test covers depends on
        // where it runs. The comparison relies on the enumerators rising from Base to AVX512.
        if (unit > platform::vector::DetectedVectorUnit()) continue;
        SystemTesting::LimitVectorUnit(unit);
        for (const Run& run : runs) {
          if (run.fromOffset + SInt64(kOffset) < 0 || run.count == 0) continue;
          const UInt64 first = UInt64(SInt64(kOffset) + run.fromOffset);
          std::vector<float> left(run.count), right(run.count);
          for (UInt32 i = 0; i < run.count; ++i) {
            // The channels differ in size, speed and sign, so swapped channels or a gain taken
            // from a neighbouring frame would show. The added 0.01 keeps the first left sample
            // from being 0, which would hide its gain.
            left[i] = 0.9f * std::sin(0.37f * float(i)) + 0.01f;
            right[i] = -0.6f * std::cos(0.11f * float(i));
          }
          // ApplyEnvelope works in place, so the input is kept for the expected values. The
          // one-channel buffer must also be copied here, before the two-channel call changes left.
          const std::vector<float> leftBefore = left, rightBefore = right;
          std::vector<float> single = left;
          const float lastGain = applied->ApplyEnvelope(first, left.data(), right.data(), run.count);
          applied->ApplyEnvelope(first, single.data(), nullptr, run.count);
          for (UInt32 i = 0; i < run.count; ++i) {
            // The expected gain comes from the unprepared stage for both candidates. It is rounded
            // to float before the multiplication; multiplying in double and rounding afterwards
            // could differ in the last bit.
            const float gain = float(stage.GetEnvelopeValue(first + i));
            const float wantLeft = leftBefore[i] * gain;
            const float wantRight = rightBefore[i] * gain;
            // Bytes are compared because == takes 0.0 and -0.0 as equal. A negative right sample
            // times a gain of 0 must give -0.0 on each unit.
            ASSERT_EQ(std::memcmp(&left[i], &wantLeft, sizeof(float)), 0)
                << shaped.name << ", " << run.name << ", unit " << int(unit)
                << (applied == &prepared ? ", prepared" : "") << ", frame " << i;
            ASSERT_EQ(std::memcmp(&right[i], &wantRight, sizeof(float)), 0) << shaped.name << ", " << run.name;
            ASSERT_EQ(std::memcmp(&single[i], &wantLeft, sizeof(float)), 0) << shaped.name << ", " << run.name;
          }
          EXPECT_EQ(lastGain, float(stage.GetEnvelopeValue(first + run.count - 1))) << shaped.name << ", " << run.name;
        }
      }
    }
    // The limit outlasts the loops above, so it is raised again to the widest unit before the next
    // shape and the tests that follow.
    SystemTesting::LimitVectorUnit(VectorUnit::AVX512);
  }
}

// Prepared gains serve only the stage as it was prepared: after any change of its gains, length, inversion
// or table it applies its new gains (until prepared again); a level, a stage without a table, an endless
// one and a ramp longer than 2^17 frames are not prepared; a copy shares what was prepared, a move keeps it.
TEST(CEnvelopeStage, PreparedGainsFollowEveryChange) {
  const EnvelopeFadePrms straight = Shape(kEnvFadeByExponent, 0.5);
  const EnvelopeFadePrms bent = Shape(kEnvFadeByExponent, 0.2);
  // Static, so that the lambda using it needs no capture; only a lambda without captures converts
  // to the plain function pointer in Change.
  static const double kTable[] = {0.0, 0.3, 1.0};
  struct Change {
    const char* name;
    void (*change)(CEnvelopeStage&, const EnvelopeFadePrms&);
  };
  // Each entry departs from the state built in the loop below (gains 0 to 1, 4096 frames,
  // straight, not inverted). A new offset is missing here because it does not drop prepared gains;
  // it is checked after the loop.
  const Change changes[] = {
      {"start gain", [](CEnvelopeStage& s, const EnvelopeFadePrms&) { s.SetEnvStartGainValue(0.25); }},
      {"end gain", [](CEnvelopeStage& s, const EnvelopeFadePrms&) { s.SetEnvEndGainValue(0.5); }},
      {"length", [](CEnvelopeStage& s, const EnvelopeFadePrms&) { s.SetEnvLength(3000); }},
      {"inversion", [](CEnvelopeStage& s, const EnvelopeFadePrms&) { s.DoInvertEnvelope(true, 1.0f); }},
      {"shape", [](CEnvelopeStage& s, const EnvelopeFadePrms& inBent) { s.SetEnvelopeFadePrms(&inBent); }},
      {"table", [](CEnvelopeStage& s, const EnvelopeFadePrms&) { s.SetTable(kTable, 3); }},
  };
  // Every sample of a run over the ramp and past it is the sample times its frame's gain.
  const auto expectFramesOwnGains = [](const CEnvelopeStage& inStage, const char* inName) {
    // Counted from the offset at frame 500, the 4096-frame ramp ends inside the run and leaves 604
    // frames of end gain. With the length changed to 3000 there are 1700 such frames, so gains
    // kept from the old length would show.
    constexpr UInt32 kCount = 4700;
    std::vector<float> samples(kCount, 0.75f);
    inStage.ApplyEnvelope(500, samples.data(), nullptr, kCount);
    for (UInt32 i = 0; i < kCount; ++i) {
      const float want = 0.75f * float(inStage.GetEnvelopeValue(500 + i));
      ASSERT_EQ(std::memcmp(&samples[i], &want, sizeof want), 0) << inName << ", frame " << i;
    }
  };
  for (const Change& change : changes) {
    CEnvelopeStage stage(0.0, 1.0, 4096, 500);
    ASSERT_EQ(stage.SetEnvelopeFadePrms(&straight), 0);
    stage.PrepareGains();
    ASSERT_TRUE(stage.UsesPreparedGains()) << change.name;
    // The stage is applied once right after the change, without prepared gains, and once after
    // preparing again. The first pass catches stale gains, the second a preparation that missed
    // the change.
    change.change(stage, bent);
    EXPECT_FALSE(stage.UsesPreparedGains()) << change.name;
    expectFramesOwnGains(stage, change.name);
    stage.PrepareGains();
    EXPECT_TRUE(stage.UsesPreparedGains()) << change.name;
    expectFramesOwnGains(stage, change.name);
    const CEnvelopeStage copy(stage);
    EXPECT_TRUE(copy.UsesPreparedGains()) << change.name;
  }
  CEnvelopeStage moved(0.0, 1.0, 4096, 500);
  ASSERT_EQ(moved.SetEnvelopeFadePrms(&straight), 0);
  moved.PrepareGains();
  // A ramp's gains depend on the distance from the offset, so moving the stage leaves them valid.
  // The change stamp does move with the offset, as the last test shows, so a new stamp does not by
  // itself mean that the gains were dropped.
  moved.SetEnvFrameOffset(0);
  EXPECT_TRUE(moved.UsesPreparedGains());

  struct Unprepared {
    const char* name;
    double start, end;
    SInt64 length;
    bool shaped;
    bool prepared;
  };
  // The limit is inclusive: 131072 frames are prepared, 131073 are not. The level has a table and
  // an ordinary length, so its equal gains are the only reason it is left out.
  const Unprepared stages[] = {
      {"a level", 0.5, 0.5, 4096, true, false},
      {"no table", 0.0, 1.0, 4096, false, false},
      {"endless", 0.0, 1.0, -1, true, false},
      {"2^17 frames", 0.0, 1.0, SInt64(1) << 17, true, true},
      {"longer than 2^17 frames", 0.0, 1.0, (SInt64(1) << 17) + 1, true, false},
  };
  for (const Unprepared& u : stages) {
    CEnvelopeStage stage(u.start, u.end, u.length, 0);
    if (u.shaped) {
      ASSERT_EQ(stage.SetEnvelopeFadePrms(&straight), 0);
    }
    stage.PrepareGains();
    EXPECT_EQ(stage.UsesPreparedGains(), u.prepared) << u.name;
  }
}

// A new stage is a straight line without a table; outside its frames it holds its gains.
TEST(CEnvelopeStage, GainsAtFrames) {
  struct Case {
    const char* name;
    SInt64 length;
    UInt64 frame;
    double gain;
  };
  // Half way is 1.0 + (0.0 - 1.0) * 50 / 100 = 0.5. With length 0 the step falls on the offset
  // itself: frame 999 still has the start gain and frame 1000 already the end gain.
  const Case cases[] = {
      {"before the offset", 100, 999, 1.0}, {"at the offset", 100, 1000, 1.0}, {"half way", 100, 1050, 0.5},
      {"at the end", 100, 1100, 0.0},       {"after the end", 100, 1101, 0.0}, {"length 0 at the offset", 0, 1000, 0.0},
      {"length 0 before", 0, 999, 1.0},     {"endless", -1, 5000, 0.0},
  };
  for (const Case& c : cases) {
    const CEnvelopeStage stage(1.0, 0.0, c.length, 1000);
    EXPECT_FALSE(stage.HasTable());
    EXPECT_DOUBLE_EQ(stage.GetEnvelopeValue(c.frame), c.gain) << c.name;
  }
  const CEnvelopeStage fresh(1.0, 0.0, 100, 1000);
  // -1 stands for no exponent, not for no table: a stage shaped by control points answers it too.
  // HasTable tells the two apart.
  EXPECT_EQ(fresh.GetTableExponent(), -1.0);
}

// The table of each kind, the exponent's limits and the power curve against its formula.
TEST(CEnvelopeStage, PowerCurves) {
  const CEnvelopeStage line(0.2, 0.8, 1000, 50);
  CEnvelopeStage stage(0.2, 0.8, 1000, 50);
  EnvelopeFadePrms prms = Shape(kEnvFadeByExponent, 0.5);
  ASSERT_EQ(stage.SetEnvelopeFadePrms(&prms), 0);
  // Exponent 0.5 gives the power 0.5 * 1.98 + 0.01 = 1, so the table must reproduce the line,
  // though only to within rounding. The frames reach past both ends of the ramp, which runs from
  // 50 to 1050.
  for (UInt64 f = 0; f <= 1100; f += 7) EXPECT_NEAR(stage.GetEnvelopeValue(f), line.GetEnvelopeValue(f), 1e-12) << f;

  for (const double e : {0.25, 0.5, 0.75}) {
    prms.exponent = e;
    ASSERT_EQ(stage.SetEnvelopeFadePrms(&prms), 0);
    EXPECT_EQ(stage.GetTableExponent(), e);
    // The two halves mirror each other: 0.25 gives the power 0.505 and 0.75 gives 1 / 0.505, about
    // 1.98. Entry 2048 is then about 0.295 for the first and 0.747 for the second, so a higher
    // exponent rises earlier.
    const double k = e <= 0.5 ? e * 1.98 + 0.01 : 1.0 / ((1.0 - e) * 1.98 + 0.01);
    for (const UInt32 i : {0u, 1u, 100u, 2048u, 4000u, 4094u})
      EXPECT_NEAR(Entry(stage, i), 1.0 - std::pow(1.0 - i / 4095.0, k), 1e-12) << e << " entry " << i;
    EXPECT_EQ(Entry(stage, 4095), 1.0);
  }
  struct Limit {
    double asked, stored;
  };
  // Finite exponents outside 0.01 to 0.99 are held to that range and accepted; only NaN and
  // infinity are refused.
  for (const Limit& l : {Limit{0.001, 0.01}, Limit{-3.0, 0.01}, Limit{1.0, 0.99}, Limit{7.0, 0.99}}) {
    prms.exponent = l.asked;
    ASSERT_EQ(stage.SetEnvelopeFadePrms(&prms), 0);
    EXPECT_EQ(stage.GetTableExponent(), l.stored) << l.asked;
  }

  // Kind 0 jumps to the end gain at the offset, kind 1 holds the start gain up to the end.
  prms = Shape(kEnvFadeJump, 0.3);
  ASSERT_EQ(stage.SetEnvelopeFadePrms(&prms), 0);
  // The 0.3 passed in is ignored. Jump stores 1.0 and hold stores 0.0, values the power curve
  // cannot have because its exponents stay within 0.01 to 0.99.
  EXPECT_EQ(stage.GetTableExponent(), 1.0);
  EXPECT_EQ(stage.GetEnvelopeValue(49), 0.2);
  for (const UInt64 f : {50, 51, 500, 1050, 2000}) EXPECT_DOUBLE_EQ(stage.GetEnvelopeValue(f), 0.8) << f;
  prms = Shape(kEnvFadeHold, 0.3);
  ASSERT_EQ(stage.SetEnvelopeFadePrms(&prms), 0);
  EXPECT_EQ(stage.GetTableExponent(), 0.0);
  for (const UInt64 f : {50, 500, 1049}) EXPECT_DOUBLE_EQ(stage.GetEnvelopeValue(f), 0.2) << f;
  EXPECT_DOUBLE_EQ(stage.GetEnvelopeValue(1051), 0.8);
}

// An inverted stage answers the symmetric value less its own gain: at frame 25 the ramp has 0.25,
// so the answer is 1.0 - 0.25 = 0.75.
TEST(CEnvelopeStage, InvertedAboutTheSymmetricValue) {
  CEnvelopeStage stage(0.0, 1.0, 100, 0);
  ASSERT_EQ(stage.DoInvertEnvelope(true, 1.0f), 0);
  EXPECT_TRUE(stage.IsInverted());
  EXPECT_EQ(stage.GetSymmetricInvValue(), 1.0);
  EXPECT_DOUBLE_EQ(stage.GetEnvelopeValue(0), 1.0);
  EXPECT_DOUBLE_EQ(stage.GetEnvelopeValue(25), 0.75);
  EXPECT_DOUBLE_EQ(stage.GetEnvelopeValue(100), 0.0);
}

// One point on the diagonal gives the straight line; a point in the corner (0, 1) gives the curve
// x = t^2, y = 2t - t^2, that is y = 2 sqrt(x) - x.
TEST(CEnvelopeStage, BezierTables) {
  CEnvelopeStage stage(0.0, 1.0, 4096, 0);
  EnvelopeFadePrms prms = Points({{0.5, 0.5}});
  ASSERT_EQ(stage.SetEnvelopeFadePrms(&prms), 0);
  EXPECT_EQ(stage.GetTableExponent(), -1.0);
  ASSERT_NE(stage.GetBezierCurve(), nullptr);
  // The curve's fixed ends (0, 0) and (1, 1) count as points as well, so n control points give
  // degree n + 1: 2 here, and 65 for the 64 points below.
  EXPECT_EQ(stage.GetBezierCurve()->GetDegree(), 2);
  EXPECT_EQ(Entry(stage, 0), 0.0);
  // The tolerance is just over one table step. It has to be that wide because the line is taken as
  // j / 4096 while the last entry stands for 1.0, a whole step above 4095 / 4096.
  for (UInt32 j = 1; j < CEnvelopeStage::kTableLength; ++j)
    ASSERT_NEAR(Entry(stage, j), j / 4096.0, 1.01 / 4096) << j;

  prms = Points({{0.0, 1.0}});
  ASSERT_EQ(stage.SetEnvelopeFadePrms(&prms), 0);
  // At t = 0.5 the curve passes x = 0.25, y = 0.75, and 2 * 0.5 - 0.25 gives the same. The
  // tolerance is wider than for the line because the curve starts out vertically, where a small
  // error in x becomes a large one in y.
  for (UInt32 j = 1; j < CEnvelopeStage::kTableLength; j += 5) {
    const double x = j / 4096.0;
    ASSERT_NEAR(Entry(stage, j), 2.0 * std::sqrt(x) - x, 2e-3) << j;
  }

  // Moving a point rebuilds the table; the last of 64 points can be moved, an index at the count not.
  EnvelopeFadePrms many{};
  many.kind = kEnvFadeByControlPoints;
  many.controlPoints.count = 64;
  // Evenly spaced points on the diagonal, 1/65 to 64/65, keep the curve a straight line whatever
  // its degree, so the middle entry is known to be near 0.5.
  for (SInt32 i = 0; i < 64; ++i) many.controlPoints.x[i] = many.controlPoints.y[i] = (i + 1) / 65.0;
  ASSERT_EQ(stage.SetEnvelopeFadePrms(&many), 0);
  EXPECT_EQ(stage.GetBezierCurve()->GetDegree(), 65);
  EXPECT_NEAR(Entry(stage, 2048), 0.5, 1.01 / 4096);
  EXPECT_EQ(stage.SetEnvFadeControlPoint(63, 1.5, -2.0), 0);  // held to 0 .. 1
  double x = 0, y = 0;
  ASSERT_EQ(stage.GetEnvFadeControlPoint(63, &x, &y), 0);
  EXPECT_EQ(x, 1.0);
  EXPECT_EQ(y, 0.0);
  // On the straight line this entry was about 0.977. Pulling the last point down to (1, 0) lowers
  // the curve near its end, so a value below 0.97 shows that the table was rebuilt and not just
  // the point stored.
  EXPECT_LT(Entry(stage, 4000), 0.97);
  EXPECT_EQ(stage.SetEnvFadeControlPoint(64, 0.5, 0.5), kAssert);
  EXPECT_EQ(stage.GetEnvFadeControlPoint(64, &x, &y), kAssert);
  EXPECT_EQ(stage.GetEnvFadeControlPoint(0, nullptr, &y), kNil);
}

// What is refused leaves the stage's shape, table and gains as they were.
TEST(CEnvelopeStage, RefusedShapesKeepTheStage) {
  CEnvelopeStage stage(0.0, 1.0, 4096, 0);
  const EnvelopeFadePrms kept = Points({{0.2, 0.7}, {0.6, 0.9}});
  ASSERT_EQ(stage.SetEnvelopeFadePrms(&kept), 0);
  const double before = stage.GetEnvelopeValue(1000);

  struct Case {
    const char* name;
    EnvelopeFadePrms prms;
    SInt16 result;
  };
  // The counts are overwritten after a valid record was built, so the count is the only thing
  // wrong with it. 65 is the first count above the limit.
  EnvelopeFadePrms negative = Points({{0.5, 0.5}});
  negative.controlPoints.count = -1;
  EnvelopeFadePrms tooMany = Points({{0.5, 0.5}});
  tooMany.controlPoints.count = 65;
  const Case cases[] = {
      {"unknown kind", Shape(4), kResultBadValue},
      {"exponent not a number", Shape(kEnvFadeByExponent, kNaN), kResultBadValue},
      {"infinite exponent", Shape(kEnvFadeByExponent, INFINITY), kResultBadValue},
      {"count below 0", negative, kResultBadValue},
      {"count above 64", tooMany, kResultBadValue},
      {"point not a number", Points({{0.5, kNaN}}), kResultBadValue},
  };
  for (const Case& c : cases) EXPECT_EQ(stage.SetEnvelopeFadePrms(&c.prms), c.result) << c.name;
  EXPECT_EQ(stage.SetTableByBezier(&tooMany.controlPoints), kResultBadValue);
  EXPECT_EQ(stage.SetTableByExponent(kNaN), kResultBadValue);
  EXPECT_EQ(stage.SetEnvelopeFadePrms(nullptr), kNil);
  EXPECT_EQ(stage.SetEnvFadeControlPoint(0, kNaN, 0.5), kResultBadValue);
  EXPECT_EQ(stage.SetEnvStartGainValue(kNaN), kResultBadValue);
  EXPECT_EQ(stage.SetEnvEndGainValue(-INFINITY), kResultBadValue);
  // 65 is the degree that 64 points need, so 66 is the first one too high.
  EXPECT_EQ(stage.InitializeBezier(66), kAssert);

  CEnvelopeStage::EnvFadeControlPointArray array{};
  array.count = 2;
  // The first item is valid and the second is not. The call must check both before moving either,
  // and y[0] still being 0.7 further down shows that the first was not applied.
  array.points[0] = {0, 0.1, 0.1};
  array.points[1] = {2, 0.9, 0.9};  // index at the count
  EXPECT_EQ(stage.SetEnvFadeControlPoint(&array), kAssert);
  array.count = 65;
  EXPECT_EQ(stage.SetEnvFadeControlPoint(&array), kResultBadValue);
  array.count = 0;
  EXPECT_EQ(stage.SetEnvFadeControlPoint(&array), kAssert);
  // The casts choose between the two pointer overloads, which a bare nullptr would leave
  // ambiguous. They answer differently: a null array is the nil error, a null single point a bad
  // value.
  EXPECT_EQ(stage.SetEnvFadeControlPoint(static_cast<const CEnvelopeStage::EnvFadeControlPointArray*>(nullptr)), kNil);
  EXPECT_EQ(stage.SetEnvFadeControlPoint(static_cast<const CEnvelopeStage::EnvFadeControlPoint*>(nullptr)),
            kResultBadValue);

  EnvelopeFadePrms now{};
  ASSERT_EQ(stage.GetEnvelopeFadePrms(&now), 0);
  EXPECT_EQ(now.kind, kEnvFadeByControlPoints);
  ASSERT_EQ(now.controlPoints.count, 2);
  EXPECT_EQ(now.controlPoints.x[1], 0.6);
  EXPECT_EQ(now.controlPoints.y[0], 0.7);
  EXPECT_EQ(stage.GetEnvelopeValue(1000), before);
  EXPECT_EQ(stage.GetEnvStartGainValue(), 0.0);
  EXPECT_EQ(stage.GetEnvEndGainValue(), 1.0);
  EXPECT_EQ(stage.GetEnvelopeFadePrms(nullptr), kNil);
}

// Points by kind: kinds 0 and 1 answer fixed points and take none, kind 2 takes a height as its
// exponent, kind 3 takes several points at once.
TEST(CEnvelopeStage, ControlPointsByKind) {
  CEnvelopeStage stage(0.0, 1.0, 100, 0);
  CEnvelopeStage::EnvFadeControlPoint point{0, 0.0, 0.0};
  struct Case {
    SInt32 kind;
    double y;
  };
  // The power curve comes last because the lines after the loop need a stage of that kind. Its
  // point stands at x = 0.5 with the exponent as height, so asking for (0.4, 0.8) only sets the
  // exponent to 0.8.
  for (const Case& c : {Case{kEnvFadeJump, 1.0}, Case{kEnvFadeHold, 0.0}, Case{kEnvFadeByExponent, 0.3}}) {
    const EnvelopeFadePrms prms = Shape(c.kind, 0.3);
    ASSERT_EQ(stage.SetEnvelopeFadePrms(&prms), 0);
    ASSERT_EQ(stage.GetEnvFadeControlPoint(&point), 0);
    EXPECT_EQ(point.x, 0.5) << c.kind;
    EXPECT_EQ(point.y, c.y) << c.kind;
  }
  EXPECT_EQ(stage.SetEnvFadeControlPoint(0, 0.4, 0.8), 0);
  EXPECT_EQ(stage.GetTableExponent(), 0.8);
  CEnvelopeStage::EnvFadeControlPointArray array{};
  array.count = 2;
  EXPECT_EQ(stage.SetEnvFadeControlPoint(&array), kResultBadValue);

  const EnvelopeFadePrms three = Points({{0.1, 0.1}, {0.5, 0.5}, {0.9, 0.9}});
  ASSERT_EQ(stage.SetEnvelopeFadePrms(&three), 0);
  array.count = 2;
  // Each item names its point by index, so items may come in any order and may be fewer than the
  // curve's points; index 2 is valid because the curve has three.
  array.points[0] = {2, 0.95, 0.2};
  array.points[1] = {0, 0.05, 0.8};
  ASSERT_EQ(stage.SetEnvFadeControlPoint(&array), 0);
  double x = 0, y = 0;
  ASSERT_EQ(stage.GetEnvFadeControlPoint(0, &x, &y), 0);
  EXPECT_EQ(x, 0.05);
  EXPECT_EQ(y, 0.8);
  ASSERT_EQ(stage.GetEnvFadeControlPoint(2, &x, &y), 0);
  EXPECT_EQ(x, 0.95);
  EXPECT_EQ(y, 0.2);
}

// A copy answers like its source at every frame, a stage without a shape staying a straight line.
TEST(CEnvelopeStage, CopiesKeepEverything) {
  CEnvelopeStage curved(0.25, 0.75, 300, 40);
  const EnvelopeFadePrms prms = Points({{0.1, 0.9}, {0.3, 0.2}});
  ASSERT_EQ(curved.SetEnvelopeFadePrms(&prms), 0);
  ASSERT_EQ(curved.DoInvertEnvelope(true, 1.0f), 0);
  CEnvelopeStage straight(0.25, 0.75, 300, 40);
  for (const CEnvelopeStage* source : {&curved, &straight}) {
    const CEnvelopeStage copy(source);
    // Starts with values that differ from the source in all four arguments, so a field the
    // assignment left out would show.
    CEnvelopeStage assigned(9.0, 9.0, 1, 1);
    assigned = *source;
    for (const CEnvelopeStage* stage : {&copy, static_cast<const CEnvelopeStage*>(&assigned)}) {
      // This holds for the inverted source too: inversion changes the gains answered at frames,
      // not the stored start and end gains.
      EXPECT_EQ(stage->GetEnvStartGainValue(), 0.25);
      EXPECT_EQ(stage->GetEnvEndGainValue(), 0.75);
      EXPECT_EQ(stage->GetEnvLength(), 300);
      EXPECT_EQ(stage->GetEnvFrameOffset(), 40u);
      EXPECT_EQ(stage->IsInverted(), source->IsInverted());
      EXPECT_EQ(stage->HasTable(), source->HasTable());
      EXPECT_EQ(stage->GetTableExponent(), source->GetTableExponent());
      EnvelopeFadePrms a{}, b{};
      ASSERT_EQ(stage->GetEnvelopeFadePrms(&a), 0);
      ASSERT_EQ(source->GetEnvelopeFadePrms(&b), 0);
      EXPECT_EQ(a.kind, b.kind);
      if (a.kind == kEnvFadeByControlPoints) {
        ASSERT_EQ(a.controlPoints.count, b.controlPoints.count);
        EXPECT_EQ(a.controlPoints.x[0], b.controlPoints.x[0]);
        EXPECT_EQ(a.controlPoints.y[1], b.controlPoints.y[1]);
      }
      // The ramp runs from frame 40 to 340, so these frames cover both held gains as well.
      // Equality is exact because a copy must use the same table, not one that is merely close.
      for (UInt64 f = 0; f < 400; f += 3) ASSERT_EQ(stage->GetEnvelopeValue(f), source->GetEnvelopeValue(f)) << f;
    }
  }
}

namespace {

// Every change of a stage takes a stamp no stage had; what leaves it as it was keeps the stamp.
TEST(CEnvelopeStageStamp, EveryChangeTakesANewStampAndEveryRefusalKeepsIt) {
  CEnvelopeStage stage(0.0, 1.0, 1000, 10);
  BezierEnvCntrlPoints points{};
  points.count = 1;
  points.x[0] = 0.3;
  points.y[0] = 0.7;
  const EnvelopeFadePrms bezier = Points({{0.3, 0.7}});
  const CEnvelopeStage::EnvFadeControlPoint point{0, 0.4, 0.6};
  struct Case {
    const char* what;
    // A std::function rather than a function pointer, because some of the cases capture the
    // records above.
    std::function<SInt16(CEnvelopeStage&)> change;
    bool changes;
  };
  // The cases run in this order on one stage and build on each other: moving a point of the curve
  // and making a table from the stored points need the shape by points set before them.
  const std::vector<Case> cases = {
      {"start gain", [](CEnvelopeStage& s) { return s.SetEnvStartGainValue(0.5); }, true},
      {"end gain", [](CEnvelopeStage& s) { return s.SetEnvEndGainValue(0.5); }, true},
      {"length", [](CEnvelopeStage& s) { return s.SetEnvLength(500); }, true},
      {"offset", [](CEnvelopeStage& s) { return s.SetEnvFrameOffset(20); }, true},
      {"shape by exponent", [](CEnvelopeStage& s) { auto p = Shape(kEnvFadeByExponent, 0.3); return s.SetEnvelopeFadePrms(&p); }, true},
      {"shape jump", [](CEnvelopeStage& s) { auto p = Shape(kEnvFadeJump); return s.SetEnvelopeFadePrms(&p); }, true},
      {"shape by points", [&](CEnvelopeStage& s) { return s.SetEnvelopeFadePrms(&bezier); }, true},
      {"a point of the curve", [&](CEnvelopeStage& s) { return s.SetEnvFadeControlPoint(&point); }, true},
      {"a point by index", [](CEnvelopeStage& s) { return s.SetEnvFadeControlPoint(0, 0.2, 0.9); }, true},
      {"table by the stored points", [](CEnvelopeStage& s) { return s.SetTableByBezier(nullptr); }, true},
      {"table by points", [&](CEnvelopeStage& s) { return s.SetTableByBezier(&points); }, true},
      {"table by exponent", [](CEnvelopeStage& s) { return s.SetTableByExponent(0.4); }, true},
      {"no table", [](CEnvelopeStage& s) { return s.SetTableByExponent(-1.0); }, true},
      {"the curve's degree", [](CEnvelopeStage& s) { return s.InitializeBezier(4); }, true},
      {"inversion", [](CEnvelopeStage& s) { return s.DoInvertEnvelope(true, 1.0f); }, true},
      {"a table given", [](CEnvelopeStage& s) { const double v[2] = {0.0, 1.0}; return s.SetTable(v, 2); }, true},
      {"copied over", [](CEnvelopeStage& s) { s = CEnvelopeStage(0.2, 0.3, 40, 0); return SInt16(0); }, true},
      {"refused gain", [](CEnvelopeStage& s) { return s.SetEnvEndGainValue(kNaN); }, false},
      {"refused shape", [](CEnvelopeStage& s) { auto p = Shape(9); return s.SetEnvelopeFadePrms(&p); }, false},
      {"refused exponent", [](CEnvelopeStage& s) { return s.SetTableByExponent(kNaN); }, false},
      {"refused degree", [](CEnvelopeStage& s) { return s.InitializeBezier(0); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Read again for each case, because the stage keeps the changes of the cases before it.
    const UInt64 before = stage.GetChangeStamp();
    c.change(stage);
    if (c.changes)
      EXPECT_GT(stage.GetChangeStamp(), before);
    else
      EXPECT_EQ(stage.GetChangeStamp(), before);
  }
  // A copy is a stage of its own: its stamp is none the source had.
  const CEnvelopeStage copy(&stage);
  EXPECT_GT(copy.GetChangeStamp(), stage.GetChangeStamp());
  const CEnvelopeStage other(0.0, 1.0, 1000, 10);
  EXPECT_NE(other.GetChangeStamp(), copy.GetChangeStamp());
}

}  // namespace
