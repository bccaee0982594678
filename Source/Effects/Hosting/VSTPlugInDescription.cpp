/*
 * Converts a plug-in description to its fixed 380 stored bytes and back, field by field, so the
 * stored form does not depend on the processor's byte order. Encoder and decoder must name the
 * same offsets, and the seven consecutive numbers share one field list so that their order cannot
 * drift apart.
 */
#include "Effects/Hosting/VSTPlugInDescription.h"

#include <array>
#include <cstring>

#include "System/ByteOrder.h"

using namespace platform::byteorder;

namespace {

// Eight bytes without padding: high seconds at 0, low seconds at 2, fraction at 6.
void StoreDate(UInt8* outBytes, const UTCDateTime& inDate) {
  StoreLE16(outBytes, inDate.highSeconds);
  StoreLE32(outBytes + 2, inDate.lowSeconds);
  StoreLE16(outBytes + 6, inDate.fraction);
}

UTCDateTime LoadDate(const UInt8* inBytes) {
  UTCDateTime date;
  date.highSeconds = LoadLE16(inBytes);
  date.lowSeconds = LoadLE32(inBytes + 2);
  date.fraction = LoadLE16(inBytes + 6);
  return date;
}

// The 32-bit fields from numPrograms to memoryUsed, at 328 + 4 n.
template <typename Description>
auto Numbers(Description& inDescription) {
  // The order here is the file's order: numInputs, third in the list, lands at 328 + 4 * 2 = 336.
  // A const description gives const pointers for encoding, a plain one gives writable pointers for
  // decoding.
  return std::array{&inDescription.numPrograms, &inDescription.numParams, &inDescription.numInputs,
                    &inDescription.numOutputs,  &inDescription.uniqueID,  &inDescription.version,
                    &inDescription.memoryUsed};
}

}  // namespace

void VSTEncodeDescription(const VSTPlugInDescription& inDescription, UInt8 outBytes[kVSTDescriptionSize]) {
  std::memset(outBytes, 0, kVSTDescriptionSize);
  // The whole array is copied, bytes behind the Pascal string's end included.
  std::memcpy(outBytes, inDescription.name, sizeof inDescription.name);
  StoreLE16(outBytes + 256, UInt16(inDescription.file.vRefNum));
  StoreLE32(outBytes + 258, UInt32(inDescription.file.parID));
  std::memcpy(outBytes + 262, inDescription.file.name, sizeof inDescription.file.name);
  std::memcpy(outBytes + 326, inDescription.alignment, 2);
  size_t at = 328;
  for (const SInt32* field : Numbers(inDescription)) {
    StoreLE32(outBytes + at, UInt32(*field));
    at += 4;
  }
  outBytes[356] = inDescription.canMono;
  outBytes[357] = inDescription.hasEditor;
  outBytes[358] = inDescription.isSynth;
  outBytes[359] = inDescription.isCodeFragment;
  StoreLE32(outBytes + 360, UInt32(inDescription.isValid));
  StoreDate(outBytes + 364, inDescription.creationDate);
  StoreDate(outBytes + 372, inDescription.modificationDate);
}

void VSTDecodeDescription(const UInt8 inBytes[kVSTDescriptionSize], VSTPlugInDescription* outDescription) {
  VSTPlugInDescription& d = *outDescription;
  std::memcpy(d.name, inBytes, sizeof d.name);
  // The cast back restores the sign: -100 is stored as 9C FF, loads as 65436 and becomes -100
  // again.
  d.file.vRefNum = SInt16(LoadLE16(inBytes + 256));
  d.file.parID = SInt32(LoadLE32(inBytes + 258));
  std::memcpy(d.file.name, inBytes + 262, sizeof d.file.name);
  std::memcpy(d.alignment, inBytes + 326, 2);
  size_t at = 328;
  for (SInt32* field : Numbers(d)) {
    *field = SInt32(LoadLE32(inBytes + at));
    at += 4;
  }
  d.canMono = inBytes[356];
  d.hasEditor = inBytes[357];
  d.isSynth = inBytes[358];
  d.isCodeFragment = inBytes[359];
  d.isValid = SInt32(LoadLE32(inBytes + 360));
  d.creationDate = LoadDate(inBytes + 364);
  d.modificationDate = LoadDate(inBytes + 372);
}

bool VSTSameDate(const UTCDateTime& inA, const UTCDateTime& inB) {
  return inA.highSeconds == inB.highSeconds && inA.lowSeconds == inB.lowSeconds && inA.fraction == inB.fraction;
}
