// Bundles: the main bundle over the System layer's bundle root, its string tables and Info.txt, and
// plug-in bundles loaded with dlopen.
#include "CoreFoundation/CFBundle.h"

#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "CFInternal.h"
#include "CoreFoundation/CFString.h"
#include "CoreFoundation/CFURL.h"
#include "CoreFoundation/Testing/CFTesting.h"
#include "StringsFile.h"
#include "System/MainBundle.h"
#include "System/Testing/SystemTesting.h"

namespace fs = std::filesystem;
using namespace platform::cf;

namespace {

constexpr size_t kMaxTableBytes = 16u << 20;  // a string table larger than this is not one of ours
constexpr size_t kMaxInfoBytes = 1u << 20;

std::atomic<UInt32> sTableGeneration{1};  // ReloadTables moves it on; caches of older generations are dropped

using StringTable = std::unordered_map<std::u16string, std::u16string>;

}  // namespace

// Serves both the main bundle and plug-ins. An empty mRoot means that there are no resources:
// lookups of files then return null and string tables are empty.
struct __CFBundle : CFRuntimeBase {
  std::string mRoot;        // the folder that holds Resources/ (a plug-in: its folder, or empty for a bare .so)
  std::string mBundlePath;  // what CFBundleCopyBundleURL answers
  std::string mExecutable;  // a plug-in's shared object
  std::string mName;        // a plug-in's file name without its extension
  bool mIsMain = false;
  // The dlopen handle, null while nothing is loaded. Loading, unloading and symbol lookup use it
  // under mMutex; for the main bundle it stays null.
  void* mHandle = nullptr;

  std::mutex mMutex;  // guards the caches below
  // Starts at 0 while the global counter starts at 1, so the first lookup sets it.
  UInt32 mGeneration = 0;
  // Shared pointers let a lookup go on using a table after the cache has dropped it.
  std::map<std::string, std::shared_ptr<const StringTable>> mTables;
  bool mInfoLoaded = false;
  std::map<std::string, CFStringRef> mInfo;  // values are interned constant strings

  // The caller must hold mMutex. Tables and Info values are dropped together when the counter has
  // moved, for example when this bundle is at 1 and the counter at 2; otherwise this costs one
  // atomic load.
  void DropStaleCaches() {
    UInt32 generation = sTableGeneration.load(std::memory_order_acquire);
    if (mGeneration == generation) return;
    mGeneration = generation;
    mTables.clear();
    mInfoLoaded = false;
    mInfo.clear();
  }
};

