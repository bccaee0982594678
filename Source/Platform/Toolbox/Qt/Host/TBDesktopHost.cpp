/*
 * Runs the toolbox's alerts, sheets, file dialogs, colour picker and drags with Qt's own dialogs
 * and drag loop. Modal dialogs go through RunModal, which keeps a stack of the running ones so
 * that a quit can reject them; sheets open without blocking and report their answer later from
 * their finished signal. Two maps tie sheets to their toolbox references, and an entry is taken
 * out before its box is discarded. The host also passes application activation on to the toolbox
 * and offers command keys to the menu bar before the widgets.
 */
#include "Toolbox/Qt/Host/TBDesktopHost.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QDrag>
#include <QKeyEvent>
#include <cstdio>
#include <cstdlib>

#include "System/MacErrors.h"
#include "Toolbox/AppleEvents.h"
#include "Toolbox/Qt/Dialogs/TBAlertBox.h"
#include "Toolbox/Qt/Dialogs/TBColorDialog.h"
#include "Toolbox/Qt/Dialogs/TBNavDialogs.h"
#include "Toolbox/Events.h"
#include "Toolbox/Qt/Drag/TBDragMime.h"
#include "Toolbox/Qt/Drag/TBDragTracking.h"
#include "Toolbox/Qt/Host/TBUiDump.h"
#include "Toolbox/Qt/Input/TBInput.h"
#include "Toolbox/Qt/Menus/TBMenuBar.h"
#include "Toolbox/Qt/Windows/TBQtWindow.h"

