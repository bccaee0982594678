// The image burner: raw CD audio into <base>.bin and its CUE sheet into <base>.cue, both written to
// temporary files made exclusively in the destination folder, every write checked and flushed, and
// renamed into place only at the end, without replacing an image already there. A failure or an abort
// leaves nothing.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "BurnEngine.h"
#include "Disc/CueSheet.h"
#include "Files/Files.h"
#include "Files/Folders.h"

namespace platform::disc {
namespace {

namespace fs = std::filesystem;

constexpr size_t kFlushBytes = 1 << 20;

// Asks the system for the user's Music folder, creating it if needed; when either call fails,
// falls back to $HOME/Music, or /tmp/Music when HOME is not set.
std::string MusicFolder() {
  FSRef ref;
  if (FSFindFolder(kUserDomain, kMusicDocumentsFolderType, kCreateFolder, &ref) == noErr) {
    UInt8 path[4096];
    if (FSRefMakePath(&ref, path, sizeof(path)) == noErr) return reinterpret_cast<const char*>(path);
  }
  const char* home = std::getenv("HOME");
  return std::string(home != nullptr ? home : "/tmp") + "/Music";
}

std::string WriteErrorText(int inErrno) {
  if (inErrno == ENOSPC || inErrno == EDQUOT) {
    return Localized("There is not enough room on the disk for the disc image.");
  }
  std::string text = Localized("The disc image could not be written (^0).");
  const size_t at = text.find("^0");
  if (at != std::string::npos) text.replace(at, 2, std::strerror(inErrno));
  return text;
}

// The two temporary files belong to this object from Begin until Finish places them. On the other
// paths Discard, which the destructor also calls, closes and removes them.
class ImageBackend final : public Backend {
 public:
  // The settings are copied under the layer's lock, so later changes do not reach this burn. An
  // image base of a/b gives folder a, which is not created, and stem b; a base of just b means the
  // current folder. Without a base the folder is made and Begin takes the stem from the time.
  ImageBackend() {
    Layer& layer = TheLayer();
    std::lock_guard lock(layer.mutex);
    mWrite = layer.imageWriter;
    if (!layer.imageBase.empty()) {
      mFolder = layer.imageBase.parent_path();
      mStem = layer.imageBase.filename().string();
    } else {
      mFolder = !layer.options.imageFolder.empty() ? layer.options.imageFolder : fs::path(MusicFolder()) / "CD Images";
      mMakeFolder = true;
    }
    if (mFolder.empty()) mFolder = ".";
  }
  ~ImageBackend() override { Discard(); }

  OSStatus Begin(const Plan&, std::string& outText) override {
    if (mStem.empty()) {
      const std::time_t now = std::time(nullptr);
      std::tm local{};
      localtime_r(&now, &local);
      char name[64];
      std::strftime(name, sizeof(name), "Disc %Y-%m-%d %H.%M.%S", &local);
      mStem = name;
    }
    if (mMakeFolder) {
      std::error_code ignored;
      // A failure here is not lost: making the temporary file in the absent folder then fails and
      // gives the errno to report.
      fs::create_directories(mFolder, ignored);
    }
    if (!MakeTemporary(mBinTemp, mBin) || !MakeTemporary(mCueTemp, mCue)) {
      outText = WriteErrorText(errno);
      return kDRInternalErr;
    }
    mBuffer.reserve(kFlushBytes);
    return noErr;
  }

  OSStatus Write(const uint8_t* inData, uint32_t inSectors, SectorKind inKind, uint32_t, std::string& outText) override {
    if (inKind == SectorKind::FirstPregap) return noErr;  // silence the CUE's PREGAP stands for
    mBuffer.insert(mBuffer.end(), inData, inData + static_cast<size_t>(inSectors) * kSectorBytes);
    if (mBuffer.size() >= kFlushBytes && !Flush(outText)) return kDRInternalErr;
    return noErr;
  }

