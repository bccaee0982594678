// The base of every view of the program's own toolkit: an HIView of a class of the program's own
// (registered once per class as a subclass of the view class), with the object living inside its HIView
// and found from it through the control data "CxvR". It is a broadcaster: the view's value goes to its
// receivers as its value message. It holds the descriptor text and the theme text settings it is drawn
// with, the help texts, the tracking area that drives the cursor, and offers coordinate conversions,
// subviews found and moved by ControlID, layout bindings, bundle images, and views lifted out of nib
// windows.
//
// A concrete class T:
//   - has a public constructor T(HIViewRef) (or befriends CXView), built by the platform when its HIView
//     is made, and answers GetKind (its signature and kind);
//   - gives static GetClassID() ("org.tessaphon.<ClassName>", CXView::MakeClassID) and RegisterClass()
//     (CXView::RegisterViewClass<T>(GetClassID()), registered once per run);
//   - when it takes a parameter record TPrms (derived from CXViewPrms), static PrepareInitialize(event,
//     record) and GetProperties(placeholder, record*), each calling the base's first and adding its own tags;
//   - is made through CXViewCreator<T, TPrms> (CXViewCreator.h).
//
// Failures of the platform are thrown inside an operation as its long code ("nilP" for a missing object),
// reported to the debug trace with the operation's name and returned.
#pragma once

#include <new>

#include "Core/Objects/CController.h"
#include "Core/Text/CXString.h"
#include "CoreFoundation/CFString.h"
#include "GUI/Toolkit/Views/CXViewPrms.h"
#include "Toolbox/CGImage.h"
#include "Toolbox/Drag.h"
#include "Toolbox/HIFramework/TView.h"
#include "Toolbox/HITheme.h"
#include "Toolbox/HIView.h"
#include "Toolbox/MacHelp.h"

class CXView : public TView, public CController {
public:
  // --- Statics ---
  // The CXView of an HIView (its control data "CxvR"); null for a null view or one that is not the
  // toolkit's.
  static CXView* GetXViewRef(ControlRef inView);
  // The base fields into an initialisation event, "A001" to "A004" in that order; the first failure's
  // status, else 0.
  static SInt32 PrepareInitialize(TCarbonEvent& ioEvent, CXViewPrms& inPrms);
  // The base fields from a placeholder's properties of creator "Cxvw": each one read replaces its field,
  // a missing one leaves it, one of another size (-30591) leaves it and is traced. A null record "nilP".
  static SInt32 GetProperties(ControlRef inPlaceholder, CXViewPrms* ioPrms);
  // The view below the root with that ControlID (null when none, traced); with inAdd and a parent, the
  // parent is allowed subviews and the view moved into it (a failure traced, the view still returned).
  static HIViewRef FindHIViewByID(HIViewRef inRoot, ControlID inID, UInt8 inAdd, HIViewRef inParent);
  static HIViewRef FindHIViewByID(HIViewRef inRoot, OSType inSignature, SInt32 inID, UInt8 inAdd,
                                  HIViewRef inParent);
  // The point from the view's to its window's coordinates, then moved by the structure's top-left: a
  // global point. Any null argument "nilP".
  static SInt32 LocalToGlobalCoord(ControlRef inView, WindowRef inWindow, CGPoint* ioPoint);
  // A QuickDraw global point (h, v) in the view's coordinates.
  static CGPoint GlobalToLocalCoord(Point inGlobal, ControlRef inView);
  // The click count ("ccnt") of a mouse event; 0 without one.
  static UInt32 GetClickCount(TCarbonEvent& inEvent);
  // The help-content callback SetHelpStrings installs: the view's CXViewHelpTagCallback ("nilP" when the
  // control is not a toolkit view).
  static OSStatus ControlHelpTagCallback(ControlRef inControl, Point inMouse, HMContentRequest inRequest,
                                         HMContentProvidedType* outProvided, HMHelpContentPtr ioContent);
  // The content view of the nib's window, taken out of it (the caller releases it); the window goes in
  // every case. Null on failure (traced).
  static ControlRef GetRootControlByWindowNib(CFStringRef inNibName, CFStringRef inWindowName);
  // The view (signature, id) below the root of the nib's window: with a parent, moved into it and shown;
  // without, taken out (the caller releases it). The window goes in every case; null on failure.
  static ControlRef GetControlRefByWindowNib(OSType inSignature, SInt32 inID, CFStringRef inWindowName,
                                             CFStringRef inNibName, ControlRef inParent);
  // A bundle image by resource name: kind 0 JPEG, 1 PNG, any other through a graphics importer. No main
  // bundle: 0 and the image untouched. -50 for a missing resource (or a name with '/' or ".."), an image
  // that does not decode; -43 for a resource with no file behind it. The caller owns the image.
  static SInt32 LoadCGImageFromMainBundle(CFStringRef inName, CGImageRef* outImage, SInt32 inKind);
  static SInt32 LoadPNGCGImageFromMainBundle(CFStringRef inName, CGImageRef* outImage);
  // The send-data procedure of drags started from a view, with the view as its reference: the view's
  // DoDragSendData, then 0 (0 also for a null reference). A code thrown inside is answered when it fits
  // the procedure's 16 bits; a wider one (a four-character code) and anything else thrown -1857, traced.
  static OSErr HandleDragSendData(FlavorType inFlavor, void* inRefCon, DragItemRef inItem, DragRef inDrag);
  // "org.tessaphon." and the class name; a constant string, never released.
  static CFStringRef MakeClassID(const char* inClassName);
  // Registers T under the class ID once per run (a second call answers 0 without registering again).
  template <class T>
  static OSStatus RegisterViewClass(CFStringRef inClassID);

