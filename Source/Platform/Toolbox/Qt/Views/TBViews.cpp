// View records and the Control Manager calls on Qt widgets.
#include <QAbstractButton>
#include <QAbstractSlider>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QTabWidget>
#include <QToolButton>
#include <QFont>
#include <algorithm>
#include <cstring>
#include <new>
#include <unordered_map>

#include "CoreFoundation/CFString.h"
#include "System/MacErrors.h"
#include "Toolbox/Controls.h"
#include "Toolbox/Core/TBInternal.h"
#include "Toolbox/Core/TBWindowRecord.h"
#include "Toolbox/Qt/Views/TBStandardControls.h"
#include "Toolbox/Qt/Views/TBViewRecord.h"
#include "Toolbox/Qt/Views/TBViewWidget.h"
#include "Toolbox/Qt/Windows/TBQtWindow.h"

namespace platform::toolbox {
namespace {

// Each widget's record, found on every draw and event: a table keyed by the widget rather than a dynamic
// property (whose lookup searches the class's static properties by name first). A widget's entry stands from
// its first record until the widget is destroyed, null while it has none; the table is never destroyed, so
// widgets that outlive static destruction still find it.
using RecordTable = std::unordered_map<const QObject*, OpaqueControlRef*>;
RecordTable& Records() {
  static auto* sRecords = new RecordTable;
  return *sRecords;
}

// Counts the changes of the table's entries (a record set, cleared or gone with its widget): a superview
// kept by a view is good while the count is as it was then. Never 0, the stamp of a view that kept none.
std::uint64_t& RecordsStamp() {
  // Starting at 1 keeps the count apart from the 0 that stands for "none kept", so a view that
  // never stored a superview cannot match it in EnclosingView or ParentRecordOf.
  static std::uint64_t sStamp = 1;
  return sStamp;
}

// Rises with each record change, like RecordsStamp, and also through NoteBindingsChange when
// children come or go. RecordsStamp stays put in that second case, since a kept superview is
// checked against the parent's pointer as well and need not be dropped.
std::uint64_t& TheBindingsStamp() {
  static std::uint64_t sStamp = 1;
  return sStamp;
}

// The widget holding the tree's reference went: its record forgets it and drops that reference.
void WidgetGone(OpaqueControlRef* inRecord) {
  // The flag is cleared first, so that nothing called from here on counts the tree's reference a
  // second time.
  inRecord->mTreeHeld = false;
  inRecord->mWidget = nullptr;
  // The record may outlive its widget when the program retains it, and its handlers must not hear
  // events for a view that no longer exists.
  RemoveAllHandlers(&inRecord->mTarget);
  // Last, because this can be the final reference: FinalizeControl may then delete the record, and
  // nothing may touch it afterwards.
  CFRelease(inRecord);
}

// Binds a record to a widget. Both stamps rise before the table changes, so superviews and
// bindings remembered under the old counts are looked up again.
void SetRecordOf(QWidget* inWidget, OpaqueControlRef* inRecord) {
  ++RecordsStamp();
  ++TheBindingsStamp();
  // try_emplace tells a widget's first record from a later one. The destroyed connection is made
  // for the first alone: a widget that lost its record through ClearRecordOf still has its entry
  // and its connection, and a second connection would be one too many.
  const auto [entry, added] = Records().try_emplace(inWidget, inRecord);
  if (!added) {
    entry->second = inRecord;
    return;
  }
  QObject::connect(inWidget, &QObject::destroyed, [](QObject* inGone) {
    // The widget is being destroyed, so its address serves merely as the key of the table and
    // nothing is asked of the object itself.
    const auto gone = Records().find(inGone);
    if (gone == Records().end()) return;
    OpaqueControlRef* record = gone->second;
    // Erased before the record is released, so that a finalizer run from WidgetGone no longer
    // finds it through this address, and a later widget allocated at the same address starts with
    // an entry and a connection of its own.
    Records().erase(gone);
    ++RecordsStamp();
    ++TheBindingsStamp();
    // A record without the tree's reference is left alone here: whoever holds its remaining
    // references decides when it goes.
    if (record != nullptr && record->mTreeHeld) WidgetGone(record);
  });
}

void ClearRecordOf(QWidget* inWidget) {
  const auto entry = Records().find(inWidget);
  // Set to null rather than erased: the entry marks that the destroyed connection exists, which
  // SetRecordOf relies on when the widget gets a record again.
  if (entry != Records().end()) entry->second = nullptr;
  ++RecordsStamp();
  ++TheBindingsStamp();
}

// Taking the pointer by reference lets it be nulled here, so a second call on the same field does
// nothing.
void ReleaseText(CFStringRef& ioText) {
  if (ioText != nullptr) CFRelease(ioText);
  ioText = nullptr;
}

// The record's last reference went: the HIObject classes hear destruct (while the record still stands),
// its widget goes with it when the widget is still there, then the record.
void FinalizeControl(CFTypeRef inControl) {
  auto* record = static_cast<OpaqueControlRef*>(const_cast<void*>(inControl));
  // Handlers that retain and release the view while it is taken down must not finalize it again.
  record->mRC = 1 << 28;
  // Comes before the widget is taken down, so the classes' destruct handlers can still reach the
  // view's widget and fields.
  DestructObject(record);
  if (QWidget* widget = record->mWidget.data()) {
    ReleaseStandardControl(record);  // while the widget stands (a bevel button's menu)
    // The count is already spent, so the flag alone is cleared. With it cleared and the table's
    // entry nulled next, the widget's later destruction finds no record to release.
    DropTreeReferenceKeepingCount(record);
    ClearRecordOf(widget);
    widget->hide();
    // Taken out of the visible tree at once, while the deletion itself waits for the event loop:
    // the finalizer may be running inside an event handler of this very widget, which must return
    // before the widget can be deleted.
    widget->setParent(DyingViews());
    // Its subviews go with it now (those retained elsewhere are detached and live on).
    ReleaseViewsOfWidgets(widget, false);
    widget->deleteLater();
  }
  record->mWidget = nullptr;
  // Reached also when the widget was destroyed first and the branch above was passed over, so what
  // the standard control holds is given back in both cases.
  ReleaseStandardControl(record);
  RemoveAllHandlers(&record->mTarget);
  while (!record->mTrackingAreas.empty()) HIViewDisposeTrackingArea(record->mTrackingAreas.back());
  ReleaseText(record->mText);
  ReleaseText(record->mHelpMain);
  ReleaseText(record->mHelpExtended);
  delete record;
}

// The class is registered at the first call and the ID kept in a static, so every record shares
// one type and one finalizer.
CFTypeID ControlTypeID() {
  static const CFTypeID sTypeID = [] {
    platform::cf::ClassSpec spec{};
    spec.name = "HIViewRef";
    spec.finalize = &FinalizeControl;
    return platform::cf::RegisterClass(spec);
  }();
  return sTypeID;
}

}  // namespace

// For callers that settle the count themselves: ReleaseFromWidget releases later, and
// FinalizeControl runs when the count has already run out.
void DropTreeReferenceKeepingCount(ControlRef inRecord) { inRecord->mTreeHeld = false; }

// The flag makes this harmless to repeat: a second call finds it cleared and releases nothing. The
// record may be finalized by the release, so a caller without a reference of its own must not use
// it afterwards.
void DropTreeReference(ControlRef inRecord) {
  if (!inRecord->mTreeHeld) return;
  DropTreeReferenceKeepingCount(inRecord);
  CFRelease(inRecord);
}

// Parts the record from a widget that lives on. Unlike WidgetGone it leaves the handlers in place,
// and unlike FinalizeControl it leaves the widget where it is.
void ReleaseFromWidget(ControlRef inRecord) {
  QWidget* widget = inRecord->mWidget.data();
  // Read before the flag is cleared, because the release has to wait until the table and the
  // record no longer point at each other: it may delete the record.
  const bool held = inRecord->mTreeHeld;
  DropTreeReferenceKeepingCount(inRecord);
  if (widget != nullptr) ClearRecordOf(widget);
  inRecord->mWidget = nullptr;
  if (held) CFRelease(inRecord);
}

// The counterpart of DropTreeReference. A record already held, or one whose widget is gone, is
// left as it is, so the tree never owns more than one reference and never holds a view it cannot
// show.
void TakeTreeReference(ControlRef inRecord) {
  if (inRecord->mTreeHeld || inRecord->mWidget.isNull()) return;
  CFRetain(inRecord);
  inRecord->mTreeHeld = true;
}

namespace {

QWidget* Widget(ControlRef inControl) { return WidgetOf(inControl); }

QString QtText(CFStringRef inText) { return QString::fromStdString(UTF8(inText)); }

// The string is a new one that the caller must release. It goes through UTF-8, so its length is
// counted in bytes and not in QString's UTF-16 units.
CFStringRef CFText(const QString& inText) {
  const QByteArray bytes = inText.toUtf8();
  return CFStringCreateWithBytes(kCFAllocatorDefault, reinterpret_cast<const UInt8*>(bytes.constData()),
                                 static_cast<CFIndex>(bytes.size()), kCFStringEncodingUTF8, false);
}

// Views whose value range the widget keeps.
QAbstractSlider* SliderOf(QWidget* inWidget) { return qobject_cast<QAbstractSlider*>(inWidget); }
QProgressBar* BarOf(QWidget* inWidget) { return qobject_cast<QProgressBar*>(inWidget); }

// Shows the record's range and value on the widget.
void PushValue(ControlRef inControl) {
  QWidget* widget = Widget(inControl);
  if (widget == nullptr || PushStandardValue(inControl)) return;
  // std::clamp is undefined when its lower bound is above its upper one, so the upper bound is
  // raised to the minimum first. With minimum 10, maximum 5 and value 7 both bounds are 10 and the
  // widget shows 10; the record's fields are not changed here.
  const SInt32 value = std::clamp(inControl->mValue, inControl->mMinimum, std::max(inControl->mMinimum, inControl->mMaximum));
  if (QProgressBar* bar = BarOf(widget)) {
    bar->setRange(inControl->mMinimum, std::max(inControl->mMinimum, inControl->mMaximum));
    bar->setValue(value);
  } else if (QAbstractSlider* slider = SliderOf(widget)) {
    // Blocked for the range as well as the value, because setRange can move the value itself. What
    // listens to the slider would otherwise take the program's change for one made by the user.
    const QSignalBlocker block(slider);
    slider->setRange(inControl->mMinimum, std::max(inControl->mMinimum, inControl->mMaximum));
    slider->setValue(value);
  } else if (auto* check = qobject_cast<QCheckBox*>(widget)) {
    const QSignalBlocker block(check);
    // Three states in one number: 0 is unchecked, 1 checked, and anything else, in practice 2, the
    // mixed state. AttachRecord sets a check box's maximum to 2 to leave room for it.
    check->setCheckState(value == 0 ? Qt::Unchecked : value == 1 ? Qt::Checked : Qt::PartiallyChecked);
  } else if (auto* radio = qobject_cast<QRadioButton*>(widget)) {
    const QSignalBlocker block(radio);
    radio->setChecked(value != 0);
  }
}

// A program view hears that its value changed and is redrawn.
void ValueChanged(ControlRef inControl) {
  // Standard controls stop here: PushValue has already changed their widget, which repaints
  // itself.
  if (!inControl->mProgramView || Widget(inControl) == nullptr) return;
  if (EventRef changed = NewControlEvent(kEventControlValueFieldChanged, inControl)) {
    SendToViewOnly(inControl, changed);
    ReleaseEvent(changed);
  }
  // The widget is asked for again because a handler of the event may have taken it away;
  // NeedsDisplay does nothing for null.
  NeedsDisplay(Widget(inControl));
}

// Sends the control's command from the control's own target, from which an unhandled event travels
// on through NextTarget to the superviews, the window and the application. A command of 0 means
// the control has none.
void SendCommand(ControlRef inControl, UInt32 inModifiers) {
  if (inControl->mCommand == 0) return;
  EventRef event = nullptr;
  if (CreateEvent(nullptr, kEventClassCommand, kEventCommandProcess, 0, kEventAttributeNone, &event) != noErr) return;
  HICommandExtended command{};
  command.attributes = kHICommandFromControl;
  command.commandID = inControl->mCommand;
  command.source.control = inControl;
  SetEventParameter(event, kEventParamDirectObject, typeHICommand, sizeof(command), &command);
  SetEventParameter(event, kEventParamKeyModifiers, typeUInt32, sizeof(inModifiers), &inModifiers);
  SendEventToEventTarget(event, &inControl->mTarget);
  ReleaseEvent(event);
}

// The view a view lies in: the nearest widget above its own with a record. A window's root view lies in
// none: its structure widget may sit among another window's widgets (a sheet's inside its parent's, a
// docked drawer's panel inside its parent's structure), whose views belong to that window.
OpaqueControlRef* EnclosingView(const OpaqueControlRef* inView) {
  QWidget* widget = inView->mWidget.data();
  if (widget == nullptr || inView->mRoot) return nullptr;
  QWidget* parent = widget->parentWidget();
  // Asked at every move of the view: the parent's record kept from the last time (a widget between the two
  // could be moved elsewhere unseen, so only a parent's own record is kept).
  if (parent != nullptr && parent == inView->mSuperWidget && inView->mSuperStamp == RecordsStamp()) {
    return inView->mSuperRecord;
  }
  if (parent != nullptr) {
    if (OpaqueControlRef* record = RecordOf(parent)) {
      // These fields change even through a const record, being a mere memory of the lookup. The
      // stamp is stored with them, so any later change to the table of records makes them stale.
      inView->mSuperWidget = parent;
      inView->mSuperRecord = record;
      inView->mSuperStamp = RecordsStamp();
      return record;
    }
  }
  // Reached when the direct parent has no record, such as a plain Qt container between two views.
  // The answer found further up is returned without being kept.
  for (; parent != nullptr; parent = parent->parentWidget()) {
    if (OpaqueControlRef* record = RecordOf(parent)) return record;
  }
  return nullptr;
}

// The views of IDs under a widget, depth first (a view before its subviews, the subviews backmost first),
// another window's widgets passed over: each slot of ioFound still null takes the first view of its ID. The
// count of slots still null is kept in ioMissing; the walk ends when it reaches 0.
void FindManyIn(QWidget* inWidget, const HIViewID* inIDs, ItemCount inCount, ControlRef* ioFound,
                ItemCount& ioMissing) {
  for (QObject* child : inWidget->children()) {
    if (ioMissing == 0) return;
    if (!child->isWidgetType()) continue;
    auto* widget = static_cast<QWidget*>(child);
    if (widget->isWindow()) continue;  // another window's
    OpaqueControlRef* record = RecordOf(widget);
    if (record != nullptr && record->mRoot) continue;  // another window's structure (IsStructureWidget)
    if (record != nullptr) {
      // The loop does not stop at a match: if the caller lists one ID twice, both slots take this
      // view and the count falls by two. A slot already filled is passed over, so the first view
      // in walking order wins over later ones with the same ID.
      for (ItemCount i = 0; i < inCount; ++i) {
        if (ioFound[i] == nullptr && record->mID.signature == inIDs[i].signature && record->mID.id == inIDs[i].id) {
          ioFound[i] = record;
          --ioMissing;
        }
      }
    }
    FindManyIn(widget, inIDs, inCount, ioFound, ioMissing);
  }
}

}  // namespace

// The route of an unhandled event: view, superview and so on up to the root view, which has no
// enclosing view, then the owner window, or the application when the view belongs to no window.
OpaqueEventTargetRef* ControlTarget::NextTarget() {
  if (OpaqueControlRef* superview = EnclosingView(mControl)) return &superview->mTarget;
  return mControl->mOwner != nullptr ? GetWindowEventTarget(mControl->mOwner) : GetApplicationEventTarget();
}

// Losing the widget alone is not enough: a target with HIObject classes still attached must go on
// hearing their events, destruct among them.
bool ControlTarget::IsDead() const { return mControl->mWidget.isNull() && mControl->mClasses.empty(); }

// The platform view's own handling: its initialisation succeeds; everything else is left to the layer's
// callers, which apply the defaults.
OSStatus ControlTarget::StandardHandler(EventRef inEvent) {
  if (GetEventClass(inEvent) == kEventClassHIObject && GetEventKind(inEvent) == kEventHIObjectInitialize) return noErr;
  // A focused edit text takes the edit commands.
  if (GetEventClass(inEvent) == kEventClassCommand && GetEventKind(inEvent) == kEventCommandProcess &&
      mControl->mKind == 'eutx') {
    HICommandExtended command{};
    // An edit command is claimed only when HandleEditCommand took it; otherwise the event is
    // reported unhandled and can travel on to the superview and the window.
    if (GetEventParameter(inEvent, kEventParamDirectObject, typeHICommand, nullptr, sizeof(command), nullptr,
                          &command) == noErr &&
        HandleEditCommand(mControl, command.commandID)) {
      return noErr;
    }
  }
  return eventNotHandledErr;
}

QWidget* WidgetOf(ControlRef inControl) { return inControl != nullptr ? inControl->mWidget.data() : nullptr; }

// Bypasses NextTarget: draw, data and state events concern this one view, and a superview's
// handler must not answer them in its place. An event nobody handles comes back as
// eventNotHandledErr, which AskView's callers depend on.
OSStatus SendToViewOnly(ControlRef inView, EventRef inEvent) {
  if (inView == nullptr) return paramErr;
  return SendEventToTargetOnly(inEvent, &inView->mTarget);
}

// The caller owns the event and must release it; null means it could not be created. The view is
// given both as the direct object and as the control parameter, so a handler may read either.
EventRef NewControlEvent(UInt32 inKind, ControlRef inView) {
  EventRef event = nullptr;
  if (CreateEvent(nullptr, kEventClassControl, inKind, 0, kEventAttributeNone, &event) != noErr) return nullptr;
  SetEventParameter(event, kEventParamDirectObject, typeControlRef, sizeof(ControlRef), &inView);
  SetEventParameter(event, kEventParamControlRef, typeControlRef, sizeof(ControlRef), &inView);
  return event;
}
void ControlTarget::RetainOwner() { CFRetain(mControl); }
void ControlTarget::ReleaseOwner() { CFRelease(mControl); }

OpaqueControlRef* RecordOf(const QWidget* inWidget) {
  if (inWidget == nullptr) return nullptr;
  // find rather than the index operator, so that asking about an unknown widget adds no entry. An
  // entry made here would lead SetRecordOf to think the destroyed signal was already connected.
  const auto entry = Records().find(inWidget);
  return entry != Records().end() ? entry->second : nullptr;
}

std::uint64_t BindingsStamp() { return TheBindingsStamp(); }

// TBViewWidget calls this when a child is added or removed, a change that may leave every record
// in place and would otherwise go unnoticed.
void NoteBindingsChange() { ++TheBindingsStamp(); }

OSType KindOfWidget(const QWidget* inWidget) {
  // The layer's own widget classes are asked first, since they may derive from a Qt class tested
  // below and would be given that class's kind.
  if (const OSType kind = LayerWidgetKind(inWidget); kind != 0) return kind;
  // The classes are unrelated but for the frame last: the ones nibs hold most are asked first.
  if (qobject_cast<const QLabel*>(inWidget)) return 'stxt';
  if (qobject_cast<const QComboBox*>(inWidget)) return 'popb';
  if (qobject_cast<const QPushButton*>(inWidget)) return 'push';
  if (qobject_cast<const QCheckBox*>(inWidget)) return 'cbox';
  if (qobject_cast<const QRadioButton*>(inWidget)) return 'rdio';
  if (qobject_cast<const QToolButton*>(inWidget)) return 'bevl';
  if (qobject_cast<const QLineEdit*>(inWidget)) return 'eutx';
  if (qobject_cast<const QSlider*>(inWidget)) return 'sldr';
  if (qobject_cast<const QScrollBar*>(inWidget)) return 'sbar';
  if (qobject_cast<const QProgressBar*>(inWidget)) return 'prgb';
  if (qobject_cast<const QGroupBox*>(inWidget)) return 'grpb';
  // QLabel is a QFrame too, which is why it had to be tested before this. A frame with any shape
  // but a line falls through to 'upan', and AttachRecord then lets it hold subviews.
  if (auto* frame = qobject_cast<const QFrame*>(inWidget)) {
    if (frame->frameShape() == QFrame::HLine || frame->frameShape() == QFrame::VLine) return 'sepa';
  }
  return 'upan';
}

// Gives a widget its record, or returns the one it has. In that second case nothing is refreshed
// and inOwner is ignored, so a caller that needs another owner must set it itself. The range and
// value are read from the widget, so the record starts in step with what is shown.
OpaqueControlRef* AttachRecord(QWidget* inWidget, WindowRef inOwner) {
  if (OpaqueControlRef* existing = RecordOf(inWidget)) return existing;
  auto* record = new OpaqueControlRef;
  platform::cf::InitRuntimeBase(record, ControlTypeID());
  record->mWidget = inWidget;
  record->mOwner = inOwner;
  record->mKind = KindOfWidget(inWidget);
  if (QProgressBar* bar = BarOf(inWidget)) {
    record->mMinimum = bar->minimum();
    record->mMaximum = bar->maximum();
    // A Qt progress bar that was reset or never set holds a value one below its minimum. With a
    // minimum of 0 it reports -1, which becomes 0 here to keep the record's value inside its
    // range.
    record->mValue = std::max(bar->value(), bar->minimum());
  } else if (QAbstractSlider* slider = SliderOf(inWidget)) {
    record->mMinimum = slider->minimum();
    record->mMaximum = slider->maximum();
    record->mValue = slider->value();
  } else if (qobject_cast<QCheckBox*>(inWidget) || qobject_cast<QRadioButton*>(inWidget)) {
    // A check box runs from 0 to 2 to allow the mixed state, a radio button from 0 to 1. The
    // minimum is not touched here.
    record->mMaximum = qobject_cast<QCheckBox*>(inWidget) ? 2 : 1;
    record->mValue = static_cast<QAbstractButton*>(inWidget)->isChecked() ? 1 : 0;
  }
  record->mFrame = CGRectMake(inWidget->x(), inWidget->y(), inWidget->width(), inWidget->height());
  if (record->mKind == 'upan' || record->mKind == 'grpb') record->mFeatures |= kHIViewFeatureAllowsSubviews;
  // Entered in the table before the standard control is attached, so that code called from there
  // can already find the record by its widget.
  SetRecordOf(inWidget, record);
  record->mTreeHeld = true;  // the record's first reference

  // Standard controls track themselves, then report like the platform's.
  AttachStandardControl(inWidget, record);
  return record;
}

// The hit goes first and the command after it, so a handler of the hit has done its work before
// the command is processed. Unlike the state events, both may travel on up the chain of targets.
void SendControlHit(ControlRef inControl, ControlPartCode inPart, UInt32 inModifiers) {
  if (Widget(inControl) == nullptr) return;
  if (EventRef hit = NewControlEvent(kEventControlHit, inControl)) {
    SetEventParameter(hit, kEventParamControlPart, typeControlPartCode, sizeof(inPart), &inPart);
    SetEventParameter(hit, kEventParamKeyModifiers, typeUInt32, sizeof(inModifiers), &inModifiers);
    SendEventToEventTarget(hit, &inControl->mTarget);
    ReleaseEvent(hit);
  }
  // Asked a second time because a hit handler may have closed the window or removed the control,
  // and then no command is sent.
  if (Widget(inControl) != nullptr) SendCommand(inControl, inModifiers);
}

}  // namespace platform::toolbox

