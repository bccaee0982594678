// The router's manager of the system audio driver: it makes the one CCoreAudioDriver, lists exactly one
// driver ("System Audio", string list 1002 item 3) and deletes the driver when it goes.
#pragma once

#include "AudioEngine/CAudioDriverManager.h"

class CCoreAudioDriverManager : public CAudioDriverManager {
public:
  CCoreAudioDriverManager() = default;
  // The driver singleton goes with the manager that holds it (closed first when open).
  ~CCoreAudioDriverManager() override;

  // The singleton made and initialised, then the base's list; the first failure is thrown
  // (2413 on a system the driver does not run on: no driver, not selectable).
  void Initialize() override;
  // One entry: volume 0, folder 0, the driver's list name. The folder is not used.
  SInt16 BuildDriversList(const FSSpec* inFolder) override;

  // Installs this manager's factory in the router.
  static void InstallInRouter();
};
