// The interface of every object a file dialog serves (documents, the document manager, the project
// manager, the audio file factory, preference panes...). It holds no data and every operation has a
// harmless default, so that a class implements only what its dialogs need. The static callbacks are
// what callers hand to the dialogs together with the client: each forwards to the client it is given.
#pragma once

#include "CoreFoundation/CFArray.h"
#include "CoreFoundation/CFString.h"
#include "CoreFoundation/CFURL.h"
#include "System/MacTypes.h"
#include "Toolbox/MacWindows.h"

class CXFileNavigationClient;

// The callback types of the file dialogs; the client and the user data come last.
typedef SInt32 (*NavActionCallback)(CXFileNavigationClient* inClient, SInt32* inUserData);
typedef SInt32 (*NavPutCallback)(CFURLRef inURL, bool inReplacing, CXFileNavigationClient* inClient,
                                 SInt32* inUserData);
typedef SInt32 (*NavOpenCallback)(CFURLRef inURL, CXFileNavigationClient* inClient, SInt32* inUserData);
typedef unsigned char (*NavTypeFilterCallback)(UInt32 inFileType, CXFileNavigationClient* inClient,
                                               SInt32* inUserData);
typedef unsigned char (*NavNameFilterCallback)(CFStringRef inName, CXFileNavigationClient* inClient,
                                               SInt32* inUserData);

class CXFileNavigationClient {
public:
  CXFileNavigationClient() = default;
  virtual ~CXFileNavigationClient();

  // Whether the open dialogs show a file of that name or Finder type: false.
  virtual Boolean SupportFileIdentifiedByDotExtension(CFStringRef inName);
  virtual Boolean SupportFileIdentifiedByOSType(UInt32 inFileType);
  // A new array of type identifiers for the open dialogs' filter (the dialog releases it): null.
  virtual CFArrayRef GetNavFilterTypeIdentifiers();
  // The dialogs' actions: 0 and nothing done.
  virtual SInt32 DoClose();
  virtual SInt32 DoSave();
  virtual SInt32 DoSaveAs();
  virtual SInt32 DoSaveAs(CFURLRef inURL, bool inReplacing);
  virtual SInt32 DoSaveACopyAs(CFURLRef inURL, bool inReplacing);
  virtual SInt32 DoRevert();
  virtual SInt32 DoOpen(CFURLRef inURL);
  // New strings naming the object for the user and proposing a file name: null.
  virtual CFStringRef GetDescriptor();
  virtual CFStringRef GetDefaultFileName();
  // The window that carries the client's sheets: null.
  virtual WindowRef GetWindow() const;
  // The Finder type of the client's files: '****'.
  virtual UInt32 GetFileType() const;
  // Called while a sheet of the client is up: nothing.
  virtual void LockCmds();
  virtual void UnlockCmds();

  // The callbacks: -1 (or true for the filters) without a client; the user data is not used.
  static SInt32 NavDoSaveCallback(CXFileNavigationClient* inClient, SInt32* inUserData);
  static SInt32 NavDoCloseCallback(CXFileNavigationClient* inClient, SInt32* inUserData);
  static SInt32 NavDoRevertCallback(CXFileNavigationClient* inClient, SInt32* inUserData);
  static SInt32 NavDoSaveAsCallback(CFURLRef inURL, bool inReplacing, CXFileNavigationClient* inClient,
                                    SInt32* inUserData);
  static SInt32 NavDoSaveACopyAsCallback(CFURLRef inURL, bool inReplacing, CXFileNavigationClient* inClient,
                                         SInt32* inUserData);
  static SInt32 NavDoOpenCallback(CFURLRef inURL, CXFileNavigationClient* inClient, SInt32* inUserData);
  static unsigned char NavNavSupportFileByDotExtCallback(CFStringRef inName, CXFileNavigationClient* inClient,
                                                         SInt32* inUserData);
  static unsigned char NavNavSupportFileByOSTypeCallback(UInt32 inFileType, CXFileNavigationClient* inClient,
                                                         SInt32* inUserData);
};
