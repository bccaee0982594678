/*
 * Connects the controls of the batch window to the engine, which holds the settings. A click
 * arrives as a message equal to the control's ID and becomes an engine command or opens a sheet; a
 * sheet's answer comes back through ObeyCommand and is passed to the engine. In the other
 * direction, messages from the engine make the strip read the settings again and refresh its
 * switches and texts. The strip keeps no copy of the settings, so the engine must be attached as
 * manager before the controls can show them.
 */
#include "BatchProcessor/CXBatchProcessorCntrlGUI.h"

#include <cmath>

#include "BatchProcessor/BatchProcessorQuestions.h"
#include "BatchProcessor/CBatchProcessor.h"
#include "BatchProcessor/CXBPFadeInOutDLG.h"
#include "BatchProcessor/CXBPNormalizeToDLG.h"
#include "BatchProcessor/CXBPOutFilePrmsDLG.h"
#include "ClassLib/LException.h"
#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Files/CXFileUtilities.h"
#include "Core/Progress/CTimePoller.h"
#include "Core/Utilities/CResourceUtilities.h"
#include "GUI/Toolkit/Controls/CXControlWrapper.h"
#include "GUI/Toolkit/Controls/CXStaticTextWrapper.h"
#include "GUI/Toolkit/Text/CXTextControl.h"
#include "GUI/Toolkit/Views/CXButton.h"
#include "GUI/Toolkit/Views/CXFailures.h"
#include "GUI/Toolkit/Views/CXPlaceholder.h"
#include "GUI/Toolkit/Views/CXViewCreator.h"
#include "Toolbox/Controls.h"
#include "Toolbox/Dialogs.h"
#include "Toolbox/HIView.h"

namespace {

const CFStringRef kTable = CFSTR("BatchProcessor");
// Releases a CFString the holder owns when the scope ends. It must not be copied, since both
// copies would release the same reference.
struct OwnedText {
  CFStringRef ref = nullptr;
  ~OwnedText() {
    if (ref != nullptr) CFRelease(ref);
  }
};

// A wrapper of the control (signature, ID) under the root; null when the nib has none.
template <class Wrapper>
std::unique_ptr<Wrapper> WrapControl(HIViewRef inRoot, OSType inSignature, SInt32 inID) {
  HIViewRef control = nullptr;
  if (inRoot == nullptr || HIViewFindByID(inRoot, ControlID{inSignature, inID}, &control) != noErr ||
      control == nullptr)
    return nullptr;
  return std::make_unique<Wrapper>(control);
}

// The control's receiver is the strip, and its message its own ID.
template <class View>
View* Bind(View* inView, SInt32 inID, CReceiver* inStrip) {
  // A control that could not be made passes through as null, so the members filled from here may
  // be null and need a test before use.
  if (inView == nullptr) return nullptr;
  inView->SetValueMessage(inID);
  inView->AddReceiver(inStrip);
  return inView;
}

// Takes a Pascal string, whose first byte is its length.
void ShowText(CXView* inView, const unsigned char* inText) {
  if (inView != nullptr) inView->SetDescriptor(inText);
}

}  // namespace

CXBatchProcessorCntrlGUI::CXBatchProcessorCntrlGUI(HIViewRef inView) : CXView(inView) {}

// Undoes the registration made in FinishCreate; otherwise the poller would keep a pointer to a
// destroyed strip.
CXBatchProcessorCntrlGUI::~CXBatchProcessorCntrlGUI() { CTimePoller::RemoveReceiverToTimePoller(this); }

CFStringRef CXBatchProcessorCntrlGUI::GetClassID() {
  // Made once, on the first call, so registration and creation use the same class ID string.
  static const CFStringRef sID = MakeClassID("CXBatchProcessorCntrlGUI");
  return sID;
}

OSStatus CXBatchProcessorCntrlGUI::RegisterClass() { return RegisterViewClass<CXBatchProcessorCntrlGUI>(GetClassID()); }

SInt32 CXBatchProcessorCntrlGUI::Create(HIViewRef* outView, const CGRect* inFrame, HIViewRef inParent,
                                        CXBatchProcessorCntrlGUI** outObject, HIViewRef inPlaceholder) {
  // Tested here because the frame is dereferenced in the next call.
  if (inFrame == nullptr) return err_NilPointer;
  return CXViewCreator<CXBatchProcessorCntrlGUI>::Create(outView, GetClassID(), nullptr, *inFrame, inParent, outObject,
                                                         inPlaceholder);
}

