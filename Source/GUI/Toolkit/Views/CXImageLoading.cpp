/*
 * Loads pictures from the main bundle or from a file and hands the caller one image reference to
 * release. CXLoadBundleImage checks the name, looks for a JPEG or PNG in the cache with
 * HeldPicture, and on a miss decodes the file and stores the result with HoldPicture. Other kinds
 * go to a graphics importer, which draws into a plain memory buffer that then becomes the image's
 * data. The cache is one map behind one mutex and counts its own reference to each image, so
 * dropping an entry never takes an image away from a view.
 */
#include "GUI/Toolkit/Views/CXImageLoading.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <tuple>

#include "CoreFoundation/CFBundle.h"
#include "CoreFoundation/CFURL.h"
#include "Files/FSRefURL.h"
#include "System/MacErrors.h"

namespace {

// A resource name that stays inside the bundle's resources: no folder separator, no parent step.
bool IsPlainResourceName(CFStringRef inName) {
  if (inName == nullptr || CFStringGetLength(inName) == 0) return false;
  char name[1024] = "";
  // A name that does not fit in 1023 UTF-8 bytes and the terminator is refused here, so KeyOf can
  // later convert it into a buffer of the same size without a check.
  if (!CFStringGetCString(inName, name, sizeof(name), kCFStringEncodingUTF8)) return false;
  const std::string text(name);
  // The two dots are refused wherever they stand: "../a" fails, and so does "a..b".
  return text.find('/') == std::string::npos && text.find("..") == std::string::npos;
}

// The release callback of the data provider made in CreateCGImageWithQTImporter. It must stay the
// partner of the malloc there.
void FreeBuffer(void*, const void* inData, size_t) { std::free(const_cast<void*>(inData)); }

// The absolute path, or an empty string for a null URL or a path that does not fit. HoldPicture
// caches nothing under an empty bundle path.
std::string PathOf(CFURLRef inURL) {
  UInt8 path[4096];
  if (inURL == nullptr || !CFURLGetFileSystemRepresentation(inURL, true, path, sizeof(path))) return {};
  return reinterpret_cast<const char*>(path);
}

// The decoded JPEG and PNG pictures of the bundles, by bundle, name and kind: every button, light and
// meter of a picture already shown takes the same image (views only read theirs) instead of finding,
// reading and decoding the file again. An entry stands while its file keeps its size and time.
struct Picture {
  // The path that is stamped again at each lookup. Copying a Picture copies the image pointer
  // without retaining it, so retains and releases are done by hand where entries come and go.
  std::string file;
  std::uintmax_t size = 0;
  std::filesystem::file_time_type time;
  CGImageRef image = nullptr;  // one reference, the cache's
};
using PictureKey = std::tuple<std::string, std::string, SInt32>;

struct Pictures {
  // Taken for each access to the map, and held while the image references in it are retained or
  // released.
  std::mutex lock;
  std::map<PictureKey, Picture> held;
};

Pictures& ThePictures() {
  static auto* sPictures = new Pictures;  // kept to the end: images may be released after static destruction
  return *sPictures;
}

// The file's size and modification time, read with the calls that report errors instead of
// throwing. The outputs mean something only when the answer is true.
bool Stamp(const std::string& inFile, std::uintmax_t* outSize, std::filesystem::file_time_type* outTime) {
  std::error_code error;
  *outSize = std::filesystem::file_size(inFile, error);
  if (error) return false;
  *outTime = std::filesystem::last_write_time(inFile, error);
  return !error;
}

// Must match the kinds that CXLoadBundleImage passes to HoldPicture: a kind named only here would
// be looked up at each load and never found.
bool IsCachedKind(SInt32 inKind) { return inKind == kCXImageKindJPEG || inKind == kCXImageKindPNG; }

// The kind is part of the key, so one name asked for as JPEG and as PNG makes two entries.
PictureKey KeyOf(CFBundleRef inBundle, CFStringRef inName, SInt32 inKind) {
  CFURLRef root = CFBundleCopyBundleURL(inBundle);
  std::string bundle = PathOf(root);
  if (root != nullptr) CFRelease(root);
  char name[1024] = "";
  CFStringGetCString(inName, name, sizeof(name), kCFStringEncodingUTF8);
  return {std::move(bundle), name, inKind};
}

// The held image of that key with a reference for the caller, or null (its file changed or gone: let go).
CGImageRef HeldPicture(const PictureKey& inKey) {
  Pictures& pictures = ThePictures();
  std::lock_guard<std::mutex> guard(pictures.lock);
  const auto found = pictures.held.find(inKey);
  if (found == pictures.held.end()) return nullptr;
  std::uintmax_t size = 0;
  std::filesystem::file_time_type time;
  if (Stamp(found->second.file, &size, &time) && size == found->second.size && time == found->second.time) {
    // Retained while the lock is still held; otherwise CXForgetBundleImages on another thread
    // could release the last reference between the lookup and the retain.
    return CGImageRetain(found->second.image);
  }
  // Picture has no destructor that releases, so the reference must go before the entry does.
  CGImageRelease(found->second.image);
  pictures.held.erase(found);
  return nullptr;
}

void HoldPicture(const PictureKey& inKey, const std::string& inFile, CGImageRef inImage) {
  Picture picture;
  if (inImage == nullptr || std::get<0>(inKey).empty() || !Stamp(inFile, &picture.size, &picture.time)) return;
  picture.file = inFile;
  // The cache's own reference; the one the caller holds is untouched.
  picture.image = CGImageRetain(inImage);
  Pictures& pictures = ThePictures();
  std::lock_guard<std::mutex> guard(pictures.lock);
  auto [at, added] = pictures.held.try_emplace(inKey, picture);
  // Two threads can both miss and decode the same picture. The second finds an entry here,
  // releases the image in it and puts its own in place, so the count stays at one reference per
  // entry.
  if (!added) {
    CGImageRelease(at->second.image);
    at->second = picture;
  }
}

}  // namespace

