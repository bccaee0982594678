// The Drag Manager's records: drags, their items and flavours, promises kept by the send procedure, the
// registry that finds a drag of this process again by a checked token, drags of files from outside, and
// the promises of files delivered into a folder.
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <new>
#include <set>
#include <string>
#include <vector>

#include "Toolbox/Core/TBDragRecord.h"
#include "Toolbox/Core/TBInternal.h"
#include "Toolbox/Drag.h"

namespace {

// Keeps the drags of this process and answers questions about their items, flavours, mouse state
// and drop location. NewDrag enters a drag in two shared tables, by serial number for tokens and
// by address for checking references, and DisposeDrag removes it from both. Flavour data is read
// through Kept, which runs the drag's send procedure for a promised flavour and expects it to
// store the bytes with SetFlavorData. File drags from outside are built with the same calls, and
// delivery into a folder sets the drop location before it asks for the promised files.
std::map<UInt64, OpaqueDragRef*>& Registry() {
  // Allocated once and never deleted, so the table stays usable while other static objects are
  // destroyed at exit.
  static auto* sRegistry = new std::map<UInt64, OpaqueDragRef*>;
  return *sRegistry;
}
// Serials go up and are not handed out again, so a token of a disposed drag finds nothing instead
// of a newer drag.
UInt64 sNextSerial = 1;

// The live drags by address: a disposed or foreign reference is refused without being followed.
std::set<const OpaqueDragRef*>& LiveDrags() {
  static auto* sLive = new std::set<const OpaqueDragRef*>;
  return *sLive;
}

bool Live(DragRef inDrag) { return inDrag != nullptr && LiveDrags().count(inDrag) != 0; }

// The result points into the item vector and is good only until an item is added. The caller must
// have checked the drag.
platform::toolbox::TBDragItem* ItemOf(DragRef inDrag, DragItemRef inItem) {
  for (platform::toolbox::TBDragItem& item : inDrag->mItems) {
    if (item.ref == inItem) return &item;
  }
  return nullptr;
}

// Accepts a null item, so the result of ItemOf can be passed straight in. The pointer lasts only
// until the item's flavours or the drag's items change.
platform::toolbox::TBFlavor* FlavorOf(platform::toolbox::TBDragItem* inItem, FlavorType inType) {
  if (inItem == nullptr) return nullptr;
  for (platform::toolbox::TBFlavor& flavor : inItem->flavors) {
    if (flavor.type == inType) return &flavor;
  }
  return nullptr;
}

// The flavour with its data: a promise is asked of the send procedure first.
OSErr Kept(DragRef inDrag, DragItemRef inItem, FlavorType inType, platform::toolbox::TBFlavor** outFlavor) {
  if (!Live(inDrag)) return badDragRefErr;
  platform::toolbox::TBDragItem* item = ItemOf(inDrag, inItem);
  if (item == nullptr) return badDragItemErr;
  platform::toolbox::TBFlavor* flavor = FlavorOf(item, inType);
  if (flavor == nullptr) return badDragFlavorErr;
  if (flavor->promised) {
    if (inDrag->mSendProc == nullptr) return cantGetFlavorErr;
    const OSErr err = inDrag->mSendProc(inType, inDrag->mSendRefCon, inItem, inDrag);
    // The procedure may have added flavours: the one asked for is found again.
    flavor = FlavorOf(ItemOf(inDrag, inItem), inType);
    if (err != noErr) return err;
    // A procedure that reports success without storing data leaves the flavour promised, and that
    // counts as not delivered.
    if (flavor == nullptr || flavor->promised) return cantGetFlavorErr;
  }
  *outFlavor = flavor;
  return noErr;
}

}  // namespace

OpaqueDragRef::~OpaqueDragRef() { AEDisposeDesc(&mDropLocation); }

OSErr NewDrag(DragRef* outDrag) {
  if (outDrag == nullptr) return paramErr;
  *outDrag = nullptr;
  try {
    auto* drag = new OpaqueDragRef;
    drag->mSerial = sNextSerial++;
    Registry()[drag->mSerial] = drag;
    LiveDrags().insert(drag);
    *outDrag = drag;
    return noErr;
  } catch (const std::bad_alloc&) {
    return memFullErr;
  }
}

