// The record behind a ControlRef (and HIViewRef, HIObjectRef): the widget it stands for, its ControlID,
// command, kind, properties, value range, float frame, features, layout bindings, help, tracking areas,
// the HIObject classes of a view of the program and its event target. One record per widget of a nib (Qt's
// inner widgets get none), per view the program creates, and per window's root view; found from the widget
// through a table keyed by the widget. The widget holds one reference, the tree's: when the widget goes, the record
// forgets it and drops that reference; when the record's last reference goes first, its widget goes with it.
#pragma once

#include <QPointer>
#include <QVariant>
#include <QWidget>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "CoreFoundation/CFBase.h"
#include "Toolbox/Controls.h"
#include "Toolbox/Core/TBEventTarget.h"
#include "Toolbox/Core/TBObjectClass.h"
#include "Toolbox/HIView.h"
#include "Toolbox/MacHelp.h"

struct OpaqueControlRef;

namespace platform::toolbox {

// A control's target: next are the enclosing views (up to the window's root view), then the window.
struct ControlTarget final : OpaqueEventTargetRef {
  explicit ControlTarget(OpaqueControlRef* inControl) : mControl(inControl) {}
  OpaqueEventTargetRef* NextTarget() override;
  OSStatus StandardHandler(EventRef inEvent) override;
  bool IsDead() const override;
  void RetainOwner() override;
  void ReleaseOwner() override;

  OpaqueControlRef* mControl;
};

// A property value: raw bytes set at run time, or a typed value of the nib read as the reader asks.
struct ViewProperty {
  enum Type { kRaw, kInt, kBool, kDouble, kString } type = kRaw;
  std::vector<UInt8> bytes;  // raw bytes, or the UTF-8 text of a string
  SInt64 integer = 0;
  double real = 0;
};

// One HIObject class level of a view of the program: the class, the instance its construct handler
// answered, and the class's handler installed on the view.
struct ClassLevel {
  OpaqueHIObjectClassRef* objectClass = nullptr;
  void* instance = nullptr;
  EventHandlerRef handler = nullptr;
};

// A view's layout: its information, and the distances of its bound edges to what they are bound to,
// taken when the bindings were set (or the view was added to a parent).
struct LayoutState {
  bool active = false;  // anything to apply when the parent's size changes (first: asked at every move)
  HILayoutInfo info{};
  CGFloat distance[4] = {0, 0, 0, 0};          // top, left, bottom, right
  bool bound[4] = {false, false, false, false};  // the sides whose distance was taken
};

}  // namespace platform::toolbox

struct OpaqueHIViewTrackingAreaRef {
  OpaqueControlRef* view = nullptr;  // null once its view has gone
  HIShapeRef shape = nullptr;        // owned; null: the whole view
  HIViewTrackingAreaID id = 0;
  bool inside = false;
};

struct OpaqueControlRef : CFRuntimeBase {
  OpaqueControlRef() : mTarget(this) {}

  QPointer<QWidget> mWidget;
  WindowRef mOwner = nullptr;
  // The layer's view state. What a move, show or hide reads of the view and its parents comes first and
  // together (a zoom moves tens of views and shows or hides tens more among thousands): the frame, the
  // features, the kind of view, the kept superview, the target asked for handlers, the layout's flag.
  HIRect mFrame{};                   // in the superview's coordinates
  OptionBits mFeatures = 0;
  bool mRoot = false;                 // a window's root view (its widget is the structure widget)
  bool mProgramView = false;          // a view the program created (TBViewWidget)
  // Set while the widget holds the tree's reference: when the widget goes (its destroyed signal, before
  // its children go), its record forgets it and drops that reference. A flag rather than an object of the
  // widget's: every pass of the toolkit over a window's widgets visits their children.
  bool mTreeHeld = false;
  // The superview last found (EnclosingView) when it is the parent widget's record: good while the parent
  // widget stays and the table of records is as it was then (its count of changes, mSuperStamp).
  mutable const QWidget* mSuperWidget = nullptr;
  mutable OpaqueControlRef* mSuperRecord = nullptr;
  mutable std::uint64_t mSuperStamp = 0;
  // The count of changes that may bind a subview (BindingsStamp) when the program view was last found to
  // hold none: its resize lays nothing out while the count stays. 0: not known.
  mutable std::uint64_t mUnboundStamp = 0;
  platform::toolbox::ControlTarget mTarget;
  platform::toolbox::LayoutState mLayout;
  ControlID mID{0, 0};
  UInt32 mCommand = 0;
  OSType mKind = 'upan';
  SInt32 mValue = 0;
  SInt32 mMinimum = 0;
  SInt32 mMaximum = 0;
  bool mActive = true;
  bool mEnabledWhileInactive = true;  // the enabled state to restore on activation
  bool mPlaceholder = false;
  bool mDragTracking = false;         // hears the drag events (SetControlDragTrackingEnabled)
  std::string mClassName;  // a placeholder's class (the program's view it stands for)
  int mDialogItem = 0;     // a dialog-item list's number of the view (tbItem): 0 none, -1 not a number
  std::map<std::pair<OSType, OSType>, platform::toolbox::ViewProperty> mProperties;

