// The core's file-dialog service over the application's Navigation dialogs: each request makes a
// CXNavFileUtilities and runs the matching dialog. The program installs one at start-up (Install).
#pragma once

#include "Core/Files/CFileDialogService.h"

class CXNavFileDialogService : public CFileDialogService {
public:
  CXNavFileDialogService() = default;
  ~CXNavFileDialogService() override;

  SInt32 AskSaveChanges(Boolean inQuitting, CFStringRef inName, Boolean inCloseAfterSaving, NavActionCallback inSave,
                        NavActionCallback inClose, WindowRef inWindow, CXFileNavigationClient* inClient,
                        SInt32* inUserData, CFStringRef inClientName, CFStringRef inMessage,
                        CFStringRef inTitle) override;
  SInt32 AskDiscardChanges(CFStringRef inName, NavActionCallback inDiscard, WindowRef inWindow,
                           CXFileNavigationClient* inClient) override;
  SInt32 AskPutFile(CFStringRef inDefaultName, UInt32 inFileType, NavPutCallback inPut, WindowRef inWindow,
                    CXFileNavigationClient* inClient, SInt32* inUserData, CFStringRef inClientName,
                    CFStringRef inMessage, CFStringRef inTitle) override;
  SInt32 ModalAskChooseOneFile(FSRef* outFile, NavTypeFilterCallback inTypeFilter, NavNameFilterCallback inNameFilter,
                               CXFileNavigationClient* inClient, SInt32* inUserData, CFStringRef inClientName,
                               CFStringRef inMessage, CFStringRef inTitle) override;

  // Installs the program's single instance as the core's service (again: nothing changes).
  static void InstallProgramService();
};
