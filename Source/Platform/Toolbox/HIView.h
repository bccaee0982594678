// HIView: the view tree of a window, frames and coordinates, features, layout bindings, tracking areas.
// The Control Manager's calls on the same records are in Controls.h.
//
// The tree: every window has a root view covering its structure (title bar and frame included), which
// holds the content view {'wind', 1} at the structure widths (GetRootControl answers the content view,
// HIViewGetRoot the root). A view added to a parent lands in front of its siblings and keeps its frame; a
// view removed from its superview leaves its window, hidden, and lives on (it survives its old window's
// disposal) until it is added again or released.
//
// Frames are floats in the superview's coordinates and are kept exactly (the widget shows the rounded
// rectangle); bounds have the origin 0. A null view in the conversions is the window's root view, whose
// coordinates are the structure's (the content's top-left lies at the structure widths).
//
// Layout: each side of a view may be bound to the same or the opposite side of its parent or of a sibling
// (the distances are taken when the bindings are set, the nib is loaded or the view is added to a parent);
// each axis may be scaled to a ratio of the parent's or a sibling's size and positioned at its start,
// centre or end. Whenever the parent's size changes its subviews are laid out again, each after the
// siblings it refers to: scale, then position, then bindings.
#pragma once

#include "Toolbox/CGContext.h"
#include "Toolbox/Controls.h"
#include "Toolbox/HIGeometry.h"
#include "Toolbox/HIShape.h"
#include "Toolbox/QuickDraw.h"

typedef UInt32 HIViewZOrderOp;
typedef UInt64 HIViewTrackingAreaID;
typedef struct OpaqueHIViewTrackingAreaRef* HIViewTrackingAreaRef;

enum : HIViewZOrderOp { kHIViewZOrderAbove = 1, kHIViewZOrderBelow = 2 };

// Features (HIViewChangeFeatures / HIViewGetFeatures)
enum : OptionBits {
  kHIViewFeatureAllowsSubviews = 1u << 1,
  kHIViewFeatureSupportsEmbedding = kHIViewFeatureAllowsSubviews,
  kHIViewFeatureGetsFocusOnClick = 1u << 8,
  kHIViewFeatureLiveFeedback = 1u << 10,
  kHIViewFeatureInvalidatesOnActivate = 1u << 12,   // redrawn when the window's activation changes
  kHIViewFeatureInvalidatesOnHilite = 1u << 13,
  kHIViewFeatureInvalidatesOnEnable = 1u << 15,
  kHIViewFeatureInvalidatesOnValueChange = 1u << 16,
  // A program view that paints every pixel of its bounds: what lies under it is not painted for it.
  kHIViewFeatureIsOpaque = 1u << 24,
  kHIViewFeatureDoesNotDraw = 1u << 25,  // painted without a draw event (unless its drawing is recorded)
  kHIViewFeatureIgnoresClicks = 1u << 27,
  // Ours: a program view's last drawing kept in an image of its own. An area is drawn by the view only
  // when the program asked for it (HIViewSetNeedsDisplay..., a value, state, title or style change), when
  // the view was resized, shown again or its palette or style changed; any other paint of it (the old place
  // of a subview that moved, an overlapping window) is given back from the image.
  kHIViewFeatureKeepsDrawing = 1u << 30,
  // Ours, with the one above: the view draws what shows through its subviews that are not opaque (a
  // timeline the waveforms of its regions' views), so where such a subview moves, is shown or hidden or is
  // asked to paint, the view draws that area again too.
  kHIViewFeatureDrawsUnderSubviews = 1u << 29,
};

// Control events of views (class 'cntl'), besides hit (1) and draw (4) in Controls.h.
enum : UInt32 {
  kEventControlHitTest = 3,
  kEventControlSetFocusPart = 7,
  kEventControlActivate = 9,
  kEventControlDeactivate = 10,
  kEventControlDragEnter = 14,
  kEventControlDragWithin = 15,
  kEventControlDragLeave = 16,
  kEventControlDragReceive = 17,
  kEventControlTrackingAreaEntered = 23,
  kEventControlTrackingAreaExited = 24,
  kEventControlTrack = 51,
  kEventControlGetPartRegion = 101,
  kEventControlSetData = 103,
  kEventControlGetData = 104,
  kEventControlGetSizeConstraints = 105,
  kEventControlValueFieldChanged = 151,
  kEventControlBoundsChanged = 154,
  kEventControlHiliteChanged = 160,
  kEventControlEnabledStateChanged = 161,
};

