/*
 * Shapes audio gains by turning a fade shape into a table of 4096 values and multiplying samples
 * by what the table gives along the ramp. A shape setter checks its input, gets a power or Bezier
 * table from a small store of recent ones, hands it to the base with SetTable, and only then
 * records the shape and takes a new stamp through Changed. PrepareGains can work out a ramp's
 * float gains once and share them between stages; ApplyEnvelope multiplies by them while they
 * match the stage and otherwise runs RampKernel. Both ways must keep to the arithmetic of GainAt,
 * which also covers the frames outside the ramp. The stores of tables, gains and curves are shared
 * by all stages under mutexes, which the setters and PrepareGains take.
 */
#include "Effects/DSP/CEnvelopeStage.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <memory>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

#include "ClassLib/LException.h"
#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"
#include "Signal/BSpline/CBSpline.h"
#include "System/VectorUnits.h"

namespace {

constexpr UInt32 kCurvePoints = CEnvelopeStage::kTableLength + 1;  // t = i / 4096, i = 0 .. 4096
// 64 control points and the two fixed ends make a polygon of 66 points, which is a curve of degree
// 65.
constexpr SInt32 kMaxDegree = kEnvMaxControlPoints + 1;

// Reports a failure and hands the same result back, so it can wrap a return expression; 0 passes
// silently.
SInt16 Traced(const char* inWhat, SInt16 inResult) {
  if (inResult != 0) DoErrorDebug(inWhat, inResult);
  return inResult;
}

// std::clamp hands a NaN back as it came, so values are checked for being finite before they get
// here.
double Unit(double inValue) { return std::clamp(inValue, 0.0, 1.0); }

// The shape is 1 - (1 - t)^k. An exponent of 0.5 gives k = 0.5 * 1.98 + 0.01 = 1, the straight
// line; 0.01 gives k = 0.0298, so halfway along the value is only about 0.02; 0.99 gives the
// reciprocal, about 33.6, which is close to 1 almost at once. The two formulas for k meet at 0.5.
std::vector<double> MakePowerTable(double& ioExponent) {
  std::vector<double> table(CEnvelopeStage::kTableLength);
  const double e = ioExponent;
  if (e >= 1.0) {
    std::fill(table.begin(), table.end(), 1.0);
    ioExponent = 1.0;
  } else if (e <= 0.0) {
    std::fill(table.begin(), table.end(), 0.0);
    ioExponent = 0.0;
  } else {
    const double k = e <= 0.5 ? e * 1.98 + 0.01 : 1.0 / ((1.0 - e) * 1.98 + 0.01);
    // Dividing by 4095, not 4096, puts t at exactly 1.0 on the last entry; as a double it also
    // keeps i / last from being an integer division.
    const double last = CEnvelopeStage::kTableLength - 1;
    for (UInt32 i = 0; i < CEnvelopeStage::kTableLength; ++i) table[i] = 1.0 - std::pow(1.0 - i / last, k);
  }
  // This matters for the table of zeros: the ramp holds its start gain up to entry 4094, then
  // interpolates to the end gain. The power formula already ends on 1.0.
  table.back() = 1.0;
  return table;
}

// The tables made last, by what they were made from: every new region's stages ask for the same few shapes,
// and a table of 4096 values costs as many powers or a curve's evaluation. Tables never change once made.
template <class Key>
class RecentTables {
public:
  using Table = std::shared_ptr<const std::vector<double>>;
  // The table is made with the lock released, so a slow one does not hold up other threads. Two
  // threads may therefore make the same table at once; both are entered, which costs a place but
  // gives equal values. If inMake throws, nothing is entered.
  template <class Make>
  Table Get(const Key& inKey, Make&& inMake) {
    {
      const std::lock_guard<std::mutex> hold(mMutex);
      for (const auto& [key, table] : mEntries)
        if (key == inKey) return table;
    }
    Table made = std::make_shared<const std::vector<double>>(inMake());
    const std::lock_guard<std::mutex> hold(mMutex);
    // The entry made longest ago goes first, however often it was found since. Stages still
    // holding that table keep it alive through their own pointer.
    if (mEntries.size() >= kKept) mEntries.erase(mEntries.begin());
    mEntries.emplace_back(inKey, made);
    return made;
  }

private:
  static constexpr size_t kKept = 16;
  std::mutex mMutex;
  std::vector<std::pair<Key, Table>> mEntries;
};

// The power table of an exponent, and the exponent as the table has it (held to 0 .. 1).
std::shared_ptr<const std::vector<double>> PowerTable(double& ioExponent) {
  static RecentTables<double> recent;
  const double asked = ioExponent;
  // When the table is found the lambda does not run, so the held exponent is worked out again
  // below. The key is the value as asked: 1.0 and 3.0 take an entry each though their tables are
  // equal.
  const auto table = recent.Get(asked, [&] {
    double exponent = asked;
    return MakePowerTable(exponent);
  });
  ioExponent = asked >= 1.0 ? 1.0 : asked <= 0.0 ? 0.0 : asked;  // as MakePowerTable holds it
  return table;
}

// Doubles, indices and floats all have the same number of lanes, as __builtin_convertvector
// requires: with 32 bytes, four doubles, four 64-bit indices and four floats in 16 bytes.
template <UInt32 kBytes>
struct RampVectors {
  static constexpr UInt32 kLanes = kBytes / 8;
  typedef double Doubles __attribute__((vector_size(kBytes)));
  typedef SInt64 Indices __attribute__((vector_size(kBytes)));
  typedef float Floats __attribute__((vector_size(kBytes / 2)));
};

// One vector of gains times the samples at a place of one channel or two.
template <class Floats>
inline void MultiplyAt(const Floats& inGains, UInt32 inAt, float* ioSamples, float* ioSecond) {
  Floats samples;
  platform::vector::LoadVector(samples, ioSamples + inAt);
  platform::vector::StoreVector(ioSamples + inAt, samples * inGains);
  if (ioSecond != nullptr) {
    platform::vector::LoadVector(samples, ioSecond + inAt);
    platform::vector::StoreVector(ioSecond + inAt, samples * inGains);
  }
}

// The gains of a stage's ramp, frames k0 .. k0 + count - 1 from its start (each at most the length),
// applied to one channel or two. Every lane takes the steps GainAt takes for its frame, in the same
// order and in doubles (no step fused: the file is built without contraction), so the samples are the
// ones the frame-by-frame loop gives; only the division and the steps around it run side by side.
struct RampKernel {
  // The table is borrowed and must outlive the run. The kernel needs a length above 0 and at least
  // two table entries; its callers check both.
  struct Ramp {
    const double* table;
    UInt32 last;  // the table's last index
    double start;
    double span;  // end gain - start gain
    double length;
    bool inverted;
    double symmetric;
  };

