#include "GUI/Effects/CXAUPlugInGUI.h"

#include <algorithm>

#include "ClassLib/LException.h"
#include "Core/Errors/ResultCodes.h"
#include "Effects/Hosting/CAudioEffect.h"
#include "GUI/Effects/CXAudioEffectParamGUI.h"
#include "GUI/Toolkit/Views/CXFailures.h"
#include "Toolbox/HIView.h"

SInt32 CXAUPlugInGUI::FinishCreate(ControlRef inPlaceholder) {
  return CXReportFailures("CXAUPlugInGUI::FinishCreate failed", [&]() -> SInt32 {
    ThrowIfOSStatus_(CXDSPEffectGUI::FinishCreate(inPlaceholder));
    ThrowIfOSStatus_(HIViewChangeFeatures(GetViewRef(), kHIViewFeatureAllowsSubviews, 0));
    if (inPlaceholder != nullptr) ThrowIfOSStatus_(AddAllSubviewsFromView(inPlaceholder));
    return 0;
  });
}

// ---------------------------------------------------------------------------------------------------
// The plug-in's own editor

CFStringRef CXAUPlugInEditorGUI::GetClassID() {
  static const CFStringRef sID = MakeClassID("CXAUPlugInEditorGUI");
  return sID;
}

OSStatus CXAUPlugInEditorGUI::RegisterClass() { return RegisterViewClass<CXAUPlugInEditorGUI>(GetClassID()); }

SInt16 CXAUPlugInEditorGUI::SetManagerSelf() {
  if (GetManager() == nullptr) return 0;  // let go of its plug-in
  CAudioEffect* effect = GetAudioEffect();
  if (effect == nullptr) return SInt16(kResultMissingObject);
  CXReportFailures("CXAUPlugInEditorGUI::SetManagerSelf failed", [&]() -> SInt32 {
    ThrowIfOSStatus_(effect->EditorOpen(GetControlOwner(GetViewRef())));
    Rect editor{};
    ThrowIfOSStatus_(effect->GetEditorRect(&editor));
    if (editor.right > editor.left && editor.bottom > editor.top)
      ResizeFrameTo(float(editor.right - editor.left), float(editor.bottom - editor.top), 0);
    return 0;
  });
  return 0;
}

// ---------------------------------------------------------------------------------------------------
// The generic rows

CXAUPlugInNoEditorGUI::~CXAUPlugInNoEditorGUI() = default;

CFStringRef CXAUPlugInNoEditorGUI::GetClassID() {
  static const CFStringRef sID = MakeClassID("CXAUPlugInNoEditorGUI");
  return sID;
}

OSStatus CXAUPlugInNoEditorGUI::RegisterClass() { return RegisterViewClass<CXAUPlugInNoEditorGUI>(GetClassID()); }

SInt16 CXAUPlugInNoEditorGUI::DoUpdateAllParameters() {
  for (CXAudioEffectParamGUI* row : mRows) row->RefreshParameters();
  return CXAUPlugInGUI::DoUpdateAllParameters();
}

void CXAUPlugInNoEditorGUI::RemoveRows() {
  CXRemoveParameterRows(&mRows);
}

SInt16 CXAUPlugInNoEditorGUI::SetManagerSelf() {
  RemoveRows();
  if (GetManager() == nullptr) return 0;  // let go of its plug-in
  CAudioEffect* effect = GetAudioEffect();
  if (effect == nullptr) return SInt16(kResultMissingObject);
  const float width = GetWidth();
  float height = 0;
  const SInt32 result = CXMakeParameterRows(effect, GetViewRef(), &mRows, &height);
  ResizeFrameTo(width, std::min(height, kCXPlugInRowsPaneMostHeight), 0);
  return SInt16(result);
}
