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
#include <algorithm>
#include <cstring>
#include <new>

#include "CoreFoundation/CFString.h"
#include "System/MacErrors.h"
#include "Toolbox/Controls.h"
#include "Toolbox/Core/TBInternal.h"
#include "Toolbox/Core/TBWindowRecord.h"
#include "Toolbox/Qt/Views/TBViewRecord.h"
#include "Toolbox/Qt/Windows/TBQtWindow.h"

namespace platform::toolbox {
namespace {

constexpr const char* kRecordProperty = "tbRecord";

void FinalizeControl(CFTypeRef inControl) {
  delete static_cast<OpaqueControlRef*>(const_cast<void*>(inControl));
}

CFTypeID ControlTypeID() {
  static const CFTypeID sTypeID = [] {
    platform::cf::ClassSpec spec{};
    spec.name = "HIViewRef";
    spec.finalize = &FinalizeControl;
    return platform::cf::RegisterClass(spec);
  }();
  return sTypeID;
}

// Lives as a child of the widget: when the widget goes, its record forgets it and drops the widget's
// reference.
class RecordAnchor final : public QObject {
public:
  RecordAnchor(QWidget* inWidget, OpaqueControlRef* inRecord) : QObject(inWidget), mRecord(inRecord) {}
  ~RecordAnchor() override {
    mRecord->mWidget = nullptr;
    RemoveAllHandlers(&mRecord->mTarget);
    CFRelease(mRecord);
  }
  RecordAnchor(const RecordAnchor&) = delete;
  RecordAnchor& operator=(const RecordAnchor&) = delete;

private:
  OpaqueControlRef* mRecord;
};

QWidget* Widget(ControlRef inControl) { return inControl != nullptr ? inControl->mWidget.data() : nullptr; }

QString QtText(CFStringRef inText) { return QString::fromStdString(UTF8(inText)); }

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
  if (widget == nullptr) return;
  const SInt32 value = std::clamp(inControl->mValue, inControl->mMinimum, std::max(inControl->mMinimum, inControl->mMaximum));
  if (QProgressBar* bar = BarOf(widget)) {
    bar->setRange(inControl->mMinimum, std::max(inControl->mMinimum, inControl->mMaximum));
    bar->setValue(value);
  } else if (QAbstractSlider* slider = SliderOf(widget)) {
    const QSignalBlocker block(slider);
    slider->setRange(inControl->mMinimum, std::max(inControl->mMinimum, inControl->mMaximum));
    slider->setValue(value);
  } else if (auto* check = qobject_cast<QCheckBox*>(widget)) {
    const QSignalBlocker block(check);
    check->setCheckState(value == 0 ? Qt::Unchecked : value == 1 ? Qt::Checked : Qt::PartiallyChecked);
  } else if (auto* radio = qobject_cast<QRadioButton*>(widget)) {
    const QSignalBlocker block(radio);
    radio->setChecked(value != 0);
  }
}

void SendCommand(ControlRef inControl) {
  if (inControl->mCommand == 0) return;
  EventRef event = nullptr;
  if (CreateEvent(nullptr, kEventClassCommand, kEventCommandProcess, 0, kEventAttributeNone, &event) != noErr) return;
  HICommandExtended command{};
  command.attributes = kHICommandFromControl;
  command.commandID = inControl->mCommand;
  command.source.control = inControl;
  SetEventParameter(event, kEventParamDirectObject, typeHICommand, sizeof(command), &command);
  UInt32 modifiers = GetCurrentKeyModifiers();
  SetEventParameter(event, kEventParamKeyModifiers, typeUInt32, sizeof(modifiers), &modifiers);
  SendEventToEventTarget(event, &inControl->mTarget);
  ReleaseEvent(event);
}

bool FindIn(QWidget* inWidget, const ControlID& inID, ControlRef* outControl) {
  for (QObject* child : inWidget->children()) {
    auto* widget = qobject_cast<QWidget*>(child);
    if (widget == nullptr || widget->isWindow()) continue;
    OpaqueControlRef* record = RecordOf(widget);
    if (record != nullptr && record->mID.signature == inID.signature && record->mID.id == inID.id) {
      *outControl = record;
      return true;
    }
    if (FindIn(widget, inID, outControl)) return true;
  }
  return false;
}

}  // namespace

