// What the PlayList's parameter sheets share: the nib "PlayList", the answer of a sheet with nothing to
// show, the wrapped standard controls of a sheet (signature 'plTk', their command IDs the control IDs, the
// sheet their receiver), the stepping of the shown index with the previous and next buttons, the pause of a
// receiver while a sheet fills its own controls, the milliseconds of the time fields, and the base of the
// sheets that show one item of the PlayList at a time (a region, a CD track) and send each edit at once.
#pragma once

#include <functional>
#include <memory>

#include "ClassLib/LException.h"
#include "Core/Objects/CReceiver.h"
#include "CoreFoundation/CFString.h"
#include "Editor/Sheets/CXEditorSheet.h"
#include "GUI/Toolkit/Controls/CXControlWrapper.h"
#include "GUI/Toolkit/Views/CXFailures.h"
#include "GUI/Toolkit/Windows/CXSheetDLG.h"
#include "GUI/Toolkit/Windows/CXWindow.h"

class CPlayList;

#define kCXPlayListNib CFSTR("PlayList")

enum : OSType { kCXPlayListSheetSignature = 'plTk' };
enum : SInt32 {
  kCXPlayListSheetIndexText = 5000,
  kCXPlayListSheetPrevious = 1100,
  kCXPlayListSheetNext = 1101,
};
// The PlayList holds nothing the sheet could show: no sheet opens.
enum : SInt16 { kCXPlayListSheetNothingToShow = -9371 };
// The largest time a field holds, in milliseconds.
inline constexpr SInt32 kCXPlayListSheetMaxMSec = 2147483647;

class CXMultiEditNumCntrl;
class CXView;
class CXTextControl;

class CXPlayListSheetParts {
public:
  CXPlayListSheetParts() = delete;

  // The standard control (signature 'plTk') wrapped, its command ID the control ID, the receiver told
  // of its commands (none: not told); "nilP" when the window has no such control.
  static std::unique_ptr<CXControlWrapper> Wrap(const CXWindow& inWindow, SInt32 inID, CReceiver* inReceiver);
  // The static text of the index.
  static std::unique_ptr<CXControlWrapper> WrapText(const CXWindow& inWindow, SInt32 inID);

  // A milliseconds field (0 to 2147483647, at 0) or a text field in place of its placeholder 'TxCT', its
  // value message the ID, told to the receiver (none: not told); "nilP" when it cannot be made.
  static CXMultiEditNumCntrl* MakeTime(const CXWindow& inWindow, SInt32 inID, CReceiver* inReceiver);
  static CXTextControl* MakeText(const CXWindow& inWindow, SInt32 inID, CReceiver* inReceiver);
  // The index text shows the number.
  static void ShowIndex(CXControlWrapper* inText, unsigned long inIndex);

  // The index after a press of the previous (1100) or next (1101) button within 1 .. count (unchanged at
  // either end), the buttons enabled as the new index allows. True when the index changed.
  static bool Step(SInt32 inButton, unsigned long& ioIndex, unsigned long inCount, CXControlWrapper* inPrevious,
                   CXControlWrapper* inNext);
  // The buttons as an index allows: previous off at 1, next off at the count.
  static void EnableSteps(unsigned long inIndex, unsigned long inCount, CXControlWrapper* inPrevious,
                          CXControlWrapper* inNext);

  // Frames as whole milliseconds at the rate (truncated, at most 2147483647); ms as frames (a double).
  static SInt32 FramesToFieldMSec(double inFrames, double inRate);
  static double FieldMSecToFrames(double inMSec, double inRate);

  // A text the field shows: the string, or empty for null.
  static void ShowText(CXView* inField, CFStringRef inText);
  // The field's text (a copy the caller releases; empty without a field).
  static CFStringRef CopyText(CXView* inField);
};

// A CF string a getter gave, released when it goes.
struct CXOwnedText {
  explicit CXOwnedText(CFStringRef inText) : ref(inText) {}
  ~CXOwnedText() {
    if (ref) CFRelease(ref);
  }
  CXOwnedText(const CXOwnedText&) = delete;
  CXOwnedText& operator=(const CXOwnedText&) = delete;
  CFStringRef ref;
};

// While it lives the receiver hears nothing; then it hears again when it did before.
class CXReceivingPause {
public:
  explicit CXReceivingPause(CReceiver& inReceiver) : mReceiver(inReceiver), mWas(inReceiver.IsReceiving()) {
    mReceiver.StopReceiving();
  }
  ~CXReceivingPause() {
    if (mWas) mReceiver.StartReceiving();
  }
  CXReceivingPause(const CXReceivingPause&) = delete;
  CXReceivingPause& operator=(const CXReceivingPause&) = delete;

private:
  CReceiver& mReceiver;
  bool mWas;
};

// A sheet over one item of the PlayList at a time, at an index from 1 stepped with the previous and next
// buttons; every edit is sent to the PlayList at once with the item's ID.
class CXPlayListItemSheet : public CXSheetDLG, public CReceiver {
public:
  CXPlayListItemSheet(CFStringRef inWindowName, WindowRef inParent, CCommandHandler* inHandler);
  ~CXPlayListItemSheet() override;

  // The PlayList ('nilP' for null), then FinishCreate.
  virtual SInt32 Initialize(CPlayList* inPlayList);
  // Every control from the item at that index, without hearing its own filling; an index above the count
  // changes nothing.
  virtual SInt32 UpdateValues(unsigned long inIndex) = 0;

  unsigned long GetIndex() const { return mIndex; }

protected:
  // 'nilP' for a null window, handler or PlayList; -9371 when the count is 0 (nothing opens); else the
  // sheet made, initialised and shown, 0 while it stays open, or the failure's code.
  template <class TSheet>
  static SInt32 Execute(const char* inFailure, WindowRef inParent, CCommandHandler* inHandler, CPlayList* inPlayList,
                        const std::function<UInt32(CPlayList&)>& inCount) {
    return CXReportFailures(inFailure, [&]() -> SInt32 {
      ThrowIfNil_(inParent);
      ThrowIfNil_(inHandler);
      ThrowIfNil_(inPlayList);
      if (inCount(*inPlayList) == 0) return kCXPlayListSheetNothingToShow;
      std::unique_ptr<TSheet> sheet = CXEditorSheet::Make<TSheet>(inParent, inHandler);
      ThrowIfOSStatus_(sheet->Initialize(inPlayList));
      CXEditorSheet::Show(std::move(sheet));
      return 0;
    });
  }

  virtual unsigned long ItemCount() const = 0;
  // The PlayList's ID of the item at the index.
  virtual SInt32 ItemID() const = 0;

  // The index text and the two buttons, the index at 1.
  void MakeStepControls();
  // A press of the previous or next button: the index stepped and the item shown. False for other messages.
  bool Step(SInt32 inMessage);
  // The command with the item's ID and the values, or with the field's text.
  void SendValues(SInt32 inCommand, double inValue, double inValue2 = 0.0);
  void SendText(SInt32 inCommand, CXView* inField);

  CPlayList* mPlayList = nullptr;
  unsigned long mIndex = 1;
  bool mMade = false;
  std::unique_ptr<CXControlWrapper> mIndexText, mPrevious, mNext;
};
