// What the suites of the editor's sheets share: a document's command handler that records what it
// obeys (with a copy of the parameter record and whether its commands were locked then), an editor-sized
// document window to show the sheets on, the sheet shown on it, a button pressed as the user presses it,
// the view a sheet made in front of a placeholder and its text, and the screenshots of a sheet.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "ClassLib/LException.h"
#include "Core/Objects/CCommandHandler.h"
#include "CoreFoundation/CFString.h"
#include "GUI/Toolkit/Dialogs/CXDialog.h"
#include "GUI/Toolkit/Fields/CXEditNumCntrl.h"
#include "GUI/Toolkit/Views/CXView.h"
#include "GUI/Toolkit/Windows/CXSheetDLG.h"
#include "Toolbox/HIView.h"
#include "Toolbox/MacWindows.h"
#include "Toolbox/Testing/TBTest.h"

namespace editor_test {

inline std::string Utf8(CFStringRef inText) {
  if (inText == nullptr) return {};
  std::string text(size_t(CFStringGetLength(inText)) * 4 + 1, '\0');
  CFStringGetCString(inText, text.data(), CFIndex(text.size()), kCFStringEncodingUTF8);
  text.resize(std::strlen(text.c_str()));
  return text;
}

// A document's handler: every command obeyed with a copy of the first bytes of its parameter.
class CRecordingHandler : public CCommandHandler {
public:
  struct Obeyed {
    SInt32 command = 0;
    std::vector<UInt8> param;
    bool locked = false;  // the commands were locked when it came
  };
  // How many bytes of a parameter are kept (the size of the record the test expects).
  size_t paramSize = 0;
  std::vector<Obeyed> obeyed;

