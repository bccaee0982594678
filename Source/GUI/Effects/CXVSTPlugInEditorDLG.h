// A VST plug-in's own editor in a slot's floating window (window "CXVSTPlugInEditorDLG" of "Instrument"):
// the window's content is one native child view, which the plug-in's editor is opened in. The window
// takes the editor's size when the plug-in gives one after opening (a rectangle still null or empty
// keeps the window's size until the plug-in asks for one with 140); the native view follows the
// content's size. Hiding the window keeps the editor open; letting go of the plug-in or deleting the
// window closes the editor before the native view goes. Main thread only, but for the base's 140.
#pragma once

#include "GUI/Effects/CXAudioEffectDLG.h"

inline constexpr const char* kCXVSTPlugInEditorDLGWindow = "CXVSTPlugInEditorDLG";

class CXVSTPlugInEditorDLG : public CXAudioEffectDLG {
public:
  CXVSTPlugInEditorDLG();
  ~CXVSTPlugInEditorDLG() override;

  SInt16 DoUpdateAllParameters() override;
  // The editor opened in the native view. "nilP" without a plug-in; the plug-in's refusal returned.
  SInt16 SetManagerSelf() override;

  // The native view the editor is in (null before the editor opened).
  ControlRef GetEditorView() const { return mEditorView; }

  // The native view follows the content.
  void ResizeContentTo(float inWidth, float inHeight) override;

private:
  void CloseEditor();

  CAudioEffect* mEditorEffect = nullptr;  // the effect whose editor is open
  ControlRef mEditorView = nullptr;       // a view of the window
};
