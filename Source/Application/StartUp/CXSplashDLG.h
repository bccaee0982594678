// The splash window shown while the program starts: window "Splash DLG" of the nib "ApplicationDLGs" with
// the status line ("splD" 1200), the version line ("splD" 1500), the progress bar ("splD" 1100), the
// plug-in scan's Cancel button ("splD" 1300, command "not!", shown only while a scan reports) and an
// optional background image in place of ("cImg" 1000), drawn behind the other views. One process-wide
// instance, gSplashDLG (null when there is none). Main thread only.
#pragma once

#include <memory>

#include "GUI/Toolkit/Windows/CXWindow.h"

class CXStaticTextWrapper;

enum : OSType { kSplashSignature = 'splD' };
enum : SInt32 {
  kSplashStatusID = 1200,
  kSplashBuildIDID = 1500,
  kSplashProgressBarID = 1100,
  kSplashImageID = 1000,
  kSplashCancelID = 1300
};
// The string list of the start-up steps' lines.
enum : SInt16 { kSplashStepsStringList = 6160 };

class CXSplashDLG;
extern CXSplashDLG* gSplashDLG;

class CXSplashDLG : public CXWindow {
public:
  CXSplashDLG();
  ~CXSplashDLG() override;

  // Disposes an existing instance, then makes the window and its views: 0, or the code ("nilP" when the
  // window cannot be made or has no progress bar) after the alert "CXSplashDLG::CreateSplashDLGStaticInstance
  // FAILED!!" with it. A failed instance stays registered until it is disposed.
  static SInt32 CreateSplashDLGStaticInstance();
  static CXSplashDLG* GetSplashDLG() { return gSplashDLG; }
  static void DisposeSplashDLGStaticInstance();

  // The texts are length-prefixed; nothing happens without the line.
  virtual void SetBuildIDText(const unsigned char* inText);
  virtual void SetText(const unsigned char* inText);
  // The bar's maximum and a value of 0, then the window drawn at once; nothing without a bar.
  virtual void SetProgressBarMaxValue(SInt32 inMaximum);
  virtual void ResetProgressBar(SInt32 inMaximum) { SetProgressBarMaxValue(inMaximum); }
  virtual void SetProgressBarValue(SInt32 inValue);
  // The bar at the value and item inItem of the start-up steps' list in the status line (empty when the
  // item cannot be read), flushed to the screen. inListID is the callers' and always that list.
  virtual void UpdateSplashByID(SInt16 inListID, SInt16 inItem, SInt32 inValue);
  // One bar unit more and the text in the status line, drawn at once and flushed.
  virtual void UpdateSplash(const unsigned char* inText);

  // The plug-in scan's Cancel button shown (an earlier request forgotten) or hidden again; nothing without
  // the button.
  virtual void ShowScanCancel(Boolean inShown);
  // Whether the user asked to cancel the scan since the button was shown. The input waiting now is taken
  // first, in one turn of a nested loop: nothing from outside the program (a file handed over, a quit
  // signal) is delivered while start-up runs.
  virtual Boolean IsCancelRequested();
  // "not!" (the Cancel button) records the request; other commands go to the window's base handling.
  Boolean HandleCommand(const HICommandExtended& inCommand) override;

  // Tests read the lines and the bar through these.
  ControlRef GetProgressBar() const { return mProgressBar; }
  ControlRef GetCancelButton() const { return mCancelButton; }

  OSStatus FinishCreateSelf() override;

private:
  std::unique_ptr<CXStaticTextWrapper> mText;
  std::unique_ptr<CXStaticTextWrapper> mBuildIDText;
  ControlRef mProgressBar = nullptr;
  ControlRef mCancelButton = nullptr;
  Boolean mCancelRequested = false;
};

// A window's background image made in place of its placeholder ("cImg", inID) and moved behind its
// siblings; a window without the placeholder keeps none. 0 or the view creator's code.
SInt32 CXReplaceBackgroundImage(CXWindow& inWindow, SInt32 inID);
