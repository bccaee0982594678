// Core Graphics drawing contexts: the context a view's 'cntl' draw event carries ('cntx'), over the
// view's painter. It is flipped as the views' contexts are: origin at the view's top-left, y down, one
// unit per layout pixel.
//
// Pixel rules: with antialiasing off a stroke of width w is max(1, round(w x the device pixel ratio))
// device pixels wide on the device grid, so that a 1-unit stroke on the integer coordinate c lights
// pixel column (or row) c; fills snap to device pixels, so an integer rectangle fills exactly its pixels;
// a subpath of zero length (a move and a line to the same point) is stroked as a dot of the line width.
// Colours are components from 0 to 1.
//
// Text: the bytes given to ShowText are UTF-8 whatever encoding is selected (text that is not UTF-8 is
// read as Mac OS Roman) and are drawn as Unicode. Glyphs are drawn under the text matrix and the (1, -1)
// flip of glyph space, so a flipped view context draws them upright with the text matrix (1, 0, 0, -1);
// the text position advances by each text's width (drawing mode invisible: advances without painting).
// A font selected by a name no installed family has is the system family; sizes are pixel sizes.
#pragma once

#include <cstddef>

#include "Toolbox/CGGeometry.h"

typedef struct CGContext* CGContextRef;
typedef struct CGImage* CGImageRef;

enum CGLineCap { kCGLineCapButt = 0, kCGLineCapRound = 1, kCGLineCapSquare = 2 };
enum CGLineJoin { kCGLineJoinMiter = 0, kCGLineJoinRound = 1, kCGLineJoinBevel = 2 };
enum CGPathDrawingMode { kCGPathFill = 0, kCGPathEOFill = 1, kCGPathStroke = 2, kCGPathFillStroke = 3,
                         kCGPathEOFillStroke = 4 };
enum CGTextDrawingMode { kCGTextFill = 0, kCGTextStroke = 1, kCGTextFillStroke = 2, kCGTextInvisible = 3 };
enum CGTextEncoding { kCGEncodingFontSpecific = 0, kCGEncodingMacRoman = 1 };

// --- State ---
void CGContextSaveGState(CGContextRef c);
void CGContextRestoreGState(CGContextRef c);  // a restore without a save does nothing
void CGContextSetRGBFillColor(CGContextRef c, CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha);
void CGContextSetRGBStrokeColor(CGContextRef c, CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha);
void CGContextSetGrayFillColor(CGContextRef c, CGFloat gray, CGFloat alpha);
void CGContextSetGrayStrokeColor(CGContextRef c, CGFloat gray, CGFloat alpha);
void CGContextSetAlpha(CGContextRef c, CGFloat alpha);
void CGContextSetLineWidth(CGContextRef c, CGFloat width);
void CGContextSetLineCap(CGContextRef c, CGLineCap cap);
void CGContextSetLineJoin(CGContextRef c, CGLineJoin join);
void CGContextSetMiterLimit(CGContextRef c, CGFloat limit);
// A dash pattern of count lengths (count 0: solid lines).
void CGContextSetLineDash(CGContextRef c, CGFloat phase, const CGFloat lengths[], size_t count);
void CGContextSetShouldAntialias(CGContextRef c, bool shouldAntialias);
void CGContextSetAllowsAntialiasing(CGContextRef c, bool allowsAntialiasing);
void CGContextSetInterpolationQuality(CGContextRef c, int quality);  // 1 none: images scaled without smoothing

// --- The transform ---
void CGContextTranslateCTM(CGContextRef c, CGFloat tx, CGFloat ty);
void CGContextScaleCTM(CGContextRef c, CGFloat sx, CGFloat sy);
void CGContextRotateCTM(CGContextRef c, CGFloat angle);
void CGContextConcatCTM(CGContextRef c, CGAffineTransform transform);
CGAffineTransform CGContextGetCTM(CGContextRef c);

