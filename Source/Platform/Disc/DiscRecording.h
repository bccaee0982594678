// DiscRecording as the CD burner uses it: devices, burns, tracks with their producers, and notification
// centres whose observers hear device and burn changes on the run loop their source was added to.
//
// Every object is a Core Foundation object (CFRetain, CFRelease, CFGetTypeID and CFArray with
// kCFTypeArrayCallBacks work on it); the create rule holds. Keys and notification names are CFStrings
// whose text is the name without its leading k.
//
// Threads: every call may come from any thread. A burn runs on a thread of its own; a track's producer
// is called there, one call at a time. Notifications reach observers only while the run loop of their
// centre's source runs.
#pragma once

#include "CoreFoundation/CFArray.h"
#include "CoreFoundation/CFBase.h"
#include "CoreFoundation/CFData.h"
#include "CoreFoundation/CFDictionary.h"
#include "CoreFoundation/CFNumber.h"
#include "CoreFoundation/CFRunLoop.h"
#include "CoreFoundation/CFString.h"
#include "System/MacTypes.h"

typedef CFTypeRef DRTypeRef;
typedef struct __DRDevice* DRDeviceRef;
typedef struct __DRBurn* DRBurnRef;
typedef struct __DRTrack* DRTrackRef;
typedef struct __DRNotificationCenter* DRNotificationCenterRef;

// Results.
enum : OSStatus {
  kDRInternalErr = (OSStatus)0x80020000,
  kDRDeviceAccessErr = (OSStatus)0x80020020,
  kDRDeviceBusyErr = (OSStatus)0x80020021,
  kDRDeviceCommunicationErr = (OSStatus)0x80020022,
  kDRMediaNotPresentErr = (OSStatus)0x80020041,
  kDRMediaNotBlankErr = (OSStatus)0x80020044,
  kDRDataProductionErr = (OSStatus)0x80020062,
  kDRBadLayoutErr = (OSStatus)0x80020065,
  kDRUserCanceledErr = (OSStatus)0x80020066,
  kDRFunctionNotSupportedErr = (OSStatus)0x80020067,
};

// Track messages sent to a producer.
typedef UInt32 DRTrackMessage;
enum : DRTrackMessage {
  kDRTrackMessagePreBurn = 'pre ',
  kDRTrackMessageProduceData = 'prod',
  kDRTrackMessageProducePreGap = 'prpr',
  kDRTrackMessagePostBurn = 'post',
};

// What a 'prod' or 'prpr' call fills: reqCount bytes asked at buffer; the producer sets actCount.
// requestedAddress counts the bytes already asked for this part of the track (pregap or audio).
struct DRTrackProductionInfo {
  void* buffer;
  UInt32 reqCount;
  UInt32 actCount;
  UInt32 flags;
  UInt64 blockSize;
  UInt64 requestedAddress;
};

typedef OSStatus (*DRTrackCallbackProc)(DRTrackRef track, DRTrackMessage message, void* ioParam);

struct DRRefConCallbacks {
  UInt32 version;
  void (*retain)(void* refCon);
  void (*release)(void* refCon);
};

typedef void (*DRNotificationCallback)(DRNotificationCenterRef center, void* observer, CFStringRef name,
                                       DRTypeRef object, CFDictionaryRef info);

#define kDRDeviceBurnSpeedCD1x 176.4f

// Devices.
extern const CFStringRef kDRDeviceVendorNameKey;
extern const CFStringRef kDRDeviceProductNameKey;
extern const CFStringRef kDRDeviceMediaStateKey;
extern const CFStringRef kDRDeviceMediaStateMediaPresent;
extern const CFStringRef kDRDeviceMediaStateInTransition;
extern const CFStringRef kDRDeviceMediaStateNone;
extern const CFStringRef kDRDeviceMediaInfoKey;
extern const CFStringRef kDRDeviceMediaIsBlankKey;
extern const CFStringRef kDRDeviceMediaIsReservedKey;
extern const CFStringRef kDRDeviceMaximumWriteSpeedKey;

