// QuickDraw: colours and cursors.
//
// Colour cursors are PNG images of the main bundle: a cursor ID exists when Resources/Cursors/<id>.png is
// there and listed in Resources/Cursors/cursors.txt as "id hotX hotY". An unknown ID gives a null handle;
// setting a null handle leaves the current cursor.
#pragma once

#include "System/MacTypes.h"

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

void InitCursor();  // the arrow
CCrsrHandle GetCCursor(SInt16 inCursorID);
void SetCCursor(CCrsrHandle inCursor);
void DisposeCCursor(CCrsrHandle inCursor);  // the current cursor stays as it is
