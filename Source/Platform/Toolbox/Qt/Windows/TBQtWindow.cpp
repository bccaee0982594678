#include "Toolbox/Qt/Windows/TBQtWindow.h"

#include <QApplication>
#include <QEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <utility>

#include "Toolbox/Core/TBInternal.h"
#include "Toolbox/Core/TBWindowRecord.h"
#include "Toolbox/Qt/Views/TBStandardControls.h"
#include "Toolbox/Qt/Views/TBViewRecord.h"
#include "Toolbox/Qt/Host/TBQtHost.h"
#include "Toolbox/Qt/Drag/TBDragMime.h"
#include "Toolbox/Qt/Drag/TBDragTracking.h"
#include "Toolbox/Qt/Input/TBInput.h"
#include "Toolbox/Qt/Menus/TBMenuBar.h"
#include "Toolbox/Qt/Menus/TBMenuRecord.h"
#include "Toolbox/Menus.h"
#include "Toolbox/HIView.h"
#include <vector>

namespace platform::toolbox {
namespace {

QWidget* sPendingContent = nullptr;

Qt::WindowFlags FlagsOfClass(WindowClass inClass) {
  switch (inClass) {
    case kFloatingWindowClass:
    case kUtilityWindowClass:
    case kToolbarWindowClass:
      return Qt::Tool;
    case kHelpWindowClass:
      return Qt::ToolTip;
    case kAlertWindowClass:
    case kMovableAlertWindowClass:
    case kModalWindowClass:
    case kMovableModalWindowClass:
    case kSheetWindowClass:
    case kSheetAlertWindowClass:
      return Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    case kDrawerWindowClass:
      return Qt::Tool | Qt::FramelessWindowHint;
    default:
      return Qt::Window;
  }
}

QString QtText(CFStringRef inText) { return QString::fromStdString(UTF8(inText)); }

bool IsKeypad(const QKeyEvent* inEvent) { return (inEvent->modifiers() & Qt::KeypadModifier) != 0; }

// The structure widget's own events: the content's drawing begins with the window's draw-content event;
// the keys typed in the window go through the layer first; leaving the window leaves its tracking areas;
// the window system's moves and resizes reach the window's handlers.
class StructureFilter final : public QObject {
public:
  StructureFilter(QWidget* inStructure, WindowRef inWindow) : QObject(inStructure), mWindow(inWindow) {}