namespace {

// Closes a plug-in that is still loaded, after which function pointers obtained from it must no
// longer be called.
void FinalizeBundle(CFTypeRef cf) {
  auto* bundle = const_cast<__CFBundle*>(static_cast<const __CFBundle*>(cf));
  if (bundle->mHandle != nullptr) dlclose(bundle->mHandle);
  delete bundle;
}

CFStringRef DescribeBundle(CFTypeRef cf) {
  auto* bundle = static_cast<const __CFBundle*>(cf);
  return CreateStringFromText(DecodeProgramText("<CFBundle " + bundle->mBundlePath + ">"));
}

// Reports a null or foreign reference and returns null, so each caller can leave with its own
// neutral result.
__CFBundle* Bun(CFBundleRef b, const char* what) {
  if (b == nullptr || !IsType(b, kBundleTypeID)) {
    ReportAssertion(what);
    return nullptr;
  }
  return b;
}

// Resource and table files are looked up with underscores for spaces: "Main Menu" becomes
// "Main_Menu".
std::string Underscored(std::string name) {
  std::replace(name.begin(), name.end(), ' ', '_');
  return name;
}

// The main bundles, one per root ever used; immortal (CFBundleGetMainBundle's result is not retained).
struct MainBundles {
  std::mutex mutex;
  std::map<std::string, __CFBundle*> byRoot;
};

// Allocated once and not deleted, so main bundles stay usable while other static objects are being
// destroyed.
MainBundles& TheMainBundles() {
  static MainBundles* bundles = new MainBundles;
  return *bundles;
}

// Does not return null: an unreadable or damaged file gives an empty table, and the lookup then
// falls back to the caller's default.
std::shared_ptr<const StringTable> LoadTable(const std::string& path) {
  auto table = std::make_shared<StringTable>();
  std::string bytes;
  if (!ReadSmallFile(path, kMaxTableBytes, bytes)) return table;  // missing: every key gives its default
  StringsParse parse = ParseStrings(bytes);
  if (!parse.ok) {
    DebugTrace("string table " + path + " is damaged (" + parse.error + "); its defaults are used");
    return table;
  }
  for (auto& [key, value] : parse.entries) (*table)[key] = value;  // a repeated key: the last one holds
  return table;
}

// The lock is held across the load, so threads asking for the same table read the file once. Empty
// tables are cached too, so a missing file is not tried again until ReloadTables moves the
// generation.
std::shared_ptr<const StringTable> TableOf(__CFBundle* bundle, const std::string& name) {
  std::lock_guard<std::mutex> lock(bundle->mMutex);
  bundle->DropStaleCaches();
  auto found = bundle->mTables.find(name);
  if (found != bundle->mTables.end()) return found->second;
  std::shared_ptr<const StringTable> table;
  if (bundle->mRoot.empty()) {
    table = std::make_shared<StringTable>();
  } else {
    table = LoadTable((fs::path(bundle->mRoot) / "Resources" / "Strings" / (name + ".strings")).string());
  }
  bundle->mTables.emplace(name, table);
  return table;
}

// The caller must hold mMutex and have dropped stale caches. The flag is set first, so a missing
// Info.txt is not read again on every lookup.
void LoadInfo(__CFBundle* bundle) {
  bundle->mInfoLoaded = true;
  if (!bundle->mIsMain) {
    // A plug-in has no Info.txt read for it; its name is the only key it answers.
    if (!bundle->mName.empty()) bundle->mInfo["CFBundleName"] = __CFStringMakeConstantString(bundle->mName.c_str());
    return;
  }
  std::string bytes;
  if (!ReadSmallFile((fs::path(bundle->mRoot) / "Resources" / "Info.txt").string(), kMaxInfoBytes, bytes)) return;
  // Each line is a key, blanks, then the value up to the end of the line. "  CFBundleName  My App
  // " is trimmed, split at the first blank and gives the key "CFBundleName" with the value "My
  // App".
  size_t pos = 0;
  while (pos < bytes.size()) {
    size_t end = bytes.find('\n', pos);
    // The last line may lack its newline. It then ends at the file's size, and the step to end + 1
    // stops the loop.
    if (end == std::string::npos) end = bytes.size();
    std::string line = bytes.substr(pos, end - pos);
    pos = end + 1;
    auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    size_t b = 0;
    while (b < line.size() && isSpace(line[b])) ++b;
    size_t e = line.size();
    while (e > b && isSpace(line[e - 1])) --e;
    line = line.substr(b, e - b);
    // Blank lines and # comments are skipped. A line with a NUL is skipped too, because the value
    // passes through c_str(), which would cut it there.
    if (line.empty() || line[0] == '#' || line.find('\0') != std::string::npos) continue;
    size_t split = 0;
    while (split < line.size() && !isSpace(line[split])) ++split;
    std::string key = line.substr(0, split);
    while (split < line.size() && isSpace(line[split])) ++split;
    // A key without a value gets the empty string, and a repeated key keeps its last value. The
    // constant strings are not owned by the map, so clearing it needs no releases.
    bundle->mInfo[key] = __CFStringMakeConstantString(line.substr(split).c_str());
  }
}

CFURLRef URLForPath(const std::string& path, bool isDirectory) {
  return CFURLCreateFromFileSystemRepresentation(nullptr, reinterpret_cast<const UInt8*>(path.data()),
                                                 static_cast<CFIndex>(path.size()), isDirectory);
}

}  // namespace

const ClassSpec platform::cf::kBundleClass = {"CFBundle", FinalizeBundle, nullptr, nullptr, DescribeBundle};

CFTypeID CFBundleGetTypeID() { return kBundleTypeID; }

// The root is asked for on every call, so a changed root yields another bundle while earlier ones
// remain valid. Without a root the result is null. The mutex keeps two threads from creating two
// bundles for one root.
CFBundleRef CFBundleGetMainBundle() {
  std::string root = platform::system::MainBundleRoot();
  if (root.empty()) return nullptr;
  MainBundles& bundles = TheMainBundles();
  std::lock_guard<std::mutex> lock(bundles.mutex);
  auto found = bundles.byRoot.find(root);
  if (found != bundles.byRoot.end()) return found->second;
  auto* bundle = new __CFBundle;
  // Callers get this bundle without a reference of their own, so it must not depend on a reference
  // count to stay alive.
  InitImmortalBase(bundle, kBundleTypeID);
  bundle->mRoot = root;
  bundle->mBundlePath = root;
  bundle->mIsMain = true;
  bundles.byRoot.emplace(root, bundle);
  return bundle;
}

