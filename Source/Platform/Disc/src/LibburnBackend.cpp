// The system's CD writers through libburn. Every call of a drive runs on the layer's worker (grab,
// release, eject, media polls) or, while it burns, on the burn thread alone; the device's mutex guards
// only the device's fields, never a libburn call.
//
// A burn: the engine's thread produces the sectors and hands them to a bounded buffer; libburn's writer
// thread reads them, one sector per call, through the tracks' sources. libburn writes track 1's first
// two seconds itself, so the engine's silent first pregap is not passed on. While the engine waits for
// room the drive's status is polled; after the last sector the drive is followed every 250 ms until it
// is idle, its closing of tracks and of the session posted as the burn's status.
#include "LibburnBackend.h"

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

#include "DiscWorker.h"

namespace platform::disc::libburn {
namespace {

constexpr auto kPollPeriod = std::chrono::seconds(1);
constexpr auto kStatusPeriod = std::chrono::milliseconds(250);
constexpr size_t kBufferBytes = 2 * 1024 * 1024;

struct CallsState {
  std::mutex mutex;
  std::shared_ptr<Calls> forTests;
};

CallsState& TheCalls() {
  static CallsState* state = new CallsState;
  return *state;
}

// The poll of reserved drives' media, once a second while the layer runs with system drives.
struct Poller {
  std::mutex mutex;
  std::condition_variable changed;
  std::thread thread;
  bool stopping = false;
  std::vector<DeviceObject*> devices;  // retained
};

// Allocated once and never destroyed, so the poller thread can still use it while the process
// exits.
Poller& ThePoller() {
  static Poller* poller = new Poller;
  return *poller;
}

void RunPoller() {
  Poller& p = ThePoller();
  std::unique_lock lock(p.mutex);
  // wait_for returns false when the period passes without a stop, so each timeout makes one round,
  // and stopping ends the loop without waiting the period out.
  while (!p.changed.wait_for(lock, kPollPeriod, [&] { return p.stopping; })) {
    for (DeviceObject* device : p.devices) {
      {
        std::lock_guard deviceLock(device->mutex);
        // This only spares the worker useless jobs. The state can change before the job runs, so
        // PollMedia checks it again.
        if (!device->valid || device->drive == nullptr || device->burning) continue;
      }
      CFRetain(&device->base);
      Worker::Queue([device] {
        PollMedia(device);
        CFRelease(&device->base);
      });
    }
  }
}

DiscMedia FromStatus(MediaStatus inStatus) {
  switch (inStatus) {
    case MediaStatus::Blank: return DiscMedia::Blank;
    case MediaStatus::Empty: return DiscMedia::None;
    case MediaStatus::Unready: return DiscMedia::InTransition;
    default: return DiscMedia::NonBlank;  // appendable, full, unsuitable: not a blank disc
  }
}

// Reads the grabbed drive's media into the device and tells its observers of a change.
void Refresh(DeviceObject* inDevice, void* inDrive, bool inAlwaysPost = false) {
  const MediaStatus status = inDevice->calls->ReadMedia(inDrive, inDevice->address);
  if (status == MediaStatus::Gone) {
    {
      std::lock_guard lock(inDevice->mutex);
      // Cleared before the release, so that nobody who reads the device later picks up a released
      // drive.
      inDevice->drive = nullptr;
    }
    inDevice->calls->Release(inDrive, false);
    Diagnose("drive gone: " + inDevice->address);
    MarkGone(inDevice);
    return;
  }
  const int speed = inDevice->calls->MaxWriteSpeedKBs(inDrive);
  bool changed;
  {
    std::lock_guard lock(inDevice->mutex);
    const DiscMedia media = FromStatus(status);
    changed = media != inDevice->media;
    inDevice->media = media;
    // A speed of 0 means unknown, so the last known one stays.
    if (speed > 0) inDevice->maxSpeedKBs = static_cast<float>(speed);
  }
  if (changed || inAlwaysPost) PostDeviceStatus(inDevice);
}

// Reads the media unless a burn runs (it has the drive then).
void RefreshUnlessBurning(DeviceObject* inDevice, bool inAlwaysPost) {
  // Held across the whole read. Begin takes the same mutex around StartWrite, so a write cannot
  // start in the middle of a media read.
  std::lock_guard driveLock(inDevice->driveMutex);
  void* drive;
  {
    std::lock_guard lock(inDevice->mutex);
    if (!inDevice->valid || inDevice->burning) {
      drive = nullptr;
    } else {
      drive = inDevice->drive;
    }
  }
  if (drive != nullptr) {
    Refresh(inDevice, drive, inAlwaysPost);
  } else if (inAlwaysPost) {
    // Grab relies on this notice even when there is no drive to read or a burn has it.
    PostDeviceStatus(inDevice);
  }
}

void EndGrab(DeviceObject* inDevice) {
  std::lock_guard lock(inDevice->mutex);
  --inDevice->pendingGrabs;
}

// Blocks the worker until the burn is over, so that Ungrab and Eject do not take the drive away
// from it; jobs queued behind them wait too.
void WaitUntilNotBurning(DeviceObject* inDevice) {
  std::unique_lock lock(inDevice->mutex);
  inDevice->changed.wait(lock, [&] { return !inDevice->burning; });
}

template <typename Text>
std::string WithDetail(const char* inKey, const Text& inDetail) {
  std::string text = Localized(inKey);
  const size_t at = text.find("^0");
  if (at != std::string::npos) text.replace(at, 2, inDetail);
  return text;
}

// The burn thread runs Begin, Write and Finish while libburn's writer thread runs Read; they meet
// in mBuffer, under mMutex, and wake each other through mChanged. mDrive and mTrackBytes are set
// before StartWrite and left alone afterwards, so they are read without the lock. mMutex is let go
// before a call to libburn and before the device's mutex is taken.
class SystemBackend final : public Backend, public SourceReader {
 public:
  explicit SystemBackend(DeviceObject* inDevice) : mDevice(inDevice), mCalls(inDevice->calls) {
    CFRetain(&mDevice->base);
    reportsClosing = true;
  }
  ~SystemBackend() override {
    // Discard still uses the device, so the reference goes last.
    Discard();
    CFRelease(&mDevice->base);
  }

