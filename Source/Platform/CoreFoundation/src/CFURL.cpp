// File URLs: the absolute, lexically normalised path bytes and a folder flag.
#include "CoreFoundation/CFURL.h"

#include <unistd.h>

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "CFInternal.h"
#include "CoreFoundation/CFString.h"

using namespace platform::cf;

// Keeps a file URL as a normalised absolute path plus a folder flag, and answers every question
// from these without looking at the disk, apart from asking for the current folder when a path is
// relative. The creating functions check their input and pass a path to NewURL, which normalises
// it, settles the flag and makes the URL text once. The functions that derive a URL edit the path
// as text and go through NewURL again, so an existing URL is not changed. Functions that take a
// URL check it with Url first.
struct __CFURL : CFRuntimeBase {
  std::string mPath;  // absolute, normalised, no trailing '/' except for the root
  // Comes from the caller's flag, a trailing '/' or the path being the root; it does not say what
  // is on the disk.
  bool mIsDirectory = false;
  // Owned by the URL and released in FinalizeURL.
  CFStringRef mString = nullptr;  // the URL text, made with the URL
};

namespace {

void FinalizeURL(CFTypeRef cf) {
  auto* url = static_cast<const __CFURL*>(cf);
  if (url->mString != nullptr) CFRelease(url->mString);
  delete url;
}
// Compares bytes, so letter case counts, and "/a" as a folder differs from "/a" as a file.
Boolean EqualURLs(CFTypeRef a, CFTypeRef b) {
  auto* x = static_cast<const __CFURL*>(a);
  auto* y = static_cast<const __CFURL*>(b);
  return x->mPath == y->mPath && x->mIsDirectory == y->mIsDirectory;
}
CFHashCode HashURL(CFTypeRef cf) {
  CFHashCode hash = 2166136261u;
  // The folder flag is left out of the hash. Equal URLs still hash alike, and two that differ only
  // in the flag share a hash and are told apart by EqualURLs. The cast keeps bytes from 0x80 up
  // from being sign-extended.
  for (char c : static_cast<const __CFURL*>(cf)->mPath) hash = (hash ^ static_cast<UInt8>(c)) * 16777619u;
  return hash;
}
CFStringRef DescribeURL(CFTypeRef cf) { return CFStringCreateCopy(nullptr, static_cast<const __CFURL*>(cf)->mString); }

// Doubles the buffer while getcwd reports that it is too small. Any other error, or a failure with
// more than 1 MiB, gives the root, so the result is always an absolute path.
std::string CurrentFolder() {
  std::vector<char> buffer(4096);
  while (getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE || buffer.size() > (1u << 20)) return "/";
    buffer.resize(buffer.size() * 2);
  }
  return buffer.data();
}

// Works byte by byte, so the result is plain ASCII: a space becomes %20, and "é" in UTF-8 becomes
// %C3%A9. The caller owns the returned string.
CFStringRef MakeURLString(const std::string& path, bool isDirectory) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string text = "file://";
  for (char c : path) {
    UInt8 b = static_cast<UInt8>(c);
    bool plain = (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') ||
                 std::strchr("/-._~!$&'()*+,;=:@", b) != nullptr;
    // strchr also finds the terminating zero of its list, so a zero byte would count as plain
    // without the second test.
    if (plain && b != 0) {
      text.push_back(c);
    } else {
      text.push_back('%');
      text.push_back(kHex[b >> 4]);
      text.push_back(kHex[b & 0xF]);
    }
  }
  if (isDirectory && path != "/") text.push_back('/');
  return CFStringCreateWithBytes(nullptr, reinterpret_cast<const UInt8*>(text.data()), static_cast<CFIndex>(text.size()),
                                 kCFStringEncodingASCII, false);
}

CFURLRef NewURL(std::string_view path, bool isDirectory) {
  auto* url = new __CFURL;
  InitRuntimeBase(url, kURLTypeID);
  url->mPath = platform::cf::NormalizePath(path);
  // Must follow the normalisation, since a path such as "/a/.." only then turns out to be the
  // root. The URL text in turn needs both final values.
  url->mIsDirectory = isDirectory || url->mPath == "/";
  url->mString = MakeURLString(url->mPath, url->mIsDirectory);
  return url;
}