using namespace platform::toolbox;

// --- Lookup ---

OSStatus HIViewFindByID(HIViewRef inStartView, HIViewID inID, HIViewRef* outControl) {
  // Searches below the start view only; the start view itself is not compared, which is why
  // GetControlByID tests the root on its own. The result is set to null before anything can fail,
  // as the search also reads it to see whether the slot is still free.
  if (outControl == nullptr) return paramErr;
  *outControl = nullptr;
  QWidget* start = Widget(inStartView);
  if (start == nullptr) return paramErr;
  ItemCount missing = 1;
  FindManyIn(start, &inID, 1, outControl, missing);
  return missing == 0 ? OSStatus{noErr} : OSStatus{errUnknownControl};
}

OSStatus HIViewFindManyByID(HIViewRef inStartView, const HIViewID* inIDs, ItemCount inCount, HIViewRef* outViews) {
  if (inCount > 0 && (inIDs == nullptr || outViews == nullptr)) return paramErr;
  // FindManyIn fills null slots only, so leftovers in the caller's array would pass for views
  // already found.
  for (ItemCount i = 0; i < inCount; ++i) outViews[i] = nullptr;
  QWidget* start = Widget(inStartView);
  if (start == nullptr) return paramErr;
  ItemCount missing = inCount;
  FindManyIn(start, inIDs, inCount, outViews, missing);
  // IDs that were not found are no error here, unlike in HIViewFindByID: their slots stay null and
  // the caller has to check each one.
  return noErr;
}

