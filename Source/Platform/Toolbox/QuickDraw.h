// QuickDraw: colours, cursors, colour icons, rectangles, regions, ports, text in a port and offscreen
// worlds.
//
// Colour cursors are PNG images of the main bundle: a cursor ID exists when Resources/Cursors/<id>.png is
// there and listed in Resources/Cursors/cursors.txt as "id hotX hotY". An unknown ID gives a null handle;
// setting a null handle leaves the current cursor.
//
// Colour icons are PNG images of the main bundle, Resources/Icons/<id>.png; an ID without one gives a
// null handle. A handle stays valid until DisposeCIcon (a menu item given it keeps its own hold).
//
// Regions are lists of rectangles kept as floats (a view taller than 32767 pixels still has its area);
// GetRegionBounds gives their bounding box cut to QuickDraw's 16 bits, which is what callers draw.
//
// Ports are coordinate spaces. A window's port has its origin at the content's top-left; its bounds are
// the content's size, its pixel map's bounds the structure rectangle in port coordinates (the title bar
// lies above 0), global points are the screen's. An offscreen world (NewGWorldFromPtr) is a port over the
// caller's 32-bit buffer, which the graphics importers draw into.
//
// Text in a port: each port keeps a pen, fore and back colours and a font (family number, pixel size,
// style, transfer mode). While a view of the program draws (its 'cntl' draw event) the current port is
// the view's, with its origin at the view's top-left: DrawString and DrawText then draw there, with the
// baseline at the pen, in the fore colour (a test's RecordDrawing sees "DrawString" with the pen, size,
// style and colour). Elsewhere they only move the pen. Bytes are UTF-8, else read as Mac OS Roman.
#pragma once

#include "System/MacTypes.h"
#include "Toolbox/TBRefs.h"

struct RGBColor {
  UInt16 red;
  UInt16 green;
  UInt16 blue;
};

// The layer's colour cursor record: the resource ID and the hot spot (v = y, h = x in the image).
struct CCrsr {
  SInt16 crsrID;
  Point crsrHotSpot;
};
typedef CCrsr* CCrsrPtr;
typedef CCrsrPtr* CCrsrHandle;

// The layer's colour icon record: the resource ID and the image's bounds (0, 0, height, width).
struct CIcon {
  SInt16 iconID;
  Rect iconBounds;
};
typedef CIcon* CIconPtr;
typedef CIconPtr* CIconHandle;

typedef SInt16 IconAlignmentType;
typedef UInt16 IconTransformType;
enum : IconAlignmentType {
  kAlignNone = 0x00,
  kAlignVerticalCenter = 0x01,
  kAlignTop = 0x02,
  kAlignBottom = 0x03,
  kAlignHorizontalCenter = 0x04,
  kAlignAbsoluteCenter = kAlignVerticalCenter | kAlignHorizontalCenter,
  kAlignCenterTop = kAlignTop | kAlignHorizontalCenter,
  kAlignCenterBottom = kAlignBottom | kAlignHorizontalCenter,
  kAlignLeft = 0x08,
  kAlignCenterLeft = kAlignVerticalCenter | kAlignLeft,
  kAlignTopLeft = kAlignTop | kAlignLeft,
  kAlignBottomLeft = kAlignBottom | kAlignLeft,
  kAlignRight = 0x0C,
  kAlignCenterRight = kAlignVerticalCenter | kAlignRight,
  kAlignTopRight = kAlignTop | kAlignRight,
  kAlignBottomRight = kAlignBottom | kAlignRight,
};
enum : IconTransformType { kTransformNone = 0x00, kTransformDisabled = 0x01, kTransformSelected = 0x4000 };

CIconHandle GetCIcon(SInt16 inIconID);
void DisposeCIcon(CIconHandle inIcon);
// Draws the icon into the rectangle of the current port (kAlignNone: scaled to fill it; another
// alignment: scaled down to fit, keeping its proportions, and placed so). Drawn only while a view draws
// (see above); -50 for a null icon or rectangle.
OSErr PlotCIconHandle(const Rect* inRect, IconAlignmentType inAlign, IconTransformType inTransform,
                      CIconHandle inIcon);
void PlotCIcon(const Rect* inRect, CIconHandle inIcon);

void InitCursor();  // the arrow
CCrsrHandle GetCCursor(SInt16 inCursorID);
void SetCCursor(CCrsrHandle inCursor);
void DisposeCCursor(CCrsrHandle inCursor);  // the current cursor stays as it is

// --- Rectangles (empty: bottom <= top or right <= left) ---
void SetRect(Rect* outRect, SInt16 inLeft, SInt16 inTop, SInt16 inRight, SInt16 inBottom);
void OffsetRect(Rect* ioRect, SInt16 inDH, SInt16 inDV);
void InsetRect(Rect* ioRect, SInt16 inDH, SInt16 inDV);
Boolean PtInRect(Point inPoint, const Rect* inRect);  // the top and left edges in, the others out
Boolean EmptyRect(const Rect* inRect);
Boolean EqualRect(const Rect* inRect1, const Rect* inRect2);
Boolean SectRect(const Rect* inSrc1, const Rect* inSrc2, Rect* outDst);  // false (and an empty result) when apart
void UnionRect(const Rect* inSrc1, const Rect* inSrc2, Rect* outDst);

// --- Regions ---
typedef struct OpaqueRgnHandle* RgnHandle;

