// Graphics importers: an image file (PNG, JPEG, BMP, GIF ... whatever the Toolbox's image readers take,
// decided by the file's content) read into an offscreen world as bytes A, R, G, B, not premultiplied.
//
// Errors: -43 no such file, -2003 no reader takes it, -108 an image past the readers' allocation limit
// (or memory that cannot be had), -50 a bad argument, a world too small for the image, or a file that
// cannot be decoded. An importer is closed with CloseComponent.
#pragma once

#include "Files/Files.h"
#include "System/Components.h"
#include "Toolbox/QuickDraw.h"

typedef ComponentInstance GraphicsImportComponent;

enum : OSType { GraphicsImporterComponentType = 'grip' };

OSErr GetGraphicsImporterForFile(const FSSpec* inFile, GraphicsImportComponent* outImporter);
// The image's size at (0, 0).
ComponentResult GraphicsImportGetNaturalBounds(GraphicsImportComponent inImporter, Rect* outNaturalBounds);
// The world the image is drawn into, at the world's top-left.
ComponentResult GraphicsImportSetGWorld(GraphicsImportComponent inImporter, CGrafPtr inPort, GDHandle inDevice);
ComponentResult GraphicsImportDraw(GraphicsImportComponent inImporter);