SInt32 CXBatchProcessorCntrlGUI::FinishCreate(ControlRef inPlaceholder) {
  // A failure of the base is thrown, not returned, and stops the strip before it has looked up a
  // control.
  ThrowIfOSStatus_(CXView::FinishCreate(inPlaceholder));
  // The strip's controls are the window's, around the placeholder; the strip stays behind them.
  HIViewRef root = inPlaceholder != nullptr ? HIViewGetSuperview(inPlaceholder) : HIViewGetSuperview(GetViewRef());
  // With no sibling named, "below" means the bottom of the stack, so the strip does not cover the
  // controls it serves.
  HIViewSetZOrder(GetViewRef(), kHIViewZOrderBelow, nullptr);
  // Step n has its switch and edit button at index n and at ID first + n.
  // ListenToMessageFromController and UpdateFuncSettings rely on this numbering.
  for (SInt32 n = 0; n < kSteps; ++n) {
    mSwitches[size_t(n)] = Bind(CXCreateInPlaceOf<CXToggleButton, CXToggleButtonPrms>(root, kCXToggleButtonKind,
                                                                                       kFirstSwitch + n),
                                kFirstSwitch + n, this);
    mEditButtons[size_t(n)] = Bind(
        CXCreateInPlaceOf<CXButton, CXButtonPrms>(root, kCXButtonKind, kFirstEditButton + n), kFirstEditButton + n, this);
  }
  // The index fixes what each text shows: UpdateOutFileSettings writes format, bits, channels,
  // rate and quality to 0 through 4 in that order.
  for (SInt32 i = 0; i < 5; ++i)
    mOutputTexts[size_t(i)] = Bind(CXCreateInPlaceOf<CXTextControl, CXTextControlPrms>(root, kCXTextControlKind,
                                                                                       kFirstOutputText + i),
                                   kFirstOutputText + i, this);
  mAddExtension = Bind(CXCreateInPlaceOf<CXToggleButton, CXToggleButtonPrms>(root, kCXToggleButtonKind,
                                                                             kAddExtensionSwitch),
                       kAddExtensionSwitch, this);
  mFolderText = WrapControl<CXStaticTextWrapper>(root, 'stTW', kFolderText);
  mStatusText = WrapControl<CXStaticTextWrapper>(root, 'stTW', kStatusText);
  if (mStatusText != nullptr) {
    OwnedText stop{CResourceUtilities::GetStringByID(kTable, CFSTR("Stop"))};
    // The literal is the fallback when the string table has no "Stop" entry.
    mStatusText->SetDescriptor(stop.ref != nullptr ? stop.ref : CFSTR("STOP"));
  }
  // These buttons are not stored, as the strip only needs their messages and never sets their
  // state.
  for (SInt32 id : {SInt32(kOutputButton), SInt32(kRemoveButton), SInt32(kClearButton), SInt32(kRunAllButton),
                    SInt32(kRunSelectedButton)})
    Bind(CXCreateInPlaceOf<CXButton, CXButtonPrms>(root, kCXButtonKind, id), id, this);
  mProgressBar = WrapControl<CXControlWrapper>(root, 'ctrW', kProgressBar);
  if (mProgressBar != nullptr) {
    mProgressBar->SetMinValue(0);
    mProgressBar->SetMaxValue(kBarMaximum);
    mProgressBar->SetValue(0);
  }
  // Registered last, once the controls are in place.
  CTimePoller::AddReceiverToTimePoller(this);
  return noErr;
}

CBatchProcessor* CXBatchProcessorCntrlGUI::GetBatchProcessor() const {
  // Null both without a manager and for a manager of another type, so callers test the result
  // before using it.
  return dynamic_cast<CBatchProcessor*>(GetManager());
}

SInt16 CXBatchProcessorCntrlGUI::SendToEngine(SInt32 inCommand, void* ioParam) {
  CBatchProcessor* engine = GetBatchProcessor();
  if (engine == nullptr) return SInt16(err_NilPointer);
  const SInt16 result = engine->DoCommand(inCommand, ioParam);
  // The failure is reported here in one place, and the code still goes back to the caller.
  if (result != noErr) DoErrorDebug("CXBatchProcessorCntrlGUI: the engine's command failed", result);
  return result;
}

