/*
 * Turns a list of plug-in records into the database's bytes and back, working on memory alone.
 * Reading walks the bytes with one offset, checks what is left before each step and stops at the
 * first record it cannot accept. Writing appends to a growing buffer and leaves out whatever the
 * reader would refuse.
 */
#include "Effects/Hosting/VSTPlugInDatabase.h"

#include <algorithm>
#include <cstring>

#include "ClassLib/LException.h"
#include "System/ByteOrder.h"
#include "System/MacErrors.h"

using namespace platform::byteorder;

namespace {

constexpr size_t kRecordMinimum = 4 + kVSTDescriptionSize;

// These are the reader's own path conditions. One bad path would end a later reading there and
// lose the records after it.
bool Writable(const std::string& inPath) {
  return !inPath.empty() && inPath.size() <= kVSTDatabaseMaxPath && inPath.find('\0') == std::string::npos;
}

}  // namespace

SInt16 VSTReadDatabase(const UInt8* inBytes, size_t inSize, std::vector<VSTDatabaseRecord>* outRecords) {
  if (outRecords == nullptr) return paramErr;
  outRecords->clear();
  if (inBytes == nullptr || inSize < kVSTDatabaseHeaderSize) return static_cast<SInt16>(err_AssertFailed);
  if (LoadBE32(inBytes) != kVSTDatabaseMagic || LoadBEFloat32(inBytes + 4) != kVSTDatabaseVersion)
    return static_cast<SInt16>(err_AssertFailed);
  const UInt32 count = LoadBE32(inBytes + 8);
  size_t at = kVSTDatabaseHeaderSize;
  // No more records than the bytes could hold.
  outRecords->reserve(std::min<size_t>(count, (inSize - at) / kRecordMinimum));
  for (UInt32 n = 0; n < count; ++n) {
    // The offset never passes inSize, so this unsigned subtraction cannot wrap.
    if (inSize - at < kRecordMinimum) return eofErr;
    const UInt32 length = LoadBE32(inBytes + at);
    at += 4;
    if (length == 0 || length > kVSTDatabaseMaxPath) return paramErr;
    // The length is at most 4095 here, so the sum cannot overflow.
    if (inSize - at < size_t(length) + kVSTDescriptionSize) return eofErr;
    VSTDatabaseRecord record;
    record.path.assign(reinterpret_cast<const char*>(inBytes + at), length);
    if (record.path.find('\0') != std::string::npos) return paramErr;
    at += length;
    VSTDecodeDescription(inBytes + at, &record.description);
    at += kVSTDescriptionSize;
    outRecords->push_back(std::move(record));
  }
  return 0;
}

std::vector<UInt8> VSTWriteDatabase(const std::vector<VSTDatabaseRecord>& inRecords) {
  std::vector<UInt8> bytes(kVSTDatabaseHeaderSize);
  StoreBE32(bytes.data(), kVSTDatabaseMagic);
  StoreBEFloat32(bytes.data() + 4, kVSTDatabaseVersion);
  UInt32 count = 0;
  for (const VSTDatabaseRecord& record : inRecords) {
    if (!Writable(record.path)) continue;
    const size_t at = bytes.size();
    bytes.resize(at + 4 + record.path.size() + kVSTDescriptionSize);
    StoreBE32(bytes.data() + at, UInt32(record.path.size()));
    std::memcpy(bytes.data() + at + 4, record.path.data(), record.path.size());
    VSTEncodeDescription(record.description, bytes.data() + at + 4 + record.path.size());
    ++count;
  }
  // Stored last because skipped records do not count: three records with one empty path give 2.
  StoreBE32(bytes.data() + 8, count);
  return bytes;
}
