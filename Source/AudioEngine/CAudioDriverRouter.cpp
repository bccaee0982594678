/*
 * Routes driver requests from the rest of the program to the manager of the current kind and from
 * there to its driver. Managers come from an installed factory or from InstallAudioDriverManager,
 * and both paths end in PutManager, which keeps the one-reference-per-slot rule. OpenAudioDriver
 * moves the current kind and index; the current-driver queries and the suspend and resume pair
 * then start from that kind. The static questions go through gAudioDriverRouter and have an answer
 * ready for when there is no router or no driver. A factory has to be installed before
 * PreInitialize or Initialize for slot 2 to be filled by them.
 */
#include "AudioEngine/CAudioDriverRouter.h"

#include <cstring>
#include <new>
#include <utility>

#include "AudioEngine/CAudioDriver.h"
#include "AudioEngine/CAudioDriverManager.h"
#include "AudioEngine/CAudioInputManager.h"
#include "AudioEngine/CAudioOutputManager.h"
#include "ClassLib/LException.h"
#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Utilities/CMacOSUtilities.h"

CAudioDriverRouter* gAudioDriverRouter = nullptr;
SInt32 gDefaultAudioDriverID = kCoreAudioDriverID;
FSSpec gStartupAsioDriverFSSpec{};

namespace {

CAudioDriverRouter::DriverManagerFactory& sCoreAudioFactory() {
  // Being local to the function, the factory is constructed at the first call, so it can be
  // installed even while other files' global objects are still being constructed.
  static CAudioDriverRouter::DriverManagerFactory factory;
  return factory;
}

CAudioDriverRouter::DeviceDialog& sDeviceDialog() {
  static CAudioDriverRouter::DeviceDialog dialog;
  return dialog;
}

// Guards every use of a caller's kind as an array index. It also turns away kNoAudioDriverID (-1),
// the value the current kind has before anything is opened.
bool IsKind(SInt32 inKind) { return inKind >= 0 && inKind < kNumOfAudioDriverKinds; }

// The alert of the buffer-size questions asked while there is no driver to answer.
void ShowNoDriverForBufferSize() {
  static constexpr char kText[] =
      "gAudioDriverRouter is not allocated into CAudioDriverRouter::sGetCurrentAudioDriverBufferSize!!";
  // A Pascal string keeps its length in one byte, so a text above 255 characters is stopped at
  // compile time. The - 1 leaves out the C terminator, which is not copied either.
  static_assert(sizeof(kText) - 1 <= 255);
  Str255 text;
  text[0] = static_cast<unsigned char>(sizeof(kText) - 1);
  std::memcpy(text + 1, kText, sizeof(kText) - 1);
  DoError(text, kResultMissingObject, false);
}

CAudioDriver* CurrentDriverOfTheRouter() {
  return gAudioDriverRouter != nullptr ? gAudioDriverRouter->GetCurrentAudioDriver() : nullptr;
}

}  // namespace

CAudioDriverRouter::CAudioDriverRouter() = default;

CAudioDriverRouter::~CAudioDriverRouter() { ReleaseAllManagers(); }

SInt16 CAudioDriverRouter::CreateAudioDriverRouterStaticInstance() {
  DisposeAudioDriverRouterStaticInstance();
  gAudioDriverRouter = new (std::nothrow) CAudioDriverRouter;
  return gAudioDriverRouter != nullptr ? 0 : static_cast<SInt16>(err_NilPointer);
}

CAudioDriverRouter* CAudioDriverRouter::GetAudioDriverRouter() { return gAudioDriverRouter; }

void CAudioDriverRouter::DisposeAudioDriverRouterStaticInstance() {
  // The global is null before the destructor starts, so anything called while the managers are
  // released finds no router instead of a half-destroyed one. Without a router this deletes null,
  // which does nothing.
  delete std::exchange(gAudioDriverRouter, nullptr);
}

SInt16 CAudioDriverRouter::SetDefaultAudioDriverID(SInt32 inKind) {
  if (!IsKind(inKind)) return kResultBadValue;
  gDefaultAudioDriverID = inKind;
  return 0;
}