CFURLRef CFBundleCopyBundleURL(CFBundleRef bundle) {
  __CFBundle* b = Bun(bundle, "CFBundleCopyBundleURL of no bundle");
  if (b == nullptr) return nullptr;
  // Only a bare .so is not a folder: it is not the main bundle and has an empty root.
  return URLForPath(b->mBundlePath, b->mIsMain || !b->mRoot.empty());
}

CFURLRef CFBundleCopyResourcesDirectoryURL(CFBundleRef bundle) {
  __CFBundle* b = Bun(bundle, "CFBundleCopyResourcesDirectoryURL of no bundle");
  if (b == nullptr || b->mRoot.empty()) return nullptr;
  // The path is only composed; whether the folder exists is not checked.
  return URLForPath((fs::path(b->mRoot) / "Resources").string(), true);
}

CFURLRef CFBundleCopyResourceURL(CFBundleRef bundle, CFStringRef resourceName, CFStringRef resourceType,
                                 CFStringRef subDirName) {
  __CFBundle* b = Bun(bundle, "CFBundleCopyResourceURL of no bundle");
  if (b == nullptr || b->mRoot.empty() || resourceName == nullptr) return nullptr;
  // Names come from nibs and records: a name or type naming a path, or a folder leaving the bundle, is
  // refused rather than joined.
  auto leaves = [](const std::string& inPart, bool inFolder) {
    // A NUL would cut the path short when it reaches the system. A slash is refused in names and
    // types but allowed in the folder, which may be nested.
    if (inPart.find('\0') != std::string::npos || (!inFolder && inPart.find('/') != std::string::npos)) return true;
    // Joining an absolute path with the / operator discards the left side, so a leading slash
    // would drop the Resources folder.
    if (inFolder && !inPart.empty() && inPart.front() == '/') return true;
    for (const fs::path& element : fs::path(inPart)) {
      // Whole path elements are compared, so "a/../b" is refused while "a..b" passes.
      if (element == "..") return true;
    }
    return false;
  };
  const std::string name = StringToUTF8(resourceName);
  const std::string typeText = resourceType != nullptr ? StringToUTF8(resourceType) : std::string();
  const std::string folderText = subDirName != nullptr ? StringToUTF8(subDirName) : std::string();
  // The parts are checked before the underscores and the dot of the type are dealt with. The name
  // "." is refused because by itself it would match the searched folder.
  if (leaves(name, false) || name == "." || leaves(typeText, false) || leaves(folderText, true)) {
    DebugTrace("resource name \"" + name + "\" (type \"" + typeText + "\", folder \"" + folderText +
               "\") is refused: it names a path outside the bundle's resources");
    return nullptr;
  }
  std::string file = Underscored(name);
  if (file.empty()) return nullptr;
  if (resourceType != nullptr) {
    std::string type = StringToUTF8(resourceType);
    // The type may come with or without its dot: "My Icon" with "png" or ".png" gives
    // "My_Icon.png". Spaces in the type are kept.
    if (!type.empty() && type[0] == '.') type.erase(0, 1);
    if (!type.empty()) file += "." + type;
  }
  fs::path relative = subDirName != nullptr && CFStringGetLength(subDirName) > 0
                          ? fs::path(Underscored(StringToUTF8(subDirName))) / file
                          : fs::path(file);
  const fs::path resources = fs::path(b->mRoot) / "Resources";
  // The search tries Resources itself, then each folder directly inside it; the first place where
  // the relative path exists wins.
  std::vector<fs::path> places{resources};
  std::error_code error;
  std::vector<fs::path> folders;
  // The error_code forms keep a missing or unreadable Resources folder from throwing; the loop
  // just ends.
  for (fs::directory_iterator it(resources, error), end; !error && it != end; it.increment(error)) {
    if (it->is_directory(error)) folders.push_back(it->path());
  }
  // Directory iteration has no defined order. Sorting makes the choice repeatable when two folders
  // hold the same file.
  std::sort(folders.begin(), folders.end());
  places.insert(places.end(), folders.begin(), folders.end());
  for (const fs::path& place : places) {
    fs::path candidate = place / relative;
    fs::file_status status = fs::status(candidate, error);
    if (!error && fs::exists(status)) return URLForPath(candidate.string(), fs::is_directory(status));
  }
  return nullptr;
}