void CXForgetBundleImages() {
  Pictures& pictures = ThePictures();
  std::lock_guard<std::mutex> guard(pictures.lock);
  for (auto& entry : pictures.held) CGImageRelease(entry.second.image);
  pictures.held.clear();
}

SInt32 CXLoadBundleImage(CFStringRef inName, CGImageRef* outImage, SInt32 inKind) {
  CFBundleRef bundle = CFBundleGetMainBundle();
  if (bundle == nullptr) return noErr;
  if (outImage == nullptr || !IsPlainResourceName(inName)) return paramErr;
  const bool cached = IsCachedKind(inKind);
  PictureKey key;
  if (cached) {
    key = KeyOf(bundle, inName, inKind);
    // HeldPicture has already added the reference that the caller will release.
    if (CGImageRef held = HeldPicture(key)) {
      *outImage = held;
      return noErr;
    }
  }
  CFURLRef url = CFBundleCopyResourceURL(bundle, inName, nullptr, nullptr);
  if (url == nullptr) return paramErr;
  SInt32 result = noErr;
  if (inKind == kCXImageKindJPEG || inKind == kCXImageKindPNG) {
    CGDataProviderRef provider = CGDataProviderCreateWithURL(url);
    if (provider == nullptr) {
      result = paramErr;
    } else {
      CGImageRef image = inKind == kCXImageKindJPEG
                             ? CGImageCreateWithJPEGDataProvider(provider, nullptr, false, kCGRenderingIntentDefault)
                             : CGImageCreateWithPNGDataProvider(provider, nullptr, false, kCGRenderingIntentDefault);
      // The image keeps the provider alive for as long as it needs it, so this reference can go at
      // once.
      CGDataProviderRelease(provider);
      *outImage = image;
      result = image != nullptr ? SInt32{noErr} : SInt32{paramErr};
      // Only a decoded picture is stored; after a failure the next load tries the file again.
      if (image != nullptr && cached) HoldPicture(key, PathOf(url), image);
    }
  } else {
    FSRef file{};
    result = CFURLGetFSRef(url, &file) ? CreateCGImageWithQTFromFile(&file, outImage) : SInt32{fnfErr};
  }
  CFRelease(url);
  return result;
}