  OSStatus Begin(const Plan& inPlan, std::string& outText) override {
    {
      std::lock_guard lock(mDevice->mutex);
      mDrive = mDevice->valid ? mDevice->drive : nullptr;
    }
    if (mDrive == nullptr) return Gone(outText);
    const DiscPlan plan = BuildPlan(inPlan);
    // Filled before StartWrite, since libburn's thread may call Read at once. Read splits the one
    // stream into tracks at these sizes.
    for (const TrackPlan& track : plan.tracks) mTrackBytes.push_back(track.sourceSectors * kSectorBytes);
    std::string reasons;
    std::unique_lock driveLock(mDevice->driveMutex);  // a poll that began before the burn ends first
    if (!mCalls->StartWrite(mDrive, plan, this, reasons)) {
      Diagnose("libburn refused the layout: " + reasons);
      outText = WithDetail("The drive refused the disc's layout: ^0", reasons);
      return kDRBadLayoutErr;
    }
    {
      std::lock_guard lock(mMutex);  // an abort from now on cancels libburn
      // If an abort came during StartWrite, WakeForAbort did not cancel, but mAborted stays set:
      // the next Write returns Cancelled, and Discard does the cancelling.
      mStarted = true;
    }
    return noErr;
  }

  // Admits all or, after an abort, nothing. The pacing happens in Write, which blocks on a full
  // buffer.
  uint32_t Admit(uint32_t inSectors) override {
    std::lock_guard lock(mMutex);
    return mAborted ? 0 : inSectors;
  }

