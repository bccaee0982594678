// The headless host: the Qt host on the offscreen platform, with alerts answered from the test's script,
// sheets left pending until the test presses a button, cursors, beeps and modifiers recorded,
// ExitToShell thrown as TBExitToShell, and the loop on the manual clock.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QEvent>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <cmath>
#include <deque>
#include <optional>
#include <filesystem>
#include <map>
#include <utility>
#include <vector>

#include "System/MacErrors.h"
#include "System/Testing/SystemTesting.h"
#include "Toolbox/AppleEvents.h"
#include "Toolbox/Core/TBInternal.h"
#include "Toolbox/Core/TBWindowRecord.h"
#include "Toolbox/Qt/Dialogs/TBAlertBox.h"
#include "Toolbox/Qt/Dialogs/TBNavDialogs.h"
#include "Toolbox/Qt/Host/TBQtHost.h"
#include "Toolbox/Qt/Graphics/TBFonts.h"
#include "Toolbox/Qt/Graphics/TBStyle.h"
#include "Toolbox/Core/TBDragRecord.h"
#include "Toolbox/Qt/Drag/TBDragTracking.h"
#include "Toolbox/Qt/Menus/TBMenuBar.h"
#include "Toolbox/Qt/Menus/TBMenuRecord.h"
#include "Toolbox/Qt/Input/TBInput.h"
#include "Toolbox/Qt/Views/TBViewRecord.h"
#include "Toolbox/Qt/Views/TBViewWidget.h"
#include "Toolbox/Qt/Windows/TBQtWindow.h"
#include "Toolbox/HIView.h"
#include "Toolbox/MacHelp.h"
#include "Toolbox/TBHost.h"
#include "Toolbox/Testing/TBTest.h"

namespace {

using platform::toolbox::UTF8;

// One step of a test's input script.
struct InputStep {
  // The kind decides which fields count: qtKey, text and keypad for kKey, axis and lines for
  // kWheel, view and point for the mouse kinds and the wheel. A key ignores the view and goes to
  // the front window.
  enum Kind { kPress, kMove, kRelease, kKey, kWheel } kind = kPress;
  // Absolute event time in seconds, filled in by HeadlessHost::Script, which replaces whatever the
  // maker of the step put here.
  double time = 0;
  // Script takes the retain when it queues the step. Whoever takes the step out of the queue owes
  // the release: DeliverDueInput, NextTrackingInput or Reset.
  ControlRef view = nullptr;  // retained; null: the last press's view
  HIPoint point{0, 0};        // the view's coordinates
  UInt32 modifiers = 0;
  int qtKey = 0;
  QString text;
  bool keypad = false;
  UInt16 axis = 0;
  SInt32 lines = 0;
  bool throughWindow = false;  // a press given to the widget the window system finds under the point
};

// Each kind of question has its own queue, filled by the TBTest functions and used up from the
// front, and most have a log the test reads afterwards. When a queue is empty, strict mode fails
// the test, and the call then still returns a cancel-like answer so that the program under test
// can go on.
class HeadlessHost final : public platform::toolbox::TBQtHost {
public:
  void Reset() {
    mThroughPressed = nullptr;
    // The steps hold bare references, so clearing the queue alone would leak the retains that
    // Script took.
    for (InputStep& step : mInput) {
      if (step.view != nullptr) CFRelease(step.view);
    }
    mInput.clear();
    // Zero is a fine start on any clock: Script takes the later of this and the current time, so
    // the first step after a reset lands at the present moment.
    mScriptTime = 0;
    SetPressView(nullptr);
    mScript.clear();
    mFaults.clear();
    mLog.clear();
    mSheets.clear();
    mModifiers = 0;
    mCursor = TBCursorSpec{};
    mBeeps = 0;
    // Strictness comes back here, so a test that turned it off does not loosen the next one.
    mStrict = true;
    mSnapshotFolder.clear();
    mSnapshots = 0;
    mQueuedInput = 0;
    mNavScript.clear();
    mNavLog.clear();
    mNavSheets.clear();
    mPopups.clear();
    mPopupLog.clear();
    mColors.clear();
    mDrags.clear();
    mDroppedFiles.clear();
    mColorLog.clear();
  }

  // --- The colour picker: the scripted colour or cancel ---
  OSErr TrackDrag(DragRef inDrag) override {
    using namespace platform::toolbox;
    // The drag is ended over whatever it hovers before the cancel is returned, as on the other
    // ways out that drop on no window.
    if (mDrags.empty()) {
      if (mStrict) ADD_FAILURE() << "TrackDrag with no drag answer in the script";
      EndDragOver(inDrag);
      return userCanceledErr;
    }
    // Copied and popped before the drag is played, because the drag handlers called below may
    // queue further answers.
    const TBTest::DragAnswer answer = mDrags.front();
    mDrags.pop_front();
    switch (answer.kind) {
      // With a view, the point is in the view's coordinates and is converted to its window's root.
      // With only a window, the point is taken as root coordinates already.
      case TBTest::DragAnswer::kDrop: {
        WindowRef window = answer.view != nullptr ? GetControlOwner(answer.view) : answer.window;
        HIPoint root = answer.point;
        if (answer.view != nullptr) HIViewConvertPoint(&root, answer.view, nullptr);
        // Over the target (enter), moved within it, then dropped (leave, receive).
        DragMovedTo(inDrag, window, root, answer.modifiers);
        DragMovedTo(inDrag, window, root, answer.modifiers);
        return DropAt(inDrag, window, root, answer.modifiers);
      }
      // A drop outside the windows yields the drag's real files, and its promised files only if a
      // folder for them could be had. The paths add up over successive drags until Reset.
      case TBTest::DragAnswer::kOutside: {
        EndDragOver(inDrag);
        const std::string folder = NewPromiseFolder(answer.folder);
        std::vector<std::string> files = DragFilePaths(inDrag);
        if (!folder.empty()) {
          for (const std::string& file : DeliverPromisedFiles(inDrag, folder)) files.push_back(file);
        }
        mDroppedFiles.insert(mDroppedFiles.end(), files.begin(), files.end());
        return noErr;
      }
      default:
        EndDragOver(inDrag);
        return userCanceledErr;
    }
  }

  // outColor is written only when the script confirms a colour. On a cancel or with no answer the
  // caller's colour stays untouched and the result is false.
  bool PickColor(const std::string& inPrompt, const RGBColor& inColor, RGBColor* outColor) override {
    // The entry starts as a cancelled one whose answer is the colour offered, so the log is
    // complete even if nothing below changes it.
    TBTest::ColorEntry entry{inPrompt, inColor, false, inColor};
    if (mColors.empty()) {
      if (mStrict) ADD_FAILURE() << "Unanswered colour picker \"" << inPrompt << "\"";
    } else {
      // An empty optional is a scripted cancel. It uses up one entry and passes in strict mode,
      // unlike an empty queue, which fails the test.
      const std::optional<RGBColor> answer = mColors.front();
      mColors.pop_front();
      if (answer) {
        entry.confirmed = true;
        entry.answer = *answer;
        *outColor = *answer;
      }
    }
    mColorLog.push_back(entry);
    return entry.confirmed;
  }
  std::deque<std::optional<RGBColor>> mColors;
  std::deque<TBTest::DragAnswer> mDrags;
  std::vector<std::string> mDroppedFiles;
  std::vector<TBTest::ColorEntry> mColorLog;

  // --- Pop-up menus: the scripted choice ---
  MenuItemIndex PopUpMenu(MenuRef inMenu, Point inGlobal, MenuItemIndex inPopUpItem, MenuRef* outMenu) override {
    *outMenu = nullptr;
    TBTest::PopupEntry entry;
    // Separators are logged too, as "-", so that item n of the menu is always items[n - 1] in the
    // log.
    for (const platform::toolbox::MenuItemRecord& item : inMenu->mItems) {
      entry.items.push_back(item.Separator() ? std::string("-") : item.text.toStdString());
    }
    entry.current = inPopUpItem;
    entry.where = inGlobal;
    // An empty menu has no front element to read, hence the test. The text only serves to name the
    // menu in failure messages.
    const std::string first = entry.items.empty() ? std::string() : entry.items.front();
    MenuItemIndex answer = 0;
    if (!mPopups.empty()) {
      answer = mPopups.front();
      mPopups.pop_front();
      // Items count from 1, so the size is also the last valid choice: a menu of three items
      // accepts 1 to 3, and 0 means that nothing was chosen.
      if (answer > entry.items.size()) {
        ADD_FAILURE() << "The scripted pop-up choice " << answer << " names no item of the menu beginning \"" << first
                      << "\"";
        answer = 0;
      }
    } else if (mStrict) {
      ADD_FAILURE() << "Unanswered pop-up menu beginning \"" << first << "\"";
    }
    entry.answer = answer;
    mPopupLog.push_back(std::move(entry));
    // The menu is handed out only with a real choice. For 0 the caller gets the null set at the
    // start.
    if (answer != 0) *outMenu = inMenu;
    return answer;
  }
  std::deque<MenuItemIndex> mPopups;
  std::vector<TBTest::PopupEntry> mPopupLog;

  // A fault is used once: finding it erases it, so the next call of the same name succeeds. Faults
  // are kept in a map, so a second FailNext for the same call before the first is used replaces
  // its code and does not queue behind it.
  OSStatus Fault(const char* inCall) override {
    auto found = mFaults.find(inCall);
    if (found == mFaults.end()) return noErr;
    const OSStatus code = found->second;
    mFaults.erase(found);
    return code;
  }

  OSStatus AlertCreated(DialogRef) override { return noErr; }

