// Core Graphics images over QImage, data providers, colour spaces, image drawing, and the image files of
// the graphics importers.
#include <QBuffer>
#include <QByteArray>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <new>
#include <string>
#include <vector>

#include "CoreFoundation/CFURL.h"
#include "System/MacErrors.h"
#include "Toolbox/CGImage.h"
#include "Toolbox/Core/TBInternal.h"
#include "Toolbox/HIView.h"
#include "Toolbox/Qt/Graphics/TBCGContext.h"
#include "Toolbox/TBImageFiles.h"

// Turns encoded bytes, raw pixels and image files into premultiplied QImages held in
// reference-counted objects, and draws them through a context's QPainter. A provider lends its
// bytes for the length of one image creation: both the decoding and the raw path end in pixels the
// image owns, so the provider may be released straight afterwards. The two drawing entry points
// record the call if asked, then share one routine that picks the normal or the @2x pixels and
// puts the painter back. The importer functions at the end stand apart: they open a file by path
// and hand back its size or its straight-alpha pixels, with no CGImage made.
struct CGDataProvider : CFRuntimeBase {
  std::vector<UInt8> owned;  // a file's bytes
  const UInt8* data = nullptr;
  size_t size = 0;
  void* info = nullptr;
  CGDataProviderReleaseDataCallback release = nullptr;
  std::string path;  // the file it was read from
};

// Carries no data: an image creation merely checks that a space was given, and the pixel values
// are taken as they are.
struct CGColorSpace : CFRuntimeBase {};

struct CGImage : CFRuntimeBase {
  // The base pixels, premultiplied. Their size is the one reported to callers and recorded, even
  // when the @2x pixels are drawn.
  QImage image;
  // name@2x beside a bundle file, for devices of ratio 1.5 and more: read at the first drawing on such a
  // device, since most screens never ask for it (the splash's took most of its window's making).
  std::string hiResPath;
  // Kept as a bare pointer and read at a later drawing, so it must outlive the image; the callers
  // pass string literals.
  const char* hiResFormat = nullptr;
  // Guards hiRes: it is written inside this call_once and read after it, so drawings on several
  // threads read the file once.
  std::once_flag hiResOnce;
  QImage hiRes;
  bool interpolate = true;
};