const __CFURL* Url(CFURLRef u, const char* what) {
  if (u == nullptr || !IsType(u, kURLTypeID)) {
    ReportAssertion(what);
    return nullptr;
  }
  return u;
}

// Expects a normalised path. The view points into it, so the string must outlive the result. The
// root is its own name, as cutting after its slash would leave nothing.
std::string_view LastComponent(const std::string& path) {
  if (path == "/") return path;
  return std::string_view(path).substr(path.rfind('/') + 1);
}

// The position of the extension's dot in the last name, or npos ("name." and ".hidden" have none).
size_t ExtensionDot(const std::string& path) {
  std::string_view name = LastComponent(path);
  size_t dot = name.rfind('.');
  if (path == "/" || dot == std::string_view::npos || dot == 0 || dot + 1 == name.size()) return std::string::npos;
  // Turns the position in the name into one in the path. For "/a/b.txt" the sizes are 8 and 5 and
  // the dot is at 1, which gives 4.
  return path.size() - name.size() + dot;
}

}  // namespace

// Resolves "." and ".." on the text alone, so symbolic links are not followed. "/a/./b//../c"
// becomes "/a/c".
std::string platform::cf::NormalizePath(std::string_view path) {
  std::string full;
  if (path.empty() || path[0] != '/') {
    full = CurrentFolder();
    full.push_back('/');
  }
  full.append(path);
  // These views point into full, which must not change from here on.
  std::vector<std::string_view> parts;
  std::string_view rest(full);
  while (!rest.empty()) {
    size_t slash = rest.find('/');
    std::string_view part = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      // A ".." at the root has nothing to remove and is dropped, so the path cannot climb above
      // "/".
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(part);
  }
  std::string normalized;
  for (std::string_view part : parts) {
    normalized.push_back('/');
    normalized.append(part);
  }
  return normalized.empty() ? "/" : normalized;
}

const ClassSpec platform::cf::kURLClass = {"CFURL", FinalizeURL, EqualURLs, HashURL, DescribeURL};

CFTypeID CFURLGetTypeID() { return kURLTypeID; }

CFURLRef CFURLCreateWithFileSystemPath(CFAllocatorRef, CFStringRef filePath, CFURLPathStyle pathStyle,
                                       Boolean isDirectory) {
  if (pathStyle != kCFURLPOSIXPathStyle || filePath == nullptr || !IsType(filePath, kStringTypeID)) return nullptr;
  std::string path = StringToUTF8(filePath);
  if (path.empty() || path.find('\0') != std::string::npos) return nullptr;
  // The trailing '/' has to be noticed here, because normalising removes it.
  return NewURL(path, isDirectory || path.back() == '/');
}

CFURLRef CFURLCreateFromFileSystemRepresentation(CFAllocatorRef, const UInt8* buffer, CFIndex bufLen,
                                                 Boolean isDirectory) {
  if (buffer == nullptr || bufLen <= 0) return nullptr;
  std::string_view path(reinterpret_cast<const char*>(buffer), static_cast<size_t>(bufLen));
  path = path.substr(0, path.find('\0'));  // a terminating zero inside the length ends the path
  if (path.empty()) return nullptr;
  return NewURL(path, isDirectory || path.back() == '/');
}

Boolean CFURLGetFileSystemRepresentation(CFURLRef url, Boolean, UInt8* buffer, CFIndex maxBufLen) {
  const __CFURL* u = Url(url, "CFURLGetFileSystemRepresentation of no URL");
  if (u == nullptr || buffer == nullptr || maxBufLen <= 0) return false;
  // The extra byte is for the terminator: a path of 4 bytes needs a buffer of 5. A buffer that is
  // too small receives an empty string, not a cut path.
  if (static_cast<CFIndex>(u->mPath.size()) + 1 > maxBufLen) {
    buffer[0] = 0;
    return false;
  }
  std::memcpy(buffer, u->mPath.data(), u->mPath.size());
  buffer[u->mPath.size()] = 0;
  return true;
}

CFStringRef CFURLCopyFileSystemPath(CFURLRef anURL, CFURLPathStyle pathStyle) {
  const __CFURL* u = Url(anURL, "CFURLCopyFileSystemPath of no URL");
  if (u == nullptr || pathStyle != kCFURLPOSIXPathStyle) return nullptr;
  return CreateStringFromText(DecodeProgramText(u->mPath));
}

