// The calls the system drives' backend makes of libburn, behind one interface: the real one
// (LibburnSystem.cpp) forwards them to libburn; the tests put a scripted drive in its place.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "LibburnPlan.h"

namespace platform::disc::libburn {

struct ScannedDrive {
  std::string address;  // burn_drive_d_get_adr
  std::string vendor, product;
};

// A grabbed drive (libburn's struct burn_drive, or the script's own).
using DriveHandle = void*;

enum class GrabResult { Grabbed, HeldElsewhere, Gone };

// burn_disc_status as the layer reads it; Gone: the drive itself is no longer there.
enum class MediaStatus { Unready, Blank, Empty, Appendable, Full, Unsuitable, Gone };

struct Progress {
  DriveStatus status = DriveStatus::Idle;
  int track = 0;  // burn_progress.track, from 0
};

// Where a burn's sources read: one sector of the track (0-based) per call, on libburn's writer thread.
// Returns the bytes given (the size asked), 0 at the end, -1 on failure.
class SourceReader {
 public:
  virtual ~SourceReader() = default;
  virtual int Read(uint32_t inTrack, uint8_t* outBuffer, int inSize) = 0;
};

class Calls {
 public:
  virtual ~Calls() = default;
  // burn_initialize once, then the drives of the system (their infos freed: none stays grabbed).
  virtual std::vector<ScannedDrive> Scan() = 0;
  // burn_drive_scan_and_grab of the address; inLoad: close the tray.
  virtual GrabResult Grab(const std::string& inAddress, bool inLoad, DriveHandle& outDrive) = 0;
  // burn_drive_release; inEject opens the tray.
  virtual void Release(DriveHandle inDrive, bool inEject) = 0;
  // burn_drive_re_assess, then burn_disc_get_status.
  virtual MediaStatus ReadMedia(DriveHandle inDrive, const std::string& inAddress) = 0;
  // burn_drive_get_write_speed: the medium's highest speed in kB/s, 0 when unknown.
  virtual int MaxWriteSpeedKBs(DriveHandle inDrive) = 0;
  // Applies the plan (disc, session, tracks whose sources read through inReader, write options),
  // runs burn_precheck_write and, when it passes, burn_disc_write (which returns at once). False with
  // libburn's reasons when refused.
  virtual bool StartWrite(DriveHandle inDrive, const DiscPlan& inPlan, SourceReader* inReader,
                          std::string& outReasons) = 0;
  // burn_drive_get_status.
  virtual Progress ReadProgress(DriveHandle inDrive) = 0;
  // burn_drive_wrote_well, once idle.
  virtual bool WroteWell(DriveHandle inDrive) = 0;
  // burn_drive_cancel: from any thread while a write runs.
  virtual void Cancel(DriveHandle inDrive) = 0;
  // Frees what StartWrite made, once the drive is idle.
  virtual void EndWrite(DriveHandle inDrive) = 0;
  // The last queued message of severity SORRY or worse, or empty.
  virtual std::string LastMessage() = 0;
};

// The calls over libburn itself. Addresses given here are offered besides the scanned drives (libburn's
// "stdio:" pseudo-drives: the tests' way to reach the real calls without a writer).
std::shared_ptr<Calls> MakeSystemCalls(std::vector<std::string> inExtraAddresses = {});

// The calls the layer uses at its next start: null returns to MakeSystemCalls. ResetForTests clears it.
void SetCallsForTests(std::shared_ptr<Calls> inCalls);

}  // namespace platform::disc::libburn
