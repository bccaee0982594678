// Apple-event descriptors: typed data and lists of them (the Navigation reply's selection holds 'fsrf'
// items). A descriptor owns its data; AEDisposeDesc frees it and leaves a null descriptor.
#pragma once

#include "System/MacErrors.h"
#include "System/MacTypes.h"

typedef ResType DescType;
typedef UInt32 AEKeyword;
typedef struct OpaqueAEDataStorageType* AEDataStorage;

struct AEDesc {
  DescType descriptorType;
  AEDataStorage dataHandle;
};
typedef AEDesc AEDescList;
typedef AEDescList AERecord;
typedef AERecord AppleEvent;

enum : DescType {
  typeNull = 'null',
  typeAEList = 'list',
  typeFSRef = 'fsrf',
  typeFSS = 'fss ',
  typeFileURL = 'furl',  // a file's URL as its file-system representation (the path's bytes), also of a
                         // file that is not there
  typeAnyDescType = '****',
};

void AEInitializeDesc(AEDesc* ioDesc);  // a null descriptor
OSErr AECreateDesc(DescType inType, const void* inData, Size inSize, AEDesc* outDesc);
OSErr AECreateList(const void* inFactoring, Size inFactoredSize, Boolean inIsRecord, AEDescList* outList);
OSErr AEDuplicateDesc(const AEDesc* inDesc, AEDesc* outDesc);
OSErr AEDisposeDesc(AEDesc* ioDesc);
Size AEGetDescDataSize(const AEDesc* inDesc);
OSErr AEGetDescData(const AEDesc* inDesc, void* outData, Size inMaximumSize);

// Lists: items from 1; index 0 or one past the end appends. -1719 for an index out of range, -1700 when
// the item is not of the desired type ('****' takes any).
OSErr AECountItems(const AEDescList* inList, SInt32* outCount);
OSErr AEPutPtr(AEDescList* ioList, SInt32 inIndex, DescType inType, const void* inData, Size inSize);
OSErr AEPutDesc(AEDescList* ioList, SInt32 inIndex, const AEDesc* inDesc);
OSErr AEGetNthPtr(const AEDescList* inList, SInt32 inIndex, DescType inDesiredType, AEKeyword* outKeyword,
                  DescType* outType, void* outData, Size inMaximumSize, Size* outActualSize);
OSErr AEGetNthDesc(const AEDescList* inList, SInt32 inIndex, DescType inDesiredType, AEKeyword* outKeyword,
                   AEDesc* outDesc);