SInt32 CAudioDriverRouter::GetDefaultAudioDriverID() { return gDefaultAudioDriverID; }

void CAudioDriverRouter::SetStartupAsioDriverFSSpec(const FSSpec& inSpec) { gStartupAsioDriverFSSpec = inSpec; }

void CAudioDriverRouter::SetCoreAudioDriverManagerFactory(DriverManagerFactory inFactory) {
  sCoreAudioFactory() = std::move(inFactory);
}

void CAudioDriverRouter::SetAudioDeviceDialog(DeviceDialog inDialog) { sDeviceDialog() = std::move(inDialog); }

// Takes over the caller's reference to inManager and gives back the router's reference to the old
// one. The kind must already be checked, as there is no range test here. Putting the manager that
// is already in the slot still releases once, so the caller must bring a further reference for it.
void CAudioDriverRouter::PutManager(SInt32 inKind, CAudioDriverManager* inManager) {
  // The slot changes before the release, so code run by the release sees the new content and not a
  // manager on its way out.
  CAudioDriverManager* previous = std::exchange(mAudioDriverManagerList[inKind], inManager);
  if (previous != nullptr) previous->Release(this);
}

void CAudioDriverRouter::ReleaseAllManagers() {
  for (SInt32 kind = 0; kind < kNumOfAudioDriverKinds; ++kind) PutManager(kind, nullptr);
}

SInt16 CAudioDriverRouter::PreInitialize() {
  // Failures are only traced, so a kind that cannot be built does not keep the others from being
  // tried. The first two calls return their codes each time and are therefore traced on each run.
  const auto traced = [](SInt16 inResult, const char* inWhat) {
    if (inResult != 0) DoErrorDebug(inWhat, inResult);
  };
  traced(CreateASIODriverManager(), "Error: the ASIO driver manager could not be created");
  traced(CreateSoundMgrDriverManager(), "Error: the Sound Manager driver manager could not be created");
  traced(CreateCoreAudioDriverManager(), "Error: the Core Audio driver manager could not be created");
  return 0;
}

SInt16 CAudioDriverRouter::CreateASIODriverManager() { return kAudioDriverKindASIOMissing; }

SInt16 CAudioDriverRouter::CreateSoundMgrDriverManager() { return kAudioDriverKindSoundMgrMissing; }

SInt16 CAudioDriverRouter::CreateCoreAudioDriverManager() {
  if (mAudioDriverManagerList[kCoreAudioDriverID] != nullptr) {
    DoErrorDebug("Error: the Core Audio driver manager already exists and is replaced", 0);
    // The old manager goes before the factory is even looked at, so a later failure in this method
    // leaves the slot empty instead of bringing the old one back.
    PutManager(kCoreAudioDriverID, nullptr);
  }
  const DriverManagerFactory& factory = sCoreAudioFactory();
  if (!factory) return kResultMissingObject;
  CAudioDriverManager* manager = nullptr;
  // CatchAsResult turns a throw into a code. When the factory throws, manager is still null and
  // there is nothing to release.
  const SInt16 made = CatchAsResult([&]() -> SInt16 {
    manager = factory();
    return 0;
  });
  if (made != 0) return made;
  if (manager == nullptr) return kResultMissingObject;
  // Initialize reports failure by throwing, as its ThrowIfOSErr_ does, so it needs the same
  // wrapper.
  const SInt16 result = CatchAsResult([&]() -> SInt16 {
    manager->Initialize();
    return 0;
  });
  if (result != 0) {
    // The manager is not in its slot yet, so this local pointer holds the only reference the
    // router has and must drop it here.
    manager->Release(this);
    return result;
  }
  PutManager(kCoreAudioDriverID, manager);
  return 0;
}

