// A scripted stand-in for libburn's calls: drives whose media, grabs, burns and failures a test sets,
// with a writer thread that reads the tracks' sources sector by sector as libburn's does. After the
// last sector it reports the closing of the last track, the lead-out and the closing of the session,
// one state per poll of its status, then goes idle.
#pragma once

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Disc/src/LibburnCalls.h"

namespace tph::test {

namespace lb = platform::disc::libburn;

// One mutex guards all drives, because the test, the backend and the writer threads all touch
// them. A drive handle is the address of a Drive inside mDrives, which stays valid because a
// std::map doesn't move its elements when others are added.
class ScriptedLibburn final : public lb::Calls {
 public:
  struct Drive {
    std::string address, vendor = "VENDOR", product = "CD-RW 24x";
    lb::MediaStatus media = lb::MediaStatus::Blank;
    // Used for one eject only: Release moves it into media and sets it back to Empty.
    lb::MediaStatus mediaAfterEject = lb::MediaStatus::Empty;  // the user's next disc, put in the opened tray
    bool heldElsewhere = false;
    int speedKBs = 4234;  // 24x
    std::string refuse;   // the precheck's reasons; empty: it passes
    // Counted from 0 across all tracks: with two tracks of 40 sectors, 45 is the sixth sector of
    // the second. It takes effect only with a failText that is not empty.
    uint64_t failAtSector = UINT64_MAX;  // of the sources' sectors
    std::string failText;
    uint64_t holdAtSector = UINT64_MAX;  // the writer waits there until cancelled
    bool holding = false;
    // What the backend did.
    std::vector<bool> grabLoads;  // each grab's load
    std::vector<bool> releases;   // each release's eject
    bool grabbed = false;
    std::optional<lb::DiscPlan> plan;
    std::vector<uint8_t> data;  // what the sources gave, in order
    std::vector<int> tracksRead;
    bool cancelled = false;
    bool wroteWell = false;
    std::deque<lb::Progress> closing;
    lb::Progress progress;
    std::thread writer;
  };

  // Destroying a thread that is still joinable ends the program, so each is joined. A writer at
  // its hold waits for Cancel, so the test must cancel it before this runs. The lock is not taken,
  // since a running writer needs it to finish.
  ~ScriptedLibburn() override {
    for (auto& [address, drive] : mDrives) {
      if (drive.writer.joinable()) drive.writer.join();
    }
  }

  // The returned reference stays valid but is used without the lock, so it suits setting up before
  // a burn. While a writer runs, use With.
  Drive& Add(const std::string& inAddress) {
    std::lock_guard lock(mMutex);
    mOrder.push_back(inAddress);
    Drive& d = mDrives[inAddress];
    d.address = inAddress;
    return d;
  }
  // The drive's fields, read or changed under the script's lock.
  template <typename F>
  auto With(const std::string& inAddress, F inF) {
    // The mutex is not recursive, so inF must not call other methods of this object that lock it.
    std::lock_guard lock(mMutex);
    return inF(mDrives.at(inAddress));
  }
  // The drive stays in mDrives, so handles already given out still point to a live object.
  void Vanish(const std::string& inAddress) {
    std::lock_guard lock(mMutex);
    mGone.push_back(inAddress);
  }
  // Until the drive's writer is idle again.
  void JoinWriter(const std::string& inAddress) {
    // The thread is moved out under the lock and joined without it, because the writer locks for
    // every sector and could never finish otherwise.
    std::thread t;
    {
      std::lock_guard lock(mMutex);
      t = std::move(mDrives.at(inAddress).writer);
    }
    if (t.joinable()) t.join();
  }
  int Scans() {
    std::lock_guard lock(mMutex);
    return mScans;
  }

  std::vector<lb::ScannedDrive> Scan() override {
    std::lock_guard lock(mMutex);
    ++mScans;
    std::vector<lb::ScannedDrive> out;
    for (const std::string& a : mOrder) out.push_back({a, mDrives[a].vendor, mDrives[a].product});
    return out;
  }

