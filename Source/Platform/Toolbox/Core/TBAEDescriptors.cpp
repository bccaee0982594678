// Apple-event descriptors as owned byte buffers and lists of descriptors.
#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "Toolbox/AEDataModel.h"

struct OpaqueAEDataStorageType {
  std::vector<UInt8> bytes;
  std::vector<AEDesc> items;  // lists: owned descriptors
};

namespace {

bool IsList(const AEDesc* inDesc) {
  return inDesc != nullptr && inDesc->descriptorType == typeAEList && inDesc->dataHandle != nullptr;
}

}  // namespace

void AEInitializeDesc(AEDesc* ioDesc) {
  if (ioDesc == nullptr) return;
  ioDesc->descriptorType = typeNull;
  ioDesc->dataHandle = nullptr;
}

OSErr AECreateDesc(DescType inType, const void* inData, Size inSize, AEDesc* outDesc) {
  if (outDesc == nullptr) return paramErr;
  AEInitializeDesc(outDesc);
  if (inSize > 0 && inData == nullptr) return paramErr;
  try {
    auto* storage = new OpaqueAEDataStorageType;
    const auto* bytes = static_cast<const UInt8*>(inData);
    storage->bytes.assign(bytes, bytes + inSize);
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
    outList->dataHandle = new OpaqueAEDataStorageType;
    outList->descriptorType = typeAEList;
    return noErr;
  } catch (const std::bad_alloc&) {
    return memFullErr;
  }
}

OSErr AEDisposeDesc(AEDesc* ioDesc) {
  if (ioDesc == nullptr) return paramErr;
  if (ioDesc->dataHandle != nullptr) {
    for (AEDesc& item : ioDesc->dataHandle->items) AEDisposeDesc(&item);
    delete ioDesc->dataHandle;
  }
  AEInitializeDesc(ioDesc);
  return noErr;
}

OSErr AEDuplicateDesc(const AEDesc* inDesc, AEDesc* outDesc) {
  if (inDesc == nullptr || outDesc == nullptr) return paramErr;
  AEInitializeDesc(outDesc);
  if (inDesc->dataHandle == nullptr) {
    outDesc->descriptorType = inDesc->descriptorType;
    return noErr;
  }
  AEDesc copy{};
  if (OSErr err = AECreateDesc(inDesc->descriptorType, inDesc->dataHandle->bytes.data(),
                               static_cast<Size>(inDesc->dataHandle->bytes.size()), &copy);
      err != noErr) {
    return err;
  }
  for (const AEDesc& item : inDesc->dataHandle->items) {
    if (OSErr err = AEPutDesc(&copy, 0, &item); err != noErr) {
      AEDisposeDesc(&copy);
      return err;
    }
  }
  *outDesc = copy;
  return noErr;
}

Size AEGetDescDataSize(const AEDesc* inDesc) {
  return inDesc != nullptr && inDesc->dataHandle != nullptr ? static_cast<Size>(inDesc->dataHandle->bytes.size()) : 0;
}

OSErr AEGetDescData(const AEDesc* inDesc, void* outData, Size inMaximumSize) {
  if (inDesc == nullptr || (inMaximumSize > 0 && outData == nullptr)) return paramErr;
  if (inDesc->dataHandle == nullptr) return noErr;
  const auto& bytes = inDesc->dataHandle->bytes;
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

OSErr AEPutDesc(AEDescList* ioList, SInt32 inIndex, const AEDesc* inDesc) {
  if (!IsList(ioList) || inDesc == nullptr) return paramErr;
  auto& items = ioList->dataHandle->items;
  if (inIndex < 0 || inIndex > static_cast<SInt32>(items.size()) + 1) return errAEIllegalIndex;
  AEDesc copy{};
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
    AEDisposeDesc(&copy);
    return memFullErr;
  }
}

OSErr AEPutPtr(AEDescList* ioList, SInt32 inIndex, DescType inType, const void* inData, Size inSize) {
  AEDesc item{};
  if (OSErr err = AECreateDesc(inType, inData, inSize, &item); err != noErr) return err;
  const OSErr err = AEPutDesc(ioList, inIndex, &item);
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
  if (inDesiredType != typeAnyDescType && inDesiredType != item.descriptorType) return errAECoercionFail;
  if (outKeyword != nullptr) *outKeyword = typeAnyDescType;
  return AEDuplicateDesc(&item, outDesc);
}

OSErr AEGetNthPtr(const AEDescList* inList, SInt32 inIndex, DescType inDesiredType, AEKeyword* outKeyword,
                  DescType* outType, void* outData, Size inMaximumSize, Size* outActualSize) {
  if (!IsList(inList)) return errAEDescNotFound;
  const auto& items = inList->dataHandle->items;
  if (inIndex < 1 || inIndex > static_cast<SInt32>(items.size())) return errAEIllegalIndex;
  const AEDesc& item = items[static_cast<size_t>(inIndex - 1)];
  if (inDesiredType != typeAnyDescType && inDesiredType != item.descriptorType) return errAECoercionFail;
  if (outKeyword != nullptr) *outKeyword = typeAnyDescType;
  if (outType != nullptr) *outType = item.descriptorType;
  if (outActualSize != nullptr) *outActualSize = AEGetDescDataSize(&item);
  return AEGetDescData(&item, outData, outData != nullptr ? inMaximumSize : 0);
}
