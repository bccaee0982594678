// Images for the views: bundle images by resource name (JPEG, PNG, or any format a graphics importer
// reads), and the graphics-importer loader itself. The caller owns the image it gets.
#pragma once

#include "CoreFoundation/CFString.h"
#include "Files/Files.h"
#include "Media/Image/ImageCompression.h"
#include "Toolbox/CGImage.h"

// Kinds of bundle images.
enum : SInt32 { kCXImageKindJPEG = 0, kCXImageKindPNG = 1, kCXImageKindImporter = 2 };

// The bundle image of that resource name (no type, no subfolder) into outImage; see
// CXView::LoadCGImageFromMainBundle for the codes.
SInt32 CXLoadBundleImage(CFStringRef inName, CGImageRef* outImage, SInt32 inKind);

// The image held in ioImage replaced by the bundle image of that name: the old one released first; a null
// name -50; a failure leaves none and answers CXLoadBundleImage's code.
SInt32 CXReplaceBundleImage(CFStringRef inName, SInt32 inKind, CGImageRef& ioImage);

// The file decoded by a graphics importer into a 32-bit ARGB image (not premultiplied): the importer's
// and the File Manager's codes as they come, -108 when memory runs out.
OSStatus CreateCGImageWithQTFromFile(const FSRef* inFile, CGImageRef* outImage);
OSStatus CreateCGImageWithQTImporter(GraphicsImportComponent inImporter, CGImageRef* outImage);
