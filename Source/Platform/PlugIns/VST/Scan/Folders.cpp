// The plug-in folders of Linux, and the candidates among the files found there.
#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <utility>

#include "PlugIns/VST/VSTFolders.h"
#include "Settings.h"

namespace {

// Answers which folders to search for VST plug-ins and whether a file found there could be one. A
// domain's paths come from the settings if given there, otherwise from fixed places and
// environment variables; they are then reduced to existing, distinct folders in search order. The
// candidate test goes from cheap to costly: name, file type, then the ELF header, so nothing is
// loaded or run.
std::string Home() {
  const char* home = std::getenv("HOME");
  return home != nullptr ? std::string(home) : std::string();
}

void AddPathList(const char* inVariable, std::vector<std::string>* ioFolders) {
  const char* value = std::getenv(inVariable);
  if (value == nullptr) return;
  std::string list(value);
  size_t start = 0;
  // With "/a::b:/c" the pieces are "/a", "", "b" and "/c"; only "/a" and "/c" are added, as empty
  // and relative ones are skipped. The <= lets a trailing colon yield one last empty piece.
  while (start <= list.size()) {
    const size_t colon = list.find(':', start);
    const std::string folder = list.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
    if (!folder.empty() && folder[0] == '/') ioFolders->push_back(folder);
    if (colon == std::string::npos) break;
    start = colon + 1;
  }
}

std::vector<std::string> DomainFolders(VSTFolderDomain inDomain) {
  const auto& settings = platform::vst::CurrentSettings();
  const auto& given = inDomain == VSTFolderDomain::User ? settings.userFolders : settings.localFolders;
  // This tests whether a list was set, not whether it has entries: an empty list also replaces the
  // defaults.
  if (given) return *given;
  std::vector<std::string> folders;
  if (inDomain == VSTFolderDomain::User) {
    const std::string home = Home();
    if (!home.empty()) folders = {home + "/.vst", home + "/.lxvst"};
    return folders;
  }
  folders = {"/usr/local/lib/vst", "/usr/lib/vst"};
  AddPathList("VST_PATH", &folders);
  folders.push_back("/usr/local/lib/lxvst");
  folders.push_back("/usr/lib/lxvst");
  AddPathList("LXVST_PATH", &folders);
  return folders;
}

#if defined(__x86_64__)
constexpr Elf64_Half kHostMachine = EM_X86_64;
#elif defined(__aarch64__)
constexpr Elf64_Half kHostMachine = EM_AARCH64;
#else
#error "the host's ELF machine is not known"
#endif

}  // namespace

OSErr VSTGetPlugInFolders(VSTFolderDomain inDomain, std::vector<FSRef>* outFolders) {
  if (outFolders == nullptr) return paramErr;
  outFolders->clear();
  std::set<std::pair<dev_t, ino_t>> seen;
  for (const std::string& folder : DomainFolders(inDomain)) {
    struct stat st{};
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) continue;
    // stat follows links, so if /usr/lib/lxvst links to /usr/lib/vst both give one pair, and the
    // earlier path is kept.
    if (!seen.insert({st.st_dev, st.st_ino}).second) continue;
    FSRef ref{};
    Boolean isFolder = false;
    if (FSPathMakeRef(reinterpret_cast<const UInt8*>(folder.c_str()), &ref, &isFolder) != noErr || !isFolder) continue;
    outFolders->push_back(ref);
  }
  return outFolders->empty() ? OSErr(fnfErr) : OSErr(noErr);
}

bool VSTIsPlugInCandidate(const FSRef* inItem) {
  if (inItem == nullptr) return false;
  UInt8 path[4096] = {};
  if (FSRefMakePath(inItem, path, sizeof path) != noErr) return false;
  const std::string text(reinterpret_cast<const char*>(path));
  const size_t slash = text.find_last_of('/');
  const std::string name = slash == std::string::npos ? text : text.substr(slash + 1);
  // "a.so" passes; a bare ".so" and a versioned "a.so.1" do not.
  if (name.size() <= 3 || name.compare(name.size() - 3, 3, ".so") != 0) return false;
  struct stat st{};
  // The type is checked before open, because opening a FIFO for reading would block until a writer
  // came.
  if (::stat(text.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  const int fd = ::open(text.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return false;
  Elf64_Ehdr header{};
  const ssize_t n = ::read(fd, &header, sizeof header);
  ::close(fd);
  // A file shorter than the header is refused here, so the fields below are all read from the
  // file.
  if (n != ssize_t(sizeof header)) return false;
  return std::memcmp(header.e_ident, ELFMAG, SELFMAG) == 0 && header.e_ident[EI_CLASS] == ELFCLASS64 &&
         header.e_ident[EI_DATA] == ELFDATA2LSB && header.e_type == ET_DYN && header.e_machine == kHostMachine;
}
