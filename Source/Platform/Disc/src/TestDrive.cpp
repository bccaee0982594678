// Test drives: devices of the layer whose media, reservation and pace a test scripts, and the backend
// that keeps what a burn wrote to them.
#include <chrono>
#include <cmath>
#include <cstring>

#include "BurnEngine.h"
#include "DiscWorker.h"

namespace platform::disc {
namespace {

// Keeps a burn in memory and lets a test steer it from outside. Begin lays out the tracks in the
// device's written image, Admit decides how many sectors may go next, Write stores them, and
// Finish closes the image and makes the media non-blank. The DiscTestDrive methods work on the
// same DeviceObject from the test's side: its mutex guards the shared state, and its condition
// variable links AdvanceSectors with a burn waiting in Admit.
class TestDriveBackend final : public Backend {
 public:
  explicit TestDriveBackend(DeviceObject* inDevice) : mDevice(inDevice) {}

  OSStatus Begin(const Plan& inPlan, std::string& outText) override {
    std::lock_guard lock(mDevice->mutex);
    if (!mDevice->valid) return Gone(outText);
    DiscWrittenImage& w = mDevice->written;
    w = {};
    w.mcn = inPlan.mcn;
    w.speedKBs = inPlan.speedKBs;
    uint64_t at = 0;
    for (size_t i = 0; i < inPlan.tracks.size(); ++i) {
      const PlannedTrack& t = inPlan.tracks[i];
      DiscWrittenTrack track;
      track.pregapBlocks = i == 0 ? FirstPregapBlocks(t) : t.pregapBlocks;
      // The pregap counts before the start is taken, the length after it. Lengths of 1000 and 2000
      // with a second pregap of 150 give starts 0 and 1150. The first pregap stays out, as Write
      // keeps its data out of the image.
      if (i > 0) at += t.pregapBlocks;
      track.startSector = at;
      at += t.lengthBlocks;
      track.lengthBlocks = t.lengthBlocks;
      track.isrc = t.isrc;
      track.preEmphasis = t.preEmphasis;
      track.copyPermitted = t.copyPermitted;
      w.tracks.push_back(track);
    }
    mDevice->sectorsWritten = 0;
    mDevice->burnActive = true;
    return noErr;
  }

  uint32_t Admit(uint32_t inSectors) override {
    std::unique_lock lock(mDevice->mutex);
    uint32_t n = inSectors;
    // Cuts the request to end exactly at the failing sector: failAt 100 with 90 written turns 27
    // into 10, and the Write of those 10 then reports the failure.
    if (mDevice->failAt > mDevice->sectorsWritten) {
      n = static_cast<uint32_t>(std::min<uint64_t>(n, mDevice->failAt - mDevice->sectorsWritten));
    }
    if (mDevice->pace == DiscPace::Manual) {
      mDevice->waitingForCredit = true;
      mDevice->changed.notify_all();
      // The wait gives up the mutex, so AdvanceSectors can add credit meanwhile. With 27 asked and
      // 50 in credit, this call takes 27 and leaves 23.
      mDevice->changed.wait(lock, [&] { return mAborted || !mDevice->valid || mDevice->credit > 0; });
      mDevice->waitingForCredit = false;
      if (mAborted) return 0;
      if (!mDevice->valid) return n;  // the write says what happened
      n = static_cast<uint32_t>(std::min<uint64_t>(n, mDevice->credit));
      mDevice->credit -= n;
    }
    return mAborted ? 0 : n;
  }

  void WakeForAbort() override {
    {
      // Set under the mutex, so the flag cannot change between Admit's test of it and its sleep,
      // which would lose the wake-up.
      std::lock_guard lock(mDevice->mutex);
      mAborted = true;
    }
    mDevice->changed.notify_all();
  }

  OSStatus Write(const uint8_t* inData, uint32_t inSectors, SectorKind inKind, uint32_t, std::string& outText) override {
    std::lock_guard lock(mDevice->mutex);
    if (!mDevice->valid) return Gone(outText);
    if (mDevice->sectorsWritten >= mDevice->failAt) {
      outText = mDevice->failText;
      return kDRDeviceCommunicationErr;
    }
    if (inKind != SectorKind::FirstPregap) {
      mDevice->written.data.insert(mDevice->written.data.end(), inData, inData + size_t{inSectors} * kSectorBytes);
    }
    // Counts the first pregap too, so failAt and SectorsWritten run ahead of the sectors held in
    // the written data.
    mDevice->sectorsWritten += inSectors;
    mDevice->changed.notify_all();
    // The sectors that reach the limit are stored and counted, yet the call fails. The check at
    // the top refuses later writes.
    if (mDevice->sectorsWritten >= mDevice->failAt) {
      outText = mDevice->failText;
      return kDRDeviceCommunicationErr;
    }
    return noErr;
  }

