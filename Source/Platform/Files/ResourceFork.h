// Resource files kept in AppleDouble sidecars (Sound Designer II files): the resource fork (sidecar
// entry 2) in the published resource-file layout (16-byte header, data, a map with its type list,
// reference lists and name list), read with every count, offset and length bounded by the fork's size.
//
// This is the Files layer's half of the Resource Manager's sidecar files: the Resource Manager
// (Files/Resources/Resources.h) keeps the chain of open files and the current one, and calls these.
// Resource data are Memory Manager handles owned by the file's map until RemoveResource hands one to
// the caller. Main thread only.
#pragma once

#include "Files/Files.h"

namespace platform::files::rsrc {

// Opens the file's resource map: resFNotFound (-193) when the file has no sidecar or no resource fork,
// mapReadErr (-199) for a damaged map. The same file opened again gives its refnum again (noErr).
// The refnum comes from the fork table, so the file counts as open (FSDeleteObject refuses it).
OSErr Open(const FSRef* ref, SInt8 permission, SInt16* refNum);
// Writes the changes (whole sidecar rewrite), frees the map's handles and the refnum.
OSErr Close(SInt16 refNum);
// Writes the changes now.
OSErr Update(SInt16 refNum);
bool IsOpen(SInt16 refNum);
// How many resource files are open.
UInt32 OpenCount();

// The resource's handle (read from the map the first time; the same handle until released), or null
// with resNotFound; resFNotFound for a refnum that is not an open resource file.
Handle Get(SInt16 refNum, ResType type, ResID id, OSErr* error);
SInt16 Count(SInt16 refNum, ResType type);
// The name of a resource (empty when it has none); false when the handle is no resource of ours.
bool Info(Handle h, ResType* type, ResID* id, Str255 name);
// Adds the handle as a new resource: addResFailed (-194) when the type and ID exist or the handle is
// already a resource; wrPermErr (-61) on a file opened read only.
OSErr Add(SInt16 refNum, Handle h, ResType type, ResID id, ConstStr255Param name);
// Marks the resource's data as changed (written at Update, Close or Write).
OSErr Changed(Handle h);
// Writes the file the changed resource belongs to.
OSErr Write(Handle h);
// Takes the resource out of the map; the handle becomes the caller's. rmvResFailed (-196) when the
// handle is not a resource.
OSErr Remove(Handle h);
// Frees the handle of an unchanged resource (the next Get reads it again); a changed resource keeps its
// data until the file is written.
OSErr Release(Handle h);

}  // namespace platform::files::rsrc