OSErr DisposeDrag(DragRef inDrag) {
  if (!Live(inDrag)) return badDragRefErr;
  // The serial is read from the drag, so both tables are cleared before the delete.
  Registry().erase(inDrag->mSerial);
  LiveDrags().erase(inDrag);
  delete inDrag;
  return noErr;
}

// An item has no call of its own to create it: the first flavour added under a new reference makes
// it, with empty bounds. Items and flavours keep the order in which they were added, which is what
// the index calls count by.
OSErr AddDragItemFlavor(DragRef inDrag, DragItemRef inItem, FlavorType inType, const void* inData, Size inSize,
                        FlavorFlags inFlags) {
  if (!Live(inDrag)) return badDragRefErr;
  // The limit is 1,073,741,824 bytes. It is tested before the item is made, so a refused size
  // leaves no empty item behind.
  if (inSize > (Size{1} << 30)) return paramErr;
  platform::toolbox::TBDragItem* item = ItemOf(inDrag, inItem);
  if (item == nullptr) {
    inDrag->mItems.push_back(platform::toolbox::TBDragItem{inItem, Rect{}, {}});
    item = &inDrag->mItems.back();
  }
  if (FlavorOf(item, inType) != nullptr) return duplicateFlavorErr;
  platform::toolbox::TBFlavor flavor;
  flavor.type = inType;
  flavor.flags = inFlags;
  // Null data makes a promise whatever the size says, while a non-null pointer with size 0 makes a
  // real flavour that is empty.
  flavor.promised = inData == nullptr;
  if (inData != nullptr && inSize > 0) {
    const auto* bytes = static_cast<const UInt8*>(inData);
    flavor.data.assign(bytes, bytes + inSize);
  }
  item->flavors.push_back(std::move(flavor));
  return noErr;
}

OSErr SetDragItemBounds(DragRef inDrag, DragItemRef inItem, const Rect* inBounds) {
  if (!Live(inDrag)) return badDragRefErr;
  platform::toolbox::TBDragItem* item = ItemOf(inDrag, inItem);
  if (item == nullptr) return badDragItemErr;
  if (inBounds == nullptr) return paramErr;
  item->bounds = *inBounds;
  return noErr;
}

OSErr GetDragItemBounds(DragRef inDrag, DragItemRef inItem, Rect* outBounds) {
  if (!Live(inDrag)) return badDragRefErr;
  platform::toolbox::TBDragItem* item = ItemOf(inDrag, inItem);
  if (item == nullptr) return badDragItemErr;
  if (outBounds == nullptr) return paramErr;
  *outBounds = item->bounds;
  return noErr;
}

OSErr SetDragSendProc(DragRef inDrag, DragSendDataUPP inProc, void* inRefCon) {
  if (!Live(inDrag)) return badDragRefErr;
  inDrag->mSendProc = inProc;
  inDrag->mSendRefCon = inRefCon;
  return noErr;
}

// The count is capped to fit 16 bits: 70000 items are reported as 65535.
OSErr CountDragItems(DragRef inDrag, UInt16* outCount) {
  if (!Live(inDrag)) return badDragRefErr;
  if (outCount == nullptr) return paramErr;
  *outCount = static_cast<UInt16>(std::min<size_t>(inDrag->mItems.size(), 0xFFFF));
  return noErr;
}

OSErr GetDragItemReferenceNumber(DragRef inDrag, UInt16 inIndex, DragItemRef* outItem) {
  if (!Live(inDrag)) return badDragRefErr;
  if (outItem == nullptr) return paramErr;
  // Indexes count from 1, so 0 is refused and index 1 reads the first element.
  if (inIndex < 1 || inIndex > inDrag->mItems.size()) return badDragItemErr;
  *outItem = inDrag->mItems[inIndex - 1].ref;
  return noErr;
}