  template <class Unit>
  static void Run(const Ramp* inRamp, UInt64 inFirst, UInt32 inCount, float* ioSamples, float* ioSecond) {
    using V = RampVectors<Unit::kBytes>;
    using Doubles = typename V::Doubles;
    using Indices = typename V::Indices;
    using Floats = typename V::Floats;
    constexpr UInt32 kLanes = V::kLanes;
    const Ramp& ramp = *inRamp;
    const double last = double(ramp.last);
    const double lastValue = ramp.table[ramp.last];
    const double* table = ramp.table;
    Doubles lanes;
    for (UInt32 j = 0; j < kLanes; ++j) lanes[j] = double(j);
    // The lookup reads index + 1 too, so the index stops one short of the last: 4094 for 4096
    // entries. Without this a lane at the ramp's final frame would read past the table.
    const Indices highest = Indices{} + SInt64(ramp.last - 1);
    UInt32 i = 0;
    for (; i + kLanes <= inCount; i += kLanes) {
      // the frames are whole numbers far below 2^53: each sum is exact
      const Doubles k = double(inFirst + i) + lanes;
      // For a length of 1000, frame 250 gives 0.25 * 4095 = 1023.75: three quarters of the way
      // from entry 1023 to 1024. Dividing first makes the final frame exactly 1.0, so p is exactly
      // last there; another order could round differently from the scalar loop.
      const Doubles p = k / ramp.length * last;
      // p lies in 0 .. last; at last the table's last entry stands alone
      Indices index = __builtin_convertvector(p, Indices);
      index = index < highest ? index : highest;
      const Doubles whole = __builtin_convertvector(index, Doubles);
      Doubles below, above;
      for (UInt32 j = 0; j < kLanes; ++j) {
        below[j] = table[index[j]];
        above[j] = table[index[j] + 1];
      }
      Doubles value = below + (p - whole) * (above - below);
      // In a lane at the end, below + 1.0 * (above - below) may round away from the last entry, so
      // that entry is put in directly, as the scalar branch does.
      value = p >= last ? Doubles{} + lastValue : value;
      value = ramp.start + value * ramp.span;
      if (ramp.inverted) value = ramp.symmetric - value;
      MultiplyAt(__builtin_convertvector(value, Floats), i, ioSamples, ioSecond);
    }
    // Fewer than kLanes frames are left; they take the same steps singly, so where a block is cut
    // does not change its samples.
    for (; i < inCount; ++i) {
      const double p = double(inFirst + i) / ramp.length * last;
      double value;
      if (p >= last) {
        value = ramp.table[ramp.last];
      } else {
        // p is below last here, so index + 1 is at most the last entry.
        const UInt32 index = UInt32(p);
        value = ramp.table[index] + (p - index) * (ramp.table[index + 1] - ramp.table[index]);
      }
      value = ramp.start + value * ramp.span;
      const float gain = float(ramp.inverted ? ramp.symmetric - value : value);
      ioSamples[i] *= gain;
      if (ioSecond != nullptr) ioSecond[i] *= gain;
    }
  }
};

// Samples of one channel or two times gains made before, one product a sample.
struct PreparedGainsKernel {
  template <class Unit>
  static void Run(const float* inGains, UInt32 inCount, float* ioSamples, float* ioSecond) {
    using Floats = typename platform::vector::VectorsOf<Unit>::Floats;
    constexpr UInt32 kLanes = platform::vector::VectorsOf<Unit>::kWords;
    UInt32 i = 0;
    for (; i + kLanes <= inCount; i += kLanes) {
      Floats gains;
      platform::vector::LoadVector(gains, inGains + i);
      MultiplyAt(gains, i, ioSamples, ioSecond);
    }
    for (; i < inCount; ++i) {
      ioSamples[i] *= inGains[i];
      if (ioSecond != nullptr) ioSecond[i] *= inGains[i];
    }
  }
};

}  // namespace

