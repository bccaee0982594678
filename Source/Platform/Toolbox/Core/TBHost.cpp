// The host seam and the null host.
#include <cstdio>
#include <cstdlib>

#include "CoreFoundation/CFString.h"
#include "System/MacErrors.h"
#include "Toolbox/Core/TBInternal.h"
#include "Toolbox/TBHost.h"

namespace {

TBHost& NullHost() {
  static auto* sHost = new TBHost;
  return *sHost;
}

TBHost* sHost = nullptr;

}  // namespace

TBHost::~TBHost() = default;

OSStatus TBHost::Fault(const char*) { return noErr; }
OSStatus TBHost::AlertCreated(DialogRef) { return unimpErr; }
OSStatus TBHost::RunAlert(DialogRef, DialogItemIndex* outItem) {
  if (outItem != nullptr) *outItem = 0;
  return unimpErr;
}
void TBHost::SheetShown(DialogRef, WindowRef) {}
void TBHost::SheetHidden(DialogRef) {}
void TBHost::AlertDisposed(DialogRef) {}
void TBHost::WindowCreated(WindowRef) {}
void TBHost::WindowDisposed(WindowRef) {}
void TBHost::WindowVisibilityChanged(WindowRef, bool) {}
void TBHost::WindowTitleChanged(WindowRef, CFStringRef) {}
void TBHost::Beep() {}
void TBHost::SetCursor(const TBCursorSpec&) {}
UInt32 TBHost::CurrentModifiers() { return 0; }

void TBHost::ExitToShell() {
  std::fflush(nullptr);
  std::_Exit(EXIT_FAILURE);
}

void TBSetHost(TBHost* inHost) { sHost = inHost; }

TBHost& TBGetHost() { return sHost != nullptr ? *sHost : NullHost(); }

namespace platform::toolbox {

std::string UTF8(CFStringRef inString) {
  if (inString == nullptr) return {};
  const CFIndex length = CFStringGetLength(inString);
  CFIndex used = 0;
  CFStringGetBytes(inString, CFRangeMake(0, length), kCFStringEncodingUTF8, 0, false, nullptr, 0, &used);
  std::string text(static_cast<size_t>(used), '\0');
  if (used > 0) {
    CFStringGetBytes(inString, CFRangeMake(0, length), kCFStringEncodingUTF8, 0, false,
                     reinterpret_cast<UInt8*>(text.data()), used, &used);
    text.resize(static_cast<size_t>(used));
  }
  return text;
}

}  // namespace platform::toolbox
