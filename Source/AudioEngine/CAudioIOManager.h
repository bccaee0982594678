// The common base of the input and output managers: one consumer's view of the audio driver's channels.
// A manager is a command manager (its GUIs hear every command that succeeds), has its own lock count
// (the render side enters it through CLockable's render cycle and skips it with 3290 while it is
// locked), listens to the driver's broadcasts (2815 runs its command 3500 with the driver, 2816 its
// command 3501) and writes its assignment table into the project.
//
// Project data, the same for both kinds, big-endian: ID code "????" (4), version 1.1 (float), the channel
// count when written (UInt32), then one signed 32-bit assignment per channel in logical channel order.
// Reading: another ID code is 5923, another version 5925; a count whose entries the bytes left cannot
// hold, an entry below -1, or data cut short is refused with its code before the table changes. When the
// stored count equals the manager's and every entry is -1 or a channel that exists, the entries replace
// the table; otherwise the user sees the mismatch alert (string list 12019, item 4 for inputs, 5 for
// outputs, error 2396), the table becomes the identity and the entries are skipped (0). Either way the
// GUIs then hear message 3501. The length out-parameter gets the bytes read or written.
//
// The program-wide defaults of new assignments (main thread, read when buffers are allocated): inputs
// and outputs each on (1), left 0, right 1.
#pragma once

#include <atomic>
#include <memory>

#include "Core/Objects/CLockable.h"
#include "Core/Objects/CManager.h"
#include "Core/Objects/CReceiver.h"
#include "Core/Projects/CProjectClient.h"
#include "System/MacTypes.h"

class CXStream;
class LArray;

enum : SInt32 {
  kAudioIOManagerCmd_DriverChanged = 3500,  // CAudioDriver* or null
  kAudioIOManagerCmd_DeviceChosen = 3501,   // CAudioDriver* or null
  kAudioIOManagerCmd_Redirect = 3502        // SAudioRedirection*
};

enum : SInt16 {
  kAudioIOManagerInputMismatchItem = 4,   // string list 12019: the stored input assignment does not fit
  kAudioIOManagerOutputMismatchItem = 5,  // string list 12019: the stored output assignment does not fit
  kAudioIOManagerAlertList = 12019       // the project's string list
};

// The parameter of command 3502: logical channel, device channel (negative: none).
struct SAudioRedirection {
  SInt32 channel = 0;
  SInt32 device = 0;
};

extern UInt8 gUseDefaultAssignedInputs;
extern SInt32 gDefaultAssignedInputL;
extern SInt32 gDefaultAssignedInputR;
extern UInt8 gUseDefaultAssignedOutputs;
extern SInt32 gDefaultAssignedOutputL;
extern SInt32 gDefaultAssignedOutputR;

class CAudioIOManager : public CManager, public CLockable, public CReceiver, public CProjectClient {
public:
  // No buffers, not signed to the router; ID code "????", version 1.1.
  CAudioIOManager();
  ~CAudioIOManager() override;

  using CManager::DoCommand;
  // The base answers 0.
  SInt16 DoCommandSelf(SInt32 inCommand, void* ioParam) override;

  // Joins the router (the matching Add operation): -5261 when there is no router.
  virtual SInt16 SignToAudioDriverRouter() = 0;
  // 2815 runs command 3500 with its parameter, 2816 runs command 3501 without one; others are ignored. 0.
  SInt16 ListenToMessageFromController(SInt32 inMessage, void* ioParam) override;
  // The router's lists of the current driver: -5261 without a router.
  virtual SInt16 GetOutputChannelsList(LArray* outList);
  virtual SInt16 GetInputChannelsList(LArray* outList);
  // The base reads and writes nothing and answers 0.
  SInt16 ReadProjectData(CXStream* inStream, UInt32* outLength) override;
  SInt16 WriteProjectData(CXStream* inStream, UInt32* outLength) override;
  // The base allocates nothing and answers 2394; DeallocateBuffers does nothing.
  virtual SInt16 AllocateBuffers(UInt32 inChannels, UInt32 inFrames);
  virtual void DeallocateBuffers();

  Boolean AreBuffersAllocated() const { return mBuffersAllocated.load(std::memory_order_acquire) != 0; }
  Boolean IsSignedToAudioDriverRouter() const { return mSignedToRouter != 0; }

  static UInt8 GetUseDefaultAssignedInputs();
  static void SetUseDefaultAssignedInputs(UInt8 inUse);
  static SInt32 GetDefaultAssignedInputL();
  static void SetDefaultAssignedInputL(SInt32 inChannel);
  static SInt32 GetDefaultAssignedInputR();
  static void SetDefaultAssignedInputR(SInt32 inChannel);
  static UInt8 GetUseDefaultAssignedOutputs();
  static void SetUseDefaultAssignedOutputs(UInt8 inUse);
  static SInt32 GetDefaultAssignedOutputL();
  static void SetDefaultAssignedOutputL(SInt32 inChannel);
  static SInt32 GetDefaultAssignedOutputR();
  static void SetDefaultAssignedOutputR(SInt32 inChannel);

protected:
  // One entry per channel, read by the render thread while the main thread may store one: an entry is
  // always -1 or a channel below the count it was allocated for.
  using AssignmentTable = std::unique_ptr<std::atomic<SInt32>[]>;
  static AssignmentTable MakeIdentityTable(UInt32 inCount);

  // The layout above, for a table of that many entries (none: count 0).
  SInt16 WriteAssignments(CXStream* inStream, UInt32* outLength, const AssignmentTable& inTable, UInt32 inCount);
  SInt16 ReadAssignments(CXStream* inStream, UInt32* outLength, const AssignmentTable& ioTable, UInt32 inCount,
                         SInt16 inMismatchItem);

  std::atomic<UInt8> mBuffersAllocated{0};
  UInt8 mSignedToRouter = 0;
};