// Tries the table, then a non-empty value, then the key, and last the empty string. A key "OK"
// that is not in the table, with an empty value, gives "OK". The caller owns the result.
CFStringRef CFBundleCopyLocalizedString(CFBundleRef bundle, CFStringRef key, CFStringRef value, CFStringRef tableName) {
  CFStringRef fallback = (value != nullptr && CFStringGetLength(value) > 0) ? value : key;
  if (bundle != nullptr && key != nullptr) {
    if (__CFBundle* b = Bun(bundle, "CFBundleCopyLocalizedString of no bundle")) {
      std::string table = tableName != nullptr ? Underscored(StringToUTF8(tableName)) : std::string();
      if (table.empty()) table = "Localizable";
      // The table is read after TableOf has released the lock, which works because cached tables
      // are const and this pointer keeps the table alive.
      std::shared_ptr<const StringTable> strings = TableOf(b, table);
      auto found = strings->find(StringText(key));
      if (found != strings->end()) return CreateStringFromText(found->second);
    }
  }
  if (fallback == nullptr) return CreateStringFromText(std::u16string());
  return CFStringCreateCopy(nullptr, fallback);
}

// The result is not retained and must not be released by the caller.
CFTypeRef CFBundleGetValueForInfoDictionaryKey(CFBundleRef bundle, CFStringRef key) {
  __CFBundle* b = Bun(bundle, "CFBundleGetValueForInfoDictionaryKey of no bundle");
  if (b == nullptr || key == nullptr) return nullptr;
  std::lock_guard<std::mutex> lock(b->mMutex);
  // This has to come before the test of mInfoLoaded, since it resets that flag when the generation
  // has moved.
  b->DropStaleCaches();
  if (!b->mInfoLoaded) LoadInfo(b);
  auto found = b->mInfo.find(StringToUTF8(key));
  return found != b->mInfo.end() ? found->second : nullptr;
}

// ---------------------------------------------------------------------------------------------------
// Plug-in bundles

CFBundleRef CFBundleCreate(CFAllocatorRef, CFURLRef bundleURL) {
  if (bundleURL == nullptr) return nullptr;
  std::vector<UInt8> buffer(8192);
  // A path that does not fit the 8192 bytes makes the call fail, and no bundle is created.
  if (!CFURLGetFileSystemRepresentation(bundleURL, true, buffer.data(), static_cast<CFIndex>(buffer.size()))) {
    return nullptr;
  }
  const fs::path path(reinterpret_cast<const char*>(buffer.data()));
  std::error_code error;
  std::string executable, root;
  // Two forms are accepted: a bare .so file, or a folder holding a .so named after its stem, as in
  // "Reverb.vst/Reverb.so" for "Reverb.vst". Only the folder form sets a root and so has
  // resources. Nothing is loaded yet.
  if (fs::is_regular_file(path, error) && path.extension() == ".so") {
    executable = path.string();
  } else if (fs::is_directory(path, error)) {
    fs::path inside = path / (path.stem().string() + ".so");
    if (!fs::is_regular_file(inside, error)) return nullptr;
    executable = inside.string();
    root = path.string();
  } else {
    return nullptr;
  }
  auto* bundle = new __CFBundle;
  InitRuntimeBase(bundle, kBundleTypeID);
  bundle->mRoot = root;
  bundle->mBundlePath = path.string();
  bundle->mExecutable = executable;
  bundle->mName = path.stem().string();
  return bundle;
}

CFURLRef CFBundleCopyExecutableURL(CFBundleRef bundle) {
  __CFBundle* b = Bun(bundle, "CFBundleCopyExecutableURL of no bundle");
  if (b == nullptr) return nullptr;
  if (b->mIsMain) {
    std::error_code error;
    // The main bundle's executable is the running program, which Linux exposes through this link.
    fs::path executable = fs::read_symlink("/proc/self/exe", error);
    return error ? nullptr : URLForPath(executable.string(), false);
  }
  return URLForPath(b->mExecutable, false);
}