// Burn and track properties.
extern const CFStringRef kDRMediaCatalogNumberKey;
extern const CFStringRef kDRBlockSizeKey;
extern const CFStringRef kDRBlockTypeKey;
extern const CFStringRef kDRDataFormKey;
extern const CFStringRef kDRSessionFormatKey;
extern const CFStringRef kDRTrackModeKey;
extern const CFStringRef kDRTrackLengthKey;
extern const CFStringRef kDRPreGapLengthKey;
extern const CFStringRef kDRMaxBurnSpeedKey;
extern const CFStringRef kDRTrackISRCKey;
extern const CFStringRef kDRAudioPreEmphasisKey;
extern const CFStringRef kDRSerialCopyManagementStateKey;
extern const CFStringRef kDRSCMSCopyrightFree;

// Burn status.
extern const CFStringRef kDRStatusStateKey;
extern const CFStringRef kDRStatusStatePreparing;
extern const CFStringRef kDRStatusStateVerifying;
extern const CFStringRef kDRStatusStateErasing;
extern const CFStringRef kDRStatusStateTrackWrite;
extern const CFStringRef kDRStatusStateTrackClose;
extern const CFStringRef kDRStatusStateSessionClose;
extern const CFStringRef kDRStatusStateDone;
extern const CFStringRef kDRStatusStateFailed;
extern const CFStringRef kDRStatusPercentCompleteKey;
extern const CFStringRef kDRStatusCurrentTrackKey;
extern const CFStringRef kDRErrorStatusKey;
extern const CFStringRef kDRErrorStatusErrorKey;
extern const CFStringRef kDRErrorStatusErrorStringKey;

// Notifications.
extern const CFStringRef kDRBurnStatusChangedNotification;
extern const CFStringRef kDRDeviceStatusChangedNotification;
extern const CFStringRef kDRDeviceDisappearedNotification;

CFTypeID DRDeviceGetTypeID();
CFTypeID DRBurnGetTypeID();
CFTypeID DRTrackGetTypeID();
CFTypeID DRNotificationCenterGetTypeID();

// A new array of the drives offered now (the caller releases it); the same object per drive every time.
CFArrayRef DRCopyDeviceArray();
CFDictionaryRef DRDeviceCopyInfo(DRDeviceRef device);
CFDictionaryRef DRDeviceCopyStatus(DRDeviceRef device);
Boolean DRDeviceIsValid(DRDeviceRef device);
void DRDeviceAcquireMediaReservation(DRDeviceRef device);
void DRDeviceReleaseMediaReservation(DRDeviceRef device);
OSStatus DRDeviceEjectMedia(DRDeviceRef device);

DRBurnRef DRBurnCreate(DRDeviceRef device);
void DRBurnSetProperties(DRBurnRef burn, CFDictionaryRef properties);
CFDictionaryRef DRBurnGetProperties(DRBurnRef burn);
// Starts a burn of one track or an array of tracks (one session); refusals come back at once.
OSStatus DRBurnWriteLayout(DRBurnRef burn, CFTypeRef layout);
// Returns once no producer call runs; none is made afterwards. The burn ends Failed (user cancelled).
void DRBurnAbort(DRBurnRef burn);
DRDeviceRef DRBurnGetDevice(DRBurnRef burn);

DRTrackRef DRTrackCreate(CFDictionaryRef properties, DRTrackCallbackProc callback);
CFDictionaryRef DRTrackGetProperties(DRTrackRef track);

// An object's reference value; its release callback runs when it is replaced or the object goes.
void DRSetRefCon(DRTypeRef object, void* refCon, const DRRefConCallbacks* callbacks);
void* DRGetRefCon(DRTypeRef object);

DRNotificationCenterRef DRNotificationCenterCreate();
CFRunLoopSourceRef DRNotificationCenterCreateRunLoopSource(DRNotificationCenterRef center);
// name null: every notification; object null: every object.
void DRNotificationCenterAddObserver(DRNotificationCenterRef center, const void* observer,
                                     DRNotificationCallback callback, CFStringRef name, DRTypeRef object);
void DRNotificationCenterRemoveObserver(DRNotificationCenterRef center, const void* observer, CFStringRef name,
                                        DRTypeRef object);