  // Runs FinishCreate with the placeholder (or the reference the creator was given).
  SInt32 FinishCreateByCreator(ControlRef inPlaceholder);

  // --- Operations of every view ---
  virtual SInt32 SetControlSize(SInt32 inSize);
  virtual SInt32 GetControlSize();
  virtual void DrawNow();
  virtual void LocalToWindowCoord(CGRect* ioRect);
  virtual void LocalToWindowCoord(CGPoint* ioPoint);
  virtual void LocalToGlobalCoord(CGRect* ioRect);
  virtual void LocalToGlobalCoord(CGPoint* ioPoint);
  virtual void GetFrameSize(CGSize& outSize);
  virtual Boolean PointIsInFrame(float inX, float inY);
  virtual Boolean PointIsInFrame(CGPoint inPoint);  // the frame, in the superview's coordinates
  virtual void ResizeFrameTo(float inWidth, float inHeight, UInt8 inRedraw);
  virtual void ResizeFrameBy(float inDWidth, float inDHeight, UInt8 inRedraw);
  virtual void MoveBy(float inDX, float inDY, UInt8 inRedraw);
  virtual float GetWidth();
  virtual float GetHeight();
  virtual SInt32 GetValue();
  virtual void SetValue(SInt32 inValue, UInt8 inForce);  // the flag is the subclasses'
  virtual SInt32 GetValueMessage() { return mValueMessage; }
  virtual void SetValueMessage(SInt32 inMessage) { mValueMessage = inMessage; }
  virtual SInt32 GetParameters(void* outBuffer, SInt32 inSize, SInt32* outSize);
  virtual SInt32 SetParameters(const void* inBuffer, SInt32 inSize);
  virtual ControlRef GetRootControl();
  virtual ControlRef GetSuperview();
  virtual CXView* GetSuperCXView();
  virtual void GetControlID(ControlID* outID);
  virtual void GetHIViewID(ControlID* outID);
  virtual SInt32 SetHIViewID(ControlID inID);
  virtual ControlRef FindControlByID(ControlID inID, UInt8 inAdd);
  virtual ControlRef FindControlByID(UInt32 inSignature, SInt32 inID, UInt8 inAdd);
  virtual void IncrementValue(float inIncrement);
  virtual void GetProperty(UInt32 inCreator, UInt32 inTag, UInt32 inSize, void* outBuffer);
  virtual void GetBindings(HIBinding& outBindings);
  // The kinds only, in the order top, bottom, left, right.
  virtual void SetBindingsKind(UInt16 inTop, UInt16 inBottom, UInt16 inLeft, UInt16 inRight);
  virtual void CopyBindingsKind(ControlRef inOther);
  virtual void SubImageChanged(CXView* inSubview);
  // Moves the views (signature, first id .. last id, unsigned; none when first > last) found in the
  // window, or below the root, into this view; 0 or the failure.
  virtual SInt32 AddSubviewsByID(UInt32 inSignature, SInt32 inFirstID, UInt32 inLastID);
  virtual SInt32 AddSubviewsByID(ControlRef inRoot, UInt32 inSignature, SInt32 inFirstID, UInt32 inLastID);
  // Moves every subview of the source into this view, keeping their order; a null source "nilP".
  virtual SInt32 AddAllSubviewsFromView(ControlRef inSource);
  virtual void Enable();
  virtual void Disable();
  virtual void Activate();
  virtual void Deactivate();
  virtual SInt32 PlaceInSuperviewAt(float inX, float inY, UInt8 inRedraw);
  virtual unsigned char* GetDescriptor(unsigned char* outText);  // a Str255 (256 bytes)
  virtual CFStringRef GetDescriptor();                            // a copy; the caller releases it
  virtual SInt32 SetDescriptor(const unsigned char* inText);
  virtual SInt32 SetDescriptor(CFStringRef inText);
  virtual SInt32 SetText(unsigned char* inText) { return SetDescriptor(static_cast<const unsigned char*>(inText)); }
  virtual SInt32 SetText(CFStringRef inText) { return SetDescriptor(inText); }
  virtual SInt32 SetTextColor(const RGBColor* inColor);
  virtual SInt32 SetTextThemeInfo(HIThemeTextInfo* inInfo);
  virtual SInt32 SetTextThemeInfo(UInt32 inVersion, UInt32 inState, UInt16 inFontID, UInt32 inHorizontalFlush,
                                  UInt32 inVerticalFlush, UInt32 inOptions, UInt32 inTruncationPosition,
                                  UInt32 inMaxLines);
  virtual SInt32 GetTextThemeInfo(HIThemeTextInfo* outInfo);
  // A null text keeps the one before; the help callback is installed at the first call only.
  virtual SInt32 SetHelpStrings(CFStringRef inMain, CFStringRef inExtended);
  virtual SInt32 GetHelpStrings(CFStringRef* outMain, CFStringRef* outExtended);  // copies
  // Run once right after creation with the nib placeholder (null when made from code without one); 0.
  virtual SInt32 FinishCreate(ControlRef inPlaceholder);
  // The descriptor in the text settings and colour, 8 points inside the bounds on the left and right
  // unless centred. A null context "nilP".
  virtual SInt32 DrawText(RgnHandle inRegion, CGContextRef inContext);
  // DrawText's drawing in another colour than the view's (a text control's on the theme's field).
  SInt32 DrawTextInColor(RgnHandle inRegion, CGContextRef inContext, const RGBColor& inColor);
  virtual void BoundsChangedSelf(UInt32 inAttributes, const CGRect& inPrevious, const CGRect& inCurrent);
  virtual void BroadcastValueMessage();
  virtual SInt32 AdaptToSuperScroll(float inDX, float inDY);
  virtual SInt32 HandleKeyPress(EventHandlerCallRef inCallRef, TCarbonEvent& inEvent);
  virtual SInt32 HandleMouseWheelMoved(EventHandlerCallRef inCallRef, TCarbonEvent& inEvent);
  virtual SInt32 RegisterAdjustMouse();
  virtual SInt32 UpdateAdjustMouseRgn();
  virtual SInt32 AdjustMouse(TCarbonEvent& inEvent);  // the arrow; 0
  // Drops: whether an item is one the view takes (false), taking one (-1857, not accepted), and giving a
  // promised flavour's data when asked (nothing).
  virtual Boolean ItemIsAcceptable(DragRef inDrag, DragItemRef inItem);
  virtual SInt32 ReceiveDragItem(DragRef inDrag, DragItemRef inItem);
  virtual void DoDragSendData(FlavorType inFlavor, DragItemRef inItem, DragRef inDrag);
  virtual SInt32 CXViewHelpTagCallback(Point inMouse, SInt16 inRequest, SInt16* outProvided,
                                       HMHelpContentRec* ioContent);
  // 0 to 19 (the theme fonts of FontIDToThemeFontID), else 2397 and the font kept.
  virtual SInt32 SetFontID(SInt32 inFontID);
  virtual UInt16 FontIDToThemeFontID(SInt32 inFontID);
  // 0 left, 1 centre, 2 right, else 2397.
  virtual SInt32 SetFontHJustID(SInt32 inJustificationID);
  virtual UInt32 FontHJustIDToThemeFontHJustID(SInt32 inJustificationID);