  void WakeForAbort() override {
    bool started;
    {
      std::lock_guard lock(mMutex);
      mAborted = true;
      started = mStarted && !mIdle;
    }
    mChanged.notify_all();
    // Called without mMutex, so that Read can take it meanwhile. Once the drive was seen idle
    // there is no write left to cancel.
    if (started) mCalls->Cancel(mDrive);
  }

  OSStatus Write(const uint8_t* inData, uint32_t inSectors, SectorKind inKind, uint32_t, std::string& outText) override {
    if (inKind == SectorKind::FirstPregap) return noErr;  // libburn writes it
    size_t left = size_t{inSectors} * kSectorBytes;
    std::unique_lock lock(mMutex);
    while (left > 0) {
      if (mAborted) return Cancelled(outText);
      if (mReaderFailed) return Stopped(lock, outText);
      // Data goes in as room allows, even in parts of a sector: with 1000 bytes of room and 2352
      // left, 1000 go in now and 1352 after Read has made room.
      const size_t room = kBufferBytes - mBuffer.size();
      if (room == 0) {
        if (!mChanged.wait_for(lock, kStatusPeriod, [&] { return mAborted || mReaderFailed || mBuffer.size() < kBufferBytes; })) {
          // No room came for 250 ms. The drive is asked without the lock, so that Read can go on;
          // if it is idle, libburn has ended early and will take nothing more.
          lock.unlock();
          const bool idle = mCalls->ReadProgress(mDrive).status == DriveStatus::Idle;
          lock.lock();
          if (idle) return Stopped(lock, outText);
        }
        continue;
      }
      const size_t n = std::min(room, left);
      mBuffer.insert(mBuffer.end(), inData, inData + n);
      inData += n;
      left -= n;
      mChanged.notify_all();
    }
    return noErr;
  }

  OSStatus Finish(const Plan&, std::string& outText) override {
    {
      std::lock_guard lock(mMutex);
      // Lets a Read that waits for more bytes than will come give up instead of waiting forever.
      mProduced = true;
    }
    mChanged.notify_all();
    StatusReading last;
    for (;;) {
      const Progress progress = mCalls->ReadProgress(mDrive);
      if (progress.status == DriveStatus::Idle) break;
      // Only closings, and a return to writing after a track's closing, are reported, and only
      // when the state or track changes. After writing track 1, readings of TrackClose 1,
      // TrackClose 1, TrackWrite 2 and SessionClose post three notices; the session's carries the
      // number of tracks.
      const StatusReading now = ReadStatus(progress.status, progress.track, false);
      if ((now.state == BurnState::TrackClose || now.state == BurnState::SessionClose ||
           (now.state == BurnState::TrackWrite && last.state == BurnState::TrackClose)) &&
          (now.state != last.state || now.track != last.track) && report) {
        report(now.state == BurnState::TrackClose     ? kDRStatusStateTrackClose
               : now.state == BurnState::SessionClose ? kDRStatusStateSessionClose
                                                      : kDRStatusStateTrackWrite,
               now.state == BurnState::SessionClose ? static_cast<uint32_t>(mTrackBytes.size()) : now.track);
      }
      // An Unchanged reading is not remembered; otherwise TrackClose, Unchanged, TrackClose would
      // post the same closing twice.
      if (now.state != BurnState::Unchanged) last = now;
      std::unique_lock lock(mMutex);
      mChanged.wait_for(lock, kStatusPeriod, [&] { return mAborted; });
    }
    // Marked before EndWrite, so that an abort arriving later does not cancel a write already
    // freed. The outcome is likewise read before EndWrite.
    MarkIdle();
    const bool well = mCalls->WroteWell(mDrive);
    mCalls->EndWrite(mDrive);
    {
      std::lock_guard lock(mMutex);
      // An abort wins even if the disc was written well.
      if (mAborted) return Cancelled(outText);
    }
    if (!well) return Failed(outText);
    mFinished = true;
    // Called directly, because RefreshUnlessBurning would skip a device still marked as burning.
    Refresh(mDevice, mDrive);
    return noErr;
  }