  // --- Navigation ---
  OSStatus RunNavDialog(const TBNavRequest& inRequest, TBNavAnswer* outAnswer) override {
    // Logged before anything is answered, so the entry exists for TakeAnswer to add the visible
    // items to. Its answer is filled in at the end.
    mNavLog.push_back(MakeNavEntry(inRequest));
    // After this the script is either empty or has a real answer at its front, which is what
    // TakeAnswer needs.
    PerformNavClicks(inRequest);
    if (mNavScript.empty()) {
      if (mStrict) ADD_FAILURE() << "Unanswered navigation dialog \"" << inRequest.title << "\"";
      *outAnswer = TBNavAnswer{};
    } else {
      *outAnswer = TakeAnswer(inRequest, mNavLog.back());
    }
    mNavLog.back().answer = outAnswer->action;
    return noErr;
  }

  // Returns at once and leaves the sheet pending. AnswerNavSheets takes it up in a later loop
  // turn, when the script holds an answer.
  OSStatus ShowNavSheet(const TBNavRequest& inRequest) override {
    mNavLog.push_back(MakeNavEntry(inRequest));
    // The log entry is kept by index, because a reference into the vector would not survive its
    // growth while the sheet waits.
    mNavSheets.push_back(NavPending{inRequest, mNavLog.size() - 1});
    return noErr;
  }

  // Also called for dialogs that were never pending or are already answered; then nothing matches
  // and nothing is removed.
  void NavDialogEnded(NavDialogRef inDialog) override {
    std::erase_if(mNavSheets, [&](const NavPending& p) { return p.request.dialog == inDialog; });
  }

  // Answers the pending sheets that have a scripted answer (at a loop turn).
  void AnswerNavSheets() {
    // The oldest sheet is answered first, one scripted answer each. Both lists are read afresh on
    // each round, since the callbacks of an answer may open or end sheets.
    while (!mNavSheets.empty() && !mNavScript.empty()) {
      PerformNavClicks(mNavSheets.front().request);
      // The clicks may have used up the script. The sheet then stays pending until the test
      // scripts its answer.
      if (mNavScript.empty()) break;
      NavPending pending = mNavSheets.front();
      // Taken off the list before its callbacks run, so that a nested loop turn cannot answer the
      // same sheet twice.
      mNavSheets.erase(mNavSheets.begin());
      const TBNavAnswer answer = TakeAnswer(pending.request, mNavLog[pending.logIndex]);
      mNavLog[pending.logIndex].answer = answer.action;
      TBNavDialogAnswered(pending.request.dialog, answer);
    }
  }

  // A step with none of the four flags set is an answer that closes the dialog. With a flag set it
  // is something the user does beforehand, and its action is not looked at.
  struct NavStep {
    NavUserAction action;
    TBNavAnswer answer;
    bool select = false;  // a selection in the file list (answer.paths)
    bool click = false;   // a click in the custom area: on the control of that ID, or on that item
    bool type = false;    // typing into an edit text of the custom area (answer.saveName: the text)
    bool popup = false;   // choosing the item of the format pop-up at that index (item)
    // Used only while item is 0; a non-zero item takes precedence in finding the control.
    ControlID id{0, 0};
    DialogItemIndex item = 0;
  };

  // The clicks scripted before the answer: each control takes the click, then the dialog's callbacks
  // hear it. A control the custom area does not hold fails the test.
  void PerformNavClicks(const TBNavRequest& inRequest) {
    // Plays steps up to the first one that is an answer. For a script of Type, Click, SaveAs it
    // plays the first two and leaves SaveAs at the front.
    while (!mNavScript.empty() && (mNavScript.front().click || mNavScript.front().select || mNavScript.front().type ||
                                   mNavScript.front().popup)) {
      // Copied and removed before it is played, so that callbacks which look at the script do not
      // meet this step again.
      const NavStep step = mNavScript.front();
      mNavScript.pop_front();
      if (step.select) {
        TBNavSelectEntry(inRequest.dialog, step.answer.paths);
        continue;
      }
      if (step.popup) {
        if (TBNavPopupSelect(inRequest.dialog, step.item) != noErr) {
          ADD_FAILURE() << "The scripted pop-up choice " << step.item << " names no item of the format pop-up of \""
                        << inRequest.title << "\"";
        }
        continue;
      }
      WindowRef area = NavDialogGetWindow(inRequest.dialog);
      ControlRef control = nullptr;
      if (area != nullptr) {
        // A dialog item number names the control directly; without one it is looked up by its
        // ControlID in the window of the custom area.
        if (step.item != 0) {
          GetDialogItemAsControl(GetDialogFromWindow(area), step.item, &control);
        } else {
          GetControlByID(area, &step.id, &control);
        }
      }
      QWidget* widget = control != nullptr ? control->mWidget.data() : nullptr;
      // isHidden asks whether the widget itself was hidden. isVisible would also be false while
      // only a parent is not on screen, as can happen with a sheet that is merely pending.
      if (widget == nullptr || widget->isHidden() || !widget->isEnabled()) {
        ADD_FAILURE() << "The scripted " << (step.type ? "typing" : "click")
                      << " finds no enabled control of the custom area of \"" << inRequest.title << "\"";
        // A failed step is dropped and the following ones are still played, so the answer behind
        // them still closes the dialog.
        continue;
      }
      if (step.type) {
        auto* edit = qobject_cast<QLineEdit*>(widget);
        if (edit == nullptr) {
          ADD_FAILURE() << "The scripted typing goes to a control that is no edit text";
          continue;
        }
        // As the user types it: the old text selected and replaced.
        edit->setFocus();
        // insert replaces the selection and checks the result against the field's validator and
        // length limit, as typing does.
        edit->selectAll();
        edit->insert(QString::fromStdString(step.answer.saveName));
        continue;
      }
      // The middle of the control, in its own coordinates.
      const QPointF local(widget->width() / 2.0, widget->height() / 2.0);
      QMouseEvent press(QEvent::MouseButtonPress, local, widget->mapToGlobal(local), Qt::LeftButton, Qt::LeftButton,
                        Qt::NoModifier);
      // sendEvent returns only after the control has handled the press, so press and release
      // arrive in order and their effects are in place when the dialog's callbacks hear of the
      // click.
      QCoreApplication::sendEvent(widget, &press);
      QMouseEvent release(QEvent::MouseButtonRelease, local, widget->mapToGlobal(local), Qt::LeftButton,
                          Qt::NoButton, Qt::NoModifier);
      QCoreApplication::sendEvent(widget, &release);
      // The callbacks want a global point, which is built from the content area's global corner
      // and the place inside it. With the content at left 100, top 50 and a click at x 30, y 10
      // inside it, the Point is v 60, h 130.
      Rect content{};
      GetWindowBounds(area, kWindowContentRgn, &content);
      platform::toolbox::TBWindowWidgets* widgets = platform::toolbox::WidgetsOf(area);
      // Mapped through the content widget, because the control may sit several parents deep.
      // Without a content widget the place inside the control itself is used.
      const QPoint inArea = widgets != nullptr && widgets->content != nullptr
                                ? widget->mapTo(widgets->content.data(), local.toPoint())
                                : local.toPoint();
      TBNavCustomClick(inRequest.dialog, Point{static_cast<SInt16>(content.top + inArea.y()),
                                               static_cast<SInt16>(content.left + inArea.x())});
    }
  }
  std::deque<NavStep> mNavScript;
  std::vector<TBTest::NavEntry> mNavLog;

  // Answers at once, without showing anything. The answer comes from the front of the script; the
  // escape item stands in whenever the script gives no usable one.
  OSStatus RunAlert(DialogRef inAlert, DialogItemIndex* outItem) override {
    const TBAlertInfo* info = TBGetAlertInfo(inAlert);
    if (info == nullptr) return paramErr;
    TBTest::AlertEntry entry = MakeEntry(*info);
    DialogItemIndex answer = 0;
    // Negative entries are signals, pushed by SignalDuringAlert: signal 15 is stored as -15.
    // Button numbers are positive, so the two share one queue and keep their order.
    if (!mScript.empty() && mScript.front() < 0) {
      // A signal while the alert is up: no answer of the user's; the layer answers for the quit.
      const int signal = -mScript.front();
      mScript.pop_front();
      struct sigaction current {};
      // With a null new action this only reads the handler now installed.
      sigaction(signal, nullptr, &current);
      // Raising a signal that still has its default action could end the whole test process, so
      // the test fails here and nothing is raised.
      if (current.sa_handler == SIG_DFL) {
        ADD_FAILURE() << "SignalDuringAlert: signal " << signal << " is not watched (TBWatchQuitSignals)";
      } else {
        raise(signal);
        // What the signal handler left to be delivered is served now, before the alert gets its
        // answer. The answer is still 0, so the escape item follows below.
        TBServeDeliveries();
      }
    } else if (!mScript.empty()) {
      answer = mScript.front();
      mScript.pop_front();
      // The number must lie in 1 to 3 and the alert must have that button: on an alert with only a
      // first button, an answer of 2 fails the test.
      if (answer < 1 || answer > 3 || !entry.present[static_cast<size_t>(answer - 1)]) {
        ADD_FAILURE() << "The scripted answer " << answer << " names no button of the alert \"" << entry.message
                      << "\"";
        answer = 0;
      }
    } else if (mStrict) {
      ADD_FAILURE() << "Unanswered alert: \"" << entry.message << "\"";
    }
    // Reached with 0 after a signal, after an answer that names no button, and with an empty
    // script. With strict mode off, the last case passes without a word.
    if (answer == 0) answer = platform::toolbox::AlertEscapeItem(*info);
    entry.answer = answer;
    // Taken before the entry is moved into the log, so the logged entry carries the picture's
    // path, size and texts.
    Snapshot(*info, entry);
    mLog.push_back(std::move(entry));
    *outItem = answer;
    return noErr;
  }

  // A sheet does not wait for its answer: it is logged without one and kept pending. Press later
  // writes the answer into the same log entry.
  void SheetShown(DialogRef inSheet, WindowRef) override {
    const TBAlertInfo* info = TBGetAlertInfo(inSheet);
    if (info == nullptr) return;
    mLog.push_back(MakeEntry(*info));
    Snapshot(*info, mLog.back());
    mSheets.push_back(Pending{inSheet, mLog.size() - 1});
  }

