// The Qt presentation of standard alerts: the box the desktop shows (rendered by the headless host's
// snapshots): icon, texts, button order and roles, Return and Escape, fixed width.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include <filesystem>
#include <string>
#include <vector>

#include "CoreFoundation/CFString.h"
#include "System/MacErrors.h"
#include "Toolbox/Dialogs.h"
#include "Toolbox/Qt/Dialogs/TBAlertBox.h"
#include "Toolbox/TBHost.h"
#include "Toolbox/Testing/TBTest.h"

namespace {

// An all-ones pointer that asks for the button's standard text. It is a marker and not a string
// object, so it must not be retained, released or read.
const CFStringRef kStandard = reinterpret_cast<CFStringRef>(static_cast<intptr_t>(-1));

// Owns a dialog and the message box built from that dialog's alert info. The destructor drops the
// box first, so it never outlives the dialog it was made from. The unique_ptr member also keeps a
// Box from being copied, which would dispose the dialog twice.
struct Box {
  DialogRef dialog = nullptr;
  std::unique_ptr<QMessageBox> box;
  ~Box() {
    box.reset();
    if (dialog != nullptr) DisposeDialog(dialog);
  }
};

// Returns void because gtest's ASSERT macros leave the function with a plain return; the results
// go out through outBox.
void MakeBox(Box& outBox, AlertType inKind, CFStringRef inDefault, CFStringRef inCancel, CFStringRef inOther,
             SInt16 inDefaultItem = 1, SInt16 inCancelItem = 2) {
  AlertStdCFStringAlertParamRec params;
  GetStandardAlertDefaultParams(&params, kStdCFStringAlertVersionOne);
  params.defaultText = inDefault;
  params.cancelText = inCancel;
  params.otherText = inOther;
  params.defaultButton = inDefaultItem;
  params.cancelButton = inCancelItem;
  ASSERT_EQ(CreateStandardAlert(inKind, CFSTR("Do you want to save the changes?"),
                                CFSTR("Your changes will be lost if you don't save them.\n[ ErrorID=-34 ]"), &params,
                                &outBox.dialog),
            noErr);
  const TBAlertInfo* info = TBGetAlertInfo(outBox.dialog);
  ASSERT_NE(info, nullptr);
  outBox.box = platform::toolbox::MakeAlertBox(*info, nullptr);
  // Set before show(), so Qt polishes and lays out the box without putting a window on the screen.
  // The position, width and font checks need that layout.
  outBox.box->setAttribute(Qt::WA_DontShowOnScreen);
  outBox.box->show();
}

// Finds a button by its alert item number instead of its place in buttons(), since that list need
// not follow the item order. Returns null when the alert has no such item.
QAbstractButton* ButtonForItem(QMessageBox& inBox, DialogItemIndex inItem) {
  for (QAbstractButton* button : inBox.buttons()) {
    if (platform::toolbox::AlertItemOfButton(inBox, button) == inItem) return button;
  }
  return nullptr;
}

TEST(AlertBox, ThreeButtonsInTheDesktopsOrderWithReturnAndEscape) {
  Box box;
  MakeBox(box, kAlertCautionAlert, CFSTR("Save"), kStandard, kStandard);
  QMessageBox& b = *box.box;
  QAbstractButton* save = ButtonForItem(b, 1);
  QAbstractButton* cancel = ButtonForItem(b, 2);
  QAbstractButton* other = ButtonForItem(b, 3);
  ASSERT_TRUE(save && cancel && other);
  EXPECT_EQ(save->text(), QStringLiteral("Save"));
  EXPECT_EQ(cancel->text(), QStringLiteral("Cancel"));
  EXPECT_EQ(other->text(), QStringLiteral("Don't Save"));
  // Other at the left, then Cancel, the default button rightmost.
  EXPECT_LT(other->mapTo(&b, QPoint()).x(), cancel->mapTo(&b, QPoint()).x());
  // Positions are mapped into the box because a button's own x() is relative to its parent widget.
  EXPECT_LT(cancel->mapTo(&b, QPoint()).x(), save->mapTo(&b, QPoint()).x());
  EXPECT_EQ(b.defaultButton(), save);
  EXPECT_EQ(b.escapeButton(), cancel);
  EXPECT_EQ(b.buttonRole(other), QMessageBox::DestructiveRole);
  EXPECT_EQ(b.width(), 448);
  EXPECT_FALSE(b.iconPixmap().isNull());
}

TEST(AlertBox, TextsKeepTheirCharactersAndFonts) {
  Box box;
  // Item 0 as the cancel button means there is none, and the two null texts leave OK as the single
  // button.
  MakeBox(box, kAlertStopAlert, kStandard, nullptr, nullptr, 1, 0);
  QMessageBox& b = *box.box;
  EXPECT_EQ(b.text(), QStringLiteral("Do you want to save the changes?"));
  EXPECT_TRUE(b.informativeText().endsWith(QStringLiteral("[ ErrorID=-34 ]")));
  // Plain text keeps Qt from guessing at rich text, so markup characters in a message show as
  // typed.
  EXPECT_EQ(b.textFormat(), Qt::PlainText);
  // These object names are Qt's own for the labels inside a QMessageBox. The null checks stop the
  // test if a Qt release renames them, before the font is read through the pointer.
  auto* message = b.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
  ASSERT_NE(message, nullptr);
  EXPECT_TRUE(message->font().bold());
  EXPECT_EQ(message->font().pixelSize(), 13);
  auto* informative = b.findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"));
  ASSERT_NE(informative, nullptr);
  EXPECT_EQ(informative->font().pixelSize(), 11);
  ASSERT_EQ(b.buttons().size(), 1);
  EXPECT_EQ(b.buttons().front()->text(), QStringLiteral("OK"));
  // With no cancel button, Escape answers OK, the only button.
  EXPECT_EQ(b.escapeButton(), b.buttons().front());
}

TEST(AlertBox, ThePlainKindHasNoIconAndTheOthersHaveOne) {
  for (AlertType kind : {kAlertStopAlert, kAlertNoteAlert, kAlertCautionAlert, kAlertPlainAlert}) {
    // Declared inside the loop so that each kind's box and dialog are gone before the next is
    // made.
    Box box;
    MakeBox(box, kind, kStandard, kStandard, nullptr);
    EXPECT_EQ(box.box->iconPixmap().isNull(), kind == kAlertPlainAlert) << kind;
  }
}

TEST(AlertBox, TheHeadlessHostSnapshotsWhatTheDesktopShows) {
  const std::string folder = std::string(TPH_BUNDLE_DIR) + "/../TestOutput/AlertBox";
  // The folder must be set before the alert runs, since the image is taken during the run and its
  // path is then found in the log entry.
  TBTest::SnapshotAlerts(folder);
  AlertStdCFStringAlertParamRec params;
  GetStandardAlertDefaultParams(&params, kStdCFStringAlertVersionOne);
  DialogRef alert = nullptr;
  ASSERT_EQ(CreateStandardAlert(kAlertNoteAlert, CFSTR("Done."), nullptr, &params, &alert), noErr);
  // Queued ahead of the run, which would otherwise find no answer waiting and fail the test.
  TBTest::Alert(1);
  DialogItemIndex item = 0;
  EXPECT_EQ(RunStandardAlert(alert, nullptr, &item), noErr);
  ASSERT_EQ(TBTest::AlertLog().size(), 1u);
  const TBTest::AlertEntry& entry = TBTest::AlertLog().front();
  ASSERT_FALSE(entry.imagePath.empty());
  QImage image(QString::fromStdString(entry.imagePath));
  EXPECT_EQ(image.width(), entry.imageWidth);
  EXPECT_EQ(image.height(), entry.imageHeight);
  EXPECT_GE(image.width(), 448);  // the alert's width at least; the height follows the font
  EXPECT_GT(image.height(), 60);
  EXPECT_EQ(entry.imageTexts, std::vector<std::string>{"Done."});
  EXPECT_EQ(entry.imageButtons, std::vector<std::string>{"OK"});
  // Kept under the test's own name (the snapshot's is the process's).
  const std::string kept = folder + "/note-alert.png";
  std::filesystem::remove(kept);
  // Moved last: the image above was loaded from the old path, and the log entry goes on naming
  // that path although no file is left there.
  std::filesystem::rename(entry.imagePath, kept);
}

}  // namespace