  OSStatus Finish(const Plan&, std::string& outText) override {
    {
      std::lock_guard lock(mDevice->mutex);
      if (!mDevice->valid) return Gone(outText);
      mDevice->written.closed = true;
      mDevice->media = DiscMedia::NonBlank;
      mDevice->burnActive = false;
    }
    mDevice->changed.notify_all();
    PostDeviceStatus(mDevice);
    return noErr;
  }

  void Discard() override {
    {
      std::lock_guard lock(mDevice->mutex);
      mDevice->burnActive = false;
    }
    mDevice->changed.notify_all();
  }

  // Clears burnActive however the burn ended, also after a failed Finish, so AdvanceSectors does
  // not go on waiting for it.
  ~TestDriveBackend() override { Discard(); }

 private:
  static OSStatus Gone(std::string& outText) {
    outText = Localized("The drive was disconnected.");
    return kDRDeviceCommunicationErr;
  }

  DeviceObject* mDevice;
  bool mAborted = false;  // under the device's mutex
};

DeviceObject* Drive(DRDeviceRef inRef) { return static_cast<DeviceObject*>(static_cast<void*>(inRef)); }

}  // namespace

std::unique_ptr<Backend> MakeTestDriveBackend(DeviceObject* inDevice) {
  return std::make_unique<TestDriveBackend>(inDevice);
}

}  // namespace platform::disc

using namespace platform::disc;

std::shared_ptr<DiscTestDrive> DiscTestDrive::Create(const DiscTestDriveOptions& inOptions) {
  EnsureStarted();
  DeviceObject* device = NewDevice(DeviceKind::Test, inOptions.vendor, inOptions.product,
                                   static_cast<float>(inOptions.maxSpeedX * kDRDeviceBurnSpeedCD1x));
  device->media = inOptions.media;
  device->pace = inOptions.pace;
  Layer& layer = TheLayer();
  {
    std::lock_guard lock(layer.mutex);
    // The list holds its own reference, apart from the one the DiscTestDrive destructor releases.
    CFRetain(&device->base);
    layer.testDrives.push_back(device);
  }
  return std::shared_ptr<DiscTestDrive>(new DiscTestDrive(reinterpret_cast<DRDeviceRef>(device)));
}

DiscTestDrive::DiscTestDrive(DRDeviceRef inDevice) : mDevice(inDevice) {}
DiscTestDrive::~DiscTestDrive() { CFRelease(mDevice); }

DRDeviceRef DiscTestDrive::Device() const { return mDevice; }

void DiscTestDrive::SetMedia(DiscMedia inMedia) {
  DeviceObject* d = Drive(mDevice);
  {
    std::lock_guard lock(d->mutex);
    if (!d->valid) return;
    d->media = inMedia;
  }
  PostDeviceStatus(d);
}

void DiscTestDrive::InsertMedia(DiscMedia inMedia) { SetMedia(inMedia); }

void DiscTestDrive::OnEject(std::function<void()> inHandler) {
  DeviceObject* d = Drive(mDevice);
  std::lock_guard lock(d->mutex);
  d->onEject = std::move(inHandler);
}

int DiscTestDrive::EjectCount() const {
  DeviceObject* d = Drive(mDevice);
  std::lock_guard lock(d->mutex);
  return d->ejects;
}

void DiscTestDrive::SetBusyElsewhere(bool inBusy) {
  DeviceObject* d = Drive(mDevice);
  {
    std::lock_guard lock(d->mutex);
    d->busyElsewhere = inBusy;
  }
  PostDeviceStatus(d);
}

void DiscTestDrive::Disappear() { MarkGone(Drive(mDevice)); }

void DiscTestDrive::FailAtSector(uint64_t inSector, const std::string& inText) {
  DeviceObject* d = Drive(mDevice);
  std::lock_guard lock(d->mutex);
  // Begin does not reset this, so later burns fail at the same sector until it is set again.
  d->failAt = inSector;
  d->failText = inText;
}

void DiscTestDrive::AdvanceSectors(uint64_t inSectors) {
  DeviceObject* d = Drive(mDevice);
  std::unique_lock lock(d->mutex);
  d->credit += inSectors;
  d->changed.notify_all();
  // Until the burn took the sectors and waits for more, or no burn goes on; a test that advances a
  // drive nothing burns on does not hang.
  d->changed.wait_for(lock, std::chrono::seconds(30), [&] {
    // Zero credit alone only shows that the sectors were admitted. Waiting for credit as well
    // means the burn has come back to Admit for more.
    return (d->credit == 0 && d->waitingForCredit) || (!d->burnActive && !d->burning) || !d->valid;
  });
}

uint64_t DiscTestDrive::SectorsWritten() const {
  DeviceObject* d = Drive(mDevice);
  std::lock_guard lock(d->mutex);
  return d->sectorsWritten;
}

DiscWrittenImage DiscTestDrive::Written() const {
  DeviceObject* d = Drive(mDevice);
  std::lock_guard lock(d->mutex);
  return d->written;
}

void DiscTest::WaitForWorker() { Worker::WaitIdle(); }