OSErr CountDragItemFlavors(DragRef inDrag, DragItemRef inItem, UInt16* outCount) {
  if (!Live(inDrag)) return badDragRefErr;
  platform::toolbox::TBDragItem* item = ItemOf(inDrag, inItem);
  if (item == nullptr) return badDragItemErr;
  if (outCount == nullptr) return paramErr;
  *outCount = static_cast<UInt16>(std::min<size_t>(item->flavors.size(), 0xFFFF));
  return noErr;
}

OSErr GetFlavorType(DragRef inDrag, DragItemRef inItem, UInt16 inIndex, FlavorType* outType) {
  if (!Live(inDrag)) return badDragRefErr;
  platform::toolbox::TBDragItem* item = ItemOf(inDrag, inItem);
  if (item == nullptr) return badDragItemErr;
  if (outType == nullptr) return paramErr;
  if (inIndex < 1 || inIndex > item->flavors.size()) return badDragFlavorErr;
  *outType = item->flavors[inIndex - 1].type;
  return noErr;
}

OSErr GetFlavorFlags(DragRef inDrag, DragItemRef inItem, FlavorType inType, FlavorFlags* outFlags) {
  if (!Live(inDrag)) return badDragRefErr;
  platform::toolbox::TBDragItem* item = ItemOf(inDrag, inItem);
  if (item == nullptr) return badDragItemErr;
  platform::toolbox::TBFlavor* flavor = FlavorOf(item, inType);
  if (flavor == nullptr) return badDragFlavorErr;
  if (outFlags == nullptr) return paramErr;
  *outFlags = flavor->flags | (flavor->promised ? FlavorFlags{flavorDataPromised} : FlavorFlags{0});
  return noErr;
}

// The size of a promised flavour is unknown until its data exists, so even this question runs the
// send procedure. The size is 0 on failure.
OSErr GetFlavorDataSize(DragRef inDrag, DragItemRef inItem, FlavorType inType, Size* outSize) {
  if (outSize == nullptr) return paramErr;
  *outSize = 0;
  platform::toolbox::TBFlavor* flavor = nullptr;
  const OSErr err = Kept(inDrag, inItem, inType, &flavor);
  if (err != noErr) return err;
  *outSize = static_cast<Size>(flavor->data.size());
  return noErr;
}

// ioSize carries the room in the buffer in and the bytes copied out. A null buffer is allowed with
// size 0, and a promise is still asked for then.
OSErr GetFlavorData(DragRef inDrag, DragItemRef inItem, FlavorType inType, void* outData, Size* ioSize,
                    UInt32 inOffset) {
  if (ioSize == nullptr || (outData == nullptr && *ioSize > 0)) return paramErr;
  platform::toolbox::TBFlavor* flavor = nullptr;
  const OSErr err = Kept(inDrag, inItem, inType, &flavor);
  if (err != noErr) {
    *ioSize = 0;
    return err;
  }
  // With 10 bytes stored, offset 4 and room for 20, 6 bytes are available and 6 are copied. An
  // offset of 10 or more gives 0 bytes and no error, and the test keeps the subtraction from
  // wrapping.
  const size_t available = inOffset < flavor->data.size() ? flavor->data.size() - inOffset : 0;
  const size_t copied = std::min(available, static_cast<size_t>(*ioSize));
  if (copied > 0) std::memcpy(outData, flavor->data.data() + inOffset, copied);
  *ioSize = static_cast<Size>(copied);
  return noErr;
}

