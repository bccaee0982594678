/*
 * Opens the nib once at construction; a failed open is reported again by each create call, which
 * first nulls the caller's output.
 */
#include "Toolbox/HIFramework/TNib.h"

// mNib is declared before mStatus, so its null default is set before CreateNibReference writes it;
// the reverse order would wipe the reference.
TNib::TNib(CFStringRef inNibName) : mStatus(CreateNibReference(inNibName, &mNib)) {}

TNib::~TNib() {
  if (mNib != nullptr) DisposeNibReference(mNib);
}

OSStatus TNib::CreateWindow(CFStringRef inName, WindowRef* outWindow) const {
  if (outWindow != nullptr) *outWindow = nullptr;
  if (mNib == nullptr) return mStatus != noErr ? mStatus : OSStatus{paramErr};
  return CreateWindowFromNib(mNib, inName, outWindow);
}

OSStatus TNib::CreateMenu(CFStringRef inName, MenuRef* outMenu) const {
  if (outMenu != nullptr) *outMenu = nullptr;
  if (mNib == nullptr) return mStatus != noErr ? mStatus : OSStatus{paramErr};
  return CreateMenuFromNib(mNib, inName, outMenu);
}
