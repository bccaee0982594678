// Core Graphics images, data providers and colour spaces: objects of the Core Foundation runtime, released
// with their own release calls (or CFRelease).
//
// Images come from 32-bit buffers (8 bits per component; alpha first or last, premultiplied or not, or
// skipped; big-endian byte order unless the bitmap info says little), or from PNG and JPEG data: each
// decoder reads its own format only, so a JPEG given to the PNG call gives null. Decoding is bounded by the
// image reader's allocation limit; an image past it, or memory that cannot be had, gives null (with a
// trace note).
//
// An image made from a bundle file name.png is drawn from name@2x.png beside it, when there is one, on
// devices of pixel ratio 1.5 and more; its width and height stay those of the 1x file.
#pragma once

#include <cstddef>

#include "CoreFoundation/CFBase.h"
#include "CoreFoundation/CFURL.h"
#include "Toolbox/CGContext.h"

typedef struct CGDataProvider* CGDataProviderRef;
typedef struct CGColorSpace* CGColorSpaceRef;
typedef UInt32 CGBitmapInfo;
typedef SInt32 CGColorRenderingIntent;

typedef UInt32 CGImageAlphaInfo;
// Plain constants, so that an alpha layout and a byte order combine into one bitmap info.
inline constexpr CGImageAlphaInfo kCGImageAlphaNone = 0;
inline constexpr CGImageAlphaInfo kCGImageAlphaPremultipliedLast = 1;
inline constexpr CGImageAlphaInfo kCGImageAlphaPremultipliedFirst = 2;
inline constexpr CGImageAlphaInfo kCGImageAlphaLast = 3;
inline constexpr CGImageAlphaInfo kCGImageAlphaFirst = 4;
inline constexpr CGImageAlphaInfo kCGImageAlphaNoneSkipLast = 5;
inline constexpr CGImageAlphaInfo kCGImageAlphaNoneSkipFirst = 6;
inline constexpr CGBitmapInfo kCGBitmapAlphaInfoMask = 0x1F;
inline constexpr CGBitmapInfo kCGBitmapByteOrderMask = 0x7000;
inline constexpr CGBitmapInfo kCGBitmapByteOrderDefault = 0;
inline constexpr CGBitmapInfo kCGBitmapByteOrder16Little = 1 << 12;
inline constexpr CGBitmapInfo kCGBitmapByteOrder32Little = 2 << 12;
inline constexpr CGBitmapInfo kCGBitmapByteOrder16Big = 3 << 12;
inline constexpr CGBitmapInfo kCGBitmapByteOrder32Big = 4 << 12;
enum : CGColorRenderingIntent { kCGRenderingIntentDefault = 0 };

typedef void (*CGDataProviderReleaseDataCallback)(void* info, const void* data, size_t size);

// The file's bytes (read at once; null when it cannot be read).
CGDataProviderRef CGDataProviderCreateWithURL(CFURLRef url);
// The caller's bytes, used in place; the callback (may be null) runs when the provider goes.
CGDataProviderRef CGDataProviderCreateWithData(void* info, const void* data, size_t size,
                                               CGDataProviderReleaseDataCallback releaseData);
CGDataProviderRef CGDataProviderRetain(CGDataProviderRef provider);
void CGDataProviderRelease(CGDataProviderRef provider);

CGColorSpaceRef CGColorSpaceCreateDeviceRGB();
CGColorSpaceRef CGColorSpaceRetain(CGColorSpaceRef space);
void CGColorSpaceRelease(CGColorSpaceRef space);

CGImageRef CGImageCreate(size_t width, size_t height, size_t bitsPerComponent, size_t bitsPerPixel,
                         size_t bytesPerRow, CGColorSpaceRef space, CGBitmapInfo bitmapInfo,
                         CGDataProviderRef provider, const CGFloat decode[], bool shouldInterpolate,
                         CGColorRenderingIntent intent);
CGImageRef CGImageCreateWithPNGDataProvider(CGDataProviderRef source, const CGFloat decode[], bool shouldInterpolate,
                                            CGColorRenderingIntent intent);
CGImageRef CGImageCreateWithJPEGDataProvider(CGDataProviderRef source, const CGFloat decode[],
                                             bool shouldInterpolate, CGColorRenderingIntent intent);
CGImageRef CGImageRetain(CGImageRef image);
void CGImageRelease(CGImageRef image);
size_t CGImageGetWidth(CGImageRef image);
size_t CGImageGetHeight(CGImageRef image);