  OSStatus HandleEvent(EventHandlerCallRef inCallRef, TCarbonEvent& inEvent) override;

  const RGBColor& GetTextColor() const { return mTextColor; }
  bool HasTrackingArea() const { return mHasTrackingArea != 0; }
  // Whether the view's Draw paints every pixel of its bounds in opaque colours. While it does and its
  // frame lies on whole pixels, origin and size (checked again at every move or resize), the view is
  // opaque (kHIViewFeatureIsOpaque): the window and the views under it are not painted for it.
  void SetPaintsWholeBounds(bool inPaints);
  bool PaintsWholeBounds() const { return mPaintsWholeBounds != 0; }

protected:
  explicit CXView(HIViewRef inView);
  ~CXView() override;

  OSStatus Initialize(TCarbonEvent& inEvent) override;
  // "adjM" nothing, "mouW" the wheel event; the rest the platform view's.
  OSStatus ActivateInterface(OSType inInterface) override;
  OSStatus BoundsChanged(UInt32 inAttributes, const HIRect& inPrevious, const HIRect& inCurrent) override;
  // "CxvR" the object (a buffer of another size -30591, the size a pointer's), "CxvP" GetParameters.
  OSStatus GetData(OSType inTag, ControlPartCode inPart, Size inSize, Size* outSize, void* inPtr) override;
  OSStatus SetData(OSType inTag, ControlPartCode inPart, void* inPtr, Size inSize) override;
  // The structure and content meta parts: the bounds.
  OSStatus GetRegion(ControlPartCode inPart, RgnHandle outRgn) override;
  // Accepted at the first item, from 1 to the count, that ItemIsAcceptable takes; false when none is.
  bool DragEnter(DragRef inDrag) override;
  // ReceiveDragItem for every item from 1 to the count: the last one's answer; -1857 without items.
  OSStatus DragReceive(DragRef inDrag) override;
  // Inside the bounds the control part 1, else 0 (no part).
  ControlPartCode HitTest(const HIPoint& inWhere) override;