SInt16 CAudioDriverRouter::Initialize(CAudioOutputManager*) {
  if (mAudioDriverManagerList[kASIOAudioDriverID] == nullptr) CreateASIODriverManager();
  if (mAudioDriverManagerList[kSoundMgrAudioDriverID] == nullptr) CreateSoundMgrDriverManager();
  if (mAudioDriverManagerList[kCoreAudioDriverID] == nullptr) {
    const SInt16 made = CreateCoreAudioDriverManager();
    if (made != 0) DoErrorDebug("Error: the Core Audio driver manager could not be created", made);
  }
  // Elsewhere the managers exist but nothing is opened, so the current kind stays -1 and the
  // result is still 0.
  if (!CMacOSUtilities::RunningOnCarbonX()) return 0;
  // At this point there is normally no previous kind, so OpenAudioDriver has nothing to fall back
  // to and hands its failure straight back.
  const SInt16 result = OpenAudioDriver(gDefaultAudioDriverID, 0);
  if (result == 0) return 0;
  if (!DoErrorByCode(result, false)) DoErrorByID(kAudioDriverStringList, kAudioDriverOpenFailedItem, result, false);
  ReleaseAllManagers();
  // A failed first opening leaves the requested kind recorded as current. It is reset because its
  // manager has just been released.
  mAudioDriverManagerType = kNoAudioDriverID;
  mCurrentDriverIndex = 0;
  return result;
}

SInt16 CAudioDriverRouter::OpenAudioDriver(SInt32 inKind, SInt32 inIndex) {
  // The kind is tested before it indexes the list, and negative indexes are ruled out before the
  // cast to unsigned. Index 0 passes even when the manager lists no drivers, which is how
  // Initialize opens the default kind.
  if (!IsKind(inKind) || mAudioDriverManagerList[inKind] == nullptr || inIndex < 0 ||
      static_cast<UInt32>(inIndex) > mAudioDriverManagerList[inKind]->GetNumOfDrivers()) {
    DoErrorDebug(" Error into CAudioDriverRouter::OpenAudioDriver()", kResultBadValue);
    return kResultBadValue;
  }
  const SInt32 previousKind = mAudioDriverManagerType;
  const SInt32 previousIndex = mCurrentDriverIndex;
  SInt16 result = 0;
  // Only the system audio kind has a device to close. When another kind is opened next, a failed
  // close stays in result and starts the fallback below; when system audio is opened, the result
  // of the opening replaces it.
  if (previousKind == kCoreAudioDriverID && mAudioDriverManagerList[kCoreAudioDriverID] != nullptr)
    result = mAudioDriverManagerList[kCoreAudioDriverID]->DoCloseDriver();
  mAudioDriverManagerType = inKind;
  mCurrentDriverIndex = inIndex;
  // The index is only recorded in the router; the driver gets null in place of a file reference.
  if (inKind == kCoreAudioDriverID) result = mAudioDriverManagerList[kCoreAudioDriverID]->DoOpenDriver(nullptr);
  if (result != 0 && previousKind != kNoAudioDriverID) {
    // Clearing the kind first ends the recursion after one step. Say kind 2, index 1 is current
    // and index 3 fails to open: the state becomes -1 and 0, and the inner call opens 2 and 1. It
    // sees no previous kind, so it neither closes anything nor falls back again. A 0 from here can
    // therefore mean that the earlier driver came back.
    mAudioDriverManagerType = kNoAudioDriverID;
    mCurrentDriverIndex = 0;
    return OpenAudioDriver(previousKind, previousIndex);
  }
  return result;
}

CAudioDriverManager* CAudioDriverRouter::GetAudioDriverManager(SInt32 inKind) const {
  return IsKind(inKind) ? mAudioDriverManagerList[inKind] : nullptr;
}

SInt16 CAudioDriverRouter::InstallAudioDriverManager(SInt32 inKind, CAudioDriverManager* inManager) {
  if (!IsKind(inKind)) return kResultBadValue;
  PutManager(inKind, inManager);
  return 0;
}

CAudioDriver* CAudioDriverRouter::GetCurrentAudioDriver() const {
  CAudioDriverManager* manager = GetAudioDriverManager(mAudioDriverManagerType);
  // Null has several causes: no current kind, an empty slot, or a manager that has no driver.
  // Callers treat them alike.
  return manager != nullptr ? manager->GetAudioDriver() : nullptr;
}

SInt32 CAudioDriverRouter::GetCurrentAudioDriverIndex() const {
  CAudioDriver* driver = GetCurrentAudioDriver();
  return driver != nullptr ? driver->GetCurrentDriverIndex() : 0;
}