// Fills a flavour that was already added; it does not create one. This is the call by which a send
// procedure keeps a promise.
OSErr SetFlavorData(DragRef inDrag, DragItemRef inItem, FlavorType inType, const void* inData, Size inSize,
                    UInt32 inOffset) {
  if (!Live(inDrag)) return badDragRefErr;
  platform::toolbox::TBDragItem* item = ItemOf(inDrag, inItem);
  if (item == nullptr) return badDragItemErr;
  platform::toolbox::TBFlavor* flavor = FlavorOf(item, inType);
  if (flavor == nullptr) return badDragFlavorErr;
  if (inSize > (Size{1} << 30) || (inData == nullptr && inSize > 0) || inOffset > (1u << 30)) return paramErr;
  try {
    // The data ends where this write ends: offset 4 and size 6 leave 10 bytes, even if 20 were
    // stored before. Bytes before the offset are kept, and a gap after the old end is filled with
    // zeros. Data written in pieces must therefore go from front to back.
    flavor->data.resize(static_cast<size_t>(inOffset) + static_cast<size_t>(inSize));
  } catch (const std::bad_alloc&) {
    return memFullErr;
  }
  if (inSize > 0) std::memcpy(flavor->data.data() + inOffset, inData, static_cast<size_t>(inSize));
  // Cleared only after the bytes are in place, so a failed resize leaves the promise open.
  flavor->promised = false;
  return noErr;
}

OSErr GetDragMouse(DragRef inDrag, Point* outMouse, Point* outGlobalPinnedMouse) {
  if (!Live(inDrag)) return badDragRefErr;
  if (outMouse != nullptr) *outMouse = inDrag->mMouse;
  // No pinning is done here: both results are the same point.
  if (outGlobalPinnedMouse != nullptr) *outGlobalPinnedMouse = inDrag->mMouse;
  return noErr;
}

OSErr GetDragOrigin(DragRef inDrag, Point* outGlobalInitialMouse) {
  if (!Live(inDrag)) return badDragRefErr;
  if (outGlobalInitialMouse != nullptr) *outGlobalInitialMouse = inDrag->mOrigin;
  return noErr;
}

OSErr GetDragModifiers(DragRef inDrag, SInt16* outModifiers, SInt16* outMouseDownModifiers,
                       SInt16* outMouseUpModifiers) {
  if (!Live(inDrag)) return badDragRefErr;
  // The modifiers are held in 32 bits, and only the low 16 reach the caller.
  if (outModifiers != nullptr) *outModifiers = static_cast<SInt16>(inDrag->mModifiers);
  if (outMouseDownModifiers != nullptr) *outMouseDownModifiers = static_cast<SInt16>(inDrag->mDownModifiers);
  if (outMouseUpModifiers != nullptr) *outMouseUpModifiers = static_cast<SInt16>(inDrag->mUpModifiers);
  return noErr;
}

OSErr GetDragAttributes(DragRef inDrag, DragAttributes* outFlags) {
  if (!Live(inDrag)) return badDragRefErr;
  if (outFlags == nullptr) return paramErr;
  *outFlags = inDrag->mAttributes;
  return noErr;
}

OSErr GetDropLocation(DragRef inDrag, AEDesc* outDropLocation) {
  if (!Live(inDrag)) return badDragRefErr;
  if (outDropLocation == nullptr) return paramErr;
  // Without a drop location the caller gets a null descriptor and success; otherwise it gets a
  // copy of its own to dispose.
  if (inDrag->mDropLocation.descriptorType == typeNull) {
    AEInitializeDesc(outDropLocation);
    return noErr;
  }
  return AEDuplicateDesc(&inDrag->mDropLocation, outDropLocation);
}

OSErr SetDropLocation(DragRef inDrag, const AEDesc* inDropLocation) {
  if (!Live(inDrag)) return badDragRefErr;
  if (inDropLocation == nullptr) return paramErr;
  AEDesc copy{};
  // The copy is made before the old location is disposed, so a failure keeps the old one, and the
  // drag's own descriptor may be passed in.
  if (OSErr err = AEDuplicateDesc(inDropLocation, &copy); err != noErr) return err;
  AEDisposeDesc(&inDrag->mDropLocation);
  // The drag takes over the copy's data here, so the copy is not disposed.
  inDrag->mDropLocation = copy;
  return noErr;
}

// Nothing is drawn and the region is ignored; the call only records that a hilite is shown and on
// which side.
OSErr ShowDragHilite(DragRef inDrag, RgnHandle, Boolean inInside) {
  if (!Live(inDrag)) return badDragRefErr;
  inDrag->mHilited = true;
  inDrag->mHiliteInside = inInside;
  return noErr;
}

