// The key table (character codes and the virtual key codes of the ANSI layout) and the keyboard focus.
#include <QWidget>
#include <array>

#include "CoreFoundation/CFString.h"
#include "System/MacErrors.h"
#include "Toolbox/Controls.h"
#include "Toolbox/Core/TBWindowRecord.h"
#include "Toolbox/Qt/Input/TBInput.h"
#include "Toolbox/Qt/Views/TBStandardControls.h"
#include "Toolbox/Qt/Views/TBViewRecord.h"
#include "Toolbox/Qt/Windows/TBQtWindow.h"

namespace platform::toolbox {
namespace {

// KeyCodesOf matches these rows by the Qt key alone, before it looks at the text, so Return or
// Escape gives its codes whatever text came with it.
struct SpecialKey {
  int qtKey;
  UInt8 charCode;
  // Character codes repeat, so this is what tells such keys apart: F1 and F2 both give the
  // character 16, but the key codes 122 and 120.
  UInt32 keyCode;
};

// Keys with a code of their own: return 13, enter 3, escape and clear 27, arrows 28-31, home 1, end 4,
// page up 11, page down 12, tab 9, backspace 8, forward delete 127, function keys 16.
constexpr SpecialKey kSpecialKeys[] = {
    {Qt::Key_Return, 13, 36},    {Qt::Key_Enter, 3, 76},     {Qt::Key_Escape, 27, 53},   {Qt::Key_Clear, 27, 71},
    {Qt::Key_Left, 28, 123},     {Qt::Key_Right, 29, 124},   {Qt::Key_Up, 30, 126},      {Qt::Key_Down, 31, 125},
    {Qt::Key_Home, 1, 115},      {Qt::Key_End, 4, 119},      {Qt::Key_PageUp, 11, 116},  {Qt::Key_PageDown, 12, 121},
    {Qt::Key_Tab, 9, 48},        {Qt::Key_Backtab, 9, 48},   {Qt::Key_Backspace, 8, 51}, {Qt::Key_Delete, 127, 117},
    {Qt::Key_Space, 32, 49},     {Qt::Key_F1, 16, 122},      {Qt::Key_F2, 16, 120},      {Qt::Key_F3, 16, 99},
    {Qt::Key_F4, 16, 118},       {Qt::Key_F5, 16, 96},       {Qt::Key_F6, 16, 97},       {Qt::Key_F7, 16, 98},
    {Qt::Key_F8, 16, 100},       {Qt::Key_F9, 16, 101},      {Qt::Key_F10, 16, 109},     {Qt::Key_F11, 16, 103},
    {Qt::Key_F12, 16, 111},      {Qt::Key_F13, 16, 105},     {Qt::Key_F14, 16, 107},     {Qt::Key_F15, 16, 113},
    {Qt::Key_Help, 5, 114},
};

// The ANSI layout's key codes of the printable keys, by their unshifted character.
struct PrintableKey {
  // Lower case and unshifted. KeyCodesOf brings its character to that form before the search, so
  // an entry such as 'A' or '!' would not be found.
  char character;
  UInt32 keyCode;
};
// Key code 0 belongs to 'a' and is also the default in KeyCodes. A key without codes is therefore
// recognised by a charCode of 0, not by its key code.
constexpr PrintableKey kPrintableKeys[] = {
    {'a', 0},  {'s', 1},  {'d', 2},  {'f', 3},   {'h', 4},  {'g', 5},  {'z', 6},  {'x', 7},  {'c', 8},
    {'v', 9},  {'b', 11}, {'q', 12}, {'w', 13},  {'e', 14}, {'r', 15}, {'y', 16}, {'t', 17}, {'1', 18},
    {'2', 19}, {'3', 20}, {'4', 21}, {'6', 22},  {'5', 23}, {'=', 24}, {'9', 25}, {'7', 26}, {'-', 27},
    {'8', 28}, {'0', 29}, {']', 30}, {'o', 31},  {'u', 32}, {'[', 33}, {'i', 34}, {'p', 35}, {'l', 37},
    {'j', 38}, {'\'', 39}, {'k', 40}, {';', 41}, {'\\', 42}, {',', 43}, {'/', 44}, {'n', 45}, {'m', 46},
    {'.', 47}, {'`', 50},
};

// Shifted characters of the ANSI layout on the key of their unshifted one.
constexpr std::array<std::pair<char, char>, 21> kShifted = {{
    {'!', '1'}, {'@', '2'}, {'#', '3'}, {'$', '4'}, {'%', '5'}, {'^', '6'}, {'&', '7'}, {'*', '8'}, {'(', '9'},
    {')', '0'}, {'_', '-'}, {'+', '='}, {'{', '['}, {'}', ']'}, {'|', '\\'}, {':', ';'}, {'"', '\''}, {'<', ','},
    {'>', '.'}, {'?', '/'}, {'~', '`'},
}};

// A character that MacRoman lacks becomes '?', whatever the failed conversion left in code, so a
// typed character does not turn into 0, which would mean a key without codes.
UInt8 MacRomanCode(QChar inCharacter) {
  UInt8 code = '?';
  if (!platform::cf::UnicodeToMacRoman(inCharacter.unicode(), &code)) code = '?';
  return code;
}

}  // namespace

// Ctrl stands for the command key here, and Meta or Super for the Mac's control key.
// MatchCommandKey tests for cmdKey, so a shortcut is typed with Ctrl.
UInt32 ModifierOfKey(int inQtKey) {
  switch (inQtKey) {
    case Qt::Key_Control:
      return cmdKey;
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
      return optionKey;
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
      return controlKey;
    case Qt::Key_Shift:
      return shiftKey;
    default:
      return 0;
  }
}

// Caps Lock and the Hyper keys are listed by name because ModifierOfKey gives 0 for them, the same
// answer as for an ordinary key.
bool IsModifierKey(int inQtKey) {
  return ModifierOfKey(inQtKey) != 0 || inQtKey == Qt::Key_CapsLock || inQtKey == Qt::Key_Hyper_L ||
         inQtKey == Qt::Key_Hyper_R;
}

// Special keys are looked up first; otherwise charCode comes from the typed text and keyCode from
// its unshifted key. Typing '!' gives charCode 33, then '!' becomes '1' and the key code is 18.
KeyCodes KeyCodesOf(int inQtKey, const QString& inText, bool inKeypad) {
  for (const SpecialKey& key : kSpecialKeys) {
    if (key.qtKey == inQtKey) {
      KeyCodes codes{key.charCode, key.keyCode};
      // Return on the keypad gets the codes of Enter, the same as the table's row for
      // Qt::Key_Enter.
      if (inQtKey == Qt::Key_Return && inKeypad) codes = KeyCodes{3, 76};
      return codes;
    }
  }
  KeyCodes codes;
  const bool printableKey = inQtKey >= 0x20 && inQtKey < 0x7F;
  // The text comes first because it reflects Shift and the keyboard layout. Without text a
  // printable Qt key serves as its own character, since those key values equal ASCII; other keys
  // leave it null.
  QChar character = !inText.isEmpty() ? inText.at(0) : QChar(printableKey ? inQtKey : 0);
  // With the command key (Ctrl) the window system gives a control character: the key's own instead.
  if (character.unicode() < 0x20 && printableKey) character = QChar(inQtKey).toLower();
  if (character.isNull()) return codes;
  codes.charCode = MacRomanCode(character);
  // A character outside ASCII becomes 0 here and matches no row: 'é' keeps its MacRoman charCode
  // but has the key code 0.
  char base = static_cast<char>(character.toLower().unicode() < 0x80 ? character.toLower().unicode() : 0);
  // No character is in both columns of the table, so base changes at most once even though the
  // loop runs on.
  for (const auto& [shifted, unshifted] : kShifted) {
    if (base == shifted) base = unshifted;
  }
  if (inKeypad && base >= '0' && base <= '9') {
    // Indexed by the digit. The codes skip 90, so they can't be computed as 82 plus the digit:
    // keypad 7 is 89 but keypad 8 is 91.
    constexpr UInt32 kKeypadDigits[] = {82, 83, 84, 85, 86, 87, 88, 89, 91, 92};
    codes.keyCode = kKeypadDigits[base - '0'];
    return codes;
  }
  for (const PrintableKey& key : kPrintableKeys) {
    if (key.character == base) codes.keyCode = key.keyCode;
  }
  return codes;
}

}  // namespace platform::toolbox