  // A refused grab leaves outDrive and the record of loads untouched. A drive that is already
  // grabbed through this object also answers HeldElsewhere. An address that was never added makes
  // at() throw.
  lb::GrabResult Grab(const std::string& inAddress, bool inLoad, lb::DriveHandle& outDrive) override {
    std::lock_guard lock(mMutex);
    if (IsGone(inAddress)) return lb::GrabResult::Gone;
    Drive& d = mDrives.at(inAddress);
    if (d.heldElsewhere || d.grabbed) return lb::GrabResult::HeldElsewhere;
    d.grabLoads.push_back(inLoad);
    d.grabbed = true;
    outDrive = &d;
    return lb::GrabResult::Grabbed;
  }

  void Release(lb::DriveHandle inDrive, bool inEject) override {
    std::lock_guard lock(mMutex);
    Drive& d = *static_cast<Drive*>(inDrive);
    d.releases.push_back(inEject);
    d.grabbed = false;
    if (inEject) {
      d.media = d.mediaAfterEject;
      d.mediaAfterEject = lb::MediaStatus::Empty;
    }
  }

  lb::MediaStatus ReadMedia(lb::DriveHandle inDrive, const std::string& inAddress) override {
    std::lock_guard lock(mMutex);
    if (IsGone(inAddress)) return lb::MediaStatus::Gone;
    return static_cast<Drive*>(inDrive)->media;
  }

  int MaxWriteSpeedKBs(lb::DriveHandle inDrive) override {
    std::lock_guard lock(mMutex);
    return static_cast<Drive*>(inDrive)->speedKBs;
  }

  bool StartWrite(lb::DriveHandle inDrive, const lb::DiscPlan& inPlan, lb::SourceReader* inReader,
                  std::string& outReasons) override {
    std::lock_guard lock(mMutex);
    Drive& d = *static_cast<Drive*>(inDrive);
    // Recorded before the precheck, so a test can look at the plan of a refused burn too.
    d.plan = inPlan;
    if (!d.refuse.empty()) {
      outReasons = d.refuse;
      return false;
    }
    // Assigning to a joinable thread ends the program, so the earlier one is joined first. It must
    // already be through End, since the lock it would need is held here.
    if (d.writer.joinable()) d.writer.join();
    d.data.clear();
    d.tracksRead.clear();
    d.cancelled = false;
    d.wroteWell = false;
    d.progress = {lb::DriveStatus::Spawning, 0};
    // The thread gets its own copy of the plan but only a pointer to the reader, which must live
    // until the writer is done.
    d.writer = std::thread([this, &d, inPlan, inReader] { Write(d, inPlan, inReader); });
    return true;
  }

  // Returns the current state and then moves to the next, so no closing state is skipped. With two
  // tracks the polls after the last sector give ClosingTrack 1, WritingLeadOut 1, ClosingSession 1
  // and then Idle. While sectors are being written, polling moves nothing on.
  lb::Progress ReadProgress(lb::DriveHandle inDrive) override {
    std::lock_guard lock(mMutex);
    Drive& d = *static_cast<Drive*>(inDrive);
    const lb::Progress now = d.progress;
    if (!d.closing.empty()) {
      d.progress = d.closing.front();
      d.closing.pop_front();
    } else if (d.progress.status != lb::DriveStatus::Idle && mClosingStarted.count(&d) != 0) {
      d.progress = {lb::DriveStatus::Idle, 0};
    }
    return now;
  }

  bool WroteWell(lb::DriveHandle inDrive) override {
    std::lock_guard lock(mMutex);
    return static_cast<Drive*>(inDrive)->wroteWell;
  }

  // Wakes a writer at its hold. Elsewhere the writer sees the flag before its next sector, so a
  // read already under way still completes.
  void Cancel(lb::DriveHandle inDrive) override {
    std::lock_guard lock(mMutex);
    static_cast<Drive*>(inDrive)->cancelled = true;
    mChanged.notify_all();
  }

  // Until the drive's writer waits at its hold (or 20 s passed).
  bool WaitUntilHolding(const std::string& inAddress) {
    std::unique_lock lock(mMutex);
    return mChanged.wait_for(lock, std::chrono::seconds(20), [&] { return mDrives.at(inAddress).holding; });
  }