// A ramp's gains at frames 0 .. length from its start, and what they were made from.
struct CEnvelopeStage::PreparedGains {
  double start;
  double end;
  SInt64 length;
  bool inverted;
  double symmetric;
  std::vector<double> table;
  std::vector<float> gains;

  // The symmetric value counts only for an inverted ramp. The table is not compared here: the
  // store compares its contents itself, and a stage drops its gains when its table changes. The
  // frame offset is absent because the gains are counted from the ramp's start, so stages at
  // different places can share a run.
  bool AreFor(double inStart, double inEnd, SInt64 inLength, bool inInverted, double inSymmetric) const {
    return start == inStart && end == inEnd && length == inLength && inverted == inInverted &&
           (!inverted || symmetric == inSymmetric);
  }
};

namespace {

// The longest run holds 131073 gains, the ramp's last frame included: 524292 bytes, plus 32768 for
// its copy of a 4096-entry table. About 120 such runs fit in the limit below.
constexpr SInt64 kMostPreparedFrames = SInt64(1) << 17;
constexpr size_t kMostPreparedBytes = size_t(64) << 20;

// The prepared gains made last (stages that give the same gains share them), and the bytes held by every
// prepared run still in use.
class PreparedGainsStore {
public:
  using Gains = std::shared_ptr<const CEnvelopeStage::PreparedGains>;

  // The run for these values and table: found, made, or null when it would not fit.
  Gains Get(const CEnvelopeStage::PreparedGains& inKey, const double* inTable, UInt32 inTableLength,
            const RampKernel::Ramp& inRamp) {
    // The lock stays held while a run is made, so a second request for the same gains waits and
    // finds them. It also keeps the test against the limit and the later addition together; a run
    // freed meanwhile can only lower the count.
    const std::lock_guard<std::mutex> hold(mMutex);
    for (const Gains& gains : mRecent)
      if (gains->AreFor(inKey.start, inKey.end, inKey.length, inKey.inverted, inKey.symmetric) &&
          gains->table.size() == inTableLength && std::equal(gains->table.begin(), gains->table.end(), inTable))
        return gains;
    const size_t bytes = sizeof(float) * size_t(inKey.length + 1) + sizeof(double) * inTableLength;
    // Tested before anything large is allocated. A null answer is no error: the stage then works
    // out its gains as it applies them.
    if (mBytes->load(std::memory_order_relaxed) + bytes > kMostPreparedBytes) return nullptr;
    auto made = std::make_unique<CEnvelopeStage::PreparedGains>(inKey);
    made->table.assign(inTable, inTable + inTableLength);
    // The kernel's own gains: every sample 1.0, each becomes its frame's gain exactly.
    made->gains.assign(size_t(inKey.length + 1), 1.0f);
    // The narrowing to UInt32 holds because PrepareGains lets no ramp above 2^17 frames through.
    platform::vector::RunOnHostUnit<RampKernel>(&inRamp, UInt64(0), UInt32(inKey.length + 1), made->gains.data(),
                                                static_cast<float*>(nullptr));
    // Counted before the shared pointer is made: if its control block cannot be allocated,
    // shared_ptr calls the deleter, which takes these same bytes off again.
    mBytes->fetch_add(bytes, std::memory_order_relaxed);
    // The bytes go back when the last holder lets go, whether that is a stage or the store. The
    // deleter takes no lock, so the erase below can free a run while mMutex is held, and its own
    // share of the counter keeps that counter alive.
    Gains gains(made.release(), [held = mBytes, bytes](const CEnvelopeStage::PreparedGains* inGains) {
      held->fetch_sub(bytes, std::memory_order_relaxed);
      delete inGains;
    });
    if (mRecent.size() >= kKept) mRecent.erase(mRecent.begin());
    mRecent.push_back(gains);
    return gains;
  }

private:
  static constexpr size_t kKept = 16;
  std::mutex mMutex;
  std::vector<Gains> mRecent;
  std::shared_ptr<std::atomic<size_t>> mBytes = std::make_shared<std::atomic<size_t>>(0);
};

// The store is never destroyed, so stages torn down while the program exits still find a valid
// one.
PreparedGainsStore& TheGainsStore() {
  static PreparedGainsStore* store = new PreparedGainsStore;
  return *store;
}

}  // namespace

