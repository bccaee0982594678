// The Resource Manager. The application's resource file is the main bundle's Resources/Rsrc/*.txt,
// loaded at the first call as an in-memory file with reference number 1; it holds the string lists
// ('STR#'). The resource files of documents (Sound Designer II) are the resource forks kept in the
// AppleDouble sidecars of the Files layer (Files/ResourceFork.h); a chain of the open ones ends at the
// application's file, and the calls below work on the current file. Main thread.
#pragma once

#include "Files/Files.h"
#include "System/MacErrors.h"
#include "System/MacTypes.h"

// The reference number of the application's resource file.
enum : SInt16 { kApplicationResFileRefNum = 1 };

// Item index (from 1) of string list listID into theString; an empty string when the item or the list
// does not exist (a missing list also makes ResError resNotFound, -192).
void GetIndString(Str255 theString, SInt16 strListID, SInt16 index);

// The result of the last Resource Manager call.
OSErr ResError();

// The current resource file (the application's until another is opened).
SInt16 CurResFile();

// --- Resource files of documents ---
// The open files form a chain in the order they were opened, with the application's file at the bottom.
// The current file is where UseResFile or the last open put it; GetResource searches from it down the
// chain, the other calls work on it alone. A file closed behind the chain's back (through the Files
// layer) leaves the chain as CloseResFile would.

// Opens the file's resource fork and makes it current: its refnum, or -1 with ResError resFNotFound
// (-193, no sidecar or no fork), mapReadErr (-199, damaged map). A file that is open already gives its
// refnum again with noErr, and keeps its place in the chain. Writing needs the file to be writable and
// its folder too (the sidecar is replaced whole): fsCurPerm then opens read only, the write permissions
// fail with fLckdErr (-45), vLckdErr (-46) or permErr (-54). On a file opened with fsRdPerm every
// change fails with wrPermErr (-61).
SInt16 FSOpenResFile(const FSRef* ref, SInt8 permission);
// Writes the changes (ResError has the write's result), frees the file's handles; when the file was
// current, the next open file down the chain becomes current (at the end, the application's). The
// application's file is never closed; a refnum that is not open gives resFNotFound.
void CloseResFile(SInt16 refNum);
// Writes the changes now.
void UpdateResFile(SInt16 refNum);
// -1 or a refnum that is not open: ResError resFNotFound, the current file unchanged.
void UseResFile(SInt16 refNum);

// The resource of the current file (the same handle until released), or null with ResError
// resNotFound. The application's file holds string lists only, so for it these find nothing.
Handle Get1Resource(ResType theType, ResID theID);
// The current file, then down the chain.
Handle GetResource(ResType theType, ResID theID);
// The 'STR ' resource of the ID (a length-prefixed text), as GetResource.
StringHandle GetString(SInt16 stringID);
// How many resources of the type the current file holds.
SInt16 Count1Resources(ResType theType);
// Adds the handle, which the file's map then owns, to the current file: addResFailed (-194) for an
// existing type and ID, a null handle, a handle that is a resource already or the application's file;
// wrPermErr (-61) on a read-only file. Written when the file is.
void AddResource(Handle theData, ResType theType, ResID theID, ConstStr255Param name);
// Marks the resource's data (resized with SetHandleSize, say) to be written: resNotFound for a handle
// that is not a resource, wrPermErr on a read-only file.
void ChangedResource(Handle theResource);
// Writes the resource's file now when the resource has changed.
void WriteResource(Handle theResource);
// Takes the resource out of its file (gone when the file is written); the handle becomes the caller's.
// rmvResFailed (-196) for a handle that is not a resource, wrPermErr on a read-only file.
void RemoveResource(Handle theResource);
// Frees an unchanged resource's handle (the next Get1Resource reads it again); a changed one keeps its
// data until the file is written. resNotFound for a handle that is not a resource.
void ReleaseResource(Handle theResource);