// Bounds-changed attributes ('attr')
enum : UInt32 { kControlBoundsChangeSizeChanged = 1u << 2, kControlBoundsChangePositionChanged = 1u << 3 };

// Parameters of the view events
enum : EventParamName {
  kEventParamMouseLocation = 'mloc',
  kEventParamWindowMouseLocation = 'wmou',
  kEventParamClickCount = 'ccnt',
  kEventParamMouseButton = 'mbtn',
  kEventParamCGContextRef = 'cntx',
  kEventParamRgnHandle = 'rgnh',
  kEventParamControlDataTag = 'cdtg',
  kEventParamControlDataBuffer = 'cdbf',
  kEventParamControlDataBufferSize = 'cdbs',
  kEventParamControlLikesDrag = 'cldg',
  kEventParamDragRef = 'drag',
  kEventParamMinimumSize = 'mnsz',
  kEventParamMaximumSize = 'mxsz',
  kEventParamHIViewTrackingArea = 'ctra',
};
enum : EventParamType {
  typeCGContextRef = 'cntx',
  typeQDRgnHandle = 'rgnh',
  typeEnumeration = 'enum',
  typePtr = 'ptr ',
  typeLongInteger = 'long',
  typeDragRef = 'drag',
  typeMouseButton = 'mbtn',
  typeHIViewTrackingAreaRef = 'ctra',
};

// The meta parts of GetPartRegion: the view's structure and content.
enum : ControlPartCode { kControlStructureMetaPart = -1, kControlContentMetaPart = -2 };

// --- The tree ---
// -50 for a null view; -30594 to add a view to itself or into its own subtree; -30595 to add a window's
// root view; -30590 when the parent does not allow subviews.
OSStatus HIViewAddSubview(HIViewRef inParent, HIViewRef inNewChild);
OSStatus HIViewRemoveFromSuperview(HIViewRef inView);
HIViewRef HIViewGetFirstSubview(HIViewRef inView);  // the frontmost
HIViewRef HIViewGetLastSubview(HIViewRef inView);   // the backmost
HIViewRef HIViewGetNextView(HIViewRef inView);      // the next behind it
HIViewRef HIViewGetPreviousView(HIViewRef inView);  // the next in front of it
// Above or below the other sibling (null: all of them); -50 when the other is no sibling.
OSStatus HIViewSetZOrder(HIViewRef inView, HIViewZOrderOp inOp, HIViewRef inOther);
OSStatus HIViewChangeFeatures(HIViewRef inView, OptionBits inFeaturesToSet, OptionBits inFeaturesToClear);
OSStatus HIViewGetFeatures(HIViewRef inView, OptionBits* outFeatures);
// Standard controls answer ('appl', kind); the program's views what their GetKind says.
OSStatus HIViewGetKind(HIViewRef inView, ControlKindRec* outKind);
// Takes the view out of its window and releases the tree's reference: it goes unless retained elsewhere.
void DisposeControl(ControlRef inControl);

// --- Geometry ---
OSStatus HIViewGetFrame(HIViewRef inView, HIRect* outRect);
OSStatus HIViewSetFrame(HIViewRef inView, const HIRect* inRect);
OSStatus HIViewGetBounds(HIViewRef inView, HIRect* outRect);
OSStatus HIViewPlaceInSuperviewAt(HIViewRef inView, CGFloat inX, CGFloat inY);
OSStatus HIViewMoveBy(HIViewRef inView, CGFloat inDX, CGFloat inDY);
// Between two views of one window (a null view: the root); -50 for views of different windows.
OSStatus HIViewConvertPoint(HIPoint* ioPoint, HIViewRef inSourceView, HIViewRef inDestView);
OSStatus HIViewConvertRect(HIRect* ioRect, HIViewRef inSourceView, HIViewRef inDestView);
OSStatus HIViewConvertRegion(RgnHandle ioRgn, HIViewRef inSourceView, HIViewRef inDestView);
// The subview under the point (the view's coordinates): the frontmost visible one, and with inDeep the
// deepest one inside it; null when there is none.
OSStatus HIViewGetSubviewHit(HIViewRef inView, const HIPoint* inPoint, Boolean inDeep, HIViewRef* outView);
// The view's answer to 'cntl' get size constraints, else its size both ways.
OSStatus HIViewGetSizeConstraints(HIViewRef inView, HISize* outMinSize, HISize* outMaxSize);
OSStatus HIViewSetNeedsDisplayInRect(HIViewRef inView, const HIRect* inRect, Boolean inNeedsDisplay);
// Ours, for a view that keeps its drawing: the area (the view's coordinates) is drawn by the view at its
// next paint instead of given back from the image, and no paint is asked for. Called while the view draws,
// for a part it could not draw as it should (its data locked for a moment).
OSStatus TBViewForgetKeptDrawing(HIViewRef inView, const HIRect* inRect);
OSStatus HIViewSetHilite(HIViewRef inView, ControlPartCode inHilitePart);

