// Process Manager calls of the current process, answered from the main bundle's Info.txt; the process's
// location is the bundle's folder.
#include "System/Processes.h"

#include <cstring>
#include <string>

#include "CoreFoundation/CFBundle.h"
#include "CoreFoundation/CFString.h"
#include "Files/Files.h"
#include "System/MainBundle.h"
#include "System/TextUtils.h"

namespace {

// Reads psn unchecked, so callers test for null first. Both words must match: {0, kNoProcess} and
// {1, kCurrentProcess} are refused.
bool IsCurrent(const ProcessSerialNumber* psn) {
  return psn->highLongOfPSN == 0 && psn->lowLongOfPSN == kCurrentProcess;
}

// An empty result stands for no bundle, no such key, a value that is not a string, or text that
// does not fit 255 UTF-8 bytes and the terminator. Callers cannot tell these apart, and
// GetProcessInformation still succeeds with them.
std::string InfoValue(const char* key) {
  CFBundleRef bundle = CFBundleGetMainBundle();
  if (bundle == nullptr) return {};
  CFTypeRef value = CFBundleGetValueForInfoDictionaryKey(bundle, __CFStringMakeConstantString(key));
  // The dictionary may hold other types under the key, so the type is tested before the cast to
  // CFStringRef below.
  if (value == nullptr || CFGetTypeID(value) != CFStringGetTypeID()) return {};
  char text[256] = "";
  if (!CFStringGetCString(static_cast<CFStringRef>(value), text, sizeof(text), kCFStringEncodingUTF8)) return {};
  return text;
}

// A four-character code from its text ("Tph+"); four question marks when the text is not four bytes.
OSType CodeOf(const std::string& text) {
  if (text.size() != 4) return 0x3F3F3F3F;  // four question marks
  OSType code = 0;
  // The first byte ends up highest: "Tph+" gives 0x5470682B. Without the UInt8 cast a byte above
  // 0x7F could sign-extend and overwrite the bytes already shifted in.
  for (char c : text) code = (code << 8) | static_cast<UInt8>(c);
  return code;
}

}  // namespace

OSErr GetCurrentProcess(ProcessSerialNumber* PSN) {
  if (PSN == nullptr) return paramErr;
  PSN->highLongOfPSN = 0;
  PSN->lowLongOfPSN = kCurrentProcess;
  return noErr;
}

OSErr GetProcessInformation(const ProcessSerialNumber* PSN, ProcessInfoRec* info) {
  if (PSN == nullptr || info == nullptr) return paramErr;
  // The caller sets the length before the call; it is an input and is not written back.
  if (info->processInfoLength != kProcessInfoRecOriginalLength && info->processInfoLength != sizeof(ProcessInfoRec)) {
    return paramErr;
  }
  if (!IsCurrent(PSN)) return procNotFound;
  info->processNumber = *PSN;
  info->processType = 'APPL';
  info->processSignature = CodeOf(InfoValue("CFBundleSignature"));
  info->processMode = 0;
  info->processLocation = nullptr;
  info->processSize = 0;
  info->processFreeMem = 0;
  info->processLauncher = ProcessSerialNumber{0, kNoProcess};
  info->processLaunchDate = 0;
  info->processActiveTime = 0;
  if (info->processName != nullptr) {
    std::string name = InfoValue("CFBundleName");
    // 31 bytes and the length byte fill the 32-byte buffer. A name of 30 ASCII bytes and then a
    // two-byte character is cut to 30, not through the character.
    UInt32 length = TextCutLength(reinterpret_cast<const UInt8*>(name.data()), static_cast<UInt32>(name.size()), 31);
    info->processName[0] = static_cast<UInt8>(length);
    std::memcpy(info->processName + 1, name.data(), length);
  }
  // With the length of 60 processAppSpec is ignored, even if set. This step comes last, so when it
  // fails the other fields are already filled in.
  if (info->processInfoLength == sizeof(ProcessInfoRec) && info->processAppSpec != nullptr) {
    FSRef bundle;
    OSErr err = GetProcessBundleLocation(PSN, &bundle);
    if (err == noErr) err = FSRefMakeFSSpec(&bundle, info->processAppSpec);
    if (err != noErr) return err;
  }
  return noErr;
}

OSErr GetProcessBundleLocation(const ProcessSerialNumber* PSN, FSRef* location) {
  if (PSN == nullptr || location == nullptr) return paramErr;
  if (!IsCurrent(PSN)) return procNotFound;
  const std::string root = platform::system::MainBundleRoot();
  if (root.empty()) return fnfErr;
  return FSPathMakeRef(reinterpret_cast<const UInt8*>(root.c_str()), location, nullptr);
}

// Compares the numbers alone and does not ask whether such a process exists: two copies of {0, 5}
// are the same, with noErr.
OSErr SameProcess(const ProcessSerialNumber* PSN1, const ProcessSerialNumber* PSN2, Boolean* result) {
  if (PSN1 == nullptr || PSN2 == nullptr || result == nullptr) return paramErr;
  *result = PSN1->highLongOfPSN == PSN2->highLongOfPSN && PSN1->lowLongOfPSN == PSN2->lowLongOfPSN;
  return noErr;
}
