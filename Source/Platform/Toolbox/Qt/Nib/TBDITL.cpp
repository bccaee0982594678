// Dialog-item lists: a nib window whose views carry tbItem (1..n) — the items a Navigation custom area
// numbers — and the search of an item under a point.
#include <QWidget>
#include <cstdio>
#include <map>

#include "System/MacErrors.h"
#include "Toolbox/Core/TBInternal.h"
#include "Toolbox/Core/TBWindowRecord.h"
#include "Toolbox/Dialogs.h"
#include "Toolbox/IBCarbonRuntime.h"
#include "Toolbox/Qt/Host/TBQtHost.h"
#include "Toolbox/Qt/Views/TBViewRecord.h"
#include "Toolbox/Qt/Windows/TBQtWindow.h"

namespace platform::toolbox {

// The map sorts by item number, so outItems comes out in item order whatever the order of the
// widgets. A window without numbered items gives noErr and an empty list. On a gap the list is
// left partly filled: items 1, 2, 4 return the error with two records in it.
OSStatus TBQtHost::ListDialogItems(WindowRef inWindow, std::vector<ControlRef>* outItems) {
  outItems->clear();
  TBWindowWidgets* widgets = WidgetsOf(inWindow);
  if (widgets == nullptr || widgets->content == nullptr) return paramErr;
  std::map<int, ControlRef> items;
  for (QWidget* widget : widgets->content->findChildren<QWidget*>()) {
    ControlRef record = RecordOf(widget);
    const int item = record != nullptr ? record->mDialogItem : 0;  // the nib's tbItem, taken by the loader
    if (item == 0) continue;
    // The loader stores -1 for a tbItem that is no number or is below 1, so a bad value gets here
    // instead of passing for "no item"; emplace fails on a repeated number.
    if (item < 1 || !items.emplace(item, record).second) {
      Trace("a dialog-item list has a bad or repeated tbItem");
      return kIBCarbonRuntimeObjectNotOfRequestedType;
    }
  }
  int expected = 1;
  for (const auto& [item, record] : items) {
    if (item != expected++) {
      Trace("the items of a dialog-item list are not numbered 1 to n");
      return kIBCarbonRuntimeObjectNotOfRequestedType;
    }
    outItems->push_back(record);
  }
  return noErr;
}

OSStatus TBQtHost::MoveViewToWindow(ControlRef inView, WindowRef inWindow) {
  TBWindowWidgets* widgets = WidgetsOf(inWindow);
  QWidget* view = inView != nullptr ? inView->mWidget.data() : nullptr;
  if (widgets == nullptr || widgets->content == nullptr || view == nullptr) return paramErr;
  // Moving the content widget, or one that holds it, under itself would make a cycle of parents.
  if (view == widgets->content.data() || view->isAncestorOf(widgets->content.data())) return paramErr;
  // Read before setParent, which hides the widget and moves it to (0, 0). The numbers stay the
  // same but now count from the new content's origin.
  const QRect frame = view->geometry();
  const bool hidden = view->isHidden();
  view->setParent(widgets->content.data());
  view->setGeometry(frame);
  if (!hidden) view->show();
  inView->mOwner = inWindow;
  // Controls nested in the view have records of their own, which must name the new window too.
  for (QWidget* inner : view->findChildren<QWidget*>()) {
    if (OpaqueControlRef* record = RecordOf(inner)) record->mOwner = inWindow;
  }
  return noErr;
}

}  // namespace platform::toolbox

using platform::toolbox::WidgetsOf;

// Items are tried in list order, so the first visible one wins where frames overlap. The result
// counts from mItemBase: with a base of 5, a hit on the third entry gives 5 + 2 = 7.
DialogItemIndex FindDialogItem(DialogRef inDialog, Point inPoint) {
  if (inDialog == nullptr || !inDialog->mItemList) return -1;
  platform::toolbox::TBWindowWidgets* widgets = WidgetsOf(inDialog->mInfo.window);
  if (widgets == nullptr || widgets->content == nullptr) return -1;
  const QPoint point(inPoint.h, inPoint.v);
  for (size_t i = 0; i < inDialog->mItems.size(); ++i) {
    QWidget* widget = inDialog->mItems[i] != nullptr ? inDialog->mItems[i]->mWidget.data() : nullptr;
    if (widget == nullptr || !IsControlVisible(inDialog->mItems[i])) continue;
    // An item may lie inside another view, so its origin is mapped to the content widget before
    // the comparison with the point.
    const QRect frame(widget->mapTo(widgets->content.data(), QPoint(0, 0)), widget->size());
    if (frame.contains(point)) return static_cast<DialogItemIndex>(inDialog->mItemBase + static_cast<int>(i));
  }
  return -1;
}