// --- Layout ---
enum : UInt16 { kHILayoutBindNone = 0, kHILayoutBindMin = 1, kHILayoutBindMax = 2, kHILayoutBindTop = 1,
                kHILayoutBindLeft = 1, kHILayoutBindBottom = 2, kHILayoutBindRight = 2 };
enum : UInt16 { kHILayoutScaleAbsolute = 0 };
enum : UInt16 { kHILayoutPositionNone = 0, kHILayoutPositionCenter = 1, kHILayoutPositionMin = 2,
                kHILayoutPositionMax = 3, kHILayoutPositionLeft = 2, kHILayoutPositionTop = 2,
                kHILayoutPositionRight = 3, kHILayoutPositionBottom = 3 };
enum : UInt32 { kHILayoutInfoVersionZero = 0 };

// toView in each: null or the parent means the parent's bounds, a sibling its frame; a binding, scale or
// position referring to any other view (or to a sibling gone since) is left out when the view is laid out.
struct HISideBinding {
  HIViewRef toView;
  UInt16 kind;     // kHILayoutBind...
  CGFloat offset;  // kept and given back; the distance is the one the view has when the binding is set
};
struct HIBinding {
  HISideBinding top;
  HISideBinding left;
  HISideBinding bottom;
  HISideBinding right;
};
struct HIAxisScale {
  HIViewRef toView;
  UInt16 kind;    // kHILayoutScaleAbsolute
  CGFloat ratio;  // the view's size on the axis = ratio x the reference's; 0: not scaled
};
struct HIScaling {
  HIAxisScale x;
  HIAxisScale y;
};
struct HIAxisPosition {
  HIViewRef toView;
  UInt16 kind;     // kHILayoutPosition...: the view's start, centre or end at the reference's
  CGFloat offset;  // added along the axis (right or down)
};
struct HIPositioning {
  HIAxisPosition x;
  HIAxisPosition y;
};
struct HILayoutInfo {
  UInt32 version;
  HIBinding binding;
  HIScaling scale;
  HIPositioning position;
};

OSStatus HIViewGetLayoutInfo(HIViewRef inView, HILayoutInfo* outLayoutInfo);
// -50 for a kind out of its range, a negative ratio, a ratio or offset that is not finite.
OSStatus HIViewSetLayoutInfo(HIViewRef inView, const HILayoutInfo* inLayoutInfo);

// --- Tracking areas: 'cntl' 23 and 24 (with 'ctra') when the mouse enters and leaves them ---
// A null shape is the whole view (following its size); a shape is in the view's coordinates.
OSStatus HIViewNewTrackingArea(HIViewRef inView, HIShapeRef inShape, HIViewTrackingAreaID inID,
                               HIViewTrackingAreaRef* outRef);
OSStatus HIViewChangeTrackingArea(HIViewTrackingAreaRef inArea, HIShapeRef inShape);
OSStatus HIViewGetTrackingAreaID(HIViewTrackingAreaRef inArea, HIViewTrackingAreaID* outID);
OSStatus HIViewDisposeTrackingArea(HIViewTrackingAreaRef inArea);

// --- Images ---
// The image upright (whatever the context's flip), scaled into the rectangle: what views draw with.
OSStatus HIViewDrawCGImage(CGContextRef inContext, const HIRect* inBounds, CGImageRef inImage);

// --- Windows ---
// The structure's widths around the content (the title bar's height in top).
OSStatus GetWindowStructureWidths(WindowRef inWindow, Rect* outRect);
