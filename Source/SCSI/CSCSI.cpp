/*
 * Sends SCSI commands to devices through the I/O Kit task interface and turns the sense data they
 * return into text. A command names its device by peripheral type and position: the type selects a
 * cached matching dictionary, the position picks one service from the resulting iterator, and that
 * service yields a plug-in and then a device interface. The command runs under exclusive access
 * and everything is released afterwards. Inside, failures travel as thrown SInt32 codes, which the
 * public calls catch and return as 16-bit results. The matching dictionaries are the only state
 * shared between calls, and a mutex guards them.
 */
#include "SCSI/CSCSI.h"

#include <scsi/sg_lib_data.h>

#include <cassert>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <utility>

#include "ClassLib/LException.h"
#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"
#include "CoreFoundation/CFNumber.h"
#include "CoreFoundation/CFString.h"

namespace {

// Ten seconds, given to each task before it runs.
constexpr UInt32 kCommandTimeoutMS = 10000;
// This type selects the authoring-device dictionary in FindDevicesUsingSTUC and makes
// OpenDeviceInterface stop after the matching, with no device opened.
constexpr UInt8 kAuthoringType = 5;

// Indexed by the four-bit sense key, so it must keep 16 entries in key order.
const char* const kSenseKeyNames[16] = {
    "No Sense",        "Recovered Error", "Not Ready",       "Medium Error",    "Hardware Error",
    "Illegal Request", "Unit Attention",  "Data Protect",    "Blank Check",     "Vendor Specific",
    "Copy Aborted",    "Aborted Command", "Equal (now obsolete)", "Volume Overflow", "Miscompare",
    "Unknown Sense Code"};

// The T10 table's text of the pair (libsgutils2's table of additional sense codes), or null.
const char* AdditionalSenseText(UInt8 inASC, UInt8 inASCQ) {
  // The table has no count; an entry with null text ends it.
  for (const sg_lib_asc_ascq_t* entry = sg_lib_asc_ascq; entry->text != nullptr; ++entry)
    if (entry->asc == inASC && entry->ascq == inASCQ) return entry->text;
  return nullptr;
}

// Releases what one command took, in every case: the task, then the exclusive access.
struct CommandScope {
  // Borrowed: the caller keeps its reference, and only the access and the task are given back
  // here.
  SCSITaskDeviceInterface** device;
  bool exclusive = false;
  SCSITaskInterface** task = nullptr;
  ~CommandScope() {
    if (task != nullptr) (*task)->Release(task);
    if (exclusive) {
      // A destructor has no result to return, so a failed release is traced and the command's own
      // result stands.
      const IOReturn released = (*device)->ReleaseExclusiveAccess(device);
      if (released != kIOReturnSuccess) DoErrorDebug("ReleaseExclusiveAccess failed", released);
    }
  }
};

// Releases what the device-interface path took, each once.
struct DevicePathScope {
  // A separate flag, set only after IOMasterPort succeeds, decides whether the port is given back.
  bool haveMaster = false;
  mach_port_t master = MACH_PORT_NULL;
  io_iterator_t iterator = 0;
  IOCFPlugInInterface** plugIn = nullptr;
  SCSITaskDeviceInterface** device = nullptr;
  ~DevicePathScope() {
    // The device interface was obtained from the plug-in, so it goes first.
    if (device != nullptr) (*device)->Release(device);
    if (plugIn != nullptr) IODestroyPlugInInterface(plugIn);
    if (iterator != 0) IOObjectRelease(iterator);
    if (haveMaster) mach_port_deallocate(mach_task_self(), master);
  }
};

}  // namespace