  OSStatus Finish(const Plan& inPlan, std::string& outText) override {
    if (!Flush(outText)) return kDRInternalErr;
    // The audio reaches the disk before its final name appears, so a crash does not leave a named
    // image whose data was never stored.
    if (::fsync(mBin) != 0) {
      outText = WriteErrorText(errno);
      return kDRInternalErr;
    }
    CueSheet::Sheet sheet;
    sheet.catalog = inPlan.mcn;
    // The position in the .bin, in blocks. Track 1 starts at 0, as its pregap is not in the file.
    // Example: lengths of 1000 and 500 with a pregap of 150 before track 2 give starts of 0 and
    // 1150, and an end at 1650.
    uint64_t at = 0;
    for (size_t i = 0; i < inPlan.tracks.size(); ++i) {
      const PlannedTrack& planned = inPlan.tracks[i];
      CueSheet::Track track;
      track.isrc = planned.isrc;
      track.copyPermitted = planned.copyPermitted;
      track.preEmphasis = planned.preEmphasis;
      track.pregapBlocks = i == 0 ? FirstPregapBlocks(planned) : planned.pregapBlocks;
      if (i > 0) at += planned.pregapBlocks;
      track.startBlock = at;
      at += planned.lengthBlocks;
      sheet.tracks.push_back(track);
    }
    for (int attempt = 1; attempt < 10000; ++attempt) {
      const std::string base = attempt == 1 ? mStem : mStem + " " + std::to_string(attempt);
      const fs::path bin = mFolder / (base + ".bin"), cue = mFolder / (base + ".cue");
      std::error_code ignored;
      // symlink_status does not follow links, so a dangling link also counts as taken. This is
      // only a first look: a name can be taken right after it, and Place settles that.
      if (fs::exists(fs::symlink_status(bin, ignored)) || fs::exists(fs::symlink_status(cue, ignored))) continue;
      sheet.file = base + ".bin";
      if (std::string why = CueSheet::Check(sheet); !why.empty()) {
        outText = Localized("The disc image's name cannot be written in its CUE sheet.");
        Diagnose(why);
        return kDRInternalErr;
      }
      if (!WriteCue(CueSheet::Write(sheet), outText)) return kDRInternalErr;
      int result = Place(mBinTemp, bin);
      if (result == EEXIST) continue;
      if (result != 0) {
        outText = WriteErrorText(result);
        return kDRInternalErr;
      }
      // The pair must share one name. If the .cue's is taken by now, the .bin goes back to its
      // temporary name and the next attempt starts from there.
      result = Place(mCueTemp, cue);
      if (result != 0) {
        ::rename(bin.c_str(), mBinTemp.c_str());  // back, so that the discard removes it
        if (result == EEXIST) continue;
        outText = WriteErrorText(result);
        return kDRInternalErr;
      }
      ::close(mBin);
      ::close(mCue);
      // Forgotten here, so that the destructor's Discard finds nothing to close or remove.
      mBin = mCue = -1;
      mBinTemp.clear();
      mCueTemp.clear();
      SyncFolder();
      Diagnose("image written: " + bin.string());
      return noErr;
    }
    outText = WriteErrorText(EEXIST);
    return kDRInternalErr;
  }

  void Discard() override {
    for (auto [fd, path] : {std::pair{&mBin, &mBinTemp}, std::pair{&mCue, &mCueTemp}}) {
      if (*fd >= 0) ::close(*fd);
      *fd = -1;
      if (!path->empty()) ::unlink(path->c_str());
      path->clear();
    }
  }

 private:
  // mkostemp fills in the X's within name, so the path is kept only after success; a failure
  // leaves outFd negative and outPath empty, which Discard skips. The file lies in the destination
  // folder because rename and link do not cross file systems.
  bool MakeTemporary(fs::path& outPath, int& outFd) {
    std::string name = (mFolder / ".disc-image-XXXXXX").string();
    outFd = ::mkostemp(name.data(), O_CLOEXEC);
    if (outFd < 0) return false;
    outPath = name;
    ::fchmod(outFd, 0644);
    return true;
  }

  bool WriteAll(int inFd, const uint8_t* inData, size_t inBytes, std::string& outText) {
    while (inBytes > 0) {
      const ssize_t n = mWrite ? mWrite(inFd, inData, inBytes) : ::write(inFd, inData, inBytes);
      if (n < 0 && errno == EINTR) continue;
      // A short write goes on with the rest, and a count of 0 becomes EIO so that the loop cannot
      // spin.
      if (n <= 0) {
        outText = WriteErrorText(n < 0 ? errno : EIO);
        return false;
      }
      inData += n;
      inBytes -= static_cast<size_t>(n);
    }
    return true;
  }

  bool Flush(std::string& outText) {
    const bool ok = WriteAll(mBin, mBuffer.data(), mBuffer.size(), outText);
    mBuffer.clear();
    return ok;
  }

  bool WriteCue(const std::string& inText, std::string& outText) {
    // A retry under another name rewrites the same file. Without the truncation a longer old text
    // would leave its tail, and without the seek the new text would begin at the old offset.
    if (::ftruncate(mCue, 0) != 0 || ::lseek(mCue, 0, SEEK_SET) != 0) {
      outText = WriteErrorText(errno);
      return false;
    }
    if (!WriteAll(mCue, reinterpret_cast<const uint8_t*>(inText.data()), inText.size(), outText)) return false;
    if (::fsync(mCue) != 0) {
      outText = WriteErrorText(errno);
      return false;
    }
    return true;
  }

  // Renames without replacing: 0, or the errno (EEXIST when the name is taken).
  static int Place(const fs::path& inFrom, const fs::path& inTo) {
    if (::renameat2(AT_FDCWD, inFrom.c_str(), AT_FDCWD, inTo.c_str(), RENAME_NOREPLACE) == 0) return 0;
    // These two codes mean that the flag or the call is not supported; other errors, EEXIST among
    // them, are final.
    if (errno != EINVAL && errno != ENOSYS) return errno;
    // A file system without the flag: a hard link never replaces either.
    if (::link(inFrom.c_str(), inTo.c_str()) != 0) return errno;
    ::unlink(inFrom.c_str());
    return 0;
  }

  // Makes the new directory entries durable. A failure is ignored, as the image is already in
  // place.
  void SyncFolder() {
    const int fd = ::open(mFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
      ::fsync(fd);
      ::close(fd);
    }
  }

  DiscTest::WriteFunction mWrite;
  fs::path mFolder;
  std::string mStem;
  bool mMakeFolder = false;
  fs::path mBinTemp, mCueTemp;
  int mBin = -1, mCue = -1;
  std::vector<uint8_t> mBuffer;
};

}  // namespace

std::unique_ptr<Backend> MakeImageBackend() { return std::make_unique<ImageBackend>(); }

}  // namespace platform::disc
