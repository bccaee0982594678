/*
 * Runs the sheet that holds an offline effect's pane, its preview transport, program strip and
 * balance slider, and hands the edit to the command handler when confirmed. ExecuteDialog makes
 * the sheet; Initialize takes references to the effect, the parameter record and its selection,
 * then builds the parts. DoClose stops the preview, sends the stored message or runs the cancel
 * action, and lets the references go. Initialize fills the members for effect, message and
 * selection, and ReleaseMessage empties them, which makes repeated release harmless.
 */
#include "GUI/Effects/CXOffLineEfxPlugDLG.h"

#include <algorithm>
#include <memory>

#include "AudioFiles/CEditParameters.h"
#include "ClassLib/LException.h"
#include "Core/EditModel/CAudioSelection.h"
#include "Core/Errors/CAppError.h"
#include "Editor/Window/CXAudioGeneratorPlayCtrlGUI.h"
#include "Editor/Sheets/CXEditorSheet.h"
#include "Editor/Sheets/CX_XPasteDLG.h"
#include "Effects/Hosting/CAudioEffect.h"
#include "Effects/Hosting/CAudioEffectPrgControl.h"
#include "Effects/Previewers/CAEPreviewer.h"
#include "GUI/Effects/CXAUPlugInGUI.h"
#include "GUI/Effects/CXAudioEffectGUI.h"
#include "GUI/Effects/CXAudioEffectPrgCntrlGUI.h"
#include "GUI/Effects/CXEffectPanes.h"
#include "GUI/Toolkit/Decor/CXImage.h"
#include "GUI/Toolkit/Sliders/CXStandardSlider.h"
#include "GUI/Toolkit/Views/CXFailures.h"
#include "GUI/Toolkit/Views/CXView.h"
#include "GUI/Toolkit/Views/CXViewCreator.h"
#include "Toolbox/HIView.h"

namespace {

}  // namespace

CXOffLineEfxPlugDLG::CXOffLineEfxPlugDLG(WindowRef inParent, CCommandHandler* inHandler)
    : CXEfxPlugDLG(CFSTR("CXOffLineEfxPlugDLG"), kCXAudioEditorNib, inParent, inHandler) {}

CXOffLineEfxPlugDLG::~CXOffLineEfxPlugDLG() {
  // ReleaseMessage still uses mPane to detach the effect, so it comes before DisposeParts. After
  // DoClose has released everything, it finds nothing left to let go.
  ReleaseMessage();
  DisposeParts();
}

SInt32 CXOffLineEfxPlugDLG::ExecuteDialog(WindowRef inParent, CCommandHandler* inHandler, CXViewNibInfoID* inPane,
                                          CAudioEffect* inEffect, CAEPreviewer* inPreviewer, UInt8 inBalance,
                                          UInt8 inPrograms, ProcessEfxMsg* inMessage, std::function<void()> inOnCancel) {
  return CXReportFailures("CXOffLineEfxPlugDLG::ExecuteDialog failed", [&]() -> SInt32 {
    // A null effect or handler ends the call before a sheet exists; the caller gets the error code
    // and the cancel action is not run.
    ThrowIfNil_(inEffect);
    ThrowIfNil_(inHandler);
    std::unique_ptr<CXOffLineEfxPlugDLG> sheet = CXEditorSheet::Make<CXOffLineEfxPlugDLG>(inParent, inHandler);
    // The action is stored before Initialize, so a sheet whose building fails can still run it
    // when cancelled.
    sheet->SetCancelAction(std::move(inOnCancel));
    // A sheet that could not be built whole is shown all the same (OK disabled), so that it can be cancelled.
    sheet->Initialize(inPane, inEffect, inPreviewer, inBalance, inPrograms, inMessage);
    // Ownership passes to Show, and the local pointer must not be used afterwards. The sheet is
    // deleted when it closes.
    CXEditorSheet::Show(std::move(sheet));
    return 0;
  });
}

SInt32 CXOffLineEfxPlugDLG::FinishCreate() {
  return CXReportFailures("CXOffLineEfxPlugDLG::FinishCreate failed", [&]() -> SInt32 {
    ThrowIfOSStatus_(CXEfxPlugDLG::FinishCreate());
    ThrowIfOSStatus_(ActivateInterface('hdlk'));
    return 0;
  });
}