  ControlPartCode mHilite = 0;
  ControlSize mControlSize = kControlSizeNormal;
  CFStringRef mText = nullptr;       // a program view's text (owned)
  std::vector<platform::toolbox::ClassLevel> mClasses;  // most basic first
  OpaqueHIObjectClassRef* mObjectClass = nullptr;       // the view's own class (its chain counts it)
  bool mDestructed = false;

  // Help
  CFStringRef mHelpMain = nullptr;      // owned
  CFStringRef mHelpExtended = nullptr;  // owned
  HMTagDisplaySide mHelpSide = kHMDefaultSide;
  Rect mHelpHotRect{};
  HMControlContentUPP mHelpCallback = nullptr;

  std::vector<OpaqueHIViewTrackingAreaRef*> mTrackingAreas;  // owned

  // Standard controls
  MenuRef mMenu = nullptr;                 // a pop-up's or bevel button's menu (retained)
  MenuItemIndex mMenuValue = 0;            // a bevel button's menu value
  ControlActionUPP mAction = nullptr;
  bool mLiveTracking = true;               // a slider calls its action procedure while dragged
  SRefCon mReference = nullptr;
  SInt32 mViewSize = 0;
  SInt32 mIncrement = 1;                   // little arrows
  ControlKeyFilterUPP mKeyFilter = nullptr;
  ControlEditTextValidationUPP mValidation = nullptr;
  ControlFontStyleRec mFontStyle{};
  ControlPartCode mTrackedPart = 0;        // the part of the press in progress (scroll bars, little arrows)
  EventLoopTimerRef mRepeatTimer = nullptr;  // little arrows held

};

