// One segment of a gain envelope: from a start gain to an end gain over a length of frames that begins at
// a frame offset, along a shape held as a table of 4096 normalised values (0 to 1) in the base, looked up
// with linear interpolation. The shape is a power curve set by one exponent, a Bezier curve through up to
// 64 control points (CBSpline), or, while no shape has been set, a plain straight line without a table.
//
// Gain at a frame f (offset o, length L): before o the start gain; after o + L, or from o on when L is 0
// or negative (an endless stage), the end gain; otherwise start + v (end - start) with v the table's value
// at t = (f - o) / L (t itself without a table). An inverted stage answers its symmetric value minus that.
//
// Shapes (EnvelopeFadePrms): kind 0 jumps to the end gain at the offset (exponent 1.0), kind 1 holds the
// start gain to the end (exponent 0.0), kind 2 bends by an exponent held to 0.01 .. 0.99 (0.5 is the
// straight line, smaller values reach the end gain late, larger ones early), kind 3 follows the Bezier
// curve from (0, 0) through the control points to (1, 1). Control points lie within 0 .. 1 (values
// beyond are held there). A shape, gain or point that is refused (an unknown kind, a count of points
// below 0 or above 64, a value that is not finite) answers 2397 and leaves the stage as it was; so does
// any failure to build the new table.
//
// Results: 0, "nilP" (low 16 bits) for a null argument or memory short, "asrt" for a point index or curve
// degree out of range, 2397 for a refused value; failures are traced.
//
// Prepared gains: PrepareGains (main thread) works out the float gain of every frame of the ramp once, by
// the same steps ApplyEnvelope takes, so that ApplyEnvelope then only multiplies. Stages with the same
// gains, length, inversion and table share one such run of gains; a ramp longer than 2^17 frames, or one
// that would take the prepared gains of all stages past 64 MB, is not prepared. A stage changed after
// PrepareGains no longer uses them (its gains, length or inversion differ from theirs, a new table drops
// them) until it is prepared again.
//
// Threads: a stage is changed on the main thread while its owner keeps the render thread out (the
// effect's lock); the render thread reads gains through GetEnvelopeValue.
#pragma once

#include <atomic>

#include <memory>

#include "Core/Display/CTableValueUser.h"
#include "System/MacTypes.h"

class CBSpline;

enum : SInt32 {
  kEnvFadeJump = 0,
  kEnvFadeHold = 1,
  kEnvFadeByExponent = 2,
  kEnvFadeByControlPoints = 3
};

enum : SInt32 { kEnvMaxControlPoints = 64 };

struct BezierEnvCntrlPoints {
  SInt32 count;
  double x[kEnvMaxControlPoints];
  double y[kEnvMaxControlPoints];
};

// The shape record: the kind, then the exponent (kinds 0 to 2) or the control points (kind 3) in the same
// place.
struct EnvelopeFadePrms {
  SInt32 kind;
  union {
    double exponent;
    BezierEnvCntrlPoints controlPoints;
  };
};

class CEnvelopeStage : public CTableValueUser {
public:
  static constexpr UInt32 kTableLength = 4096;

  struct EnvFadeControlPoint {
    SInt32 index;
    double x;
    double y;
  };
  // A count and that many points (at most 64 are held).
  struct EnvFadeControlPointArray {
    UInt32 count;
    EnvFadeControlPoint points[kEnvMaxControlPoints];
  };

  CEnvelopeStage(double inStartGain, double inEndGain, SInt64 inLength, UInt64 inFrameOffset);
  // A copy of the source's gains, length, offset, inversion and shape (a null source: a straight line
  // from 1.0 to 1.0 of length 0 at 0).
  explicit CEnvelopeStage(const CEnvelopeStage* inSource);
  CEnvelopeStage(const CEnvelopeStage& inSource);
  CEnvelopeStage& operator=(const CEnvelopeStage& inSource);
  ~CEnvelopeStage() override;

