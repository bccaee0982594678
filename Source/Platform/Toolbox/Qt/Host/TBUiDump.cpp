/*
 * Writes a text picture of the visible windows, their controls and open menus to the file named by
 * TPH_UI_DUMP, one tab-separated record a line, with places in global coordinates. A timer started
 * by StartUiDump rebuilds the picture and writes it when it differs from the last one. Views that
 * paint their own text have no property to read, so DrawnTextScope marks the view being drawn and
 * NoteDrawnText stores its strings until the next pass. All of it hangs on sDump: while that is
 * null, the scope and the notes do nothing.
 */
#include "Toolbox/Qt/Host/TBUiDump.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSaveFile>
#include <QStringList>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QWidget>

#include "Toolbox/Core/TBObjectClass.h"
#include "Toolbox/Qt/Views/TBViewRecord.h"


namespace platform::toolbox {
namespace {

constexpr int kMostTexts = 32;  // of one view: a view drawing a table keeps its first rows

// written holds the bytes last saved successfully, and drawn the texts painted by each view, keyed
// by its address. drawing is the view of the innermost DrawnTextScope, null outside any.
struct Dump {
  QString path;
  QByteArray written;
  QHash<const QWidget*, QStringList> drawn;
  QWidget* drawing = nullptr;
  QTimer timer;
};

Dump* sDump = nullptr;

// Tabs part the columns and line ends part the records, so each one inside a text becomes a space:
// a title of two lines stays one field of one record.
QString Field(QString inText) {
  for (QChar& c : inText) {
    if (c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r')) c = QLatin1Char(' ');
  }
  return inText;
}

// Fills one placeholder of a record but makes four columns: x 10, y 20, width 300 and height 40
// become 10, 20, 300 and 40 with tabs between them.
QString Rectangle(const QRect& inRect) {
  return QStringLiteral("%1\t%2\t%3\t%4").arg(inRect.x()).arg(inRect.y()).arg(inRect.width()).arg(inRect.height());
}

// A widget by its object name, a view of the program by the name of the nib's placeholder it stands in
// for (a sibling of its frame), else by the ControlID of its view ("wvED 10000"), else by its class.
QString NameOf(const QWidget* inWidget) {
  if (!inWidget->objectName().isEmpty()) return inWidget->objectName();
  const OpaqueControlRef* view = RecordOf(inWidget);
  if (view != nullptr && view->mProgramView && inWidget->parentWidget() != nullptr) {
    for (const QObject* sibling : inWidget->parentWidget()->children()) {
      const auto* widget = qobject_cast<const QWidget*>(sibling);
      const OpaqueControlRef* record = widget != nullptr ? RecordOf(widget) : nullptr;
      // The placeholder is recognised by having exactly the same geometry as the view among the
      // children of one parent; if none matches, the naming goes on below.
      if (record != nullptr && record->mPlaceholder && widget->geometry() == inWidget->geometry() &&
          !widget->objectName().isEmpty()) {
        return widget->objectName();
      }
    }
  }
  // A view with no signature in its ID is named by its object class, ahead of the Qt class name at
  // the end.
  if (view != nullptr && view->mObjectClass != nullptr && view->mID.signature == 0) {
    return QString::fromStdString(view->mObjectClass->id);
  }
  if (view != nullptr && view->mID.signature != 0) {
    QString signature;
    // The signature packs four characters with the first in the highest byte, so the shifts 24,
    // 16, 8 and 0 give "wvED" in reading order.
    for (int shift = 24; shift >= 0; shift -= 8) signature += QChar((view->mID.signature >> shift) & 0xFF);
    return QStringLiteral("%1 %2").arg(signature).arg(view->mID.id);
  }
  return QString::fromLatin1(inWidget->metaObject()->className());
}

// The text a control shows (empty: none).
QString ShownText(const QWidget* inWidget) {
  // The first matching kind decides, even if its text is empty; painted texts are looked up only
  // for widgets of none of these kinds.
  if (const auto* label = qobject_cast<const QLabel*>(inWidget)) return label->text();
  if (const auto* edit = qobject_cast<const QLineEdit*>(inWidget)) return edit->text();
  if (const auto* combo = qobject_cast<const QComboBox*>(inWidget)) return combo->currentText();
  if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(inWidget)) return spin->text();
  if (const auto* button = qobject_cast<const QAbstractButton*>(inWidget)) return button->text();
  if (sDump != nullptr) {
    if (auto found = sDump->drawn.constFind(inWidget); found != sDump->drawn.constEnd()) {
      return found->join(QStringLiteral(" | "));
    }
  }
  return {};
}

void DumpMenuBand(QStringList& ioLines, const QString& inWindow, const QMenuBar* inBar) {
  for (QAction* action : inBar->actions()) {
    const QRect title = inBar->actionGeometry(action);
    // An action without a place on the bar, such as one folded away for lack of width, has no
    // title to point at.
    if (!action->isVisible() || !title.isValid() || title.isEmpty()) continue;
    ioLines << QStringLiteral("title\t%1\t%2\t%3")
                   .arg(inWindow, Field(action->text()), Rectangle(QRect(inBar->mapToGlobal(title.topLeft()), title.size())));
  }
  // Qt's own button for the titles that do not fit, found by the object name Qt gives it. It is
  // listed as a title too, so that the folded menus can be reached.
  if (const auto* fold = inBar->findChild<QToolButton*>(QStringLiteral("qt_menubar_ext_button"));
      fold != nullptr && fold->isVisible()) {
    ioLines << QStringLiteral("title\t%1\t%2\t%3")
                   .arg(inWindow, QString::fromUtf8("\u203A\u203A"),
                        Rectangle(QRect(fold->mapToGlobal(QPoint(0, 0)), fold->size())));
  }
}

void DumpMenu(QStringList& ioLines, const QMenu* inMenu) {
  ioLines << QStringLiteral("menu\t%1\t%2").arg(Field(inMenu->title()), Rectangle(inMenu->geometry()));
  for (QAction* action : inMenu->actions()) {
    if (action->isSeparator() || !action->isVisible()) continue;
    const QRect place = inMenu->actionGeometry(action);
    if (!place.isValid()) continue;
    // The command key shown after a tab is not the item's text.
    const QString text = action->text().section(QLatin1Char('\t'), 0, 0).replace(QStringLiteral("&&"), QStringLiteral("&"));
    // The last three columns are 1 or 0 for enabled, checked and having a submenu.
    ioLines << QStringLiteral("item\t%1\t%2\t%3\t%4\t%5\t%6")
                   .arg(Field(inMenu->title()), Field(text),
                        Rectangle(QRect(inMenu->mapToGlobal(place.topLeft()), place.size())))
                   .arg(action->isEnabled() ? 1 : 0)
                   .arg(action->isChecked() ? 1 : 0)
                   .arg(action->menu() != nullptr ? 1 : 0);
  }
}

void DumpWindow(QStringList& ioLines, QWidget* inWindow) {
  // An untitled window shows the program's name, as the window system lists it.
  const QString title =
      Field(inWindow->windowTitle().isEmpty() ? QGuiApplication::applicationDisplayName() : inWindow->windowTitle());
  ioLines << QStringLiteral("window\t%1\t%2\t%3\t%4")
                 .arg(title, Rectangle(inWindow->frameGeometry()))
                 .arg(inWindow->isActiveWindow() ? 1 : 0)
                 .arg(inWindow->isModal() ? 1 : 0);
  for (const QMenuBar* bar : inWindow->findChildren<QMenuBar*>()) {
    // Visibility is asked relative to the window, which tells whether the bar would show with it.
    if (bar->isVisibleTo(inWindow)) DumpMenuBand(ioLines, title, bar);
  }
  if (QWidget* focus = QApplication::focusWidget(); focus != nullptr && focus->window() == inWindow) {
    ioLines << QStringLiteral("focus\t%1\t%2\t%3")
                   .arg(title, Field(NameOf(focus)), QString::fromLatin1(focus->metaObject()->className()));
  }
  for (const QWidget* child : inWindow->findChildren<QWidget*>()) {
    // A child that is a window of its own is left to WriteDump, which goes through the top-level
    // widgets.
    if (!child->isVisibleTo(inWindow) || child->isWindow()) continue;
    if (const auto* tabs = qobject_cast<const QTabBar*>(child)) {
      for (int i = 0; i < tabs->count(); ++i) {
        const QRect place = tabs->tabRect(i);
        ioLines << QStringLiteral("tab\t%1\t%2\t%3\t%4")
                       .arg(title, Field(tabs->tabText(i)), Rectangle(QRect(tabs->mapToGlobal(place.topLeft()), place.size())))
                       .arg(tabs->currentIndex() == i ? 1 : 0);
      }
      // A tab bar is described by its tabs, the last column marking the current one, and gets no
      // text or view record.
      continue;
    }
    const QString name = Field(NameOf(child));
    const QString place = Rectangle(QRect(child->mapToGlobal(QPoint(0, 0)), child->size()));
    if (const QString text = ShownText(child); !text.isEmpty()) {
      ioLines << QStringLiteral("text\t%1\t%2\t%3\t%4").arg(title, name, Field(text), place);
    } else if (name != QString::fromLatin1(child->metaObject()->className()) && !name.contains(QLatin1Char('.')) &&
               !name.startsWith(QLatin1String("qt_"))) {
      // A control or view named in its nib that shows no text (a slider, a meter, a picture button).
      ioLines << QStringLiteral("view\t%1\t%2\t%3").arg(title, name, place);
    }
  }
}

void WriteDump() {
  if (sDump == nullptr) return;
  QStringList lines;
  const QWidgetList windows = QApplication::topLevelWidgets();
  for (QWidget* window : windows) {
    // Menus are top-level widgets too; they are skipped here and listed after all the windows.
    if (!window->isVisible() || qobject_cast<QMenu*>(window) != nullptr) continue;
    DumpWindow(lines, window);
  }
  for (QWidget* window : windows) {
    if (auto* menu = qobject_cast<QMenu*>(window); menu != nullptr && menu->isVisible()) DumpMenu(lines, menu);
  }
  const QByteArray bytes = lines.join(QLatin1Char('\n')).toUtf8() + '\n';
  // An unchanged picture is not written again, so the file changes only when the interface does.
  if (bytes == sDump->written) return;
  QSaveFile file(sDump->path);
  // QSaveFile writes to a temporary file and puts it in place on commit, so a reader does not meet
  // a half-written picture. On a failure written keeps its old value, and the next tick tries
  // again.
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) return;
  sDump->written = bytes;
}

}  // namespace