CEnvelopeStage::CEnvelopeStage(double inStartGain, double inEndGain, SInt64 inLength, UInt64 inFrameOffset)
    : mStartGain(inStartGain), mEndGain(inEndGain), mLength(inLength), mFrameOffset(inFrameOffset) {
  // Kind 0 with an exponent of -1.0 marks a stage with no shape set. Without a table it runs as a
  // straight line, not as a jump; code that must tell the two apart asks HasTable as well as the
  // kind.
  mShape.kind = kEnvFadeJump;
  mShape.exponent = -1.0;
  Changed();
}

// fetch_add returns the number before, hence the + 1: the first stamp is 1 and no two calls take
// the same one. Relaxed order makes the numbers distinct but does not order the stage's other
// fields for another thread.
void CEnvelopeStage::Changed() {
  mStamp = sLastStamp.fetch_add(1, std::memory_order_relaxed) + 1;
}

// The delegated constructor leaves a complete stage first, so a null source needs nothing more.
CEnvelopeStage::CEnvelopeStage(const CEnvelopeStage* inSource) : CEnvelopeStage(1.0, 1.0, 0, 0) {
  if (inSource != nullptr) CopyFrom(*inSource);
}

CEnvelopeStage::CEnvelopeStage(const CEnvelopeStage& inSource) : CEnvelopeStage(&inSource) {}

CEnvelopeStage& CEnvelopeStage::operator=(const CEnvelopeStage& inSource) {
  if (this != &inSource) CopyFrom(inSource);
  return *this;
}

CEnvelopeStage::~CEnvelopeStage() = default;

void CEnvelopeStage::CopyFrom(const CEnvelopeStage& inSource) {
  // The table, the shape and the evaluated curve exactly as the source holds them, so that the copy
  // gives the same gains at every frame (a stage without a shape stays a straight line).
  CTableValueUser::operator=(inSource);
  mStartGain = inSource.mStartGain;
  mEndGain = inSource.mEndGain;
  mLength = inSource.mLength;
  mFrameOffset = inSource.mFrameOffset;
  mInverted = inSource.mInverted;
  mSymmetricValue = inSource.mSymmetricValue;
  mShape = inSource.mShape;
  mCurve = inSource.mCurve;
  // The run is shared, not copied. It is set after the base's assignment, so that a pass through
  // SetTableSelf on the way could not drop it again.
  mGains = inSource.mGains;
  Changed();
}

// AreFor does not look at the table, so without this reset a stage with a new shape would go on
// multiplying by the gains of the old one.
SInt16 CEnvelopeStage::SetTableSelf() {
  mGains.reset();
  Changed();
  return CTableValueUser::SetTableSelf();
}

void CEnvelopeStage::PrepareGains() {
  if (UsesPreparedGains()) return;
  mGains.reset();
  // An empty or endless stage has no ramp, a level one has a single gain, and interpolation needs
  // two entries. In these cases mGains stays null.
  if (mLength <= 0 || mLength > kMostPreparedFrames || IsLevel() || TableValues() == nullptr || GetTableLength() < 2)
    return;
  const PreparedGains key{mStartGain, mEndGain, mLength, mInverted != 0, mSymmetricValue, {}, {}};
  // These values must stay the same as those of the ramp built in ApplyEnvelope, or preparing a
  // stage would change its sound.
  const RampKernel::Ramp ramp{TableValues(),     GetTableLength() - 1, mStartGain, mEndGain - mStartGain,
                              double(mLength), mInverted != 0,        mSymmetricValue};
  try {
    mGains = TheGainsStore().Get(key, TableValues(), GetTableLength(), ramp);
  } catch (const std::bad_alloc&) {
    mGains.reset();  // the ramp's gains are then worked out as they are applied
  }
}

// Because the values are compared at each use, the setters of gains, length and inversion need not
// reset mGains. A length changed from 1000 to 2000 and back finds its old gains valid again.
bool CEnvelopeStage::UsesPreparedGains() const {
  return mGains != nullptr && TableValues() != nullptr &&
         mGains->AreFor(mStartGain, mEndGain, mLength, mInverted != 0, mSymmetricValue);
}

// The pointer reaches into the shared run and lasts only while something holds that run, so it
// must not be kept past a change of the stage.
const float* CEnvelopeStage::PreparedGainsOf(UInt64 inFrame, UInt32 inCount) const {
  // The conditions under which ApplyEnvelope's ramp loop takes every one of these frames.
  if (inCount == 0 || inFrame < mFrameOffset || mLength <= 0 || GetTableLength() < 2 || !UsesPreparedGains())
    return nullptr;
  const UInt64 first = inFrame - mFrameOffset;
  const UInt64 length = UInt64(mLength);
  // A length of 1000 has 1001 gains: from frame 990 of the ramp 11 frames can be read, and 12 give
  // null. The first test keeps the subtraction from wrapping below zero.
  if (first > length || inCount > length - first + 1) return nullptr;
  return mGains->gains.data() + first;
}

