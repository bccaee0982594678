// A resizable panel drawn from nine bundle images (the Batch Processor window, the mixer's dry component,
// the effect panes): the four corners at their natural size, the four edges and the centre stretched
// between them. The right column and the bottom row start one pixel before the far edge. Nothing is drawn
// while any of the nine is missing. A click does nothing visible.
//
// The record: the nine names ("C001" to "C009", top-left, top, top-right, left, centre, right, bottom-left,
// bottom, bottom-right) and the graphics kind ("C010"), under the creator "bsVi".
#pragma once

#include <array>
#include <cstddef>

#include "GUI/Toolkit/Views/CXControl.h"
#include "GUI/Toolkit/Views/CXViewPrms.h"
#include "Toolbox/CGImage.h"

enum : OSType {
  kCXBackSquareViewKind = 'bsVi',
  kCXBackSquareViewFirstNameTag = 'C001',  // then 'C002' ... 'C009'
  kCXBackSquareViewGraphicsKindTag = 'C010',
};

struct CXBackSquareViewPrms : CXViewPrms {
  static constexpr size_t kPieces = 9;
  Str255 mNames[kPieces] = {};
  SInt32 mGraphicsKind = 0;
};

class CXBackSquareView : public CXControl {
public:
  static constexpr size_t kPieces = CXBackSquareViewPrms::kPieces;
  // The tag of piece i (0 top-left ... 8 bottom-right).
  static constexpr OSType NameTag(size_t inPiece) {
    return kCXBackSquareViewFirstNameTag + static_cast<OSType>(inPiece);
  }

  explicit CXBackSquareView(HIViewRef inView);
  ~CXBackSquareView() override;

  static CFStringRef GetClassID();
  static OSStatus RegisterClass();
  static SInt32 PrepareInitialize(TCarbonEvent& ioEvent, CXBackSquareViewPrms& inPrms);
  // Failures traced as " CXBackSquareView::GetProperties FAILED"; a null record "nilP".
  static SInt32 GetProperties(ControlRef inPlaceholder, CXBackSquareViewPrms* ioPrms);
  static SInt32 Create(HIViewRef* outView, CXBackSquareViewPrms* inPrms, const HIRect& inFrame, HIViewRef inParent,
                       CXBackSquareView** outObject, HIViewRef inPlaceholder);

  // The nine pieces in order: an empty or null name releases that piece, any other loads it (the one it
  // replaces released). The first failure stops there (later pieces keep theirs) and answers its code;
  // otherwise a redraw and 0. A null list "nilP".
  virtual SInt32 SetGraphics(const CFStringRef* inNames, SInt32 inKind);
  virtual SInt32 SetGraphics(const ConstStr255Param* inNames, SInt32 inKind);

  ControlKind GetKind() override { return ControlKind{kCXBackSquareViewKind, kCXBackSquareViewKind}; }
  CGImageRef GetPiece(size_t inPiece) const { return mPieces.at(inPiece); }

  // Where each piece goes in bounds of that size, in the order of the pieces; a stretched piece whose width
  // or height is not above 0 is left out (its rectangle is then empty).
  static std::array<CGRect, kPieces> Layout(const std::array<CGSize, kPieces>& inPieceSizes, CGSize inBounds);

protected:
  // The view base's; then, with every one of "C001" to "C010", the nine pieces.
  OSStatus Initialize(TCarbonEvent& inEvent) override;
  void Draw(RgnHandle inRegion, CGContextRef inContext) override;

private:
  std::array<CGImageRef, kPieces> mPieces{};
};
