// Core Foundation URLs: file URLs only. A URL holds the path's bytes as they are (names that are not
// UTF-8 survive), made absolute and lexically normalised ("." and ".." removed, no symbolic links
// resolved), and whether it names a folder. FSRef conversions live in the Files layer (Files/FSRefURL.h).
#pragma once

#include "CoreFoundation/CFBase.h"

typedef CFIndex CFURLPathStyle;
enum : CFURLPathStyle { kCFURLPOSIXPathStyle = 0, kCFURLHFSPathStyle = 1, kCFURLWindowsPathStyle = 2 };

CFTypeID CFURLGetTypeID();

// path in the program encoding; only the POSIX style is accepted (others give null). A relative path
// is taken from the current folder.
CFURLRef CFURLCreateWithFileSystemPath(CFAllocatorRef allocator, CFStringRef filePath, CFURLPathStyle pathStyle,
                                       Boolean isDirectory);
CFURLRef CFURLCreateFromFileSystemRepresentation(CFAllocatorRef allocator, const UInt8* buffer, CFIndex bufLen,
                                                 Boolean isDirectory);
// The path's bytes and a terminating zero; false when they do not fit in maxBufLen.
Boolean CFURLGetFileSystemRepresentation(CFURLRef url, Boolean resolveAgainstBase, UInt8* buffer, CFIndex maxBufLen);
CFStringRef CFURLCopyFileSystemPath(CFURLRef anURL, CFURLPathStyle pathStyle);
CFStringRef CFURLCopyLastPathComponent(CFURLRef url);  // "/" for the root
CFStringRef CFURLCopyPathExtension(CFURLRef url);      // null when the last name has none
// A name holding '/' or a zero character, or an empty name, gives null.
CFURLRef CFURLCreateCopyAppendingPathComponent(CFAllocatorRef allocator, CFURLRef url, CFStringRef pathComponent,
                                               Boolean isDirectory);
CFURLRef CFURLCreateCopyDeletingLastPathComponent(CFAllocatorRef allocator, CFURLRef url);  // the root stays
CFURLRef CFURLCreateCopyAppendingPathExtension(CFAllocatorRef allocator, CFURLRef url, CFStringRef extension);
CFURLRef CFURLCreateCopyDeletingPathExtension(CFAllocatorRef allocator, CFURLRef url);
CFURLRef CFURLCopyAbsoluteURL(CFURLRef relativeURL);
Boolean CFURLHasDirectoryPath(CFURLRef anURL);
// "file://" and the percent-encoded path (a folder ends with '/'); owned by the URL.
CFStringRef CFURLGetString(CFURLRef anURL);

#include <string>
#include <string_view>

namespace platform::cf {
// The path made absolute (from the current folder) with empty, "." and ".." components removed, without
// touching the disk: the form every file URL and file reference of the program holds.
std::string NormalizePath(std::string_view path);
}  // namespace platform::cf
