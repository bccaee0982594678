// AppleDouble version 2 sidecars ("._name" beside the file): the form a file's resource fork and Finder
// information take on a volume without forks. Header: magic 0x00051607, version 0x00020000, 16 filler
// bytes, an entry count, then {id, offset, length} per entry (all big-endian). Entries the layer does
// not use, and Finder-information bytes past the first 32, are kept as they are.
#pragma once

#include <string>
#include <vector>

#include "System/MacTypes.h"

namespace platform::files {

enum : UInt32 { kAppleDoubleMagic = 0x00051607, kAppleDoubleVersion = 0x00020000 };
enum : UInt32 { kADEntryResourceFork = 2, kADEntryFinderInfo = 9 };

struct AppleDouble {
  struct Entry {
    UInt32 id;
    std::string data;
  };
  UInt8 filler[16] = {};
  std::vector<Entry> entries;  // in the order they lie in the file

  Entry* Find(UInt32 id);
  const Entry* Find(UInt32 id) const;
  Entry& Get(UInt32 id);  // adds an empty entry when missing

  // eofErr when the bytes are not AppleDouble 2 or the header, the entry table or an entry lies
  // outside them. A bare resource fork (its header's data and map inside the bytes) is read as a
  // sidecar holding only that fork.
  static OSErr Parse(const std::string& bytes, AppleDouble* out);
  // The header, the entry table, then each entry's data in entry order.
  std::string Serialize() const;
};

// A new sidecar's content: entry 9 (32 bytes of Finder information) then entry 2 (the resource fork).
AppleDouble NewAppleDouble(const std::string& finderInfo32, const std::string& resourceFork);

// The sidecar of the file at path: fnfErr when there is none.
OSErr ReadSidecar(const std::string& filePath, AppleDouble* out);
// Rewrites the sidecar whole: a temporary "._name.XXXXXX" made with O_EXCL, written, flushed, renamed,
// and the folder flushed.
OSErr WriteSidecar(const std::string& filePath, const AppleDouble& sidecar);
bool SidecarExists(const std::string& filePath);
// Where an entry's bytes lie in the sidecar (found false when the sidecar or the entry is missing); of a
// bare resource fork, the whole file is the fork.
OSErr LocateSidecarEntry(const std::string& filePath, UInt32 id, bool* found, SInt64* offset, SInt64* length);

// The resource fork of an empty resource file (no types, no names).
std::string EmptyResourceFork();

}  // namespace platform::files
