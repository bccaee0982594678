// The save driver of the kill test (Core/Files/CSaveFileKillTest.cpp): saves a project or the
// preferences file again and again, each save numbered (SaveTrial.h), until it is killed or has made
// the saves asked for. It writes "ready" on a line once the file is open, then the number of each save
// that answered success, so that the test knows which save the file holds at least.
//
//   SaveDriver project <path> <first number> [saves]
//   SaveDriver preferences <first number> [saves]     (the trial file in the Preferences folder)
//
// saves 0 or none: until killed. It runs in the test's sandbox (HOME and the XDG folders are the
// test's). Exit codes: 2 bad arguments, 3 the file could not be opened, 4 a save failed.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Core/Files/CPreferencesFile.h"
#include "Core/Files/SaveDriver/SaveTrial.h"
#include "CoreFoundation/CFString.h"
#include "Files/Files.h"

namespace {

using tph::savetrial::TrialProject;
using tph::savetrial::WriteSave;

void Say(const std::string& inLine) {
  const std::string line = inLine + "\n";
  if (::write(STDOUT_FILENO, line.data(), line.size()) < 0) std::_Exit(5);  // nobody is listening
}

int SaveProjects(const char* inPath, UInt32 inFirst, UInt32 inSaves) {
  FSRef ref;
  if (FSPathMakeRef(reinterpret_cast<const UInt8*>(inPath), &ref, nullptr) != noErr) return 3;
  TrialProject project;
  if (project.DoLoad(&ref) != noErr) return 3;
  Say("ready");
  for (UInt32 n = inFirst; inSaves == 0 || n < inFirst + inSaves; ++n) {
    project.mNumber = n;
    project.SetProjectDirty(true);
    if (project.DoSave() != noErr) return 4;
    Say(std::to_string(n));
  }
  return 0;
}

int SavePreferences(UInt32 inFirst, UInt32 inSaves) {
  CFStringRef name = CFStringCreateWithCString(nullptr, tph::savetrial::kPreferencesName, kCFStringEncodingUTF8);
  CPreferencesFile* file =
      CPreferencesFile::CreatePreferencesFile(name, 'pref', 'Tph+', tph::savetrial::kPreferencesVersion);
  CFRelease(name);
  if (file == nullptr) return 3;
  Say("ready");
  int result = 0;
  for (UInt32 n = inFirst; inSaves == 0 || n < inFirst + inSaves; ++n) {
    SInt16 err = file->BeginSaveChunks();
    if (err == noErr) err = WriteSave(*file, n);
    const SInt16 ended = file->EndSaveChunks();
    if (err != noErr || ended != noErr) {
      result = 4;
      break;
    }
    Say(std::to_string(n));
  }
  file->Release(nullptr);
  return result;
}

UInt32 Number(const char* inText) { return static_cast<UInt32>(std::strtoul(inText, nullptr, 10)); }

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 4 && std::strcmp(argv[1], "project") == 0)
    return SaveProjects(argv[2], Number(argv[3]), argc >= 5 ? Number(argv[4]) : 0);
  if (argc >= 3 && std::strcmp(argv[1], "preferences") == 0)
    return SavePreferences(Number(argv[2]), argc >= 4 ? Number(argv[3]) : 0);
  std::fprintf(stderr, "usage: SaveDriver project <path> <first> [saves] | preferences <first> [saves]\n");
  return 2;
}