  using TView::Activate;  // the platform's activation event

private:
  SInt32 mValueMessage = 0;
  RGBColor mTextColor{0, 0, 0};
  HIThemeTextInfo mTextInfo{};
  CXString* mHelpMain = nullptr;
  CXString* mHelpExtended = nullptr;
  HMControlContentUPP mHelpCallback = nullptr;
  HIViewTrackingAreaRef mTrackingArea = nullptr;
  UInt8 mHasTrackingArea = 0;
  UInt8 mPaintsWholeBounds = 0;
  // GetSuperCXView's last answer, good while the superview is the same and the epoch (counting every view
  // object made or gone, main thread only) has not moved.
  inline static UInt64 sViewObjectsEpoch = 0;
  ControlRef mKnownSuperview = nullptr;
  CXView* mKnownSuperCXView = nullptr;
  UInt64 mKnownSuperviewEpoch = 0;
};

template <class T>
OSStatus CXView::RegisterViewClass(CFStringRef inClassID) {
  static bool sRegistered = false;
  if (sRegistered) return noErr;
  const OSStatus status = TView::RegisterSubclass(inClassID, [](HIObjectRef inObject, TObject** outInstance) -> OSStatus {
    try {
      *outInstance = new T(reinterpret_cast<HIViewRef>(inObject));
      return noErr;
    } catch (...) {  // a construction that cannot be had
      return memFullErr;
    }
  });
  if (status == noErr || status == hiObjectClassExistsErr) sRegistered = true;
  return status == hiObjectClassExistsErr ? OSStatus{noErr} : status;
}