OSStatus CXOffLineEfxPlugDLG::HandleKeyDown(EventHandlerCallRef, char inCharCode, UInt32, UInt32, UInt32) {
  auto* rows = dynamic_cast<CXAUPlugInNoEditorGUI*>(GetAudioEffectGUI());
  // Only the pane of parameter rows scrolls by key. With another pane, or a key its list does not
  // take, the event is reported as unhandled.
  return rows != nullptr && rows->GetRowsList().ScrollByKey(inCharCode) ? OSStatus(noErr) : OSStatus(eventNotHandledErr);
}

void CXOffLineEfxPlugDLG::HideControl(OSType inSignature, SInt32 inID) {
  if (ControlRef control = FindControlByID(inSignature, inID); control != nullptr) HIViewSetVisible(control, false);
}

void CXOffLineEfxPlugDLG::MakeImage(SInt32 inID) {
  ControlRef placeholder = FindControlByID(kCXOffLineEfxImageSignature, inID);
  if (placeholder == nullptr) return;
  SInt32 error = 0;
  CXImage* image = CXViewCreator<CXImage, CXImagePrms>::Create(placeholder, nullptr, 1, &error);
  // A null view with an error of 0 must still throw a failure, hence the nil-pointer code as a
  // fallback.
  if (image == nullptr) Throw_(error != 0 ? error : SInt32(err_NilPointer));
  ThrowIfOSStatus_(HIViewSetZOrder(image->GetViewRef(), kHIViewZOrderBelow, nullptr));
}

void CXOffLineEfxPlugDLG::MakePane(const CXViewNibInfoID& inPane, CAudioEffect* inEffect) {
  // The pane's nib window lends its placeholder (whose subviews the pane takes) and its title; it goes
  // at the end.
  CXWindow source(inPane.mNibName, inPane.mWindowName);
  if (source.GetWindowRef() == nullptr) Throw_(source.GetCreationStatus() != noErr ? source.GetCreationStatus() : SInt32(err_NilPointer));
  ControlRef root = source.GetRootControl();
  ThrowIfNil_(root);
  HIViewRef placeholder = nullptr;
  ThrowIfOSStatus_(HIViewFindByID(root, ControlID{inPane.mSignature, inPane.mID}, &placeholder));
  ThrowIfNil_(placeholder);
  // The signature selects the maker, so one that CXEffectPanes does not know fails here, before a
  // pane is made.
  const CXEffectPane* pane = CXEffectPanes::Find(inPane.mSignature);
  ThrowIfNil_(pane);
  SInt32 error = 0;
  // The placeholder belongs to the temporary window, but the pane is made under this sheet's root
  // and so outlives that window.
  mPane = pane->create(placeholder, GetRootControl(), &error);
  if (mPane == nullptr) Throw_(error != 0 ? error : SInt32(err_NilPointer));
  ThrowIfOSStatus_(mPane->PlaceInSuperviewAt(0, 0, 0));
  // A window shared by several commands has no title of its own: the sheet is named as the step it makes.
  if (CFStringRef title = source.GetDescriptor(); title != nullptr) {
    if (CFStringGetLength(title) > 0) SetDescriptor(title);
    else if (mMessage.mUndoName != nullptr) SetDescriptor(mMessage.mUndoName);
    CFRelease(title);
  } else if (mMessage.mUndoName != nullptr) {
    SetDescriptor(mMessage.mUndoName);
  }
  // The effect is attached last, when the pane is already created and placed.
  ThrowIfOSStatus_(mPane->SetManager(inEffect));
}

