// The about box: window "About DLG" of the nib "ApplicationDLGs", its text ("abtD" 1200) and an optional
// background image in place of ("cImg" 1000). Command 2000 opens the program's web address (item 1 of
// string list 6100) in the user's browser and leaves the box open; "ok  " closes it. Main thread only.
#pragma once

#include <memory>

#include "GUI/Toolkit/Windows/CXWindow.h"

class CXStaticTextWrapper;

enum : OSType { kAboutSignature = 'abtD' };
enum : SInt32 { kAboutTextID = 1200, kAboutImageID = 1000 };
enum : UInt32 { kAboutWebCommand = 2000 };
enum : SInt16 { kAboutStringList = 6100 };

class CXAboutDLG : public CXWindow {
public:
  CXAboutDLG();
  ~CXAboutDLG() override;

  // Shows the length-prefixed text in the box, application-modal, until it is closed: 0, also when the box
  // cannot be made (nothing is shown then).
  static SInt32 ExecuteDialog(const unsigned char* inText);

  OSStatus FinishCreateSelf() override;
  Boolean HandleCommand(const HICommandExtended& inCommand) override;

private:
  std::unique_ptr<CXStaticTextWrapper> mText;
};