OSErr HideDragHilite(DragRef inDrag) {
  if (!Live(inDrag)) return badDragRefErr;
  inDrag->mHilited = false;
  return noErr;
}

OSErr TrackDrag(DragRef inDrag, const EventRecord* inEvent, RgnHandle) {
  if (!Live(inDrag)) return badDragRefErr;
  // Without an event the positions and modifiers set earlier stay as they are. With one, the
  // origin and the current mouse start at the same point.
  if (inEvent != nullptr) {
    inDrag->mOrigin = inEvent->where;
    inDrag->mMouse = inEvent->where;
    inDrag->mDownModifiers = inEvent->modifiers;
    inDrag->mModifiers = inEvent->modifiers;
  }
  // Replaces the attributes outright, so a drag tracked here counts as the program's own even if
  // they were cleared before.
  inDrag->mAttributes = kDragInsideSenderApplication | kDragInsideSenderWindow;
  return platform::toolbox::Host().TrackDrag(inDrag);
}

namespace platform::toolbox {

bool IsLiveDrag(DragRef inDrag) { return Live(inDrag); }

// In process 512 the drag with serial 3 is named "512:3". A drag that is not live gives an empty
// string, which DragOfToken refuses for want of a colon.
std::string DragToken(DragRef inDrag) {
  if (!Live(inDrag)) return {};
  return std::to_string(getpid()) + ":" + std::to_string(inDrag->mSerial);
}

DragRef DragOfToken(const std::string& inToken) {
  const size_t colon = inToken.find(':');
  // Both sides of the colon need at least one character, so ":3" and "512:" are refused.
  if (colon == std::string::npos || colon == 0 || colon + 1 >= inToken.size() || inToken.size() > 40) return nullptr;
  for (size_t i = 0; i < inToken.size(); ++i) {
    // Only the first colon is exempt, so "5:1:2" fails at the second one, and signs and spaces
    // fail too.
    if (i != colon && (inToken[i] < '0' || inToken[i] > '9')) return nullptr;
  }
  if (inToken.substr(0, colon) != std::to_string(getpid())) return nullptr;  // another process's drag
  const unsigned long long serial = std::stoull(inToken.substr(colon + 1));
  auto found = Registry().find(serial);
  return found != Registry().end() ? found->second : nullptr;
}

DragRef NewFileDrag(const std::vector<std::string>& inPaths) {
  DragRef drag = nullptr;
  if (NewDrag(&drag) != noErr) return nullptr;
  DragItemRef ref = 1;
  for (const std::string& path : inPaths) {
    FSRef file{};
    FSSpec spec{};
    // A path with a zero byte inside is refused because c_str() would be read only up to it and
    // name some other file.
    if (path.empty() || path.find('\0') != std::string::npos ||
        FSPathMakeRef(reinterpret_cast<const UInt8*>(path.c_str()), &file, nullptr) != noErr ||
        FSRefMakeFSSpec(&file, &spec) != noErr) {
      continue;
    }
    HFSFlavor flavor{};
    FSCatalogInfo info{};
    // If the catalog information cannot be read, the item is still added, with type and creator
    // left at zero.
    if (FSGetCatalogInfo(&file, kFSCatInfoFinderInfo, &info, nullptr, nullptr, nullptr) == noErr) {
      FInfo finder{};
      std::memcpy(&finder, info.finderInfo, sizeof(finder));
      flavor.fileType = finder.fdType;
      flavor.fileCreator = finder.fdCreator;
    }
    flavor.fileSpec = spec;
    // The reference advances only for paths that are added: of three paths with the second one
    // missing, the items are 1 and 2. The flavour's bytes are copied, so the local record may go.
    AddDragItemFlavor(drag, ref++, flavorTypeHFS, &flavor, sizeof(flavor), 0);
  }
  // A new drag starts out marked as inside the sender application, so the mark has to be cleared.
  drag->mAttributes = 0;  // from outside the program
  return drag;
}

std::vector<std::string> DragFilePaths(DragRef inDrag) {
  std::vector<std::string> paths;
  if (!Live(inDrag)) return paths;
  for (const TBDragItem& item : inDrag->mItems) {
    for (const TBFlavor& flavor : item.flavors) {
      // A promised flavour holds no bytes and is passed over here, so this function never runs the
      // send procedure.
      if (flavor.type != flavorTypeHFS || flavor.data.size() < sizeof(HFSFlavor)) continue;
      HFSFlavor hfs{};
      std::memcpy(&hfs, flavor.data.data(), sizeof(hfs));
      FSRef ref{};
      UInt8 path[4096] = {};
      // A file that no longer resolves, or whose path does not fit the buffer, is left out, so
      // there may be fewer paths than items.
      if (FSpMakeFSRef(&hfs.fileSpec, &ref) == noErr && FSRefMakePath(&ref, path, sizeof(path)) == noErr) {
        paths.push_back(reinterpret_cast<const char*>(path));
      }
    }
  }
  return paths;
}

std::vector<std::string> DeliverPromisedFiles(DragRef inDrag, const std::string& inFolder) {
  std::vector<std::string> files;
  if (!Live(inDrag)) return files;
  FSRef folder{};
  // A folder that cannot be resolved ends the delivery before any promise is asked for.
  if (FSPathMakeRef(reinterpret_cast<const UInt8*>(inFolder.c_str()), &folder, nullptr) != noErr) return files;
  AEDesc location{};
  if (AECreateDesc(typeFSRef, &folder, sizeof(folder), &location) == noErr) {
    // Must come before the promises are asked for, since the send procedure looks up the drop
    // location to know where to write.
    SetDropLocation(inDrag, &location);
    AEDisposeDesc(&location);
  }
  std::vector<DragItemRef> refs;
  // The references are copied first because the send procedure may add items, which would upset a
  // loop over the item vector itself.
  for (const TBDragItem& item : inDrag->mItems) refs.push_back(item.ref);
  for (DragItemRef ref : refs) {
    PromiseHFSFlavor promise{};
    Size size = sizeof(promise);
    // Only an item with a promise record of exactly the expected size is followed; the record
    // names the flavour to ask for next.
    if (FlavorOf(ItemOf(inDrag, ref), flavorTypePromiseHFS) == nullptr ||
        GetFlavorData(inDrag, ref, flavorTypePromiseHFS, &promise, &size, 0) != noErr || size != sizeof(promise)) {
      continue;
    }
    // The send procedure writes the file into the drop location and names it as the promised flavour's
    // data: an FSSpec, or an 'hfs ' record holding one.
    Size promisedSize = 0;
    // Asking for the size is what makes the send procedure deliver the file. A failure skips this
    // item and the others still get their turn.
    if (GetFlavorDataSize(inDrag, ref, promise.promisedFlavor, &promisedSize) != noErr) {
      Trace("a promised file was not delivered by its drag's send procedure");
      continue;
    }
    std::vector<UInt8> data(static_cast<size_t>(promisedSize));
    // The promise has been kept by now, so this copies the stored bytes without running the
    // procedure a second time.
    GetFlavorData(inDrag, ref, promise.promisedFlavor, data.data(), &promisedSize, 0);
    FSSpec spec{};
    // The size alone tells the two record forms apart, and data of any other size is skipped.
    if (data.size() == sizeof(HFSFlavor)) {
      HFSFlavor hfs{};
      std::memcpy(&hfs, data.data(), sizeof(hfs));
      spec = hfs.fileSpec;
    } else if (data.size() == sizeof(FSSpec)) {
      std::memcpy(&spec, data.data(), sizeof(spec));
    } else {
      continue;
    }
    FSRef file{};
    UInt8 path[4096] = {};
    // Only a file that can be resolved is reported, so a procedure that names a file it did not
    // write adds nothing to the list.
    if (FSpMakeFSRef(&spec, &file) == noErr && FSRefMakePath(&file, path, sizeof(path)) == noErr) {
      files.push_back(reinterpret_cast<const char*>(path));
    }
  }
  return files;
}

}  // namespace platform::toolbox
