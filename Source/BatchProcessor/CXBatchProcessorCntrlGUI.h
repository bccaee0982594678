// The control strip of the Batch Processor window ('bpcG'): the engine's second GUI. It binds the window's
// controls (found under the placeholder's superview; each may be missing):
//   'tBtn' 2100 ... 2104  the step switches (function flags 0 ... 4)
//   'cBtn' 2150 ... 2154  their edit buttons: 2152 the fade sheet, 2153 the normalize sheet
//   'TxCT' 4001 ... 4005  the output's format, bits, channels, rate and conversion quality
//   'tBtn' 4006           the add-extension switch      'stTW' 3000  the destination folder
//   'stTW' 2251           the status text               'ctrW' 2252  the progress bar (0 ... 1000)
//   'cBtn' 4100 the output sheet, 2215 remove the selected items, 2216 clear, 4200 run all, 4201 run the
//   selected ones.
// Each control sends its ID as its message. A switch sends 162 (on) or 163 (off) with its flag; 4006 sends
// 168; 4200 and 4201 send 169 and 170. Remove and clear ask first: with nothing to remove an error sheet
// on the window, else the three-button warning (OK closes the documents too, No keeps them, Cancel does
// nothing). The sheets' results (171, 172, 173) come back as commands and go to the engine.
//
// From the engine: 165 and 167 refresh the switches and the output texts, 173 the output texts, 166 the
// folder, 175 (CFStringRef) the status text, 176 (float*) the bar at the fraction x 1000, drawn at once;
// the rest is the generator GUI's. The status text starts as "Stop" (table "BatchProcessor"). Main thread.
#pragma once

#include <array>
#include <memory>

#include "Core/Objects/CCommandHandler.h"
#include "GUI/Toolkit/Meters/CAudioGeneratorGUI.h"
#include "GUI/Toolkit/Views/CXView.h"

class CBatchProcessor;
class CXButton;
class CXControlWrapper;
class CXStaticTextWrapper;
class CXTextControl;
class CXToggleButton;

class CXBatchProcessorCntrlGUI : public CAudioGeneratorGUI, public CXView, public CCommandHandler {
public:
  enum : OSType { kKind = 'bpcG' };
  enum : SInt32 {
    kFirstSwitch = 2100,
    kFirstEditButton = 2150,
    kFadesEditButton = 2152,
    kNormalizeEditButton = 2153,
    kRemoveButton = 2215,
    kClearButton = 2216,
    kStatusText = 2251,
    kProgressBar = 2252,
    kFolderText = 3000,
    kFirstOutputText = 4001,
    kAddExtensionSwitch = 4006,
    kOutputButton = 4100,
    kRunAllButton = 4200,
    kRunSelectedButton = 4201
  };
  static constexpr SInt32 kSteps = 5;
  static constexpr SInt32 kBarMaximum = 1000;

  explicit CXBatchProcessorCntrlGUI(HIViewRef inView);
  ~CXBatchProcessorCntrlGUI() override;

  static CFStringRef GetClassID();
  static OSStatus RegisterClass();
  static SInt32 Create(HIViewRef* outView, const CGRect* inFrame, HIViewRef inParent,
                       CXBatchProcessorCntrlGUI** outObject, HIViewRef inPlaceholder);

  ControlKind GetKind() override { return ControlKind{kKind, kKind}; }
  SInt32 FinishCreate(ControlRef inPlaceholder) override;
  CBatchProcessor* GetBatchProcessor() const;

  // 171, 172 and 173 to the engine with their parameter; the rest to the command handler base.
  Boolean ObeyCommand(SInt32 inCommand, void* ioParam) override;
  SInt16 ListenToMessageFromController(SInt32 inMessage, void* ioParam) override;
  SInt16 ListenFromManager(SInt32 inMessage, const void* inParam) override;
  // The three updates.
  SInt16 SetManagerSelf() override;

  // The sheets, on the strip's window, their results back to the strip.
  virtual SInt32 DoEditNormalizeTo();
  virtual SInt32 DoEditFadeInOut();
  virtual SInt32 DoSetFileFormat();
  virtual SInt16 UpdateOutFileSettings();
  virtual SInt16 UpdateFuncSettings();
  // "nilP" without an engine or a folder text.
  virtual SInt16 UpdateDestFolder();

  CXToggleButton* GetSwitch(SInt32 inStep) const { return mSwitches.at(size_t(inStep)); }
  CXButton* GetEditButton(SInt32 inStep) const { return mEditButtons.at(size_t(inStep)); }
  CXTextControl* GetOutputText(SInt32 inIndex) const { return mOutputTexts.at(size_t(inIndex)); }
  CXToggleButton* GetAddExtensionSwitch() const { return mAddExtension; }
  CXStaticTextWrapper* GetStatusText() const { return mStatusText.get(); }
  CXStaticTextWrapper* GetFolderText() const { return mFolderText.get(); }
  CXControlWrapper* GetProgressBar() const { return mProgressBar.get(); }

private:
  SInt16 SendToEngine(SInt32 inCommand, void* ioParam);
  // Remove (2215) and clear (2216): the error sheet or the three-button warning.
  SInt16 AskToRemove(bool inAll);

  std::array<CXToggleButton*, kSteps> mSwitches{};
  std::array<CXButton*, kSteps> mEditButtons{};
  std::array<CXTextControl*, 5> mOutputTexts{};
  std::unique_ptr<CXStaticTextWrapper> mStatusText;
  std::unique_ptr<CXControlWrapper> mProgressBar;
  CXToggleButton* mAddExtension = nullptr;
  std::unique_ptr<CXStaticTextWrapper> mFolderText;
};