namespace platform::toolbox {
namespace {

// One static per type T, so the class is registered at the first call and inName counts in that
// call alone. Use the same name for a type wherever it is made.
template <class T>
CFTypeID TypeID(const char* inName) {
  static const CFTypeID sTypeID = [inName] {
    platform::cf::ClassSpec spec{};
    spec.name = inName;
    spec.finalize = [](CFTypeRef inObject) {
      T* object = static_cast<T*>(const_cast<void*>(inObject));
      if constexpr (std::is_same_v<T, CGDataProvider>) {
        // The callback runs before the delete, while info, data and size can still be read. A
        // provider made from a file has no callback, and its bytes go with the vector.
        if (object->release != nullptr) object->release(object->info, object->data, object->size);
      }
      delete object;
    };
    return platform::cf::RegisterClass(spec);
  }();
  return sTypeID;
}

// Null when memory runs out. The object must be passed to CFRelease, not deleted directly, since
// the finalizer above does the type's clean-up.
template <class T>
T* Make(const char* inName) {
  auto* object = new (std::nothrow) T;
  if (object != nullptr) platform::cf::InitRuntimeBase(object, TypeID<T>(inName));
  return object;
}

// Whether an image of that size is past the image readers' allocation limit (with a trace note).
bool PastAllocationLimit(const QSize& inSize, const std::string& inWhat) {
  // The reader's limit is in megabytes, and a pixel is counted as 4 bytes. With a limit of 256,
  // 8192 x 8192 takes exactly 268435456 bytes and passes; one more row does not. A limit of 0
  // means none, and an unknown size is let through for the read itself to decide. The 64-bit
  // product keeps large sizes from overflowing.
  const qint64 limit = static_cast<qint64>(QImageReader::allocationLimit()) * 1024 * 1024;
  if (!inSize.isValid() || limit <= 0 || static_cast<qint64>(inSize.width()) * inSize.height() * 4 <= limit) {
    return false;
  }
  Trace(inWhat + " (" + std::to_string(inSize.width()) + " x " + std::to_string(inSize.height()) +
        ") is past the image readers' allocation limit");
  return true;
}

// The size is compared first, so an empty provider, whose data may be null, is turned away before
// its bytes are touched.
bool HasPrefix(const CGDataProvider* inProvider, std::initializer_list<UInt8> inPrefix) {
  if (inProvider == nullptr || inProvider->size < inPrefix.size()) return false;
  return std::equal(inPrefix.begin(), inPrefix.end(), inProvider->data);
}

// Decodes with the reader of that format only; null (and a trace note for a limit or memory) on failure.
QImage Decode(const QByteArray& inBytes, const char* inFormat, const std::string& inWhat) {
  // A shallow copy, needed because QBuffer takes a non-const array. The bytes themselves may still
  // belong to the caller, so they must stay valid until this function returns.
  QByteArray bytes = inBytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, inFormat);
  reader.setAutoDetectImageFormat(false);
  reader.setDecideFormatFromContent(false);
  // Asked before reading, so that an image too large leaves a trace note instead of just a null
  // result.
  if (PastAllocationLimit(reader.size(), "the image " + inWhat)) return {};
  QImage image;
  try {
    image = reader.read();
  } catch (const std::bad_alloc&) {
    Trace("no memory for the image " + inWhat);
    return {};
  }
  if (image.isNull()) return {};
  // The premultiplied form is what the drawing uses, and what CGImageCreate produces too.
  return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// Needs a non-null provider, which the callers' prefix check ensures. The provider is not
// retained: fromRawData wraps its bytes without a copy, and they are done with once Decode
// returns.
CGImageRef ImageFromProvider(CGDataProviderRef inProvider, const char* inFormat, bool inInterpolate) {
  const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(inProvider->data),
                                                   static_cast<qsizetype>(inProvider->size));
  const std::string what = inProvider->path.empty() ? std::string("data") : "\"" + inProvider->path + "\"";
  QImage image = Decode(bytes, inFormat, what);
  if (image.isNull()) return nullptr;
  CGImage* result = Make<CGImage>("CGImage");
  if (result == nullptr) return nullptr;
  result->image = std::move(image);
  result->interpolate = inInterpolate;
  if (!inProvider->path.empty()) {
    // name@2x.ext beside the file.
    const std::filesystem::path path(inProvider->path);
    result->hiResPath = (path.parent_path() / (path.stem().string() + "@2x" + path.extension().string())).string();
    result->hiResFormat = inFormat;
  }
  return result;
}

// The name@2x file's image, empty without one (or when it cannot be read).
QImage ReadHiRes(const std::string& inPath, const char* inFormat) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(inPath, error)) return {};
  std::ifstream file(inPath, std::ios::binary);
  const std::string data((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  return Decode(QByteArray(data.data(), static_cast<qsizetype>(data.size())), inFormat, "\"" + inPath + "\"");
}

// The reference points into the image object and is good for as long as that object lives. A
// missing or unreadable @2x file leaves hiRes null, which is remembered: later drawings use the
// base image without trying the disk again.
const QImage& ImageForDevice(CGImageRef inImage, qreal inRatio) {
  if (inRatio < 1.5 || inImage->hiResPath.empty()) return inImage->image;
  std::call_once(inImage->hiResOnce,
                 [inImage] { inImage->hiRes = ReadHiRes(inImage->hiResPath, inImage->hiResFormat); });
  return inImage->hiRes.isNull() ? inImage->image : inImage->hiRes;
}

void Draw(CGContextRef c, const CGRect& inRect, CGImageRef inImage, bool inUpright) {
  // A negative width or height is turned into a positive one with its origin moved, so the target
  // has the usual corner and size.
  const CGRect r = CGRectStandardize(inRect);
  QPainter& p = *c->painter;
  // The three settings put back by hand, and each set only when it differs (the painter passes every
  // change on to its engine, an equal one too): a whole save and restore of the painter's state (its pen,
  // brush and font copied) would cost more than the drawing of a small image.
  const qreal opacity = p.opacity();
  const bool smooth = p.testRenderHint(QPainter::SmoothPixmapTransform);
  // Either side can turn smoothing off: the image when it was created, or the context's current
  // state.
  const bool smoothed = inImage->interpolate && c->state.interpolate;
  if (opacity != c->state.alpha) p.setOpacity(c->state.alpha);
  if (smooth != smoothed) p.setRenderHint(QPainter::SmoothPixmapTransform, smoothed);
  // In user space, and the same for both sets of pixels: the @2x image fills the same rectangle
  // with more detail.
  const QRectF target(r.origin.x, r.origin.y, r.size.width, r.size.height);
  if (inUpright) {
    p.drawImage(target, ImageForDevice(inImage, c->ratio));
  } else {
    // The image's first row at the rectangle's maximum y.
    const QTransform transform = p.worldTransform();
    // Together with the scale this maps y to 2 * origin + height - y, a mirror about the
    // rectangle's middle. With origin 10 and height 20, 10 goes to 30 and 30 to 10, so the
    // rectangle covers the same area with its rows reversed. The translation must come before the
    // scale.
    p.translate(0, 2 * static_cast<qreal>(r.origin.y) + r.size.height);
    p.scale(1, -1);
    p.drawImage(target, ImageForDevice(inImage, c->ratio));
    p.setWorldTransform(transform);
  }
  if (smooth != smoothed) p.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
  if (opacity != c->state.alpha) p.setOpacity(opacity);
  // The painter now has its earlier settings, which may differ from what the context believes it
  // applied; forgetting them makes the next call set its own again.
  c->ForgetPaintState();
}

}  // namespace
}  // namespace platform::toolbox

