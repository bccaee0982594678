// The floating windows of the effects in the real-time effect slots, which the slot shows, hides and
// deletes with its effect (Close only hides):
//   CXAudioEffectDLG      the base: a toolkit window that is a GUI of its effect. 138 redraws it at once,
//                         129 and 139 reload its parameters (DoUpdateAllParameters), 140 {width, height}
//                         (two floats, a plug-in asking for another editor size) resizes it to the sizes
//                         truncated, held to the screen's free area (a size not finite, 0 or negative is
//                         ignored); every message then goes to the gain and meter base. A 140 heard
//                         on another thread (a plug-in's own) is applied on the main thread at the main
//                         loop's next turn, the latest size asked winning; a window closed or deleted
//                         before then is left alone. Nothing else is heard off the main thread.
//   CXTphEffectDLG        a built-in effect's pane (window "CXTphEffectDLG" of "Main DLGs"), sized to the
//                         pane and centred where the nib puts the window, kept on the screen; titled with
//                         the effect's name. The pane, not the window, is the effect's GUI.
//   CXAUPlugInEditorDLG   a plug-in's own editor put into the window (window "CXAUPlugInDLG" of
//                         "Instrument"); deleting it closes the editor first.
//   CXAUPlugInNoEditorDLG the generic window: one parameter row per parameter (CXAudioEffectParamGUI),
//                         stacked at the template's height, the window at most the screen's free height;
//                         taller rows scroll (CXParameterRowsList), the bar widening the window, and
//                         page up, page down, home and end scroll them. VST plug-ins and Audio Units alike.
// The slot holds a window through CXAudioEffectDLG::MakeSlotWindow, which owns it. Main thread only, but
// for the 140 above.
#pragma once

#include <memory>
#include <vector>

#include "AudioEngine/CAudioEffectWindow.h"
#include "Editor/Document/COfflineEffectSeams.h"
#include "GUI/Effects/CXAudioEffectParamGUI.h"
#include "GUI/Toolkit/Meters/CAudioGeneratorGUI.h"
#include "GUI/Toolkit/Windows/CXWindow.h"

class CAudioEffect;
class CManager;
class CXAudioEffectGUI;

enum : SInt32 { kCXEffectMsg_EditorSize = 140 };

inline constexpr const char* kCXTphEffectDLGNib = "Main DLGs";
inline constexpr const char* kCXTphEffectDLGWindow = "CXTphEffectDLG";
inline constexpr const char* kCXAUPlugInDLGNib = "Instrument";
inline constexpr const char* kCXAUPlugInDLGWindow = "CXAUPlugInDLG";

class CXAudioEffectDLG : public CXWindow, public CAudioGeneratorGUI {
public:
  CXAudioEffectDLG(CFStringRef inWindowName, CFStringRef inNibName);
  ~CXAudioEffectDLG() override;

  // The slot's side of the window: owns it and hands the slot its operations.
  static std::unique_ptr<CAudioEffectWindow> MakeSlotWindow(std::unique_ptr<CXAudioEffectDLG> inWindow);

  void Close() override;  // hides the window; an editor size waiting for the main thread is dropped
  SInt16 ListenFromManager(SInt32 inMessage, const void* inParam) override;
  // Marks the window for redrawing. 0.
  virtual SInt16 DoUpdateAllParameters();

  // The content to that size, held to the screen's free area; a size below 1 (or not finite) ignored.
  virtual void ResizeContentTo(float inWidth, float inHeight);
  // The content's bounds in global coordinates.
  Rect GetContentBounds() const;
};

class CXTphEffectDLG : public CXAudioEffectDLG {
public:
  CXTphEffectDLG();
  ~CXTphEffectDLG() override;

  // The pane of the location (found in the pane table) in the window, bound to the effect; the window
  // at the pane's size. "nilP" without a location, an effect or a pane; failures traced and returned.
  virtual SInt32 Initialize(const CXViewNibInfoID* inPane, CManager* inEffect);
  CXAudioEffectGUI* GetAudioEffectGUI() const { return mPane; }

private:
  CXAudioEffectGUI* mPane = nullptr;  // a view of the window
};

class CXAUPlugInDLG : public CXAudioEffectDLG {
public:
  CXAUPlugInDLG();
};

class CXAUPlugInEditorDLG : public CXAUPlugInDLG {
public:
  CXAUPlugInEditorDLG() = default;
  // The plug-in's editor closed first.
  ~CXAUPlugInEditorDLG() override;

  SInt16 DoUpdateAllParameters() override;
  // The plug-in puts its editor into the window, which takes the editor's size. "nilP" without a plug-in.
  SInt16 SetManagerSelf() override;
};

class CXAUPlugInNoEditorDLG : public CXAUPlugInDLG {
public:
  CXAUPlugInNoEditorDLG();
  ~CXAUPlugInNoEditorDLG() override;

  // The navigation keys scroll rows that scroll (CXParameterRowsList::ScrollByKey); the rest pass.
  OSStatus HandleKeyDown(EventHandlerCallRef inCallRef, char inCharCode, UInt32 inKeyCode, UInt32 inModifiers,
                         UInt32 inKeyboardType) override;

  // Every row reads its parameter again. 0.
  SInt16 DoUpdateAllParameters() override;
  // The rows of the plug-in's parameters; the window at the rows' width and height (at most the screen's
  // free height, the rows scrolling beyond it). "nilP" without a plug-in.
  SInt16 SetManagerSelf() override;

  const std::vector<CXAudioEffectParamGUI*>& GetRows() const { return mList.GetRows(); }
  float GetRowsHeight() const { return mList.GetRowsHeight(); }
  const CXParameterRowsList& GetRowsList() const { return mList; }

private:
  CXParameterRowsList mList;  // views of the window
};