// Returns 0 with both pointers set, and the caller then owes a CloseDeviceInterface, or an error
// with both null. The authoring type is the exception: 0 with both null, meaning only that the
// matching worked. Callers must therefore test the device as well as the result.
SInt16 CSCSI::OpenDeviceInterface(long inPeripheralType, unsigned long inDeviceIndex,
                                  IOCFPlugInInterface*** outPlugIn, SCSITaskDeviceInterface*** outDevice) {
  *outPlugIn = nullptr;
  *outDevice = nullptr;
  try {
    DevicePathScope scope;
    if (IOMasterPort(bootstrap_port, &scope.master) != KERN_SUCCESS) throw SInt32(kSCSINoMasterPort);
    scope.haveMaster = true;
    if (!FindDevicesUsingSTUC(inPeripheralType, scope.master, &scope.iterator)) throw SInt32(kSCSINoDevice);
    if (inPeripheralType == kAuthoringType) return 0;

    // Positions count from 0 in iterator order. With inDeviceIndex 1 the first service compares 0
    // and is just released; the second compares 1, is opened, and ends the loop.
    unsigned long position = 0;
    IOReturn failure = kIOReturnSuccess;
    bool reached = false;
    while (io_service_t service = IOIteratorNext(scope.iterator)) {
      const bool wanted = position++ == inDeviceIndex;
      if (wanted) {
        reached = true;
        CreateDeviceInterfaceUsingSTUC(service, &scope.plugIn, &scope.device);
        if (scope.device == nullptr) failure = kIOReturnNoDevice;
      }
      // Each service from the iterator carries a reference of its own, released whether or not it
      // was the wanted one.
      const kern_return_t released = IOObjectRelease(service);
      if (released != KERN_SUCCESS) DoErrorDebug("IOObjectRelease failed", released);
      if (wanted) break;
    }
    // A device index past the devices, or a device gone since it was listed, ran nothing: that is
    // no success.
    if (!reached) throw SInt32(kSCSINoDevice);
    // The plug-in may exist even though the device interface does not; it is still in the scope
    // then, which destroys it.
    if (scope.device == nullptr) throw SInt32(failure);
    *outPlugIn = std::exchange(scope.plugIn, nullptr);
    *outDevice = std::exchange(scope.device, nullptr);
    // The exchanges left nulls in the scope, so its destructor now frees just the iterator and the
    // port.
    return 0;
  } catch (SInt32 code) {
    // The scope lies inside the try block, so everything it held is already released here.
    return Code16(code);
  }
}

// Undoes a successful OpenDeviceInterface, device before plug-in. Either pointer may be null.
void CSCSI::CloseDeviceInterface(IOCFPlugInInterface** inPlugIn, SCSITaskDeviceInterface** inDevice) {
  if (inDevice != nullptr) (*inDevice)->Release(inDevice);
  if (inPlugIn != nullptr) IODestroyPlugInInterface(inPlugIn);
}

// Opens the device, runs one command and closes it again, so nothing stays open between commands.
// An error from opening is returned as it is, and ioCount is then untouched.
SInt16 CSCSI::ExecSCSIDeviceInterfaceCmd(long inPeripheralType, unsigned long inDeviceIndex, SCSI_Command* inCommand,
                                         unsigned short inCommandLength, void* ioBuffer, unsigned long* ioCount,
                                         short inDirection) {
  IOCFPlugInInterface** plugIn = nullptr;
  SCSITaskDeviceInterface** device = nullptr;
  if (const SInt16 opened = OpenDeviceInterface(inPeripheralType, inDeviceIndex, &plugIn, &device); opened != 0)
    return opened;
  if (device == nullptr) return 0;  // the authoring devices' matching only
  const SInt16 result = DoSCSICommandWithSenseX(device, inCommand, inCommandLength, ioBuffer, ioCount, inDirection);
  CloseDeviceInterface(plugIn, device);
  return result;
}