// Repeated loads do not nest: there is one handle however often this is called, and a single
// unload closes it.
Boolean CFBundleLoadExecutable(CFBundleRef bundle) {
  __CFBundle* b = Bun(bundle, "CFBundleLoadExecutable of no bundle");
  // The main bundle's code is already running, so it counts as loaded; a bad reference gives
  // false.
  if (b == nullptr || b->mIsMain) return b != nullptr;
  std::lock_guard<std::mutex> lock(b->mMutex);
  if (b->mHandle != nullptr) return true;
  // RTLD_NOW makes an unresolved symbol fail here and not at a later call. RTLD_LOCAL keeps the
  // plug-in's symbols from resolving references in libraries loaded afterwards.
  b->mHandle = dlopen(b->mExecutable.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (b->mHandle == nullptr) {
    // dlerror clears its message when read, so it is called once and the result kept.
    const char* message = dlerror();
    DebugTrace("cannot load " + b->mExecutable + ": " + (message != nullptr ? message : "unknown error"));
    return false;
  }
  return true;
}

Boolean CFBundleIsExecutableLoaded(CFBundleRef bundle) {
  __CFBundle* b = Bun(bundle, "CFBundleIsExecutableLoaded of no bundle");
  if (b == nullptr) return false;
  if (b->mIsMain) return true;
  std::lock_guard<std::mutex> lock(b->mMutex);
  return b->mHandle != nullptr;
}

// Function pointers taken from the plug-in are invalid after this. The null handle lets a later
// load open it again.
void CFBundleUnloadExecutable(CFBundleRef bundle) {
  __CFBundle* b = Bun(bundle, "CFBundleUnloadExecutable of no bundle");
  if (b == nullptr || b->mIsMain) return;
  std::lock_guard<std::mutex> lock(b->mMutex);
  if (b->mHandle != nullptr) dlclose(b->mHandle);
  b->mHandle = nullptr;
}

void* CFBundleGetFunctionPointerForName(CFBundleRef bundle, CFStringRef functionName) {
  __CFBundle* b = Bun(bundle, "CFBundleGetFunctionPointerForName of no bundle");
  if (b == nullptr || functionName == nullptr || b->mIsMain) return nullptr;
  // Loads on demand. This must stay ahead of the lock below, because the call takes the same
  // mutex, which is not recursive.
  if (!CFBundleLoadExecutable(bundle)) return nullptr;
  std::string name = StringToUTF8(functionName);
  std::vector<std::string> names{name};
  if (name == "main_macho") names = {"VSTPluginMain", "main"};  // the Mach-O entry has no Linux form
  std::lock_guard<std::mutex> lock(b->mMutex);
  // The first name found wins, so VSTPluginMain is preferred to main.
  for (const std::string& candidate : names) {
    if (void* symbol = dlsym(b->mHandle, candidate.c_str())) return symbol;
  }
  return nullptr;
}

// No resource map is opened, so each call answers -1 and the matching close has nothing to do.
CFBundleRefNum CFBundleOpenBundleResourceMap(CFBundleRef) { return -1; }
void CFBundleCloseBundleResourceMap(CFBundleRef, CFBundleRefNum) {}

// ---------------------------------------------------------------------------------------------------
// Test controls

namespace CFTesting {

// Only moves the counter. Each bundle drops its own caches at its next lookup, under its own
// mutex, so no list of bundles is needed here.
void ReloadTables() { sTableGeneration.fetch_add(1, std::memory_order_acq_rel); }

// Bundles are kept per root, so going back to an earlier root finds its old bundle. Moving the
// generation makes that bundle read its files again.
void SetMainBundleRoot(const std::string& dir) {
  SystemTesting::SetMainBundleRoot(dir);
  ReloadTables();
}

void ClearMainBundleRoot() {
  SystemTesting::ClearMainBundleRoot();
  ReloadTables();
}

// Reads the file directly, past the caches, and passes on the parse error and repeated keys that a
// normal lookup hides. Whatever entries the parser returned are copied even when the parse failed.
StringsFileCheck CheckStringsFile(const std::string& path) {
  StringsFileCheck check;
  std::string bytes;
  if (!ReadSmallFile(path, kMaxTableBytes, bytes)) {
    check.error = "cannot read " + path;
    return check;
  }
  StringsParse parse = ParseStrings(bytes);
  check.ok = parse.ok;
  check.error = parse.error;
  for (const auto& [key, value] : parse.entries) check.entries.emplace_back(UTF16ToUTF8(key), UTF16ToUTF8(value));
  for (const auto& key : parse.duplicateKeys) check.duplicateKeys.push_back(UTF16ToUTF8(key));
  return check;
}

}  // namespace CFTesting
