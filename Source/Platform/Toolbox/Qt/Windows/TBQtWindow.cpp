#include "Toolbox/Qt/Windows/TBQtWindow.h"

#include <QApplication>
#include <QEvent>

#include "Toolbox/Core/TBInternal.h"
#include "Toolbox/Core/TBWindowRecord.h"
#include "Toolbox/Qt/Views/TBViewRecord.h"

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
    case kDrawerWindowClass:
      return Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    default:
      return Qt::Window;
  }
}

QString QtText(CFStringRef inText) { return QString::fromStdString(UTF8(inText)); }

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
  if (content == nullptr) content = new QWidget;
  content->setParent(structure);
  content->move(0, 0);
  content->show();
  const Rect& b = inWindow->mBounds;
  content->resize(b.right - b.left, b.bottom - b.top);
  structure->setGeometry(b.left, b.top, b.right - b.left, b.bottom - b.top);
  if ((inWindow->mAttributes & kWindowResizableAttribute) == 0) structure->setFixedSize(structure->size());
  widgets->structure = structure;
  widgets->content = content;
  OpaqueControlRef* record = AttachRecord(content, inWindow);
  if (record->mID.signature == 0 && record->mID.id == 0) record->mID = ControlID{'wind', 1};
  CFRetain(record);
  widgets->contentRecord = record;
  inWindow->mHostWindow = widgets;
}

void DestroyWindowWidgets(WindowRef inWindow) {
  TBWindowWidgets* widgets = WidgetsOf(inWindow);
  if (widgets == nullptr) return;
  inWindow->mHostWindow = nullptr;
  if (widgets->structure) {
    // The window may go from inside one of its own widgets' signals: hidden now, deleted at the next
    // turn. Its views' records forget their widgets at once.
    widgets->structure->hide();
    QList<QWidget*> all = widgets->structure->findChildren<QWidget*>();
    for (QWidget* widget : all) {
      if (OpaqueControlRef* record = RecordOf(widget)) {
        // A control retained elsewhere outlives the window as a record without a widget.
        record->mOwner = nullptr;
        record->mWidget = nullptr;
        RemoveAllHandlers(&record->mTarget);
      }
    }
    widgets->structure->deleteLater();
  }
  if (widgets->contentRecord != nullptr) CFRelease(widgets->contentRecord);
  delete widgets;
}

void ShowWindowWidgets(WindowRef inWindow, bool inVisible) {
  if (QWidget* structure = TBWindowStructure(inWindow)) structure->setVisible(inVisible);
}

void SetWindowWidgetsTitle(WindowRef inWindow, CFStringRef inTitle) {
  if (QWidget* structure = TBWindowStructure(inWindow)) structure->setWindowTitle(QtText(inTitle));
}

void SetWindowWidgetsBounds(WindowRef inWindow, const Rect& inContent) {
  TBWindowWidgets* widgets = WidgetsOf(inWindow);
  if (widgets == nullptr || !widgets->structure) return;
  const QRect rect(inContent.left, inContent.top, inContent.right - inContent.left, inContent.bottom - inContent.top);
  if ((inWindow->mAttributes & kWindowResizableAttribute) == 0) widgets->structure->setFixedSize(rect.size());
  widgets->structure->setGeometry(rect);
  if (widgets->content) widgets->content->resize(rect.size());
}

void RaiseWindowWidgets(WindowRef inWindow, bool inActivate) {
  QWidget* structure = TBWindowStructure(inWindow);
  if (structure == nullptr) return;
  structure->raise();
  if (inActivate && structure->isVisible()) structure->activateWindow();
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

}  // namespace platform::toolbox

OpaqueControlRef* TBWindowContentRecord(WindowRef inWindow) {
  platform::toolbox::TBWindowWidgets* widgets = platform::toolbox::WidgetsOf(inWindow);
  return widgets != nullptr ? widgets->contentRecord : nullptr;
}
