// What the graphics importers' fuzzer runs on one input, shared with the test that replays its seeds and kept
// inputs (GraphicsImporterTest.cpp): the input is an image file, read as the views read one of a kind other
// than JPEG and PNG: an importer for it, its natural bounds, and its drawing into a world of its size and into
// a smaller one (the image cut at the world's top-left). Whatever the bytes: the importer is made or refused
// with one of its codes (-2003 no reader takes the file, -108 past the readers' limit, -50 a size beyond
// QuickDraw's rectangles or none at all); an importer's bounds lie within QuickDraw's rectangles and the
// readers' limit; a drawing succeeds or fails with -50 or -108, and writes nothing outside its world's
// pixels, not even into the bytes between its rows.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Files/Files.h"
#include "Media/Image/ImageCompression.h"
#include "Support/FuzzCheck.h"  // an invariant of the importers
#include "System/MacErrors.h"
#include "Toolbox/QuickDraw.h"
#include "Toolbox/TBHost.h"

namespace tph::fuzz {

// The fuzzer's host: the Toolbox layer on the offscreen platform, whose image readers the importers use.
inline void SetUpGraphicsImporters() {
  static int argc = 1;
  static char name[] = "FuzzImageFiles";
  static char* argv[] = {name, nullptr};
  if (!TBIsStartedUp()) TBStartUp(argc, argv, kTBHeadlessHost);
}

// The importer's drawing into a world of that size over a buffer with a margin after each row and after the
// last, all marked: the drawing's code, and false when a mark changed.
inline OSStatus DrawMarked(GraphicsImportComponent inImporter, SInt16 inWidth, SInt16 inHeight, bool* outKept) {
  constexpr UInt8 kMark = 0xA5;
  constexpr size_t kMargin = 12;
  const size_t rowBytes = size_t(inWidth) * 4 + kMargin;
  std::vector<UInt8> buffer(rowBytes * size_t(inHeight) + kMargin, kMark);
  Rect bounds{0, 0, inHeight, inWidth};
  GWorldPtr world = nullptr;
  OSStatus result = NewGWorldFromPtr(&world, k32ARGBPixelFormat, &bounds, nullptr, nullptr, 0,
                                     reinterpret_cast<Ptr>(buffer.data()), SInt32(rowBytes));
  if (result == noErr) {
    GraphicsImportSetGWorld(inImporter, world, GetGWorldDevice(world));
    result = GraphicsImportDraw(inImporter);
    DisposeGWorld(world);
  }
  *outKept = true;
  for (size_t row = 0; row <= size_t(inHeight); ++row) {
    const size_t from = row < size_t(inHeight) ? row * rowBytes + size_t(inWidth) * 4 : row * rowBytes;
    const size_t to = std::min(buffer.size(), row < size_t(inHeight) ? (row + 1) * rowBytes : buffer.size());
    if (std::any_of(buffer.begin() + std::ptrdiff_t(from), buffer.begin() + std::ptrdiff_t(to),
                    [](UInt8 inByte) { return inByte != kMark; }))
      *outKept = false;
  }
  return result;
}

inline void ImportImageFile(const uint8_t* inData, size_t inSize, const std::string& inFolder) {
  const std::string path = (std::filesystem::path(inFolder) / "image").string();
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(inData), static_cast<std::streamsize>(inSize));
  FSRef ref{};
  FSSpec spec{};
  if (FSPathMakeRef(reinterpret_cast<const UInt8*>(path.c_str()), &ref, nullptr) != noErr ||
      FSRefMakeFSSpec(&ref, &spec) != noErr)
    return;
  GraphicsImportComponent importer = nullptr;
  const OSErr made = GetGraphicsImporterForFile(&spec, &importer);
  TPH_FUZZ_CHECK(made == noErr || made == cantFindHandler || made == memFullErr || made == paramErr);
  TPH_FUZZ_CHECK((importer != nullptr) == (made == noErr));
  if (made != noErr) return;
  Rect bounds{};
  TPH_FUZZ_CHECK(GraphicsImportGetNaturalBounds(importer, &bounds) == noErr);
  TPH_FUZZ_CHECK(bounds.top == 0 && bounds.left == 0 && bounds.right > 0 && bounds.bottom > 0);
  for (const bool whole : {true, false}) {
    const SInt16 width = whole ? bounds.right : SInt16(bounds.right / 2 + 1);
    const SInt16 height = whole ? bounds.bottom : SInt16(bounds.bottom / 2 + 1);
    bool kept = false;
    const OSStatus drawn = DrawMarked(importer, width, height, &kept);
    TPH_FUZZ_CHECK(drawn == noErr || drawn == paramErr || drawn == memFullErr);
    TPH_FUZZ_CHECK(kept);
  }
  CloseComponent(importer);
}

}  // namespace tph::fuzz