CFStringRef CFURLCopyLastPathComponent(CFURLRef url) {
  const __CFURL* u = Url(url, "CFURLCopyLastPathComponent of no URL");
  if (u == nullptr) return nullptr;
  return CreateStringFromText(DecodeProgramText(LastComponent(u->mPath)));
}

CFStringRef CFURLCopyPathExtension(CFURLRef url) {
  const __CFURL* u = Url(url, "CFURLCopyPathExtension of no URL");
  if (u == nullptr) return nullptr;
  size_t dot = ExtensionDot(u->mPath);
  // No extension gives null rather than an empty string, so callers must test the result.
  if (dot == std::string::npos) return nullptr;
  return CreateStringFromText(DecodeProgramText(std::string_view(u->mPath).substr(dot + 1)));
}

CFURLRef CFURLCreateCopyAppendingPathComponent(CFAllocatorRef, CFURLRef url, CFStringRef pathComponent,
                                               Boolean isDirectory) {
  const __CFURL* u = Url(url, "CFURLCreateCopyAppendingPathComponent of no URL");
  if (u == nullptr || pathComponent == nullptr || !IsType(pathComponent, kStringTypeID)) return nullptr;
  std::string name = StringToUTF8(pathComponent);
  if (name.empty() || name.find('/') != std::string::npos || name.find('\0') != std::string::npos) return nullptr;
  // For the root this makes "//name", and normalising removes the doubled slash.
  return NewURL(u->mPath + "/" + name, isDirectory);
}

CFURLRef CFURLCreateCopyDeletingLastPathComponent(CFAllocatorRef, CFURLRef url) {
  const __CFURL* u = Url(url, "CFURLCreateCopyDeletingLastPathComponent of no URL");
  if (u == nullptr) return nullptr;
  // Lets the normaliser drop the last name: "/a/b/.." becomes "/a". The root stays the root, and a
  // parent is always a folder.
  return NewURL(u->mPath + "/..", true);
}

CFURLRef CFURLCreateCopyAppendingPathExtension(CFAllocatorRef, CFURLRef url, CFStringRef extension) {
  const __CFURL* u = Url(url, "CFURLCreateCopyAppendingPathExtension of no URL");
  // The root has no name that could take an extension.
  if (u == nullptr || extension == nullptr || !IsType(extension, kStringTypeID) || u->mPath == "/") return nullptr;
  std::string ext = StringToUTF8(extension);
  if (ext.empty() || ext.find('/') != std::string::npos || ext.find('\0') != std::string::npos) return nullptr;
  return NewURL(u->mPath + "." + ext, u->mIsDirectory);
}

CFURLRef CFURLCreateCopyDeletingPathExtension(CFAllocatorRef, CFURLRef url) {
  const __CFURL* u = Url(url, "CFURLCreateCopyDeletingPathExtension of no URL");
  if (u == nullptr) return nullptr;
  size_t dot = ExtensionDot(u->mPath);
  // Without an extension the result is a new URL equal to the old one. The name is never emptied,
  // since ExtensionDot ignores a dot at its start.
  return NewURL(dot == std::string::npos ? u->mPath : u->mPath.substr(0, dot), u->mIsDirectory);
}

CFURLRef CFURLCopyAbsoluteURL(CFURLRef relativeURL) {
  const __CFURL* u = Url(relativeURL, "CFURLCopyAbsoluteURL of no URL");
  // The path is already absolute, so the same object is returned with one more reference, which
  // the caller must release.
  return u != nullptr ? static_cast<CFURLRef>(CFRetain(u)) : nullptr;
}

Boolean CFURLHasDirectoryPath(CFURLRef anURL) {
  const __CFURL* u = Url(anURL, "CFURLHasDirectoryPath of no URL");
  return u != nullptr && u->mIsDirectory;
}

CFStringRef CFURLGetString(CFURLRef anURL) {
  const __CFURL* u = Url(anURL, "CFURLGetString of no URL");
  // Not retained for the caller: the string lives as long as the URL does.
  return u != nullptr ? u->mString : nullptr;
}