  // Once a sheet is hidden, by a button or by the program, Press finds it no longer and returns
  // paramErr. Its log entry stays.
  void SheetHidden(DialogRef inSheet) override {
    mSheets.erase(std::remove_if(mSheets.begin(), mSheets.end(), [&](const Pending& p) { return p.sheet == inSheet; }),
                  mSheets.end());
  }

  // The loop on the manual clock: waiting moves the clock to the wake time (or the next scripted input)
  // at once; a loop with nothing scheduled can never wake, which strict mode reports. On the real clock
  // the Qt host waits.
  bool WaitForWork(double inWakeTime) override {
    if (!SystemTesting::IsClockManual()) return TBQtHost::WaitForWork(inWakeTime);
    // Work that can be done now must be done before time passes, so the clock stays put for posted
    // events, posted clicks and sheets whose answer is already scripted.
    if (TBHasPostedEvents() || mQueuedInput > 0 || (!mNavSheets.empty() && !mNavScript.empty())) return true;
    // The small margin absorbs rounding from adding up delays. DeliverDueInput uses the same one,
    // so a step that counts as due here is also delivered there and the loop cannot spin on it.
    if (!mInput.empty() && mInput.front().time <= GetCurrentEventTime() + 1e-9) return true;
    // Whichever comes first sets the wake time: with a timer due at 5.0 and a step at 2.0 the
    // clock moves to 2.0, and the next turn delivers the step.
    if (!mInput.empty() && mInput.front().time < inWakeTime) inWakeTime = mInput.front().time;
    // An infinite wake time means no timer is set, and there is no scripted step either. False
    // tells the loop that waiting is pointless.
    if (!std::isfinite(inWakeTime)) return false;
    TBTest::SetClock(inWakeTime);
    return true;
  }

  bool ProcessQueuedInput() override {
    // Cleared before anything runs, so a Click made by a handler during this turn still counts as
    // work for the next one.
    mQueuedInput = 0;
    // Noted beforehand, because answering empties the very lists this looks at.
    const bool sheets = !mNavSheets.empty() && !mNavScript.empty();
    AnswerNavSheets();
    // Done in a statement of its own, and the base class comes first in the result below, so the
    // short-circuit of the "or" skips neither.
    const bool scripted = DeliverDueInput();
    return TBQtHost::ProcessQueuedInput() || sheets || scripted;
  }

  // A fixed area of 1440 by 878 points, starting 22 below the top, so that window placement does
  // not depend on the machine. The order is top, left, bottom, right.
  Rect AvailableScreenBounds() override { return Rect{22, 0, 900, 1440}; }

  // --- The input script ---
  void Script(InputStep inStep, double inAfter) {
    // The step follows the last scripted one or the present, whichever is later, plus the delay.
    // With the script at 10.0, the clock at 10.5 and a delay of 0.2 it lands at 10.7. Negative
    // delays count as 0, so the queue stays sorted by time, which the code that looks only at its
    // ends relies on.
    mScriptTime = std::max(mScriptTime, GetCurrentEventTime()) + std::max(inAfter, 0.0);
    inStep.time = mScriptTime;
    // Keeps the view alive until the step is played, even if the test or a handler disposes of it
    // first.
    if (inStep.view != nullptr) CFRetain(inStep.view);
    mInput.push_back(std::move(inStep));
  }
  // Moves the script's time on without a step of its own, so the next step comes that much later.
  // Successive holds add up.
  void HoldScript(double inSeconds) {
    mScriptTime = std::max(mScriptTime, GetCurrentEventTime()) + std::max(inSeconds, 0.0);
  }
  size_t PendingInput() const { return mInput.size(); }

  // Feeds a tracking loop straight from the script, past DeliverDueInput. False means the deadline
  // came first; true means that outInput holds the next move or the end of the press.
  bool NextTrackingInput(double inDeadline, TBTrackingInput* outInput) override {
    *outInput = TBTrackingInput{};
    // The defaults for results that come with no step of their own: the mouse where it last was,
    // with the modifiers set by SetModifiers.
    outInput->global = platform::toolbox::LastGlobalMouse();
    outInput->modifiers = mModifiers;
    if (mInput.empty()) {
      // With a deadline there is something to wait for, such as an autoscroll, so time moves to
      // it. Without one, an empty script could never end the loop, and the press is ended instead.
      if (std::isfinite(inDeadline)) {
        AdvanceTo(inDeadline);
        return false;
      }
      if (mStrict) ADD_FAILURE() << "A mouse tracking loop waits for input with an empty script";
      return true;  // the release
    }
    InputStep& step = mInput.front();
    // The step is not due before the deadline: it stays in the queue for a later call.
    if (step.time > inDeadline) {
      AdvanceTo(inDeadline);
      return false;
    }
    // Timers due on the way fire here, before the loop hears of the input, as they would while a
    // user holds the button.
    AdvanceTo(step.time);
    // The step stays in the queue, and DeliverDueInput plays it once the tracking loop has
    // returned.
    if (step.kind != InputStep::kMove && step.kind != InputStep::kRelease) {
      return true;  // another press or key ends the press in progress: its release
    }
    // From here on only the copy may be used: the reference taken above died with the queue's
    // front element.
    const InputStep taken = TakeFront();
    HIPoint root{};
    if (WindowRef window = RootPointOf(taken, &root)) outInput->global = platform::toolbox::GlobalOfRoot(window, root);
    outInput->modifiers = taken.modifiers;
    outInput->kind = taken.kind == InputStep::kMove ? TBTrackingInput::kMoved : TBTrackingInput::kReleased;
    // Released only after RootPointOf has used the view. The step bypassed DeliverDueInput, which
    // would otherwise have done this.
    if (taken.view != nullptr) CFRelease(taken.view);
    return true;
  }

  void LoopStalled(const char* inLoopName) override {
    if (mStrict) ADD_FAILURE() << inLoopName << " has nothing scheduled and would wait for ever";
  }

  void Beep() override { ++mBeeps; }
  // Recorded for CursorID and CursorIsColour, and still passed on to the Qt host.
  void SetCursor(const TBCursorSpec& inCursor) override {
    mCursor = inCursor;
    TBQtHost::SetCursor(inCursor);
  }
  // The state the test set with SetModifiers. The modifiers of a scripted step travel with its
  // event and do not change this.
  UInt32 CurrentModifiers() override { return mModifiers; }
  // The exception unwinds to the test, where the call would otherwise end the process and the
  // remaining tests with it.
  void ExitToShell() override { throw TBExitToShell{}; }

  // Returns paramErr and leaves the log alone if the sheet is not pending, its alert is gone or it
  // has no such button.
  OSStatus Press(DialogRef inSheet, DialogItemIndex inButton) {
    auto found = std::find_if(mSheets.begin(), mSheets.end(), [&](const Pending& p) { return p.sheet == inSheet; });
    if (found == mSheets.end()) return paramErr;
    const size_t logIndex = found->logIndex;
    const TBAlertInfo* info = TBGetAlertInfo(inSheet);
    // Buttons count from 1 but their texts are stored from 0, so the range must be checked before
    // the text is read.
    if (info == nullptr || inButton < 1 || inButton > 3 || info->buttonText[inButton - 1] == nullptr) {
      return paramErr;
    }
    // Written before the button takes effect, because the handlers may hide this sheet or show
    // another and so change both lists.
    mLog[logIndex].answer = inButton;
    return TBAlertButtonPressed(inSheet, inButton);
  }

  // In the order the sheets were shown, which is the order PressSheetButton counts them in.
  std::vector<WindowRef> PendingSheets() const {
    std::vector<WindowRef> sheets;
    for (const Pending& pending : mSheets) sheets.push_back(GetDialogWindow(pending.sheet));
    return sheets;
  }

  // The pointer leads into the list of pending sheets and is good only until that list changes.
  // Null when there is no sheet at that index.
  const TBNavRequest* PendingNavSheet(size_t inIndex) const {
    return inIndex < mNavSheets.size() ? &mNavSheets[inIndex].request : nullptr;
  }

  // Holds button numbers from 1 to 3, and negated signal numbers.
  std::deque<DialogItemIndex> mScript;
  std::deque<InputStep> mInput;
  // The time of the last scripted step plus any holds after it: where the next step is added.
  double mScriptTime = 0;
  QPointer<QWidget> mPressView;  // the last press's view (not kept alive by the script)
  std::map<std::string, OSStatus> mFaults;
  std::vector<TBTest::AlertEntry> mLog;
  UInt32 mModifiers = 0;
  TBCursorSpec mCursor;
  int mBeeps = 0;
  bool mStrict = true;
  // While this is empty no alert is rendered.
  std::string mSnapshotFolder;
  int mSnapshots = 0;
  int mQueuedInput = 0;  // scripted input posted and not yet handled by a loop turn
  QPointer<QWidget> mThroughPressed;  // the widget a press through the window went to, until its release

protected:
  bool ClockIsReal() const override { return !SystemTesting::IsClockManual(); }

private:
  // Goes through Advance, so due timers fire on the way. A time already past changes nothing.
  void AdvanceTo(double inTime) {
    if (inTime > GetCurrentEventTime()) TBTest::Advance(inTime - GetCurrentEventTime());
  }

  // The retain on the step's view passes to the caller along with the step.
  InputStep TakeFront() {
    InputStep step = mInput.front();
    mInput.pop_front();
    return step;
  }

  // Stored as the widget in a guarded pointer, which turns null by itself when the view is
  // destroyed. RootPointOf then reports no window, where a bare reference would dangle.
  void SetPressView(ControlRef inView) { mPressView = platform::toolbox::WidgetOf(inView); }

