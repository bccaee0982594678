// What the picture views' tests share: a receiver that keeps every message with the long its parameter
// points to, and bundle names as strings.
#pragma once

#include <cstring>
#include <functional>

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

#include "Core/Objects/CReceiver.h"
#include "GUI/Toolkit/Views/CXButton.h"
#include "GUI/Toolkit/Views/CXViewCreator.h"
#include "GUI/Toolkit/Windows/CXWindow.h"
#include "CoreFoundation/CFString.h"
#include "CoreFoundation/Testing/CFTesting.h"
#include "ToolkitTestViews.h"

namespace toolkit_test {

class MessageLog : public CReceiver {
public:
  struct Entry {
    SInt32 message;
    SInt32 value;  // the long the parameter points to; -1 without one
    bool operator==(const Entry&) const = default;
  };
  std::vector<Entry> entries;
  std::function<void(SInt32)> onMessage;

  SInt16 ListenToMessageFromController(SInt32 inMessage, void* ioParam) override {
    entries.push_back(Entry{inMessage, ioParam != nullptr ? *static_cast<SInt32*>(ioParam) : -1});
    if (onMessage) onMessage(inMessage);
    return 0;
  }
  size_t Count(SInt32 inMessage) const {
    size_t n = 0;
    for (const Entry& e : entries) n += e.message == inMessage ? 1 : 0;
    return n;
  }
};

inline void PrintTo(const MessageLog::Entry& inEntry, std::ostream* outStream) {
  *outStream << "{" << inEntry.message << ", " << inEntry.value << "}";
}

// A string the caller releases.
inline CFStringRef Name(const char* inText) {
  return CFStringCreateWithCString(kCFAllocatorDefault, inText, kCFStringEncodingUTF8);
}

inline void FillName(Str255 outName, const char* inText) {
  outName[0] = static_cast<UInt8>(std::strlen(inText));
  std::memcpy(outName + 1, inText, outName[0]);
}

// A picture button of the kind from bundle faces (PNG), with its messages; null when it cannot be made.
enum class ButtonKind { kButton, kToggle, kPress };
struct ButtonFaces {
  const char* pressed = "ButtonPressed.png";
  const char* normal = "ButtonNormal.png";
  const char* on = "ButtonOn.png";
  const char* offPressed = "ButtonOffPressed.png";
  const char* icon = "";
  const char* text = "";
};
struct ButtonMessages {
  SInt32 value = 0;
  SInt32 first = 0;
  SInt32 press = 0;
};
inline CXButton* MakeButton(ButtonKind inKind, const ButtonFaces& inFaces, const ButtonMessages& inMessages,
                            const HIRect& inFrame, HIViewRef inParent) {
  auto fill = [&](CXButtonPrms& ioPrms) {
    FillName(ioPrms.mPressedName, inFaces.pressed);
    FillName(ioPrms.mNormalName, inFaces.normal);
    FillName(ioPrms.mIconName, inFaces.icon);
    FillName(ioPrms.mDescriptor, inFaces.text);
    ioPrms.mGraphicsKind = kCXImageKindPNG;
    ioPrms.mValueMessage = inMessages.value;
    ioPrms.mFirstMessage = inMessages.first;
  };
  if (inKind == ButtonKind::kToggle) {
    CXToggleButtonPrms prms;
    fill(prms);
    FillName(prms.mOnName, inFaces.on);
    FillName(prms.mOffPressedName, inFaces.offPressed);
    CXToggleButton* toggle = nullptr;
    CXToggleButton::Create(nullptr, &prms, inFrame, inParent, &toggle, nullptr);
    return toggle;
  }
  if (inKind == ButtonKind::kPress) {
    CXPressButtonPrms prms;
    fill(prms);
    prms.mPressMessage = inMessages.press;
    CXPressButton* press = nullptr;
    CXPressButton::Create(nullptr, &prms, inFrame, inParent, &press, nullptr);
    return press;
  }
  CXButtonPrms prms;
  fill(prms);
  CXButton* button = nullptr;
  CXButton::Create(nullptr, &prms, inFrame, inParent, &button, nullptr);
  return button;
}

// The view of class T made in place of the placeholder (signature, id) of the window; the code in outErr.
template <class T, class TPrms>
T* FromPlaceholder(CXWindow& inWindow, OSType inSignature, SInt32 inID, SInt32* outErr) {
  HIViewRef placeholder = nullptr;
  const ControlID id{inSignature, inID};
  GetControlByID(inWindow.GetWindowRef(), &id, &placeholder);
  return CXViewCreator<T, TPrms>::Create(placeholder, nullptr, 1, outErr);
}

// The test nib's window "Picture Cases" and its views made in place of its placeholders (a creation that
// answers a code fails the test).
class PictureCases : public CXWindow {
public:
  PictureCases() : CXWindow(CFSTR("ToolkitTests"), CFSTR("Picture Cases")) {}
  template <class T, class TPrms>
  T* Make(OSType inSignature, SInt32 inID) {
    SInt32 err = 0;
    T* view = FromPlaceholder<T, TPrms>(*this, inSignature, inID, &err);
    EXPECT_EQ(err, 0);
    return view;
  }
  HIViewRef Placeholder(OSType inSignature, SInt32 inID) {
    HIViewRef placeholder = nullptr;
    const ControlID id{inSignature, inID};
    GetControlByID(GetWindowRef(), &id, &placeholder);
    return placeholder;
  }
};

// The test window "View Window" shown, its pane ('tPan' 1) for the views a test makes, and the fixtures'
// bundle as the main bundle for the test's time.
class BundleViewWindowTest : public ViewWindowTest {
protected:
  void SetUp() override {
    CFTesting::SetMainBundleRoot(std::string(TPH_SOURCE_DIR) + "/Tests/GUI/Toolkit/Fixtures/Bundle");
    ViewWindowTest::SetUp();
    if (HasFatalFailure()) return;
    mWindow->Show();
    mPane = mWindow->FindControlByID('tPan', 1);
    ASSERT_NE(mPane, nullptr);
  }
  void TearDown() override {
    ViewWindowTest::TearDown();
    CFTesting::ClearMainBundleRoot();
  }
  HIViewRef mPane = nullptr;
};

}  // namespace toolkit_test
