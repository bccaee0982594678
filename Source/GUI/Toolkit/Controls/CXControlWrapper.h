// A standard control of a nib wrapped for the program: the control is retained for the wrapper's life,
// its commands are rebroadcast to the wrapper's receivers as numbered messages, and its value, range,
// command, visibility and text are reached through the wrapper.
#pragma once

#include "Core/Objects/CController.h"
#include "Toolbox/Controls.h"
#include "Toolbox/HIFramework/TEventHandler.h"

// The control property (creator, tag) holding a text-traits ID (4 bytes) that the wrapper applies when
// it is made.
enum : OSType { kCXControlWrapperCreator = 'ctrW', kCXControlWrapperTextTraitsTag = 'CxTT' };

class CXControlWrapper : public TEventHandler, public CController {
public:
  CXControlWrapper();
  explicit CXControlWrapper(ControlRef inControl);
  ~CXControlWrapper() override;

  OSStatus HandleEvent(EventHandlerCallRef inCallRef, EventRef inEvent) override;
  EventTargetRef GetEventTarget() override;
  virtual ControlRef GetControlRef() const { return mControlRef; }
  virtual void Show();
  virtual void Hide();
  virtual void Enable();
  virtual void Disable();
  virtual SInt32 GetValue() const;
  virtual void SetValue(SInt32 inValue);
  virtual SInt32 GetMinValue() const;
  virtual SInt32 GetMaxValue() const;
  virtual void SetMinValue(SInt32 inValue);
  virtual void SetMaxValue(SInt32 inValue);
  virtual void SetControlCommandID(UInt32 inCommandID);
  virtual UInt32 GetControlCommandID() const;
  // 0 resets the control's font to its own; another ID applies that text-traits record of the bundle (the
  // system font, size and colour when there is none): font, size, style, mode, justification and colour.
  virtual OSStatus SetTextTraitsID(SInt16 inTextTraitsID);
  virtual void SetDescriptor(const unsigned char* inText);   // a Str255
  virtual unsigned char* GetDescriptor(unsigned char* outText) const;  // into a Str255; returns it
  virtual CFStringRef GetDescriptor() const;                  // a copy; the caller releases it
  virtual void SetDescriptor(CFStringRef inText);
  // A command from the control (attributes 2) is broadcast as its command ID with a pointer to a long
  // holding the control's value, and taken; one from a menu (attributes 1) goes to the receivers as a
  // command and is taken when one of them took it.
  virtual Boolean HandleCommand(const HICommandExtended& inCommand);

protected:
  ControlRef mControlRef = nullptr;
};