// Receives the three commands the sheets send on OK. The parameter is a local of the sheet's
// DoClose, so it is handed on at once and not stored.
Boolean CXBatchProcessorCntrlGUI::ObeyCommand(SInt32 inCommand, void* ioParam) {
  switch (inCommand) {
    case kBPCmd_SetNormalizeTo:
    case kBPCmd_SetFades:
    case kBPCmd_SetFileFormat:
      SendToEngine(inCommand, ioParam);
      // True says that the command was handled here, whatever result the engine gave; SendToEngine
      // has already reported a failure.
      return true;
    default:
      return CCommandHandler::ObeyCommand(inCommand, ioParam);
  }
}

SInt16 CXBatchProcessorCntrlGUI::AskToRemove(bool inAll) {
  CBatchProcessor* engine = GetBatchProcessor();
  // Without an engine there is nothing to remove, so this counts as success and no question is
  // asked.
  if (engine == nullptr) return 0;
  return AskAndRemoveBatchItems(*engine, inAll ? EBatchRemoval::All : EBatchRemoval::Selected, GetOwner(), true);
}

SInt16 CXBatchProcessorCntrlGUI::ListenToMessageFromController(SInt32 inMessage, void* ioParam) {
  if (GetManager() == nullptr) return CAudioGeneratorGUI::ListenToMessageFromController(inMessage, ioParam);
  // The IDs of the step switches are consecutive, so subtracting the first gives the step:
  // kFirstSwitch + 2 is step 2. The upper bound is exclusive.
  if (inMessage >= kFirstSwitch && inMessage < kFirstSwitch + kSteps) {
    // The parameter is the switch's new value as an SInt32; a null one counts as off.
    const bool on = ioParam != nullptr && *static_cast<SInt32*>(ioParam) != 0;
    SInt32 flag = inMessage - kFirstSwitch;
    // The command says on or off, and the parameter carries only the step number.
    return SendToEngine(on ? kBPCmd_SetFunctionOn : kBPCmd_SetFunctionOff, &flag);
  }
  switch (inMessage) {
    case kFadesEditButton:
      return SInt16(DoEditFadeInOut());
    case kNormalizeEditButton:
      return SInt16(DoEditNormalizeTo());
    case kRemoveButton:
      return AskToRemove(false);
    case kClearButton:
      return AskToRemove(true);
    case kAddExtensionSwitch: {
      // This command is given a single byte, unlike the step commands above, which are given an
      // SInt32.
      UInt8 flag = ioParam != nullptr && *static_cast<SInt32*>(ioParam) != 0 ? 1 : 0;
      return SendToEngine(kBPCmd_SetAddFileExtension, &flag);
    }
    case kOutputButton:
      return SInt16(DoSetFileFormat());
    case kRunAllButton:
      return SendToEngine(kBPCmd_ProcessAll, nullptr);
    case kRunSelectedButton:
      return SendToEngine(kBPCmd_ProcessSelected, nullptr);
    default:
      return 0;  // the other edit buttons, the texts
  }
}

SInt16 CXBatchProcessorCntrlGUI::ListenFromManager(SInt32 inMessage, const void* inParam) {
  switch (inMessage) {
    case kBPCmd_Reset:
    // A reset or a preset can change the steps as well as the output format, so both groups are
    // read again.
    case kBPCmd_LoadPreset:
      UpdateFuncSettings();
      return UpdateOutFileSettings();
    // The texts follow this message, not the sheet's OK: ObeyCommand only forwards the record and
    // leaves the display alone.
    case kBPCmd_SetFileFormat:
      return UpdateOutFileSettings();
    case kBPCmd_SetDestinationFolder:
      return UpdateDestFolder();
    case kBPMsg_StatusText:
      // the text's own control redraws (at once with the next progress): the rest of the strip is as it was
      if (mStatusText != nullptr && inParam != nullptr) mStatusText->SetDescriptor(static_cast<CFStringRef>(inParam));
      return 0;
    case kBPMsg_Progress:
      // the run holds the main thread: the status text is drawn at once, and only it (the bar draws
      // itself as its value changes)
      if (mProgressBar != nullptr && inParam != nullptr) {
        const float fraction = *static_cast<const float*>(inParam);
        // The fraction is scaled to the bar's range, so 0.5 puts the bar at half of kBarMaximum.
        // NaN and infinity are caught first, because lround has no defined result for them.
        mProgressBar->SetValue(std::isfinite(fraction) ? SInt32(std::lround(fraction * kBarMaximum)) : 0);
      }
      if (mStatusText != nullptr && mStatusText->GetControlRef() != nullptr) HIViewRender(mStatusText->GetControlRef());
      return 0;
    default:
      return CAudioGeneratorGUI::ListenFromManager(inMessage, inParam);
  }
}