// Answers with the window's content view, while HIViewGetRoot gives the root above the whole
// structure. A window that is null or disposed, or one without a content record, gives paramErr
// and a null result.
OSStatus GetRootControl(WindowRef inWindow, ControlRef* outControl) {
  if (outControl == nullptr) return paramErr;
  *outControl = inWindow != nullptr && !inWindow->mDisposed ? TBWindowContentRecord(inWindow) : nullptr;
  return *outControl != nullptr ? OSStatus{noErr} : OSStatus{paramErr};
}

OSStatus GetControlByID(WindowRef inWindow, const ControlID* inID, ControlRef* outControl) {
  if (outControl != nullptr) *outControl = nullptr;
  if (inID == nullptr || outControl == nullptr) return paramErr;
  HIViewRef root = HIViewGetRoot(inWindow);
  if (root == nullptr) return paramErr;
  if (root->mID.signature == inID->signature && root->mID.id == inID->id) {
    *outControl = root;
    return noErr;
  }
  return HIViewFindByID(root, *inID, outControl);
}

// EnclosingView for a caller that already knows the parent widget, sharing the same kept
// superview. It looks at that one parent and no further, so null can mean that a plain widget lies
// between.
OpaqueControlRef* platform::toolbox::ParentRecordOf(const OpaqueControlRef* inView, const QWidget* inParent) {
  if (inParent == nullptr) return nullptr;
  if (inParent == inView->mSuperWidget && inView->mSuperStamp == RecordsStamp()) return inView->mSuperRecord;
  OpaqueControlRef* record = RecordOf(inParent);
  // A root view keeps nothing: its widget may sit inside another window's tree, and the record
  // found there is not its superview. The record is still returned to the caller.
  if (record != nullptr && !inView->mRoot) {
    inView->mSuperWidget = inParent;
    inView->mSuperRecord = record;
    inView->mSuperStamp = RecordsStamp();
  }
  return record;
}

