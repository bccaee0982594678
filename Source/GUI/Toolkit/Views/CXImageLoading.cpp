#include "GUI/Toolkit/Views/CXImageLoading.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "CoreFoundation/CFBundle.h"
#include "CoreFoundation/CFURL.h"
#include "Files/FSRefURL.h"
#include "System/MacErrors.h"

namespace {

// A resource name that stays inside the bundle's resources: no folder separator, no parent step.
bool IsPlainResourceName(CFStringRef inName) {
  if (inName == nullptr || CFStringGetLength(inName) == 0) return false;
  char name[1024] = "";
  if (!CFStringGetCString(inName, name, sizeof(name), kCFStringEncodingUTF8)) return false;
  const std::string text(name);
  return text.find('/') == std::string::npos && text.find("..") == std::string::npos;
}

void FreeBuffer(void*, const void* inData, size_t) { std::free(const_cast<void*>(inData)); }

}  // namespace

SInt32 CXLoadBundleImage(CFStringRef inName, CGImageRef* outImage, SInt32 inKind) {
  CFBundleRef bundle = CFBundleGetMainBundle();
  if (bundle == nullptr) return noErr;
  if (outImage == nullptr || !IsPlainResourceName(inName)) return paramErr;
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
      CGDataProviderRelease(provider);
      *outImage = image;
      result = image != nullptr ? SInt32{noErr} : SInt32{paramErr};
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
  ioImage = nullptr;
  if (inName == nullptr) return paramErr;
  CGImageRef image = nullptr;
  const SInt32 result = CXLoadBundleImage(inName, &image, inKind);
  if (result != 0) {
    if (image != nullptr) CGImageRelease(image);
    return result;
  }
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
  CloseComponent(importer);
  return result;
}

OSStatus CreateCGImageWithQTImporter(GraphicsImportComponent inImporter, CGImageRef* outImage) {
  if (inImporter == nullptr || outImage == nullptr) return paramErr;
  Rect bounds{};
  if (ComponentResult err = GraphicsImportGetNaturalBounds(inImporter, &bounds); err != noErr) {
    return static_cast<OSStatus>(err);
  }
  const size_t width = static_cast<size_t>(std::max(0, bounds.right - bounds.left));
  const size_t height = static_cast<size_t>(std::max(0, bounds.bottom - bounds.top));
  const size_t rowBytes = width * 4;
  void* buffer = std::malloc(std::max<size_t>(1, height * rowBytes));
  if (buffer == nullptr) return memFullErr;
  GWorldPtr world = nullptr;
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
  CGImageRef image = space == nullptr ? nullptr
                                      : CGImageCreate(width, height, 8, 32, rowBytes, space, kCGImageAlphaFirst,
                                                      provider, nullptr, false, kCGRenderingIntentDefault);
  if (space != nullptr) CGColorSpaceRelease(space);
  CGDataProviderRelease(provider);
  if (image == nullptr) return memFullErr;
  *outImage = image;
  return noErr;
}
