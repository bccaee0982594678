#include "Toolbox/Qt/Dialogs/TBAlertBox.h"

#include <QApplication>
#include <QIcon>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QStyle>
#include <QVariant>
#include <algorithm>

#include "CoreFoundation/CFString.h"
#include "Toolbox/Core/TBInternal.h"

namespace platform::toolbox {
namespace {

constexpr const char* kItemProperty = "tbAlertItem";
constexpr int kAlertWidth = 448;
constexpr int kTextWidth = kAlertWidth - 72 - 12;  // right of the icon column, inside the margin

QString QtText(CFStringRef inText) { return QString::fromStdString(UTF8(inText)); }

// QMessageBox turns the message's wrapping off each time it sizes itself (when shown and at every layout
// request), and on again only when the box would be wider than half the screen (at most 500 px): on a
// wide screen the alert's fixed text column showed the first line of a long message alone. After Qt's
// sizing both texts wrap again and the box takes the height they need at its width.
class TBAlertMessageBox : public QMessageBox {
public:
  using QMessageBox::QMessageBox;

protected:
  bool event(QEvent* inEvent) override {
    const bool result = QMessageBox::event(inEvent);
    if (inEvent->type() == QEvent::LayoutRequest) Rewrap();
    return result;
  }
  void showEvent(QShowEvent* inEvent) override {
    QMessageBox::showEvent(inEvent);
    Rewrap();
  }

private:
  void Rewrap() {
    bool rewrapped = false;
    for (const char* name : {"qt_msgbox_label", "qt_msgbox_informativelabel"}) {
      QLabel* label = findChild<QLabel*>(QLatin1String(name));
      if (label == nullptr || label->wordWrap()) continue;
      label->setWordWrap(true);
      rewrapped = true;
    }
    if (!rewrapped || layout() == nullptr) return;
    layout()->activate();
    const int height = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width())
                                                     : layout()->totalMinimumSize().height();
    setFixedSize(width(), height);
    // The box is laid out already: the request the wrapping posted would only have Qt unwrap it again.
    QCoreApplication::removePostedEvents(this, QEvent::LayoutRequest);
  }
};

QPixmap KindIcon(AlertType inKind) {
  const char* themeName = nullptr;
  QStyle::StandardPixmap fallback = QStyle::SP_MessageBoxInformation;
  switch (inKind) {
    case kAlertStopAlert:
      themeName = "dialog-error";
      fallback = QStyle::SP_MessageBoxCritical;
      break;
    case kAlertCautionAlert:
      themeName = "dialog-warning";
      fallback = QStyle::SP_MessageBoxWarning;
      break;
    case kAlertNoteAlert:
      themeName = "dialog-information";
      break;
    default:
      return {};
  }
  QIcon icon = QIcon::fromTheme(QLatin1String(themeName));
  if (icon.isNull()) icon = QApplication::style()->standardIcon(fallback);
  return icon.pixmap(48, 48);
}

}  // namespace

std::unique_ptr<QMessageBox> MakeAlertBox(const TBAlertInfo& inInfo, QWidget* inParent) {
  std::unique_ptr<QMessageBox> box = std::make_unique<TBAlertMessageBox>(inParent);
  box->setTextFormat(Qt::PlainText);
  box->setText(QtText(inInfo.message));
  if (inInfo.explanation != nullptr && CFStringGetLength(inInfo.explanation) > 0) {
    box->setInformativeText(QtText(inInfo.explanation));
  }
  const QPixmap icon = KindIcon(inInfo.kind);
  if (!icon.isNull()) box->setIconPixmap(icon);
  box->setWindowTitle(QString());

  static constexpr QMessageBox::ButtonRole kRoles[3] = {QMessageBox::AcceptRole, QMessageBox::RejectRole,
                                                        QMessageBox::DestructiveRole};
  for (int i = 0; i < 3; ++i) {
    if (inInfo.buttonText[i] == nullptr) continue;
    QPushButton* button = box->addButton(QtText(inInfo.buttonText[i]), kRoles[i]);
    button->setProperty(kItemProperty, i + 1);
    button->setMinimumWidth(84);
    const DialogItemIndex item = static_cast<DialogItemIndex>(i + 1);
    if (item == inInfo.defaultButton) box->setDefaultButton(button);
    if (item == AlertEscapeItem(inInfo)) box->setEscapeButton(button);
  }
  if (inInfo.defaultButton == 0) {
    // No Return button: no button gets the default look either.
    for (QAbstractButton* button : box->buttons()) {
      if (auto* push = qobject_cast<QPushButton*>(button)) push->setAutoDefault(false);
    }
  }

  // Message bold 13 px, explanation 11 px, both wrapped at the alert's fixed text width.
  if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
    QFont font = label->font();
    font.setPixelSize(13);
    font.setBold(true);
    label->setFont(font);
    label->setWordWrap(true);
    label->setFixedWidth(kTextWidth);
  }
  if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"))) {
    QFont font = label->font();
    font.setPixelSize(11);
    label->setFont(font);
    label->setWordWrap(true);
    label->setFixedWidth(kTextWidth);
  }
  box->setSizeGripEnabled(false);

  // The box sizes itself when shown, from the style's margins and the icon: lay it out once unseen and
  // widen or narrow the text column so that the whole box comes out at the alert width.
  box->setAttribute(Qt::WA_DontShowOnScreen, true);
  box->show();
  const int delta = kAlertWidth - box->width();
  box->hide();
  box->setAttribute(Qt::WA_DontShowOnScreen, false);
  if (delta != 0) {
    for (const char* name : {"qt_msgbox_label", "qt_msgbox_informativelabel"}) {
      if (auto* label = box->findChild<QLabel*>(QLatin1String(name))) {
        label->setFixedWidth(std::max(label->width() + delta, 120));
      }
    }
  }
  return box;
}

DialogItemIndex AlertItemOfButton(const QMessageBox&, const QAbstractButton* inButton) {
  if (inButton == nullptr) return 0;
  const QVariant item = inButton->property(kItemProperty);
  return item.isValid() ? static_cast<DialogItemIndex>(item.toInt()) : 0;
}

}  // namespace platform::toolbox