HIViewRef HIViewGetSuperview(HIViewRef inView) { return inView != nullptr ? EnclosingView(inView) : nullptr; }

// A control whose widget is gone reports no owner, even though its record may still name the
// window.
WindowRef GetControlOwner(ControlRef inControl) { return Widget(inControl) != nullptr ? inControl->mOwner : nullptr; }

EventTargetRef GetControlEventTarget(ControlRef inControl) { return inControl != nullptr ? &inControl->mTarget : nullptr; }

OSStatus GetControlID(ControlRef inControl, ControlID* outID) {
  if (inControl == nullptr || outID == nullptr) return paramErr;
  *outID = inControl->mID;
  return noErr;
}

OSStatus SetControlID(ControlRef inControl, const ControlID* inID) {
  if (inControl == nullptr || inID == nullptr) return paramErr;
  inControl->mID = *inID;
  return noErr;
}

OSStatus HIViewGetID(HIViewRef inView, HIViewID* outID) { return GetControlID(inView, outID); }
OSStatus HIViewSetID(HIViewRef inView, HIViewID inID) { return SetControlID(inView, &inID); }

OSStatus GetControlKind(ControlRef inControl, ControlKind* outKind) {
  if (inControl == nullptr || outKind == nullptr) return paramErr;
  // Goes through GetControlData, so a program's view can answer with a kind of its own before the
  // layer gives its 'appl' signature and the kind in the record.
  return GetControlData(inControl, kControlEntireControl, kControlKindTag, sizeof(ControlKind), outKind, nullptr);
}

