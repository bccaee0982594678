#include "Editor/Sheets/CX_XPasteDLG.h"

#include "AudioFiles/CEditParameters.h"
#include "Core/EditModel/CAudioSelection.h"
#include "Core/Errors/CAppError.h"
#include "Editor/Sheets/CXEditorSheet.h"
#include "Editor/Sheets/CXSheetFields.h"
#include "Effects/Hosting/CAudioEffect.h"
#include "Toolbox/HIView.h"

namespace {
CX_XPastePaneCreator sPaneCreator = nullptr;
}  // namespace

CX_XPastePaneCreator CX_XPasteDLG::SetPaneCreator(CX_XPastePaneCreator inCreator) {
  const CX_XPastePaneCreator before = sPaneCreator;
  sPaneCreator = inCreator;
  return before;
}

CX_XPasteDLG::CX_XPasteDLG(WindowRef inParent, CCommandHandler* inHandler)
    : CXSheetDLG(kCXAudioEditorNib, CFSTR("CX_XPasteDLG"), inParent, inHandler) {}

CX_XPasteDLG::~CX_XPasteDLG() { ReleaseRequest(); }

void CX_XPasteDLG::ReleaseRequest() {
  // The pane lets go of the effect before the effect may go.
  if (mPane != nullptr && mPane->GetManager() != nullptr) mPane->SetManager(nullptr);
  if (mEffect != nullptr) mEffect->Release(this);
  mEffect = nullptr;
  if (mSelection != nullptr) {
    if (mRequest.mPrms != nullptr && mRequest.mPrms->mAudioSelection == mSelection) {
      mRequest.mPrms->mAudioSelection = nullptr;
    }
    mSelection->Release(this);
  }
  mSelection = nullptr;
  if (mRequest.mPrms != nullptr) mRequest.mPrms->Release(this);
  mRequest = ProcessEfxMsg{};
}

SInt32 CX_XPasteDLG::ExecuteDialog(WindowRef inParent, CCommandHandler* inHandler, ProcessEfxMsg* inRequest) {
  return CXReportFailures("CX_XPasteDLG::ExecuteDialog failed", [&]() -> SInt32 {
    ThrowIfNil_(inRequest);
    ThrowIfNil_(inParent);
    ThrowIfNil_(inHandler);
    std::unique_ptr<CX_XPasteDLG> sheet = CXEditorSheet::Make<CX_XPasteDLG>(inParent, inHandler);
    sheet->Initialize(inRequest);
    CXEditorSheet::Show(std::move(sheet));
    return 0;
  });
}

SInt32 CX_XPasteDLG::FinishCreate() {
  return CXReportFailures("CX_XPasteDLG::FinishCreate failed", [&]() -> SInt32 {
    ThrowIfOSStatus_(CXSheetDLG::FinishCreate());
    if (mPane != nullptr) return 0;
    ControlRef placeholder = CXSheetFields::Find(*this, kCX_XPastePaneSignature, kCX_XPastePane);
    ThrowIfOSStatus_(HIViewChangeFeatures(placeholder, kHIViewFeatureAllowsSubviews, 0));
    ThrowIfNil_(sPaneCreator);
    SInt32 error = 0;
    mPane = sPaneCreator(placeholder, nullptr, 1, &error);
    ThrowIfNil_(mPane);
    return 0;
  });
}

SInt32 CX_XPasteDLG::Initialize(ProcessEfxMsg* inRequest) {
  return CXReportFailures("CX_XPasteDLG::Initialize failed", [&]() -> SInt32 {
    ThrowIfNil_(inRequest);
    ThrowIfOSStatus_(FinishCreate());
    CEditParameters* prms = inRequest->mPrms;
    ThrowIfNil_(prms);
    auto* effectPrms = dynamic_cast<CEPrmsProcessEffx*>(prms);
    ThrowIfNil_(effectPrms);
    ThrowIfNil_(effectPrms->mEffect);
    ThrowIfNil_(prms->mAudioSelection);
    ReleaseRequest();
    mRequest = *inRequest;
    mEffect = effectPrms->mEffect;
    mSelection = prms->mAudioSelection;
    prms->AddRef(this);
    mSelection->AddRef(this);
    mEffect->AddRef(this);
    if (mPane != nullptr) ThrowIfOSStatus_(mPane->SetManager(mEffect));
    return 0;
  });
}

SInt32 CX_XPasteDLG::DoClose() {
  const SInt32 sent = CXReportFailures("CXSheetDLG::DoClose FAILED", [&]() -> SInt32 {
    Hide();
    if (GetCommandHandler() != nullptr && GetResult() == 1) {
      GetCommandHandler()->ObeyCommand(kCXProcessEfxCommand, &mRequest);
    }
    return 0;
  });
  const SInt32 closed = CXSheetDLG::DoClose();  // deletes the sheet, releasing the references
  return sent != 0 ? sent : closed;
}