  bool eventFilter(QObject* inObject, QEvent* inEvent) override {
    // The window is gone and its widgets wait for their deletion: the events still queued for them (a
    // key typed as the window closed) reach no window.
    if (mWindow == nullptr) return false;
    auto* structure = static_cast<QWidget*>(parent());
    switch (inEvent->type()) {
      case QEvent::Paint:
        if (inObject == structure && !mWindow->mDisposed) {
          EventRef draw = nullptr;
          if (CreateEvent(nullptr, kEventClassWindow, kEventWindowDrawContent, 0, kEventAttributeNone, &draw) == noErr) {
            SetEventParameter(draw, kEventParamDirectObject, typeWindowRef, sizeof(WindowRef), &mWindow);
            SendEventToEventTarget(draw, GetWindowEventTarget(mWindow));
            ReleaseEvent(draw);
          }
        }
        return false;
      case QEvent::KeyPress:
      case QEvent::KeyRelease: {
        if (!structure->isAncestorOf(qobject_cast<QWidget*>(inObject)) && inObject != structure) return false;
        auto* key = static_cast<QKeyEvent*>(inEvent);
        const UInt32 modifiers = CarbonModifiers(key->modifiers());
        // A key the test host's script has given the window's handlers already comes here only when the
        // focused widget left it.
        const bool scripted = DeliveringScriptedKey();
        // A docked drawer's structure is a widget inside its parent's: the keys it leaves stop here
        // instead of going on to the parent window as well.
        const bool docked = !structure->isWindow() && inObject == structure;
        if (inEvent->type() == QEvent::KeyRelease) {
          if (!key->isAutoRepeat() && !scripted) KeyUp(mWindow, key->key(), key->text(), modifiers, IsKeypad(key));
          return docked;
        }
        if (!scripted && KeyDown(mWindow, key->key(), key->text(), modifiers, IsKeypad(key), key->isAutoRepeat())) {
          return true;
        }
        return HandleDialogKey(mWindow, key->key()) || docked;
      }
      case QEvent::Leave:
        if (inObject == structure) MouseLeftWindow(mWindow);
        return false;
      case QEvent::DragEnter:
      case QEvent::DragMove: {
        if (inObject != structure || mWindow->mDisposed) return false;
        auto* drag = static_cast<QDragMoveEvent*>(inEvent);
        const HIPoint root = RootPointOfWidget(structure, drag->position());
        if (DragRef own = DragOfMimeData(drag->mimeData())) {
          DragMovedTo(own, mWindow, root, CarbonModifiers(drag->modifiers()));
          drag->acceptProposedAction();
          return true;
        }
        if (LocalFilesOf(drag->mimeData()).empty()) return false;
        drag->acceptProposedAction();
        return true;
      }
      case QEvent::DragLeave:
        return false;
      case QEvent::Drop: {
        if (inObject != structure || mWindow->mDisposed) return false;
        auto* drop = static_cast<QDropEvent*>(inEvent);
        const HIPoint root = RootPointOfWidget(structure, drop->position());
        const UInt32 modifiers = CarbonModifiers(drop->modifiers());
        if (DragRef own = DragOfMimeData(drop->mimeData())) {
          NoteDropAnswer(own, DropAt(own, mWindow, root, modifiers));
          drop->acceptProposedAction();
          return true;
        }
        const std::vector<std::string> files = LocalFilesOf(drop->mimeData());
        if (files.empty()) return false;
        DropFilesAt(mWindow, root, files, modifiers);
        drop->acceptProposedAction();
        return true;
      }
      case QEvent::Move:
      case QEvent::Resize:
        if (inObject == structure && structure->isWindow() && structure->isVisible() && !mApplying &&
            ClockIsRealDesktop()) {
          const Rect room = DrawerRoom(mWindow);
          const QRect g =
              structure->geometry().adjusted(room.left, MenuBandHeight(mWindow) + room.top, -room.right, -room.bottom);
          const Rect content{static_cast<SInt16>(g.top()), static_cast<SInt16>(g.left()),
                             static_cast<SInt16>(g.bottom() + 1), static_cast<SInt16>(g.right() + 1)};
          TBWindowBoundsChangedByUser(mWindow, content, inEvent->type() == QEvent::Resize);
        }
        return false;
      default:
        return false;
    }
  }