OpaqueEventTargetRef* ControlTarget::NextTarget() {
  QWidget* widget = mControl->mWidget.data();
  for (QWidget* parent = widget != nullptr ? widget->parentWidget() : nullptr; parent != nullptr;
       parent = parent->parentWidget()) {
    if (OpaqueControlRef* record = RecordOf(parent)) return &record->mTarget;
  }
  return mControl->mOwner != nullptr ? GetWindowEventTarget(mControl->mOwner) : GetApplicationEventTarget();
}

bool ControlTarget::IsDead() const { return mControl->mWidget.isNull(); }
void ControlTarget::RetainOwner() { CFRetain(mControl); }
void ControlTarget::ReleaseOwner() { CFRelease(mControl); }

OpaqueControlRef* RecordOf(const QWidget* inWidget) {
  if (inWidget == nullptr) return nullptr;
  const QVariant value = inWidget->property(kRecordProperty);
  return value.isValid() ? reinterpret_cast<OpaqueControlRef*>(value.value<quintptr>()) : nullptr;
}

OSType KindOfWidget(const QWidget* inWidget) {
  if (qobject_cast<const QPushButton*>(inWidget)) return 'push';
  if (qobject_cast<const QCheckBox*>(inWidget)) return 'cbox';
  if (qobject_cast<const QRadioButton*>(inWidget)) return 'rdio';
  if (qobject_cast<const QToolButton*>(inWidget)) return 'bevl';
  if (qobject_cast<const QComboBox*>(inWidget)) return 'popb';
  if (qobject_cast<const QLabel*>(inWidget)) return 'stxt';
  if (qobject_cast<const QLineEdit*>(inWidget)) return 'eutx';
  if (qobject_cast<const QSlider*>(inWidget)) return 'sldr';
  if (qobject_cast<const QScrollBar*>(inWidget)) return 'sbar';
  if (qobject_cast<const QProgressBar*>(inWidget)) return 'prgb';
  if (qobject_cast<const QGroupBox*>(inWidget)) return 'grpb';
  if (auto* frame = qobject_cast<const QFrame*>(inWidget)) {
    if (frame->frameShape() == QFrame::HLine || frame->frameShape() == QFrame::VLine) return 'sepa';
  }
  return 'upan';
}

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
    record->mValue = std::max(bar->value(), bar->minimum());
  } else if (QAbstractSlider* slider = SliderOf(inWidget)) {
    record->mMinimum = slider->minimum();
    record->mMaximum = slider->maximum();
    record->mValue = slider->value();
  } else if (qobject_cast<QCheckBox*>(inWidget) || qobject_cast<QRadioButton*>(inWidget)) {
    record->mMaximum = qobject_cast<QCheckBox*>(inWidget) ? 2 : 1;
    record->mValue = static_cast<QAbstractButton*>(inWidget)->isChecked() ? 1 : 0;
  }
  inWidget->setProperty(kRecordProperty, QVariant::fromValue(reinterpret_cast<quintptr>(record)));
  new RecordAnchor(inWidget, record);

  // Standard controls track themselves, then report like the platform's.
  if (auto* button = qobject_cast<QAbstractButton*>(inWidget)) {
    QObject::connect(button, &QAbstractButton::clicked, button, [record](bool inChecked) {
      if (qobject_cast<QCheckBox*>(record->mWidget.data()) || qobject_cast<QRadioButton*>(record->mWidget.data())) {
        record->mValue = inChecked ? 1 : 0;
      }
      CFRetain(record);
      SendControlHit(record, 10);  // the button part
      CFRelease(record);
    });
  } else if (QAbstractSlider* slider = SliderOf(inWidget)) {
    QObject::connect(slider, &QAbstractSlider::valueChanged, slider, [record](int inValue) {
      record->mValue = inValue;
      CFRetain(record);
      SendControlHit(record, 129);  // the thumb
      CFRelease(record);
    });
  }
  return record;
}

void SendControlHit(ControlRef inControl, ControlPartCode inPart) {
  if (Widget(inControl) == nullptr) return;
  EventRef hit = nullptr;
  if (CreateEvent(nullptr, kEventClassControl, kEventControlHit, 0, kEventAttributeNone, &hit) == noErr) {
    SetEventParameter(hit, kEventParamDirectObject, typeControlRef, sizeof(ControlRef), &inControl);
    SetEventParameter(hit, kEventParamControlPart, typeSInt16, sizeof(inPart), &inPart);
    SendEventToEventTarget(hit, &inControl->mTarget);
    ReleaseEvent(hit);
  }
  if (Widget(inControl) != nullptr) SendCommand(inControl);
}

}  // namespace platform::toolbox

