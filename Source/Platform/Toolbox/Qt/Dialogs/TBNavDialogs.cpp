/*
 * Builds the dialog for a navigation request and, once it has finished, turns it into an answer.
 * MakeNavDialog gives the questions about unsaved documents a QMessageBox whose buttons carry
 * their action in a property, and the other kinds a QFileDialog wired to the request's callbacks.
 * The request's custom area is a widget borrowed from another window: it moves into the file
 * dialog's grid, and NavAnswerOf moves it back. A dialog made here therefore has to go through
 * NavAnswerOf, with the same request, before it is destroyed.
 */
#include "Toolbox/Qt/Dialogs/TBNavDialogs.h"
#include "Toolbox/Qt/Windows/TBQtWindow.h"

#include <QAbstractButton>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QSortFilterProxyModel>
#include <QMessageBox>
#include <QPushButton>
#include <QVariant>

#include "Toolbox/Core/TBInternal.h"

namespace platform::toolbox {
namespace {

QString Q(const std::string& inText) { return QString::fromStdString(inText); }

// Holds a button's kNavUserAction value as a uint; NavAnswerOf reads it back from the clicked
// button.
constexpr const char* kActionProperty = "tbNavAction";
constexpr const char* kAreaGeometryProperty = "tbNavAreaGeometry";

// The dialog's object filter over the file list: every row (folders too) is asked.
class TBNavFilterModel : public QSortFilterProxyModel {
public:
  TBNavFilterModel(NavDialogRef inDialog, QObject* inParent) : QSortFilterProxyModel(inParent), mDialog(inDialog) {}

protected:
  bool filterAcceptsRow(int inRow, const QModelIndex& inParent) const override {
    // QFileDialog makes its own QFileSystemModel the proxy's source. With another source, or none
    // yet, no path can be found, so rows are let through.
    auto* files = qobject_cast<QFileSystemModel*>(sourceModel());
    if (files == nullptr) return true;
    const QModelIndex index = files->index(inRow, 0, inParent);
    const QString path = files->filePath(index);
    if (QFileInfo(path).fileName().startsWith(QStringLiteral("._"))) return false;  // sidecars
    // The folders above the one listed stay, so that the view can reach it.
    if (files->isDir(index) && files->rootPath().startsWith(path)) return true;
    return TBNavFilterShows(mDialog, path.toStdString());
  }

private:
  NavDialogRef mDialog;
};

// The custom area's items below the file list, at the size the customize rounds settled on; a click on
// one of its buttons, once taken, reaches the dialog's callbacks.
void ShowCustomArea(const TBNavRequest& inRequest, QFileDialog& ioDialog) {
  TBWindowWidgets* widgets = inRequest.customWindow != nullptr ? WidgetsOf(inRequest.customWindow) : nullptr;
  auto* grid = qobject_cast<QGridLayout*>(ioDialog.layout());
  if (widgets == nullptr || widgets->content == nullptr || grid == nullptr) return;
  QWidget* area = widgets->content.data();
  // Saved on the widget for ReturnCustomArea, before addWidget makes the dialog its parent and
  // lets the grid place it.
  area->setProperty(kAreaGeometryProperty, area->geometry());
  const int width = inRequest.customArea.right - inRequest.customArea.left;
  const int height = inRequest.customArea.bottom - inRequest.customArea.top;
  // An empty or inverted rectangle sets no minimum. One from left 10 to right 310 and top 0 to
  // bottom 60 asks for at least 300 by 60.
  if (width > 0 && height > 0) area->setMinimumSize(width, height);
  // rowCount() is the first row past those in use, so the area lands below the rest and spans the
  // full width of the grid.
  grid->addWidget(area, grid->rowCount(), 0, 1, grid->columnCount());
  area->show();
  const NavDialogRef navDialog = inRequest.dialog;
  const WindowRef window = inRequest.customWindow;
  for (QAbstractButton* button : area->findChildren<QAbstractButton*>()) {
    // The area is the connection's context object, which is what lets ReturnCustomArea drop these
    // connections by naming it as the receiver.
    QObject::connect(button, &QAbstractButton::clicked, area, [navDialog, window, button, area]() {
      // The point in the area's own window, as global coordinates of that window.
      Rect content{};
      GetWindowBounds(window, kWindowContentRgn, &content);
      // The button's centre stands in for the click. With the content at top 100, left 200 and an
      // 80 by 20 button at (10, 5) in the area, the centre is (50, 15) and the Point is v 115, h
      // 250.
      const QPoint where = button->mapTo(area, QPoint(button->width() / 2, button->height() / 2));
      TBNavCustomClick(navDialog, Point{static_cast<SInt16>(content.top + where.y()),
                                        static_cast<SInt16>(content.left + where.x())});
    });
  }
}

// Undoes ShowCustomArea. Until it runs, the area is a child of the dialog and would be deleted
// with it.
void ReturnCustomArea(const TBNavRequest& inRequest) {
  TBWindowWidgets* widgets = inRequest.customWindow != nullptr ? WidgetsOf(inRequest.customWindow) : nullptr;
  if (widgets == nullptr || widgets->content == nullptr || widgets->structure == nullptr) return;
  QWidget* area = widgets->content.data();
  // Already home: no area was shown, or it went back earlier. Nothing may be restored then, as the
  // geometry may never have been saved and an unset property would give an empty rectangle.
  if (area->parentWidget() == widgets->structure.data()) return;
  // Otherwise a click in the area's own window would still reach the callbacks of a finished
  // dialog, and showing the area again would connect its buttons twice.
  for (QAbstractButton* button : area->findChildren<QAbstractButton*>()) QObject::disconnect(button, nullptr, area, nullptr);
  area->setParent(widgets->structure.data());
  // The minimum has to go before the geometry is set: a larger one would keep the old size from
  // being restored.
  area->setMinimumSize(0, 0);
  area->setGeometry(area->property(kAreaGeometryProperty).toRect());
  area->show();  // shown within its window, which stays as it was
}

}  // namespace

std::unique_ptr<QDialog> MakeNavDialog(const TBNavRequest& inRequest, QWidget* inParent) {
  if (inRequest.kind == TBNavKind::kAskReviewDocuments) {
    auto box = std::make_unique<QMessageBox>(inParent);
    box->setIcon(QMessageBox::Warning);
    box->setTextFormat(Qt::PlainText);
    box->setText(inRequest.documentCount > 1
                     ? QStringLiteral("You have %1 documents with unsaved changes. Do you want to review these "
                                      "changes before quitting?")
                           .arg(inRequest.documentCount)
                     : QStringLiteral("You have documents with unsaved changes. Do you want to review these changes "
                                      "before quitting?"));
    box->setInformativeText(inRequest.message.empty()
                                ? QStringLiteral("If you don't review your documents, all your changes will be lost.")
                                : Q(inRequest.message));
    QPushButton* review = box->addButton(QStringLiteral("Review Changes\u2026"), QMessageBox::AcceptRole);
    // The buttons are custom ones, so the box's result code doesn't name an action; this property
    // does.
    review->setProperty(kActionProperty, static_cast<uint>(kNavUserActionReviewDocuments));
    QPushButton* cancel = box->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    cancel->setProperty(kActionProperty, static_cast<uint>(kNavUserActionCancel));
    QPushButton* discard = box->addButton(QStringLiteral("Discard Changes"), QMessageBox::DestructiveRole);
    discard->setProperty(kActionProperty, static_cast<uint>(kNavUserActionDiscardDocuments));
    box->setDefaultButton(review);
    box->setEscapeButton(cancel);
    return box;
  }
  if (inRequest.kind == TBNavKind::kAskSaveChanges || inRequest.kind == TBNavKind::kAskDiscardChanges) {
    auto box = std::make_unique<QMessageBox>(inParent);
    box->setIcon(QMessageBox::Warning);
    box->setTextFormat(Qt::PlainText);
    const QString name = inRequest.saveName.empty() ? QStringLiteral("Untitled") : Q(inRequest.saveName);
    if (inRequest.kind == TBNavKind::kAskSaveChanges) {
      box->setText(QStringLiteral("Do you want to save the changes you made in the document \u201C%1\u201D?").arg(name));
      box->setInformativeText(inRequest.message.empty() ? QStringLiteral("Your changes will be lost if you don't save them.")
                                                        : Q(inRequest.message));
      QPushButton* save = box->addButton(QStringLiteral("Save"), QMessageBox::AcceptRole);
      save->setProperty(kActionProperty, static_cast<uint>(kNavUserActionSaveChanges));
      QPushButton* cancel = box->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
      cancel->setProperty(kActionProperty, static_cast<uint>(kNavUserActionCancel));
      QPushButton* dontSave = box->addButton(QStringLiteral("Don't Save"), QMessageBox::DestructiveRole);
      dontSave->setProperty(kActionProperty, static_cast<uint>(kNavUserActionDontSaveChanges));
      box->setDefaultButton(save);
      box->setEscapeButton(cancel);
    } else {
      box->setText(QStringLiteral("Do you want to discard the changes you made to the document \u201C%1\u201D?").arg(name));
      box->setInformativeText(Q(inRequest.message));
      QPushButton* discard = box->addButton(QStringLiteral("Discard"), QMessageBox::DestructiveRole);
      discard->setProperty(kActionProperty, static_cast<uint>(kNavUserActionDiscardChanges));
      QPushButton* cancel = box->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
      cancel->setProperty(kActionProperty, static_cast<uint>(kNavUserActionCancel));
      // Cancel is the default here, unlike in the save question, so Return alone discards nothing.
      box->setDefaultButton(cancel);
      box->setEscapeButton(cancel);
    }
    return box;
  }
  auto dialog = std::make_unique<QFileDialog>(inParent);
  // The widgets of Qt's own dialog are needed below: the custom area goes into its grid layout and
  // the object filter is a proxy model, neither of which a native dialog offers.
  dialog->setOption(QFileDialog::DontUseNativeDialog);
  if (!inRequest.title.empty()) dialog->setWindowTitle(Q(inRequest.title));
  if (!inRequest.message.empty()) dialog->setLabelText(QFileDialog::LookIn, Q(inRequest.message));
  if (!inRequest.actionLabel.empty()) dialog->setLabelText(QFileDialog::Accept, Q(inRequest.actionLabel));
  if (!inRequest.cancelLabel.empty()) dialog->setLabelText(QFileDialog::Reject, Q(inRequest.cancelLabel));
  if ((inRequest.flags & kNavAllowInvisibleFiles) != 0) dialog->setFilter(dialog->filter() | QDir::Hidden);
  if (!inRequest.location.empty()) dialog->setDirectory(Q(inRequest.location));
  ShowCustomArea(inRequest, *dialog);
  if (inRequest.dialog != nullptr) {
    const NavDialogRef navDialog = inRequest.dialog;
    // Tells the callbacks about the current entry of the file list, one path at a time, even where
    // several files may be chosen.
    QObject::connect(dialog.get(), &QFileDialog::currentChanged, dialog.get(), [navDialog](const QString& inPath) {
      TBNavSelectEntry(navDialog, {inPath.toStdString()});
    });
  }
  // The dialog is the proxy's parent and deletes it, because setProxyModel takes no ownership.
  if (inRequest.filtered) dialog->setProxyModel(new TBNavFilterModel(inRequest.dialog, dialog.get()));
  // The name filters list the files they match; an object filter decides alone.
  if (!inRequest.filtered && !inRequest.nameFilters.empty() && inRequest.kind != TBNavKind::kPutFile) {
    QStringList patterns;
    for (const std::string& pattern : inRequest.nameFilters) patterns << Q(pattern);
    // Patterns joined by spaces make one filter: *.wav and *.aif become "*.wav *.aif", which lists
    // the files matching either.
    dialog->setNameFilter(patterns.join(QLatin1Char(' ')));
  }
  switch (inRequest.kind) {
    case TBNavKind::kPutFile:
      dialog->setAcceptMode(QFileDialog::AcceptSave);
      dialog->setFileMode(QFileDialog::AnyFile);
      if (!inRequest.popupItems.empty()) {
        // The format pop-up: every item lists every file; choosing one tells the callbacks, which may give
        // the name another extension.
        QStringList filters;
        for (const std::string& item : inRequest.popupItems) filters << Q(item) + QStringLiteral(" (*)");
        dialog->setNameFilters(filters);
        if (inRequest.dialog != nullptr) {
          const NavDialogRef navDialog = inRequest.dialog;
          QFileDialog* files = dialog.get();
          QObject::connect(files, &QFileDialog::filterSelected, files, [navDialog, files, filters](const QString& inFilter) {
            // The filters keep the order of the pop-up items, so the position found here is the
            // item's index, counted from 0.
            const qsizetype index = filters.indexOf(inFilter);
            if (index < 0 || TBNavPopupSelect(navDialog, static_cast<UInt32>(index)) != noErr) return;
            // Read after the selection has succeeded, since the callbacks may just have changed
            // the name.
            if (CFStringRef name = NavDialogGetSaveFileName(navDialog)) files->selectFile(Q(UTF8(name)));
          });
        }
      }
      if (!inRequest.saveName.empty()) dialog->selectFile(Q(inRequest.saveName));
      break;
    case TBNavKind::kChooseFolder:
      dialog->setFileMode(QFileDialog::Directory);
      dialog->setOption(QFileDialog::ShowDirsOnly);
      break;
    default:
      dialog->setFileMode((inRequest.flags & kNavAllowMultipleFiles) != 0 ? QFileDialog::ExistingFiles
                                                                          : QFileDialog::ExistingFile);
      break;
  }
  return dialog;
}

TBNavAnswer NavAnswerOf(const TBNavRequest& inRequest, QDialog& inDialog, int inResult) {
  // Comes before the early returns below, so that the area goes home after a cancel too.
  ReturnCustomArea(inRequest);
  TBNavAnswer answer;
  if (auto* box = qobject_cast<QMessageBox*>(&inDialog)) {
    const QAbstractButton* clicked = box->clickedButton();
    // A box closed with no button clicked counts as cancelled.
    answer.action = clicked != nullptr ? clicked->property(kActionProperty).toUInt() : kNavUserActionCancel;
    return answer;
  }
  auto* files = qobject_cast<QFileDialog*>(&inDialog);
  // Rejected or empty: the caller gets the answer just as TBNavAnswer initialises it.
  if (files == nullptr || inResult != QDialog::Accepted || files->selectedFiles().isEmpty()) return answer;
  const QStringList selected = files->selectedFiles();
  switch (inRequest.kind) {
    case TBNavKind::kPutFile: {
      // The path is split into folder and name: /music/take.wav gives paths {/music} and saveName
      // take.wav, and replacing is true if that file exists at this moment.
      const QFileInfo info(selected.front());
      answer.action = kNavUserActionSaveAs;
      answer.paths = {info.absolutePath().toStdString()};
      answer.saveName = info.fileName().toStdString();
      answer.replacing = info.exists();
      break;
    }
    case TBNavKind::kChooseFolder:
      answer.action = kNavUserActionChoose;
      answer.paths = {selected.front().toStdString()};
      break;
    case TBNavKind::kChooseFile:  // a choose dialog answers "choose", as its callers wait for
      answer.action = kNavUserActionChoose;
      answer.paths = {selected.front().toStdString()};
      break;
    default:
      answer.action = kNavUserActionOpen;
      for (const QString& path : selected) answer.paths.push_back(path.toStdString());
      break;
  }
  return answer;
}

}  // namespace platform::toolbox
