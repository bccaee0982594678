// Theme cursors and the bundle's colour cursors.
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <new>
#include <sstream>
#include <string>

#include "System/MacErrors.h"
#include "Toolbox/Appearance.h"
#include "Toolbox/Core/TBInternal.h"
#include "Toolbox/QuickDraw.h"

namespace {

// A colour cursor handle points at the master pointer of its block; the block also keeps the image.
struct ColourCursor {
  CCrsr* master = nullptr;
  CCrsr record{};
  std::string imagePath;
};

std::map<CCrsrHandle, std::unique_ptr<ColourCursor>>& ColourCursors() {
  static auto* sCursors = new std::map<CCrsrHandle, std::unique_ptr<ColourCursor>>;
  return *sCursors;
}

struct CursorEntry {
  bool found = false;
  SInt16 hotX = 0;
  SInt16 hotY = 0;
};

// Looks the ID up in cursors.txt: lines "id hotX hotY"; blank lines and lines starting with '#' are
// skipped, as are malformed lines. The first line naming the ID counts.
CursorEntry FindCursorEntry(const std::filesystem::path& inList, SInt16 inID) {
  std::ifstream list(inList);
  std::string line;
  while (std::getline(list, line)) {
    std::istringstream fields(line);
    long id = 0;
    long hotX = 0;
    long hotY = 0;
    if (!(fields >> id)) continue;  // blank, comment or malformed
    if (!(fields >> hotX >> hotY)) continue;
    std::string rest;
    if (fields >> rest && rest[0] != '#') continue;
    if (id != inID) continue;
    if (hotX < 0 || hotY < 0 || hotX > 255 || hotY > 255) return {};
    return CursorEntry{true, static_cast<SInt16>(hotX), static_cast<SInt16>(hotY)};
  }
  return {};
}

}  // namespace

OSStatus SetThemeCursor(ThemeCursor inCursor) {
  if (inCursor > kThemePoofCursor) return paramErr;
  TBCursorSpec spec;
  spec.colour = false;
  spec.id = static_cast<SInt32>(inCursor);
  platform::toolbox::Host().SetCursor(spec);
  return noErr;
}

OSStatus SetAnimatedThemeCursor(ThemeCursor inCursor, UInt32) { return SetThemeCursor(inCursor); }

void InitCursor() { SetThemeCursor(kThemeArrowCursor); }

CCrsrHandle GetCCursor(SInt16 inCursorID) {
  if (platform::toolbox::Host().Fault("GetCCursor") != noErr) return nullptr;
  const std::string root = platform::toolbox::MainBundleRoot();
  if (root.empty()) return nullptr;
  try {
    const std::filesystem::path folder = std::filesystem::path(root) / "Resources" / "Cursors";
    const CursorEntry entry = FindCursorEntry(folder / "cursors.txt", inCursorID);
    if (!entry.found) return nullptr;
    const std::filesystem::path image = folder / (std::to_string(inCursorID) + ".png");
    std::error_code error;
    if (!std::filesystem::is_regular_file(image, error)) return nullptr;

    auto cursor = std::make_unique<ColourCursor>();
    cursor->record.crsrID = inCursorID;
    cursor->record.crsrHotSpot = Point{entry.hotY, entry.hotX};
    cursor->imagePath = image.string();
    cursor->master = &cursor->record;
    CCrsrHandle handle = &cursor->master;
    ColourCursors().emplace(handle, std::move(cursor));
    return handle;
  } catch (const std::exception&) {  // no memory, or a path the file system refuses
    return nullptr;
  }
}

void SetCCursor(CCrsrHandle inCursor) {
  auto found = ColourCursors().find(inCursor);
  if (found == ColourCursors().end()) return;
  const ColourCursor& cursor = *found->second;
  TBCursorSpec spec;
  spec.colour = true;
  spec.id = cursor.record.crsrID;
  spec.imagePath = cursor.imagePath;
  spec.hotX = cursor.record.crsrHotSpot.h;
  spec.hotY = cursor.record.crsrHotSpot.v;
  platform::toolbox::Host().SetCursor(spec);
}

void DisposeCCursor(CCrsrHandle inCursor) { ColourCursors().erase(inCursor); }