using namespace platform::toolbox;

// --- Lookup ---

OSStatus HIViewFindByID(HIViewRef inStartView, HIViewID inID, HIViewRef* outControl) {
  if (outControl == nullptr) return paramErr;
  *outControl = nullptr;
  QWidget* start = Widget(inStartView);
  if (start == nullptr) return paramErr;
  return FindIn(start, inID, outControl) ? OSStatus{noErr} : OSStatus{errUnknownControl};
}

OSStatus GetRootControl(WindowRef inWindow, ControlRef* outControl) {
  if (outControl == nullptr) return paramErr;
  *outControl = HIViewGetRoot(inWindow);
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

HIViewRef HIViewGetSuperview(HIViewRef inView) {
  QWidget* widget = Widget(inView);
  for (QWidget* parent = widget != nullptr ? widget->parentWidget() : nullptr; parent != nullptr;
       parent = parent->parentWidget()) {
    if (OpaqueControlRef* record = RecordOf(parent)) return record;
  }
  return nullptr;
}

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

OSStatus GetControlKind(ControlRef inControl, ControlKindRec* outKind) {
  if (inControl == nullptr || outKind == nullptr) return paramErr;
  outKind->signature = 'appl';
  outKind->kind = inControl->mKind;
  return noErr;
}

// --- Values ---

SInt32 GetControl32BitValue(ControlRef inControl) { return inControl != nullptr ? inControl->mValue : 0; }

void SetControl32BitValue(ControlRef inControl, SInt32 inValue) {
  if (inControl == nullptr) return;
  inControl->mValue = std::clamp(inValue, inControl->mMinimum, std::max(inControl->mMinimum, inControl->mMaximum));
  PushValue(inControl);
}

SInt32 GetControl32BitMinimum(ControlRef inControl) { return inControl != nullptr ? inControl->mMinimum : 0; }

void SetControl32BitMinimum(ControlRef inControl, SInt32 inMinimum) {
  if (inControl == nullptr) return;
  inControl->mMinimum = inMinimum;
  inControl->mMaximum = std::max(inControl->mMaximum, inMinimum);
  inControl->mValue = std::clamp(inControl->mValue, inControl->mMinimum, inControl->mMaximum);
  PushValue(inControl);
}

SInt32 GetControl32BitMaximum(ControlRef inControl) { return inControl != nullptr ? inControl->mMaximum : 0; }

void SetControl32BitMaximum(ControlRef inControl, SInt32 inMaximum) {
  if (inControl == nullptr) return;
  inControl->mMaximum = inMaximum;
  inControl->mMinimum = std::min(inControl->mMinimum, inMaximum);
  inControl->mValue = std::clamp(inControl->mValue, inControl->mMinimum, inControl->mMaximum);
  PushValue(inControl);
}

// --- States ---

OSStatus HIViewSetVisible(HIViewRef inView, Boolean inVisible) {
  QWidget* widget = Widget(inView);
  if (widget == nullptr) return paramErr;
  widget->setVisible(inVisible);
  return noErr;
}

Boolean HIViewIsVisible(HIViewRef inView) {
  QWidget* widget = Widget(inView);
  if (widget == nullptr) return false;
  // The view's own flag and its ancestors' within the window (the window's own visibility aside).
  for (QWidget* w = widget; w != nullptr && !w->isWindow(); w = w->parentWidget()) {
    if (w->isHidden()) return false;
  }
  return true;
}

void ShowControl(ControlRef inControl) { HIViewSetVisible(inControl, true); }
void HideControl(ControlRef inControl) { HIViewSetVisible(inControl, false); }
Boolean IsControlVisible(ControlRef inControl) { return HIViewIsVisible(inControl); }

OSStatus EnableControl(ControlRef inControl) {
  QWidget* widget = Widget(inControl);
  if (widget == nullptr) return paramErr;
  widget->setEnabled(true);
  return noErr;
}

OSStatus DisableControl(ControlRef inControl) {
  QWidget* widget = Widget(inControl);
  if (widget == nullptr) return paramErr;
  widget->setEnabled(false);
  return noErr;
}

Boolean IsControlEnabled(ControlRef inControl) {
  QWidget* widget = Widget(inControl);
  return widget != nullptr && widget->isEnabled();
}

// Active: the platform dims inactive controls; here an inactive control is shown disabled while its
// enabled state stays its own.
OSStatus ActivateControl(ControlRef inControl) {
  if (Widget(inControl) == nullptr) return paramErr;
  if (!inControl->mActive) inControl->mWidget->setEnabled(inControl->mEnabledWhileInactive);
  inControl->mActive = true;
  return noErr;
}

OSStatus DeactivateControl(ControlRef inControl) {
  if (Widget(inControl) == nullptr) return paramErr;
  if (inControl->mActive) inControl->mEnabledWhileInactive = inControl->mWidget->isEnabled();
  inControl->mActive = false;
  inControl->mWidget->setEnabled(false);
  return noErr;
}

Boolean IsControlActive(ControlRef inControl) { return Widget(inControl) != nullptr && inControl->mActive; }

// --- Painting ---

OSStatus HIViewSetNeedsDisplay(HIViewRef inView, Boolean inNeedsDisplay) {
  QWidget* widget = Widget(inView);
  if (widget == nullptr) return paramErr;
  if (inNeedsDisplay) widget->update();
  return noErr;
}

OSStatus HIViewRender(HIViewRef inView) {
  QWidget* widget = Widget(inView);
  if (widget == nullptr) return paramErr;
  if (widget->isVisible()) widget->repaint();
  return noErr;
}

void Draw1Control(ControlRef inControl) { HIViewRender(inControl); }

// --- Texts ---

namespace {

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
  SetWidgetText(widget, QtText(inTitle));
  return noErr;
}

OSStatus CopyControlTitleAsCFString(ControlRef inControl, CFStringRef* outTitle) {
  if (outTitle != nullptr) *outTitle = nullptr;
  QWidget* widget = Widget(inControl);
  if (widget == nullptr || outTitle == nullptr) return paramErr;
  *outTitle = CFText(WidgetText(widget));
  return *outTitle != nullptr ? OSStatus{noErr} : OSStatus{memFullErr};
}

OSStatus HIViewSetText(HIViewRef inView, CFStringRef inText) { return SetControlTitleWithCFString(inView, inText); }

CFStringRef HIViewCopyText(HIViewRef inView) {
  CFStringRef text = nullptr;
  if (CopyControlTitleAsCFString(inView, &text) != noErr) return CFText(QString());
  return text;
}

OSStatus SetControlData(ControlRef inControl, ControlPartCode, ResType inTagName, Size inSize, const void* inData) {
  QWidget* widget = Widget(inControl);
  if (widget == nullptr || (inSize > 0 && inData == nullptr)) return paramErr;
  if (inTagName == kControlStaticTextCFStringTag &&
      (qobject_cast<QLabel*>(widget) != nullptr || qobject_cast<QLineEdit*>(widget) != nullptr)) {
    if (inSize != sizeof(CFStringRef)) return errDataSizeMismatch;
    CFStringRef text = nullptr;
    std::memcpy(&text, inData, sizeof(text));
    if (text == nullptr) return paramErr;
    SetWidgetText(widget, QtText(text));
    return noErr;
  }
  return errDataNotSupported;
}

OSStatus GetControlData(ControlRef inControl, ControlPartCode, ResType inTagName, Size inBufferSize, void* inBuffer,
                        Size* outActualSize) {
  QWidget* widget = Widget(inControl);
  if (widget == nullptr) return paramErr;
  if (inTagName == kControlStaticTextCFStringTag &&
      (qobject_cast<QLabel*>(widget) != nullptr || qobject_cast<QLineEdit*>(widget) != nullptr)) {
    if (outActualSize != nullptr) *outActualSize = sizeof(CFStringRef);
    if (inBuffer == nullptr) return noErr;
    if (inBufferSize != sizeof(CFStringRef)) return errDataSizeMismatch;
    CFStringRef text = CFText(WidgetText(widget));  // the caller releases it
    std::memcpy(inBuffer, &text, sizeof(text));
    return noErr;
  }
  return errDataNotSupported;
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
  return inControl->mProperties.erase({inCreator, inTag}) != 0 ? OSStatus{noErr} : OSStatus{errControlPropertyNotFound};
}

HIViewRef HIViewGetRoot(WindowRef inWindow) {
  if (inWindow == nullptr || inWindow->mDisposed || inWindow->mHostWindow == nullptr) return nullptr;
  return TBWindowContentRecord(inWindow);
}
