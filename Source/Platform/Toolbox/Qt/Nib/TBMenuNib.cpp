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

OSStatus LoadNibMenu(const std::string& inNibFolder, CFStringRef inName, MenuRef* outMenu) {
  *outMenu = nullptr;
  const std::string name = UTF8(inName);
  const QString path = QString::fromStdString(inNibFolder + "/" + TBNibFileName(inName) + ".ui");
  if (!QFileInfo::exists(path)) return kIBCarbonRuntimeCantFindObject;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    Trace("the nib menu \"" + name + "\" cannot be opened");
    return kIBCarbonRuntimeObjectNotOfRequestedType;
  }
  TBUiLoader loader;
  std::unique_ptr<QWidget> top(loader.load(&file, nullptr));
  if (top == nullptr) {
    Trace("the nib menu \"" + name + "\" could not be read: " + loader.errorString().toStdString());
    return kIBCarbonRuntimeObjectNotOfRequestedType;
  }
  auto* menu = qobject_cast<QMenu*>(top.get());
  if (menu == nullptr || top->property("tbName").toString().toStdString() != name) {
    Trace("the nib file " + path.toStdString() + " holds no menu named \"" + name + "\"");
    return kIBCarbonRuntimeObjectNotOfRequestedType;
  }
  *outMenu = MenuFromQMenu(menu);
  return *outMenu != nullptr ? OSStatus{noErr} : OSStatus{memFullErr};
}

}  // namespace platform::toolbox