// --- Paths (in user space, as the calls are made) ---
void CGContextBeginPath(CGContextRef c);
void CGContextMoveToPoint(CGContextRef c, CGFloat x, CGFloat y);
void CGContextAddLineToPoint(CGContextRef c, CGFloat x, CGFloat y);
void CGContextAddLines(CGContextRef c, const CGPoint points[], size_t count);
void CGContextAddCurveToPoint(CGContextRef c, CGFloat cp1x, CGFloat cp1y, CGFloat cp2x, CGFloat cp2y, CGFloat x,
                              CGFloat y);
void CGContextAddQuadCurveToPoint(CGContextRef c, CGFloat cpx, CGFloat cpy, CGFloat x, CGFloat y);
void CGContextAddRect(CGContextRef c, CGRect rect);
void CGContextAddRects(CGContextRef c, const CGRect rects[], size_t count);
// An arc of the circle (x, y, radius) from startAngle to endAngle (radians); clockwise as on the
// platform's unflipped space (angles decreasing).
void CGContextAddArc(CGContextRef c, CGFloat x, CGFloat y, CGFloat radius, CGFloat startAngle, CGFloat endAngle,
                     int clockwise);
void CGContextAddArcToPoint(CGContextRef c, CGFloat x1, CGFloat y1, CGFloat x2, CGFloat y2, CGFloat radius);
void CGContextAddEllipseInRect(CGContextRef c, CGRect rect);
void CGContextClosePath(CGContextRef c);
bool CGContextIsPathEmpty(CGContextRef c);
CGPoint CGContextGetPathCurrentPoint(CGContextRef c);
CGRect CGContextGetPathBoundingBox(CGContextRef c);  // CGRectNull for an empty path

// --- Painting (each painting call empties the path) ---
void CGContextStrokePath(CGContextRef c);
void CGContextFillPath(CGContextRef c);
void CGContextEOFillPath(CGContextRef c);
void CGContextDrawPath(CGContextRef c, CGPathDrawingMode mode);
void CGContextFillRect(CGContextRef c, CGRect rect);
void CGContextFillRects(CGContextRef c, const CGRect rects[], size_t count);
void CGContextStrokeRect(CGContextRef c, CGRect rect);
void CGContextStrokeRectWithWidth(CGContextRef c, CGRect rect, CGFloat width);
void CGContextClearRect(CGContextRef c, CGRect rect);
void CGContextFillEllipseInRect(CGContextRef c, CGRect rect);
void CGContextStrokeEllipseInRect(CGContextRef c, CGRect rect);
// count points taken in pairs, each pair one segment.
void CGContextStrokeLineSegments(CGContextRef c, const CGPoint points[], size_t count);

// --- Clipping (intersected with the current clip; saved and restored with the state) ---
void CGContextClipToRect(CGContextRef c, CGRect rect);
void CGContextClipToRects(CGContextRef c, const CGRect rects[], size_t count);
void CGContextClip(CGContextRef c);  // to the path (non-zero rule), which is emptied
void CGContextEOClip(CGContextRef c);
CGRect CGContextGetClipBoundingBox(CGContextRef c);

// --- Text ---
void CGContextSelectFont(CGContextRef c, const char* name, CGFloat size, CGTextEncoding textEncoding);
void CGContextSetFontSize(CGContextRef c, CGFloat size);
void CGContextSetCharacterSpacing(CGContextRef c, CGFloat spacing);
void CGContextSetTextDrawingMode(CGContextRef c, CGTextDrawingMode mode);
void CGContextSetTextMatrix(CGContextRef c, CGAffineTransform t);
CGAffineTransform CGContextGetTextMatrix(CGContextRef c);
void CGContextSetTextPosition(CGContextRef c, CGFloat x, CGFloat y);
CGPoint CGContextGetTextPosition(CGContextRef c);
void CGContextShowText(CGContextRef c, const char* string, size_t length);
void CGContextShowTextAtPoint(CGContextRef c, CGFloat x, CGFloat y, const char* string, size_t length);

// --- Images (CGImage.h makes them) ---
// As on the platform: the image's first row at the rectangle's maximum y, so that in a flipped view
// context it comes out upside down.
void CGContextDrawImage(CGContextRef c, CGRect rect, CGImageRef image);

// --- Output ---
void CGContextFlush(CGContextRef c);
void CGContextSynchronize(CGContextRef c);
