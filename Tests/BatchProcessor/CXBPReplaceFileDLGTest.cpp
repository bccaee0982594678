// The replace-file dialog, run application-modally: the user acts from a timer inside its loop. The
// preset choice, the codes of OK and Cancel, and its screenshots.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "BatchProcessor/CXBPReplaceFileDLG.h"
#include "ClassLib/LException.h"
#include "GUI/Toolkit/Windows/CXWindow.h"
#include "Toolbox/MacWindows.h"
#include "Toolbox/Testing/TBTest.h"

namespace {

// Each test goes through Run, because ExecuteDialog does not return until the dialog is closed:
// the test's checks and clicks must already be waiting in a timer when it is called.
class CXBPReplaceFileDLGTest : public ::testing::Test {
protected:
  // Lives on Run's stack and is handed to the timer by address, so the timer must be gone before
  // Run returns.
  struct User {
    std::function<void(CXBPReplaceFileDLG&)> act;
    EventLoopTimerRef timer = nullptr;
    static void Fire(EventLoopTimerRef inTimer, void* inSelf) {
      auto* self = static_cast<User*>(inSelf);
      // The timer is removed and its field nulled before act runs. Run reads that null as "already
      // fired" and does not remove the same timer twice.
      RemoveEventLoopTimer(inTimer);
      self->timer = nullptr;
      for (const TBTest::WindowState& state : TBTest::Windows())
        if (auto* dialog = dynamic_cast<CXBPReplaceFileDLG*>(CXWindow::GetCXWindowFromWindowRef(state.window))) {
          self->act(*dialog);
          return;
        }
      ADD_FAILURE() << "no replace-file dialog";
    }
  };
  Boolean Run(std::function<void(CXBPReplaceFileDLG&)> inAct, SInt32* ioCode) {
    User user{std::move(inAct)};
    InstallEventLoopTimer(GetMainEventLoop(), 0.01, 0, User::Fire, &user, &user.timer);
    const Boolean answer = CXBPReplaceFileDLG::ExecuteDialog(ioCode);
    // Still set only if the dialog came back before the timer fired. Left installed, it would
    // later call Fire with a pointer to a dead User.
    if (user.timer != nullptr) RemoveEventLoopTimer(user.timer);
    return answer;
  }
  static void Click(CXBPReplaceFileDLG& inDialog, SInt32 inButton) {
    TBTest::Click(inDialog.FindControlByID(kCXDialogSignature, inButton));
  }
};

TEST_F(CXBPReplaceFileDLGTest, ThePresetChoiceAndWhatOKAndCancelGiveBack) {
  // The radio's value is the code plus one: code 1 opens on button 2, and choosing button 1 gives
  // back 0. An unknown code such as 7 opens on button 1 and comes back as 0. Cancel answers false
  // with code 3, whatever was selected.
  struct Case {
    SInt32 code;
    SInt32 shown;       // the radio button selected when it opens
    SInt32 changeTo;    // 0: no change
    bool ok;
    SInt32 result;
  };
  for (const Case& c : {Case{1, 2, 0, true, 1}, Case{0, 1, 0, true, 0}, Case{7, 1, 0, true, 0}, Case{1, 2, 1, true, 0},
                        Case{0, 1, 2, true, 1}, Case{1, 2, 0, false, 3}}) {
    SInt32 code = c.code;
    const Boolean answer = Run(
        [&](CXBPReplaceFileDLG& dialog) {
          ASSERT_NE(dialog.GetChoice(), nullptr);
          EXPECT_EQ(dialog.GetChoice()->GetValue(), c.shown) << c.code;
          if (c.changeTo != 0) dialog.GetChoice()->SetValue(c.changeTo);
          Click(dialog, c.ok ? kCXDialogOKButtonID : kCXDialogCancelButtonID);
        },
        &code);
    EXPECT_EQ(answer, c.ok) << c.code;
    EXPECT_EQ(code, c.result) << c.code;
    EXPECT_TRUE(TBTest::Windows().empty());
  }
  // No timer is waiting here to press a button, so with a null code the call has to return false
  // by itself, without entering its loop.
  EXPECT_FALSE(CXBPReplaceFileDLG::ExecuteDialog(nullptr));
  EXPECT_TRUE(TBTest::Windows().empty());
}

TEST_F(CXBPReplaceFileDLGTest, Screenshots) {
  const std::string folder = std::string(TPH_BUNDLE_DIR) + "/../Screenshots/";
  for (auto [scheme, suffix] : {std::pair{TBTest::ColorScheme::kLight, "light"}, {TBTest::ColorScheme::kDark, "dark"}}) {
    TBTest::SetColorScheme(scheme);
    SInt32 code = 1;
    Run(
        [&](CXBPReplaceFileDLG& dialog) {
          EXPECT_TRUE(TBTest::Render(dialog.GetWindowRef()).Save(folder + "BatchReplaceFileDialog-" + suffix + ".png"));
          // The click ends the modal loop; without it Run would never return.
          Click(dialog, kCXDialogCancelButtonID);
        },
        &code);
  }
  // The scheme outlives the test, so light is put back for the tests that follow.
  TBTest::SetColorScheme(TBTest::ColorScheme::kLight);
}

}  // namespace
