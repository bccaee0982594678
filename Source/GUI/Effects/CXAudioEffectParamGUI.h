// One row of an effect's generic parameter list: the parameter's name, a slider over its normalised
// value (0 .. 1), the value as the effect displays it and its unit label. The rows of the plug-in windows
// without an editor of their own and of the Audio Unit pane of the offline-effect sheet.
//
// A row is made from the template 'aefP' 1401 of the window "CXAudioEffectParamGUI" of the nib "Effx"
// (Create): its captions ('stTW' 1100 the name, 1101 the label) move into the row, the value text ('TxCT'
// 1102) and the slider ('stSL' 1050, value message 1050) are made in place of theirs. Moving the slider
// sends the effect command 130 with the row's index and the position, and only this row's value text is
// read back; RefreshParameters reads all four back (a program loaded, 129 / 139). Every text is shown as
// plain text; a text the effect refuses is shown empty. The row holds one reference on its effect.
// Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "Core/Objects/CReceiver.h"
#include "GUI/Toolkit/Views/CXView.h"

class CAudioEffect;
class CXStandardSlider;
class CXStaticTextWrapper;
class CXTextControl;

enum : OSType { kCXAudioEffectParamKind = 'aefP', kCXParamRowCaptionKind = 'stTW' };
enum : SInt32 {
  kCXAudioEffectParamTemplateID = 1401,
  kCXParamRowName = 1100,
  kCXParamRowLabel = 1101,
  kCXParamRowValue = 1102,
  kCXParamRowSlider = 1050,  // the slider's ID and value message
};

// Where the row template lies.
inline constexpr const char* kCXParamRowNibName = "Effx";
inline constexpr const char* kCXParamRowWindowName = "CXAudioEffectParamGUI";

class CXAudioEffectParamGUI : public CXView, public CReceiver {
public:
  explicit CXAudioEffectParamGUI(HIViewRef inView);
  // Gives back the effect's reference and deletes the captions' wrappers.
  ~CXAudioEffectParamGUI() override;

  static CFStringRef GetClassID();
  static OSStatus RegisterClass();
  ControlKind GetKind() override { return ControlKind{kCXAudioEffectParamKind, kCXAudioEffectParamKind}; }

  // The row made from the template in the parent (null: the template's superview) at the template's
  // frame, with its layout; null with the code in outErr (2397 without a template).
  static CXAudioEffectParamGUI* Create(HIViewRef inTemplate, HIViewRef inParent, SInt32* outErr);
  // The row template loaded from its nib, out of any window (the caller releases it); null on failure.
  static HIViewRef CopyTemplate();

  // The template's parts into the row; a null template "nilP". Failures are traced and returned.
  SInt32 FinishCreate(ControlRef inTemplate) override;
  // The three texts shown, the slider at the value, the effect (one reference) and the index kept. 0.
  virtual SInt32 Initialize(SInt32 inIndex, ConstStr255Param inName, ConstStr255Param inLabel,
                            ConstStr255Param inDisplay, float inValue, CAudioEffect* inEffect);
  // The slider's 1050: command 130 to the effect, then this row's value text read back. 0.
  SInt16 ListenToMessageFromController(SInt32 inMessage, void* ioParam) override;
  // The value, label, value text and name read from the effect again (nothing without an effect).
  virtual void RefreshParameters();

  SInt32 GetParameterIndex() const { return mIndex; }
  CAudioEffect* GetAudioEffect() const { return mEffect; }
  CXStandardSlider* GetSlider() const { return mSlider; }
  CXTextControl* GetValueText() const { return mValue; }
  CXStaticTextWrapper* GetNameCaption() const { return mName.get(); }
  CXStaticTextWrapper* GetLabelCaption() const { return mLabel.get(); }

protected:
  // The dark surface of the effect panels, a 1-px border line at the bottom.
  void Draw(RgnHandle inRegion, CGContextRef inContext) override;

private:
  void ShowDisplay(ConstStr255Param inDisplay);

  std::unique_ptr<CXStaticTextWrapper> mLabel;
  std::unique_ptr<CXStaticTextWrapper> mName;
  CXTextControl* mValue = nullptr;      // a subview
  CXStandardSlider* mSlider = nullptr;  // a subview
  CAudioEffect* mEffect = nullptr;      // one reference
  SInt32 mIndex = 0;
};

// The rows of every parameter of the effect, stacked from the top of the parent without gaps at the
// template's height, each initialised from the effect; the rows' total height in outHeight. 0 or the
// first failure ("nilP" without the effect, the parent or the template), the rows made so far kept.
SInt32 CXMakeParameterRows(CAudioEffect* inEffect, HIViewRef inParent, std::vector<CXAudioEffectParamGUI*>* outRows,
                           float* outHeight);
// The rows taken out of their parent and released; the list emptied.
void CXRemoveParameterRows(std::vector<CXAudioEffectParamGUI*>* ioRows);