void StartUiDump() {
  const QString path = qEnvironmentVariable("TPH_UI_DUMP");
  // Without the variable nothing starts, and a second call leaves the running dump alone.
  if (path.isEmpty() || sDump != nullptr) return;
  sDump = new Dump;
  sDump->path = path;
  sDump->timer.setInterval(100);
  QObject::connect(&sDump->timer, &QTimer::timeout, &sDump->timer, [] { WriteDump(); });
  sDump->timer.start();
}

// Scopes may nest when drawing one view draws another: the previous view is kept and put back by
// the destructor. inWhole means that the whole view is being repainted, so its old texts are
// dropped; a partial repaint adds to them.
DrawnTextScope::DrawnTextScope(QWidget* inView, bool inWhole) : mPrevious(sDump != nullptr ? sDump->drawing : nullptr) {
  if (sDump == nullptr) return;
  sDump->drawing = inView;
  if (auto found = sDump->drawn.find(inView); found == sDump->drawn.end()) {
    // Connected once, when the view's entry is first made; the entry is later cleared but not
    // removed, so the connection is not repeated. Without the removal here, a new widget at the
    // same address would inherit the dead one's texts.
    QObject::connect(inView, &QObject::destroyed, [inView] {
      if (sDump != nullptr) sDump->drawn.remove(inView);
    });
    sDump->drawn.insert(inView, {});
  } else if (inWhole) {
    found->clear();
  }
}

DrawnTextScope::~DrawnTextScope() {
  if (sDump != nullptr) sDump->drawing = mPrevious;
}

void NoteDrawnText(const QString& inText) {
  if (sDump == nullptr || sDump->drawing == nullptr || inText.trimmed().isEmpty()) return;
  QStringList& texts = sDump->drawn[sDump->drawing];
  // A text painted again by a partial repaint is stored once, and after 32 different texts further
  // ones are dropped.
  if (texts.size() < kMostTexts && !texts.contains(inText)) texts << inText;
}

}  // namespace platform::toolbox
