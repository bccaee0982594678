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
// CXView::LoadCGImageFromMainBundle for the codes. A JPEG or PNG picture is decoded once per bundle and
// name: later loads share that image (a new reference each) while its file keeps its size and time.
// Pictures of a graphics importer are read from their file at every load.
SInt32 CXLoadBundleImage(CFStringRef inName, CGImageRef* outImage, SInt32 inKind);

// Lets go of every shared bundle picture: the next load of each reads its file again (images still held
// by views stay theirs).
void CXForgetBundleImages();

// The image held in ioImage replaced by the bundle image of that name: the old one released first; a null
// name -50; a failure leaves none and answers CXLoadBundleImage's code.
SInt32 CXReplaceBundleImage(CFStringRef inName, SInt32 inKind, CGImageRef& ioImage);

// The file decoded by a graphics importer into a 32-bit ARGB image (not premultiplied): the importer's
// and the File Manager's codes as they come, -108 when memory runs out.
OSStatus CreateCGImageWithQTFromFile(const FSRef* inFile, CGImageRef* outImage);
OSStatus CreateCGImageWithQTImporter(GraphicsImportComponent inImporter, CGImageRef* outImage);
