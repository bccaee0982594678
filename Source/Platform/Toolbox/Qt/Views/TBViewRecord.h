// The record behind a ControlRef: the widget it stands for, its ControlID, command, kind, properties, the
// value range of views that keep their own, and its event target. One record per widget of a nib (Qt's
// inner widgets get none), found from the widget through a dynamic property. The widget holds one
// reference; when the widget goes, the record forgets it.
#pragma once

#include <QPointer>
#include <QWidget>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "CoreFoundation/CFBase.h"
#include "Toolbox/Controls.h"
#include "Toolbox/Core/TBEventTarget.h"

struct OpaqueControlRef;

namespace platform::toolbox {

// A control's target: next are the enclosing views, then the window.
struct ControlTarget final : OpaqueEventTargetRef {
  explicit ControlTarget(OpaqueControlRef* inControl) : mControl(inControl) {}
  OpaqueEventTargetRef* NextTarget() override;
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

}  // namespace platform::toolbox

struct OpaqueControlRef : CFRuntimeBase {
  OpaqueControlRef() : mTarget(this) {}

  QPointer<QWidget> mWidget;
  WindowRef mOwner = nullptr;
  ControlID mID{0, 0};
  UInt32 mCommand = 0;
  OSType mKind = 'upan';
  SInt32 mValue = 0;
  SInt32 mMinimum = 0;
  SInt32 mMaximum = 0;
  bool mActive = true;
  bool mEnabledWhileInactive = true;  // the enabled state to restore on activation
  bool mPlaceholder = false;
  std::string mClassName;  // a placeholder's class (the program's view it stands for)
  std::map<std::pair<OSType, OSType>, platform::toolbox::ViewProperty> mProperties;
  platform::toolbox::ControlTarget mTarget;
};

namespace platform::toolbox {

// The record of a widget (null when it has none).
OpaqueControlRef* RecordOf(const QWidget* inWidget);
// Gives the widget a record (kind from its class), wires a standard control's own tracking to the
// layer's events. The widget holds the record's first reference.
OpaqueControlRef* AttachRecord(QWidget* inWidget, WindowRef inOwner);
// The standard kind of a widget's class.
OSType KindOfWidget(const QWidget* inWidget);
// Sends 'cntl' hit and then the control's command (when it has one) to the control's target.
void SendControlHit(ControlRef inControl, ControlPartCode inPart);

}  // namespace platform::toolbox
