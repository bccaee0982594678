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

#include <functional>
#include <memory>
#include <vector>

#include "Core/Objects/CReceiver.h"
#include "GUI/Toolkit/Views/CXScrollableView.h"
#include "GUI/Toolkit/Views/CXView.h"

class CAudioEffect;
class CXScrollerView;
class CXStandardSlider;
class CXStaticTextWrapper;
class CXTextControl;

enum : OSType { kCXAudioEffectParamKind = 'aefP', kCXParamRowCaptionKind = 'stTW', kCXParamRowsViewKind = 'aefL' };
enum : SInt32 {
  kCXAudioEffectParamTemplateID = 1401,
  kCXParamRowsBarID = 1403,  // the rows list's vertical bar ('sClV')
  kCXParamRowName = 1100,
  kCXParamRowLabel = 1101,
  kCXParamRowValue = 1102,
  kCXParamRowSlider = 1050,  // the slider's ID and value message
};

// Where the row template lies.
inline constexpr const char* kCXParamRowNibName = "Effx";
inline constexpr const char* kCXParamRowWindowName = "CXAudioEffectParamGUI";
// Where the rows list's scroll bar lies (the same nib).
inline constexpr const char* kCXParamRowsBarWindowName = "CXAudioEffectParamList";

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

// The view the rows scroll in: its image is the rows' stack, held in a pane of its own that follows the
// image's origin (the scroller moves the origin, the pane moves with it). A wheel line is a row.
class CXParameterRowsView : public CXScrollableView {
public:
  explicit CXParameterRowsView(HIViewRef inView);
  ~CXParameterRowsView() override;

  static CFStringRef GetClassID();
  static OSStatus RegisterClass();
  ControlKind GetKind() override { return ControlKind{kCXParamRowsViewKind, kCXParamRowsViewKind}; }

  // The pane the rows are stacked in (a subview, at the image's size).
  HIViewRef GetRowsPane() const { return mPane; }
  // The image (and the pane) at the rows' width and height; one wheel line a row of that height.
  void SetRows(float inWidth, float inHeight, float inRowHeight);
  CGSize LineSize() override;
  SInt32 FinishCreate(ControlRef inPlaceholder) override;

protected:
  SInt32 HandleMouseWheelMoved(EventHandlerCallRef inCallRef, TCarbonEvent& inEvent) override;

private:
  // Hears the view's own scrolls (2002) and moves the pane.
  class OriginFollower : public CReceiver {
  public:
    explicit OriginFollower(CXParameterRowsView& inView) : mView(inView) {}
    SInt16 ListenToMessageFromController(SInt32 inMessage, void* ioParam) override;

  private:
    CXParameterRowsView& mView;
  };
  void FollowOrigin();

  HIViewRef mPane = nullptr;  // a subview
  float mRowHeight = 0;
  OriginFollower mFollower{*this};
};

// The parameter rows of an effect in a list at the parent's top-left, at most a given height high: rows
// taller than that scroll, with the list's vertical bar (window "CXAudioEffectParamList" of "Effx") at
// the list's right, where it adds its width; rows that fit show no bar. The rows are as wide as their
// template. Main thread only.
class CXParameterRowsList {
public:
  CXParameterRowsList() = default;
  CXParameterRowsList(const CXParameterRowsList&) = delete;
  CXParameterRowsList& operator=(const CXParameterRowsList&) = delete;
  ~CXParameterRowsList();

  // The rows of every parameter (CXMakeParameterRows) in the parent's list, the list's size (GetSize)
  // handed first to inSizeParent, which sizes the parent to it, so that the list's views are made at their
  // place. 0 or the first failure, the rows made so far kept.
  SInt32 Make(CAudioEffect* inEffect, HIViewRef inParent, float inMostHeight,
              const std::function<void(CGSize)>& inSizeParent);
  // The rows, the list's views and its bar taken out and released.
  void Remove();
  // The navigation keys over rows that scroll: page up and page down (character 11, 12) a page less one
  // row, home (1) the first row, end (4) the last. True when the key is one of them and the list scrolls.
  bool ScrollByKey(char inCharCode) const;

  const std::vector<CXAudioEffectParamGUI*>& GetRows() const { return mRows; }
  float GetRowsHeight() const { return mRowsHeight; }
  // The rows' width (plus the bar's when it scrolls) by the shown height; 0 x 0 before Make.
  CGSize GetSize() const { return mSize; }
  bool Scrolls() const { return mScrolls; }
  CXParameterRowsView* GetRowsView() const { return mRowsView; }
  CXScrollerView* GetScroller() const { return mScroller; }
  ControlRef GetBar() const { return mBar; }

private:
  std::vector<CXAudioEffectParamGUI*> mRows;
  CXParameterRowsView* mRowsView = nullptr;  // in the scroller
  CXScrollerView* mScroller = nullptr;       // a subview of the parent
  ControlRef mBar = nullptr;                 // held; a subview of the parent
  float mRowsHeight = 0;
  float mBarWidth = 0;
  CGSize mSize{0, 0};
  bool mScrolls = false;
};