  virtual double GetEnvStartGainValue() const { return mStartGain; }
  virtual double GetEnvEndGainValue() const { return mEndGain; }
  virtual SInt64 GetEnvLength() const { return mLength; }
  virtual UInt64 GetEnvFrameOffset() const { return mFrameOffset; }
  // Gains that are not finite are refused with 2397.
  virtual SInt16 SetEnvStartGainValue(double inGain);
  virtual SInt16 SetEnvEndGainValue(double inGain);
  virtual SInt16 SetEnvLength(SInt64 inLength);
  virtual SInt16 SetEnvFrameOffset(UInt64 inOffset);
  virtual SInt16 SetEnvelopeFadePrms(const EnvelopeFadePrms* inPrms);
  virtual SInt16 GetEnvelopeFadePrms(EnvelopeFadePrms* outPrms) const;
  // Render thread: the gain at an absolute frame.
  virtual double GetEnvelopeValue(UInt64 inFrame) const;
  // Render thread: the samples of the frames from inFrame on, each times the gain at its frame (the
  // values GetEnvelopeValue gives, in one loop), in one channel or, with a second, in both; the last gain.
  float ApplyEnvelope(UInt64 inFrame, float* ioSamples, float* ioSecond, UInt32 inCount) const;
  // True when the stage gives one gain at every frame (its start and end gains equal): the curve's
  // readers take GetEnvelopeValue once for its whole span.
  bool IsLevel() const { return mStartGain == mEndGain; }
  // True when both stages give the same gain at every frame: the same gains, length, offset, inversion
  // and shape (the table is made from the shape alone).
  bool GivesTheSameGainsAs(const CEnvelopeStage& inOther) const;
  // Main thread: the gains of the ramp's frames made (or found among those made) for ApplyEnvelope.
  void PrepareGains();
  // True while ApplyEnvelope reads prepared gains (made for the stage as it is now).
  bool UsesPreparedGains() const;
  // Render thread: the prepared gains of the frames inFrame .. inFrame + inCount - 1 when every one of them
  // lies on the ramp (its last frame included) and ApplyEnvelope would take them from those gains; null
  // otherwise (or for no frames).
  const float* PreparedGainsOf(UInt64 inFrame, UInt32 inCount) const;
  // The exponent for kinds 0 to 2 (-1.0 while no shape is set), -1.0 for kind 3.
  virtual double GetTableExponent() const;
  // Several points: "nilP" for null, "asrt" for a count of 0, one point as the one-point form; kinds 0
  // to 2 then refuse with 2397; kind 3 takes every point (each index below the curve's count, else
  // "asrt"; more than 64 points 2397) and rebuilds the table once. Nothing changes on a refusal.
  virtual SInt16 SetEnvFadeControlPoint(const EnvFadeControlPointArray* inPoints);
  // 2397 for a null point.
  virtual SInt16 SetEnvFadeControlPoint(const EnvFadeControlPoint* inPoint);
  virtual SInt16 GetEnvFadeControlPoint(EnvFadeControlPoint* ioPoint) const;
  // Kind 2: the point's height becomes the exponent; kind 3: the point (index below the count, else
  // "asrt") and the table anew; kinds 0 and 1: nothing.
  virtual SInt16 SetEnvFadeControlPoint(SInt32 inIndex, double inX, double inY);
  // Kind 0 gives (0.5, 1.0), kind 1 (0.5, 0.0), kind 2 (0.5, exponent), kind 3 the point.
  virtual SInt16 GetEnvFadeControlPoint(SInt32 inIndex, double* outX, double* outY) const;
  virtual SInt16 DoInvertEnvelope(Boolean inInvert, float inSymmetricValue);
  virtual Boolean IsInverted() const { return mInverted; }
  virtual double GetSymmetricInvValue() const { return mSymmetricValue; }
  // The curve of degree p evaluated at t = i / 4096, i = 0 .. 4096: "asrt" for p above 65 or below 1.
  virtual SInt16 InitializeBezier(SInt32 inDegree);
  // The power table of an exponent (-1.0: no table); 2397 for NaN.
  virtual SInt16 SetTableByExponent(double inExponent);
  // The Bezier table of the given points (which become the shape) or, with null, of the stored ones.
  virtual SInt16 SetTableByBezier(const BezierEnvCntrlPoints* inPoints);

  // The evaluated curve of a kind 3 stage (null otherwise). Stages whose curves have the same degree share
  // one evaluation, which never changes once made.
  const CBSpline* GetBezierCurve() const { return mCurve.get(); }

  // A new table drops the prepared gains.
  SInt16 SetTableSelf() override;

  // A number no stage has held before, taken anew at every change of this one (gains, length, offset,
  // inversion, shape or table) and by every new or copied stage: a reader that keeps what it worked out
  // from a stage together with its stamp knows the stage is unchanged while the two stay equal.
  UInt64 GetChangeStamp() const { return mStamp; }
  // The last stamp any stage took: while it stays the same, no stage anywhere changed and none was made.
  static UInt64 GetLastChangeStamp() { return sLastStamp.load(std::memory_order_relaxed); }

  struct PreparedGains;

private:
  // Throws 2397 unless the record is one the stage takes.
  static void CheckFadePrms(const EnvelopeFadePrms& inPrms);
  static void CheckPoints(const BezierEnvCntrlPoints& inPoints);
  static std::shared_ptr<const CBSpline> MakeCurve(SInt32 inDegree);
  void BuildBezierTable(const BezierEnvCntrlPoints& inPoints);
  void CopyFrom(const CEnvelopeStage& inSource);
  void Changed();
  static inline std::atomic<UInt64> sLastStamp{0};
  // The gain at an absolute frame: the start gain before the stage, the end gain after it, the table's
  // shape between (without a table the straight line); inverted about the symmetric value when set.
  double GainAt(UInt64 inFrame) const {
    double value;
    if (inFrame < mFrameOffset) {
      value = mStartGain;
    } else if (mLength <= 0 || inFrame - mFrameOffset > static_cast<UInt64>(mLength)) {
      value = mEndGain;
    } else {
      const double t = static_cast<double>(inFrame - mFrameOffset) / static_cast<double>(mLength);
      value = mStartGain + MapNormToTable(t) * (mEndGain - mStartGain);
    }
    return mInverted ? mSymmetricValue - value : value;
  }

  double mStartGain;
  double mEndGain;
  SInt64 mLength;
  EnvelopeFadePrms mShape{};
  std::shared_ptr<const CBSpline> mCurve;
  UInt64 mFrameOffset;
  Boolean mInverted = false;
  double mSymmetricValue = 0.0;
  std::shared_ptr<const PreparedGains> mGains;
  UInt64 mStamp = 0;
};
