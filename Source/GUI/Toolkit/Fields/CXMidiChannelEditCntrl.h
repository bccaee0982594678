// The MIDI channel field: channels 1 to 16, and 17 for all channels, shown as "ALL" when set through
// SetValue(long) or SetMidiChannelCode (a drag to the maximum shows "17" unless a maximum text is set).
// Its up and down buttons go round: up from all channels gives channel 1, down from channel 1 all channels.
// Its record and nib properties are the numeric field's.
#pragma once

#include "GUI/Toolkit/Fields/CXEditCntrlWMaxValueSTR.h"

enum : OSType { kCXMidiChannelEditCntrlKind = 'eCMc' };

enum : UInt16 { kCXMidiFirstChannel = 1, kCXMidiAllChannels = 17 };

enum : SInt32 { kCXMidiChannelCodeOutOfRange = -18291 };  // a code outside 1 .. 17

typedef CXEditNumCntrlPrms CXMidiChannelEditCntrlPrms;

class CXMidiChannelEditCntrl : public CXEditCntrlWMaxValueSTR {
public:
  explicit CXMidiChannelEditCntrl(HIViewRef inView);
  ~CXMidiChannelEditCntrl() override;

  static CFStringRef GetClassID();
  static OSStatus RegisterClass();
  static SInt32 Create(HIViewRef* outView, CXMidiChannelEditCntrlPrms* inPrms, const HIRect& inFrame,
                       HIViewRef inParent, CXMidiChannelEditCntrl** outObject, HIViewRef inPlaceholder);

  ControlKind GetKind() override { return ControlKind{kCXMidiChannelEditCntrlKind, kCXMidiChannelEditCntrlKind}; }

  // 1 to 16 a channel, 17 all channels.
  virtual UInt16 GetMidiChannelCode();
  // Codes 1 to 17 are set (0); any other is -18291 and changes nothing.
  virtual SInt32 SetMidiChannelCode(UInt16 inCode);

  // The buttons' messages: a step past either end wraps (through SetValue(long)), then the value message.
  SInt16 ListenToMessageFromController(SInt32 inMessage, void* ioParam) override;
};
