// Nib references: a nib is a folder of Qt Designer files under Resources/Nibs (spaces in names written
// '_'); the host's loader makes the windows.
#include <filesystem>
#include <new>
#include <string>

#include "CoreFoundation/CFString.h"
#include "System/MacErrors.h"
#include "Toolbox/Core/TBInternal.h"
#include "Toolbox/IBCarbonRuntime.h"
#include "Toolbox/TBHost.h"

// Turns a nib name into a checked folder path and hands that path to the host, which does the
// actual building of windows, menus and menu bars. CreateNibReference resolves the name under
// TBNibRoot and stores the folder in an OpaqueIBNibRef; the later calls only read it from there
// until DisposeNibReference deletes it. Functions with an out parameter set it to null before they
// look at their other arguments, so a failed call leaves null behind.
struct OpaqueIBNibRef {
  std::string folder;
};

namespace {

std::string& NibRootOverride() {
  // Allocated once and never deleted, so the reference stays valid even while static objects are
  // destroyed at exit.
  static auto* sRoot = new std::string;
  return *sRoot;
}

std::string Underscored(std::string inName) {
  for (char& c : inName) {
    if (c == ' ') c = '_';
  }
  return inName;
}

}  // namespace

void TBSetNibRoot(const std::string& inFolder) { NibRootOverride() = inFolder; }

std::string TBNibRoot() {
  // Worked out on each call, so TBSetNibRoot takes effect at once and setting an empty string goes
  // back to the bundle's folder. The result is empty when the bundle has no root either.
  if (!NibRootOverride().empty()) return NibRootOverride();
  const std::string root = platform::toolbox::MainBundleRoot();
  return root.empty() ? std::string() : root + "/Resources/Nibs";
}

std::string TBNibFileName(CFStringRef inName) { return Underscored(platform::toolbox::UTF8(inName)); }

OSStatus CreateNibReference(CFStringRef inNibName, IBNibRef* outNibRef) {
  if (outNibRef == nullptr) return paramErr;
  *outNibRef = nullptr;
  if (inNibName == nullptr) return paramErr;
  if (OSStatus fault = platform::toolbox::Host().Fault("CreateNibReference"); fault != noErr) return fault;
  const std::string name = TBNibFileName(inNibName);
  const std::string root = TBNibRoot();
  // The name must be one plain path component, so that the folder is a direct child of the root:
  // "Main Menu" becomes root/Main_Menu, while "a/b" or ".." counts as not found.
  if (root.empty() || name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") {
    return kIBCarbonRuntimeCantFindNibFile;
  }
  std::error_code error;
  const std::string folder = root + "/" + name;
  // The error_code overload reports a missing or unreadable path as false instead of throwing.
  if (!std::filesystem::is_directory(folder, error)) return kIBCarbonRuntimeCantFindNibFile;
  try {
    *outNibRef = new OpaqueIBNibRef{folder};
    return noErr;
  } catch (const std::bad_alloc&) {
    return memFullErr;
  }
}

OSStatus CreateNibReferenceWithCFBundle(CFBundleRef, CFStringRef inNibName, IBNibRef* outNibRef) {
  return CreateNibReference(inNibName, outNibRef);
}

void DisposeNibReference(IBNibRef inNibRef) { delete inNibRef; }

OSStatus CreateWindowFromNib(IBNibRef inNibRef, CFStringRef inName, WindowRef* outWindow) {
  if (outWindow == nullptr) return paramErr;
  *outWindow = nullptr;
  if (inNibRef == nullptr || inName == nullptr) return paramErr;
  if (OSStatus fault = platform::toolbox::Host().Fault("CreateWindowFromNib"); fault != noErr) return fault;
  return platform::toolbox::Host().CreateWindowFromNib(inNibRef->folder, inName, outWindow);
}

OSStatus CreateMenuFromNib(IBNibRef inNibRef, CFStringRef inName, MenuRef* outMenuRef) {
  if (outMenuRef == nullptr) return paramErr;
  *outMenuRef = nullptr;
  if (inNibRef == nullptr || inName == nullptr) return paramErr;
  if (OSStatus fault = platform::toolbox::Host().Fault("CreateMenuFromNib"); fault != noErr) return fault;
  return platform::toolbox::Host().CreateMenuFromNib(inNibRef->folder, inName, outMenuRef);
}

OSStatus SetMenuBarFromNib(IBNibRef inNibRef, CFStringRef inName) {
  if (inNibRef == nullptr || inName == nullptr) return paramErr;
  if (OSStatus fault = platform::toolbox::Host().Fault("SetMenuBarFromNib"); fault != noErr) return fault;
  return platform::toolbox::Host().SetMenuBarFromNib(inNibRef->folder, inName);
}
