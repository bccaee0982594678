// The tempo loop sheet: a length in bars and beats, a tempo and where to place it; on OK the document
// sets a loop of that musical length and the file's tempo (command 2245 with a pointer to a LoopMsg).
// The tempo starts at the file's, or at gCXBpmLoopDLG_LastBPM when the file has none; it is held in 1.00
// to 9999.99. Window "CXBpmLoopDLG" of the nib "AudioEditor".
#pragma once

#include <memory>

#include "Editor/Sheets/CXBpmCounts.h"
#include "GUI/Toolkit/Controls/CXControlWrapper.h"
#include "GUI/Toolkit/Fields/CXFloatEditCntrl.h"
#include "GUI/Toolkit/Windows/CXSheetDLG.h"

// The tempo a loop sheet starts with on a file without a tempo above 0; 120 (nothing changes it).
extern float gCXBpmLoopDLG_LastBPM;

enum : SInt32 { kCXBpmLoopCommand = 2245 };
enum : OSType { kCXBpmLoopTempoSignature = 'flEc', kCXBpmLoopPlacementSignature = 'LpmD' };
enum : SInt32 { kCXBpmLoopTempoField = 3104, kCXBpmLoopPlacement = 4000 };

class CXBpmLoopDLG : public CXSheetDLG {
public:
  // The parameter of command 2245, in this order.
  struct LoopMsg {
    UInt32 mBeatsPerBar = 0;
    UInt32 mBars = 0;
    UInt32 mBeats = 0;
    float mTempo = 0.0f;  // BPM
    UInt16 mPlacement = 0;  // 1 (and any other) from the playback position, 2 ending at the file's end,
                            // 3 from the file's start, 4 from the edit position
  };

  // The rate in whole hertz and the file's tempo. "nilP" for a null handler; otherwise the sheet is
  // initialized (its failure only traced: the sheet then sends nothing) and shown; 0.
  static SInt32 ExecuteDialog(WindowRef inParent, CCommandHandler* inHandler, UInt32 inSampleRate, float inTempo);

  CXBpmLoopDLG(WindowRef inParent, CCommandHandler* inHandler);
  ~CXBpmLoopDLG() override;

  // "asrt" for a rate of 0; the rate and the tempo kept (raised to 0.1 at least), then FinishCreate.
  virtual SInt32 Initialize(UInt32 inSampleRate, float inTempo);
  // The base's, the count fields, the tempo field (two decimals) and the placement (0 .. 4, at 1).
  SInt32 FinishCreate() override;
  // Hides; on OK with every control there sends 2245 with the request; then the base's (which deletes).
  SInt32 DoClose() override;

  const CXBpmCounts& GetCounts() const { return mCounts; }
  CXFloatEditCntrl* GetTempoField() const { return mTempoField; }
  CXControlWrapper* GetPlacement() const { return mPlacement.get(); }
  UInt32 GetSampleRate() const { return mSampleRate; }
  float GetTempo() const { return mTempo; }

private:
  CXBpmCounts mCounts;
  CXFloatEditCntrl* mTempoField = nullptr;  // in the window's view tree
  UInt32 mSampleRate = 0;
  float mTempo = 0.0f;
  std::unique_ptr<CXControlWrapper> mPlacement;
};