OSStatus HIViewGetKind(HIViewRef inView, ControlKindRec* outKind) { return GetControlKind(inView, outKind); }

// --- Values ---

SInt32 GetControl32BitValue(ControlRef inControl) { return inControl != nullptr ? inControl->mValue : 0; }

void SetControl32BitValue(ControlRef inControl, SInt32 inValue) {
  if (inControl == nullptr) return;
  const SInt32 before = inControl->mValue;
  // The value is fitted to the range rather than refused. With a range of 0 to 10 and a value of
  // 10, setting 50 gives 10 again: the widget is brought up to date, but ValueChanged is not
  // called since nothing changed.
  inControl->mValue = std::clamp(inValue, inControl->mMinimum, std::max(inControl->mMinimum, inControl->mMaximum));
  PushValue(inControl);
  if (inControl->mValue != before) ValueChanged(inControl);
}

SInt32 GetControl32BitMinimum(ControlRef inControl) { return inControl != nullptr ? inControl->mMinimum : 0; }

void SetControl32BitMinimum(ControlRef inControl, SInt32 inMinimum) {
  if (inControl == nullptr) return;
  const SInt32 before = inControl->mValue;
  inControl->mMinimum = inMinimum;
  // A minimum above the maximum takes the maximum with it. With range 0 to 10 and value 5, a
  // minimum of 20 gives maximum 20 and value 20. The range is therefore in order before std::clamp
  // needs it.
  inControl->mMaximum = std::max(inControl->mMaximum, inMinimum);
  inControl->mValue = std::clamp(inControl->mValue, inControl->mMinimum, inControl->mMaximum);
  PushValue(inControl);
  if (inControl->mValue != before) ValueChanged(inControl);
}

SInt32 GetControl32BitMaximum(ControlRef inControl) { return inControl != nullptr ? inControl->mMaximum : 0; }

void SetControl32BitMaximum(ControlRef inControl, SInt32 inMaximum) {
  if (inControl == nullptr) return;
  const SInt32 before = inControl->mValue;
  inControl->mMaximum = inMaximum;
  // The mirror of the minimum's case: range 5 to 10 and value 8 with a new maximum of 3 become
  // minimum 3, maximum 3 and value 3, and a program's view hears of the changed value.
  inControl->mMinimum = std::min(inControl->mMinimum, inMaximum);
  inControl->mValue = std::clamp(inControl->mValue, inControl->mMinimum, inControl->mMaximum);
  PushValue(inControl);
  if (inControl->mValue != before) ValueChanged(inControl);
}

// --- States ---

OSStatus HIViewSetVisible(HIViewRef inView, Boolean inVisible) {
  QWidget* widget = Widget(inView);
  if (widget == nullptr) return paramErr;
  // Equal here means the state is about to change: hidden and asked to show, or not hidden and
  // asked to hide. The views under it forget the area before setVisible, so that a paint it leads
  // to finds their kept drawing stale. The cast matters because Boolean is a number and not a
  // bool.
  if (widget->isHidden() == bool(inVisible)) ForgetKeptDrawingUnder(inView, widget, widget->rect());
  widget->setVisible(inVisible);
  return noErr;
}

Boolean HIViewIsVisible(HIViewRef inView) {
  QWidget* widget = Widget(inView);
  if (widget == nullptr) return false;
  // The view's own flag and its ancestors' within the window (the window's own visibility aside).
  for (QWidget* w = widget; w != nullptr && !w->isWindow() && !IsStructureWidget(w); w = w->parentWidget()) {
    if (w->isHidden()) return false;
  }
  return true;
}

void ShowControl(ControlRef inControl) { HIViewSetVisible(inControl, true); }
void HideControl(ControlRef inControl) { HIViewSetVisible(inControl, false); }
Boolean IsControlVisible(ControlRef inControl) { return HIViewIsVisible(inControl); }

namespace {

// A program view hears its own enabled or active state change ('cntl' enabled state changed, activate,
// deactivate).
void SendStateEvent(ControlRef inControl, UInt32 inKind) {
  // Standard controls need no event, as Qt draws their state. For a program's view the repaint
  // follows the event, so that what the handler changed is in the next drawing.
  if (!inControl->mProgramView) return;
  if (EventRef event = NewControlEvent(inKind, inControl)) {
    SendToViewOnly(inControl, event);
    ReleaseEvent(event);
  }
  NeedsDisplay(Widget(inControl));
}

}  // namespace

