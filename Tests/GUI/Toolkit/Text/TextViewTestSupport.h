// What the text views' and numeric fields' tests share: the application's text styles installed for a
// test, the Core Graphics calls of one name, a receiver that keeps every message with the 32-bit value its
// parameter points to (as a long and as a float), and length-prefixed texts.
#pragma once

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Core/Objects/CReceiver.h"
#include "GUI/Toolkit/Dialogs/CXTextInputDLG.h"
#include "GUI/Toolkit/Text/CAppTextTraits.h"
#include "GUI/Toolkit/Text/CTESNTextTraits.h"
#include "GUI/Toolkit/Views/ToolkitTestViews.h"
#include "Toolbox/Testing/TBTest.h"

namespace toolkit_test {

inline std::vector<TBDrawingCall> CallsNamed(const std::vector<TBDrawingCall>& inCalls, const std::string& inName) {
  std::vector<TBDrawingCall> found;
  for (const TBDrawingCall& call : inCalls) {
    if (call.call == inName) found.push_back(call);
  }
  return found;
}

class ValueLog : public CReceiver {
public:
  struct Entry {
    SInt32 message;
    bool hasParameter;
    SInt32 asLong;
    float asFloat;
  };
  std::vector<Entry> entries;
  std::function<void()> onMessage;  // run at each message

  SInt16 ListenToMessageFromController(SInt32 inMessage, void* ioParam) override {
    Entry entry{inMessage, ioParam != nullptr, 0, 0};
    if (ioParam != nullptr) {
      std::memcpy(&entry.asLong, ioParam, 4);
      std::memcpy(&entry.asFloat, ioParam, 4);
    }
    entries.push_back(entry);
    if (onMessage) onMessage();
    return 0;
  }
  size_t Count(SInt32 inMessage) const {
    size_t n = 0;
    for (const Entry& e : entries) n += e.message == inMessage ? 1 : 0;
    return n;
  }
};

inline std::string Text(const unsigned char* inText) {
  return std::string(reinterpret_cast<const char*>(inText + 1), inText[0]);
}

inline void Put(Str255 outText, const std::string& inText) {
  outText[0] = static_cast<UInt8>(std::min<size_t>(inText.size(), 255));
  std::memcpy(outText + 1, inText.data(), outText[0]);
}

// The descriptor of a toolkit view as UTF-8.
inline std::string DescriptorOf(CXView* inView) {
  CFStringRef text = inView->GetDescriptor();
  if (text == nullptr) return {};
  char buffer[1024] = {};
  CFStringGetCString(text, buffer, sizeof(buffer), kCFStringEncodingUTF8);
  CFRelease(text);
  return buffer;
}

// An input dialog's control by ID (its text field: kCXTextInputFieldID), and the field's text replaced as
// a user's typing would.
inline ControlRef DialogControl(WindowRef inDialog, SInt32 inID) {
  ControlRef control = nullptr;
  const ControlID id{kCXTextInputSignature, inID};
  GetControlByID(inDialog, &id, &control);
  return control;
}
inline void SetDialogText(WindowRef inDialog, const std::string& inText) {
  CFStringRef text = CFStringCreateWithCString(nullptr, inText.c_str(), kCFStringEncodingUTF8);
  SetControlData(DialogControl(inDialog, kCXTextInputFieldID), kControlEntireControl, kControlEditTextCFStringTag,
                 sizeof(text), &text);
  CFRelease(text);
}

// The view window of the toolkit's tests with the application's text styles installed.
class TextViewTest : public ViewWindowTest {
protected:
  void SetUp() override {
    ViewWindowTest::SetUp();
    TBSetNibRoot("");  // the input dialogs are the bundle's
    CAppTextTraits::AssignCAppTextTraitsStaticInstance(new CTESNTextTraits);
  }
  void TearDown() override {
    CAppTextTraits::DisposeCAppTextTraitsStaticInstance();
    ViewWindowTest::TearDown();
  }
  HIViewRef Pane() { return mWindow->FindControlByID('tPan', 1); }
};

}  // namespace toolkit_test