// Runs one command on an already open device. On entry *ioCount is the number of bytes to
// transfer, on return the number really moved; it is rewritten even when the device refuses the
// command, but not when an earlier step throws. Sense data is printed to stderr and not handed
// back, so the caller learns of a check condition just as kSCSIDeviceStatusNotGood.
SInt16 CSCSI::DoSCSICommandWithSenseX(SCSITaskDeviceInterface** inDevice, SCSI_Command* inCommand,
                                      unsigned short inCommandLength, void* ioBuffer, unsigned long* ioCount,
                                      short inDirection) {
  if (inDevice == nullptr || inCommand == nullptr) return Code16(err_NilPointer);
  // The local block below holds 16 bytes; a longer command would overrun it.
  if (inCommandLength > 16) return kResultBadValue;
  try {
    CommandScope scope{inDevice};
    const IOReturn obtained = (*inDevice)->ObtainExclusiveAccess(inDevice);
    if (obtained != kIOReturnSuccess) throw SInt32(obtained);
    // Set only after access was granted, so that a refused request is not followed by a release.
    scope.exclusive = true;
    scope.task = (*inDevice)->CreateSCSITask(inDevice);
    if (scope.task == nullptr) throw SInt32(err_NilPointer);
    SCSITaskInterface** task = scope.task;

    SCSI_Sense_Data sense;
    std::memset(&sense, 0, sizeof(sense));
    // A shorter command leaves zeros behind it: with length 6, bytes 6 to 15 stay 0 and the task
    // is told 6.
    UInt8 block[16] = {};
    std::memcpy(block, inCommand->scsi, inCommandLength);
    IOReturn result = (*task)->SetCommandDescriptorBlock(task, block, static_cast<UInt8>(inCommandLength));
    if (result != kIOReturnSuccess) throw SInt32(result);

    // A null ioCount means no data, as DoTestUnitReady uses it: the single range then has length
    // 0.
    const UInt64 count = ioCount != nullptr ? *ioCount : 0;
    IOVirtualRange range = {static_cast<UInt64>(reinterpret_cast<uintptr_t>(ioBuffer)), count};
    result = (*task)->SetScatterGatherEntries(task, &range, 1, count, static_cast<UInt8>(inDirection));
    if (result != kIOReturnSuccess) throw SInt32(result);

    result = (*task)->SetTimeoutDuration(task, kCommandTimeoutMS);
    // Not fatal: the command still runs without the requested time-out.
    if (result != kIOReturnSuccess) DoErrorDebug("SetTimeoutDuration failed", result);

    SCSITaskStatus status = kSCSITaskStatus_GOOD;
    UInt64 realized = 0;
    // Blocks the calling thread until the task ends.
    const IOReturn executed = (*task)->ExecuteTaskSync(task, &sense, &status, &realized);
    if (executed != kIOReturnSuccess) DoErrorDebug("ExecuteTaskSync failed", executed);
    if (ioCount != nullptr) *ioCount = static_cast<unsigned long>(realized);
    if (status == kSCSITaskStatus_CHECK_CONDITION) PrintSenseString(&sense, 1);
    else if (status != kSCSITaskStatus_GOOD) DoErrorDebug("SCSI task status", static_cast<SInt32>(status));

    SCSIServiceResponse response = kSCSIServiceResponse_Request_In_Process;
    (*task)->GetServiceResponse(task, &response);
    // A command that was not delivered, or that the device ended with a status other than GOOD, is
    // reported as such: callers cannot tell a refusal from silence by the data alone.
    if (executed != kIOReturnSuccess) return Code16(executed);
    if (status != kSCSITaskStatus_GOOD) return kSCSIDeviceStatusNotGood;
    return 0;
  } catch (SInt32 code) {
    return Code16(code);
  }
}

// On true the caller owns the iterator and must release it. True does not promise a device: the
// iterator may yield nothing, which callers find out by walking it.
bool CSCSI::FindDevicesUsingSTUC(long inPeripheralType, mach_port_t inMasterPort, io_iterator_t* outIterator) {
  assert(outIterator != nullptr);
  *outIterator = 0;
  // Every command matches its device anew; the dictionary of a type is made once and kept (the matching
  // consumes a reference, so each use passes one of its own).
  // Immortal, like the dictionaries it holds.
  static std::mutex* cacheLock = new std::mutex;
  static auto* cache = new std::map<long, CFDictionaryRef>;
  CFDictionaryRef matching = nullptr;
  {
    // Held across the lookup and the creation, so two threads asking for the same new type cannot
    // both make its dictionary.
    std::lock_guard lock(*cacheLock);
    auto found = cache->find(inPeripheralType);
    if (found == cache->end()) {
      CFDictionaryRef made = nullptr;
      if (inPeripheralType == kAuthoringType) CreateMatchingDictionaryForAuthoringDevices(&made);
      else CreateMatchingDictionaryForSTUC(inPeripheralType, &made);
      // A failed creation is not stored, so the next call for that type tries again.
      if (made != nullptr) found = cache->emplace(inPeripheralType, made).first;
    }
    // The map keeps its own reference, and the one added here is used up by
    // IOServiceGetMatchingServices, which can therefore run outside the lock.
    if (found != cache->end()) matching = static_cast<CFDictionaryRef>(CFRetain(found->second));
  }
  if (matching == nullptr) {
    std::fprintf(stderr, "Couldn't create a matching dictionary.\n");
    return false;
  }
  const kern_return_t result = IOServiceGetMatchingServices(inMasterPort, matching, outIterator);
  if (result != KERN_SUCCESS) DoErrorDebug("IOServiceGetMatchingServices failed", result);
  return result == KERN_SUCCESS && *outIterator != 0;
}

namespace {

// Wraps the properties as the value of the property-match key, the form in which I/O Kit compares
// them with a service's registry properties. Takes over the caller's reference to inProperties and
// releases it even when the outer dictionary cannot be made. The result, which may be null,
// belongs to the caller.
CFDictionaryRef PropertyMatch(CFMutableDictionaryRef inProperties) {
  CFMutableDictionaryRef matching = CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks,
                                                              &kCFTypeDictionaryValueCallBacks);
  if (matching != nullptr) CFDictionarySetValue(matching, CFSTR(kIOPropertyMatchKey), inProperties);
  CFRelease(inProperties);
  return matching;
}

}  // namespace