OSStatus EnableControl(ControlRef inControl) {
  QWidget* widget = Widget(inControl);
  if (widget == nullptr) return paramErr;
  // Read before the change, as it decides whether the view is told. Enabling a view that was
  // enabled already sends nothing and asks for no repaint.
  const bool was = widget->isEnabled();
  widget->setEnabled(true);
  if (!was) SendStateEvent(inControl, kEventControlEnabledStateChanged);
  return noErr;
}

OSStatus DisableControl(ControlRef inControl) {
  QWidget* widget = Widget(inControl);
  if (widget == nullptr) return paramErr;
  const bool was = widget->isEnabled();
  widget->setEnabled(false);
  if (was) SendStateEvent(inControl, kEventControlEnabledStateChanged);
  return noErr;
}

// Qt counts the ancestors in: a control inside a disabled group reports false here, whatever was
// last set on the control itself.
Boolean IsControlEnabled(ControlRef inControl) {
  QWidget* widget = Widget(inControl);
  return widget != nullptr && widget->isEnabled();
}

// Active: the platform dims inactive controls; here an inactive control is shown disabled while its
// enabled state stays its own.
OSStatus ActivateControl(ControlRef inControl) {
  if (Widget(inControl) == nullptr) return paramErr;
  const bool was = inControl->mActive;
  // Gives back the state DeactivateControl saved: a control that was enabled is enabled again, one
  // that was disabled stays so. An active control is skipped, since its saved state may be from
  // long ago.
  if (!inControl->mActive) inControl->mWidget->setEnabled(inControl->mEnabledWhileInactive);
  inControl->mActive = true;
  if (!was) SendStateEvent(inControl, kEventControlActivate);
  return noErr;
}

OSStatus DeactivateControl(ControlRef inControl) {
  if (Widget(inControl) == nullptr) return paramErr;
  const bool was = inControl->mActive;
  // Saved on the first call only. By a second one the widget is already disabled, and saving that
  // would leave the control disabled after its next activation.
  if (inControl->mActive) inControl->mEnabledWhileInactive = inControl->mWidget->isEnabled();
  inControl->mActive = false;
  inControl->mWidget->setEnabled(false);
  if (was) SendStateEvent(inControl, kEventControlDeactivate);
  return noErr;
}

void HiliteControl(ControlRef inControl, ControlPartCode inHiliteState) { HIViewSetHilite(inControl, inHiliteState); }

OSStatus HIViewSetHilite(HIViewRef inView, ControlPartCode inHilitePart) {
  if (Widget(inView) == nullptr) return paramErr;
  if (inView->mHilite == inHilitePart) return noErr;
  inView->mHilite = inHilitePart;
  // A Qt button knows only up and down, so each part code other than 0 presses it. setDown changes
  // the look without a click, so no hit is reported.
  if (auto* button = qobject_cast<QAbstractButton*>(Widget(inView))) button->setDown(inHilitePart != 0);
  SendStateEvent(inView, kEventControlHiliteChanged);
  return noErr;
}

ControlPartCode GetControlHilite(ControlRef inControl) { return inControl != nullptr ? inControl->mHilite : 0; }

Boolean IsControlHilited(ControlRef inControl) { return GetControlHilite(inControl) != 0; }

Boolean IsControlActive(ControlRef inControl) { return Widget(inControl) != nullptr && inControl->mActive; }

// --- Painting ---

OSStatus HIViewSetNeedsDisplay(HIViewRef inView, Boolean inNeedsDisplay) {
  QWidget* widget = Widget(inView);
  if (widget == nullptr) return paramErr;
  if (inNeedsDisplay) NeedsDisplay(widget);
  return noErr;
}

OSStatus HIViewRender(HIViewRef inView) {
  QWidget* widget = Widget(inView);
  if (widget == nullptr) return paramErr;
  // Without this a view that keeps its drawing would answer the repaint from its image and its
  // draw handler would not run.
  if (auto* view = dynamic_cast<TBViewWidget*>(widget)) view->ForgetKeptDrawing();
  // repaint draws before it returns, where NeedsDisplay merely marks the area for a later paint. A
  // hidden view is not drawn; it has only forgotten its kept drawing.
  if (widget->isVisible()) widget->repaint();
  return noErr;
}

void Draw1Control(ControlRef inControl) { HIViewRender(inControl); }

// --- Texts ---

namespace {

// Tests the same four classes as HasWidgetText and WidgetText. The three must stay in step: a
// class added to one alone would have its title set in one place and read from another.
bool SetWidgetText(QWidget* inWidget, const QString& inText) {
  if (auto* label = qobject_cast<QLabel*>(inWidget)) {
    label->setText(inText);
  } else if (auto* button = qobject_cast<QAbstractButton*>(inWidget)) {
    button->setText(inText);
  } else if (auto* edit = qobject_cast<QLineEdit*>(inWidget)) {
    edit->setText(inText);
  } else if (auto* group = qobject_cast<QGroupBox*>(inWidget)) {
    group->setTitle(inText);
  } else {
    return false;
  }
  return true;
}

bool HasWidgetText(QWidget* inWidget) {
  return qobject_cast<QLabel*>(inWidget) != nullptr || qobject_cast<QAbstractButton*>(inWidget) != nullptr ||
         qobject_cast<QLineEdit*>(inWidget) != nullptr || qobject_cast<QGroupBox*>(inWidget) != nullptr;
}

QString WidgetText(QWidget* inWidget) {
  if (auto* label = qobject_cast<QLabel*>(inWidget)) return label->text();
  if (auto* button = qobject_cast<QAbstractButton*>(inWidget)) return button->text();
  if (auto* edit = qobject_cast<QLineEdit*>(inWidget)) return edit->text();
  if (auto* group = qobject_cast<QGroupBox*>(inWidget)) return group->title();
  return {};
}

}  // namespace

OSStatus SetControlTitleWithCFString(ControlRef inControl, CFStringRef inTitle) {
  QWidget* widget = Widget(inControl);
  if (widget == nullptr || inTitle == nullptr) return paramErr;
  if (HasWidgetText(widget)) {
    SetWidgetText(widget, QtText(inTitle));
  } else {
    // Views without a text of Qt's keep it in their record (the program's views draw it themselves), never
    // made a Qt text first.
    CFStringRef copy = CFStringCreateCopy(kCFAllocatorDefault, inTitle);
    if (copy == nullptr) return memFullErr;
    // The old text goes only after the copy succeeded: on a failure the view keeps its title, and
    // a caller may even pass the string the record holds.
    if (inControl->mText != nullptr) CFRelease(inControl->mText);
    inControl->mText = copy;
    NeedsDisplay(widget);
  }
  return noErr;
}