RgnHandle NewRgn();  // empty; null when memory is short
void DisposeRgn(RgnHandle inRegion);
void SetEmptyRgn(RgnHandle ioRegion);
void RectRgn(RgnHandle ioRegion, const Rect* inRect);
void SetRectRgn(RgnHandle ioRegion, SInt16 inLeft, SInt16 inTop, SInt16 inRight, SInt16 inBottom);
void CopyRgn(RgnHandle inSource, RgnHandle ioDestination);
void OffsetRgn(RgnHandle ioRegion, SInt16 inDH, SInt16 inDV);
void UnionRgn(RgnHandle inSrcA, RgnHandle inSrcB, RgnHandle ioDestination);  // the rectangles of both
Boolean EmptyRgn(RgnHandle inRegion);
Rect* GetRegionBounds(RgnHandle inRegion, Rect* outBounds);  // the empty rectangle for an empty region
Boolean PtInRgn(Point inPoint, RgnHandle inRegion);
Boolean IsRegionRectangular(RgnHandle inRegion);

// --- Ports ---
typedef struct OpaqueGrafPtr* GrafPtr;
typedef GrafPtr CGrafPtr;
typedef CGrafPtr GWorldPtr;
typedef struct OpaqueGDHandle* GDHandle;
typedef struct OpaqueCTabHandle* CTabHandle;
typedef UInt32 GWorldFlags;
typedef SInt16 QDErr;

// A pixel map: the buffer of an offscreen world (null for a window's port), its row bytes and bounds.
struct PixMap {
  Ptr baseAddr;
  SInt32 rowBytes;
  Rect bounds;
  SInt16 pixelSize;
  OSType pixelFormat;
};
typedef PixMap* PixMapPtr;
typedef PixMapPtr* PixMapHandle;

enum : OSType { k32ARGBPixelFormat = 0x00000020 };

CGrafPtr GetWindowPort(WindowRef inWindow);       // null for a null or disposed window
WindowRef GetWindowFromPort(CGrafPtr inPort);     // null for a port that is no window's
void SetPortWindowPort(WindowRef inWindow);
void GetPort(GrafPtr* outPort);
void SetPort(GrafPtr inPort);
Boolean QDSwapPort(CGrafPtr inNewPort, CGrafPtr* outOldPort);  // answers whether the port changed
Rect* GetPortBounds(CGrafPtr inPort, Rect* outRect);
PixMapHandle GetPortPixMap(CGrafPtr inPort);
Rect* GetPixBounds(PixMapHandle inPixMap, Rect* outBounds);
Ptr GetPixBaseAddr(PixMapHandle inPixMap);
SInt32 GetPixRowBytes(PixMapHandle inPixMap);
// Between the port's coordinates and the screen's.
Point* QDGlobalToLocalPoint(CGrafPtr inPort, Point* ioPoint);
Point* QDLocalToGlobalPoint(CGrafPtr inPort, Point* ioPoint);
void GlobalToLocal(Point* ioPoint);  // in the current port
void LocalToGlobal(Point* ioPoint);

// --- Text in the current port ---
typedef UInt8 Style;
typedef SInt16 StyleParameter;
enum : Style { normal = 0, bold = 1, italic = 2, underline = 4, outline = 8, shadow = 0x10, condense = 0x20,
               extend = 0x40 };
// Transfer modes (TextMode): kept with the port; text is drawn in the fore colour whatever the mode.
enum : SInt16 { srcCopy = 0, srcOr = 1, srcXor = 2, srcBic = 3, notSrcCopy = 4, notSrcOr = 5, notSrcXor = 6,
                notSrcBic = 7 };
struct FontInfo {
  SInt16 ascent;
  SInt16 descent;
  SInt16 widMax;
  SInt16 leading;
};

void MoveTo(SInt16 inH, SInt16 inV);
void Move(SInt16 inDH, SInt16 inDV);
void GetPen(Point* outPoint);
void RGBForeColor(const RGBColor* inColor);
void RGBBackColor(const RGBColor* inColor);
void GetForeColor(RGBColor* outColor);
void GetBackColor(RGBColor* outColor);
// The font: a family number of the Font Manager (0 the system font, 1 the application font), a size in
// pixels (0: the font's default, 12), a style and a transfer mode.
void TextFont(SInt16 inFont);
void TextSize(SInt16 inSize);
void TextFace(StyleParameter inFace);
void TextMode(SInt16 inMode);
void GetFontInfo(FontInfo* outInfo);
// Draws at the pen and moves it on by the text's width.
void DrawString(ConstStr255Param inString);
void DrawText(const void* inTextBuf, SInt16 inFirstByte, SInt16 inByteCount);
SInt16 StringWidth(ConstStr255Param inString);
SInt16 TextWidth(const void* inTextBuf, SInt16 inFirstByte, SInt16 inByteCount);

// --- Offscreen worlds over the caller's buffer (32-bit ARGB only: -50 otherwise, or for a null buffer,
// an empty rectangle or row bytes below width x 4) ---
QDErr NewGWorldFromPtr(GWorldPtr* outWorld, UInt32 inPixelFormat, const Rect* inBounds, CTabHandle inColorTable,
                       GDHandle inDevice, GWorldFlags inFlags, Ptr inBuffer, SInt32 inRowBytes);
void DisposeGWorld(GWorldPtr inWorld);
GDHandle GetGWorldDevice(GWorldPtr inWorld);
void GetGWorld(CGrafPtr* outPort, GDHandle* outDevice);
void SetGWorld(CGrafPtr inPort, GDHandle inDevice);