SInt16 CEnvelopeStage::SetEnvStartGainValue(double inGain) {
  if (!std::isfinite(inGain)) return Traced("CEnvelopeStage::SetEnvStartGainValue refused", kResultBadValue);
  mStartGain = inGain;
  Changed();
  return 0;
}

SInt16 CEnvelopeStage::SetEnvEndGainValue(double inGain) {
  if (!std::isfinite(inGain)) return Traced("CEnvelopeStage::SetEnvEndGainValue refused", kResultBadValue);
  mEndGain = inGain;
  Changed();
  return 0;
}

SInt16 CEnvelopeStage::SetEnvLength(SInt64 inLength) {
  mLength = inLength;
  Changed();
  return 0;
}

// Moving a stage keeps its prepared gains, which count from the ramp's start, but still takes a
// new stamp since the gain at an absolute frame changes.
SInt16 CEnvelopeStage::SetEnvFrameOffset(UInt64 inOffset) {
  mFrameOffset = inOffset;
  Changed();
  return 0;
}

void CEnvelopeStage::CheckPoints(const BezierEnvCntrlPoints& inPoints) {
  // The count is checked before the loop, which would otherwise read past the arrays of 64. A
  // count of 0 is accepted and gives a curve of degree 1.
  if (inPoints.count < 0 || inPoints.count > kEnvMaxControlPoints) Throw_(kResultBadValue);
  for (SInt32 i = 0; i < inPoints.count; ++i)
    if (!std::isfinite(inPoints.x[i]) || !std::isfinite(inPoints.y[i])) Throw_(kResultBadValue);
}

// The exponent and the points share one place, so the kind decides which may be read. For kinds 0
// and 1 neither is looked at, because the setter supplies the exponent itself.
void CEnvelopeStage::CheckFadePrms(const EnvelopeFadePrms& inPrms) {
  switch (inPrms.kind) {
    case kEnvFadeJump:
    case kEnvFadeHold:
      return;
    case kEnvFadeByExponent:
      if (!std::isfinite(inPrms.exponent)) Throw_(kResultBadValue);
      return;
    case kEnvFadeByControlPoints:
      CheckPoints(inPrms.controlPoints);
      return;
    default:
      Throw_(kResultBadValue);
  }
}

SInt16 CEnvelopeStage::SetEnvelopeFadePrms(const EnvelopeFadePrms* inPrms) {
  return Traced("CEnvelopeStage::SetEnvelopeFadePrms failed", CatchAsResult([&]() -> SInt16 {
                  ThrowIfNil_(inPrms);
                  CheckFadePrms(*inPrms);
                  if (inPrms->kind == kEnvFadeByControlPoints) {
                    BuildBezierTable(inPrms->controlPoints);
                    return 0;
                  }
                  double exponent = 1.0;
                  if (inPrms->kind == kEnvFadeHold) exponent = 0.0;
                  // Held inside 0 and 1, so that kind 2 set this way always gets a bending curve
                  // and never the flat tables of kinds 0 and 1.
                  if (inPrms->kind == kEnvFadeByExponent) exponent = std::clamp(inPrms->exponent, 0.01, 0.99);
                  const auto table = PowerTable(exponent);
                  // SetTable comes before the shape is written: if it fails, the throw leaves
                  // mShape and mCurve as they were.
                  ThrowIfOSErr_(SetTable(table->data(), kTableLength));
                  mCurve.reset();
                  // Kind and exponent change together. Writing the exponent overwrites the place
                  // of any stored control points, so a return to kind 3 needs new points.
                  mShape.kind = inPrms->kind;
                  mShape.exponent = exponent;
                  Changed();
                  return 0;
                }));
}

SInt16 CEnvelopeStage::GetEnvelopeFadePrms(EnvelopeFadePrms* outPrms) const {
  if (outPrms == nullptr)
    return Traced("CEnvelopeStage::GetEnvelopeFadePrms failed", static_cast<SInt16>(err_NilPointer));
  *outPrms = mShape;
  return 0;
}

double CEnvelopeStage::GetEnvelopeValue(UInt64 inFrame) const { return GainAt(inFrame); }