SInt32 CAudioDriverRouter::GetAudioDriverIndex(SInt32 inKind) const {
  CAudioDriverManager* manager = GetAudioDriverManager(inKind);
  // Here the manager answers, so the base manager gives 1 when it has no driver, whereas
  // GetCurrentAudioDriverIndex gives 0 in that case.
  return manager != nullptr ? manager->GetCurrentDriverIndex() : 0;
}

Boolean CAudioDriverRouter::IsAudioDriverManagerSelectable(SInt32 inKind) const {
  CAudioDriverManager* manager = GetAudioDriverManager(inKind);
  return manager != nullptr && manager->IsAudioDriverSelectable();
}

SInt16 CAudioDriverRouter::GetInputChannelsList(LArray* outList) {
  CAudioDriver* driver = GetCurrentAudioDriver();
  return driver != nullptr ? driver->GetInputChannelsList(outList) : SInt16(kResultNoCurrentDriver);
}

SInt16 CAudioDriverRouter::GetOutputChannelsList(LArray* outList) {
  CAudioDriver* driver = GetCurrentAudioDriver();
  return driver != nullptr ? driver->GetOutputChannelsList(outList) : SInt16(kResultNoCurrentDriver);
}

SInt16 CAudioDriverRouter::SetAudioDevice() {
  // The results of suspending and resuming are not looked at, so the dialog runs and 0 is returned
  // even when the driver refuses one of them.
  SuspendAudioDriver();
  if (mAudioDriverManagerType == kCoreAudioDriverID) {
    CAudioDriver* driver = GetCurrentAudioDriver();
    if (sDeviceDialog() && driver != nullptr) sDeviceDialog()(driver);
  } else {
    DoErrorDebug("mAudioDriverManagerType Undefined into SetAudioDevice", 0);
  }
  ResumeAudioDriver();
  return 0;
}

SInt16 CAudioDriverRouter::SuspendAudioDriver() {
  CAudioDriver* driver = GetCurrentAudioDriver();
  if (driver == nullptr) return kResultNoCurrentDriver;
  const SInt16 result = driver->DoCommand(kAudioDriverCmd_Stop, nullptr);
  // Counted only after a successful stop, so each successful suspend is owed one resume. Two
  // suspends make 2; the first resume sends nothing and leaves 1, and the second sends the start
  // command and leaves 0.
  if (result == 0) ++mSuspendCount;
  return result;
}

SInt16 CAudioDriverRouter::ResumeAudioDriver() {
  SInt16 result = 0;
  if (mSuspendCount == 1) {
    CAudioDriver* driver = GetCurrentAudioDriver();
    if (driver == nullptr) return kResultNoCurrentDriver;
    result = driver->DoCommand(kAudioDriverCmd_Start, nullptr);
  }
  // The test for at least 1 keeps a surplus resume from taking the count below 0, which would make
  // the next suspend and resume miss the value 1.
  if (result == 0 && mSuspendCount >= 1) --mSuspendCount;
  return result;
}

SInt16 CAudioDriverRouter::sSuspendAudioDriver() {
  return gAudioDriverRouter != nullptr ? gAudioDriverRouter->SuspendAudioDriver() : SInt16(kResultNoDriverRouter);
}

SInt16 CAudioDriverRouter::sResumeAudioDriver() {
  return gAudioDriverRouter != nullptr ? gAudioDriverRouter->ResumeAudioDriver() : SInt16(kResultNoDriverRouter);
}

SInt16 CAudioDriverRouter::AddAudioInputManager(CAudioInputManager* inManager) {
  if (inManager == nullptr) return kResultBadValue;
  // Every kind's driver is told, not just the current one, so a switch between them needs no new
  // registration. The router keeps no list of these managers: a driver whose manager enters a slot
  // later is not told from here.
  for (CAudioDriverManager* manager : mAudioDriverManagerList) {
    if (manager != nullptr && manager->GetAudioDriver() != nullptr) manager->GetAudioDriver()->AddAudioInputManager(inManager);
  }
  return 0;
}

