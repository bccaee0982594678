// Apple-event descriptors as owned byte buffers, lists of descriptors and records of keyed ones (an
// Apple event is a record with its class and ID among its attributes).
#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "Files/Files.h"
#include "Toolbox/AEDataModel.h"
#include "Toolbox/AppleEvents.h"

// Keeps a tree of descriptors in which one storage record serves plain data, lists and events
// alike, and a descriptor owns the storage its handle points to. Values go in and come out by
// copy: the put functions duplicate what they are given, and the get functions pass the stored
// value through AECoerceDesc, which makes a new descriptor or fails. Callers therefore dispose
// both their own inputs and the descriptors they get back. Duplicating and disposing walk the tree
// recursively, so nested lists and events are copied and freed whole. Events keep attributes and
// parameters in the same keyed list.
struct OpaqueAEDataStorageType {
  std::vector<UInt8> bytes;
  std::vector<AEDesc> items;  // lists: owned descriptors
  std::vector<std::pair<AEKeyword, AEDesc>> params;  // records and events: owned, keyed descriptors
};

namespace {

// The type alone is not enough: a descriptor can carry typeAEList with a null handle, and callers
// go straight on to the handle's items.
bool IsList(const AEDesc* inDesc) {
  return inDesc != nullptr && inDesc->descriptorType == typeAEList && inDesc->dataHandle != nullptr;
}

}  // namespace

// Frees nothing. Use it on a descriptor that owns no storage yet; one that does must go through
// AEDisposeDesc, or its storage is lost.
void AEInitializeDesc(AEDesc* ioDesc) {
  if (ioDesc == nullptr) return;
  ioDesc->descriptorType = typeNull;
  ioDesc->dataHandle = nullptr;
}

// A size of 0 is valid, even with null data, and still allocates storage. AECreateAppleEvent
// relies on this, since AEPutParamDesc refuses a descriptor with a null handle.
OSErr AECreateDesc(DescType inType, const void* inData, Size inSize, AEDesc* outDesc) {
  if (outDesc == nullptr) return paramErr;
  AEInitializeDesc(outDesc);
  if (inSize > 0 && inData == nullptr) return paramErr;
  try {
    auto* storage = new OpaqueAEDataStorageType;
    const auto* bytes = static_cast<const UInt8*>(inData);
    storage->bytes.assign(bytes, bytes + inSize);
    // The output is filled in only after the bytes are copied, so a failed allocation leaves it as
    // typeNull with a null handle.
    outDesc->descriptorType = inType;
    outDesc->dataHandle = storage;
    return noErr;
  } catch (const std::bad_alloc&) {
    return memFullErr;
  }
}

OSErr AECreateList(const void*, Size, Boolean, AEDescList* outList) {
  if (outList == nullptr) return paramErr;
  AEInitializeDesc(outList);
  try {
    // Even an empty list has storage, so it passes IsList and AEPutDesc can append to it at once.
    outList->dataHandle = new OpaqueAEDataStorageType;
    outList->descriptorType = typeAEList;
    return noErr;
  } catch (const std::bad_alloc&) {
    return memFullErr;
  }
}

// Items and parameters are disposed before the storage that holds them. The reset at the end makes
// a second call on the same descriptor harmless.
OSErr AEDisposeDesc(AEDesc* ioDesc) {
  if (ioDesc == nullptr) return paramErr;
  if (ioDesc->dataHandle != nullptr) {
    for (AEDesc& item : ioDesc->dataHandle->items) AEDisposeDesc(&item);
    for (auto& param : ioDesc->dataHandle->params) AEDisposeDesc(&param.second);
    delete ioDesc->dataHandle;
  }
  AEInitializeDesc(ioDesc);
  return noErr;
}

// Makes a deep copy by rebuilding: the bytes first, then the items and parameters through the put
// functions, which call back here for each nested descriptor. The output is reset before the input
// is read, so the two must be different descriptors.
OSErr AEDuplicateDesc(const AEDesc* inDesc, AEDesc* outDesc) {
  if (inDesc == nullptr || outDesc == nullptr) return paramErr;
  AEInitializeDesc(outDesc);
  // Without storage there is only the type to carry over, so the copy has a null handle too.
  if (inDesc->dataHandle == nullptr) {
    outDesc->descriptorType = inDesc->descriptorType;
    return noErr;
  }
  // The copy is built in a local and handed over only when complete. On an error part way, the
  // local is disposed with whatever it already holds, and the output stays null.
  AEDesc copy{};
  if (OSErr err = AECreateDesc(inDesc->descriptorType, inDesc->dataHandle->bytes.data(),
                               static_cast<Size>(inDesc->dataHandle->bytes.size()), &copy);
      err != noErr) {
    return err;
  }
  for (const AEDesc& item : inDesc->dataHandle->items) {
    // Index 0 appends, which keeps the items in their original order.
    if (OSErr err = AEPutDesc(&copy, 0, &item); err != noErr) {
      AEDisposeDesc(&copy);
      return err;
    }
  }
  for (const auto& param : inDesc->dataHandle->params) {
    if (OSErr err = AEPutParamDesc(&copy, param.first, &param.second); err != noErr) {
      AEDisposeDesc(&copy);
      return err;
    }
  }
  *outDesc = copy;
  return noErr;
}