SInt32 CXOffLineEfxPlugDLG::Initialize(CXViewNibInfoID* inPane, CAudioEffect* inEffect, CAEPreviewer* inPreviewer,
                                       UInt8 inBalance, UInt8 inPrograms, ProcessEfxMsg* inMessage) {
  const SInt32 result = CXReportFailures("CXOffLineEfxPlugDLG::Initialize failed", [&]() -> SInt32 {
    // The window is finished before the arguments are checked, because ExecuteDialog shows the
    // sheet even when a check below fails.
    ThrowIfOSStatus_(FinishCreate());
    ThrowIfNil_(inPane);
    ThrowIfNil_(inEffect);
    ThrowIfNil_(inPreviewer);
    ThrowIfNil_(inMessage);
    // Anything held from an earlier call is let go before the members are overwritten.
    ReleaseMessage();
    KeepPreviewer(inPreviewer);
    // Each pointer is stored together with its reference, one after another, so a throw part way
    // leaves ReleaseMessage exactly what was taken. If mPrms is null, for instance, the effect is
    // held and mMessage is still empty.
    mEffect = inEffect;
    mEffect->AddRef(this);
    ThrowIfNil_(inMessage->mPrms);
    ThrowIfNil_(inMessage->mPrms->mAudioSelection);
    // This copies pointers only. The record, the selection and the undo name therefore each get a
    // reference of their own, matched in ReleaseMessage.
    mMessage = *inMessage;
    mMessage.mPrms->AddRef(this);
    // The selection is also kept apart from the record, so that ReleaseMessage can release the one
    // it holds even if the record points elsewhere by then.
    mSelection = mMessage.mPrms->mAudioSelection;
    mSelection->AddRef(this);
    if (mMessage.mUndoName != nullptr) CFRetain(mMessage.mUndoName);

    ControlRef root = GetRootControl();
    ThrowIfNil_(root);
    // The root has to accept subviews before the images and the pane are put into it.
    ThrowIfOSStatus_(HIViewChangeFeatures(root, kHIViewFeatureAllowsSubviews, 0));
    ThrowIfOSStatus_(SetManager(inEffect));
    if (inBalance == 0) {
      HideControl(kCXOffLineEfxBalanceSignature, kCXOffLineEfxBalanceLabel);
    } else {
      MakeImage(kCXOffLineEfxBalanceImage);
    }
    if (inPrograms == 0) {
      HideControl(kCXOffLineEfxProgramsSignature, kCXOffLineEfxPrograms);
    } else {
      MakeImage(kCXOffLineEfxProgramsImage);
    }
    MakeImage(kCXOffLineEfxTransportImage);
    if (ControlRef slider = FindControlByID(kCXOffLineEfxBalanceSignature, kCXOffLineEfxBalanceSlider)) {
      mBalanceSlider = std::make_unique<CXSliderController>(slider);
      // Without balance the slider is only hidden; its controller still exists and is passed to
      // the pane below.
      if (inBalance == 0) mBalanceSlider->Hide();
    }
    mProgramControl = std::make_unique<CAudioEffectPrgControl>();
    mProgramControl->SetAudioEffect(inEffect);
    if (ControlRef strip = FindControlByID(kCXOffLineEfxProgramsSignature, kCXOffLineEfxPrograms)) {
      mProgramStrip = std::make_unique<CXAudioEffectPrgCntrlGUI>();
      ThrowIfOSStatus_(mProgramStrip->FinishCreate(strip));
      ThrowIfOSStatus_(mProgramStrip->SetManager(mProgramControl.get()));
      if (inPrograms == 0) HIViewSetVisible(strip, false);
    }
    mTransport = std::make_unique<CXAudioGeneratorPlayCtrlGUI>();
    ThrowIfOSStatus_(mTransport->FinishCreate(FindControlByID(kCXOffLineEfxTransportSignature, kCXOffLineEfxTransport)));
    ThrowIfOSStatus_(mTransport->SetManager(inPreviewer));

    MakePane(*inPane, inEffect);
    CGSize size{};
    mPane->GetFrameSize(size);
    // The window sizes are 16-bit, so both are capped at 32767. The width is the pane's plus the
    // side area, and a pane lower than the minimum height gets that minimum.
    const SInt16 width = SInt16(std::min<float>(size.width + float(kCXOffLineEfxSideWidth), 32767));
    const SInt16 height = SInt16(std::clamp<float>(size.height, float(kCXOffLineEfxMinimumHeight), 32767.0f));
    // Minimum and maximum are equal, which fixes the size of the sheet.
    Rect limits{height, width, height, width};
    SetMinMaxSize(limits);
    // The base class must be named here: this class's own DoResizeEffectViewTo does nothing, and
    // calling that would leave the size unchanged.
    ThrowIfOSStatus_(CXEfxPlugDLG::DoResizeEffectViewTo(width, height));
    HIViewSetVisible(mPane->GetViewRef(), true);
    if (mBalanceSlider != nullptr) mPane->SetEfxBalanceSlider(mBalanceSlider.get());
    // Set only after every step has succeeded. DoClose refuses to send the edit while it is false.
    mBuilt = true;
    return 0;
  });
  if (result != 0) DisableControlByID(ControlID{kCXOffLineEfxButtonSignature, kCXOffLineEfxOK});
  return result;
}

