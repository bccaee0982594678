// The insert silence sheet: how much silence to insert, as frames or as a time (both fields up to
// 2^31 - 1, the time as clock text), kept in step: a change of either sets the other without echoing
// back (frames x 1000 / rate, ms x rate / 1000, truncated). On OK it sends the document command 20352
// with a pointer to an InsertMsg: the position given at opening and the length. Window
// "CXInsertSilenceDLG" of the nib "AudioEditor".
#pragma once

#include "Core/Objects/CReceiver.h"
#include "GUI/Toolkit/Fields/CXEditNumCntrl.h"
#include "GUI/Toolkit/Fields/CXMultiEditNumCntrl.h"
#include "GUI/Toolkit/Windows/CXSheetDLG.h"

enum : SInt32 { kCXInsertSilenceCommand = 20352 };
enum : SInt32 { kCXSilenceFramesField = 2200, kCXSilenceTimeField = 2201 };

class CXInsertSilenceDLG : public CXSheetDLG, public CReceiver {
public:
  // The parameter of command 20352.
  struct InsertMsg {
    UInt32 mPosition = 0;  // frames
    UInt32 mLength = 0;    // frames
  };

  // The rate in whole hertz ("asrt" for 0) and the position; the sheet initialized (its failure only
  // traced) and shown; 0.
  static SInt32 ExecuteDialog(WindowRef inParent, CCommandHandler* inHandler, UInt32 inSampleRate,
                              UInt32 inPosition);

  CXInsertSilenceDLG(WindowRef inParent, CCommandHandler* inHandler);
  ~CXInsertSilenceDLG() override;

  // FinishCreate; the rate and the position kept; the fields show 0 frames and the clock text of 0 ms.
  virtual SInt32 Initialize(UInt32 inSampleRate, UInt32 inPosition);
  // The base's, then the two fields (minimum and value 0, the frames' little arrows), heard.
  SInt32 FinishCreate() override;
  // 2200 the frames changed, 2201 the time changed: the length and the other field follow; 0.
  SInt16 ListenToMessageFromController(SInt32 inMessage, void* ioParam) override;
  // Hides; on OK sends 20352 with the position and the length; then the base's (which deletes).
  SInt32 DoClose() override;

  CXEditNumCntrl* GetFramesField() const { return mFramesField; }
  CXMultiEditNumCntrl* GetTimeField() const { return mTimeField; }
  UInt32 GetLength() const { return mLength; }
  UInt32 GetPosition() const { return mPosition; }

private:
  CXEditNumCntrl* mFramesField = nullptr;    // both in the window's view tree
  CXMultiEditNumCntrl* mTimeField = nullptr;
  UInt32 mSampleRate = 0;
  UInt32 mLength = 0;
  UInt32 mPosition = 0;
  bool mSetting = false;  // one field is being set from the other
};