  bool mApplying = false;  // the layer itself is setting the bounds
  void ForgetWindow() { mWindow = nullptr; }

private:
  static bool ClockIsRealDesktop() { return TBStartedHostKind() == kTBDesktopHost; }
  WindowRef mWindow;
};

StructureFilter* FilterOf(QWidget* inStructure) {
  return inStructure != nullptr ? inStructure->findChild<StructureFilter*>(QString(), Qt::FindDirectChildrenOnly)
                                : nullptr;
}

}  // namespace

void SetPendingContent(QWidget* inContent) { sPendingContent = inContent; }

TBWindowWidgets* WidgetsOf(WindowRef inWindow) {
  return inWindow != nullptr ? static_cast<TBWindowWidgets*>(inWindow->mHostWindow) : nullptr;
}

QWidget* TBWindowStructure(WindowRef inWindow) {
  TBWindowWidgets* widgets = WidgetsOf(inWindow);
  return widgets != nullptr ? widgets->structure.data() : nullptr;
}

void CreateWindowWidgets(WindowRef inWindow) {
  QWidget* content = sPendingContent;
  sPendingContent = nullptr;
  if (inWindow->mDialog) {
    delete content;  // standard alerts are shown by the host as message boxes
    return;
  }
  auto* widgets = new TBWindowWidgets;
  auto* structure = new QWidget(nullptr, FlagsOfClass(inWindow->mClass));
  structure->setAttribute(Qt::WA_DeleteOnClose, false);
  structure->setAcceptDrops(true);
  structure->installEventFilter(new StructureFilter(structure, inWindow));
  if (content == nullptr) content = new QWidget;
  content->setParent(structure);
  content->move(0, 0);
  content->show();
  const Rect& b = inWindow->mBounds;
  content->resize(b.right - b.left, b.bottom - b.top);
  structure->setGeometry(b.left, b.top, b.right - b.left, b.bottom - b.top);
  if ((inWindow->mAttributes & kWindowResizableAttribute) == 0) structure->setFixedSize(structure->size());
  widgets->structure = structure;
  inWindow->mHostWindow = widgets;
  widgets->content = content;
  OpaqueControlRef* root = AttachRecord(structure, inWindow);
  root->mRoot = true;
  root->mFeatures |= kHIViewFeatureAllowsSubviews;
  CFRetain(root);
  widgets->rootRecord = root;
  OpaqueControlRef* record = AttachRecord(content, inWindow);
  if (record->mID.signature == 0 && record->mID.id == 0) record->mID = ControlID{'wind', 1};
  record->mFeatures |= kHIViewFeatureAllowsSubviews;
  CFRetain(record);
  widgets->contentRecord = record;
  SetWindowWidgetsContentColor(inWindow);
  UpdateMenuBand(inWindow);
}

void DestroyWindowWidgets(WindowRef inWindow) {
  TBWindowWidgets* widgets = WidgetsOf(inWindow);
  if (widgets == nullptr) return;
  inWindow->mHostWindow = nullptr;
  if (widgets->structure) {
    // The window may go from inside one of its own widgets' signals: hidden now, deleted at the next
    // turn. The program's views retained elsewhere leave it first and live on, detached; the other
    // views' records forget their widgets at once and drop the tree's references (a control retained
    // elsewhere outlives the window as a record without a widget).
    if (StructureFilter* filter = FilterOf(widgets->structure.data())) filter->ForgetWindow();
    widgets->structure->hide();
    ReleaseViewsOfWidgets(widgets->structure.data(), true);
    widgets->structure->deleteLater();
  }
  if (widgets->contentRecord != nullptr) CFRelease(widgets->contentRecord);
  if (widgets->rootRecord != nullptr) CFRelease(widgets->rootRecord);
  delete widgets;
}

void ShowWindowWidgets(WindowRef inWindow, bool inVisible) {
  QWidget* structure = TBWindowStructure(inWindow);
  if (structure == nullptr) return;
  structure->setVisible(inVisible);
  if (inVisible) GiveInitialFocus(inWindow);
}

void SetWindowWidgetsTitle(WindowRef inWindow, CFStringRef inTitle) {
  if (QWidget* structure = TBWindowStructure(inWindow)) structure->setWindowTitle(QtText(inTitle));
}

namespace {

// Fills a content widget with its window's colour before the widget paints: its palette is left alone,
// which its children would inherit (the controls' look stays the scheme's).
class ContentFill final : public QObject {
public:
  explicit ContentFill(QWidget* inContent) : QObject(inContent) { inContent->installEventFilter(this); }
  QColor colour;

protected:
  bool eventFilter(QObject* inObject, QEvent* inEvent) override {
    if (inEvent->type() == QEvent::Paint) {
      const auto* paint = static_cast<QPaintEvent*>(inEvent);
      QPainter painter(static_cast<QWidget*>(inObject));
      painter.setClipRegion(paint->region());
      painter.fillRect(paint->rect(), colour);
    }
    return false;
  }
};

}  // namespace

void SetWindowWidgetsContentColor(WindowRef inWindow) {
  TBWindowWidgets* widgets = WidgetsOf(inWindow);
  if (widgets == nullptr || !widgets->content || !inWindow->mHasContentColor) return;
  QWidget* content = widgets->content.data();
  ContentFill* fill = nullptr;
  for (QObject* child : content->children()) {
    if ((fill = dynamic_cast<ContentFill*>(child)) != nullptr) break;
  }
  if (fill == nullptr) fill = new ContentFill(content);
  const RGBColor& c = inWindow->mContentColor;
  fill->colour = QColor::fromRgba64(c.red, c.green, c.blue);
  content->update();
}

namespace {

// Where a window's structure widget lies, globally: the content with the menu band above and the open
// drawers' room around them.
QRect StructureWidgetRect(WindowRef inWindow, const Rect& inContent) {
  const int band = MenuBandHeight(inWindow);
  const Rect room = DrawerRoom(inWindow);
  return QRect(inContent.left - room.left, inContent.top - band - room.top,
               inContent.right - inContent.left + room.left + room.right,
               inContent.bottom - inContent.top + band + room.top + room.bottom);
}

// A drawer docked in its parent's structure widget: its parent's window record (null: not docked).
WindowRef DockedParent(WindowRef inWindow) {
  WindowRef parent = inWindow->mDrawerParent;
  if (!inWindow->mDrawerOpen || parent == nullptr || parent->mDisposed) return nullptr;
  QWidget* structure = TBWindowStructure(inWindow);
  return structure != nullptr && structure->parentWidget() != nullptr &&
                 structure->parentWidget() == TBWindowStructure(parent)
             ? parent
             : nullptr;
}

void ApplyStructureLimits(WindowRef inWindow, QWidget* inStructure, const HISize& inMinimum, const HISize& inMaximum) {
  auto extent = [](CGFloat inValue) { return static_cast<int>(std::clamp<CGFloat>(inValue, 0, QWIDGETSIZE_MAX)); };
  const int band = MenuBandHeight(inWindow);
  const Rect room = DrawerRoom(inWindow);
  const int across = room.left + room.right;
  const int down = band + room.top + room.bottom;
  inStructure->setMinimumSize(extent(inMinimum.width + across), extent(inMinimum.height + down));
  inStructure->setMaximumSize(std::max(extent(inMaximum.width + across), inStructure->minimumWidth()),
                              std::max(extent(inMaximum.height + down), inStructure->minimumHeight()));
}

}  // namespace

void SetWindowWidgetsBounds(WindowRef inWindow, const Rect& inContent) {
  TBWindowWidgets* widgets = WidgetsOf(inWindow);
  if (widgets == nullptr || !widgets->structure) return;
  const int band = widgets->bandHeight;
  QRect rect = StructureWidgetRect(inWindow, inContent);
  if (WindowRef parent = DockedParent(inWindow)) {
    // A docked drawer's widget lies in its parent's structure widget.
    rect.translate(-StructureWidgetRect(parent, parent->mBounds).topLeft());
  }
  StructureFilter* filter = FilterOf(widgets->structure.data());
  if (filter != nullptr) filter->mApplying = true;
  if ((inWindow->mAttributes & kWindowResizableAttribute) == 0) {
    widgets->structure->setFixedSize(rect.size());
  } else {
    ApplyStructureLimits(inWindow, widgets->structure.data(), inWindow->mMinSize, inWindow->mMaxSize);
  }
  if (widgets->band) widgets->band->setGeometry(0, 0, rect.width(), band);
  widgets->structure->setGeometry(rect);
  if (filter != nullptr) filter->mApplying = false;
  // The content view follows (unless it was taken out of the window), and its subviews' bindings with it.
  if (widgets->content && widgets->content->parentWidget() == widgets->structure.data() &&
      widgets->contentRecord != nullptr) {
    const Rect widths = Host().StructureWidths(inWindow);
    ApplyFrame(widgets->contentRecord,
               CGRectMake(widths.left, widths.top, static_cast<CGFloat>(inContent.right - inContent.left),
                          static_cast<CGFloat>(inContent.bottom - inContent.top)));
  }
  // Its docked drawers keep their places beside the content.
  for (OpaqueWindowPtr* drawer : inWindow->mDrawers) {
    if (DockedParent(drawer) == inWindow) SetWindowWidgetsBounds(drawer, DrawerPanelBounds(drawer));
  }
}

void SetWindowWidgetsLimits(WindowRef inWindow, const HISize& inMinimum, const HISize& inMaximum) {
  QWidget* structure = TBWindowStructure(inWindow);
  if (structure == nullptr || (inWindow->mAttributes & kWindowResizableAttribute) == 0) return;
  StructureFilter* filter = FilterOf(structure);
  if (filter != nullptr) filter->mApplying = true;
  ApplyStructureLimits(inWindow, structure, inMinimum, inMaximum);
  if (filter != nullptr) filter->mApplying = false;
}

void RaiseWindowWidgets(WindowRef inWindow, bool inActivate) {
  QWidget* structure = TBWindowStructure(inWindow);
  if (structure == nullptr) return;
  // The stacking is the window system's: the headless host has none (Qt's offscreen windows only warn).
  const bool stacked = TBStartedHostKind() == kTBDesktopHost;
  if (stacked) structure->raise();
  // The window's sheet (and a sheet on that one) stays on it: raised after it, and given the keys when
  // the window is activated, as the window system knows a sheet only as a window of its own (a dialog
  // closed over a sheet activates the sheet's parent, which would otherwise come up over the sheet).
  QWidget* front = structure;
  for (WindowRef sheet = inWindow->mSheet; sheet != nullptr && !sheet->mDisposed; sheet = sheet->mSheet) {
    QWidget* sheetStructure = TBWindowStructure(sheet);
    if (sheetStructure == nullptr || !sheetStructure->isVisible()) break;
    if (stacked) sheetStructure->raise();
    front = sheetStructure;
  }
  if (inActivate && front->isVisible()) front->activateWindow();
}

void SetWindowWidgetsModality(WindowRef inWindow, bool inAppModal) {
  QWidget* structure = TBWindowStructure(inWindow);
  if (structure == nullptr) return;
  const bool visible = structure->isVisible();
  // Qt takes a new modality at the next show.
  if (visible) structure->hide();
  structure->setWindowModality(inAppModal ? Qt::ApplicationModal : Qt::NonModal);
  if (visible) structure->show();
}

void FlushWindowWidgets(WindowRef inWindow) {
  QWidget* structure = TBWindowStructure(inWindow);
  if (structure != nullptr && structure->isVisible()) structure->repaint();
}

void SheetWindowWidgets(WindowRef inSheet, WindowRef inParent, bool inVisible) {
  TBWindowWidgets* widgets = WidgetsOf(inSheet);
  if (widgets == nullptr || !widgets->structure) return;
  QWidget* structure = widgets->structure.data();
  const Qt::WindowFlags flags = structure->windowFlags();
  const QRect geometry(inSheet->mBounds.left, inSheet->mBounds.top, inSheet->mBounds.right - inSheet->mBounds.left,
                       inSheet->mBounds.bottom - inSheet->mBounds.top);
  StructureFilter* filter = FilterOf(structure);
  if (filter != nullptr) filter->mApplying = true;
  if (inParent != nullptr) {
    QWidget* parent = TBWindowStructure(inParent);
    widgets->sheetParent = parent;
    QWidget* focused = QApplication::focusWidget();
    widgets->returnFocus = parent != nullptr && focused != nullptr && parent->isAncestorOf(focused) ? focused : nullptr;
    structure->hide();
    structure->setParent(parent, flags);
    structure->setWindowModality(parent != nullptr ? Qt::WindowModal : Qt::ApplicationModal);
    structure->setGeometry(geometry);
    structure->show();
    if (TBStartedHostKind() == kTBDesktopHost) structure->raise();
    structure->activateWindow();
    GiveInitialFocus(inSheet);
    if (QApplication::focusWidget() == nullptr || !structure->isAncestorOf(QApplication::focusWidget())) {
      structure->setFocus(Qt::OtherFocusReason);
    }
  } else {
    QPointer<QWidget> parent = widgets->sheetParent;
    QPointer<QWidget> back = widgets->returnFocus;
    widgets->sheetParent = nullptr;
    widgets->returnFocus = nullptr;
    structure->hide();
    structure->setParent(nullptr, flags);
    structure->setWindowModality(Qt::NonModal);
    structure->setGeometry(geometry);
    if (inVisible) {
      structure->show();
    } else if (parent) {
      parent->activateWindow();
      if (back) back->setFocus(Qt::OtherFocusReason);
    }
  }
  if (filter != nullptr) filter->mApplying = false;
}

void DrawerWidgets(WindowRef inDrawer, WindowRef inParent, bool inOpen) {
  TBWindowWidgets* widgets = WidgetsOf(inDrawer);
  if (widgets == nullptr || !widgets->structure) return;
  QWidget* structure = widgets->structure.data();
  QWidget* parent = inParent != nullptr ? TBWindowStructure(inParent) : nullptr;
  if (!inOpen) {
    // Closed, it belongs to no window's widgets (a parent disposed later must not take it along), and the
    // parent's structure gives its room back.
    structure->hide();
    if (structure->parentWidget() != nullptr) structure->setParent(nullptr, FlagsOfClass(inDrawer->mClass));
    if (parent != nullptr && !inParent->mDisposed) SetWindowWidgetsBounds(inParent, inParent->mBounds);
    return;
  }
  if (parent == nullptr) return;
  // Open, it is a panel inside the parent's structure widget, beside the content.
  if (structure->parentWidget() != parent) structure->setParent(parent, Qt::Widget);
  if (!widgets->drawerLine) {
    auto* line = new QWidget(structure);
    line->setAutoFillBackground(true);
    line->setBackgroundRole(QPalette::Mid);
    widgets->drawerLine = line;
  }
  structure->setAutoFillBackground(true);
  SetWindowWidgetsBounds(inParent, inParent->mBounds);  // places the drawer too
  const int width = structure->width();
  const int height = structure->height();
  QRect line;
  switch (inDrawer->mDrawerCurrentEdge) {
    case kWindowEdgeTop: line = QRect(0, height - 1, width, 1); break;
    case kWindowEdgeBottom: line = QRect(0, 0, width, 1); break;
    case kWindowEdgeRight: line = QRect(0, 0, 1, height); break;
    default: line = QRect(width - 1, 0, 1, height); break;
  }
  widgets->drawerLine->setGeometry(line);
  widgets->drawerLine->raise();
  widgets->drawerLine->show();
  structure->show();
}

}  // namespace platform::toolbox

