// The backend's calls over libburn itself. libburn keeps its messages queued (nothing is printed) and
// never installs signal handlers: the program owns its signals.
#include <libburn.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <mutex>

#include "LibburnCalls.h"

using namespace burn;  // libburn declares itself in namespace burn for C++

namespace platform::disc::libburn {
namespace {

// Turns a DiscPlan into libburn's own objects, starts the write and reads the drive's state back.
// Grab makes the Grabbed record behind each drive handle; StartWrite hangs the disc and the write
// options on it, ReadProgress and WroteWell poll the drive, EndWrite frees those two and Release
// gives the drive up. While libburn writes, it pulls the audio through the function pointers
// MakeSource sets, so the SourceReader has to stay alive until the write is over. Scan and Grab
// start libburn on first use; the other drive calls need a handle from a successful Grab.
static_assert(kModeAudio == BURN_AUDIO && kModeCopy == BURN_COPY && kModePreEmphasis == BURN_PREEMPHASIS);
// ReadProgress casts libburn's status straight to DriveStatus, so both enums must count alike.
// These four points, at 0, 7, 8 and 13 in DriveStatus, catch an entry added or removed between
// them.
static_assert(static_cast<int>(DriveStatus::Idle) == BURN_DRIVE_IDLE &&
              static_cast<int>(DriveStatus::Grabbing) == BURN_DRIVE_GRABBING &&
              static_cast<int>(DriveStatus::WritingPregap) == BURN_DRIVE_WRITING_PREGAP &&
              static_cast<int>(DriveStatus::WritingSync) == BURN_DRIVE_WRITING_SYNC);

// Takes a fixed-size field that may fill its whole array without a terminator: strnlen stops at
// inMax. "  ACME  " gives "ACME", and a field of spaces gives an empty string.
std::string Trimmed(const char* inText, size_t inMax) {
  std::string s(inText, strnlen(inText, inMax));
  while (!s.empty() && s.back() == ' ') s.pop_back();
  const size_t first = s.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : s.substr(first);
}

// rfind from position 0 can only match at the very start, so this is a prefix test.
bool IsPseudoDrive(const std::string& inAddress) { return inAddress.rfind("stdio:", 0) == 0; }

// Any failure of stat counts as absent, not just a missing path.
bool Exists(const std::string& inAddress) {
  struct stat st{};
  return ::stat(inAddress.c_str(), &st) == 0;
}

// What a burn_source's data pointer leads to. The source owns this record, but the reader in it is
// borrowed.
struct SourceData {
  SourceReader* reader;
  uint32_t track;
  // In bytes, not sectors.
  off_t size;
};

// libburn calls this from its writing thread, not from the thread that called StartWrite.
int ReadSource(burn::burn_source* inSource, unsigned char* outBuffer, int inSize) {
  auto* data = static_cast<SourceData*>(inSource->data);
  return data->reader->Read(data->track, outBuffer, inSize);
}
off_t SourceSize(burn::burn_source* inSource) { return static_cast<SourceData*>(inSource->data)->size; }
int SetSourceSize(burn::burn_source* inSource, off_t inSize) {
  static_cast<SourceData*>(inSource->data)->size = inSize;
  return 1;
}
// Frees the record alone; libburn frees the burn_source itself once its last reference goes.
void FreeSource(burn::burn_source* inSource) { delete static_cast<SourceData*>(inSource->data); }
int CancelSource(burn::burn_source*) { return 1; }

burn::burn_source* MakeSource(SourceReader* inReader, uint32_t inTrack, off_t inSize) {
  // From calloc because libburn gives the struct back with free(); the zeroing also clears the
  // fields not set below.
  auto* source = static_cast<burn::burn_source*>(std::calloc(1, sizeof(burn::burn_source)));
  if (source == nullptr) return nullptr;
  // The one reference is the caller's. The track takes its own, so StartWrite still has to free
  // this one.
  source->refcount = 1;
  // A null read together with version 1 makes libburn use read_xt.
  source->read = nullptr;
  source->version = 1;
  source->read_xt = &ReadSource;
  source->get_size = &SourceSize;
  source->set_size = &SetSourceSize;
  source->free_data = &FreeSource;
  source->cancel = &CancelSource;
  source->data = new SourceData{inReader, inTrack, inSize};
  return source;
}

// What a DriveHandle points to. The drive belongs to info and is not freed by itself; disc and
// opts are set only between StartWrite and EndWrite.
struct Grabbed {
  burn::burn_drive_info* info = nullptr;
  burn::burn_drive* drive = nullptr;
  burn::burn_disc* disc = nullptr;
  burn::burn_write_opts* opts = nullptr;
};

class SystemCalls final : public Calls {
 public:
  explicit SystemCalls(std::vector<std::string> inExtra) : mExtra(std::move(inExtra)) {}