// Matches the user-client devices of one peripheral type. *outDictionary stays null on failure;
// otherwise the caller owns it.
void CSCSI::CreateMatchingDictionaryForSTUC(long inPeripheralType, CFDictionaryRef* outDictionary) {
  assert(outDictionary != nullptr);
  *outDictionary = nullptr;
  CFMutableDictionaryRef properties = CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks,
                                                                &kCFTypeDictionaryValueCallBacks);
  if (properties == nullptr) return;
  CFDictionarySetValue(properties, CFSTR(kIOPropertySCSITaskDeviceCategory), CFSTR(kIOPropertySCSITaskUserClientDevice));
  // kCFNumberIntType makes CFNumberCreate read an int through the pointer, so the long is narrowed
  // into one first.
  const int type = static_cast<int>(inPeripheralType);
  CFNumberRef number = CFNumberCreate(nullptr, kCFNumberIntType, &type);
  if (number == nullptr) {
    CFRelease(properties);
    return;
  }
  CFDictionarySetValue(properties, CFSTR(kIOPropertySCSIPeripheralDeviceType), number);
  // The dictionary retained the number when it was set.
  CFRelease(number);
  *outDictionary = PropertyMatch(properties);
}

// Matches by category alone, with no peripheral type among the properties. Ownership and failure
// are as in CreateMatchingDictionaryForSTUC.
void CSCSI::CreateMatchingDictionaryForAuthoringDevices(CFDictionaryRef* outDictionary) {
  assert(outDictionary != nullptr);
  *outDictionary = nullptr;
  CFMutableDictionaryRef properties = CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks,
                                                                &kCFTypeDictionaryValueCallBacks);
  if (properties == nullptr) return;
  CFDictionarySetValue(properties, CFSTR(kIOPropertySCSITaskDeviceCategory), CFSTR(kIOPropertySCSITaskAuthoringDevice));
  *outDictionary = PropertyMatch(properties);
}

// Reports through the two outputs only, and does not clear them: the caller must set both to null
// beforehand. If the second step fails, *outPlugIn is set and *outDevice is not, and the caller
// still has to destroy the plug-in.
void CSCSI::CreateDeviceInterfaceUsingSTUC(io_service_t inService, IOCFPlugInInterface*** outPlugIn,
                                           SCSITaskDeviceInterface*** outDevice) {
  assert(inService != 0);
  SInt32 score = 0;
  IOCFPlugInInterface** plugIn = nullptr;
  const kern_return_t created = IOCreatePlugInInterfaceForService(inService, kIOSCSITaskDeviceUserClientTypeID,
                                                                  kIOCFPlugInInterfaceID, &plugIn, &score);
  if (created != KERN_SUCCESS || plugIn == nullptr) {
    std::fprintf(stderr, "Couldn't create a plugin interface for the io_service_t. (0x%08x)\n",
                 static_cast<unsigned>(created));
    return;
  }
  *outPlugIn = plugIn;
  SCSITaskDeviceInterface** device = nullptr;
  // Gives a reference separate from the plug-in's, which is why the two are released separately.
  const HRESULT queried = (*plugIn)->QueryInterface(plugIn, CFUUIDGetUUIDBytes(kIOSCSITaskDeviceInterfaceID),
                                                    reinterpret_cast<LPVOID*>(&device));
  if (queried != S_OK || device == nullptr) {
    std::fprintf(stderr, "Couldn't create SCSI device interface. (%ld)\n", static_cast<long>(queried));
    return;
  }
  *outDevice = device;
}

// Asks whether the unit is ready, with a command that moves no data. Without the device interface
// the request goes to DoSCSICommandWithSense, which sends nothing and answers kResultSystemTooOld.
SInt16 CSCSI::DoTestUnitReady(SCSIInterface* inInterface) {
  if (inInterface == nullptr) return Code16(err_NilPointer);
  if (inInterface->useDeviceInterface == 0) {
    ScsiCmdBlock block = {};
    block.devIdent = inInterface->devIdent;
    block.cdbLength = 6;
    return DoSCSICommandWithSense(&block, 1);
  }
  // TEST UNIT READY has operation code 0 and no arguments, so six zero bytes are the whole
  // command.
  SCSI_Command command = {};
  return ExecSCSIDeviceInterfaceCmd(inInterface->peripheralDeviceType, inInterface->devIdent.targetID, &command, 6,
                                    nullptr, nullptr, kSCSIDataTransfer_NoDataTransfer);
}

