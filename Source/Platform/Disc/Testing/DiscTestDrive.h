// Test drives: scripted CD writers the layer lists after the image burner, for the burner's tests. A drive
// holds media of a chosen kind, answers reservation, ejection and disappearance as scripted, keeps what
// a burn wrote, and can be paced by the test sector by sector. Also the image burner's write seam.
//
// Sectors are counted as the drive writes them, the first track's two seconds of silence included.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Disc/DiscRecording.h"

enum class DiscMedia { None, Blank, NonBlank, InTransition };

// FreeRun: a burn writes as fast as its producer gives. Manual: the drive takes only the sectors the test
// lets through with AdvanceSectors.
enum class DiscPace { FreeRun, Manual };

struct DiscTestDriveOptions {
  std::string vendor = "TEST";
  std::string product = "CDRW";
  double maxSpeedX = 24.0;  // the maximum write speed in multiples of 176.4 kB/s
  DiscMedia media = DiscMedia::Blank;
  DiscPace pace = DiscPace::FreeRun;
};

struct DiscWrittenTrack {
  uint32_t pregapBlocks = 0;  // the first track's silent pregap included
  uint64_t lengthBlocks = 0;
  uint64_t startSector = 0;   // index 1, counted in the data below
  std::string isrc;
  bool preEmphasis = false;
  bool copyPermitted = false;
};

struct DiscWrittenImage {
  std::vector<uint8_t> data;  // every sector after the first track's pregap, as written
  std::vector<DiscWrittenTrack> tracks;
  std::string mcn;
  float speedKBs = 0;        // the speed the burn asked for (the drive's maximum when none)
  bool closed = false;       // the session was closed (the burn completed)
};

class DiscTestDrive {
 public:
  static std::shared_ptr<DiscTestDrive> Create(const DiscTestDriveOptions& inOptions = {});
  ~DiscTestDrive();

  DRDeviceRef Device() const;  // not retained

  void SetMedia(DiscMedia inMedia);     // posts a device status change
  void InsertMedia(DiscMedia inMedia);  // the same, for a disc put in
  void OnEject(std::function<void()> inHandler);  // runs on the layer's worker after each eject
  int EjectCount() const;
  void SetBusyElsewhere(bool inBusy);   // another program holds it: blank, never reserved for us
  void Disappear();                     // unplugged: invalid, a disappearance notice, a burn fails
  void FailAtSector(uint64_t inSector, const std::string& inText);  // the burn fails there with the text

  // Manual pace: lets n more sectors through and returns once the burn took them (or ended).
  void AdvanceSectors(uint64_t inSectors);
  uint64_t SectorsWritten() const;
  DiscWrittenImage Written() const;

  struct State;

 private:
  explicit DiscTestDrive(DRDeviceRef inDevice);
  DRDeviceRef mDevice;
};

namespace DiscTest {

// The image burner's writes go through this function (fd, bytes, count) -> written or -1 with errno;
// null restores write(2).
using WriteFunction = std::function<ssize_t(int, const void*, size_t)>;
void SetImageWriter(WriteFunction inWrite);

// Waits until the layer's worker has done what was queued (reservations, ejections).
void WaitForWorker();

// Reads the media of every grabbed system drive now (as the layer's poll does once a second) and waits
// until that is done.
void PollDrives();

// How many burns are running now.
int RunningBurns();

// How many notifications a centre holds, not yet delivered.
size_t PendingNotifications(DRNotificationCenterRef inCenter);

}  // namespace DiscTest