void CXOffLineEfxPlugDLG::Show() {
  // A missing effect is reported but does not stop the sheet from being shown, so it can still be
  // cancelled.
  if (mEffect == nullptr) {
    DoErrorDebug("CXOffLineEfxPlugDLG::Show: no effect", err_NilPointer);
  } else if (mEffect->HasCustomEditor() && !mEffect->IsEditorOpen() &&
             dynamic_cast<CXAUPlugInEditorGUI*>(mPane) == nullptr) {
    // The editor pane has opened (or tried to open) the editor in itself: no second one over it.
    mEffect->EditorOpen(GetWindowRef());
  }
  CXEfxPlugDLG::Show();
  Invalidate();
}

// Answers success without resizing, so the size Initialize set through the base version stays.
SInt32 CXOffLineEfxPlugDLG::DoResizeEffectViewTo(SInt16, SInt16) { return 0; }

SInt16 CXOffLineEfxPlugDLG::ListenToMessageFromController(SInt32 inMessage, void* ioParam) {
  if (inMessage == kCXOffLineEfxOK || inMessage == kCXOffLineEfxCancel) {
    // The button's message is turned into a standard OK or Cancel command, so a click is handled
    // by HandleCommand like any other command.
    HICommandExtended command{};
    command.attributes = kHICommandFromControl;
    command.commandID = inMessage == kCXOffLineEfxOK ? kHICommandOK : kHICommandCancel;
    command.source.control = FindControlByID(kCXOffLineEfxButtonSignature, inMessage);
    HandleCommand(command);  // closes and deletes the sheet
    // The sheet is gone by now, so no member may be used after HandleCommand.
    return 0;
  }
  return CTimePollReceiver::ListenToMessageFromController(inMessage, ioParam);
}

SInt32 CXOffLineEfxPlugDLG::DoClose() {
  const SInt32 sent = CXReportFailures("CXOffLineEfxPlugDLG::DoClose failed", [&]() -> SInt32 {
    Hide();
    // The preview ends before the file is edited.
    if (mPreviewer != nullptr) mPreviewer->DoCommand(kAEPreviewerCmd_Deactivate, nullptr);
    // The edit is sent only for OK on a completely built sheet with a command handler; in all
    // other cases the cancel action runs, if there is one.
    if (GetResult() == 1 && mBuilt && GetCommandHandler() != nullptr) {
      GetCommandHandler()->ObeyCommand(kCXProcessEfxCommand, &mMessage);
    } else if (mOnCancel) {
      // The action is moved to a local and the member cleared before the call, so it runs at most
      // once and does not depend on the member while running.
      const std::function<void()> cancel = std::move(mOnCancel);
      mOnCancel = nullptr;
      cancel();
    }
    // The handler receives a pointer to mMessage, so the references are released only after
    // ObeyCommand returns. If that call throws, the destructor releases them.
    ReleaseMessage();
    return 0;
  });
  const SInt32 closed = CXEfxPlugDLG::DoClose();  // deletes the sheet
  // Both codes are locals because the sheet no longer exists. A failure to send takes precedence
  // over a failure to close.
  return sent != 0 ? sent : closed;
}

void CXOffLineEfxPlugDLG::ReleaseMessage() {
  // The views let go of the effect before the effect may go.
  if (mPane != nullptr && mPane->GetManager() != nullptr) mPane->SetManager(nullptr);
  if (GetManager() != nullptr) SetManager(nullptr);
  if (mMessage.mUndoName != nullptr) CFRelease(mMessage.mUndoName);
  if (mSelection != nullptr) {
    // A record that someone else still holds never points at a selection that may have gone.
    if (mMessage.mPrms != nullptr && mMessage.mPrms->mAudioSelection == mSelection) mMessage.mPrms->mAudioSelection = nullptr;
    mSelection->Release(this);
  }
  if (mMessage.mPrms != nullptr) mMessage.mPrms->Release(this);
  if (mEffect != nullptr) mEffect->Release(this);
  // Emptying the members, together with the null checks above, keeps a second call from releasing
  // anything twice.
  mMessage = ProcessEfxMsg{};
  mSelection = nullptr;
  mEffect = nullptr;
}
