/*
 * Turns a .ui file of a nib folder into a name-checked top-level widget, and such a widget into a
 * MenuRef. LoadNibMenu gets its widget from LoadNibTopWidget, passes on that function's status
 * when there is none, and itself tests only that the widget is a QMenu.
 */
#include "Toolbox/Qt/Nib/TBMenuNib.h"

#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <memory>

#include "System/MacErrors.h"
#include "Toolbox/Core/TBInternal.h"
#include "Toolbox/IBCarbonRuntime.h"
#include "Toolbox/Qt/Menus/TBMenuRecord.h"
#include "Toolbox/Qt/Nib/TBUiLoader.h"

namespace platform::toolbox {

// The status is set to the wrong-type error before the first check, so a later early return needs
// to set it only when the file is missing; noErr comes last. The caller owns the widget.
std::unique_ptr<QWidget> LoadNibTopWidget(const std::string& inNibFolder, CFStringRef inName, const char* inWhat,
                                          OSStatus* outStatus) {
  const std::string name = UTF8(inName);
  const QString path = QString::fromStdString(inNibFolder + "/" + TBNibFileName(inName) + ".ui");
  *outStatus = kIBCarbonRuntimeObjectNotOfRequestedType;
  if (!QFileInfo::exists(path)) {
    *outStatus = kIBCarbonRuntimeCantFindObject;
    return nullptr;
  }
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    Trace(std::string("the nib ") + inWhat + " \"" + name + "\" cannot be opened");
    return nullptr;
  }
  TBUiLoader loader;
  std::unique_ptr<QWidget> top(loader.load(&file, nullptr));
  if (top == nullptr) {
    Trace(std::string("the nib ") + inWhat + " \"" + name + "\" could not be read: " + loader.errorString().toStdString());
    return nullptr;
  }
  // The file name has '_' where the name has a space, so the exact name is checked against tbName.
  if (top->property("tbName").toString().toStdString() != name) {
    Trace("the nib file " + path.toStdString() + " holds no " + inWhat + " named \"" + name + "\"");
    return nullptr;
  }
  *outStatus = noErr;
  return top;
}

OSStatus LoadNibMenu(const std::string& inNibFolder, CFStringRef inName, MenuRef* outMenu) {
  *outMenu = nullptr;
  OSStatus status = noErr;
  std::unique_ptr<QWidget> top = LoadNibTopWidget(inNibFolder, inName, "menu", &status);
  if (top == nullptr) return status;
  // top keeps ownership, so the QMenu is deleted when this function returns, on success too.
  auto* menu = qobject_cast<QMenu*>(top.get());
  if (menu == nullptr) {
    Trace("the nib object \"" + UTF8(inName) + "\" is no menu");
    return kIBCarbonRuntimeObjectNotOfRequestedType;
  }
  *outMenu = MenuFromQMenu(menu);
  return *outMenu != nullptr ? OSStatus{noErr} : OSStatus{memFullErr};
}

}  // namespace platform::toolbox