// Splits the block into frames before, on and after the ramp. With offset 100 and length 50, a
// block of 100 frames from 90 has 10 before, 51 on the ramp and 39 after. Without a usable table,
// or with a length of 0 or less, the last loop takes all that remain. An empty block returns 1.0.
float CEnvelopeStage::ApplyEnvelope(UInt64 inFrame, float* ioSamples, float* ioSecond, UInt32 inCount) const {
  float value = 1.0f;
  UInt32 i = 0;
  // the frames before the ramp, one by one
  for (; i < inCount && inFrame + i < mFrameOffset; ++i) {
    value = float(GainAt(inFrame + i));
    ioSamples[i] *= value;
    if (ioSecond != nullptr) ioSecond[i] *= value;
  }
  // the ramp's frames (its last one included) in one loop over the vector unit
  if (i < inCount && mLength > 0 && TableValues() != nullptr && GetTableLength() >= 2) {
    // The loop above stopped at or past the offset, so this cannot wrap. It may lie beyond the
    // length when the block starts after the ramp.
    const UInt64 first = inFrame + i - mFrameOffset;
    const UInt64 length = UInt64(mLength);
    if (first <= length) {
      const UInt32 count = UInt32(std::min<UInt64>(inCount - i, length - first + 1));
      if (UsesPreparedGains()) {
        // the gains made once for every frame of the ramp
        const float* gains = mGains->gains.data() + first;
        platform::vector::RunOnHostUnit<PreparedGainsKernel>(gains, count, ioSamples + i,
                                                             ioSecond != nullptr ? ioSecond + i : nullptr);
        value = gains[count - 1];
      } else {
        const RampKernel::Ramp ramp{TableValues(),     GetTableLength() - 1, mStartGain, mEndGain - mStartGain,
                                    double(mLength), mInverted != 0,        mSymmetricValue};
        platform::vector::RunOnHostUnit<RampKernel>(&ramp, first, count, ioSamples + i,
                                                    ioSecond != nullptr ? ioSecond + i : nullptr);
        value = float(GainAt(inFrame + i + count - 1));
      }
      i += count;
    }
  }
  // the frames after it (and every frame without a table), one by one
  for (; i < inCount; ++i) {
    value = float(GainAt(inFrame + i));
    ioSamples[i] *= value;
    if (ioSecond != nullptr) ioSecond[i] *= value;
  }
  return value;
}

// Compares what the tables were made from instead of 4096 entries, so it may answer false for
// equal gains: kind 0 and a kind 2 stage whose point was moved to height 1.0 have equal tables but
// differ in kind.
bool CEnvelopeStage::GivesTheSameGainsAs(const CEnvelopeStage& inOther) const {
  if (mStartGain != inOther.mStartGain || mEndGain != inOther.mEndGain || mLength != inOther.mLength ||
      mFrameOffset != inOther.mFrameOffset || mInverted != inOther.mInverted ||
      (mInverted && mSymmetricValue != inOther.mSymmetricValue) || HasTable() != inOther.HasTable() ||
      GetTableLength() != inOther.GetTableLength() || mShape.kind != inOther.mShape.kind)
    return false;
  if (!HasTable()) return true;
  if (mShape.kind != kEnvFadeByControlPoints) return mShape.exponent == inOther.mShape.exponent;
  const BezierEnvCntrlPoints& a = mShape.controlPoints;
  const BezierEnvCntrlPoints& b = inOther.mShape.controlPoints;
  if (a.count != b.count || a.count < 0 || a.count > kEnvMaxControlPoints) return false;
  for (SInt32 i = 0; i < a.count; ++i)
    if (a.x[i] != b.x[i] || a.y[i] != b.y[i]) return false;
  return true;
}

// In kind 3 the exponent's place holds the control points, so it must not be read.
double CEnvelopeStage::GetTableExponent() const {
  return mShape.kind == kEnvFadeByControlPoints ? -1.0 : mShape.exponent;
}

SInt16 CEnvelopeStage::SetEnvFadeControlPoint(SInt32 inIndex, double inX, double inY) {
  return Traced("CEnvelopeStage::SetEnvFadeControlPoint failed", CatchAsResult([&]() -> SInt16 {
                  if (!std::isfinite(inX) || !std::isfinite(inY)) Throw_(kResultBadValue);
                  const double x = Unit(inX);
                  const double y = Unit(inY);
                  // Index and x play no part here beyond x being finite. The height may reach 0 or
                  // 1, wider than the 0.01 to 0.99 of SetEnvelopeFadePrms, and the kind stays 2.
                  if (mShape.kind == kEnvFadeByExponent) return SetTableByExponent(y);
                  if (mShape.kind != kEnvFadeByControlPoints) return 0;
                  if (inIndex < 0 || inIndex >= mShape.controlPoints.count) Throw_(err_AssertFailed);
                  BezierEnvCntrlPoints points = mShape.controlPoints;
                  points.x[inIndex] = x;
                  points.y[inIndex] = y;
                  BuildBezierTable(points);
                  return 0;
                }));
}

SInt16 CEnvelopeStage::SetEnvFadeControlPoint(const EnvFadeControlPoint* inPoint) {
  if (inPoint == nullptr) return Traced("CEnvelopeStage::SetEnvFadeControlPoint refused", kResultBadValue);
  return SetEnvFadeControlPoint(inPoint->index, inPoint->x, inPoint->y);
}

