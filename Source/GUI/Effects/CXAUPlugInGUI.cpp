/*
 * Fills plug-in panes either with the plug-in's own editor or with generic parameter rows. Both
 * kinds share one creation step that adopts the placeholder's subviews. Their content is built in
 * SetManagerSelf, which first tears down what an earlier call left, so it can run again for
 * another plug-in or for none. The pane is then resized to what was built.
 */
#include "GUI/Effects/CXAUPlugInGUI.h"

#include "ClassLib/LException.h"
#include "Core/Errors/ResultCodes.h"
#include "Effects/Hosting/CAudioEffect.h"
#include "Effects/Hosting/CVSTPlugIn.h"
#include "GUI/Effects/CXAudioEffectParamGUI.h"
#include "GUI/Toolkit/Views/CXFailures.h"
#include "Toolbox/HIView.h"

SInt32 CXAUPlugInGUI::FinishCreate(ControlRef inPlaceholder) {
  return CXReportFailures("CXAUPlugInGUI::FinishCreate failed", [&]() -> SInt32 {
    ThrowIfOSStatus_(CXDSPEffectGUI::FinishCreate(inPlaceholder));
    ThrowIfOSStatus_(HIViewChangeFeatures(GetViewRef(), kHIViewFeatureAllowsSubviews, 0));
    // A null placeholder is accepted; the pane then simply starts without adopted subviews.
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

// Runs before the base destructors, so the pane's base part still exists while the editor closes.
CXAUPlugInEditorGUI::~CXAUPlugInEditorGUI() { CloseEditor(); }

void CXAUPlugInEditorGUI::CloseEditor() {
  if (mEditorEffect != nullptr) mEditorEffect->EditorClose();
  // Cleared so that a later call does nothing: letting go of the plug-in and then destroying the
  // pane closes the editor once.
  mEditorEffect = nullptr;
}

SInt16 CXAUPlugInEditorGUI::SetManagerSelf() {
  CloseEditor();
  if (GetManager() == nullptr) return 0;  // let go of its plug-in
  CAudioEffect* effect = GetAudioEffect();
  if (effect == nullptr) return SInt16(kResultMissingObject);
  CXReportFailures("CXAUPlugInEditorGUI::SetManagerSelf failed", [&]() -> SInt32 {
    Rect editor{};
    if (dynamic_cast<CVSTPlugIn*>(effect) != nullptr) {
      // A VST plug-in's editor embeds itself in the pane's own native view; its rectangle may be null.
      ThrowIfOSStatus_(effect->EditorOpen(GetControlOwner(GetViewRef()), GetViewRef()));
      // Set only after a successful open, yet before the size is asked for, so an editor whose
      // rectangle call fails is still closed later.
      mEditorEffect = effect;
      Rect* given = nullptr;
      if (effect->GetEditorRect(&given) == 0 && given != nullptr) editor = *given;
    } else {
      // An Audio Unit's view is made under the pane's own view, at its top-left.
      ThrowIfOSStatus_(effect->EditorOpen(GetControlOwner(GetViewRef()), GetViewRef()));
      mEditorEffect = effect;
      ThrowIfOSStatus_(effect->GetEditorRect(&editor));
    }
    // An editor without a rectangle leaves the zeroes here and the pane keeps its size; left 10,
    // right 410, top 20, bottom 320 gives 400 x 300.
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
  for (CXAudioEffectParamGUI* row : mList.GetRows()) row->RefreshParameters();
  return CXAUPlugInGUI::DoUpdateAllParameters();
}

SInt16 CXAUPlugInNoEditorGUI::SetManagerSelf() {
  // Comes before both early returns, so no rows of the previous plug-in stay when there is no
  // manager or effect.
  mList.Remove();
  if (GetManager() == nullptr) return 0;  // let go of its plug-in
  CAudioEffect* effect = GetAudioEffect();
  if (effect == nullptr) return SInt16(kResultMissingObject);
  return SInt16(mList.Make(effect, GetViewRef(), kCXPlugInRowsPaneMostHeight,
                           [&](CGSize inSize) { ResizeFrameTo(float(inSize.width), float(inSize.height), 0); }));
}