  // Does its work once, and only for a write that began and did not finish well.
  void Discard() override {
    {
      std::lock_guard lock(mMutex);
      if (!mStarted) return;
    }
    if (mFinished || mDiscarded) return;
    mDiscarded = true;
    {
      std::lock_guard lock(mMutex);
      // Read must be released first: libburn's thread, blocked there for bytes that no longer
      // come, could keep the drive from going idle, and the loop below waits for that.
      mReaderStop = true;
    }
    mChanged.notify_all();
    if (!IsIdle()) mCalls->Cancel(mDrive);
    while (mCalls->ReadProgress(mDrive).status != DriveStatus::Idle) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    MarkIdle();
    mCalls->EndWrite(mDrive);
    bool valid;
    {
      std::lock_guard lock(mDevice->mutex);
      // The device may have gone or given up this drive during the burn; then there is no media to
      // read.
      valid = mDevice->valid && mDevice->drive == mDrive;
    }
    if (valid) Refresh(mDevice, mDrive);
  }

  // libburn's writer thread: the next sector of the stream (tracks come in order, each exactly its size).
  int Read(uint32_t inTrack, uint8_t* outBuffer, int inSize) override {
    std::unique_lock lock(mMutex);
    if (inTrack >= mTrackBytes.size() || inSize <= 0) return -1;
    // Moving to a later track needs the previous one read to its last byte; the count then starts
    // again from 0.
    if (inTrack != mReadTrack) {
      if (inTrack < mReadTrack || mReadInTrack != mTrackBytes[mReadTrack]) {
        mReaderFailed = true;  // out of order: the stream cannot be split
        mChanged.notify_all();
        return -1;
      }
      mReadTrack = inTrack;
      mReadInTrack = 0;
    }
    const uint64_t left = mTrackBytes[inTrack] - mReadInTrack;
    if (left == 0) return 0;
    // At most the track's rest, so that a read never crosses into the next track. With 4704 bytes
    // left and reads of 2352, two reads return 2352 and the third returns 0.
    const size_t want = static_cast<size_t>(std::min<uint64_t>(left, static_cast<uint64_t>(inSize)));
    mChanged.wait(lock, [&] { return mReaderStop || mAborted || mBuffer.size() >= want || mProduced; });
    // Too few bytes here, with no stop or abort, means that the engine handed over less than the
    // plan's sizes; a partial sector is refused with -1.
    if (mReaderStop || mAborted || mBuffer.size() < want) return -1;
    std::copy_n(mBuffer.begin(), want, outBuffer);
    mBuffer.erase(mBuffer.begin(), mBuffer.begin() + static_cast<std::ptrdiff_t>(want));
    mReadInTrack += want;
    mChanged.notify_all();
    return static_cast<int>(want);
  }

 private:
  bool IsIdle() {
    std::lock_guard lock(mMutex);
    return mIdle;
  }
  void MarkIdle() {
    std::lock_guard lock(mMutex);
    mIdle = true;
  }

  static OSStatus Gone(std::string& outText) {
    outText = Localized("The drive was disconnected.");
    return kDRDeviceCommunicationErr;
  }
  static OSStatus Cancelled(std::string& outText) {
    outText = Localized("The burn was cancelled.");
    return kDRUserCanceledErr;
  }
  // A vanished drive is named first; otherwise libburn's own message is given, or a fixed text
  // when there is none.
  OSStatus Failed(std::string& outText) {
    bool valid;
    {
      std::lock_guard lock(mDevice->mutex);
      valid = mDevice->valid;
    }
    if (!valid) return Gone(outText);
    outText = mCalls->LastMessage();
    if (outText.empty()) outText = Localized("The drive stopped writing the disc.");
    return kDRDeviceCommunicationErr;
  }
  // libburn ended before it took every sector.
  OSStatus Stopped(std::unique_lock<std::mutex>& ioLock, std::string& outText) {
    // Failed takes the device's mutex and calls libburn, so the caller's lock on mMutex is dropped
    // for it and then taken back.
    ioLock.unlock();
    const OSStatus status = Failed(outText);
    ioLock.lock();
    return status;
  }