namespace platform::toolbox {

namespace {

// A key with the command key typed in one of the program's windows goes to the menu bar first, before the
// focused widget (a field would take Ctrl+C for itself).
class CommandKeyFilter final : public QObject {
public:
  bool eventFilter(QObject* inObject, QEvent* inEvent) override {
    // Installed on the application, the filter sees the events of every object, so those not meant
    // for a widget are let through at once.
    if (inEvent->type() != QEvent::KeyPress || !inObject->isWidgetType()) return false;
    auto* key = static_cast<QKeyEvent*>(inEvent);
    const UInt32 modifiers = CarbonModifiers(key->modifiers());
    // A held key does not repeat its command; the repeats go on to the widget.
    if ((modifiers & cmdKey) == 0 || key->isAutoRepeat()) return false;
    WindowRef window = WindowOfWidget(static_cast<QWidget*>(inObject));
    // True swallows the key press; false, for no window or no matching command, leaves it to the
    // focused widget.
    return window != nullptr && MatchCommandKey(window, key->key(), modifiers);
  }
};

}  // namespace

// The QApplication must exist already: the filter is installed on it.
TBDesktopHost::TBDesktopHost() : mCommandKeys(std::make_unique<CommandKeyFilter>()) {
  QApplication::instance()->installEventFilter(mCommandKeys.get());
  StartUiDump();
  // The filter serves as the connection's context object, so the connection ends when the filter
  // is destroyed with the host.
  QObject::connect(qApp, &QGuiApplication::applicationStateChanged, mCommandKeys.get(),
                   [](Qt::ApplicationState inState) {
                     // A window of the program's own taking the activation (a dialog) is not a suspension.
                     if (inState == Qt::ApplicationActive) {
                       TBSetApplicationActive(true);
                     } else if (inState == Qt::ApplicationInactive && QApplication::activePopupWidget() == nullptr) {
                       // Skipped while a popup is open, so opening a menu does not count as
                       // leaving the program.
                       TBSetApplicationActive(false);
                     }
                   });
}

TBDesktopHost::~TBDesktopHost() {
  // The application object may be gone before the host is.
  if (QCoreApplication::instance() != nullptr) QCoreApplication::instance()->removeEventFilter(mCommandKeys.get());
  // The pointers are guarded: a box already deleted along with its parent window reads as null,
  // and deleting null does nothing.
  for (auto& [dialog, box] : mSheets) delete box.data();
}

// Nothing to prepare: the box is built from the alert's info when the alert is run or shown.
OSStatus TBDesktopHost::AlertCreated(DialogRef) { return noErr; }

OSStatus TBDesktopHost::RunAlert(DialogRef inAlert, DialogItemIndex* outItem) {
  const TBAlertInfo* info = TBGetAlertInfo(inAlert);
  if (info == nullptr) return paramErr;
  std::unique_ptr<QMessageBox> box = MakeAlertBox(*info, nullptr);
  // The program's cursor is lifted while the alert runs.
  QGuiApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
  RunModal(*box);
  QGuiApplication::restoreOverrideCursor();
  DialogItemIndex item = AlertItemOfButton(*box, box->clickedButton());
  // No item matches when the box was closed without a button or a pending quit kept it from
  // showing; the alert's escape item answers then.
  if (item == 0) item = AlertEscapeItem(*info);
  *outItem = item;
  return noErr;
}

void TBDesktopHost::SheetShown(DialogRef inSheet, WindowRef inParent) {
  const TBAlertInfo* info = TBGetAlertInfo(inSheet);
  if (info == nullptr) return;
  // Window-modal on the parent's widgets (a parent without widgets gets a box of its own).
  QMessageBox* box = MakeAlertBox(*info, TBWindowStructure(inParent)).release();
  box->setWindowModality(Qt::WindowModal);
  mSheets[inSheet] = box;
  // The handler does not delete the box; SheetHidden or the destructor does.
  QObject::connect(box, &QMessageBox::finished, box, [this, inSheet, box](int) {
    DialogItemIndex item = AlertItemOfButton(*box, box->clickedButton());
    // Asked again, as the alert may have been disposed of while the sheet was up.
    const TBAlertInfo* shown = TBGetAlertInfo(inSheet);
    if (shown == nullptr) return;
    if (item == 0) item = AlertEscapeItem(*shown);
    TBAlertButtonPressed(inSheet, item);
  });
  box->open();
}

void TBDesktopHost::SheetHidden(DialogRef inSheet) {
  auto found = mSheets.find(inSheet);
  if (found == mSheets.end()) return;
  QPointer<QMessageBox> box = found->second;
  mSheets.erase(found);
  if (box) {
    // Disconnected first, so that a box on its way out can no longer press an item of the alert.
    box->disconnect();
    box->hide();
    // Deleted later because this may run from inside the box's own finished signal.
    box->deleteLater();
  }
}

// An alert that has no sheet up is not in the map, and the call does nothing.
void TBDesktopHost::AlertDisposed(DialogRef inAlert) { SheetHidden(inAlert); }

OSStatus TBDesktopHost::RunNavDialog(const TBNavRequest& inRequest, TBNavAnswer* outAnswer) {
  std::unique_ptr<QDialog> dialog = MakeNavDialog(inRequest, TBWindowStructure(inRequest.parent));
  QGuiApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
  const int result = RunModal(*dialog);
  QGuiApplication::restoreOverrideCursor();
  *outAnswer = NavAnswerOf(inRequest, *dialog, result);
  return noErr;
}

OSStatus TBDesktopHost::ShowNavSheet(const TBNavRequest& inRequest) {
  QDialog* dialog = MakeNavDialog(inRequest, TBWindowStructure(inRequest.parent)).release();
  dialog->setWindowModality(Qt::WindowModal);
  // Copied for the handler, which runs after this method has returned and the caller's request may
  // be gone.
  const TBNavRequest request = inRequest;
  mNavSheets[inRequest.dialog] = dialog;
  QObject::connect(dialog, &QDialog::finished, dialog, [this, request, dialog](int inResult) {
    const TBNavAnswer answer = NavAnswerOf(request, *dialog, inResult);
    // Taken out before the answer is reported, so a NavDialogEnded called in response finds
    // nothing and does not touch the dialog again.
    mNavSheets.erase(request.dialog);
    dialog->deleteLater();
    TBNavDialogAnswered(request.dialog, answer);
  });
  dialog->open();
  return noErr;
}

// Takes the sheet down without an answer: once disconnected, its handler no longer runs.
void TBDesktopHost::NavDialogEnded(NavDialogRef inDialog) {
  auto found = mNavSheets.find(inDialog);
  if (found == mNavSheets.end()) return;
  if (found->second) {
    found->second->disconnect();
    found->second->hide();
    found->second->deleteLater();
  }
  mNavSheets.erase(found);
}

int TBDesktopHost::RunModal(QDialog& ioDialog) {
  ioDialog.setWindowModality(Qt::ApplicationModal);
  // A quit signal that came before it could show: it does not show.
  if (TBQuitSignalPending()) return QDialog::Rejected;
  // exec() calls nest, the inner one returning first, so the last entry is always the dialog that
  // ends next.
  mModal.emplace_back(&ioDialog);
  const int result = ioDialog.exec();
  mModal.pop_back();
  return result;
}

void TBDesktopHost::EndModalForQuit() {
  TBQtHost::EndModalForQuit();
  // Innermost first. Each rejected dialog's exec() returns Rejected, which its caller treats as a
  // cancel.
  for (auto it = mModal.rbegin(); it != mModal.rend(); ++it) {
    if (*it) (*it)->reject();
  }
}

void TBDesktopHost::ExitToShell() {
  if (QGuiApplication::instance() != nullptr) QGuiApplication::sync();
  // _Exit runs no destructors or exit handlers and need not flush streams, so pending output is
  // written here.
  std::fflush(nullptr);
  std::_Exit(EXIT_FAILURE);
}

Rect TBDesktopHost::StructureWidths(WindowRef inWindow) {
  QWidget* structure = TBWindowStructure(inWindow);
  if (structure == nullptr) return Rect{0, 0, 0, 0};
  // Before it is shown the window system's frame is not known, but the menu band already lies in the
  // structure above the content: a hidden window placed by its structure keeps its band on the screen.
  if (!structure->isVisible()) return Rect{static_cast<SInt16>(MenuBandHeight(inWindow)), 0, 0, 0};
  // frameGeometry includes the window system's frame and geometry does not; their differences are
  // the borders. With the frame's top at 100, the content's at 130 and a menu band of 22, the top
  // width is 52.
  const QRect frame = structure->frameGeometry();
  const QRect content = structure->geometry();
  // The menu band lies inside the structure widget, above the content.
  return Rect{static_cast<SInt16>(content.top() - frame.top() + MenuBandHeight(inWindow)),
              static_cast<SInt16>(content.left() - frame.left()),
              static_cast<SInt16>(frame.bottom() - content.bottom()), static_cast<SInt16>(frame.right() - content.right())};
}

OSErr TBDesktopHost::TrackDrag(DragRef inDrag) {
  QWidget* source = QApplication::activeWindow();
  auto* drag = new QDrag(source != nullptr ? static_cast<QObject*>(source) : qApp);
  // The QDrag takes ownership of the mime data.
  drag->setMimeData(new TBDragMime(inDrag));
  // Blocks until the drop or the cancel.
  const Qt::DropAction action = drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
  drag->deleteLater();
  EndDragOver(inDrag);
  OSErr answer = noErr;
  if (TakeDropAnswer(inDrag, &answer)) return answer;  // dropped inside the program
  // Dropped elsewhere: an ignored action is reported as cancelled by the user.
  return action == Qt::IgnoreAction ? OSErr{userCanceledErr} : OSErr{noErr};
}

bool TBDesktopHost::PickColor(const std::string& inPrompt, const RGBColor& inColor, RGBColor* outColor) {
  std::unique_ptr<QColorDialog> dialog = MakeColorDialog(inPrompt, inColor);
  // On a cancel, or a quit, outColor is left untouched.
  if (RunModal(*dialog) != QDialog::Accepted) return false;
  *outColor = RGBColorOf(dialog->selectedColor());
  return true;
}

}  // namespace platform::toolbox