SInt16 CEnvelopeStage::SetEnvFadeControlPoint(const EnvFadeControlPointArray* inPoints) {
  return Traced("CEnvelopeStage::SetEnvFadeControlPoint failed", CatchAsResult([&]() -> SInt16 {
                  ThrowIfNil_(inPoints);
                  if (inPoints->count == 0) Throw_(err_AssertFailed);
                  // A single point takes the one-point form and so also works for kinds 0 to 2,
                  // which are refused below.
                  if (inPoints->count == 1) return SetEnvFadeControlPoint(&inPoints->points[0]);
                  if (inPoints->count > UInt32(kEnvMaxControlPoints)) Throw_(kResultBadValue);
                  if (mShape.kind != kEnvFadeByControlPoints) Throw_(kResultBadValue);
                  // Points are gathered in a copy, so a bad third point leaves the first two
                  // unapplied as well. When an index occurs twice, the later point wins.
                  BezierEnvCntrlPoints points = mShape.controlPoints;
                  for (UInt32 i = 0; i < inPoints->count; ++i) {
                    const EnvFadeControlPoint& point = inPoints->points[i];
                    if (point.index < 0 || point.index >= points.count) Throw_(err_AssertFailed);
                    if (!std::isfinite(point.x) || !std::isfinite(point.y)) Throw_(kResultBadValue);
                    points.x[point.index] = Unit(point.x);
                    points.y[point.index] = Unit(point.y);
                  }
                  BuildBezierTable(points);
                  return 0;
                }));
}

SInt16 CEnvelopeStage::GetEnvFadeControlPoint(SInt32 inIndex, double* outX, double* outY) const {
  SInt16 result = 0;
  if (outX == nullptr || outY == nullptr) {
    result = static_cast<SInt16>(err_NilPointer);
  } else if (mShape.kind == kEnvFadeByControlPoints) {
    if (inIndex < 0 || inIndex >= mShape.controlPoints.count) {
      result = static_cast<SInt16>(err_AssertFailed);
    } else {
      *outX = mShape.controlPoints.x[inIndex];
      *outY = mShape.controlPoints.y[inIndex];
    }
  } else {
    *outX = 0.5;
    *outY = mShape.kind == kEnvFadeJump ? 1.0 : mShape.kind == kEnvFadeHold ? 0.0 : mShape.exponent;
  }
  return Traced("CEnvelopeStage::GetEnvFadeControlPoint failed", result);
}

SInt16 CEnvelopeStage::GetEnvFadeControlPoint(EnvFadeControlPoint* ioPoint) const {
  if (ioPoint == nullptr) return Traced("CEnvelopeStage::GetEnvFadeControlPoint refused", kResultBadValue);
  return GetEnvFadeControlPoint(ioPoint->index, &ioPoint->x, &ioPoint->y);
}

// Start gain, end gain and table stay as they are; the inversion is applied as gains are read.
// With a symmetric value of 1.0, a gain of 0.2 comes out as 0.8.
SInt16 CEnvelopeStage::DoInvertEnvelope(Boolean inInvert, float inSymmetricValue) {
  mInverted = inInvert;
  mSymmetricValue = inSymmetricValue;
  Changed();
  return 0;
}

std::shared_ptr<const CBSpline> CEnvelopeStage::MakeCurve(SInt32 inDegree) {
  if (inDegree < 1 || inDegree > kMaxDegree) Throw_(err_AssertFailed);
  // One evaluation per degree while a stage holds it: the basis values of degree 65 take 2 MB.
  static std::mutex sLock;
  // Indexed by degree, so place 0 stays empty. Weak pointers let an evaluation go with the last
  // stage that holds it.
  static std::array<std::weak_ptr<const CBSpline>, kMaxDegree + 1> sCurves;
  const std::lock_guard<std::mutex> guard(sLock);
  std::shared_ptr<const CBSpline> curve = sCurves[inDegree].lock();
  if (curve) return curve;
  auto made = std::make_shared<CBSpline>(inDegree);
  std::vector<double> t(kCurvePoints);
  for (UInt32 i = 0; i < kCurvePoints; ++i) t[i] = double(i) / CEnvelopeStage::kTableLength;
  made->basicpoly_eval(t.data(), SInt32(kCurvePoints));
  // Entered only after the evaluation is complete, so a throw on the way leaves no half-made curve
  // for others to find.
  sCurves[inDegree] = made;
  return made;
}

SInt16 CEnvelopeStage::InitializeBezier(SInt32 inDegree) {
  return Traced("CEnvelopeStage::InitializeBezier failed", CatchAsResult([&]() -> SInt16 {
                  // Letting go first can free the old evaluation before the new one is made. If
                  // making it fails, the stage is left without a curve, and BuildBezierTable makes
                  // its own when next needed.
                  mCurve.reset();
                  mCurve = MakeCurve(inDegree);
                  Changed();
                  return 0;
                }));
}