  DeviceObject* mDevice;
  std::shared_ptr<Calls> mCalls;
  void* mDrive = nullptr;
  std::vector<uint64_t> mTrackBytes;
  bool mFinished = false;  // burn thread only
  bool mDiscarded = false;

  // Guards the fields from here down.
  std::mutex mMutex;
  std::condition_variable mChanged;
  std::deque<uint8_t> mBuffer;
  bool mStarted = false;    // libburn writes (set by the burn thread)
  bool mAborted = false;
  bool mProduced = false;   // every sector was handed over
  bool mReaderStop = false;
  bool mReaderFailed = false;
  bool mIdle = false;
  uint32_t mReadTrack = 0;
  uint64_t mReadInTrack = 0;
};

}  // namespace

// Devices already scanned keep the calls they were made with.
void SetCallsForTests(std::shared_ptr<Calls> inCalls) {
  CallsState& state = TheCalls();
  std::lock_guard lock(state.mutex);
  state.forTests = std::move(inCalls);
}

std::vector<DeviceObject*> ScanDevices() {
  std::shared_ptr<Calls> calls;
  {
    CallsState& state = TheCalls();
    std::lock_guard lock(state.mutex);
    calls = state.forTests;
  }
  if (calls == nullptr) calls = MakeSystemCalls();
  std::vector<DeviceObject*> devices;
  for (const ScannedDrive& drive : calls->Scan()) {
    DeviceObject* device = NewDevice(DeviceKind::System, drive.vendor, drive.product, 0);
    device->address = drive.address;
    device->calls = calls;
    device->media = DiscMedia::None;  // unknown until grabbed
    devices.push_back(device);
  }
  // Without drives no thread is started. A running poller just gets the new devices, each with a
  // second reference besides the caller's.
  if (!devices.empty()) {
    Poller& p = ThePoller();
    std::lock_guard lock(p.mutex);
    for (DeviceObject* device : devices) {
      CFRetain(&device->base);
      p.devices.push_back(device);
    }
    if (!p.thread.joinable()) {
      p.stopping = false;
      p.thread = std::thread(&RunPoller);
    }
  }
  return devices;
}

// Each way out lowers pendingGrabs exactly once, also when the device has gone or the drive is
// held elsewhere.
void Grab(DeviceObject* inDevice) {
  // One status notice when the grab is over (the media read in transition until then), so an observer
  // reacting to it sees the drive as it is.
  void* drive;
  {
    std::lock_guard lock(inDevice->mutex);
    drive = inDevice->valid ? inDevice->drive : nullptr;
    if (!inDevice->valid) {
      --inDevice->pendingGrabs;
      return;
    }
  }
  // A drive already held is kept, and only its media is read again.
  if (drive == nullptr) {
    switch (inDevice->calls->Grab(inDevice->address, true, drive)) {
      case GrabResult::Grabbed: break;
      case GrabResult::HeldElsewhere: {
        {
          // As a disc reads whose reservation another program holds.
          std::lock_guard lock(inDevice->mutex);
          --inDevice->pendingGrabs;
          inDevice->busyElsewhere = true;
          inDevice->media = DiscMedia::Blank;
        }
        Diagnose("drive held by another program: " + inDevice->address);
        PostDeviceStatus(inDevice);
        return;
      }
      case GrabResult::Gone:
        EndGrab(inDevice);
        MarkGone(inDevice);
        return;
    }
  }
  {
    std::lock_guard lock(inDevice->mutex);
    inDevice->drive = drive;
    inDevice->busyElsewhere = false;
    inDevice->reserved = true;
    --inDevice->pendingGrabs;
  }
  RefreshUnlessBurning(inDevice, true);
}

void Ungrab(DeviceObject* inDevice) {
  WaitUntilNotBurning(inDevice);
  void* drive;
  {
    std::lock_guard lock(inDevice->mutex);
    drive = inDevice->drive;
    inDevice->drive = nullptr;
    inDevice->reserved = false;
    inDevice->busyElsewhere = false;
  }
  if (drive != nullptr) inDevice->calls->Release(drive, false);
}

void Eject(DeviceObject* inDevice) {
  WaitUntilNotBurning(inDevice);
  void* drive;
  bool reserved;
  {
    std::lock_guard lock(inDevice->mutex);
    if (!inDevice->valid) return;
    drive = inDevice->drive;
    reserved = inDevice->reserved;
    // Taken out of the device before Release gives the handle up, so that no later poll uses it.
    inDevice->drive = nullptr;
    ++inDevice->ejects;
  }
  if (drive == nullptr && inDevice->calls->Grab(inDevice->address, false, drive) != GrabResult::Grabbed) {
    Diagnose("the drive could not be opened to eject: " + inDevice->address);
    return;
  }
  inDevice->calls->Release(drive, true);
  bool changed;
  {
    std::lock_guard lock(inDevice->mutex);
    changed = inDevice->media != DiscMedia::None;
    inDevice->media = DiscMedia::None;
  }
  if (changed) PostDeviceStatus(inDevice);
  if (!reserved) return;
  // Still reserved: grabbed again with the tray left open, so the user's next disc is seen.
  void* again = nullptr;
  const GrabResult result = inDevice->calls->Grab(inDevice->address, false, again);
  if (result == GrabResult::Gone) {
    MarkGone(inDevice);
    return;
  }
  if (result == GrabResult::HeldElsewhere) {
    {
      std::lock_guard lock(inDevice->mutex);
      // Another program took the drive between the release and the new grab, so the reservation is
      // lost and observers are told.
      inDevice->reserved = false;
      inDevice->busyElsewhere = true;
    }
    PostDeviceStatus(inDevice);
    return;
  }
  {
    std::lock_guard lock(inDevice->mutex);
    inDevice->drive = again;
  }
  PollMedia(inDevice);
}

void PollMedia(DeviceObject* inDevice) { RefreshUnlessBurning(inDevice, false); }

// The order matters: the poller ends first so that it queues no more polls, then the worker runs
// dry, and only then are references and drives let go, since a queued poll may still use them.
void StopDrives(const std::vector<DeviceObject*>& inDevices) {
  Poller& p = ThePoller();
  std::thread thread;
  std::vector<DeviceObject*> polled;
  {
    std::lock_guard lock(p.mutex);
    p.stopping = true;
    // Moving the thread out leaves p.thread not joinable, so a later ScanDevices starts a new
    // poller.
    thread = std::move(p.thread);
    polled.swap(p.devices);
  }
  p.changed.notify_all();
  if (thread.joinable()) thread.join();
  Worker::WaitIdle();
  for (DeviceObject* device : polled) CFRelease(&device->base);
  for (DeviceObject* device : inDevices) {
    void* drive;
    {
      std::lock_guard lock(device->mutex);
      drive = device->drive;
      device->drive = nullptr;
    }
    if (drive != nullptr) device->calls->Release(drive, false);
  }
}

std::unique_ptr<Backend> MakeBackend(DeviceObject* inDevice) { return std::make_unique<SystemBackend>(inDevice); }

}  // namespace platform::disc::libburn

namespace DiscTest {
// Polls the layer's system drives once and returns when the worker has run the polls. The devices
// are copied and retained under the layer's lock, which is dropped before the wait, so that the
// jobs do not run while it is held here.
void PollDrives() {
  using namespace platform::disc;
  std::vector<DeviceObject*> devices;
  {
    Layer& layer = TheLayer();
    std::lock_guard lock(layer.mutex);
    for (DeviceObject* device : layer.systemDrives) {
      CFRetain(&device->base);
      devices.push_back(device);
    }
  }
  for (DeviceObject* device : devices) {
    Worker::Queue([device] {
      libburn::PollMedia(device);
      CFRelease(&device->base);
    });
  }
  Worker::WaitIdle();
}
}  // namespace DiscTest
