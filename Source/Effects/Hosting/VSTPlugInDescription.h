// The description of one VST 2 plug-in: what its probe found, what the plug-in lists hold and what the
// plug-in database stores. Its 380 bytes are a file format: the database writes them with the multi-byte
// fields little-endian at the offsets of the fields below (the two bytes at 326 carry any value).
#pragma once

#include <cstddef>

#include "Files/Files.h"
#include "System/DateTime.h"
#include "System/MacTypes.h"

struct VSTPlugInDescription {
  Str255 name;            // 0: the plug-in's name (a Pascal string)
  FSSpec file;            // 256: the plug-in's file
  UInt8 alignment[2];     // 326
  SInt32 numPrograms;     // 328
  SInt32 numParams;       // 332
  SInt32 numInputs;       // 336
  SInt32 numOutputs;      // 340
  SInt32 uniqueID;        // 344
  SInt32 version;         // 348
  SInt32 memoryUsed;      // 352: always 0 (shared objects)
  UInt8 canMono;          // 356
  UInt8 hasEditor;        // 357
  UInt8 isSynth;          // 358
  UInt8 isCodeFragment;   // 359: always 0 (shared objects)
  SInt32 isValid;         // 360: 0 not (yet) a plug-in, 1 probed and described, 2 being opened, 3 its editor being opened
  UTCDateTime creationDate;      // 364
  UTCDateTime modificationDate;  // 372
};
static_assert(sizeof(VSTPlugInDescription) == 380);
static_assert(offsetof(VSTPlugInDescription, file) == 256 && offsetof(VSTPlugInDescription, numPrograms) == 328);
static_assert(offsetof(VSTPlugInDescription, canMono) == 356 && offsetof(VSTPlugInDescription, isValid) == 360);
static_assert(offsetof(VSTPlugInDescription, creationDate) == 364);
static_assert(offsetof(VSTPlugInDescription, modificationDate) == 372);

// isValid.
enum : SInt32 {
  kVSTDescriptionInvalid = 0,
  kVSTDescriptionValid = 1,
  // Marked before the plug-in is opened in the program and cleared when the open returns: a plug-in
  // still marked at the next start took the program down while it opened.
  kVSTDescriptionOpening = 2,
  // A described plug-in whose editor is being opened (marked before effEditOpen, cleared when it returns):
  // still marked at the next start, the editor took the program down and is not opened any more.
  kVSTDescriptionEditorOpening = 3
};

// hasEditor: 0 none, 1 the plug-in's own editor, 2 an editor that took the program down while it opened
// (the plug-in is shown in the generic window).
enum : UInt8 { kVSTNoEditor = 0, kVSTHasEditor = 1, kVSTEditorDisabled = 2 };

constexpr size_t kVSTDescriptionSize = 380;

// The record's stored bytes, and back.
void VSTEncodeDescription(const VSTPlugInDescription& inDescription, UInt8 outBytes[kVSTDescriptionSize]);
void VSTDecodeDescription(const UInt8 inBytes[kVSTDescriptionSize], VSTPlugInDescription* outDescription);

// Two dates of one file are the same (all eight bytes).
bool VSTSameDate(const UTCDateTime& inA, const UTCDateTime& inB);
