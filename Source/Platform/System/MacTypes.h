// Base types of the platform interfaces, with the widths the program's records and streams rely on:
// 'long' in the original interfaces is 32 bits, so every such field is SInt32 or UInt32 here.
#pragma once

#include <cstddef>
#include <cstdint>

typedef int8_t SInt8;
typedef uint8_t UInt8;
typedef int16_t SInt16;
typedef uint16_t UInt16;
typedef int32_t SInt32;
typedef uint32_t UInt32;
typedef int64_t SInt64;
typedef uint64_t UInt64;

typedef unsigned char Boolean;
typedef UInt8 Byte;
typedef SInt8 SignedByte;
typedef SInt16 OSErr;
// Wider than OSErr: a status stored in an OSErr keeps its low 16 bits alone, so 0x80008001 becomes
// 0x8001, which is -32767 and matches no 32-bit constant.
typedef SInt32 OSStatus;
// A number, not four chars in memory order: the first character is the high byte, so 'sysv' is
// 0x73797376 and a little-endian machine stores it reversed.
typedef UInt32 FourCharCode;
typedef FourCharCode OSType;
typedef FourCharCode ResType;
typedef FourCharCode DescType;
typedef UInt32 Size;
typedef UInt32 ByteCount;
typedef UInt32 ItemCount;
typedef UInt32 OptionBits;
typedef SInt32 Fixed;
typedef UInt32 UnsignedFixed;
typedef float Float32;
typedef double Float64;
typedef char* Ptr;
typedef Ptr* Handle;
typedef SInt16 ScriptCode;
typedef SInt16 ResID;
typedef SInt16 ResIDT;
typedef SInt32 ExceptionCode;

// Byte 0 holds the length, which leaves 255 bytes of text and no terminator. As a function
// parameter the array becomes a plain pointer, so sizeof no longer gives the capacity there.
typedef unsigned char Str255[256];
typedef unsigned char Str63[64];
typedef unsigned char Str32[33];
typedef unsigned char Str31[32];
typedef unsigned char Str27[28];
typedef unsigned char Str15[16];
typedef Str63 StrFileName;
typedef unsigned char* StringPtr;
typedef StringPtr* StringHandle;
typedef const unsigned char* ConstStringPtr;
typedef const unsigned char* ConstStr255Param;
typedef const unsigned char* ConstStr63Param;
typedef const unsigned char* ConstStr31Param;

typedef UInt16 UniChar;
typedef UniChar* UniCharPtr;
typedef UInt32 UniCharCount;
typedef UInt32 TextEncoding;

#pragma pack(push, 2)
// The vertical coordinate comes first: Point{10, 20} is 10 down and 20 across, the reverse of the
// usual x, y order.
struct Point {
  SInt16 v;
  SInt16 h;
};
struct Rect {
  SInt16 top;
  SInt16 left;
  SInt16 bottom;
  SInt16 right;
};
struct NumVersion {
  UInt8 majorRev;
  UInt8 minorAndBugRev;
  UInt8 stage;
  UInt8 nonRelRev;
};
#pragma pack(pop)
static_assert(sizeof(Point) == 4);
static_assert(sizeof(Rect) == 8);
static_assert(sizeof(NumVersion) == 4);

typedef Point* PointPtr;
typedef Rect* RectPtr;

enum { developStage = 0x20, alphaStage = 0x40, betaStage = 0x60, finalStage = 0x80 };

enum : OSErr { noErr = 0 };

#ifndef nil
#define nil nullptr
#endif

enum { kVariableLengthArray = 1 };
