// The graphics importer component.
#include "Media/Image/ImageCompression.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "System/MacErrors.h"
#include "Toolbox/TBHost.h"
#include "Toolbox/TBImageFiles.h"

namespace {

// What one open importer remembers: the path and size found when it was opened, and the port set
// later. No pixels are kept, so each draw decodes the file again.
class GraphicsImporter final : public platform::components::ComponentImplementation {
public:
  std::string path;
  SInt32 width = 0;
  SInt32 height = 0;
  CGrafPtr port = nullptr;
};

Component ImporterComponent() {
  // Registered on the first call only; later calls get the same component.
  static const Component sComponent = platform::components::Register(
      ComponentDescription{GraphicsImporterComponentType, 'imag', 'Tph+', 0, 0}, "Image reader",
      [] { return std::make_unique<GraphicsImporter>(); }, "Reads image files through the image readers");
  return sComponent;
}

GraphicsImporter* ImporterOf(GraphicsImportComponent inImporter) {
  return platform::components::GetImplementationAs<GraphicsImporter>(inImporter);
}

}  // namespace

OSErr GetGraphicsImporterForFile(const FSSpec* inFile, GraphicsImportComponent* outImporter) {
  // Cleared before any check, so that every failure leaves the caller with null.
  if (outImporter != nullptr) *outImporter = nullptr;
  if (inFile == nullptr || outImporter == nullptr) return paramErr;
  if (OSStatus fault = TBGetHost().Fault("GetGraphicsImporterForFile"); fault != noErr) return static_cast<OSErr>(fault);
  FSRef ref{};
  if (OSErr err = FSpMakeFSRef(inFile, &ref); err != noErr) return err;
  std::vector<UInt8> path(4096);
  if (OSErr err = FSRefMakePath(&ref, path.data(), static_cast<UInt32>(path.size())); err != noErr) return err;
  SInt32 width = 0;
  SInt32 height = 0;
  // Copies up to the first zero byte, not all 4096 bytes.
  const std::string file(reinterpret_cast<const char*>(path.data()));
  if (OSStatus err = TBImageFileSize(file, &width, &height); err != noErr) return static_cast<OSErr>(err);
  // Bounds are handed out as 16-bit values, so this limit is what keeps the casts in
  // GraphicsImportGetNaturalBounds from changing the size.
  if (width > 32767 || height > 32767) return paramErr;  // beyond a QuickDraw rectangle
  ComponentInstance instance = nullptr;
  if (OSErr err = OpenAComponent(ImporterComponent(), &instance); err != noErr) return err;
  GraphicsImporter* importer = ImporterOf(instance);
  if (importer == nullptr) {
    // The caller has not been given the instance yet, so it is closed here.
    CloseComponent(instance);
    return memFullErr;
  }
  importer->path = file;
  importer->width = width;
  importer->height = height;
  *outImporter = instance;
  return noErr;
}

// The rectangle starts at 0, 0 and goes top, left, bottom, right: a 640 by 480 image gives {0, 0,
// 480, 640}.
ComponentResult GraphicsImportGetNaturalBounds(GraphicsImportComponent inImporter, Rect* outNaturalBounds) {
  GraphicsImporter* importer = ImporterOf(inImporter);
  if (importer == nullptr) return badComponentInstance;
  if (outNaturalBounds == nullptr) return paramErr;
  *outNaturalBounds = Rect{0, 0, static_cast<SInt16>(importer->height), static_cast<SInt16>(importer->width)};
  return noErr;
}

ComponentResult GraphicsImportSetGWorld(GraphicsImportComponent inImporter, CGrafPtr inPort, GDHandle) {
  GraphicsImporter* importer = ImporterOf(inImporter);
  if (importer == nullptr) return badComponentInstance;
  // Only the pointer is kept, so the port must still exist when the image is drawn. The device
  // argument is ignored.
  importer->port = inPort;
  return noErr;
}

ComponentResult GraphicsImportDraw(GraphicsImportComponent inImporter) {
  GraphicsImporter* importer = ImporterOf(inImporter);
  if (importer == nullptr) return badComponentInstance;
  PixMapHandle pixels = importer->port != nullptr ? GetPortPixMap(importer->port) : nullptr;
  Ptr base = GetPixBaseAddr(pixels);
  if (base == nullptr) return paramErr;
  Rect bounds{};
  GetPixBounds(pixels, &bounds);
  const SInt32 rowBytes = GetPixRowBytes(pixels);
  const SInt32 worldWidth = bounds.right - bounds.left;
  const SInt32 worldHeight = bounds.bottom - bounds.top;
  // At equal size the file is decoded straight into the world's pixels, with the world's own row
  // stride and no second buffer.
  if (worldWidth == importer->width && worldHeight == importer->height) {
    return TBImageFileDecodeARGB(importer->path, importer->width, importer->height, rowBytes, base);
  }
  // Another size: the image at the world's top-left, cut to it.
  std::vector<UInt8> decoded;
  try {
    // Widened before multiplying: 32767 * 4 * 32767 is 4294705156, more than an SInt32 holds.
    decoded.resize(static_cast<size_t>(importer->width) * 4 * static_cast<size_t>(importer->height));
  } catch (const std::bad_alloc&) {
    return memFullErr;
  }
  if (OSStatus err = TBImageFileDecodeARGB(importer->path, importer->width, importer->height, importer->width * 4,
                                           decoded.data());
      err != noErr) {
    // The world's pixels have not been touched yet at this point.
    return err;
  }
  // An 800 by 600 image in a 640 by 480 world is cut to 480 rows of 2560 bytes. In a larger world
  // the pixels beyond the image keep what they had.
  const SInt32 rows = std::min(worldHeight, importer->height);
  const size_t bytes = static_cast<size_t>(std::min(worldWidth, importer->width)) * 4;
  for (SInt32 y = 0; y < rows; ++y) {
    // The two strides differ: the world steps by its rowBytes, the decoded image by its full
    // width, 3200 bytes for 800 pixels, even when fewer are copied.
    std::memcpy(base + static_cast<size_t>(y) * static_cast<size_t>(rowBytes),
                decoded.data() + static_cast<size_t>(y) * static_cast<size_t>(importer->width) * 4, bytes);
  }
  return noErr;
}