  std::vector<ScannedDrive> Scan() override {
    std::vector<ScannedDrive> drives;
    if (!Initialize()) return drives;
    burn::burn_drive_info* infos = nullptr;
    unsigned int count = 0;
    int done = 0;
    // Zero means the scan is still running: the call is repeated until it ends, above zero on
    // success and below on failure.
    while ((done = burn_drive_scan(&infos, &count)) == 0) {
    }
    if (done > 0 && infos != nullptr) {
      for (unsigned int i = 0; i < count; ++i) {
        char address[BURN_DRIVE_ADR_LEN] = {};
        if (burn_drive_d_get_adr(infos[i].drive, address) > 0) {
          drives.push_back({address, Trimmed(infos[i].vendor, sizeof infos[i].vendor),
                            Trimmed(infos[i].product, sizeof infos[i].product)});
        }
        burn_drive_info_forget(&infos[i], 0);  // no drive stays locked
      }
      burn_drive_info_free(infos);
    }
    // The extra addresses are listed even when the scan failed. They carry the six characters of
    // "stdio:", which substr(6) cuts off for the product name; a shorter address would make it
    // throw.
    for (const std::string& address : mExtra) drives.push_back({address, "stdio", address.substr(6)});
    return drives;
  }

  // outDrive stays null unless the result is Grabbed. On success the caller owns the handle and
  // must end it with Release.
  GrabResult Grab(const std::string& inAddress, bool inLoad, DriveHandle& outDrive) override {
    outDrive = nullptr;
    if (!Initialize()) return GrabResult::Gone;
    auto grabbed = std::make_unique<Grabbed>();
    // libburn takes the address as a writable char*, hence the copy with its own terminator.
    std::vector<char> address(inAddress.begin(), inAddress.end());
    address.push_back('\0');
    if (burn_drive_scan_and_grab(&grabbed->info, address.data(), inLoad ? 1 : 0) != 1 || grabbed->info == nullptr) {
      if (grabbed->info != nullptr) burn_drive_info_free(grabbed->info);
      // A device node that is still there is taken to be in use by someone else; one that vanished
      // is Gone. A pseudo drive has no node to lose, so its failure is never Gone.
      return IsPseudoDrive(inAddress) || Exists(inAddress) ? GrabResult::HeldElsewhere : GrabResult::Gone;
    }
    grabbed->drive = grabbed->info[0].drive;
    outDrive = grabbed.release();
    return GrabResult::Grabbed;
  }

  // The handle is dead afterwards. The write's objects go first, while the drive they were made
  // for is still grabbed.
  void Release(DriveHandle inDrive, bool inEject) override {
    auto* grabbed = static_cast<Grabbed*>(inDrive);
    if (grabbed == nullptr) return;
    EndWrite(inDrive);
    burn_drive_release(grabbed->drive, inEject ? 1 : 0);
    burn_drive_info_free(grabbed->info);
    delete grabbed;
  }

