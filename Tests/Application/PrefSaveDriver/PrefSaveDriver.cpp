// The preferences driver of the kill test (Application/CTphPrefKillTest.cpp): starts the preferences
// manager with the program's five records, then confirms the preferences dialog again and again, each
// time with the next number as the sampler time-out (the network record's ticks), so that every save
// writes the whole file with that number in it. It writes "ready" on a line once the manager runs, then
// the number of each save that answered success.
//
//   PrefSaveDriver <first number> [saves]     (saves 0 or none: until killed)
//
// It runs in the test's sandbox (HOME and the XDG folders are the test's). Exit codes: 2 bad arguments,
// 3 the manager could not start, 4 a save failed.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "Application/Preferences/CAppPreference.h"
#include "Application/Preferences/CTphPrefManager.h"
#include "AudioFiles/CAudioFileFactory.h"
#include "Toolbox/Testing/TBTest.h"

namespace {

void Say(const std::string& inLine) {
  const std::string line = inLine + "\n";
  if (::write(STDOUT_FILENO, line.data(), line.size()) < 0) std::_Exit(5);  // nobody is listening
}

// The dialog: the pane sets the time-out, the user confirms.
class NumberingGUI : public CTphPrefManagerGUI {
public:
  Boolean ExecuteDialog(TphPrefManagerData* inData) override {
    UInt32 ticks = mNumber;
    inData->network->DoCommand(4034, &ticks);
    return true;
  }
  UInt32 mNumber = 0;
};

class DriverManager : public CTphPrefManager {
public:
  NumberingGUI* GUI() const { return static_cast<NumberingGUI*>(GetPrefManagerGUI()); }
  SInt16 SaveDataToFile() override { return mLastSave = CTphPrefManager::SaveDataToFile(); }
  SInt16 mLastSave = 0;

protected:
  std::unique_ptr<CTphPrefManagerGUI> MakePrefManagerGUI() override { return std::make_unique<NumberingGUI>(); }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: PrefSaveDriver <first> [saves]\n");
    return 2;
  }
  const UInt32 first = static_cast<UInt32>(std::strtoul(argv[1], nullptr, 10));
  const UInt32 saves = argc >= 3 ? static_cast<UInt32>(std::strtoul(argv[2], nullptr, 10)) : 0;
  TBTest::InstallHeadlessHost();
  TBTest::SetStrict(false);  // an alert is answered with its first button
  if (CAudioFileFactory::InitializeFolderFSSpecFromApp() != noErr) return 3;
  DriverManager manager;
  if (manager.Initialize(CFSTR("Tessaphon 3.0 Preferences")) != noErr || manager.GetPreferencesFile() == nullptr)
    return 3;
  Say("ready");
  for (UInt32 n = first; saves == 0 || n < first + saves; ++n) {
    manager.GUI()->mNumber = n;
    manager.mLastSave = -1;
    manager.ExecuteDialog();
    if (manager.mLastSave != noErr) return 4;
    Say(std::to_string(n));
  }
  return 0;
}