  // The step's point in its window's root coordinates, and the window (null when the view has none).
  WindowRef RootPointOf(const InputStep& inStep, HIPoint* outRoot) {
    ControlRef view = inStep.view != nullptr ? inStep.view : platform::toolbox::RecordOf(mPressView.data());
    WindowRef window = view != nullptr ? GetControlOwner(view) : nullptr;
    if (window == nullptr) return nullptr;
    HIPoint point = inStep.point;
    // On failure outRoot is left as it was, so callers go by the returned window.
    if (HIViewConvertPoint(&point, view, nullptr) != noErr) return nullptr;
    *outRoot = point;
    return window;
  }

  // Delivers the steps due now, in order; a press runs its whole click (its tracking takes the later
  // steps it needs).
  bool DeliverDueInput() {
    bool delivered = false;
    // Asked again after each step: a press may have used up later steps in its tracking loop, and
    // handlers may have scripted new ones for this very moment.
    while (!mInput.empty() && mInput.front().time <= GetCurrentEventTime() + 1e-9) {
      // Taken out before it is delivered, so that a tracking loop started by this press finds the
      // following step at the front.
      InputStep step = TakeFront();
      delivered = true;
      // Must come before the point is worked out: the moves and the release that follow without a
      // view of their own are measured in this one.
      if (step.kind == InputStep::kPress) SetPressView(step.view);
      HIPoint root{};
      WindowRef window = step.kind == InputStep::kKey ? FrontWindow() : RootPointOf(step, &root);
      if (window == nullptr) {
        // A view gone with the press it took (disposed by its own handler): its release ends the press.
        if (step.kind == InputStep::kPress || step.kind == InputStep::kWheel) {
          ADD_FAILURE() << "A scripted input step finds no window for its view";
        }
        // Clears the pressed state, so that later moves do not count as drags of a view that is
        // gone.
        platform::toolbox::SetMouseButtonDown(false);
      } else {
        Deliver(step, window, root);
      }
      if (step.view != nullptr) CFRelease(step.view);
    }
    return delivered;
  }

  // The press as the window system gives it: to the deepest widget under the point that takes mouse
  // events (as Qt finds it), in that widget's coordinates; what the widget leaves goes up to its parents.
  void PressThroughWindow(WindowRef inWindow, const HIPoint& inRoot, UInt32 inModifiers) {
    using namespace platform::toolbox;
    QWidget* structure = TBWindowStructure(inWindow);
    if (structure == nullptr) {
      ADD_FAILURE() << "A press through the window finds no window widget";
      return;
    }
    // Root coordinates start at the window's outer corner, the structure widget inset from it, so
    // its left and top insets are taken off.
    const Rect insets = StructureWidgetInsets(inWindow);
    // Rounded down and not toward zero: -0.5 becomes -1 and stays outside the widget, where a
    // plain conversion would give 0 and hit its edge.
    const QPoint inStructure(int(std::floor(inRoot.x - insets.left)), int(std::floor(inRoot.y - insets.top)));
    QWidget* target = structure->childAt(inStructure);
    // No child under the point: the press goes to the structure widget itself.
    if (target == nullptr) target = structure;
    const QPointF local = target->mapFrom(structure, QPointF(inStructure));
    const HIPoint global = GlobalOfRoot(inWindow, inRoot);
    QMouseEvent press(QEvent::MouseButtonPress, local, QPointF(global.x, global.y), Qt::LeftButton, Qt::LeftButton,
                      QtModifiers(inModifiers));
    // Set before the press is sent, because its handler may run a whole tracking loop or delete
    // the widget. In the latter case the guarded pointer is null by the time of the release.
    mThroughPressed = target;
    QCoreApplication::sendEvent(target, &press);
  }
  // Its release, to the widget the press went to (the window system's grab), unless a tracking loop took it.
  void ReleaseThroughWindow(WindowRef inWindow, const HIPoint& inRoot, UInt32 inModifiers) {
    using namespace platform::toolbox;
    QPointer<QWidget> target = mThroughPressed;
    // Cleared first, so each press gets at most one release.
    mThroughPressed = nullptr;
    QWidget* structure = TBWindowStructure(inWindow);
    if (target.isNull() || structure == nullptr) {
      // The widget is gone or was never recorded. If the button still counts as down, the press is
      // ended through the toolbox, so that it does not stay stuck.
      if (MouseButtonDown()) MouseUp(inWindow, inRoot, inModifiers);
      return;
    }
    const Rect insets = StructureWidgetInsets(inWindow);
    const QPointF local = target->mapFrom(structure, QPointF(inRoot.x - insets.left, inRoot.y - insets.top));
    const HIPoint global = GlobalOfRoot(inWindow, inRoot);
    QMouseEvent release(QEvent::MouseButtonRelease, local, QPointF(global.x, global.y), Qt::LeftButton, Qt::NoButton,
                        QtModifiers(inModifiers));
    QCoreApplication::sendEvent(target, &release);
  }

  void Deliver(const InputStep& inStep, WindowRef inWindow, const HIPoint& inRoot) {
    using namespace platform::toolbox;
    switch (inStep.kind) {
      case InputStep::kPress:
        if (inStep.throughWindow) {
          PressThroughWindow(inWindow, inRoot, inStep.modifiers);
        } else {
          // Passes the step's scripted time as the time of the press, so the intervals between
          // clicks are those of the script.
          MouseDown(inWindow, inRoot, inStep.modifiers, kEventMouseButtonPrimary, inStep.time);
        }
        break;
      case InputStep::kMove:
        if (MouseButtonDown()) {
          MouseDragged(inWindow, inRoot, inStep.modifiers);  // a move no tracking loop took
        } else {
          MouseMoved(inWindow, inRoot, inStep.modifiers);
        }
        break;
      case InputStep::kRelease:
        if (inStep.throughWindow) {
          ReleaseThroughWindow(inWindow, inRoot, inStep.modifiers);
        } else if (MouseButtonDown()) {
          MouseUp(inWindow, inRoot, inStep.modifiers);
        }
        break;
      case InputStep::kWheel:
        MouseWheel(inWindow, inRoot, inStep.axis, inStep.lines, inStep.modifiers, true);
        break;
      case InputStep::kKey: {
        // The key's handlers may close the window: it is held until the key's last step has asked for it.
        CFRetain(inWindow);
        // The toolbox's handlers get the key first. Only a key they leave goes to a Qt widget.
        const bool taken =
            KeyDown(inWindow, inStep.qtKey, inStep.text, inStep.modifiers, inStep.keypad, false);
        // The port serves as the sign that the window is still there: after its handlers closed it
        // only the retain above keeps the reference usable, and nothing more may be sent to it.
        if (!taken && GetWindowPort(inWindow) != nullptr) {
          // A standard control with the focus types as the user would; what it leaves (and a key with no
          // focus) goes on to the window's dialog keys (Return, Escape) and Qt's Tab.
          ControlRef focus = nullptr;
          GetKeyboardFocus(inWindow, &focus);
          QPointer<QWidget> target = WidgetOf(focus);
          // Nothing has the focus, or the focused view has no widget: the window's own widget
          // takes the key.
          if (target.isNull()) target = TBWindowStructure(inWindow);
          const Qt::KeyboardModifiers modifiers = QtModifiers(inStep.modifiers);
          SetDeliveringScriptedKey(true);
          if (!target.isNull()) {
            QKeyEvent press(QEvent::KeyPress, inStep.qtKey, modifiers, inStep.text);
            QCoreApplication::sendEvent(target.data(), &press);
          }
          // Tested again, because the press may have deleted its target, for example by closing
          // the dialog.
          if (!target.isNull()) {
            QKeyEvent release(QEvent::KeyRelease, inStep.qtKey, modifiers, inStep.text);
            QCoreApplication::sendEvent(target.data(), &release);
          }
          SetDeliveringScriptedKey(false);
        }
        // Sent whether or not the key down was taken, so that press and release stay paired for
        // the handlers, as long as the window stands.
        if (GetWindowPort(inWindow) != nullptr) KeyUp(inWindow, inStep.qtKey, inStep.text, inStep.modifiers, inStep.keypad);
        CFRelease(inWindow);
        break;
      }
    }
  }

  // A copy of the request, and the index of its entry in mNavLog for the answer to be written to.
  struct NavPending {
    TBNavRequest request;
    size_t logIndex;
  };
  std::vector<NavPending> mNavSheets;

  static TBTest::NavEntry MakeNavEntry(const TBNavRequest& inRequest) {
    TBTest::NavEntry entry;
    entry.kind = inRequest.kind;
    entry.clientName = inRequest.clientName;
    entry.title = inRequest.title;
    entry.message = inRequest.message;
    entry.saveName = inRequest.saveName;
    entry.actionLabel = inRequest.actionLabel;
    entry.cancelLabel = inRequest.cancelLabel;
    entry.sheet = inRequest.sheet;
    entry.parent = inRequest.parent;
    entry.location = inRequest.location;
    entry.customArea = inRequest.customArea;
    entry.documentCount = inRequest.documentCount;
    entry.popupItems = inRequest.popupItems;
    entry.nameFilters = inRequest.nameFilters;
    return entry;
  }

  // Cancel fits every dialog. The file chooser takes both Open and Choose, while the folder
  // chooser takes only Choose. An action not listed here fits none.
  static bool Fits(NavUserAction inAction, TBNavKind inKind) {
    switch (inAction) {
      case kNavUserActionCancel:
        return true;
      case kNavUserActionSaveAs:
        return inKind == TBNavKind::kPutFile;
      case kNavUserActionOpen:
        return inKind == TBNavKind::kGetFile || inKind == TBNavKind::kChooseFile;
      case kNavUserActionChoose:
        return inKind == TBNavKind::kChooseFolder || inKind == TBNavKind::kChooseFile;
      case kNavUserActionSaveChanges:
      case kNavUserActionDontSaveChanges:
        return inKind == TBNavKind::kAskSaveChanges;
      case kNavUserActionDiscardChanges:
        return inKind == TBNavKind::kAskDiscardChanges;
      case kNavUserActionReviewDocuments:
      case kNavUserActionDiscardDocuments:
        return inKind == TBNavKind::kAskReviewDocuments;
      default:
        return false;
    }
  }

