// What the three tempo windows share: the count fields (bars 1 to 999, beats per bar 1 to 99, extra beats
// 0 to 999, at 1, 4 and 0), made in place of the window's placeholders, each stepped by its little arrows
// and broadcasting its own number when it changes; and the calculator of the tempo sheet and the tempo
// dialog, which shows the tempo of the counted beats over a length as it follows every change.
//
// All count the same way: total beats = bars x beats per bar + beats; tempo = rate x 60 x total beats /
// frames (0 for no frames).
#pragma once

#include <memory>

#include "Core/Objects/CReceiver.h"
#include "GUI/Toolkit/Controls/CXStaticTextWrapper.h"
#include "GUI/Toolkit/Fields/CXEditNumCntrl.h"
#include "GUI/Toolkit/Windows/CXWindow.h"

enum : SInt32 { kCXBpmBarsField = 2104, kCXBpmBeatsPerBarField = 2105, kCXBpmBeatsField = 2106 };
enum : OSType { kCXBpmTempoTextSignature = 'bpmD' };
enum : SInt32 { kCXBpmTempoText = 3002 };

class CXBpmCounts {
public:
  // The fields in the order bars, beats per bar, beats; a missing placeholder or arrows "nilP". Once.
  void Make(const CXWindow& inWindow);
  // The receiver hears the fields, in the order bars, beats, beats per bar.
  void AddReceiver(CReceiver* inReceiver);
  bool Exist() const { return mBars != nullptr && mBeatsPerBar != nullptr && mBeats != nullptr; }
  UInt32 GetBars() const;
  UInt32 GetBeatsPerBar() const;
  UInt32 GetBeats() const;
  UInt32 GetTotalBeats() const;

  CXEditNumCntrl* GetBarsField() const { return mBars; }
  CXEditNumCntrl* GetBeatsPerBarField() const { return mBeatsPerBar; }
  CXEditNumCntrl* GetBeatsField() const { return mBeats; }

private:
  CXEditNumCntrl* mBars = nullptr;  // the three in the window's view tree
  CXEditNumCntrl* mBeatsPerBar = nullptr;
  CXEditNumCntrl* mBeats = nullptr;
};

class CXBpmCalculator {
public:
  void SetLength(UInt32 inSampleRate, UInt32 inFrames) {
    mSampleRate = inSampleRate;
    mFrames = inFrames;
  }
  // The counts heard by the receiver, and the tempo text wrapped ("nilP" when missing). Once.
  void Make(const CXWindow& inWindow, CReceiver* inReceiver);
  // The tempo of the counts over the length, kept and shown; -10245 without the count fields.
  SInt32 DoDetectBpm();
  // Whether the message is one of the count fields' (which call for DoDetectBpm).
  static bool IsCountMessage(SInt32 inMessage);

  const CXBpmCounts& GetCounts() const { return mCounts; }
  CXStaticTextWrapper* GetTempoText() const { return mTempoText.get(); }
  double GetTempo() const { return mTempo; }
  UInt32 GetSampleRate() const { return mSampleRate; }
  UInt32 GetFrames() const { return mFrames; }

private:
  CXBpmCounts mCounts;
  std::unique_ptr<CXStaticTextWrapper> mTempoText;
  double mTempo = 0.0;
  UInt32 mSampleRate = 0;
  UInt32 mFrames = 0;
};
