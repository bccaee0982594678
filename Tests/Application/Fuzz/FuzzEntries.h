// What the fuzzer of the preference records' readers runs on one input, shared with the test that replays
// the kept inputs: the bytes as the preferences file found at start-up, read by the preferences manager
// with the program's five records and pushed into their owners. Whatever the bytes, the start succeeds;
// the file is then the input as it was (read) or one complete new file with the input kept beside it as
// "<name>.old"; and what the records pushed lies within what the owners accept.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "Application/Preferences/CTphEditorPref.h"
#include "Application/Preferences/CTphPrefManager.h"
#include "Application/Shell/CAppSeams.h"
#include "AudioFiles/CAudioFileFactory.h"
#include "AudioFiles/CEditParameters.h"
#include "CoreFoundation/CFString.h"
#include "Files/Folders.h"
#include "Support/FuzzCheck.h"  // an invariant of the preferences
#include "Support/FuzzFiles.h"
#include "Toolbox/Testing/TBTest.h"

namespace tph::fuzz {

// The alerts of a file that cannot be read are answered as the user would.
inline void SetUpPreferenceRecords() {
  TBTest::InstallHeadlessHost();
  TBTest::SetStrict(false);
}

inline void ReadPreferenceRecords(const uint8_t* inData, size_t inSize, const std::string&) {
  TBTest::Reset();  // the alerts of the input before, and what they kept, go
  TBTest::SetStrict(false);
  const FuzzFileScope scope;
  CAppSeams::Reset();
  if (CAudioFileFactory::InitializeFolderFSSpecFromApp() != noErr) return;
  FSRef folder;
  if (FSFindFolder(kOnSystemDisk, kPreferencesFolderType, kCreateFolder, &folder) != noErr) return;
  UInt8 folderPath[1024];
  if (FSRefMakePath(&folder, folderPath, sizeof folderPath) != noErr) return;
  const std::string path = std::string(reinterpret_cast<const char*>(folderPath)) + "/Tessaphon 3.0 Preferences";
  WriteBytes(path, inData, inSize);
  std::remove((path + ".old").c_str());
  {
    CTphPrefManager manager;
    TPH_FUZZ_CHECK(manager.Initialize(CFSTR("Tessaphon 3.0 Preferences")) == 0);
    const std::string now = ReadBytes(path);
    if (now.size() != inSize || std::memcmp(now.data(), inData, inSize) != 0) {
      TPH_FUZZ_CHECK(now.size() == 10500);
      const std::string backup = ReadBytes(path + ".old");
      TPH_FUZZ_CHECK(backup.size() == inSize && std::memcmp(backup.data(), inData, inSize) == 0);
    }
    const UInt32 buffer = CEPrmsProcessEffx::GetDefaultBufferLength();
    TPH_FUZZ_CHECK(buffer >= 512 && buffer <= 4096);
    const SInt64 slots = CAppSeams::GetSetting(EAppSetting::DocManagerDefaultNumOfEffxSlots);
    TPH_FUZZ_CHECK(slots >= 1 && slots <= 99);
    const SInt64 pause = CAppSeams::GetSetting(EAppSetting::PlayListDefaultPause);
    TPH_FUZZ_CHECK(pause >= 0 && pause <= 32767);
    auto* editor = static_cast<CTphEditorPref*>(manager.GetRecord(CTphPrefManager::ERecord::Editor));
    TPH_FUZZ_CHECK(editor != nullptr && editor->GetData()->mPLDefaultPauseValue >= 0);
    const SInt64 packet = CAppSeams::GetSetting(EAppSetting::SamplerSMDIBufferLength);
    TPH_FUZZ_CHECK(packet >= 1 && packet <= 16384);
  }
  std::remove(path.c_str());
  std::remove((path + ".old").c_str());
  CAppSeams::Reset();
}

}  // namespace tph::fuzz