SInt32 CXReplaceBundleImage(CFStringRef inName, SInt32 inKind, CGImageRef& ioImage) {
  if (ioImage != nullptr) CGImageRelease(ioImage);
  // Cleared before anything can fail, so an early return never leaves a pointer to a released
  // image.
  ioImage = nullptr;
  if (inName == nullptr) return paramErr;
  CGImageRef image = nullptr;
  const SInt32 result = CXLoadBundleImage(inName, &image, inKind);
  if (result != 0) {
    if (image != nullptr) CGImageRelease(image);
    return result;
  }
  // The reference moves from the local to the caller's variable, with no further retain.
  ioImage = image;
  return 0;
}

OSStatus CreateCGImageWithQTFromFile(const FSRef* inFile, CGImageRef* outImage) {
  if (inFile == nullptr || outImage == nullptr) return paramErr;
  FSSpec spec{};
  if (OSErr err = FSGetCatalogInfo(inFile, kFSCatInfoNone, nullptr, nullptr, &spec, nullptr); err != noErr) return err;
  GraphicsImportComponent importer = nullptr;
  if (OSErr err = GetGraphicsImporterForFile(&spec, &importer); err != noErr) return err;
  const OSStatus result = CreateCGImageWithQTImporter(importer, outImage);
  // Closed on success and failure alike. The pixels are in their own buffer by now, so the image
  // does not need the importer.
  CloseComponent(importer);
  return result;
}

OSStatus CreateCGImageWithQTImporter(GraphicsImportComponent inImporter, CGImageRef* outImage) {
  if (inImporter == nullptr || outImage == nullptr) return paramErr;
  Rect bounds{};
  if (ComponentResult err = GraphicsImportGetNaturalBounds(inImporter, &bounds); err != noErr) {
    return static_cast<OSStatus>(err);
  }
  // Reversed bounds count as 0 instead of wrapping to a huge unsigned size. Bounds from 10 to 110
  // across and 0 to 50 down give 100 by 50 pixels, 400 bytes a row and a buffer of 20000.
  const size_t width = static_cast<size_t>(std::max(0, bounds.right - bounds.left));
  const size_t height = static_cast<size_t>(std::max(0, bounds.bottom - bounds.top));
  const size_t rowBytes = width * 4;
  // At least one byte, because malloc(0) may answer null, which would read as a lack of memory.
  void* buffer = std::malloc(std::max<size_t>(1, height * rowBytes));
  if (buffer == nullptr) return memFullErr;
  GWorldPtr world = nullptr;
  // The GWorld draws straight into the buffer but does not own it, so disposing of the world below
  // leaves the pixels in place.
  OSStatus err = NewGWorldFromPtr(&world, k32ARGBPixelFormat, &bounds, nullptr, nullptr, 0,
                                  static_cast<Ptr>(buffer), static_cast<SInt32>(rowBytes));
  if (err == noErr) err = static_cast<OSStatus>(GraphicsImportSetGWorld(inImporter, world, GetGWorldDevice(world)));
  if (err == noErr) err = static_cast<OSStatus>(GraphicsImportDraw(inImporter));
  if (world != nullptr) DisposeGWorld(world);
  if (err != noErr) {
    std::free(buffer);
    return err;
  }
  // From here the provider owns the buffer and frees it when it goes.
  CGDataProviderRef provider = CGDataProviderCreateWithData(nullptr, buffer, height * rowBytes, &FreeBuffer);
  if (provider == nullptr) {
    std::free(buffer);
    return memFullErr;
  }
  CGColorSpaceRef space = CGColorSpaceCreateDeviceRGB();
  // Eight bits a component, 32 a pixel and alpha first: this must agree with the
  // k32ARGBPixelFormat of the GWorld.
  CGImageRef image = space == nullptr ? nullptr
                                      : CGImageCreate(width, height, 8, 32, rowBytes, space, kCGImageAlphaFirst,
                                                      provider, nullptr, false, kCGRenderingIntentDefault);
  if (space != nullptr) CGColorSpaceRelease(space);
  // The image has its own hold on the provider. If no image was made, this release is the last one
  // and frees the buffer through FreeBuffer, so the null case below must not free it again.
  CGDataProviderRelease(provider);
  if (image == nullptr) return memFullErr;
  *outImage = image;
  return noErr;
}