// The result is a new string for the caller to release. A view without a title gives an empty
// string and not null, so null goes with an error code.
OSStatus CopyControlTitleAsCFString(ControlRef inControl, CFStringRef* outTitle) {
  if (outTitle != nullptr) *outTitle = nullptr;
  QWidget* widget = Widget(inControl);
  if (widget == nullptr || outTitle == nullptr) return paramErr;
  if (!HasWidgetText(widget)) {
    *outTitle = inControl->mText != nullptr ? CFStringCreateCopy(kCFAllocatorDefault, inControl->mText)
                                            : CFText(QString());
  } else {
    *outTitle = CFText(WidgetText(widget));
  }
  return *outTitle != nullptr ? OSStatus{noErr} : OSStatus{memFullErr};
}

OSStatus HIViewSetText(HIViewRef inView, CFStringRef inText) { return SetControlTitleWithCFString(inView, inText); }

// Failures, such as a view whose widget is gone, are answered with a new empty string, so the
// caller releases the result in every case.
CFStringRef HIViewCopyText(HIViewRef inView) {
  CFStringRef text = nullptr;
  if (CopyControlTitleAsCFString(inView, &text) != noErr) return CFText(QString());
  return text;
}

namespace {

// Narrower than HasWidgetText: buttons and group boxes have a title but do not take the static
// text tag, which goes on to the standard controls' data for them.
bool IsTextControl(QWidget* inWidget) {
  return qobject_cast<QLabel*>(inWidget) != nullptr || qobject_cast<QLineEdit*>(inWidget) != nullptr;
}

// The pixel size of the standard controls' font at each control size.
int FontPixelsOfSize(ControlSize inSize) {
  switch (inSize) {
    case kControlSizeSmall:
      return 11;
    case kControlSizeMini:
      return 9;
    default:
      return 13;
  }
}

// The program's view answers its data events first ('cntl' set data / get data); -9874 when it leaves
// them to the layer.
OSStatus AskView(ControlRef inControl, UInt32 inKind, ControlPartCode inPart, ResType inTag, Size inSize,
                 const void* inData, Size* outSize) {
  // A standard control is asked too once a handler is installed on it; without one the event is
  // not even created.
  if (!inControl->mProgramView && inControl->mTarget.mHandlers.empty()) return eventNotHandledErr;
  EventRef event = NewControlEvent(inKind, inControl);
  if (event == nullptr) return memFullErr;
  const void* buffer = inData;
  SInt32 size = inSize;
  SetEventParameter(event, kEventParamControlPart, typeControlPartCode, sizeof(inPart), &inPart);
  SetEventParameter(event, kEventParamControlDataTag, typeEnumeration, sizeof(inTag), &inTag);
  SetEventParameter(event, kEventParamControlDataBuffer, typePtr, sizeof(buffer), &buffer);
  SetEventParameter(event, kEventParamControlDataBufferSize, typeLongInteger, sizeof(size), &size);
  const OSStatus status = SendToViewOnly(inControl, event);
  // The size is read back on a mismatch as well, so the caller learns what size the view wants. It
  // starts as the size sent, which is what remains if the handler set none.
  if ((status == noErr || status == errDataSizeMismatch) && outSize != nullptr) {
    SInt32 answered = size;
    GetEventParameter(event, kEventParamControlDataBufferSize, typeLongInteger, nullptr, sizeof(answered), nullptr,
                      &answered);
    *outSize = answered;
  }
  ReleaseEvent(event);
  return status;
}

}  // namespace

OSStatus SetControlData(ControlRef inControl, ControlPartCode inPart, ResType inTagName, Size inSize,
                        const void* inData) {
  QWidget* widget = Widget(inControl);
  // The upper bound is the largest SInt32, the type in which AskView passes the size on in the
  // event.
  if (widget == nullptr || inSize > 0x7FFFFFFF || (inSize > 0 && inData == nullptr)) return paramErr;
  const OSStatus asked = AskView(inControl, kEventControlSetData, inPart, inTagName, inSize, inData, nullptr);
  // Any other answer is final, errors included: a view that refuses the data is not overruled by
  // the layer's own handling of the tag.
  if (asked != eventNotHandledErr) return asked;
  if (inTagName == kControlSizeTag) {
    if (inSize != sizeof(ControlSize)) return errDataSizeMismatch;
    ControlSize size = 0;
    // Copied out byte by byte, since the caller's buffer need not be aligned for the type.
    std::memcpy(&size, inData, sizeof(size));
    if (size > kControlSizeMini) return paramErr;
    inControl->mControlSize = size;
    // A program's view draws its own text, so it gets the size in its record and a repaint, but no
    // new widget font.
    if (!inControl->mProgramView) {
      QFont font = widget->font();
      font.setPixelSize(FontPixelsOfSize(size));
      widget->setFont(font);
    }
    NeedsDisplay(widget);
    return noErr;
  }
  if (inTagName == kControlStaticTextCFStringTag && IsTextControl(widget)) {
    if (inSize != sizeof(CFStringRef)) return errDataSizeMismatch;
    CFStringRef text = nullptr;
    std::memcpy(&text, inData, sizeof(text));
    if (text == nullptr) return paramErr;
    SetWidgetText(widget, QtText(text));
    return noErr;
  }
  return SetStandardControlData(inControl, inTagName, inSize, inData);
}

OSStatus GetControlData(ControlRef inControl, ControlPartCode inPart, ResType inTagName, Size inBufferSize,
                        void* inBuffer, Size* outActualSize) {
  QWidget* widget = Widget(inControl);
  if (widget == nullptr || inBufferSize > 0x7FFFFFFF) return paramErr;
  const OSStatus asked =
      AskView(inControl, kEventControlGetData, inPart, inTagName, inBuffer != nullptr ? inBufferSize : 0, inBuffer,
              outActualSize);
  // An answer by the view ends the call here, and its size was already stored by AskView. Only a
  // tag it left unhandled is looked up below.
  if (asked != eventNotHandledErr) return asked;
  // The layer's tags: a null buffer asks for the size only.
  auto answer = [&](const void* inBytes, Size inSize) -> OSStatus {
    if (outActualSize != nullptr) *outActualSize = inSize;
    if (inBuffer == nullptr) return noErr;
    // The size must match exactly: a larger buffer is refused like a smaller one. The size was
    // stored just before, so a caller that guessed wrong can try again with the right one.
    if (inBufferSize != inSize) return errDataSizeMismatch;
    std::memcpy(inBuffer, inBytes, static_cast<size_t>(inSize));
    return noErr;
  };
  if (inTagName == kControlKindTag) {
    const ControlKind kind{'appl', inControl->mKind};
    return answer(&kind, sizeof(kind));
  }
  if (inTagName == kControlSizeTag) return answer(&inControl->mControlSize, sizeof(ControlSize));
  if (inTagName == kControlStaticTextCFStringTag && IsTextControl(widget)) {
    if (outActualSize != nullptr) *outActualSize = sizeof(CFStringRef);
    if (inBuffer == nullptr) return noErr;
    if (inBufferSize != sizeof(CFStringRef)) return errDataSizeMismatch;
    CFStringRef text = CFText(WidgetText(widget));  // the caller releases it
    std::memcpy(inBuffer, &text, sizeof(text));
    return noErr;
  }
  return GetStandardControlData(inControl, inTagName, inBufferSize, inBuffer, outActualSize);
}