  // The script must not be empty, and the clicks before the answer must have been played. The step
  // is used up even if it turns out not to fit, so one wrong answer does not block the script.
  TBNavAnswer TakeAnswer(const TBNavRequest& inRequest, TBTest::NavEntry& ioEntry) {
    NavStep step = mNavScript.front();
    mNavScript.pop_front();
    if (!Fits(step.action, inRequest.kind)) {
      ADD_FAILURE() << "The scripted navigation answer " << step.action << " does not fit the dialog \""
                    << inRequest.title << "\"";
      return TBNavAnswer{};
    }
    // PushNav sets the action on the step only; the answer given to the dialog gets it here.
    step.answer.action = step.action;
    // Only dialogs that pick existing items are checked against the listing. A save answer also
    // carries a folder in its paths, but names a file that need not exist yet.
    const bool browsing = inRequest.kind == TBNavKind::kGetFile || inRequest.kind == TBNavKind::kChooseFile ||
                          inRequest.kind == TBNavKind::kChooseFolder;
    if (browsing && !step.answer.paths.empty()) {
      // The user picks from the folder the answer lies in, as the dialog lists it.
      const std::filesystem::path folder = std::filesystem::path(step.answer.paths.front()).parent_path();
      ioEntry.visibleItems = VisibleItems(inRequest, folder);
      // The first path sets the folder, and every path must lie directly in it and be listed. With
      // "/a/x.wav" and "/b/y.wav" the folder is "/a", so the second fails the test and the dialog
      // gets an empty answer.
      for (const std::string& path : step.answer.paths) {
        const std::filesystem::path chosen(path);
        if (chosen.parent_path() == folder &&
            std::find(ioEntry.visibleItems.begin(), ioEntry.visibleItems.end(), chosen.filename().string()) !=
                ioEntry.visibleItems.end()) {
          continue;
        }
        ADD_FAILURE() << "The scripted navigation answer chooses \"" << path << "\", which the dialog \""
                      << inRequest.title << "\" does not show";
        return TBNavAnswer{};
      }
    }
    return step.answer;
  }

  // The names of a folder's items that the dialog shows, sorted: invisible ones only with the option
  // that allows them (sidecars never), then what the object filter accepts.
  static std::vector<std::string> VisibleItems(const TBNavRequest& inRequest, const std::filesystem::path& inFolder) {
    std::vector<std::string> names;
    std::error_code error;
    // With the error code, a folder that cannot be opened gives an empty list and not an
    // exception. The answer then fails as one the dialog does not show.
    for (const auto& entry : std::filesystem::directory_iterator(inFolder, error)) {
      const std::string name = entry.path().filename().string();
      if (name.starts_with("._")) continue;  // the Files layer's sidecars are no items of their own
      if (name.starts_with(".") && (inRequest.flags & kNavAllowInvisibleFiles) == 0) continue;
      if (!TBNavFilterShows(inRequest.dialog, entry.path().string())) continue;
      // The name filters list the files they match; an object filter decides alone.
      if (!inRequest.filtered && !inRequest.nameFilters.empty() && !entry.is_directory(error) &&
          std::none_of(inRequest.nameFilters.begin(), inRequest.nameFilters.end(), [&](const std::string& inPattern) {
            // Expects a pattern of one star and a literal ending, since only the first character
            // is dropped.
            const std::string suffix = inPattern.substr(1);  // "*.wav" -> ".wav"
            // The length is compared first, because a name shorter than the ending would make the
            // start position wrap around. Case is ignored, so "*.wav" also shows "Take.WAV".
            // Folders never get this far and stay listed under any name filter.
            return name.size() >= suffix.size() &&
                   QString::fromStdString(name.substr(name.size() - suffix.size()))
                           .compare(QString::fromStdString(suffix), Qt::CaseInsensitive) == 0;
          })) {
        continue;
      }
      names.push_back(name);
    }
    // A directory iterator promises no order; sorting makes the list the same on every machine.
    std::sort(names.begin(), names.end());
    return names;
  }

