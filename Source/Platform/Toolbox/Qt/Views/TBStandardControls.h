// The standard controls on their Qt widgets: how each tracks the user and reports it (hit, command,
// action procedure), its values, its menu (pop-up and bevel buttons), its data tags, the edit texts' key
// filters, validation and edit commands, and the keyboard focus and keys of windows. The layer's own
// promoted classes of nibs live here: TBRadioGroup (a QGroupBox that draws nothing without a title),
// TBLittleArrows, TBTabControl and TBBevelButton (a QToolButton).
#pragma once

#include <QString>
#include <QWidget>

#include "Toolbox/Controls.h"
#include "Toolbox/Menus.h"

struct OpaqueControlRef;

namespace platform::toolbox {

// The widget of one of the layer's promoted classes (null for another class name).
QWidget* CreateLayerWidget(const QString& inClassName, QWidget* inParent, const QString& inName);
// The standard kind of a widget of the layer's own classes (0 for another widget).
OSType LayerWidgetKind(const QWidget* inWidget);
// Wires a standard control's tracking and values to the layer's events (when its record is made).
void AttachStandardControl(QWidget* inWidget, OpaqueControlRef* inRecord);
// The nib's properties of the standard controls: tbMenuID, tbMenuItems, tbTabs, tbIncrement, tbTextTraits.
void ApplyNibControlProperties(QWidget* inWidget, OpaqueControlRef* inRecord);
// What a record holds of the standard controls let go (its finalisation).
void ReleaseStandardControl(OpaqueControlRef* inRecord);

// The record's value and range shown on a widget of a kind the views' generic code does not know;
// false for the others.
bool PushStandardValue(ControlRef inControl);
// A menu the control shows changed: items [inFirst, inFirst + inRemoved) replaced by inInserted items.
void ShownMenuChanged(ControlRef inControl, MenuRef inMenu, int inFirst, int inRemoved, int inInserted);

// The standard controls' data tags: -30581 for a tag that is not one of theirs (or not the control's).
OSStatus SetStandardControlData(ControlRef inControl, ResType inTag, Size inSize, const void* inData);
OSStatus GetStandardControlData(ControlRef inControl, ResType inTag, Size inBufferSize, void* outBuffer,
                                Size* outActualSize);

// A focused edit text's commands ('cut ', 'copy', 'past', 'clea', 'sall', 'undo'): true when taken.
bool HandleEditCommand(ControlRef inControl, UInt32 inCommand);
// Return and Enter (the default button) and Escape (the 'not!' button) in a window whose focus did not
// take them: true when a button took the key.
bool HandleDialogKey(WindowRef inWindow, int inQtKey);
// A window shown with no keyboard focus: its first edit text (its text selected), else in a dialog or
// sheet its first control that takes focus, in the tab order; any other window keeps the keys (below).
void GiveInitialFocus(WindowRef inWindow);
// The keys go to the window itself, no control: its structure widget takes Qt's focus (a docked drawer's
// focused widget just loses it).
void KeepKeysInWindow(QWidget* inStructure);

}  // namespace platform::toolbox
