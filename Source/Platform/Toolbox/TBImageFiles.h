// Ours, for the graphics importers of the Media layer: image files read by the layer's image readers
// (the format decided by the file's content), with their codes: -43 no such file, -2003 no reader takes
// it, -108 an image past the readers' allocation limit or memory that cannot be had, -50 a file that
// cannot be decoded or a bad argument.
#pragma once

#include <string>

#include "System/MacTypes.h"

OSStatus TBImageFileSize(const std::string& inPath, SInt32* outWidth, SInt32* outHeight);
// The pixels as bytes A, R, G, B (not premultiplied), rows of inRowBytes, into the caller's buffer of
// at least inHeight x inRowBytes bytes; the image must have the size given.
OSStatus TBImageFileDecodeARGB(const std::string& inPath, SInt32 inWidth, SInt32 inHeight, SInt32 inRowBytes,
                               void* outBuffer);