namespace platform::toolbox {

OpaqueControlRef* RootRecord(WindowRef inWindow) {
  TBWindowWidgets* widgets = WidgetsOf(inWindow);
  return widgets != nullptr ? widgets->rootRecord : nullptr;
}

}  // namespace platform::toolbox

OpaqueControlRef* TBWindowContentRecord(WindowRef inWindow) {
  platform::toolbox::TBWindowWidgets* widgets = platform::toolbox::WidgetsOf(inWindow);
  return widgets != nullptr ? widgets->contentRecord : nullptr;
}

namespace platform::toolbox {

int MenuBandHeight(WindowRef inWindow) {
  TBWindowWidgets* widgets = WidgetsOf(inWindow);
  return widgets != nullptr ? widgets->bandHeight : 0;
}

Rect StructureWidgetInsets(WindowRef inWindow) {
  Rect insets = Host().StructureWidths(inWindow);
  const Rect room = DrawerRoom(inWindow);
  insets.top = static_cast<SInt16>(insets.top - MenuBandHeight(inWindow) - room.top);
  insets.left = static_cast<SInt16>(insets.left - room.left);
  insets.bottom = static_cast<SInt16>(insets.bottom - room.bottom);
  insets.right = static_cast<SInt16>(insets.right - room.right);
  return insets;
}

bool IsStructureWidget(const QWidget* inWidget) {
  const OpaqueControlRef* record = RecordOf(inWidget);
  return record != nullptr && record->mRoot;
}

QWidget* StructureWidgetOf(const QWidget* inWidget) {
  for (auto* widget = const_cast<QWidget*>(inWidget); widget != nullptr; widget = widget->parentWidget()) {
    if (IsStructureWidget(widget)) return widget;
    if (widget->isWindow()) return nullptr;
  }
  return nullptr;
}

void UpdateMenuBand(WindowRef inWindow) {
  TBWindowWidgets* widgets = WidgetsOf(inWindow);
  if (widgets == nullptr || !widgets->structure || inWindow->mDisposed) return;
  std::vector<MenuRef> menus;
  if (MenuRef root = GetRootMenu(); root != nullptr && (inWindow->mAttributes & kWindowInWindowMenuAttribute) != 0) {
    for (const MenuItemRecord& item : root->mItems) {
      if (item.submenu != nullptr && (item.attributes & kMenuItemAttrHidden) == 0) menus.push_back(item.submenu);
    }
  }
  auto* bar = qobject_cast<QMenuBar*>(widgets->band.data());
  if (menus.empty()) {
    if (bar == nullptr) return;
    delete bar;
    widgets->bandHeight = 0;
  } else {
    if (bar == nullptr) {
      bar = new QMenuBar(widgets->structure.data());
      bar->setNativeMenuBar(false);
      bar->setObjectName(QStringLiteral("tbMenuBand"));
      widgets->band = bar;
    }
    bar->clear();
    for (MenuRef menu : menus) bar->addMenu(QMenuOf(menu));
    bar->show();
    widgets->bandHeight = bar->sizeHint().height();
  }
  // The content keeps its bounds; the structure widget grows or shrinks around it.
  SetWindowWidgetsBounds(inWindow, inWindow->mBounds);
  Host().WindowLimitsChanged(inWindow, inWindow->mMinSize, inWindow->mMaxSize);
}

void UpdateMenuBands() {
  for (WindowRef window : TBWindows()) UpdateMenuBand(window);
}

namespace {

// A menu laid out at its size and shown with its top left at the point (the structure's coordinates).
void OpenMenuAt(std::vector<std::pair<QMenu*, QPoint>>& ioOpen, QMenu* inMenu, QPoint inAt) {
  inMenu->ensurePolished();
  inMenu->adjustSize();
  ioOpen.emplace_back(inMenu, inAt);
}

// A submenu of the last open menu, shown beside its item there.
void OpenSubmenu(std::vector<std::pair<QMenu*, QPoint>>& ioOpen, QMenu* inSubmenu) {
  const auto [before, at] = ioOpen.back();
  OpenMenuAt(ioOpen, inSubmenu, at + before->actionGeometry(inSubmenu->menuAction()).topRight() + QPoint(1, 0));
}

// The window's structure with the open menus drawn over it in order, on an image as large as all of them.
QImage ComposeOpenMenus(QWidget* inStructure, const std::vector<std::pair<QMenu*, QPoint>>& inOpen) {
  QRect shown = inStructure->rect();
  for (const auto& [menu, at] : inOpen) shown = shown.united(QRect(at, menu->size()));
  QImage image(shown.size(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  inStructure->render(&painter);
  for (const auto& [menu, at] : inOpen) menu->render(&painter, at);
  return image;
}

}  // namespace

QMenuBar* MenuBandOf(WindowRef inWindow) {
  TBWindowWidgets* widgets = WidgetsOf(inWindow);
  return widgets != nullptr ? qobject_cast<QMenuBar*>(widgets->band.data()) : nullptr;
}

QImage RenderWithOpenMenu(WindowRef inWindow, MenuRef inMenu) {
  TBWindowWidgets* widgets = WidgetsOf(inWindow);
  QMenuBar* bar = MenuBandOf(inWindow);
  if (bar == nullptr || widgets->structure == nullptr || inMenu == nullptr) return {};
  QMenu* menu = QMenuOf(inMenu);
  if (menu == nullptr) return {};
  // A submenu of a band's menu opens beside its item, with that menu open below its title.
  QMenu* parent = nullptr;
  QRect title = bar->actionGeometry(menu->menuAction());
  if (!title.isValid() || !bar->actions().contains(menu->menuAction())) {
    title = QRect();
    for (QAction* top : bar->actions()) {
      QMenu* candidate = top->menu();
      if (candidate != nullptr && candidate->actions().contains(menu->menuAction())) {
        parent = candidate;
        title = bar->actionGeometry(top);
        break;
      }
    }
  }
  if (!title.isValid()) return {};
  MenuRef parentMenu = nullptr;
  MenuItemIndex item = 0;
  if (parent != nullptr && MenuItemOfAction(menu->menuAction(), &parentMenu, &item)) UpdateMenuStatus(parentMenu, inWindow);
  UpdateMenuStatus(inMenu, inWindow);
  menu = QMenuOf(inMenu);  // as the status round left it
  QWidget* structure = widgets->structure.data();
  std::vector<std::pair<QMenu*, QPoint>> open;
  const QPoint below = bar->mapTo(structure, title.bottomLeft() + QPoint(0, 1));
  if (parent != nullptr) {
    OpenMenuAt(open, parent, below);
    OpenSubmenu(open, menu);
  } else {
    OpenMenuAt(open, menu, below);
  }
  return ComposeOpenMenus(structure, open);
}

QImage RenderWithOpenControlMenu(WindowRef inWindow, ControlRef inControl, const std::vector<MenuRef>& inSubmenus) {
  TBWindowWidgets* widgets = WidgetsOf(inWindow);
  if (widgets == nullptr || widgets->structure == nullptr || inControl == nullptr) return {};
  QWidget* structure = widgets->structure.data();
  QWidget* button = WidgetOf(inControl);
  QMenu* menu = inControl->mMenu != nullptr ? QMenuOf(inControl->mMenu) : nullptr;
  if (button == nullptr || menu == nullptr || !structure->isAncestorOf(button)) return {};
  // Each menu below the button or beside its item of the menu before it.
  std::vector<std::pair<QMenu*, QPoint>> open;
  OpenMenuAt(open, menu, button->mapTo(structure, button->rect().bottomLeft() + QPoint(0, 1)));
  for (MenuRef submenu : inSubmenus) {
    QMenu* next = submenu != nullptr ? QMenuOf(submenu) : nullptr;
    if (next == nullptr || !open.back().first->actions().contains(next->menuAction())) return {};
    OpenSubmenu(open, next);
  }
  return ComposeOpenMenus(structure, open);
}

}  // namespace platform::toolbox