// Counts raw bytes only. Items and parameters add nothing, so a list made by AECreateList gives 0
// however many items it has.
Size AEGetDescDataSize(const AEDesc* inDesc) {
  return inDesc != nullptr && inDesc->dataHandle != nullptr ? static_cast<Size>(inDesc->dataHandle->bytes.size()) : 0;
}

OSErr AEGetDescData(const AEDesc* inDesc, void* outData, Size inMaximumSize) {
  if (inDesc == nullptr || (inMaximumSize > 0 && outData == nullptr)) return paramErr;
  if (inDesc->dataHandle == nullptr) return noErr;
  const auto& bytes = inDesc->dataHandle->bytes;
  // A buffer that is too small gets the first part and still noErr: 8 stored bytes with a maximum
  // of 4 copy 4. Compare with AEGetDescDataSize to notice the cut.
  std::memcpy(outData, bytes.data(), std::min<size_t>(bytes.size(), inMaximumSize));
  return noErr;
}

OSErr AECountItems(const AEDescList* inList, SInt32* outCount) {
  if (outCount == nullptr) return paramErr;
  *outCount = 0;
  if (!IsList(inList)) return errAEDescNotFound;
  *outCount = static_cast<SInt32>(inList->dataHandle->items.size());
  return noErr;
}

// Indexes are 1-based. With 3 items, 1 to 3 replace that item, 0 and 4 both append, and 5 or a
// negative index gives errAEIllegalIndex.
OSErr AEPutDesc(AEDescList* ioList, SInt32 inIndex, const AEDesc* inDesc) {
  if (!IsList(ioList) || inDesc == nullptr) return paramErr;
  auto& items = ioList->dataHandle->items;
  if (inIndex < 0 || inIndex > static_cast<SInt32>(items.size()) + 1) return errAEIllegalIndex;
  AEDesc copy{};
  // The copy is made before the list is touched: a failure leaves the list as it was, and inDesc
  // may even be the very item about to be replaced.
  if (OSErr err = AEDuplicateDesc(inDesc, &copy); err != noErr) return err;
  try {
    if (inIndex == 0 || inIndex == static_cast<SInt32>(items.size()) + 1) {
      items.push_back(copy);
    } else {
      AEDisposeDesc(&items[static_cast<size_t>(inIndex - 1)]);
      items[static_cast<size_t>(inIndex - 1)] = copy;
    }
    return noErr;
  } catch (const std::bad_alloc&) {
    // The list did not take the copy when growing it failed, so it must be freed here.
    AEDisposeDesc(&copy);
    return memFullErr;
  }
}

OSErr AEPutPtr(AEDescList* ioList, SInt32 inIndex, DescType inType, const void* inData, Size inSize) {
  AEDesc item{};
  if (OSErr err = AECreateDesc(inType, inData, inSize, &item); err != noErr) return err;
  const OSErr err = AEPutDesc(ioList, inIndex, &item);
  // AEPutDesc stored its own duplicate, so the temporary is disposed whether or not the put
  // worked.
  AEDisposeDesc(&item);
  return err;
}

OSErr AEGetNthDesc(const AEDescList* inList, SInt32 inIndex, DescType inDesiredType, AEKeyword* outKeyword,
                   AEDesc* outDesc) {
  if (outDesc == nullptr) return paramErr;
  AEInitializeDesc(outDesc);
  if (!IsList(inList)) return errAEDescNotFound;
  const auto& items = inList->dataHandle->items;
  if (inIndex < 1 || inIndex > static_cast<SInt32>(items.size())) return errAEIllegalIndex;
  const AEDesc& item = items[static_cast<size_t>(inIndex - 1)];
  // List items have no keyword of their own, so typeAnyDescType is given in its place.
  if (outKeyword != nullptr) *outKeyword = typeAnyDescType;
  return AECoerceDesc(&item, inDesiredType, outDesc);
}

