// libFuzzer target: a menu nib (a Qt Designer file holding a QMenu) from outside bytes, read as
// CreateMenuFromNib reads it: a menu or a code, never a crash; a menu's items all readable.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "CoreFoundation/CFString.h"
#include "Support/FuzzCheck.h"
#include "System/MacErrors.h"
#include "Toolbox/Menus.h"
#include "Toolbox/Qt/Nib/TBMenuNib.h"

namespace {

std::string Folder() {
  static const std::string sFolder = QDir::tempPath().toStdString() + "/tph-fuzz-menunib-" + std::to_string(getpid());
  return sFolder;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  new QApplication(*argc, *argv);  // kept for the run
  QDir().mkpath(QString::fromStdString(Folder()));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  {
    QFile file(QString::fromStdString(Folder() + "/Effect_Menu.ui"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
    file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
  }
  MenuRef menu = nullptr;
  const OSStatus status = platform::toolbox::LoadNibMenu(Folder(), CFSTR("Effect Menu"), &menu);
  TPH_FUZZ_CHECK((status == noErr) == (menu != nullptr));
  if (menu != nullptr) {
    for (MenuItemIndex item = 1; item <= CountMenuItems(menu); ++item) {
      Str255 text;
      GetMenuItemText(menu, item, text);
      MenuRef submenu = nullptr;
      TPH_FUZZ_CHECK(GetMenuItemHierarchicalMenu(menu, item, &submenu) != menuItemNotFoundErr);
    }
    ReleaseMenu(menu);
  }
  return 0;
}