SInt16 CAudioDriverRouter::AddAudioOutputManager(CAudioOutputManager* inManager) {
  if (inManager == nullptr) return kResultBadValue;
  for (CAudioDriverManager* manager : mAudioDriverManagerList) {
    if (manager != nullptr && manager->GetAudioDriver() != nullptr) manager->GetAudioDriver()->AddAudioOutputManager(inManager);
  }
  return 0;
}

SInt16 CAudioDriverRouter::RemoveAudioInputManager(CAudioInputManager* inManager) {
  if (inManager == nullptr) return kResultBadValue;
  for (CAudioDriverManager* manager : mAudioDriverManagerList) {
    if (manager != nullptr && manager->GetAudioDriver() != nullptr)
      manager->GetAudioDriver()->RemoveAudioInputManager(inManager);
  }
  return 0;
}

SInt16 CAudioDriverRouter::RemoveAudioOutputManager(CAudioOutputManager* inManager) {
  if (inManager == nullptr) return kResultBadValue;
  for (CAudioDriverManager* manager : mAudioDriverManagerList) {
    if (manager != nullptr && manager->GetAudioDriver() != nullptr)
      manager->GetAudioDriver()->RemoveAudioOutputManager(inManager);
  }
  return 0;
}

SInt16 CAudioDriverRouter::AddReceiverToAudioDrivers(CReceiver* inReceiver) {
  // Unlike the I/O manager calls, a null receiver counts as nothing to do and not as an error.
  if (inReceiver == nullptr) return 0;
  for (CAudioDriverManager* manager : mAudioDriverManagerList) {
    if (manager != nullptr && manager->GetAudioDriver() != nullptr) manager->GetAudioDriver()->AddReceiver(inReceiver);
  }
  return 0;
}

SInt16 CAudioDriverRouter::sAddReceiverToAudioDrivers(CReceiver* inReceiver) {
  return gAudioDriverRouter != nullptr ? gAudioDriverRouter->AddReceiverToAudioDrivers(inReceiver) : 0;
}

UInt32 CAudioDriverRouter::sGetAudioDriverBufferInputSize() {
  CAudioDriver* driver = CurrentDriverOfTheRouter();
  if (driver == nullptr) {
    ShowNoDriverForBufferSize();
    return 0;
  }
  const SInt32 size = driver->GetCurrentAudioBufferInSize();
  // A negative size becomes 0; cast directly, -1 would turn into 4294967295 frames.
  return size > 0 ? static_cast<UInt32>(size) : 0;
}

UInt32 CAudioDriverRouter::sGetAudioDriverBufferOutputSize() {
  CAudioDriver* driver = CurrentDriverOfTheRouter();
  if (driver == nullptr) {
    ShowNoDriverForBufferSize();
    return 0;
  }
  const SInt32 size = driver->GetCurrentAudioBufferOutSize();
  return size > 0 ? static_cast<UInt32>(size) : 0;
}

double CAudioDriverRouter::sGetAudioDriverOutSampleRate() {
  CAudioDriver* driver = CurrentDriverOfTheRouter();
  if (driver == nullptr) {
    DoErrorDebug("Error: no audio driver for CAudioDriverRouter::sGetAudioDriverOutSampleRate()", kResultMissingObject);
    // CAudioEffectControl asks for this rate when it loads an effect, so with no driver open
    // effects are still set up with a usable rate.
    return 44100.0;
  }
  return driver->GetOutputSampleRate();
}

double CAudioDriverRouter::sGetAudioDriverInSampleRate() {
  CAudioDriver* driver = CurrentDriverOfTheRouter();
  if (driver == nullptr) {
    DoErrorDebug("Error: no audio driver for CAudioDriverRouter::sGetAudioDriverInSampleRate()", kResultMissingObject);
    return 44100.0;
  }
  return driver->GetInputSampleRate();
}

SInt16 CAudioDriverRouter::FillAudioBuffersNoIRQ() {
  CAudioDriver* driver = GetCurrentAudioDriver();
  // Tested before the IRQ mode, so a missing driver is reported in either mode.
  if (driver == nullptr) return kResultNoCurrentDriver;
  if (CAudioDriver::IsUsingIRQ()) return 0;
  driver->FillAudioBuffersNoIRQ();
  return 0;
}