  // The texts of the items, ordered by their places.
  static std::vector<std::string> InPlaceOrder(std::vector<std::pair<int, std::string>> inItems) {
    // Sorted by place only and stable, so items at the same height or column keep the order in
    // which they were found.
    std::stable_sort(inItems.begin(), inItems.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> texts;
    for (auto& item : inItems) texts.push_back(std::move(item.second));
    return texts;
  }

  // Renders the alert as the desktop host shows it, into the snapshot folder.
  void Snapshot(const TBAlertInfo& inInfo, TBTest::AlertEntry& ioEntry) {
    if (mSnapshotFolder.empty()) return;
    std::unique_ptr<QMessageBox> box = platform::toolbox::MakeAlertBox(inInfo, nullptr);
    // The box is laid out and its children count as visible without a window appearing. Without
    // show, sizes and places would not be final when it is grabbed.
    box->setAttribute(Qt::WA_DontShowOnScreen);
    box->show();
    const QImage image = box->grab().toImage();
    // What the picture holds: its texts from top to bottom, its buttons from left to right.
    std::vector<std::pair<int, std::string>> texts;
    for (const QLabel* label : box->findChildren<QLabel*>()) {
      // Message boxes keep labels they do not use, such as empty or hidden ones. These are not in
      // the picture and must not be in its texts.
      if (!label->isVisible() || label->text().isEmpty()) continue;
      texts.emplace_back(label->mapTo(box.get(), QPoint(0, 0)).y(), label->text().toStdString());
    }
    std::vector<std::pair<int, std::string>> buttons;
    for (const QAbstractButton* button : box->buttons()) {
      if (!button->isVisible()) continue;
      buttons.emplace_back(button->mapTo(box.get(), QPoint(0, 0)).x(), button->text().toStdString());
    }
    box->hide();
    QDir().mkpath(QString::fromStdString(mSnapshotFolder));
    // Named by the process too: test processes running at once may share the folder.
    const std::string path = mSnapshotFolder + "/alert-" + std::to_string(QCoreApplication::applicationPid()) + "-" +
                             std::to_string(++mSnapshots) + ".png";
    // The entry's picture fields are filled only once the file is written, so an empty path tells
    // the test that there is no picture.
    if (image.save(QString::fromStdString(path), "PNG")) {
      ioEntry.imagePath = path;
      ioEntry.imageWidth = image.width();
      ioEntry.imageHeight = image.height();
      ioEntry.imageTexts = InPlaceOrder(std::move(texts));
      ioEntry.imageButtons = InPlaceOrder(std::move(buttons));
    }
  }

  // A sheet waiting for its button, and the index of its entry in mLog. An index stays right when
  // the log grows.
  struct Pending {
    DialogRef sheet;
    size_t logIndex;
  };

  static TBTest::AlertEntry MakeEntry(const TBAlertInfo& inInfo) {
    TBTest::AlertEntry entry;
    entry.kind = inInfo.kind;
    entry.message = UTF8(inInfo.message);
    entry.explanation = UTF8(inInfo.explanation);
    for (size_t i = 0; i < 3; ++i) {
      // Tells a button that is absent from one whose title is merely empty.
      entry.present[i] = inInfo.buttonText[i] != nullptr;
      entry.buttons[i] = UTF8(inInfo.buttonText[i]);
    }
    entry.defaultButton = inInfo.defaultButton;
    entry.cancelButton = inInfo.cancelButton;
    entry.sheet = inInfo.sheet;
    entry.parent = inInfo.parent;
    return entry;
  }

  std::vector<Pending> mSheets;
};

// Made on first use, after the application object exists.
HeadlessHost& Headless() {
  // Never deleted on purpose of lifetime: no destructor runs among the static ones at exit, when
  // the application object may be gone already.
  static auto* sHost = new HeadlessHost;
  return *sHost;
}

// QApplication keeps referring to argc and argv for as long as it lives, so they have static
// storage. The list ends with a null, as argv must.
int sArgc = 1;
char sProgramName[] = "ToolboxTesting";
char* sArgv[] = {sProgramName, nullptr};

}  // namespace

namespace TBTest {

// May be called any number of times: the start-up happens once, while the host is set each time,
// in case a test installed another.
void InstallHeadlessHost() {
  if (!TBIsStartedUp()) TBStartUp(sArgc, sArgv, kTBHeadlessHost);
  TBSetHost(&Headless());
}

void SnapshotAlerts(const std::string& inFolder) { Headless().mSnapshotFolder = inFolder; }

void Reset() {
  InstallHeadlessHost();
  // Windows go first, while handlers and host are still in place. The host's own records are
  // cleared further down, so whatever the disposal adds to its logs is cleared as well.
  TBDisposeAllWindows();
  TBRemoveApplicationHandlers();
  platform::toolbox::ResetMenuList();
  platform::toolbox::ResetApplicationActivation();
  TBRemoveAppleEventHandlers();
  TBRemovePendingAppleEvents();
  TBStopWatchingQuitSignals();
  TBStopLaunchServer();
  TBSetLaunchSocketPath(std::string());
  TBResetLoop();
  TBSetNibRoot(std::string());
  // Windows disposed from a widget's own signal wait for the next turn to be deleted.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // Before the detached views are destroyed, because this drops the retains that undelivered input
  // steps hold on views.
  Headless().Reset();
  // Views a test took out of their windows and left go with it.
  platform::toolbox::DestroyDetachedViews();
  // A second time for the widgets given up since the first: deferred deletions otherwise wait for
  // an event loop.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  platform::toolbox::ResetInput();
  HMSetTagDelay(500);
  HMSetHelpTagsDisplayed(true);
  SetColorScheme(ColorScheme::kLight);
  // A fixed list, so that tests see the same families whatever the machine has installed.
  SetInstalledFonts({"DejaVu Sans", "DejaVu Sans Mono", "DejaVu Serif"});
  platform::toolbox::ClearTraceNotes();
  // The start is given in seconds and the clock in ticks, 60 to the second: a start of 10 would be
  // tick 600. This also brings back the manual clock after a test that used the real one.
  SystemTesting::UseManualClock(static_cast<UInt32>(kClockStart * 60));
}

double Now() { return GetCurrentEventTime(); }

// Only moves forward; a time already past is ignored. It fires no timers, which is what sets it
// apart from Advance.
void SetClock(double inSeconds) {
  const double now = GetCurrentEventTime();
  if (inSeconds > now) SystemTesting::AdvanceSeconds(inSeconds - now);
}

void Advance(double inSeconds) {
  // Real time cannot be moved, so the loop is run for that long.
  if (!SystemTesting::IsClockManual()) {
    RunFor(inSeconds);
    return;
  }
  const double target = Now() + std::max(inSeconds, 0.0);
  // A timer that keeps rearming itself at no delay would never let the clock move on.
  constexpr int kMaxFirings = 1000000;
  for (int firings = 0;; ++firings) {
    // Stops at each due time on the way, so every timer sees the clock at its own moment.
    // Advancing by 3 from 0 with timers at 1 and 2 fires the first at 1, the second at 2 and then
    // ends at 3. Timers set by a handler are picked up if they fall before the target.
    const double next = TBNextTimerDue();
    if (!(next <= target + 1e-6)) break;
    if (firings == kMaxFirings) {
      ADD_FAILURE() << "Advance: timers keep firing without letting the clock move on";
      break;
    }
    // For an overdue timer this changes nothing, and it fires at the present time.
    SetClock(next);
    TBFireDueTimers();
  }
  // Covers the stretch after the last timer, or all of it if none was due.
  SetClock(target);
}

void AdvanceTicks(UInt32 inTicks) { Advance(inTicks / 60.0); }

void Step() { TBLoopTurn(); }

// Runs the loop at least once, even for 0 seconds, and again if it was quit before the time was
// up.
void RunFor(double inSeconds) {
  const double target = Now() + std::max(inSeconds, 0.0);
  do {
    RunCurrentEventLoop(std::max(target - Now(), 0.0));
  } while (Now() + 1e-6 < target);
}

void RunUntilIdle() {
  constexpr int kMaxTurns = 100000;
  for (int turn = 0; turn < kMaxTurns; ++turn) {
    // Idle means no posted events and no timer due now. Timers further ahead do not count, and the
    // clock is not moved to reach them.
    if (!TBHasPostedEvents() && TBNextTimerDue() > Now() + 1e-6) {
      // This is called for its effect as well as its answer: input it handled may have posted new
      // work, so a loop turn follows and everything is asked again.
      if (!TBGetHost().ProcessQueuedInput()) return;
    }
    TBLoopTurn();
  }
  ADD_FAILURE() << "RunUntilIdle: the loop never became idle";
}

void UseRealClock() { SystemTesting::UseRealClock(); }

size_t InstalledTimers() { return TBInstalledTimerCount(); }

void SetStrict(bool inStrict) { Headless().mStrict = inStrict; }
bool IsStrict() { return Headless().mStrict; }

void Alert(DialogItemIndex inButton) { Headless().mScript.push_back(inButton); }
void SignalDuringAlert(int inSignal) { Headless().mScript.push_back(static_cast<DialogItemIndex>(-inSignal)); }

void Popup(MenuItemIndex inItem) { Headless().mPopups.push_back(inItem); }
void Color(const RGBColor& inColor) { Headless().mColors.push_back(inColor); }
void ColorCancel() { Headless().mColors.push_back(std::nullopt); }

// The view is not retained here, unlike that of an input step, so it must still exist when the
// program starts its drag.
void Drop(ControlRef inView, HIPoint inPoint, UInt32 inModifiers) {
  DragAnswer answer;
  answer.kind = DragAnswer::kDrop;
  answer.view = inView;
  answer.point = inPoint;
  answer.modifiers = inModifiers;
  Headless().mDrags.push_back(answer);
}

void Drop(WindowRef inWindow, HIPoint inRootPoint, UInt32 inModifiers) {
  DragAnswer answer;
  answer.kind = DragAnswer::kDrop;
  answer.window = inWindow;
  answer.point = inRootPoint;
  answer.modifiers = inModifiers;
  Headless().mDrags.push_back(answer);
}

void DropOutside(const std::string& inFolder) {
  DragAnswer answer;
  answer.kind = DragAnswer::kOutside;
  answer.folder = inFolder;
  Headless().mDrags.push_back(answer);
}

void DragCancel() { Headless().mDrags.push_back(DragAnswer{}); }

const std::vector<std::string>& DroppedFiles() { return Headless().mDroppedFiles; }

// Needs no script and no drag in progress: the files are dropped at once on the middle of the
// view. In a view of 200 by 100 with its origin at 0 that is (100, 50), converted to the window's
// root.
OSErr DropFiles(ControlRef inView, const std::vector<std::string>& inPaths, UInt32 inModifiers) {
  HIRect bounds{};
  HIViewGetBounds(inView, &bounds);
  HIPoint root{bounds.size.width / 2, bounds.size.height / 2};
  HIViewConvertPoint(&root, inView, nullptr);
  return platform::toolbox::DropFilesAt(GetControlOwner(inView), root, inPaths, inModifiers);
}
const std::vector<ColorEntry>& ColorLog() { return Headless().mColorLog; }
void SetApplicationActive(bool inActive) { TBSetApplicationActive(inActive); }
OSErr LaunchWith(const std::vector<std::string>& inPaths) { return TBDeliverLaunchEvent(inPaths, kAEOpenApplication); }

void SendAppleEvent(AEEventClass inClass, AEEventID inID, const std::vector<std::string>& inPaths) {
  AppleEvent event{};
  if (AECreateAppleEvent(inClass, inID, nullptr, kAutoGenerateReturnID, kAnyTransactionID, &event) != noErr) return;
  if (!inPaths.empty()) {
    AppleEvent documents{};
    // The launch event is built only to borrow its direct object, the list of documents, which is
    // then put into an event of the wanted class and ID.
    if (TBMakeLaunchEvent(inPaths, 0, &documents) == noErr) {
      AEDesc list{};
      if (AEGetParamDesc(&documents, keyDirectObject, typeAEList, &list) == noErr) {
        // The event takes a copy of the list, so both the list and the event it came from are
        // disposed of here.
        AEPutParamDesc(&event, keyDirectObject, &list);
        AEDisposeDesc(&list);
      }
      AEDisposeDesc(&documents);
    }
  }
  TBQueueAppleEvent(&event);
  Step();
}

MenuItemState MenuState(MenuCommand inCommand) {
  MenuItemState state;
  if (!platform::toolbox::MenuBarItemStatus(inCommand, &state.menu, &state.item)) return state;
  state.found = true;
  // Item 0 stands for the menu as a whole: an enabled item in a disabled menu cannot be chosen and
  // counts as disabled.
  state.enabled = IsMenuItemEnabled(state.menu, state.item) && IsMenuItemEnabled(state.menu, 0);
  GetItemMark(state.menu, state.item, &state.mark);
  CFStringRef text = nullptr;
  if (CopyMenuItemTextAsCFString(state.menu, state.item, &text) == noErr && text != nullptr) {
    state.text = platform::toolbox::UTF8(text);
    CFRelease(text);
  }
  return state;
}

bool ChooseMenuCommand(MenuCommand inCommand) {
  MenuRef menu = nullptr;
  MenuItemIndex item = 0;
  return platform::toolbox::ChooseMenuBarCommand(inCommand, &menu, &item);
}
const std::vector<PopupEntry>& PopupLog() { return Headless().mPopupLog; }

void SetInstalledFonts(const std::vector<std::string>& inFamilies) {
  QStringList families;
  for (const std::string& family : inFamilies) families.append(QString::fromStdString(family));
  platform::toolbox::SetInstalledFamilies(&families);
}
size_t PendingAnswers() { return Headless().mScript.size(); }

void FailNext(const std::string& inCall, OSStatus inCode) { Headless().mFaults[inCall] = inCode; }

const std::vector<AlertEntry>& AlertLog() { return Headless().mLog; }

std::vector<WindowRef> PendingSheets() { return Headless().PendingSheets(); }

OSStatus PressSheetButton(WindowRef inSheet, DialogItemIndex inButton) {
  DialogRef sheet = GetDialogFromWindow(inSheet);
  if (sheet == nullptr) return paramErr;
  return Headless().Press(sheet, inButton);
}

// Counts the sheets still pending, oldest first. Once a sheet is hidden, those after it move down
// by one, so pressing index 0 twice can answer two sheets.
OSStatus PressSheetButton(int inPendingIndex, DialogItemIndex inButton) {
  const std::vector<WindowRef> sheets = PendingSheets();
  if (inPendingIndex < 0 || static_cast<size_t>(inPendingIndex) >= sheets.size()) return paramErr;
  return PressSheetButton(sheets[static_cast<size_t>(inPendingIndex)], inButton);
}

void SetModifiers(UInt32 inModifiers) { Headless().mModifiers = inModifiers; }
SInt32 CursorID() { return Headless().mCursor.id; }
bool CursorIsColour() { return Headless().mCursor.colour; }
int Beeps() { return Headless().mBeeps; }

std::vector<WindowState> Windows() {
  std::vector<WindowState> states;
  for (WindowRef window : TBWindowOrder()) {
    WindowState state;
    state.window = window;
    state.title = WindowTitle(window);
    state.visible = IsWindowVisible(window);
    state.active = IsWindowActive(window);
    state.appModal = TBIsWindowAppModal(window);
    GetWindowBounds(window, kWindowContentRgn, &state.content);
    states.push_back(state);
  }
  return states;
}

void SetNibRoot(const std::string& inFolder) { TBSetNibRoot(inFolder); }

namespace {

void PushNav(NavUserAction inAction, TBNavAnswer inAnswer = {}) {
  // The step's flags stay false, which marks it as an answer for PerformNavClicks to stop at.
  Headless().mNavScript.push_back(HeadlessHost::NavStep{inAction, std::move(inAnswer)});
}

}  // namespace

NavScript& NavScript::SaveAs(const std::string& inFolder, const std::string& inName, bool inReplacing) {
  TBNavAnswer answer;
  // The folder travels as the only path and the file name separately in saveName.
  answer.paths = {inFolder};
  answer.saveName = inName;
  answer.replacing = inReplacing;
  PushNav(kNavUserActionSaveAs, answer);
  return *this;
}

NavScript& NavScript::Open(const std::vector<std::string>& inPaths) {
  TBNavAnswer answer;
  answer.paths = inPaths;
  PushNav(kNavUserActionOpen, answer);
  return *this;
}

NavScript& NavScript::Choose(const std::string& inPath) {
  TBNavAnswer answer;
  answer.paths = {inPath};
  PushNav(kNavUserActionChoose, answer);
  return *this;
}

NavScript& NavScript::Cancel() {
  PushNav(kNavUserActionCancel);
  return *this;
}

NavScript& NavScript::SaveChanges() {
  PushNav(kNavUserActionSaveChanges);
  return *this;
}

NavScript& NavScript::DontSave() {
  PushNav(kNavUserActionDontSaveChanges);
  return *this;
}

NavScript& NavScript::Discard() {
  PushNav(kNavUserActionDiscardChanges);
  return *this;
}

NavScript& NavScript::Select(const std::vector<std::string>& inPaths) {
  // The action is only a filler here and in the other steps that come before an answer: the flag
  // set below decides what is done.
  HeadlessHost::NavStep step{kNavUserActionNone, {}};
  step.select = true;
  step.answer.paths = inPaths;
  Headless().mNavScript.push_back(step);
  return *this;
}

NavScript& NavScript::Type(ControlID inID, const std::string& inText) {
  HeadlessHost::NavStep step{kNavUserActionNone, {}};
  step.type = true;
  step.id = inID;
  // The text to type rides in saveName, which a step of this kind has no other use for.
  step.answer.saveName = inText;
  Headless().mNavScript.push_back(step);
  return *this;
}

NavScript& NavScript::TypeItem(DialogItemIndex inItem, const std::string& inText) {
  HeadlessHost::NavStep step{kNavUserActionNone, {}};
  step.type = true;
  step.item = inItem;
  step.answer.saveName = inText;
  Headless().mNavScript.push_back(step);
  return *this;
}

NavScript& NavScript::Click(ControlID inID) {
  HeadlessHost::NavStep step{kNavUserActionNone, {}};
  step.click = true;
  step.id = inID;
  Headless().mNavScript.push_back(step);
  return *this;
}

NavScript& NavScript::ClickItem(DialogItemIndex inItem) {
  HeadlessHost::NavStep step{kNavUserActionNone, {}};
  step.click = true;
  step.item = inItem;
  Headless().mNavScript.push_back(step);
  return *this;
}

NavScript& NavScript::Popup(UInt32 inIndex) {
  HeadlessHost::NavStep step{kNavUserActionNone, {}};
  step.popup = true;
  // The index shares the field of the dialog item number. The popup flag keeps the two apart, as
  // it is looked at before any control is searched for.
  step.item = static_cast<DialogItemIndex>(inIndex);
  Headless().mNavScript.push_back(step);
  return *this;
}

NavScript& NavScript::Review() {
  PushNav(kNavUserActionReviewDocuments);
  return *this;
}

NavScript& NavScript::DiscardDocuments() {
  PushNav(kNavUserActionDiscardDocuments);
  return *this;
}

NavScript& Nav() {
  // The steps live in the host, not in this object, so one shared instance is enough for chaining
  // calls and Reset empties the script.
  static NavScript sScript;
  return sScript;
}

size_t PendingNavAnswers() { return Headless().mNavScript.size(); }

const std::vector<NavEntry>& NavLog() { return Headless().mNavLog; }

std::vector<std::string> NavVisibleItems() {
  const auto& log = Headless().mNavLog;
  // Belongs to the last dialog logged. The list is filled when a browsing dialog gets an answer
  // with paths, and is empty otherwise.
  return log.empty() ? std::vector<std::string>{} : log.back().visibleItems;
}

void Click(ControlRef inControl) {
  // Views drawn by the program take the click through the input script, so that their tracking
  // loops find the release there. Other controls get Qt events on their widget.
  if (inControl != nullptr && inControl->mProgramView) {
    HIRect bounds{};
    HIViewGetBounds(inControl, &bounds);
    ClickAt(inControl, HIPoint{CGRectGetMidX(bounds), CGRectGetMidY(bounds)});
    ++Headless().mQueuedInput;
    return;
  }
  QWidget* widget = inControl != nullptr ? inControl->mWidget.data() : nullptr;
  if (widget == nullptr) {
    ADD_FAILURE() << "Click: the control is gone";
    return;
  }
  // Qt would quietly swallow a click on such a control; the test fails here with the reason.
  if (!IsControlVisible(inControl) || !widget->isEnabled()) {
    ADD_FAILURE() << "Click: the control is hidden or disabled";
    return;
  }
  const QPointF local(widget->width() / 2.0, widget->height() / 2.0);
  const QPointF global = widget->mapToGlobal(local);
  // Posted and not sent: the control hears the click in a later loop turn, not inside this call.
  // Qt owns the events from here on and deletes them, also if the widget goes first.
  QCoreApplication::postEvent(widget, new QMouseEvent(QEvent::MouseButtonPress, local, global, Qt::LeftButton,
                                                      Qt::LeftButton, Qt::NoModifier));
  QCoreApplication::postEvent(widget, new QMouseEvent(QEvent::MouseButtonRelease, local, global, Qt::LeftButton,
                                                      Qt::NoButton, Qt::NoModifier));
  // Tells WaitForWork that there is work at the present time, so the clock does not jump ahead of
  // the click.
  ++Headless().mQueuedInput;
}

bool SaveRender(WindowRef inWindow, const std::string& inPath) {
  QWidget* structure = platform::toolbox::TBWindowStructure(inWindow);
  if (structure == nullptr) return false;
  const QFileInfo info(QString::fromStdString(inPath));
  QDir().mkpath(info.absolutePath());
  return structure->grab().toImage().save(QString::fromStdString(inPath), "PNG");
}

std::string ControlText(ControlRef inControl) {
  CFStringRef text = HIViewCopyText(inControl);
  std::string utf8 = UTF8(text);
  if (text != nullptr) CFRelease(text);
  return utf8;
}

std::string WindowTitle(WindowRef inWindow) {
  CFStringRef title = nullptr;
  if (CopyWindowTitleAsCFString(inWindow, &title) != noErr) return {};
  std::string text = UTF8(title);
  CFRelease(title);
  return text;
}

// --- Input scripts ---

namespace {

void ScriptStep(InputStep inStep, double inAfter = 0) { Headless().Script(std::move(inStep), inAfter); }

InputStep MouseStep(InputStep::Kind inKind, ControlRef inView, HIPoint inPoint, UInt32 inModifiers) {
  InputStep step;
  step.kind = inKind;
  step.view = inView;
  step.point = inPoint;
  step.modifiers = inModifiers;
  return step;
}

}  // namespace

void Press(ControlRef inView, HIPoint inPoint, UInt32 inModifiers) {
  ScriptStep(MouseStep(InputStep::kPress, inView, inPoint, inModifiers));
}

void MoveTo(HIPoint inPoint, double inAfter) { MoveTo(nullptr, inPoint, inAfter); }

void MoveTo(ControlRef inView, HIPoint inPoint, double inAfter) {
  // The modifiers are those set when the step is scripted, not those in force when it is played.
  ScriptStep(MouseStep(InputStep::kMove, inView, inPoint, Headless().mModifiers), inAfter);
}

void Hold(double inSeconds) { Headless().HoldScript(inSeconds); }

void Release(double inAfter) {
  // At the last point the script moved to.
  HIPoint point{0, 0};
  ControlRef view = nullptr;
  // Searches from the newest step back. If the press and its moves have all been played already,
  // the release falls at (0, 0) of the last pressed view.
  for (auto it = Headless().mInput.rbegin(); it != Headless().mInput.rend(); ++it) {
    if (it->kind == InputStep::kPress || it->kind == InputStep::kMove) {
      point = it->point;
      view = it->view;
      break;
    }
  }
  ScriptStep(MouseStep(InputStep::kRelease, view, point, Headless().mModifiers), inAfter);
}

void ClickAt(ControlRef inView, HIPoint inPoint, UInt32 inModifiers) {
  // Both steps get the same script time; only their order in the queue puts the press first.
  Press(inView, inPoint, inModifiers);
  ScriptStep(MouseStep(InputStep::kRelease, inView, inPoint, inModifiers));
}

void ClickThroughWindow(ControlRef inView, HIPoint inPoint, UInt32 inModifiers) {
  InputStep press = MouseStep(InputStep::kPress, inView, inPoint, inModifiers);
  press.throughWindow = true;
  ScriptStep(std::move(press));
  InputStep release = MouseStep(InputStep::kRelease, inView, inPoint, inModifiers);
  // The release needs the mark as well, so that it goes to the widget which received the press.
  release.throughWindow = true;
  ScriptStep(std::move(release));
}

void DoubleClick(ControlRef inView, HIPoint inPoint) {
  ClickAt(inView, inPoint);
  // The second click comes a tenth of a second after the first, as the hold moves only the
  // script's time.
  Hold(0.1);
  ClickAt(inView, inPoint);
}

void Wheel(ControlRef inView, HIPoint inPoint, UInt16 inAxis, SInt32 inLines, UInt32 inModifiers) {
  InputStep step = MouseStep(InputStep::kWheel, inView, inPoint, inModifiers);
  step.axis = inAxis;
  step.lines = inLines;
  ScriptStep(step);
}

namespace {

int QtKeyOf(Key inKey) {
  // Indexed by the value of Key, so the entries must stay in the order of that enumeration. A new
  // key needs its entry at the same position, as nothing checks the range.
  static constexpr int kKeys[] = {
      Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape, Qt::Key_Clear, Qt::Key_Left, Qt::Key_Right, Qt::Key_Up,
      Qt::Key_Down,   Qt::Key_Home,  Qt::Key_End,    Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_Tab,
      Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_Space, Qt::Key_F1, Qt::Key_F2, Qt::Key_F3, Qt::Key_F4,
      Qt::Key_F5, Qt::Key_F6, Qt::Key_F7, Qt::Key_F8, Qt::Key_F9, Qt::Key_F10, Qt::Key_F11, Qt::Key_F12,
      Qt::Key_F13, Qt::Key_F14, Qt::Key_F15,
  };
  return kKeys[static_cast<int>(inKey)];
}

}  // namespace

void PressKey(Key inKey, UInt32 inModifiers) {
  InputStep step;
  step.kind = InputStep::kKey;
  step.qtKey = QtKeyOf(inKey);
  step.keypad = inKey == Key::kEnter || inKey == Key::kClear;
  step.modifiers = inModifiers;
  // Only these three bring a character along. The other keys, such as the arrows, have empty text
  // and are told by their key code.
  if (inKey == Key::kReturn) step.text = QStringLiteral("\r");
  if (inKey == Key::kTab) step.text = QStringLiteral("\t");
  if (inKey == Key::kSpace) step.text = QStringLiteral(" ");
  ScriptStep(step);
}

void Type(const std::string& inUTF8Text, UInt32 inModifiers) {
  // Goes by UTF-16 units, one key step each, so a character beyond the basic plane arrives as two.
  for (const QChar character : QString::fromStdString(inUTF8Text)) {
    InputStep step;
    step.kind = InputStep::kKey;
    step.text = QString(character);
    // Qt's codes for letters and digits equal the upper-case Unicode value, so "a" and "A" both
    // give Qt::Key_A. The text keeps the case as typed.
    step.qtKey = character.toUpper().unicode();
    // Capitals imply the shift key. Characters such as "!" do not, and need it passed in if it
    // matters.
    step.modifiers = inModifiers | (character.isUpper() ? UInt32{shiftKey} : UInt32{0});
    ScriptStep(step);
  }
}

size_t PendingInput() { return Headless().PendingInput(); }

void RunInput() {
  // Repeated until the queue is empty, because handlers may script further steps while the earlier
  // ones play.
  while (!Headless().mInput.empty()) {
    // The queue is sorted by time, so its last element is the latest.
    const double last = Headless().mInput.back().time;
    RunFor(std::max(last - Now(), 0.0));
    // The clock has reached the last step but it is still queued, so one more turn delivers it.
    if (!Headless().mInput.empty() && Headless().mInput.back().time <= Now() + 1e-9) Step();
  }
  RunUntilIdle();
}

// --- Rendering and capture ---

UInt32 Image::Pixel(int inX, int inY) const {
  // Outside the image, and in an empty one, every pixel reads as 0, which is fully transparent.
  if (inX < 0 || inY < 0 || inX >= width || inY >= height) return 0;
  // Stored row after row from the top: in an image 10 wide, the pixel at x 3, y 2 is number 23.
  return pixels[static_cast<size_t>(inY) * static_cast<size_t>(width) + static_cast<size_t>(inX)];
}

bool Image::Save(const std::string& inPath) const {
  if (width <= 0 || height <= 0) return false;
  QImage image(width, height, QImage::Format_ARGB32);
  for (int y = 0; y < height; ++y) {
    // Copied a row at a time through scanLine, which leaves the layout of the rows to QImage.
    // Pixels must hold width times height values.
    std::memcpy(image.scanLine(y), &pixels[static_cast<size_t>(y) * static_cast<size_t>(width)],
                static_cast<size_t>(width) * 4);
  }
  QDir().mkpath(QFileInfo(QString::fromStdString(inPath)).absolutePath());
  return image.save(QString::fromStdString(inPath), "PNG");
}

namespace {

Image ImageOf(QImage inImage) {
  Image image;
  // The renderings use premultiplied colours; this gives them their full strength back. A
  // half-transparent red of 0x80800000 becomes 0x80FF0000, so tests compare plain alpha, red,
  // green and blue.
  inImage = inImage.convertToFormat(QImage::Format_ARGB32);
  image.width = inImage.width();
  image.height = inImage.height();
  image.pixels.resize(static_cast<size_t>(image.width) * static_cast<size_t>(image.height));
  for (int y = 0; y < image.height; ++y) {
    std::memcpy(&image.pixels[static_cast<size_t>(y) * static_cast<size_t>(image.width)], inImage.constScanLine(y),
                static_cast<size_t>(image.width) * 4);
  }
  return image;
}

}  // namespace

Image Render(ControlRef inView, double inRatio) {
  QWidget* widget = platform::toolbox::WidgetOf(inView);
  if (widget == nullptr || inRatio <= 0) return {};
  // Sized in device pixels: a view of 100 by 50 at ratio 2 gives an image of 200 by 100. A view of
  // no size gives a null image and so an empty result.
  QImage image(static_cast<int>(std::lround(widget->width() * inRatio)),
               static_cast<int>(std::lround(widget->height() * inRatio)), QImage::Format_ARGB32_Premultiplied);
  if (image.isNull()) return {};
  // Set before rendering, so the painter scales the drawing and the view still draws in its own
  // coordinates.
  image.setDevicePixelRatio(inRatio);
  image.fill(Qt::transparent);
  // Leaves out the flag for the window background, so whatever the view does not paint stays
  // transparent.
  widget->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
  return ImageOf(image);
}

Image PaintAlone(ControlRef inView) {
  QWidget* widget = platform::toolbox::WidgetOf(inView);
  if (widget == nullptr) return {};
  QImage image(widget->size(), QImage::Format_ARGB32_Premultiplied);
  if (image.isNull()) return {};
  image.fill(Qt::transparent);
  QPainter painter(&image);
  if (!platform::toolbox::PaintViewInto(widget, painter, QRegion(widget->rect()))) return {};
  // The painter must have finished with the image before its pixels are read.
  painter.end();
  return ImageOf(image);
}

Image Render(WindowRef inWindow) {
  QWidget* structure = platform::toolbox::TBWindowStructure(inWindow);
  if (structure == nullptr) return {};
  QImage image(structure->size(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  // With the default flags, so unlike the rendering of a single view this includes the window
  // background.
  structure->render(&image);
  return ImageOf(image);
}

Image Render(WindowRef inWindow, MenuRef inOpenMenu) {
  const QImage image = platform::toolbox::RenderWithOpenMenu(inWindow, inOpenMenu);
  return image.isNull() ? Image{} : ImageOf(image);
}

Image Render(WindowRef inWindow, ControlRef inMenuControl, const std::vector<MenuRef>& inOpenSubmenus) {
  const QImage image = platform::toolbox::RenderWithOpenControlMenu(inWindow, inMenuControl, inOpenSubmenus);
  return image.isNull() ? Image{} : ImageOf(image);
}

Image RenderNavSheet(size_t inPendingIndex) {
  const TBNavRequest* request = Headless().PendingNavSheet(inPendingIndex);
  if (request == nullptr) return {};
  // A dialog of its own, made only for the picture. The sheet stays pending and can still be
  // answered by the script.
  std::unique_ptr<QDialog> dialog = platform::toolbox::MakeNavDialog(*request, nullptr);
  dialog->setAttribute(Qt::WA_DontShowOnScreen);
  dialog->show();
  const QImage image = dialog->grab().toImage();
  dialog->hide();
  // Must run before the dialog is destroyed at the end of this function, as Qt deletes the
  // children of a widget along with it.
  platform::toolbox::NavAnswerOf(*request, *dialog, QDialog::Rejected);  // a custom area goes back to its window
  return ImageOf(image);
}

// Renders the whole view for each call. To look at many pixels, keep one Image and ask that.
UInt32 Pixel(ControlRef inView, int inX, int inY) { return Render(inView).Pixel(inX, inY); }

std::vector<TBDrawingCall> RecordDrawing(ControlRef inView) {
  std::vector<TBDrawingCall> calls;
  platform::toolbox::SetDrawingRecording(inView, &calls);
  Render(inView);
  // The recording points to the local list, so it must be switched off before the function
  // returns.
  platform::toolbox::SetDrawingRecording(inView, nullptr);
  return calls;
}

HelpTagTexts HelpTag(ControlRef inView) {
  HelpTagTexts texts;
  platform::toolbox::HelpTexts(inView, &texts.main, &texts.extended);
  return texts;
}

void SetColorScheme(ColorScheme inScheme) {
  // The style and font stay those of the start-up; only the palette changes.
  static ColorScheme sShown = ColorScheme::kLight;
  // Remembers the scheme last set, taking light as the one at start-up. Without a change nothing
  // is done, which spares every widget a palette change at each Reset.
  if (inScheme == sShown) return;
  sShown = inScheme;
  QApplication::setPalette(platform::toolbox::SchemePalette(
      inScheme == ColorScheme::kDark ? platform::toolbox::TBColorScheme::kDark : platform::toolbox::TBColorScheme::kLight));
}

std::vector<std::string> TraceNotes() { return platform::toolbox::TraceNotes(); }

}  // namespace TBTest