namespace platform::toolbox {

// The record of a widget (null when it has none).
OpaqueControlRef* RecordOf(const QWidget* inWidget);
// The record of the widget's parent widget (null when it has none), the widget being the view's: from the
// superview the view keeps while the parent and the table of records stay (kept when found).
OpaqueControlRef* ParentRecordOf(const OpaqueControlRef* inView, const QWidget* inParent);
// Counts the changes that may give a view a subview with bindings: a record set or gone, a view's bindings
// taken, a child added to or removed from a program view's widget. Never 0.
std::uint64_t BindingsStamp();
void NoteBindingsChange();
// Gives the widget a record (kind from its class), wires a standard control's own tracking to the
// layer's events. The widget holds the record's first reference.
OpaqueControlRef* AttachRecord(QWidget* inWidget, WindowRef inOwner);
// The standard kind of a widget's class.
OSType KindOfWidget(const QWidget* inWidget);
// Sends 'cntl' hit and then the control's command (when it has one) to the control's target.
void SendControlHit(ControlRef inControl, ControlPartCode inPart, UInt32 inModifiers);
// The widget of a record (null when it has none, or for a null record).
QWidget* WidgetOf(ControlRef inControl);
// The tree's reference: dropped (the widget no longer holds the record; it may go now) and taken again
// (a view added to a parent).
void DropTreeReference(ControlRef inRecord);
void TakeTreeReference(ControlRef inRecord);
// The record forgets its widget (which is not deleted here) and the tree's reference is dropped.
void ReleaseFromWidget(ControlRef inRecord);
// Without the release: for the record's own finalisation.
void DropTreeReferenceKeepingCount(ControlRef inRecord);

// Sends a view event to the view's own handlers and its standard handler only (views' own events: draw,
// hit test, track, data, bounds changed ...).
OSStatus SendToViewOnly(ControlRef inView, EventRef inEvent);
// A new 'cntl' event with the view as its direct object ('----' and 'ctrl').
EventRef NewControlEvent(UInt32 inKind, ControlRef inView);

// The tree: the records of a view's subviews, back to front.
std::vector<OpaqueControlRef*> Subviews(ControlRef inView);
// The view's frame set (widget geometry, bindings of its subviews, 'cntl' bounds changed) and read.
void ApplyFrame(ControlRef inView, const HIRect& inFrame);
HIRect FrameOf(ControlRef inView);
// Takes the distances of the view's bindings to what they are bound to (its parent or a sibling) again.
void TakeBindingDistances(ControlRef inView);
// The subviews' layouts (scale, position, bindings) applied to the view's current size, each subview
// after the siblings its layout refers to.
void ApplyBindingsOfSubviews(ControlRef inView);
// The root view's record of a window (null without widgets).
OpaqueControlRef* RootRecord(WindowRef inWindow);
// The offset of a view's origin in its window's root coordinates; false for a view in no window.
bool OriginInRoot(ControlRef inView, double* outX, double* outY);
// The views of a widget tree going away (a window disposed, a view released): the program's views retained
// elsewhere are taken out first and live on, detached; the other records forget their widgets now and drop
// the tree's references (their widgets are deleted with the tree). With inItself the top widget's record too.
void ReleaseViewsOfWidgets(QWidget* inTop, bool inItself);
// A detached view's home: a hidden widget of the layer that is no window.
QWidget* DetachedViews();
// Where the widgets of finalised views wait for their deferred deletion: another hidden widget, so that the
// detached views' home keeps only live views (every view made starts there, and Qt walks the whole focus
// chain of a widget's old window when the widget moves to another: a home full of dying widgets made each
// view's first move as slow as their count).
QWidget* DyingViews();
// Disposes the detached and the dying views' widgets (the layer's shut-down).
void DestroyDetachedViews();
// The view's owner set to the window for it and all its subviews.
void SetOwnerOfTree(ControlRef inView, WindowRef inWindow);
// A nib's dynamic property of a widget (the layer's tb... names, which no class declares), invalid when the
// widget has none: asked of its dynamic properties only, without the search of its class's properties that
// QObject::property makes for every name.
QVariant NibProperty(const QObject* inObject, const char* inName);
// While the nib loader attaches a widget it made from a file's parsed tree, NibProperty answers for that
// widget from the tree's values (those the widget was given) instead of asking the widget. inLookup gives
// the value of a name, invalid without one. Main thread; scopes do not nest.
using NibValueLookup = QVariant (*)(const void* inContext, const char* inName);
class NibValuesScope {
public:
  NibValuesScope(const QObject* inWidget, NibValueLookup inLookup, const void* inContext);
  ~NibValuesScope();
  NibValuesScope(const NibValuesScope&) = delete;
  NibValuesScope& operator=(const NibValuesScope&) = delete;
};
// The help texts of a nib widget (toolTip, tbHelpExtended) given to its record.
void TakeNibHelp(QWidget* inWidget, ControlRef inRecord);
// Applies the nib's tbLayout digits as the view's bindings.
void TakeNibLayout(ControlRef inRecord, const QString& inDigits);
// The layer's hit test for clicks: the deepest visible view under a point of the window's root
// coordinates that takes clicks (placeholders and views that ignore clicks let them through).
OpaqueControlRef* ClickTarget(WindowRef inWindow, const HIPoint& inRootPoint, HIPoint* outLocalPoint);
// The tracking areas of a window's views, entered and left for the mouse at a root point (null window:
// the mouse left every window).
void UpdateTrackingAreas(WindowRef inWindow, const HIPoint& inRootPoint);
// A view's HIObject teardown: 'hiob' destruct to each class level (the most derived first).
void DestructObject(ControlRef inView);
// The main help text and the extended one, as the tag would show them (the content callback asked).
void HelpTexts(ControlRef inView, std::string* outMain, std::string* outExtended);

}  // namespace platform::toolbox