  Boolean ObeyCommand(SInt32 inCommand, void* ioParam) override {
    Obeyed entry;
    entry.command = inCommand;
    entry.locked = AreCmdsLocked() != 0;
    if (ioParam != nullptr && paramSize > 0) {
      const auto* bytes = static_cast<const UInt8*>(ioParam);
      entry.param.assign(bytes, bytes + paramSize);
    }
    obeyed.push_back(std::move(entry));
    return true;
  }
  template <class T>
  T Param(size_t inIndex = 0) const {
    T value{};
    EXPECT_LT(inIndex, obeyed.size());
    if (inIndex < obeyed.size() && obeyed[inIndex].param.size() >= sizeof(T))
      std::memcpy(&value, obeyed[inIndex].param.data(), sizeof(T));
    return value;
  }
};

// The user enters a value in a numeric field: the field takes it (within its range) and tells its receivers.
inline void Enter(CXEditNumCntrl* inField, SInt32 inValue) {
  ASSERT_NE(inField, nullptr);
  inField->SetValue(inValue, 0);
  inField->BroadcastValueMessage();
}

// The control IDs of the sheets' OK and Cancel buttons.
inline constexpr SInt32 kOKButton = 1000;
inline constexpr SInt32 kCancelButton = 1001;

// The sheet drawn over its parent window as the desktop shows it: at the parent's top centre, edged by a
// line in the palette's Dark colour.
inline TBTest::Image SheetOverParent(WindowRef inParent, WindowRef inSheet, TBTest::ColorScheme inScheme) {
  TBTest::Image image = TBTest::Render(inParent);
  const TBTest::Image shown = TBTest::Render(inSheet);
  const int left = (image.width - shown.width) / 2;
  for (int y = 0; y < shown.height && y < image.height; ++y)
    for (int x = 0; x < shown.width; ++x)
      if (left + x >= 0 && left + x < image.width)
        image.pixels[size_t(y) * size_t(image.width) + size_t(left + x)] = shown.Pixel(x, y);
  const UInt32 edge = inScheme == TBTest::ColorScheme::kDark ? 0xFF1A1A1Cu : 0xFF9F9F9Fu;
  for (int x = left - 1; x <= left + shown.width; ++x)
    if (x >= 0 && x < image.width && shown.height < image.height)
      image.pixels[size_t(shown.height) * size_t(image.width) + size_t(x)] = edge;
  for (int y = 0; y <= shown.height && y < image.height; ++y)
    for (int x : {left - 1, left + shown.width})
      if (x >= 0 && x < image.width) image.pixels[size_t(y) * size_t(image.width) + size_t(x)] = edge;
  return image;
}

class SheetTest : public ::testing::Test {
protected:
  void SetUp() override {
    mParent = MakeParent();
    ASSERT_NE(mParent, nullptr);
  }
  // A document window of an editor's size, shown.
  static WindowRef MakeParent() {
    const Rect content{100, 100, 100 + 480, 100 + 720};
    WindowRef window = nullptr;
    EXPECT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowStandardDocumentAttributes, &content, &window), noErr);
    if (window == nullptr) return nullptr;
    SetWindowTitleWithCFString(window, CFSTR("stereo.wav"));
    ShowWindow(window);
    return window;
  }
  void TearDown() override {
    // A sheet a test left open goes the way the user would close it.
    for (int i = 0; i < 4; ++i) {
      if (CXWindow* sheet = Shown<CXWindow>()) Press(*sheet, kCancelButton);
    }
    if (mParent != nullptr) DisposeWindow(mParent);
  }

  // The sheet shown on the parent, as its class (null when none or another class).
  template <class TSheet>
  TSheet* Shown() {
    for (const TBTest::WindowState& state : TBTest::Windows()) {
      WindowRef parent = nullptr;
      if (state.visible && state.window != mParent && GetSheetWindowParent(state.window, &parent) == noErr &&
          parent == mParent)
        return dynamic_cast<TSheet*>(CXWindow::GetCXWindowFromWindowRef(state.window));
    }
    return nullptr;
  }
  bool SheetShown() { return Shown<CXWindow>() != nullptr; }

  // The user clicks the button (OK or Cancel): its command goes from the control to the sheet.
  static void Press(CXWindow& inWindow, SInt32 inButton) {
    ControlRef button = inWindow.FindControlByID('cxDL', inButton);
    ASSERT_NE(button, nullptr);
    TBTest::Click(button);
    TBTest::RunUntilIdle();
  }

  // OK pressed: the one command the sheet sent, after unlocking the commands, and its record.
  template <class TMsg>
  TMsg SentOnOK(CXWindow& inSheet, SInt32 inCommand) {
    mHandler.obeyed.clear();
    Press(inSheet, kOKButton);
    EXPECT_EQ(mHandler.obeyed.size(), 1u);
    if (mHandler.obeyed.empty()) return TMsg{};
    EXPECT_EQ(mHandler.obeyed[0].command, inCommand);
    EXPECT_FALSE(mHandler.obeyed[0].locked);
    return mHandler.Param<TMsg>();
  }

  // The toolkit view made in front of the placeholder (same frame, same superview).
  static CXView* ViewOver(const CXWindow& inWindow, OSType inSignature, SInt32 inNumber) {
    ControlRef placeholder = inWindow.FindControlByID(inSignature, inNumber);
    if (placeholder == nullptr) return nullptr;
    HIRect frame{};
    HIViewGetFrame(placeholder, &frame);
    for (HIViewRef view = HIViewGetFirstSubview(HIViewGetSuperview(placeholder)); view != nullptr;
         view = HIViewGetNextView(view)) {
      if (view == placeholder) continue;
      HIRect other{};
      HIViewGetFrame(view, &other);
      CXView* object = CXView::GetXViewRef(view);
      if (object != nullptr && CGRectEqualToRect(frame, other)) return object;
    }
    return nullptr;
  }
  // The text of that view ("<none>" when the sheet made none there).
  static std::string TextOf(const CXWindow& inWindow, SInt32 inNumber, OSType inSignature = 'TxCT') {
    CXView* view = ViewOver(inWindow, inSignature, inNumber);
    if (view == nullptr) return "<none>";
    CFStringRef text = view->GetDescriptor();
    std::string utf8 = Utf8(text);
    if (text != nullptr) CFRelease(text);
    return utf8;
  }

  // The sheet the action opens on the window and handler it is given (an editor-sized window, a handler
  // of its own), at the window's top centre as the desktop shows it, light and dark, into the build's
  // screenshot folder (<name>-light.png, <name>-dark.png). Each scheme gets a window and a sheet of its
  // own (a palette is taken when a window is made); the sheet is cancelled afterwards.
  void SaveScreenshots(const std::string& inName, const std::function<void(WindowRef, CCommandHandler*)>& inOpen) {
    const std::string folder = std::string(TPH_BUNDLE_DIR) + "/../Screenshots/";
    WindowRef parent = mParent;
    for (auto [scheme, suffix] : {std::pair{TBTest::ColorScheme::kLight, "light"}, {TBTest::ColorScheme::kDark, "dark"}}) {
      SCOPED_TRACE(suffix);
      TBTest::SetColorScheme(scheme);
      mParent = MakeParent();
      CRecordingHandler handler;
      inOpen(mParent, &handler);
      CXWindow* sheet = Shown<CXWindow>();
      EXPECT_NE(sheet, nullptr);
      if (sheet != nullptr) {
        const TBTest::Image image = SheetOverParent(mParent, sheet->GetWindowRef(), scheme);
        EXPECT_TRUE(image.Save(folder + inName + "-" + suffix + ".png"));
        Press(*sheet, kCancelButton);
      }
      DisposeWindow(mParent);
    }
    mParent = parent;
    TBTest::SetColorScheme(TBTest::ColorScheme::kLight);
  }

  // Layout rules of a sheet of the nib: at most 560 wide and the parent's width - 48, at most 480 high,
  // OK's right edge 12 from the right, the buttons, fields and popups 28 high.
  void ExpectSheetLayout(CXWindow& inSheet, bool inHasFields = true) {
    Rect sheet{};
    Rect parent{};
    ASSERT_EQ(GetWindowBounds(inSheet.GetWindowRef(), kWindowContentRgn, &sheet), noErr);
    ASSERT_EQ(GetWindowBounds(mParent, kWindowContentRgn, &parent), noErr);
    const int width = sheet.right - sheet.left;
    EXPECT_LE(width, 560);
    EXPECT_LE(width, parent.right - parent.left - 48);
    EXPECT_LE(sheet.bottom - sheet.top, 480);
    ControlRef ok = inSheet.FindControlByID('cxDL', kOKButton);
    ASSERT_NE(ok, nullptr);
    HIRect frame{};
    HIViewGetFrame(ok, &frame);
    EXPECT_EQ(int(frame.origin.x + frame.size.width), width - 12);
    EXPECT_EQ(int(frame.size.height), 28);
    // Every field and popup of the nib 28 high.
    ControlRef content = nullptr;
    ASSERT_EQ(GetRootControl(inSheet.GetWindowRef(), &content), noErr);
    int fields = 0;
    for (HIViewRef view = HIViewGetFirstSubview(content); view != nullptr; view = HIViewGetNextView(view)) {
      ControlID id{};
      if (GetControlID(view, &id) != noErr) continue;
      if (id.signature != 'TxCT' && id.signature != 'flEc' && id.signature != 'rsmD' && id.signature != 'LpmD') continue;
      HIRect field{};
      HIViewGetFrame(view, &field);
      if (id.signature == 'rsmD' && id.id == 2200) continue;  // the radio group holds a column of radios
      EXPECT_EQ(int(field.size.height), 28) << std::string(reinterpret_cast<const char*>(&id.signature), 4) << " " << id.id;
      ++fields;
    }
    EXPECT_EQ(fields > 0, inHasFields);
  }

  WindowRef mParent = nullptr;
  CRecordingHandler mHandler;
};

// A test of one sheet class whose OK sends a TMsg (void: none): Open passes the parent, the handler and the
// arguments to its ExecuteDialog, and answers the sheet shown.
template <class TSheet, class TMsg = void>
class SheetOf : public SheetTest {
protected:
  void SetUp() override {
    SheetTest::SetUp();
    if constexpr (!std::is_void_v<TMsg>) mHandler.paramSize = sizeof(TMsg);
  }
  template <class... TArgs>
  TSheet* Open(TArgs... inArgs) {
    EXPECT_EQ(TSheet::ExecuteDialog(mParent, &mHandler, inArgs...), 0);
    return Shown<TSheet>();
  }
};

}  // namespace editor_test