OSErr AEGetNthPtr(const AEDescList* inList, SInt32 inIndex, DescType inDesiredType, AEKeyword* outKeyword,
                  DescType* outType, void* outData, Size inMaximumSize, Size* outActualSize) {
  if (!IsList(inList)) return errAEDescNotFound;
  const auto& items = inList->dataHandle->items;
  if (inIndex < 1 || inIndex > static_cast<SInt32>(items.size())) return errAEIllegalIndex;
  AEDesc item{};
  if (OSErr err = AECoerceDesc(&items[static_cast<size_t>(inIndex - 1)], inDesiredType, &item); err != noErr) {
    return err;
  }
  if (outKeyword != nullptr) *outKeyword = typeAnyDescType;
  if (outType != nullptr) *outType = item.descriptorType;
  // This is the full size after coercion and may exceed inMaximumSize, which tells the caller that
  // the data was cut.
  if (outActualSize != nullptr) *outActualSize = AEGetDescDataSize(&item);
  // A null buffer is treated as size 0, so a caller can ask for the type and size alone.
  const OSErr err = AEGetDescData(&item, outData, outData != nullptr ? inMaximumSize : 0);
  AEDisposeDesc(&item);
  return err;
}

// ---------------------------------------------------------------------------------------------------
// Records and events

namespace {

// The pointer leads into the record's own parameter list, so use it before that list is changed. A
// list descriptor has no parameters and gives null.
const AEDesc* FindParam(const AEDesc* inRecord, AEKeyword inKeyword) {
  if (inRecord == nullptr || inRecord->dataHandle == nullptr) return nullptr;
  for (const auto& param : inRecord->dataHandle->params) {
    if (param.first == inKeyword) return &param.second;
  }
  return nullptr;
}

bool IsFileType(DescType inType) { return inType == typeFSS || inType == typeFSRef; }

// Expects two different file types, as AECoerceDesc ensures by handling equal types first. Once
// FSSpec to FSRef is dealt with, only the opposite direction remains.
OSErr CoerceFile(const AEDesc* inDesc, DescType inToType, AEDesc* outResult) {
  if (inDesc->descriptorType == typeFSS && inToType == typeFSRef) {
    FSSpec spec{};
    // The stored size must match exactly, otherwise the structure would be filled only in part or
    // from cut data.
    if (AEGetDescDataSize(inDesc) != static_cast<Size>(sizeof(spec))) return errAECoercionFail;
    AEGetDescData(inDesc, &spec, sizeof(spec));
    FSRef ref{};
    if (FSpMakeFSRef(&spec, &ref) != noErr) return errAECoercionFail;
    return AECreateDesc(typeFSRef, &ref, sizeof(ref), outResult);
  }
  FSRef ref{};
  if (AEGetDescDataSize(inDesc) != static_cast<Size>(sizeof(ref))) return errAECoercionFail;
  AEGetDescData(inDesc, &ref, sizeof(ref));
  FSSpec spec{};
  if (FSGetCatalogInfo(&ref, kFSCatInfoNone, nullptr, nullptr, &spec, nullptr) != noErr) return errAECoercionFail;
  return AECreateDesc(typeFSS, &spec, sizeof(spec), outResult);
}

}  // namespace

OSErr AECreateAppleEvent(AEEventClass inClass, AEEventID inID, const AEAddressDesc* inTarget, AEReturnID,
                         AETransactionID, AppleEvent* outEvent) {
  if (outEvent == nullptr) return paramErr;
  AEInitializeDesc(outEvent);
  AppleEvent event{};
  if (OSErr err = AECreateDesc(typeAppleEvent, nullptr, 0, &event); err != noErr) return err;
  const AEKeyword keys[2] = {keyEventClassAttr, keyEventIDAttr};
  // Class and ID become ordinary typeType entries under their attribute keywords, where
  // AEGetAttributePtr finds them.
  const UInt32 values[2] = {inClass, inID};
  for (int i = 0; i < 2; ++i) {
    if (OSErr err = AEPutParamPtr(&event, keys[i], typeType, &values[i], sizeof(values[i])); err != noErr) {
      AEDisposeDesc(&event);
      return err;
    }
  }
  // A null or typeNull target means no address entry at all, so asking for it later gives
  // errAEDescNotFound.
  if (inTarget != nullptr && inTarget->descriptorType != typeNull) {
    if (OSErr err = AEPutParamDesc(&event, keyAddressAttr, inTarget); err != noErr) {
      AEDisposeDesc(&event);
      return err;
    }
  }
  *outEvent = event;
  return noErr;
}

