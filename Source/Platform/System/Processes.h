// Process Manager: the current process only. Its signature, type and name come from the main bundle's
// Resources/Info.txt (CFBundleSignature "Tph+", CFBundleName); its location is the bundle's folder
// (target Platform::Processes).
#pragma once

#include "System/MacErrors.h"
#include "System/MacTypes.h"

struct FSSpec;  // the Files layer's file record
struct FSRef;

struct ProcessSerialNumber {
  UInt32 highLongOfPSN;
  UInt32 lowLongOfPSN;
};
typedef ProcessSerialNumber* ProcessSerialNumberPtr;

enum : UInt32 { kNoProcess = 0, kSystemProcess = 1, kCurrentProcess = 2 };

// The record holds pointers, so it is larger than the original 60 bytes: GetProcessInformation accepts
// a processInfoLength of 60 or sizeof(ProcessInfoRec).
struct ProcessInfoRec {
  UInt32 processInfoLength;
  StringPtr processName;  // null, or a buffer of at least 32 bytes: the name, cut to 31 bytes
  ProcessSerialNumber processNumber;
  UInt32 processType;
  OSType processSignature;
  UInt32 processMode;
  Ptr processLocation;
  UInt32 processSize;
  UInt32 processFreeMem;
  ProcessSerialNumber processLauncher;
  UInt32 processLaunchDate;
  UInt32 processActiveTime;
  FSSpec* processAppSpec;  // the bundle folder (filled when given and the length is sizeof)
};
typedef ProcessInfoRec* ProcessInfoRecPtr;

enum : UInt32 { kProcessInfoRecOriginalLength = 60 };

// {0, kCurrentProcess}.
OSErr GetCurrentProcess(ProcessSerialNumber* PSN);
// noErr; paramErr for null arguments or another processInfoLength; procNotFound for another process.
OSErr GetProcessInformation(const ProcessSerialNumber* PSN, ProcessInfoRec* info);
// The bundle root folder of the current process; procNotFound for another process, fnfErr without a bundle.
OSErr GetProcessBundleLocation(const ProcessSerialNumber* PSN, FSRef* location);
// Whether two serial numbers name the same process.
OSErr SameProcess(const ProcessSerialNumber* PSN1, const ProcessSerialNumber* PSN2, Boolean* result);