SInt16 CSCSI::DoSCSICommandWithSense(ScsiCmdBlock*, UInt8) { return kResultSystemTooOld; }

SInt16 CSCSI::AsyncSCSI(DeviceIdent, SCSI_Command*, unsigned short, UInt8, char*, unsigned long, unsigned short*,
                        SCSI_Sense_Data*, unsigned long, unsigned long, unsigned short*, unsigned long*) {
  return kResultSystemTooOld;
}

SInt16 CSCSI::OriginalSCSI() { return kResultNotImplemented; }

bool CSCSI::AsyncSCSIPresent() { return true; }

// Finds the position of the device with the given target identifier, counted from 0 over the same
// matching that OpenDeviceInterface walks. If the devices report targets 3, none and 5, asking for
// 5 gives 2. *outIndex is written only on success.
SInt16 CSCSI::FindDeviceIndexOfTarget(long inPeripheralType, UInt8 inTargetID, unsigned long* outIndex) {
  if (outIndex == nullptr) return kResultBadValue;
  DevicePathScope scope;
  if (IOMasterPort(bootstrap_port, &scope.master) != KERN_SUCCESS) return kSCSINoMasterPort;
  scope.haveMaster = true;
  if (!FindDevicesUsingSTUC(inPeripheralType, scope.master, &scope.iterator)) return kSCSINoDevice;
  unsigned long position = 0;
  bool found = false;
  while (io_service_t service = IOIteratorNext(scope.iterator)) {
    // A device whose identifier is missing or not a number keeps -1, which no UInt8 target can
    // equal; it still takes up a position.
    int target = -1;
    if (CFTypeRef value = IORegistryEntryCreateCFProperty(service, CFSTR(kIOPropertySCSITargetIdentifier), nullptr, 0)) {
      if (CFGetTypeID(value) == CFNumberGetTypeID())
        CFNumberGetValue(static_cast<CFNumberRef>(value), kCFNumberIntType, &target);
      CFRelease(value);
    }
    IOObjectRelease(service);
    if (target == inTargetID) {
      *outIndex = position;
      found = true;
      break;
    }
    ++position;
  }
  return found ? SInt16(0) : SInt16(kSCSINoDevice);
}

// Reports 0 as the highest adaptor number; a null pointer is accepted.
SInt16 CSCSI::SCSIGetHighHostBusAdaptor(unsigned short* outHighest) {
  if (outHighest != nullptr) *outHighest = 0;
  return 0;
}

// Builds "key name, description", preceded by the raw codes when inWithCodes is not 0. Null sense
// gives an empty string. If the pair of additional codes has no text, the result ends after the
// comma and space.
std::string CSCSI::SenseString(const SCSI_Sense_Data* inSense, UInt8 inWithCodes) {
  if (inSense == nullptr) return {};
  // The upper half of this byte holds other flags. The mask also keeps the index inside the 16
  // names: 0x25 becomes 5, "Illegal Request".
  const UInt8 key = inSense->SENSE_KEY & 0x0F;
  const UInt8 asc = inSense->ADDITIONAL_SENSE_CODE;
  const UInt8 ascq = inSense->ADDITIONAL_SENSE_CODE_QUALIFIER;
  char piece[96];
  std::string text;
  if (inWithCodes != 0) {
    std::snprintf(piece, sizeof(piece), "Key: $%02x, ASC: $%02x, ASCQ: $%02x  ", key, asc, ascq);
    text += piece;
  }
  text += kSenseKeyNames[key];
  text += ", ";
  // The table goes first because it holds exact pairs. Codes 0x40 and 0x4D also use the qualifier
  // as a number, so pairs not listed are worded here: 0x40 with 0x85 gives "Diagnostic failure on
  // component $85".
  if (const char* description = AdditionalSenseText(asc, ascq)) {
    text += description;
  } else if (asc == 0x40) {
    std::snprintf(piece, sizeof(piece), "Diagnostic failure on component $%02x", ascq);
    text += piece;
  } else if (asc == 0x4D) {
    std::snprintf(piece, sizeof(piece), "Tagged overlapped commands, queue tag = $%02x", ascq);
    text += piece;
  }
  return text;
}

void CSCSI::PrintSenseString(const SCSI_Sense_Data* inSense, UInt8 inWithCodes) {
  if (inSense == nullptr) return;
  std::fprintf(stderr, "%s\n", SenseString(inSense, inWithCodes).c_str());
}