void CEnvelopeStage::BuildBezierTable(const BezierEnvCntrlPoints& inPoints) {
  // inPoints may be this stage's own mShape.controlPoints, so the count and the held coordinates
  // are taken out before mShape is written.
  const SInt32 count = inPoints.count;
  std::shared_ptr<const CBSpline> curve = mCurve;
  // The two fixed ends add to the points: two control points make a cubic, none a straight line.
  // The curve is fetched even when the table is found below, because the stage keeps it as mCurve.
  if (!curve || curve->GetDegree() != count + 1) curve = MakeCurve(count + 1);
  // The control polygon from (0, 0) through the points to (1, 1).
  std::vector<double> cx(static_cast<size_t>(count) + 2);
  std::vector<double> cy(cx.size());
  cx.front() = cy.front() = 0.0;
  cx.back() = cy.back() = 1.0;
  for (SInt32 i = 0; i < count; ++i) {
    cx[i + 1] = Unit(inPoints.x[i]);
    cy[i + 1] = Unit(inPoints.y[i]);
  }
  // The table depends on the control polygon alone (the curve's degree is its size less one).
  std::vector<double> polygon(cx);
  // All x values, then all y values. The length differs with the number of points, so curves of
  // different degrees never share a key.
  polygon.insert(polygon.end(), cy.begin(), cy.end());
  static RecentTables<std::vector<double>> recent;
  const auto table = recent.Get(polygon, [&] {
    std::vector<double> x(kCurvePoints);
    std::vector<double> y(kCurvePoints);
    curve->beziercurve_eval(cx.data(), cy.data(), x.data(), y.data());
    // Entry j is the curve's height where it first reaches j / 4096 across (the point before, unless one
    // lands on it exactly); where it never does, 1.0.
    std::vector<double> values(kTableLength, 1.0);
    values[0] = 0.0;
    // k only moves on from one target to the next: the points it passed lay below a smaller
    // target, so they lie below the next too, even where the curve doubles back. The whole table
    // thus takes one walk along the curve.
    UInt32 k = 0;
    for (UInt32 j = 1; j < kTableLength; ++j) {
      const double target = double(j) / kTableLength;
      while (k < kCurvePoints && x[k] < target) ++k;
      if (k == kCurvePoints) break;
      if (x[k] == target) {
        values[j] = y[k];
      } else {
        --k;  // x[0] = 0 is below every target
        values[j] = y[k];
      }
    }
    return values;
  });
  ThrowIfOSErr_(SetTable(table->data(), kTableLength));
  // Moved only now, since the lambda above uses curve by reference, and after SetTable, so a
  // failure leaves the old curve and points in place.
  mCurve = std::move(curve);
  mShape.kind = kEnvFadeByControlPoints;
  mShape.controlPoints.count = count;
  for (SInt32 i = 0; i < count; ++i) {
    mShape.controlPoints.x[i] = cx[i + 1];
    mShape.controlPoints.y[i] = cy[i + 1];
  }
  Changed();
}

SInt16 CEnvelopeStage::SetTableByExponent(double inExponent) {
  return Traced("CEnvelopeStage::SetTableByExponent failed", CatchAsResult([&]() -> SInt16 {
                  if (std::isnan(inExponent)) Throw_(kResultBadValue);
                  // Only exactly -1.0 removes the table and brings back the straight line. Any
                  // other value is held to 0 .. 1, so -0.5 is stored as 0.0 and an infinity as 0.0
                  // or 1.0.
                  if (inExponent == -1.0) {
                    SetTable(nullptr, 0);
                  } else {
                    double exponent = inExponent;
                    const auto table = PowerTable(exponent);
                    ThrowIfOSErr_(SetTable(table->data(), kTableLength));
                    inExponent = exponent;
                  }
                  // a table by exponent replaces a curve by points
                  if (mShape.kind == kEnvFadeByControlPoints) {
                    mShape.kind = kEnvFadeByExponent;
                    mCurve.reset();
                  }
                  // Kinds 0 to 2 keep their kind and change only the exponent. For kind 3 the kind
                  // has been switched above, before this write replaces the control points.
                  mShape.exponent = inExponent;
                  Changed();
                  return 0;
                }));
}

SInt16 CEnvelopeStage::SetTableByBezier(const BezierEnvCntrlPoints* inPoints) {
  return Traced("CEnvelopeStage::SetTableByBezier failed", CatchAsResult([&]() -> SInt16 {
                  if (inPoints == nullptr) {
                    // Without kind 3 there are no stored points to rebuild from; their place holds
                    // an exponent.
                    if (mShape.kind != kEnvFadeByControlPoints) Throw_(err_NilPointer);
                    BuildBezierTable(mShape.controlPoints);
                  } else {
                    CheckPoints(*inPoints);
                    BuildBezierTable(*inPoints);
                  }
                  return 0;
                }));
}
