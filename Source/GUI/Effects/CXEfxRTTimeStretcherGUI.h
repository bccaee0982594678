// The pane of the time stretcher (CEfxRTTimeStretcher) in the "Time Stretching" sheet: placeholder and kind
// 'tstG' 6160 of the nib window "CXEfxRTTimeStretcherGUI" of "AudioEditor". The user sets the stretching
// ratio r (input frames per output frame: the new length is the source length / r, the new tempo the source
// tempo x r) in any of four ways, which the pane keeps showing the same ratio:
//
//   'stSL' 2000  the ratio slider, 0.5 to 1.5 (its float field 'flEc' 2001, 2 decimals): 142 with r
//   'TxCT' 2200  the new length in frames (little arrows 'larr' 2200), N / 1.5 to N / 0.5: 142 with N / it
//   'TxCT' 2201  the new length in milliseconds, T / 1.5 to T / 0.5: 142 with T / it
//   'TxCT' 2202  the new tempo (little arrows 'larr' 2202), 0.5 to 1.5 x the source tempo: 142 with it / the
//                source tempo
//   'TxCT' 2102  the source tempo, 0 to 3000: the new tempo's limits follow it and it shows the source tempo
//                x the ratio in force; nothing is sent
//   'cBtn' 2103  the tempo button: the editor's tempo dialog (CXBpmDLG) on the effect's rate and length;
//                a confirmed tempo (held within 0 to 3000) becomes the program's tempo and the source tempo,
//                and the new length and tempo fields take their limits and the ratio in force; nothing is sent
//   'stSL' 2010  the grain slider in blocks (its integer field 'Enct' 2011), 1 to 20 at 10 until an effect
//                is attached, then the effect's range and grain: 143 with the grain
//   'TxCT' 2100  the source length N in frames (the whole count even past the field's 32-bit top), 2101 its
//                time T in milliseconds (shown, made on attaching)
//
// A divisor of 0 sends nothing: a source tempo of 0, a new length of 0 frames or 0 ms, a source of 0 frames.
// The fields hold what is typed within their limits; lengths are held within the fields' 32-bit range.
// The effect's 142 (every GUI told, this one too) shows the ratio the effect holds, not the one asked for;
// its 143 moves the grain slider. The program's tempo starts at 120 and is the last tempo the tempo dialog
// gave; a pane attached to an effect without a tempo of its own starts from it. Main thread only.
#pragma once

#include "GUI/Effects/CXDSPEffectGUI.h"

class CEfxRTTimeStretcher;
class CXButton;
class CXEditNumCntrl;
class CXFloatEditCntrl;
class CXMultiEditNumCntrl;
class CXStandardSlider;

enum : OSType { kCXEfxRTTimeStretcherKind = 'tstG' };
enum : SInt32 {
  kCXEfxRTTimeStretcherPane = 6160,
  kCXEfxRTTimeStretcherRatio = 2000,
  kCXEfxRTTimeStretcherRatioField = 2001,
  kCXEfxRTTimeStretcherGrain = 2010,
  kCXEfxRTTimeStretcherGrainField = 2011,
  kCXEfxRTTimeStretcherSourceFrames = 2100,
  kCXEfxRTTimeStretcherSourceTime = 2101,
  kCXEfxRTTimeStretcherSourceTempo = 2102,
  kCXEfxRTTimeStretcherTempoButton = 2103,
  kCXEfxRTTimeStretcherNewFrames = 2200,
  kCXEfxRTTimeStretcherNewTime = 2201,
  kCXEfxRTTimeStretcherNewTempo = 2202,
};

class CXEfxRTTimeStretcherGUI : public CXDSPEffectGUI {
public:
  static constexpr double kMinRatio = 0.5;
  static constexpr double kMaxRatio = 1.5;
  static constexpr double kMaxTempo = 3000.0;
  static constexpr float kStartTempo = 120.0f;

  explicit CXEfxRTTimeStretcherGUI(HIViewRef inView);
  ~CXEfxRTTimeStretcherGUI() override;

  static CFStringRef GetClassID();
  static OSStatus RegisterClass();

  ControlKind GetKind() override { return ControlKind{kCXEfxRTTimeStretcherKind, kCXEfxRTTimeStretcherKind}; }

  // The program's tempo: the last one the tempo dialog gave (120 at start).
  static float GetProgramTempo();
  static void SetProgramTempo(float inTempo);

  // The view's step; the root's subviews moved into the pane; the sliders made when their placeholders are
  // there; the button and the fields 2200, 2201, 2202 and 2102 made ("nilP" for a missing one), with the
  // arrows of 2200 and 2202 when the nib has them. Failures traced and returned.
  SInt32 FinishCreate(ControlRef inRoot) override;
  // "nilP" for a manager that is no time stretcher; otherwise the effect's length, tempo, ratio and grain
  // shown (see above), nothing sent. Letting go of the effect: 0.
  SInt16 SetManagerSelf() override;
  // The controls' messages as above (nothing without an effect or for a null parameter where one is
  // read); the rest the base's. 0.
  SInt16 ListenToMessageFromController(SInt32 inMessage, void* ioParam) override;
  // 142 and 143 as above; the rest the base's.
  SInt16 ListenFromManager(SInt32 inMessage, const void* inParam) override;

  CXStandardSlider* GetRatioSlider() const { return mRatioSlider; }
  CXStandardSlider* GetGrainSlider() const { return mGrainSlider; }
  CXFloatEditCntrl* GetSourceTempoField() const { return mSourceTempo; }
  CXButton* GetTempoButton() const { return mTempoButton; }
  CXEditNumCntrl* GetNewFramesField() const { return mNewFrames; }
  CXMultiEditNumCntrl* GetNewTimeField() const { return mNewTime; }
  CXFloatEditCntrl* GetNewTempoField() const { return mNewTempo; }
  CXEditNumCntrl* GetSourceFramesField() const { return mSourceFrames; }
  CXMultiEditNumCntrl* GetSourceTimeField() const { return mSourceTime; }
  UInt32 GetSourceFrames() const { return mFrames; }
  UInt32 GetSourceTime() const { return mTimeMSec; }

protected:
  CEfxRTTimeStretcher* GetStretcher() const;
  // The limits of the new length and tempo fields from N, T and the source tempo field.
  void SetLimits();
  // Every control of the ratio shows the ratio (the new tempo over the source tempo field).
  void ShowRatio(double inRatio);
  // The tempo dialog on the effect's rate and length; a confirmed tempo taken as above.
  void RunTempoDialog(CEfxRTTimeStretcher& inEffect);
  // The ratio to the effect, every GUI told.
  void SendRatio(double inRatio);

private:
  CXStandardSlider* mRatioSlider = nullptr;  // the controls are subviews
  CXStandardSlider* mGrainSlider = nullptr;
  UInt32 mFrames = 0;
  UInt32 mTimeMSec = 0;
  CXFloatEditCntrl* mSourceTempo = nullptr;
  CXButton* mTempoButton = nullptr;
  CXEditNumCntrl* mNewFrames = nullptr;
  CXMultiEditNumCntrl* mNewTime = nullptr;
  CXFloatEditCntrl* mNewTempo = nullptr;
  CXEditNumCntrl* mSourceFrames = nullptr;
  CXMultiEditNumCntrl* mSourceTime = nullptr;
};
