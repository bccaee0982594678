// The bytes of the VST plug-in database file "VSTPlugInDBX": a 12-byte header, big-endian (the magic
// "vsDB", the version as a single-precision float 1.53, the record count), then the records: the path's
// length (4 bytes, big-endian), the POSIX path in UTF-8 without terminator, and the 380 bytes of the
// plug-in's description (VSTPlugInDescription.h). Bytes after the last record are never read.
//
// The reader takes nothing on trust: the count and every length are checked against the bytes left (and a
// path against PATH_MAX) before anything is allocated, and a record that does not fit ends the reading
// with the records before it kept.
#pragma once

#include <string>
#include <vector>

#include "Effects/Hosting/VSTPlugInDescription.h"

constexpr OSType kVSTDatabaseMagic = 'vsDB';
constexpr float kVSTDatabaseVersion = 1.53f;
constexpr size_t kVSTDatabaseHeaderSize = 12;
// The longest path a record holds (PATH_MAX without its zero).
constexpr UInt32 kVSTDatabaseMaxPath = 4095;

struct VSTDatabaseRecord {
  std::string path;
  VSTPlugInDescription description;
};

// 0 with every record; 'asrt' for another magic or version (nothing read); eofErr for a record that does
// not fit in the bytes (the records before it read); paramErr for a path that is empty, too long or holds
// a zero byte (likewise).
SInt16 VSTReadDatabase(const UInt8* inBytes, size_t inSize, std::vector<VSTDatabaseRecord>* outRecords);
// The header and the records, in order; a record whose path is empty or too long is left out (and not
// counted).
std::vector<UInt8> VSTWriteDatabase(const std::vector<VSTDatabaseRecord>& inRecords);
