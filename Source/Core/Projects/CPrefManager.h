// The base of the program's preference manager: the manager that owns the preferences file (a chunk
// file in the Preferences folder whose chunk "main" holds the preferences version, followed by one
// chunk per preference record). Its views are the panes of the preferences dialog (CPrefManagerGUI).
// The application's subclass calls Initialize once, right after construction, and then reads or writes
// its records through mPreferencesFile.
#pragma once

#include "Core/Objects/CManager.h"
#include "CoreFoundation/CFBase.h"
#include "System/MacTypes.h"

class CPreferencesFile;

class CPrefManager : public CManager {
public:
  CPrefManager();
  // Deletes the preferences file object it holds.
  ~CPrefManager() override;

  // Opens the named preferences file, or creates it holding only the version. The code becomes the
  // file's type and "PREF" its creator; an existing file is found by its name alone. A file of another
  // version is reported to the user and kept beside the new one as a backup. Returns 0, or the failure
  // code cut to 16 bits ("nilP" for a null name); after a failure the manager holds no file.
  SInt16 Initialize(CFStringRef inFileName, UInt32 inCode, NumVersion inVersion);

  CPreferencesFile* GetPreferencesFile() const { return mPreferencesFile; }

protected:
  CPreferencesFile* mPreferencesFile = nullptr;  // one reference, owned
};