// Keeps one entry per keyword: a second put under the same keyword replaces the value in its old
// position. Lists are refused, as their contents are indexed rather than keyed.
OSErr AEPutParamDesc(AppleEvent* ioEvent, AEKeyword inKeyword, const AEDesc* inDesc) {
  if (ioEvent == nullptr || ioEvent->dataHandle == nullptr || inDesc == nullptr || IsList(ioEvent)) return paramErr;
  AEDesc copy{};
  // Duplicating before the old value is disposed lets inDesc be that same stored value, and keeps
  // the old value if the copy fails.
  if (OSErr err = AEDuplicateDesc(inDesc, &copy); err != noErr) return err;
  auto& params = ioEvent->dataHandle->params;
  for (auto& param : params) {
    if (param.first == inKeyword) {
      AEDisposeDesc(&param.second);
      param.second = copy;
      return noErr;
    }
  }
  try {
    params.emplace_back(inKeyword, copy);
    return noErr;
  } catch (const std::bad_alloc&) {
    AEDisposeDesc(&copy);
    return memFullErr;
  }
}

OSErr AEPutParamPtr(AppleEvent* ioEvent, AEKeyword inKeyword, DescType inType, const void* inData, Size inSize) {
  AEDesc item{};
  if (OSErr err = AECreateDesc(inType, inData, inSize, &item); err != noErr) return err;
  const OSErr err = AEPutParamDesc(ioEvent, inKeyword, &item);
  AEDisposeDesc(&item);
  return err;
}

// A missing keyword gives errAEDescNotFound, while a value present in a type that cannot be
// converted gives errAECoercionFail.
OSErr AEGetParamDesc(const AppleEvent* inEvent, AEKeyword inKeyword, DescType inDesiredType, AEDesc* outDesc) {
  if (outDesc == nullptr) return paramErr;
  AEInitializeDesc(outDesc);
  const AEDesc* found = FindParam(inEvent, inKeyword);
  if (found == nullptr) return errAEDescNotFound;
  return AECoerceDesc(found, inDesiredType, outDesc);
}

OSErr AEGetParamPtr(const AppleEvent* inEvent, AEKeyword inKeyword, DescType inDesiredType, DescType* outType,
                    void* outData, Size inMaximumSize, Size* outActualSize) {
  // Unlike AEGetNthPtr, a null buffer with a nonzero maximum is an error here. Pass a maximum of 0
  // to learn only the type and size.
  if (inMaximumSize > 0 && outData == nullptr) return paramErr;
  AEDesc value{};
  if (OSErr err = AEGetParamDesc(inEvent, inKeyword, inDesiredType, &value); err != noErr) return err;
  if (outType != nullptr) *outType = value.descriptorType;
  if (outActualSize != nullptr) *outActualSize = AEGetDescDataSize(&value);
  const OSErr err = AEGetDescData(&value, outData, inMaximumSize);
  AEDisposeDesc(&value);
  return err;
}

OSErr AEDeleteParam(AppleEvent* ioEvent, AEKeyword inKeyword) {
  if (ioEvent == nullptr || ioEvent->dataHandle == nullptr) return paramErr;
  auto& params = ioEvent->dataHandle->params;
  for (auto it = params.begin(); it != params.end(); ++it) {
    if (it->first == inKeyword) {
      // Erasing the entry does not free the storage it owns, so the value is disposed first.
      // Returning straight after the erase avoids using the invalidated iterator, and no second
      // entry with this keyword can exist.
      AEDisposeDesc(&it->second);
      params.erase(it);
      return noErr;
    }
  }
  return errAEDescNotFound;
}

OSErr AEGetAttributePtr(const AppleEvent* inEvent, AEKeyword inKeyword, DescType inDesiredType, DescType* outType,
                        void* outData, Size inMaximumSize, Size* outActualSize) {
  // Only the event type is checked. The lookup is the one used for parameters, so a parameter's
  // keyword is found here too.
  if (inEvent == nullptr || inEvent->descriptorType != typeAppleEvent) return paramErr;
  return AEGetParamPtr(inEvent, inKeyword, inDesiredType, outType, outData, inMaximumSize, outActualSize);
}

// Converts only between the two file types; otherwise the type must already match, or
// typeAnyDescType accepts it as it is. The output is reset first, so it must not be the input
// descriptor.
OSErr AECoerceDesc(const AEDesc* inDesc, DescType inToType, AEDesc* outResult) {
  if (inDesc == nullptr || outResult == nullptr) return paramErr;
  AEInitializeDesc(outResult);
  if (inToType == typeAnyDescType || inToType == inDesc->descriptorType) return AEDuplicateDesc(inDesc, outResult);
  if (IsFileType(inDesc->descriptorType) && IsFileType(inToType)) return CoerceFile(inDesc, inToType, outResult);
  return errAECoercionFail;
}