OSStatus GetControlDataSize(ControlRef inControl, ControlPartCode inPart, ResType inTagName, Size* outMaxSize) {
  if (outMaxSize == nullptr) return paramErr;
  *outMaxSize = 0;
  // A null buffer turns the read into a question about size. Tags with a string answer create no
  // string this way, so there is nothing to release.
  return GetControlData(inControl, inPart, inTagName, 0, nullptr, outMaxSize);
}

// --- Commands ---

OSStatus SetControlCommandID(ControlRef inControl, UInt32 inCommandID) {
  if (inControl == nullptr) return paramErr;
  inControl->mCommand = inCommandID;
  return noErr;
}

OSStatus GetControlCommandID(ControlRef inControl, UInt32* outCommandID) {
  if (inControl == nullptr || outCommandID == nullptr) return paramErr;
  *outCommandID = inControl->mCommand;
  return noErr;
}

// --- Properties ---

OSStatus SetControlProperty(ControlRef inControl, OSType inCreator, OSType inTag, ByteCount inSize,
                            const void* inBuffer) {
  if (inControl == nullptr || (inSize > 0 && inBuffer == nullptr)) return paramErr;
  // The Carbon interface reports errors as codes, so running out of memory in the vector or the
  // map is turned into memFullErr here and does not leave as an exception. An existing property of
  // the same creator and tag is replaced.
  try {
    ViewProperty property;
    const auto* bytes = static_cast<const UInt8*>(inBuffer);
    property.bytes.assign(bytes, bytes + inSize);
    inControl->mProperties[{inCreator, inTag}] = std::move(property);
    return noErr;
  } catch (const std::bad_alloc&) {
    return memFullErr;
  }
}

namespace {

// The bytes a typed nib value gives a reader with a buffer of that size.
OSStatus ReadTyped(const ViewProperty& inProperty, ByteCount inBufferSize, std::vector<UInt8>& outBytes) {
  switch (inProperty.type) {
    case ViewProperty::kRaw:
      outBytes = inProperty.bytes;
      return noErr;
    case ViewProperty::kInt: {
      const SInt64 v = inProperty.integer;
      if (inBufferSize >= 4 || inBufferSize == 0) {
        // The range spans the signed and the unsigned type, since the reader may want either:
        // 4294967295 passes and its bytes read back as -1 or as the unsigned value. A value that
        // fits neither is refused rather than cut.
        if (v < INT32_MIN || v > UINT32_MAX) return errDataSizeMismatch;
        const SInt32 value = static_cast<SInt32>(v);
        outBytes.assign(reinterpret_cast<const UInt8*>(&value), reinterpret_cast<const UInt8*>(&value) + 4);
      } else if (inBufferSize >= 2) {
        if (v < INT16_MIN || v > UINT16_MAX) return errDataSizeMismatch;
        const SInt16 value = static_cast<SInt16>(v);
        outBytes.assign(reinterpret_cast<const UInt8*>(&value), reinterpret_cast<const UInt8*>(&value) + 2);
      } else {
        if (v < INT8_MIN || v > UINT8_MAX) return errDataSizeMismatch;
        outBytes.assign(1, static_cast<UInt8>(v));
      }
      return noErr;
    }
    case ViewProperty::kBool:
      outBytes.assign(1, inProperty.integer != 0 ? 1 : 0);
      return noErr;
    case ViewProperty::kDouble:
      // Only a buffer of exactly 4 bytes gets a float; all other sizes, 0 included, are answered
      // with the 8 bytes of a double.
      if (inBufferSize == 4) {
        const float value = static_cast<float>(inProperty.real);
        outBytes.assign(reinterpret_cast<const UInt8*>(&value), reinterpret_cast<const UInt8*>(&value) + 4);
      } else {
        const double value = inProperty.real;
        outBytes.assign(reinterpret_cast<const UInt8*>(&value), reinterpret_cast<const UInt8*>(&value) + 8);
      }
      return noErr;
    case ViewProperty::kString:
      outBytes = inProperty.bytes;
      // A terminating zero is added, so the size reported for a string is one more than its
      // length.
      outBytes.push_back(0);
      return noErr;
  }
  return errDataNotSupported;
}

}  // namespace

OSStatus GetControlProperty(ControlRef inControl, OSType inCreator, OSType inTag, ByteCount inBufferSize,
                            ByteCount* outActualSize, void* outBuffer) {
  if (inControl == nullptr) return paramErr;
  auto found = inControl->mProperties.find({inCreator, inTag});
  if (found == inControl->mProperties.end()) return errControlPropertyNotFound;
  std::vector<UInt8> bytes;
  if (OSStatus err = ReadTyped(found->second, outBuffer != nullptr ? inBufferSize : 0, bytes); err != noErr) return err;
  if (outActualSize != nullptr) *outActualSize = static_cast<ByteCount>(bytes.size());
  if (outBuffer != nullptr && inBufferSize > 0) {
    // A short buffer gets the first bytes and noErr, while the size stored above is the full one:
    // a caller detects the cut by comparing the two. A property of 10 bytes read into 4 copies 4
    // and reports 10.
    std::copy_n(bytes.begin(), std::min<size_t>(bytes.size(), inBufferSize), static_cast<UInt8*>(outBuffer));
  }
  return noErr;
}

OSStatus GetControlPropertySize(ControlRef inControl, OSType inCreator, OSType inTag, ByteCount* outSize) {
  if (outSize == nullptr) return paramErr;
  return GetControlProperty(inControl, inCreator, inTag, 0, outSize, nullptr);
}

OSStatus RemoveControlProperty(ControlRef inControl, OSType inCreator, OSType inTag) {
  if (inControl == nullptr) return paramErr;
  // erase returns how many entries it removed, so a property that was not there is reported
  // without a separate search.
  return inControl->mProperties.erase({inCreator, inTag}) != 0 ? OSStatus{noErr} : OSStatus{errControlPropertyNotFound};
}

HIViewRef HIViewGetRoot(WindowRef inWindow) {
  // A window being disposed of, or one without its Qt window, has no view tree to offer; callers
  // such as GetControlByID turn the null into paramErr.
  if (inWindow == nullptr || inWindow->mDisposed || inWindow->mHostWindow == nullptr) return nullptr;
  return RootRecord(inWindow);
}
