/*
 * Supplies the do-nothing defaults of a dialog client and the static functions that lead a plain
 * C-style callback back to a C++ object. A dialog calls a static function with the client pointer
 * it was given; the function tests the pointer and makes a virtual call, so a subclass's override
 * runs. The result goes back unchanged. No state is kept between calls, so the client must still
 * be alive when the dialog calls.
 */
#include "Core/Files/CXFileNavigationClient.h"

CXFileNavigationClient::~CXFileNavigationClient() = default;

// False here means that a client which overrides neither filter accepts no file by name or by
// type.
Boolean CXFileNavigationClient::SupportFileIdentifiedByDotExtension(CFStringRef) { return false; }
Boolean CXFileNavigationClient::SupportFileIdentifiedByOSType(UInt32) { return false; }
CFArrayRef CXFileNavigationClient::GetNavFilterTypeIdentifiers() { return nullptr; }
SInt32 CXFileNavigationClient::DoClose() { return 0; }
SInt32 CXFileNavigationClient::DoSave() { return 0; }
SInt32 CXFileNavigationClient::DoSaveAs() { return 0; }
SInt32 CXFileNavigationClient::DoSaveAs(CFURLRef, bool) { return 0; }
SInt32 CXFileNavigationClient::DoSaveACopyAs(CFURLRef, bool) { return 0; }
SInt32 CXFileNavigationClient::DoRevert() { return 0; }
SInt32 CXFileNavigationClient::DoOpen(CFURLRef) { return 0; }
CFStringRef CXFileNavigationClient::GetDescriptor() { return nullptr; }
CFStringRef CXFileNavigationClient::GetDefaultFileName() { return nullptr; }
WindowRef CXFileNavigationClient::GetWindow() const { return nullptr; }
UInt32 CXFileNavigationClient::GetFileType() const { return '****'; }
void CXFileNavigationClient::LockCmds() {}
void CXFileNavigationClient::UnlockCmds() {}

SInt32 CXFileNavigationClient::NavDoSaveCallback(CXFileNavigationClient* inClient, SInt32*) {
  // A default action returns 0, so -1 lets the caller tell a missing client from an action that
  // did nothing.
  return inClient != nullptr ? inClient->DoSave() : -1;
}

SInt32 CXFileNavigationClient::NavDoCloseCallback(CXFileNavigationClient* inClient, SInt32*) {
  return inClient != nullptr ? inClient->DoClose() : -1;
}

SInt32 CXFileNavigationClient::NavDoRevertCallback(CXFileNavigationClient* inClient, SInt32*) {
  return inClient != nullptr ? inClient->DoRevert() : -1;
}

SInt32 CXFileNavigationClient::NavDoSaveAsCallback(CFURLRef inURL, bool inReplacing, CXFileNavigationClient* inClient,
                                                   SInt32*) {
  // The two-argument overload is chosen here; overriding only the DoSaveAs without arguments
  // leaves this path at its default of 0.
  return inClient != nullptr ? inClient->DoSaveAs(inURL, inReplacing) : -1;
}

SInt32 CXFileNavigationClient::NavDoSaveACopyAsCallback(CFURLRef inURL, bool inReplacing,
                                                        CXFileNavigationClient* inClient, SInt32*) {
  return inClient != nullptr ? inClient->DoSaveACopyAs(inURL, inReplacing) : -1;
}

SInt32 CXFileNavigationClient::NavDoOpenCallback(CFURLRef inURL, CXFileNavigationClient* inClient, SInt32*) {
  return inClient != nullptr ? inClient->DoOpen(inURL) : -1;
}

unsigned char CXFileNavigationClient::NavNavSupportFileByDotExtCallback(CFStringRef inName,
                                                                        CXFileNavigationClient* inClient, SInt32*) {
  // 255 is nonzero and so tests as true, but it does not equal 1: test the result for nonzero, not
  // against true.
  if (inClient == nullptr) return 255;
  return inClient->SupportFileIdentifiedByDotExtension(inName);
}

unsigned char CXFileNavigationClient::NavNavSupportFileByOSTypeCallback(UInt32 inFileType,
                                                                        CXFileNavigationClient* inClient, SInt32*) {
  if (inClient == nullptr) return 255;
  return inClient->SupportFileIdentifiedByOSType(inFileType);
}