using namespace platform::toolbox;

// Reads the whole file at once, so later changes to it do not affect the provider. Null for a path
// that does not fit the buffer, a file that cannot be opened, or lack of memory.
CGDataProviderRef CGDataProviderCreateWithURL(CFURLRef url) {
  if (url == nullptr) return nullptr;
  UInt8 path[4096];
  if (!CFURLGetFileSystemRepresentation(url, true, path, sizeof(path))) return nullptr;
  const std::string file(reinterpret_cast<const char*>(path));
  std::ifstream stream(file, std::ios::binary);
  if (!stream) return nullptr;
  CGDataProvider* provider = Make<CGDataProvider>("CGDataProvider");
  if (provider == nullptr) return nullptr;
  try {
    provider->owned.assign(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
  } catch (const std::bad_alloc&) {
    CFRelease(provider);
    return nullptr;
  }
  // Set after the reading is complete, since the vector moves its bytes as it grows. Nothing may
  // change owned after this.
  provider->data = provider->owned.data();
  provider->size = provider->owned.size();
  provider->path = file;
  return provider;
}

// The bytes are borrowed, not copied: they must stay valid and unchanged until releaseData is
// called, when the last reference goes. If the result is null, releaseData has not been called and
// the data is still the caller's.
CGDataProviderRef CGDataProviderCreateWithData(void* info, const void* data, size_t size,
                                               CGDataProviderReleaseDataCallback releaseData) {
  if (data == nullptr && size > 0) return nullptr;
  CGDataProvider* provider = Make<CGDataProvider>("CGDataProvider");
  if (provider == nullptr) return nullptr;
  provider->data = static_cast<const UInt8*>(data);
  provider->size = size;
  provider->info = info;
  provider->release = releaseData;
  return provider;
}

CGDataProviderRef CGDataProviderRetain(CGDataProviderRef provider) {
  if (provider != nullptr) CFRetain(provider);
  return provider;
}

void CGDataProviderRelease(CGDataProviderRef provider) {
  if (provider != nullptr) CFRelease(provider);
}

CGColorSpaceRef CGColorSpaceCreateDeviceRGB() { return Make<CGColorSpace>("CGColorSpace"); }

CGColorSpaceRef CGColorSpaceRetain(CGColorSpaceRef space) {
  if (space != nullptr) CFRetain(space);
  return space;
}

void CGColorSpaceRelease(CGColorSpaceRef space) {
  if (space != nullptr) CFRelease(space);
}

// Takes 32-bit pixels of four 8-bit components and copies them, so the provider is not kept. The
// decode array and the rendering intent are ignored.
CGImageRef CGImageCreate(size_t width, size_t height, size_t bitsPerComponent, size_t bitsPerPixel,
                         size_t bytesPerRow, CGColorSpaceRef space, CGBitmapInfo bitmapInfo,
                         CGDataProviderRef provider, const CGFloat*, bool shouldInterpolate, CGColorRenderingIntent) {
  if (provider == nullptr || space == nullptr || width == 0 || height == 0) return nullptr;
  if (bitsPerComponent != 8 || bitsPerPixel != 32 || bytesPerRow < width * 4) return nullptr;
  // The division comes first so that the product after it cannot overflow. The last row needs its
  // pixels but not its padding: 2 x 3 pixels at 12 bytes a row need 2 * 12 + 8 = 32 bytes, not 36.
  if (width > 0x7FFFFFFF || height > 0x7FFFFFFF || provider->size / bytesPerRow + 1 < height ||
      (height - 1) * bytesPerRow + width * 4 > provider->size) {
    return nullptr;
  }
  const UInt32 alpha = bitmapInfo & kCGBitmapAlphaInfoMask;
  const bool little = (bitmapInfo & kCGBitmapByteOrderMask) == kCGBitmapByteOrder32Little;
  const bool premultiplied = alpha == kCGImageAlphaPremultipliedFirst || alpha == kCGImageAlphaPremultipliedLast;
  const bool alphaFirst = alpha == kCGImageAlphaFirst || alpha == kCGImageAlphaPremultipliedFirst ||
                          alpha == kCGImageAlphaNoneSkipFirst;
  const bool hasAlpha = alpha != kCGImageAlphaNone && alpha != kCGImageAlphaNoneSkipFirst &&
                        alpha != kCGImageAlphaNoneSkipLast;
  // Refuses the values past the last layout handled here, such as alpha without colour.
  if (alpha > kCGImageAlphaNoneSkipFirst) return nullptr;
  QImage image;
  try {
    // Qt's format follows the source's alpha, so the components can be stored unchanged; straight
    // alpha is multiplied in by the conversion at the end.
    image = QImage(static_cast<int>(width), static_cast<int>(height),
                   premultiplied ? QImage::Format_ARGB32_Premultiplied : QImage::Format_ARGB32);
  } catch (const std::bad_alloc&) {
  }
  if (image.isNull()) {
    Trace("no memory for a " + std::to_string(width) + " x " + std::to_string(height) + " image");
    return nullptr;
  }
  for (size_t y = 0; y < height; ++y) {
    const UInt8* row = provider->data + y * bytesPerRow;
    auto* out = reinterpret_cast<QRgb*>(image.scanLine(static_cast<int>(y)));
    for (size_t x = 0; x < width; ++x) {
      UInt8 b[4];
      std::memcpy(b, row + x * 4, 4);
      // Brings a little-endian pixel into the order its layout names. With alpha first, the bytes
      // 10 20 30 FF become FF 30 20 10: alpha FF, red 30, green 20, blue 10. Working on bytes
      // keeps this independent of the machine's own order.
      if (little) std::swap(b[0], b[3]), std::swap(b[1], b[2]);
      // A skipped or absent alpha byte may hold anything, so the pixel is made opaque.
      const UInt8 a = hasAlpha ? (alphaFirst ? b[0] : b[3]) : 0xFF;
      const UInt8* rgb = alphaFirst ? b + 1 : b;
      out[x] = qRgba(rgb[0], rgb[1], rgb[2], a);
    }
  }
  CGImage* result = Make<CGImage>("CGImage");
  if (result == nullptr) return nullptr;
  result->image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  result->interpolate = shouldInterpolate;
  return result;
}

CGImageRef CGImageCreateWithPNGDataProvider(CGDataProviderRef source, const CGFloat*, bool shouldInterpolate,
                                            CGColorRenderingIntent) {
  // A fault set in the host for this name fails the call before the source is looked at.
  if (Host().Fault("CGImageCreateWithPNGDataProvider") != noErr) return nullptr;
  // Also rejects a null provider, which ImageFromProvider would dereference.
  if (!HasPrefix(source, {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A})) return nullptr;
  return ImageFromProvider(source, "png", shouldInterpolate);
}

CGImageRef CGImageCreateWithJPEGDataProvider(CGDataProviderRef source, const CGFloat*, bool shouldInterpolate,
                                             CGColorRenderingIntent) {
  if (Host().Fault("CGImageCreateWithJPEGDataProvider") != noErr) return nullptr;
  if (!HasPrefix(source, {0xFF, 0xD8, 0xFF})) return nullptr;
  return ImageFromProvider(source, "jpeg", shouldInterpolate);
}

CGImageRef CGImageRetain(CGImageRef image) {
  if (image != nullptr) CFRetain(image);
  return image;
}

void CGImageRelease(CGImageRef image) {
  if (image != nullptr) CFRelease(image);
}

// The base image's width, whatever the device, so a layout made from it does not change with the
// screen.
size_t CGImageGetWidth(CGImageRef image) { return image != nullptr ? static_cast<size_t>(image->image.width()) : 0; }

size_t CGImageGetHeight(CGImageRef image) {
  return image != nullptr ? static_cast<size_t>(image->image.height()) : 0;
}

void CGContextDrawImage(CGContextRef c, CGRect rect, CGImageRef image) {
  if (c == nullptr || image == nullptr) return;
  // Records the rectangle as the caller gave it, before it is standardized. The drawing still
  // takes place.
  if (c->recording != nullptr) {
    c->recording->push_back(TBDrawingCall{"DrawImage",
                                          {rect.origin.x, rect.origin.y, rect.size.width, rect.size.height,
                                           static_cast<double>(image->image.width()),
                                           static_cast<double>(image->image.height())},
                                          {}});
  }
  Draw(c, rect, image, false);
}

OSStatus HIViewDrawCGImage(CGContextRef inContext, const HIRect* inBounds, CGImageRef inImage) {
  if (inContext == nullptr || inBounds == nullptr || inImage == nullptr) return paramErr;
  if (inContext->recording != nullptr) {
    inContext->recording->push_back(
        TBDrawingCall{"HIViewDrawCGImage",
                      {inBounds->origin.x, inBounds->origin.y, inBounds->size.width, inBounds->size.height,
                       static_cast<double>(inImage->image.width()), static_cast<double>(inImage->image.height())},
                      {}});
  }
  // Upright: the image's first row goes to the rectangle's minimum y, the opposite of
  // CGContextDrawImage.
  Draw(inContext, *inBounds, inImage, true);
  return noErr;
}

// --- Image files of the graphics importers ---

namespace {

// Leaves the reader ready for the caller to read from, and sets the size only on success. The
// result tells the cases apart: no regular file, content no reader knows, an unknown or empty
// size, or a size past the limit.
OSStatus OpenReader(const std::string& inPath, QImageReader& ioReader, QSize* outSize) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(inPath, error)) return fnfErr;
  ioReader.setFileName(QString::fromStdString(inPath));
  // The content chooses the reader, so a file with a misleading extension still opens.
  ioReader.setDecideFormatFromContent(true);
  if (!ioReader.canRead()) return cantFindHandler;
  const QSize size = ioReader.size();
  if (!size.isValid() || size.isEmpty()) return paramErr;
  if (PastAllocationLimit(size, "the image file \"" + inPath + "\"")) return memFullErr;
  *outSize = size;
  return noErr;
}

}  // namespace