  // Nothing to do: the thread is joined by JoinWriter, the next StartWrite or the destructor.
  void EndWrite(lb::DriveHandle) override {}

  // Reading the message clears it. There is one for all drives, and a later one replaces it.
  std::string LastMessage() override {
    std::lock_guard lock(mMutex);
    std::string m = mMessage;
    mMessage.clear();
    return m;
  }

 private:
  bool IsGone(const std::string& inAddress) const {
    return std::find(mGone.begin(), mGone.end(), inAddress) != mGone.end();
  }

  // Every way out of Write ends here. It takes the lock itself, so the caller must have let go of
  // it. Only a good write turns the disc Full; a failed one goes idle at once, without closing
  // states.
  void End(Drive& ioDrive, bool inWell, const std::string& inMessage) {
    std::lock_guard lock(mMutex);
    ioDrive.wroteWell = inWell;
    if (!inMessage.empty()) mMessage = inMessage;
    if (inWell) {
      ioDrive.media = lb::MediaStatus::Full;
      const int last = static_cast<int>(ioDrive.plan->tracks.size()) - 1;
      ioDrive.progress = {lb::DriveStatus::ClosingTrack, last};
      ioDrive.closing = {{lb::DriveStatus::WritingLeadOut, last}, {lb::DriveStatus::ClosingSession, last}};
      mClosingStarted[&ioDrive] = true;
    } else {
      ioDrive.progress = {lb::DriveStatus::Idle, 0};
    }
  }

  void Write(Drive& ioDrive, lb::DiscPlan inPlan, lb::SourceReader* inReader) {
    {
      std::lock_guard lock(mMutex);
      mClosingStarted.erase(&ioDrive);
      ioDrive.progress = {lb::DriveStatus::WritingLeadIn, 0};
    }
    std::vector<uint8_t> sector(2352);
    uint64_t at = 0;
    for (size_t t = 0; t < inPlan.tracks.size(); ++t) {
      {
        std::lock_guard lock(mMutex);
        ioDrive.progress = {lb::DriveStatus::Writing, static_cast<int>(t)};
        ioDrive.tracksRead.push_back(static_cast<int>(t));
      }
      for (uint64_t s = 0; s < inPlan.tracks[t].sourceSectors; ++s, ++at) {
        std::string failText;
        bool cancelled;
        {
          std::unique_lock lock(mMutex);
          // The hold comes before the flag is copied, so the cancel that ends the wait is seen for
          // this same sector. A cancel also wins over a scripted failure.
          if (at == ioDrive.holdAtSector) {
            ioDrive.holding = true;
            mChanged.notify_all();
            mChanged.wait(lock, [&] { return ioDrive.cancelled; });
          }
          cancelled = ioDrive.cancelled;
          if (at == ioDrive.failAtSector) failText = ioDrive.failText;
          if (IsGone(ioDrive.address)) failText = "SCSI command failed: the drive is gone";
        }
        if (cancelled) return End(ioDrive, false, "Burn run cancelled");
        if (!failText.empty()) return End(ioDrive, false, failText);
        // Called without the lock, so a slow source doesn't block polls or Cancel. Anything but a
        // full sector ends the burn.
        const int n = inReader->Read(static_cast<uint32_t>(t), sector.data(), 2352);
        if (n != 2352) return End(ioDrive, false, "The track's source failed");
        std::lock_guard lock(mMutex);
        // Only sectors read in full are kept, so a failure at sector 3 leaves 3 * 2352 = 7056
        // bytes.
        ioDrive.data.insert(ioDrive.data.end(), sector.begin(), sector.end());
      }
    }
    End(ioDrive, true, "");
  }

  std::mutex mMutex;
  std::condition_variable mChanged;
  std::vector<std::string> mOrder;
  std::map<std::string, Drive> mDrives;
  std::vector<std::string> mGone;
  // Only the presence of a key counts. It tells ReadProgress that the drive is closing and may go
  // idle once the queue is empty.
  std::map<Drive*, bool> mClosingStarted;
  std::string mMessage;
  int mScans = 0;
};

}  // namespace tph::test
