// The desktop host: alerts as application-modal message boxes, sheets as window-modal ones that return at
// once, the real clock, the window system's beep, cursor and modifiers.
#pragma once

#include <QMessageBox>
#include <QPointer>
#include <map>
#include <memory>
#include <vector>

#include "Toolbox/Qt/Host/TBQtHost.h"

namespace platform::toolbox {

class TBDesktopHost final : public TBQtHost {
public:
  // Follows the window system's activation of the program (the application hears it, floating windows
  // with hideOnSuspend hide while it is inactive) and takes the menu bar's command keys before the
  // widget with the focus sees them.
  TBDesktopHost();
  ~TBDesktopHost() override;

  // True on X11 (xcb): plug-ins' editors embed themselves in our native windows.
  bool NativeEditorsAvailable() override;
  OSStatus AlertCreated(DialogRef inAlert) override;
  OSStatus RunAlert(DialogRef inAlert, DialogItemIndex* outItem) override;
  void SheetShown(DialogRef inSheet, WindowRef inParent) override;
  void SheetHidden(DialogRef inSheet) override;
  void AlertDisposed(DialogRef inAlert) override;
  void ExitToShell() override;
  OSStatus RunNavDialog(const TBNavRequest& inRequest, TBNavAnswer* outAnswer) override;
  OSStatus ShowNavSheet(const TBNavRequest& inRequest) override;
  void NavDialogEnded(NavDialogRef inDialog) override;
  // The window manager's frame around the content, as Qt reports it once the window is shown (0 before).
  Rect StructureWidths(WindowRef inWindow) override;
  bool PickColor(const std::string& inPrompt, const RGBColor& inColor, RGBColor* outColor) override;
  // The window system's drag (QDrag), blocking like TrackDrag.
  OSErr TrackDrag(DragRef inDrag) override;
  // The alert, file dialog or colour dialog running is rejected (and what the base ends).
  void EndModalForQuit() override;

private:
  // Runs the dialog application-modal until it ends (by the user or a quit signal); its result.
  int RunModal(QDialog& ioDialog);
  std::vector<QPointer<QDialog>> mModal;  // the dialogs running modally, innermost last
  std::map<DialogRef, QPointer<QMessageBox>> mSheets;
  std::map<NavDialogRef, QPointer<QDialog>> mNavSheets;
  std::unique_ptr<QObject> mCommandKeys;
};

}  // namespace platform::toolbox
