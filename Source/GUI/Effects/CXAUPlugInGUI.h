// The plug-in panes of the offline-effect sheet (in the nib "Instrument"):
//   CXAUPlugInGUI          their base.
//   CXAUPlugInEditorGUI    'aupE' 6203 of "CXAUPlugInEditorGUI": the plug-in puts its own editor into the
//                          pane, which takes the editor's size; an editor that cannot open leaves the pane
//                          at its nib size (the failure traced) and the sheet opens all the same.
//   CXAUPlugInNoEditorGUI  'vstN' 6202 of "CXAUPlugInNoEditorGUI": one parameter row per parameter
//                          (CXAudioEffectParamGUI), stacked from the top, the pane at the rows' width and
//                          at most 480 high, taller rows scrolling (CXParameterRowsList, the bar widening
//                          the pane); 129 and 139 read every row again.
// Main thread only.
#pragma once

#include <vector>

#include "GUI/Effects/CXAudioEffectParamGUI.h"
#include "GUI/Effects/CXDSPEffectGUI.h"

enum : OSType { kCXAUPlugInEditorKind = 'aupE', kCXAUPlugInNoEditorKind = 'vstN' };
enum : SInt32 { kCXAUPlugInEditorPaneID = 6203, kCXAUPlugInNoEditorPaneID = 6202 };

inline constexpr const char* kCXPlugInPaneNib = "Instrument";
// The rows pane is at most as high as a sheet may be; taller rows scroll in it.
inline constexpr float kCXPlugInRowsPaneMostHeight = 480.0f;
inline constexpr const char* kCXAUPlugInEditorWindow = "CXAUPlugInEditorGUI";
inline constexpr const char* kCXAUPlugInNoEditorWindow = "CXAUPlugInNoEditorGUI";

class CXAUPlugInGUI : public CXDSPEffectGUI {
public:
  explicit CXAUPlugInGUI(HIViewRef inView) : CXDSPEffectGUI(inView) {}
  // The placeholder's subviews into the pane. Failures traced and returned.
  SInt32 FinishCreate(ControlRef inPlaceholder) override;
};

class CXAUPlugInEditorGUI : public CXAUPlugInGUI {
public:
  explicit CXAUPlugInEditorGUI(HIViewRef inView) : CXAUPlugInGUI(inView) {}
  // The editor closed first.
  ~CXAUPlugInEditorGUI() override;
  static CFStringRef GetClassID();
  static OSStatus RegisterClass();
  ControlKind GetKind() override { return ControlKind{kCXAUPlugInEditorKind, kCXAUPlugInEditorKind}; }
  // The editor opened in the pane's window (a VST plug-in's in the pane's own native view) and the pane
  // at its size; a failure is traced and answered 0 (the pane stays at its nib size). "nilP" without a
  // plug-in. An editor open before (another plug-in's, or on letting go) is closed first.
  SInt16 SetManagerSelf() override;

private:
  void CloseEditor();

  CAudioEffect* mEditorEffect = nullptr;  // the effect whose editor is open
};

class CXAUPlugInNoEditorGUI : public CXAUPlugInGUI {
public:
  explicit CXAUPlugInNoEditorGUI(HIViewRef inView) : CXAUPlugInGUI(inView) {}
  ~CXAUPlugInNoEditorGUI() override;
  static CFStringRef GetClassID();
  static OSStatus RegisterClass();
  ControlKind GetKind() override { return ControlKind{kCXAUPlugInNoEditorKind, kCXAUPlugInNoEditorKind}; }

  SInt16 DoUpdateAllParameters() override;
  // The rows of the plug-in's parameters; the pane at the rows' width and height (at most 480, the rows
  // scrolling beyond it). "nilP" without a plug-in.
  SInt16 SetManagerSelf() override;

  const std::vector<CXAudioEffectParamGUI*>& GetRows() const { return mList.GetRows(); }
  const CXParameterRowsList& GetRowsList() const { return mList; }

private:
  CXParameterRowsList mList;  // subviews of the pane
};