// Fills the whole strip from the engine. Only the folder's result is returned; those of the first
// two updates are dropped.
SInt16 CXBatchProcessorCntrlGUI::SetManagerSelf() {
  UpdateFuncSettings();
  UpdateOutFileSettings();
  return UpdateDestFolder();
}

SInt32 CXBatchProcessorCntrlGUI::DoEditNormalizeTo() {
  CBatchProcessor* engine = GetBatchProcessor();
  if (engine == nullptr) return err_NilPointer;
  // Returns as soon as the sheet is shown, so 0 does not mean that a level was chosen. The new
  // level arrives later through ObeyCommand, with this strip as the sheet's handler.
  return CXBPNormalizeToDLG::ExecuteDialog(GetOwner(), this, double(engine->GetNormalizeToValue()));
}

SInt32 CXBatchProcessorCntrlGUI::DoEditFadeInOut() {
  CBatchProcessor* engine = GetBatchProcessor();
  if (engine == nullptr) return err_NilPointer;
  return CXBPFadeInOutDLG::ExecuteDialog(GetOwner(), this, engine->GetFadeInValue(), engine->GetFadeOutValue(),
                                         engine->GetFadeInCurveExp(), engine->GetFadeOutCurveExp());
}

SInt32 CXBatchProcessorCntrlGUI::DoSetFileFormat() {
  CBatchProcessor* engine = GetBatchProcessor();
  if (engine == nullptr) return err_NilPointer;
  // A local is enough, although the sheet stays open after this function returns: its Initialize
  // copies the record.
  CBatchProcessor::OutFilePrms prms;
  engine->GetFileFormat(&prms);
  return CXBPOutFilePrmsDLG::ExecuteDialog(GetOwner(), this, &prms);
}

SInt16 CXBatchProcessorCntrlGUI::UpdateOutFileSettings() {
  CBatchProcessor* engine = GetBatchProcessor();
  if (engine == nullptr) return SInt16(err_NilPointer);
  Str255 text;
  const auto show = [&](size_t inIndex, SInt16 (CBatchProcessor::*inGetter)(unsigned char*)) {
    // The buffer is shared by all five getters. Setting the length byte to 0 first means a getter
    // that writes nothing shows an empty text, not the previous getter's.
    text[0] = 0;
    (engine->*inGetter)(text);
    ShowText(mOutputTexts[inIndex], text);
  };
  show(0, &CBatchProcessor::GetOutFileFileFormat);
  show(1, &CBatchProcessor::GetOutFileBitsFormat);
  show(2, &CBatchProcessor::GetOutFileChannelsFormat);
  show(3, &CBatchProcessor::GetOutFileSampleRate);
  show(4, &CBatchProcessor::GetOutFileSRCQuality);
  if (mAddExtension != nullptr) mAddExtension->SetValue(engine->GetAddFileExtension() != 0 ? 1 : 0, 0);
  Invalidate();
  return 0;
}

SInt16 CXBatchProcessorCntrlGUI::UpdateFuncSettings() {
  CBatchProcessor* engine = GetBatchProcessor();
  if (engine == nullptr) return SInt16(err_NilPointer);
  // n is the same step number that the switches send, so each switch shows the state its own click
  // changes.
  for (SInt32 n = 0; n < kSteps; ++n)
    if (CXToggleButton* toggle = mSwitches[size_t(n)]) toggle->SetValue(engine->GetIsFuncOnByID(n) != 0 ? 1 : 0, 0);
  return 0;
}

SInt16 CXBatchProcessorCntrlGUI::UpdateDestFolder() {
  if (GetBatchProcessor() == nullptr || mFolderText == nullptr) return SInt16(err_NilPointer);
  // Zeroed first, so the path lookup never reads an uninitialized reference.
  FSRef folder{};
  CBatchProcessor::GetDesFolderSpecifier(&folder);
  OwnedText path{CXFileUtilities::FSRefGetFullPathName(&folder)};
  // A folder without a path clears the text, so the former folder does not stay on display.
  mFolderText->SetDescriptor(path.ref != nullptr ? path.ref : CFSTR(""));
  return 0;
}
