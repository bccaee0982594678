// Resource maps of sidecar resource forks: reading (bounded by the fork's size), the in-memory map with
// its handles, and writing the fork back into the sidecar.
#include "Files/ResourceFork.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "AppleDouble.h"
#include "CatalogInternal.h"
#include "ForkTable.h"
#include "Internal.h"
#include "ResourceMapInternal.h"
#include "System/MacMemory.h"

namespace platform::files {

// ---------------------------------------------------------------------------------------------------
// The fork's layout

namespace {

constexpr size_t kHeaderSize = 16;
constexpr size_t kMapHeaderSize = 28;
constexpr size_t kTypeEntrySize = 8;
constexpr size_t kRefEntrySize = 12;
constexpr UInt32 kDataStart = 256;
constexpr UInt32 kMaxData = 0xFFFFFF;  // data offsets are 24 bits

}  // namespace

// Builds the map in result and hands it over only at the end, so *out is untouched on an error.
// Offsets and lengths are held in 64 bits, so the sum of two 32-bit values near 0xFFFFFFFF cannot
// wrap and slip past the size checks.
OSErr ParseResourceFork(const std::string& fork, ResourceMapData* out) {
  const UInt8* p = reinterpret_cast<const UInt8*>(fork.data());
  const UInt64 size = fork.size();
  if (size < kHeaderSize) return mapReadErr;
  UInt64 dataOffset = LoadBE32(p), mapOffset = LoadBE32(p + 4), dataLength = LoadBE32(p + 8),
         mapLength = LoadBE32(p + 12);
  if (dataOffset + dataLength > size || mapOffset + mapLength > size || mapLength < kMapHeaderSize + 2)
    return mapReadErr;
  const UInt8* map = p + mapOffset;
  ResourceMapData result;
  result.attributes = LoadBE16(map + 22);
  UInt64 typeListOffset = LoadBE16(map + 24), nameListOffset = LoadBE16(map + 26);
  if (typeListOffset + 2 > mapLength || nameListOffset > mapLength) return mapReadErr;
  const UInt8* typeList = map + typeListOffset;
  // A stored 0xFFFF becomes 0x10000, which the mask turns into 0 types, while a stored 0 means 1.
  UInt32 typeCount = (LoadBE16(typeList) + 1u) & 0xFFFF;  // stored as count - 1 (0xFFFF: none)
  if (typeListOffset + 2 + typeCount * kTypeEntrySize > mapLength) return mapReadErr;
  // Reference lists and resource data never share bytes in a well-formed fork: the references together fit
  // in the map and the resources together in the data, so a damaged map cannot make the reader
  // allocate more than the fork holds.
  UInt64 referenceBytes = 0, dataBytes = 0;
  std::set<std::pair<ResType, ResID>> seen;
  for (UInt32 t = 0; t < typeCount; ++t) {
    const UInt8* entry = typeList + 2 + t * kTypeEntrySize;
    ResType type = LoadBE32(entry);
    UInt32 count = LoadBE16(entry + 4) + 1u;
    // A reference list's offset counts from the type list, not from the map: a type list at 28 and
    // an offset of 10 give 38.
    UInt64 refListOffset = typeListOffset + LoadBE16(entry + 6);
    if (refListOffset + count * kRefEntrySize > mapLength) return mapReadErr;
    referenceBytes += count * kRefEntrySize;
    if (referenceBytes > mapLength) return mapReadErr;
    for (UInt32 r = 0; r < count; ++r) {
      const UInt8* ref = map + refListOffset + r * kRefEntrySize;
      ResourceEntry res;
      res.type = type;
      res.id = static_cast<ResID>(LoadBE16(ref));
      UInt16 nameOffset = LoadBE16(ref + 2);
      res.attributes = ref[4];
      UInt64 at = LoadBE24(ref + 5);
      if (at + 4 > dataLength) return mapReadErr;
      UInt64 length = LoadBE32(p + dataOffset + at);
      if (at + 4 + length > dataLength) return mapReadErr;
      dataBytes += 4 + length;
      // Two references to the same 100-byte resource in a data area of 104 bytes add up to 208 and
      // fail here, before the second copy is made.
      if (dataBytes > dataLength) return mapReadErr;
      res.data.assign(fork, static_cast<size_t>(dataOffset + at + 4), static_cast<size_t>(length));
      // A name that runs past the map (libsndfile writes such name lists) is no name: the resource's
      // bytes are whole all the same.
      const UInt64 nameAt = nameListOffset + nameOffset;
      // The length byte has to be in the map before map[nameAt] is read, and then the name's bytes
      // must fit as well. 0xFFFF marks a resource without a name.
      if (nameOffset != 0xFFFF && nameAt + 1 <= mapLength && nameAt + 1 + map[nameAt] <= mapLength) {
        res.hasName = true;
        res.name.assign(reinterpret_cast<const char*>(map + nameAt + 1), map[nameAt]);
      }
      if (!seen.emplace(res.type, res.id).second) return mapReadErr;  // one of each
      result.resources.push_back(std::move(res));
    }
  }
  *out = std::move(result);
  return noErr;
}

// Lays the fork out as header, padding up to kDataStart, data, then the map with type list,
// reference lists and names. One unnamed resource of 10 bytes gives 14 bytes of data, a map at 270
// of 28 + 10 + 12 = 50 bytes and a fork of 320. When an offset would not fit its field, the result
// is memFullErr and *out stays unchanged.
OSErr SerializeResourceFork(const ResourceMapData& map, std::string* out) {
  // data: a 4-byte length before each resource's bytes
  std::string data;
  std::vector<UInt32> offsets;
  for (const auto& res : map.resources) {
    offsets.push_back(static_cast<UInt32>(data.size()));
    UInt8 length[4];
    StoreBE32(length, static_cast<UInt32>(res.data.size()));
    data.append(reinterpret_cast<char*>(length), 4);
    data += res.data;
    // Checked after each resource, so the offset taken in the next round fits the 24 bits of its
    // reference.
    if (data.size() > kMaxData) return memFullErr;
  }
  // types in the order they first appear
  std::vector<ResType> types;
  for (const auto& res : map.resources)
    if (std::find(types.begin(), types.end(), res.type) == types.end()) types.push_back(res.type);
  std::string names;
  std::string typeList(2 + types.size() * kTypeEntrySize, '\0');
  std::string refLists;
  // With no types the subtraction wraps and stores 0xFFFF, which ParseResourceFork reads back as
  // none.
  StoreBE16(reinterpret_cast<UInt8*>(typeList.data()), static_cast<UInt16>(types.size() - 1));
  size_t refListsStart = typeList.size();
  for (size_t t = 0; t < types.size(); ++t) {
    UInt8* entry = reinterpret_cast<UInt8*>(typeList.data()) + 2 + t * kTypeEntrySize;
    UInt16 count = 0;
    // The lists follow the type list in type order. Two types need 2 + 16 = 18 bytes, so the first
    // list is at 18, and after its three references, say, the second is at 54.
    size_t refListOffset = refListsStart + refLists.size();
    for (size_t i = 0; i < map.resources.size(); ++i) {
      const auto& res = map.resources[i];
      if (res.type != types[t]) continue;
      ++count;
      UInt8 ref[kRefEntrySize] = {};
      StoreBE16(ref, static_cast<UInt16>(res.id));
      if (res.hasName) {
        StoreBE16(ref + 2, static_cast<UInt16>(names.size()));
        names += static_cast<char>(res.name.size());
        names += res.name;
      } else {
        StoreBE16(ref + 2, 0xFFFF);
      }
      ref[4] = res.attributes;
      StoreBE24(ref + 5, offsets[i]);
      refLists.append(reinterpret_cast<char*>(ref), kRefEntrySize);
    }
    StoreBE32(entry, types[t]);
    StoreBE16(entry + 4, static_cast<UInt16>(count - 1));
    StoreBE16(entry + 6, static_cast<UInt16>(refListOffset));
  }
  std::string mapBytes(kMapHeaderSize, '\0');
  mapBytes += typeList + refLists;
  UInt32 nameListOffset = static_cast<UInt32>(mapBytes.size());
  mapBytes += names;
  // These limits also cover the 16-bit casts above. The map has at most 0xFFFF + 28 bytes and at
  // least 30 come before the names, so a name offset stays below 0xFFFF, the mark for no name.
  // Reference list offsets are smaller than nameListOffset.
  if (mapBytes.size() > 0xFFFF + static_cast<size_t>(kMapHeaderSize) || nameListOffset > 0xFFFF) return memFullErr;
  UInt8 header[kHeaderSize];
  StoreBE32(header, kDataStart);
  StoreBE32(header + 4, kDataStart + static_cast<UInt32>(data.size()));
  StoreBE32(header + 8, static_cast<UInt32>(data.size()));
  StoreBE32(header + 12, static_cast<UInt32>(mapBytes.size()));
  UInt8* m = reinterpret_cast<UInt8*>(mapBytes.data());
  std::memcpy(m, header, kHeaderSize);
  StoreBE16(m + 22, map.attributes);
  StoreBE16(m + 24, static_cast<UInt16>(kMapHeaderSize));
  StoreBE16(m + 26, static_cast<UInt16>(nameListOffset));
  std::string fork(reinterpret_cast<char*>(header), kHeaderSize);
  fork.resize(kDataStart, '\0');
  fork += data;
  fork += mapBytes;
  *out = std::move(fork);
  return noErr;
}

// ---------------------------------------------------------------------------------------------------
// Open resource files

namespace {

// handle stays null until Get fetches the resource or Add supplies it. While changed is set, the
// handle's bytes replace those in entry.data at the next write.
struct Resource {
  ResourceEntry entry;
  Handle handle = nullptr;
  bool changed = false;
};

// dev and ino tell whether a file is already open, whatever path led to it. dirty records an added
// or removed resource, while an edited one is marked by its own changed flag.
struct OpenFile {
  SInt16 refNum = 0;
  std::string path;
  dev_t dev = 0;
  ino_t ino = 0;
  bool writable = false;
  bool dirty = false;
  UInt16 attributes = 0;
  std::vector<Resource> resources;
};

std::vector<std::unique_ptr<OpenFile>>& Files() {
  // Newest first, since Open inserts at the front. The unique_ptr keeps an OpenFile at its address
  // while the vector moves its elements, so pointers from FileOf survive other opens.
  static auto* files = new std::vector<std::unique_ptr<OpenFile>>;
  return *files;
}

OpenFile* FileOf(SInt16 refNum) {
  for (auto& f : Files())
    if (f->refNum == refNum) return f.get();
  return nullptr;
}

// The file and the resource a handle belongs to.
bool Locate(Handle h, OpenFile** file, Resource** resource) {
  // A resource not yet fetched has a null handle and would match without this check. The *resource
  // found below points into a vector and is good only until an Add or Remove on that file.
  if (h == nullptr) return false;
  for (auto& f : Files())
    for (auto& r : f->resources)
      if (r.handle == h) {
        *file = f.get();
        *resource = &r;
        return true;
      }
  return false;
}

// Writes all resources of the file, not just the changed ones. The flags are cleared only once the
// sidecar has been written, so after a failure a later call tries again.
OSErr WriteFile(OpenFile& f) {
  if (!f.writable) return wrPermErr;
  ResourceMapData map;
  map.attributes = f.attributes;
  for (auto& r : f.resources) {
    // Edits made through a handle reach the file only if the resource was marked changed. The copy
    // in entry.data also lets Get rebuild the handle after a Release.
    if (r.changed && r.handle != nullptr) r.entry.data.assign(*r.handle, GetHandleSize(r.handle));
    map.resources.push_back(r.entry);
  }
  std::string fork;
  OSErr result = SerializeResourceFork(map, &fork);
  if (result != noErr) return result;
  AppleDouble sidecar;
  result = ReadSidecar(f.path, &sidecar);
  if (result == fnfErr) {
    sidecar = NewAppleDouble(std::string(32, '\0'), std::string());
    result = noErr;
  }
  if (result != noErr) return result;
  sidecar.Get(kADEntryResourceFork).data = fork;
  result = WriteSidecar(f.path, sidecar);
  if (result != noErr) return result;
  for (auto& r : f.resources) r.changed = false;
  f.dirty = false;
  return noErr;
}

bool NeedsWrite(const OpenFile& f) {
  if (f.dirty) return true;
  for (const auto& r : f.resources)
    if (r.changed) return true;
  return false;
}

// Frees the handles and gives the refnum back without saving. The caller must then take the entry
// out of Files(), since its handles are no longer valid.
void Discard(OpenFile& f) {
  for (auto& r : f.resources)
    if (r.handle != nullptr) DisposeHandle(r.handle);
  ReleaseResourceFile(f.refNum);
}

}  // namespace

void ResetResourceFiles() {
  for (auto& f : Files()) Discard(*f);
  Files().clear();
}

namespace rsrc {

OSErr Open(const FSRef* ref, SInt8 permission, SInt16* refNum) {
  if (refNum == nullptr) return paramErr;
  *refNum = -1;
  std::string path;
  ObjectStat os;
  OSErr result = LookupRef(ref, &path, &os);
  if (result != noErr) return result == fnfErr ? OSErr(resFNotFound) : result;
  if (S_ISDIR(os.st.st_mode)) return resFNotFound;
  struct stat target;  // a FIFO, socket or device (or a link to one) has no resource file
  if (::stat(path.c_str(), &target) == 0 && !S_ISREG(target.st_mode) && !S_ISDIR(target.st_mode)) return notAFileErr;
  // The permission of a second open has no effect, and opens are not counted: both users share one
  // refnum, and one Close ends it for both.
  for (auto& f : Files())
    if (f->dev == os.st.st_dev && f->ino == os.st.st_ino) {
      *refNum = f->refNum;  // already open: the same file again
      return noErr;
    }
  AppleDouble sidecar;
  result = ReadSidecar(path, &sidecar);
  if (result == fnfErr) return resFNotFound;
  if (result != noErr) return result == eofErr ? OSErr(mapReadErr) : result;
  const AppleDouble::Entry* fork = sidecar.Find(kADEntryResourceFork);
  if (fork == nullptr) return resFNotFound;
  ResourceMapData map;
  result = ParseResourceFork(fork->data, &map);
  if (result != noErr) return result;
  auto file = std::make_unique<OpenFile>();
  file->path = path;
  file->dev = os.st.st_dev;
  file->ino = os.st.st_ino;
  file->writable = permission != fsRdPerm;
  file->attributes = map.attributes;
  for (auto& entry : map.resources) file->resources.push_back(Resource{std::move(entry), nullptr, false});
  file->refNum = RegisterResourceFile(file->dev, file->ino, path);
  if (file->refNum == 0) return tmfoErr;
  *refNum = file->refNum;
  Files().insert(Files().begin(), std::move(file));
  return noErr;
}

OSErr Close(SInt16 refNum) {
  OpenFile* f = FileOf(refNum);
  if (f == nullptr) return resFNotFound;
  // A failed write is reported, but the file is closed and its handles are freed all the same.
  OSErr result = NeedsWrite(*f) && f->writable ? WriteFile(*f) : OSErr(noErr);
  Discard(*f);
  auto& files = Files();
  files.erase(std::remove_if(files.begin(), files.end(), [&](const auto& p) { return p.get() == f; }), files.end());
  return result;
}

OSErr Update(SInt16 refNum) {
  OpenFile* f = FileOf(refNum);
  if (f == nullptr) return resFNotFound;
  if (!NeedsWrite(*f)) return noErr;
  return WriteFile(*f);
}

bool IsOpen(SInt16 refNum) { return FileOf(refNum) != nullptr; }
UInt32 OpenCount() { return static_cast<UInt32>(Files().size()); }

// The first Get copies the bytes into a new handle and keeps it, so later calls return the same
// one until Release. The handle belongs to the file, and Close disposes of it.
Handle Get(SInt16 refNum, ResType type, ResID id, OSErr* error) {
  OSErr dummy;
  if (error == nullptr) error = &dummy;
  OpenFile* f = FileOf(refNum);
  if (f == nullptr) {
    *error = resFNotFound;
    return nullptr;
  }
  for (auto& r : f->resources) {
    if (r.entry.type != type || r.entry.id != id) continue;
    if (r.handle == nullptr) {
      Handle h = nullptr;
      if (PtrToHand(r.entry.data.data(), &h, static_cast<SInt32>(r.entry.data.size())) != noErr || h == nullptr) {
        *error = memFullErr;
        return nullptr;
      }
      r.handle = h;
    }
    *error = noErr;
    return r.handle;
  }
  *error = resNotFound;
  return nullptr;
}

SInt16 Count(SInt16 refNum, ResType type) {
  OpenFile* f = FileOf(refNum);
  if (f == nullptr) return 0;
  SInt16 n = 0;
  for (const auto& r : f->resources) n += r.entry.type == type ? 1 : 0;
  return n;
}

bool Info(Handle h, ResType* type, ResID* id, Str255 name) {
  OpenFile* f;
  Resource* r;
  if (!Locate(h, &f, &r)) return false;
  if (type != nullptr) *type = r->entry.type;
  if (id != nullptr) *id = r->entry.id;
  if (name != nullptr) {
    // A Pascal string, length byte first. Names are taken from strings with a one-byte length, so
    // at most 255 bytes follow it, and an unnamed resource gives length 0.
    name[0] = static_cast<UInt8>(r->entry.name.size());
    std::memcpy(name + 1, r->entry.name.data(), r->entry.name.size());
  }
  return true;
}

OSErr Add(SInt16 refNum, Handle h, ResType type, ResID id, ConstStr255Param name) {
  OpenFile* f = FileOf(refNum);
  if (f == nullptr) return resFNotFound;
  if (!f->writable) return wrPermErr;
  if (h == nullptr) return addResFailed;
  OpenFile* owner;
  Resource* existing;
  // A handle may belong to one resource only: Locate finds the owner by the handle alone, and
  // Discard would dispose of a shared one twice.
  if (Locate(h, &owner, &existing)) return addResFailed;
  for (const auto& r : f->resources)
    if (r.entry.type == type && r.entry.id == id) return addResFailed;
  Resource r;
  r.entry.type = type;
  r.entry.id = id;
  if (name != nullptr && name[0] > 0) {
    r.entry.hasName = true;
    r.entry.name.assign(reinterpret_cast<const char*>(name + 1), name[0]);
  }
  // From here the file owns the handle. entry.data is still empty, and changed makes WriteFile
  // fill it from the handle.
  r.handle = h;
  r.changed = true;
  f->resources.push_back(std::move(r));
  f->dirty = true;
  return noErr;
}

OSErr Changed(Handle h) {
  OpenFile* f;
  Resource* r;
  if (!Locate(h, &f, &r)) return resNotFound;
  if (!f->writable) return wrPermErr;
  r->changed = true;
  return noErr;
}

OSErr Write(Handle h) {
  OpenFile* f;
  Resource* r;
  if (!Locate(h, &f, &r)) return resNotFound;
  if (!r->changed) return noErr;
  return WriteFile(*f);
}

OSErr Remove(Handle h) {
  OpenFile* f;
  Resource* r;
  if (!Locate(h, &f, &r)) return rmvResFailed;
  if (!f->writable) return wrPermErr;
  auto& list = f->resources;
  // r points into list, so the difference is its index. The handle is not disposed of but left to
  // the caller, and as Locate no longer finds it, Add can take it again.
  list.erase(list.begin() + (r - list.data()));
  f->dirty = true;
  return noErr;
}

OSErr Release(Handle h) {
  OpenFile* f;
  Resource* r;
  if (!Locate(h, &f, &r)) return resNotFound;
  if (r->changed) return noErr;  // kept until the file is written
  DisposeHandle(r->handle);
  // Back to the unfetched state: the next Get makes a new handle from entry.data, without any
  // edits that were not marked by Changed.
  r->handle = nullptr;
  return noErr;
}

}  // namespace rsrc
}  // namespace platform::files