using namespace platform::toolbox;

// The focus is kept in two places, the layer's own record (widgets->focus) and Qt's. A null
// control or kControlNoPart clears the layer's; the control must otherwise belong to this window.
OSStatus SetKeyboardFocus(WindowRef inWindow, ControlRef inControl, ControlFocusPart inPart) {
  TBWindowWidgets* widgets = WidgetsOf(inWindow);
  if (widgets == nullptr || inWindow->mDisposed) return paramErr;
  QWidget* widget = WidgetOf(inControl);
  if (inControl != nullptr && (widget == nullptr || inControl->mOwner != inWindow)) return paramErr;
  if (inControl == nullptr || inPart == kControlNoPart) {
    widgets->focus = nullptr;
    if (widgets->structure) KeepKeysInWindow(widgets->structure.data());
    return noErr;
  }
  widgets->focus = widget;
  // A view that takes no focus from Qt is recorded in the layer alone. GetKeyboardFocus relies on
  // the same policy test to prefer it to Qt's focus widget.
  if (widget->focusPolicy() != Qt::NoFocus) widget->setFocus(Qt::OtherFocusReason);
  return noErr;
}

OSStatus GetKeyboardFocus(WindowRef inWindow, ControlRef* outControl) {
  if (outControl != nullptr) *outControl = nullptr;
  TBWindowWidgets* widgets = WidgetsOf(inWindow);
  if (widgets == nullptr || outControl == nullptr || inWindow->mDisposed) return paramErr;
  // Qt's focus (moved by Tab) unless the layer's is a view that takes no focus of Qt's.
  QWidget* focus = widgets->focus.data();
  QWidget* qtFocus = widgets->structure ? widgets->structure->focusWidget() : nullptr;
  if (qtFocus != nullptr && (focus == nullptr || focus->focusPolicy() != Qt::NoFocus)) focus = qtFocus;
  // The focus may lie on a widget inside a control, so the search climbs to the nearest ancestor
  // with a record. The root and content views don't count as a focus; reaching none leaves null
  // with noErr.
  for (QWidget* widget = focus; widget != nullptr; widget = widget->parentWidget()) {
    if (OpaqueControlRef* record = RecordOf(widget); record != nullptr && !record->mRoot &&
                                                     record != widgets->contentRecord) {
      *outControl = record;
      break;
    }
  }
  return noErr;
}

OSStatus ClearKeyboardFocus(WindowRef inWindow) { return SetKeyboardFocus(inWindow, nullptr, kControlNoPart); }

WindowRef GetUserFocusWindow() {
  WindowRef active = ActiveNonFloatingWindow();
  return active != nullptr ? active : FrontWindow();
}

// Falls back from the focused control to its window, and to the application when there is no
// window.
EventTargetRef GetUserFocusEventTarget() {
  WindowRef window = GetUserFocusWindow();
  if (window == nullptr) return GetApplicationEventTarget();
  ControlRef focus = nullptr;
  GetKeyboardFocus(window, &focus);
  return focus != nullptr ? GetControlEventTarget(focus) : GetWindowEventTarget(window);
}