// Does not decode the pixels. On an error the outputs are left as they were.
OSStatus TBImageFileSize(const std::string& inPath, SInt32* outWidth, SInt32* outHeight) {
  if (outWidth == nullptr || outHeight == nullptr) return paramErr;
  QImageReader reader;
  QSize size;
  if (OSStatus err = OpenReader(inPath, reader, &size); err != noErr) return err;
  *outWidth = size.width();
  *outHeight = size.height();
  return noErr;
}

// The buffer must hold inRowBytes for each of inHeight rows, and the size must be exactly the
// file's, as TBImageFileSize gives it: nothing is scaled or cropped.
OSStatus TBImageFileDecodeARGB(const std::string& inPath, SInt32 inWidth, SInt32 inHeight, SInt32 inRowBytes,
                               void* outBuffer) {
  if (outBuffer == nullptr || inWidth <= 0 || inHeight <= 0 || inRowBytes < inWidth * 4) return paramErr;
  QImageReader reader;
  QSize size;
  if (OSStatus err = OpenReader(inPath, reader, &size); err != noErr) return err;
  if (size.width() != inWidth || size.height() != inHeight) return paramErr;
  QImage image;
  try {
    image = reader.read();
  } catch (const std::bad_alloc&) {
    return memFullErr;
  }
  if (image.isNull()) return paramErr;
  // Straight alpha, unlike the premultiplied pixels of a CGImage.
  image = image.convertToFormat(QImage::Format_ARGB32);
  if (image.isNull()) return memFullErr;
  for (SInt32 y = 0; y < inHeight; ++y) {
    const auto* in = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    UInt8* out = static_cast<UInt8*>(outBuffer) + static_cast<size_t>(y) * static_cast<size_t>(inRowBytes);
    for (SInt32 x = 0; x < inWidth; ++x) {
      // Written byte by byte, so memory holds alpha, red, green, blue on any machine: the pixel
      // 0x80FF4020 becomes 80 FF 40 20. Padding after a row's pixels is not touched.
      out[4 * x] = static_cast<UInt8>(qAlpha(in[x]));
      out[4 * x + 1] = static_cast<UInt8>(qRed(in[x]));
      out[4 * x + 2] = static_cast<UInt8>(qGreen(in[x]));
      out[4 * x + 3] = static_cast<UInt8>(qBlue(in[x]));
    }
  }
  return noErr;
}