  MediaStatus ReadMedia(DriveHandle inDrive, const std::string& inAddress) override {
    auto* grabbed = static_cast<Grabbed*>(inDrive);
    if (!IsPseudoDrive(inAddress) && !Exists(inAddress)) return MediaStatus::Gone;
    // libburn remembers the status from the grab; without this a disc changed since then would go
    // unnoticed.
    burn_drive_re_assess(grabbed->drive, 0);
    switch (burn_disc_get_status(grabbed->drive)) {
      case BURN_DISC_BLANK: return MediaStatus::Blank;
      case BURN_DISC_EMPTY: return MediaStatus::Empty;
      case BURN_DISC_APPENDABLE: return MediaStatus::Appendable;
      case BURN_DISC_FULL: return MediaStatus::Full;
      case BURN_DISC_UNSUITABLE: return MediaStatus::Unsuitable;
      default: return MediaStatus::Unready;
    }
  }

  int MaxWriteSpeedKBs(DriveHandle inDrive) override {
    return std::max(0, burn_drive_get_write_speed(static_cast<Grabbed*>(inDrive)->drive));
  }

  // True only means that the write has begun; its outcome comes from ReadProgress and WroteWell.
  // On false outReasons is set and the handle holds no disc or options.
  bool StartWrite(DriveHandle inDrive, const DiscPlan& inPlan, SourceReader* inReader, std::string& outReasons) override {
    auto* grabbed = static_cast<Grabbed*>(inDrive);
    EndWrite(inDrive);
    burn::burn_disc* disc = burn_disc_create();
    burn::burn_session* session = burn_session_create();
    burn_disc_add_session(disc, session, BURN_POS_END);
    burn_session_free(session);  // the disc holds it
    for (size_t i = 0; i < inPlan.tracks.size(); ++i) {
      const TrackPlan& plan = inPlan.tracks[i];
      burn::burn_track* track = burn_track_create();
      // The 1 pads a short last sector with zeros.
      burn_track_define_data(track, 0, 0, 1, plan.mode);
      if (plan.pregapSize >= 0) burn_track_set_pregap_size(track, plan.pregapSize, 0);
      // A later track with a pregap of 225 sectors has index 0 at 0 and index 1 at 225, both
      // counted from the start of its source.
      for (const auto& [number, sector] : plan.indices) {
        burn_track_set_index(track, number, static_cast<unsigned int>(sector), 0);
      }
      if (!plan.isrc.empty()) {
        char isrc[13] = {};
        std::memcpy(isrc, plan.isrc.data(), std::min<size_t>(12, plan.isrc.size()));
        burn_track_set_isrc_string(track, isrc, 0);
      }
      // Audio sectors are 2352 bytes: 225 of pregap and 10000 of audio make 10225 sectors, or
      // 24049200 bytes.
      burn::burn_source* source =
          MakeSource(inReader, static_cast<uint32_t>(i), static_cast<off_t>(plan.sourceSectors * 2352));
      // The track is not in the session yet, so it is freed by itself; freeing the disc takes the
      // session and the earlier tracks along.
      if (source == nullptr || burn_track_set_source(track, source) != BURN_SOURCE_OK) {
        if (source != nullptr) burn_source_free(source);
        burn_track_free(track);
        burn_disc_free(disc);
        outReasons = "The track's source could not be made.";
        return false;
      }
      burn_source_free(source);  // the track holds it
      burn_session_add_track(session, track, BURN_POS_END);
      burn_track_free(track);  // the session holds it
    }
    burn::burn_write_opts* opts = burn_write_opts_new(grabbed->drive);
    if (opts == nullptr) {
      burn_disc_free(disc);
      outReasons = "The drive's write options could not be made.";
      return false;
    }
    burn_write_opts_set_write_type(opts, inPlan.sessionAtOnce ? BURN_WRITE_SAO : BURN_WRITE_TAO,
                                   inPlan.sessionAtOnce ? BURN_BLOCK_SAO : BURN_BLOCK_MODE1);
    // Lets the drive pause when the reader falls behind instead of spoiling the disc.
    burn_write_opts_set_underrun_proof(opts, 1);
    if (!inPlan.mcn.empty()) {
      // Thirteen digits and a terminator. The number is written only when the has_mediacatalog
      // flag is set as well.
      unsigned char mcn[14] = {};
      std::memcpy(mcn, inPlan.mcn.data(), std::min<size_t>(13, inPlan.mcn.size()));
      burn_write_opts_set_mediacatalog(opts, mcn);
      burn_write_opts_set_has_mediacatalog(opts, 1);
    }
    burn_drive_set_speed(grabbed->drive, 0, inPlan.writeSpeedKBs);
    char reasons[BURN_REASONS_LEN] = {};
    if (burn_precheck_write(opts, disc, reasons, 1) <= 0) {
      // Trimmed removes spaces only, so the loop below also takes off the line ends.
      outReasons = Trimmed(reasons, sizeof reasons);
      while (!outReasons.empty() && (outReasons.back() == '\n' || outReasons.back() == ' ')) outReasons.pop_back();
      burn_write_opts_free(opts);
      burn_disc_free(disc);
      return false;
    }
    // Kept before the write starts: libburn goes on using both from its own thread after
    // burn_disc_write returns.
    grabbed->disc = disc;
    grabbed->opts = opts;
    burn_disc_write(opts, disc);
    return true;
  }

