// A control that shows its descriptor as one line of text: over the theme's text field (its background in
// the scheme's field colour, with a text-field frame), over a background image of the bundle, or on a
// transparent background, in a text style (CAppTextTraits, by ID at each drawing; ID 0 draws the view's
// theme text, on the field in the field's text colour; a style's colour that hardly shows on the field,
// a contrast below 2:1, gives way to the field's text colour; an ID no style table holds the bundle's
// text-traits record of that ID). On the field or an image the text keeps 4 pixels from the left and right
// edges. It is the base of the numeric fields.
//
// Editing modes: 0 not editable, 1 click and drag or double click, 2 click and drag only, 3 double click
// only. A single click in modes 1 and 2 is tracked as CXControl tracks it (a plain text control adds
// nothing to the drag; the numeric fields do); a double click in modes 1 and 3 opens the text input dialog
// at the view's top-left with the descriptor, and a confirmed text (cut to 255 bytes at a character
// boundary) becomes the descriptor and is told to the receivers with the value message. Modes 1 to 3 show
// a help tag saying how to edit.
//
// Its record's tags ("C001" image name, "C002" text-style ID, "C003" text offset in pixels, "C004" editing
// mode, "C005" image kind, "C006" transparent background) travel in the creation event and are read from
// a nib placeholder's properties of creator "TxCT" ("C001" there a name of at most 80 bytes).
#pragma once

#include "GUI/Toolkit/Views/CXControl.h"
#include "GUI/Toolkit/Views/CXViewPrms.h"

enum : OSType {
  kCXTextControlKind = 'TxCT',
  kCXTextControlImageNameTag = 'C001',
  kCXTextControlTextTraitsTag = 'C002',
  kCXTextControlTextOffsetTag = 'C003',
  kCXTextControlEditingModeTag = 'C004',
  kCXTextControlImageKindTag = 'C005',
  kCXTextControlTransparentTag = 'C006',
};

enum : SInt32 {
  kCXTextNotEditable = 0,
  kCXTextClickDragOrDoubleClick = 1,
  kCXTextClickDragOnly = 2,
  kCXTextDoubleClickOnly = 3,
};

struct CXTextControlPrms : CXViewPrms {
  CXTextControlPrms() = default;
  // The view part gets the value message, an empty descriptor, font ID 0 and justification ID 1.
  CXTextControlPrms(SInt32 inValueMessage, ConstStr255Param inImageName, SInt32 inTextTraitsID, SInt32 inTextOffset,
                    SInt32 inEditingMode, SInt32 inImageKind, UInt8 inTransparent);

  Str255 mImageName = {0};
  SInt32 mTextTraitsID = 0;
  SInt32 mTextOffset = 0;
  SInt32 mEditingMode = kCXTextNotEditable;
  SInt32 mImageKind = 0;  // 0 JPEG, 1 PNG, other: a graphics importer
  UInt8 mTransparent = 0;
};

class CXTextControl : public CXControl {
public:
  explicit CXTextControl(HIViewRef inView);
  ~CXTextControl() override;

  static CFStringRef GetClassID();
  static OSStatus RegisterClass();
  static SInt32 PrepareInitialize(TCarbonEvent& ioEvent, CXTextControlPrms& inPrms);
  // A null record "nilP".
  static SInt32 GetProperties(ControlRef inPlaceholder, CXTextControlPrms* ioPrms);
  static SInt32 Create(HIViewRef* outView, CXTextControlPrms* inPrms, const HIRect& inFrame, HIViewRef inParent,
                       CXTextControl** outObject, HIViewRef inPlaceholder);

  ControlKind GetKind() override { return ControlKind{kCXTextControlKind, kCXTextControlKind}; }

  virtual SInt32 GetTextTraitsID() { return mTextTraitsID; }
  // Another ID is stored and the view redrawn; the same ID does nothing.
  virtual void SetTextTraitsID(SInt32 inTextTraitsID);
  // The background image: the one before released, the named one of the bundle loaded (a failure leaves
  // none and is returned), the view redrawn. An empty length-prefixed name does nothing.
  virtual SInt32 SetGraphics(CFStringRef inName, SInt32 inKind);
  virtual SInt32 SetGraphics(const unsigned char* inName, SInt32 inKind);
  virtual Boolean HasEditingProperties() { return mEditingMode != kCXTextNotEditable; }
  virtual void SetEditingProperties(SInt32 inEditingMode) { mEditingMode = inEditingMode; }
  virtual SInt32 GetEditingProperties() { return mEditingMode; }
  virtual Boolean HasTransparentBack() { return mTransparent; }
  virtual void SetTransparentBack(UInt8 inTransparent);
  virtual float GetTextOffset() { return mTextOffset; }
  virtual void SetTextOffset(float inOffset) { mTextOffset = inOffset; }

  // The control's value (clamped, redrawn when changed or forced); when it changed or is forced, the text
  // becomes the value in decimal.
  void SetValue(SInt32 inValue, UInt8 inForce) override;

  bool HasBackgroundImage() const { return mImage != nullptr; }

protected:
  OSStatus Initialize(TCarbonEvent& inEvent) override;
  void Draw(RgnHandle inRegion, CGContextRef inContext) override;
  // The click by editing mode and click count (see above); always answers 0. Failures are traced.
  OSStatus Track(TCarbonEvent& inEvent, ControlPartCode* outPart) override;

  // The parts of a click the subclasses change: whether a single click is tracked and a double click
  // edits in this editing mode, the dialog of a double click, and a click on a field that is not editable.
  virtual bool TracksSingleClick();
  virtual bool EditsOnDoubleClick();
  virtual void RunEditDialog();
  virtual void ClickWhileNotEditable() {}
  // The view's top-left in global coordinates, where the dialogs open.
  CGPoint DialogPoint();
  // The text as the descriptor: the decimal value.
  void WriteDecimal(SInt32 inValue);

private:
  // A field (no image, not transparent) fills its bounds white: opaque.
  void UpdateOpacity();

  SInt32 mTextTraitsID = 0;
  float mTextOffset = 0;
  SInt32 mEditingMode = kCXTextNotEditable;
  UInt8 mTransparent = 0;
  CGImageRef mImage = nullptr;
};