  Progress ReadProgress(DriveHandle inDrive) override {
    burn::burn_progress progress{};
    const burn::burn_drive_status status = burn_drive_get_status(static_cast<Grabbed*>(inDrive)->drive, &progress);
    return {static_cast<DriveStatus>(status), progress.track};
  }

  bool WroteWell(DriveHandle inDrive) override { return burn_drive_wrote_well(static_cast<Grabbed*>(inDrive)->drive) == 1; }

  // Only asks for the stop; the drive still has to be polled until it is idle.
  void Cancel(DriveHandle inDrive) override { burn_drive_cancel(static_cast<Grabbed*>(inDrive)->drive); }

  // Can be called repeatedly, since the pointers are cleared. It must not run while the drive is
  // still writing from them.
  void EndWrite(DriveHandle inDrive) override {
    auto* grabbed = static_cast<Grabbed*>(inDrive);
    if (grabbed->opts != nullptr) burn_write_opts_free(grabbed->opts);
    if (grabbed->disc != nullptr) burn_disc_free(grabbed->disc);
    grabbed->opts = nullptr;
    grabbed->disc = nullptr;
  }

  // Empties the queue and keeps the newest message, so a second call in a row normally gives an
  // empty string.
  std::string LastMessage() override {
    std::string last;
    int code = 0, osErrno = 0;
    std::vector<char> text(BURN_MSGS_MESSAGE_LEN + 1);
    char severity[81] = {};
    while (burn_msgs_obtain(const_cast<char*>("SORRY"), &code, text.data(), &osErrno, severity) > 0) {
      last = Trimmed(text.data(), text.size());
    }
    return last;
  }

 private:
  // Runs once for the process, whichever thread comes first. A failed start is remembered and not
  // tried again.
  static bool Initialize() {
    static std::once_flag once;
    static bool ok = false;
    std::call_once(once, [] {
      ok = burn_initialize() == 1;
      if (ok) {
        burn_msgs_set_severities(const_cast<char*>("SORRY"), const_cast<char*>("NEVER"),
                                 const_cast<char*>("libburn: "));
      }
    });
    return ok;
  }

  std::vector<std::string> mExtra;
};

}  // namespace

std::shared_ptr<Calls> MakeSystemCalls(std::vector<std::string> inExtraAddresses) {
  return std::make_shared<SystemCalls>(std::move(inExtraAddresses));
}

}  // namespace platform::disc::libburn
