/*
 * Builds exclusive messages in a caller's buffer and turns replies back into native numbers and
 * plain characters. The message builders put the body behind the five header bytes, using SetWord
 * and Nibbleize, and close it with F7. Replies enter at MIDIDispatchReply, which picks an unpacker
 * by byte 3; the record unpackers share UnpackRecord, which joins nibbles with UNNibbleize and
 * then lets UnpackIt walk a template. Unpacked bytes overwrite the reply from its start, so fields
 * such as an item number or record offset have to be read before the joining.
 */
#include "Samplers/MIDI/CMidiAkaiMsg.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <string>

namespace {

constexpr UInt8 kAkaiID = 0x47, kFamily = 0x48, kEOX = 0xF7;
// Header, word a and byte b come first, so the offset lies at 5 + 2 + 1 = 8, where BuildRequest
// puts inC.
constexpr UInt32 kRecordOffsetAt = 8;  // the word of a partial record's offset

// A record's template: 'N' over each 12-byte name, 'W' and 'L' at the numbers' first bytes.
std::string Template(UInt32 inLength, std::initializer_list<UInt32> inNames, std::initializer_list<UInt32> inWords,
                     std::initializer_list<UInt32> inLongs = {}) {
  // Only a number's first byte is marked and the rest keep '-', so a template entered in the
  // middle of a number leaves its remaining bytes alone. A name needs 12 bytes inside inLength, or
  // replace would lengthen the string.
  std::string form(inLength, '-');
  for (const UInt32 at : inNames) form.replace(at, CMidiAkaiMsg::kNameLength, CMidiAkaiMsg::kNameLength, 'N');
  for (const UInt32 at : inWords) form[at] = 'W';
  for (const UInt32 at : inLongs) form[at] = 'L';
  return form;
}

// Each form is a local static built on the first call, so the c_str() pointer given to
// UnpackRecord stays valid. The record length passed with it must not exceed the template's, since
// it bounds how far UnpackIt reads.
const std::string& ProgramForm() {
  static const std::string form = Template(192, {3}, {65});
  return form;
}
const std::string& KeygroupForm() {
  static const std::string form =
      Template(192, {34, 58, 82, 106}, {5, 48, 72, 96, 120, 140, 142, 144, 146});
  return form;
}
// From byte 38 there are eight 12-byte groups of long, word, long, word: 38, 42, 44 and 48 in the
// first, 122, 126, 128 and 132 in the last.
const std::string& SampleHeaderForm() {
  static const std::string form =
      Template(192, {3}, {20, 42, 48, 54, 60, 66, 72, 78, 84, 90, 96, 102, 108, 114, 120, 126, 132, 138},
               {22, 26, 30, 34, 38, 44, 50, 56, 62, 68, 74, 80, 86, 92, 98, 104, 110, 116, 122, 128});
  return form;
}
const std::string& DrumForm() {
  static const std::string form =
      Template(162, {3}, {22, 31, 40, 49, 58, 67, 76, 85, 97, 106, 115, 124, 133, 142, 151, 160});
  return form;
}
const std::string& EffectForm() {
  static const std::string form = Template(64, {0}, {27, 29, 39, 41, 45, 47, 49, 51, 53, 61});
  return form;
}
const std::string& ReverbForm() {
  static const std::string form = Template(64, {0}, {21});
  return form;
}
const std::string& VolumeEntryForm() {
  static const std::string form = Template(16, {0}, {14});
  return form;
}
const std::string& DirEntryForm() {
  static const std::string form = Template(24, {0}, {20, 22});
  return form;
}

void PutLE(unsigned char* outBytes, UInt32 inValue, UInt32 inCount) {
  for (UInt32 i = 0; i < inCount; ++i) outBytes[i] = UInt8(inValue >> (8 * i));
}

// Shifting makes the result independent of the host's byte order: 0x44 0xAC gives 0xAC44, or
// 44100.
UInt32 GetLE(const unsigned char* inBytes, UInt32 inCount) {
  UInt32 value = 0;
  for (UInt32 i = inCount; i-- > 0;) value = (value << 8) | inBytes[i];
  return value;
}

// 0x48 0x01 gives 72 + 128 = 200; the largest result is 16383.
UInt16 Word7(const unsigned char* inBytes) { return UInt16((inBytes[0] & 0x7F) | ((inBytes[1] & 0x7F) << 7)); }

// Starts with the highest group, so each pass moves the earlier ones up seven bits; the result is
// at most 268435455.
UInt32 Number28(const unsigned char* inBytes) {
  UInt32 value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 7) | (inBytes[i] & 0x7F);
  return value;
}

}  // namespace

CMidiAkaiMsg::CMidiAkaiMsg() = default;
CMidiAkaiMsg::~CMidiAkaiMsg() = default;

// The set has 41 characters, so 40 is the last valid index.
char CMidiAkaiMsg::AkaiCharacter(UInt8 inCode) { return inCode <= 40 ? kCharacterSet[inCode] : ' '; }

SInt32 CMidiAkaiMsg::MiscItemLength(UInt8 inItem) {
  static constexpr SInt32 kLengths[] = {0, 1, 2, 4, 5, 6, 12, 16};
  return inItem < 8 ? kLengths[inItem] : -1;
}

// Reads the value's own memory as little-endian: unchanged on a little-endian host, reversed on a
// big-endian one. Applying it twice restores the value, so it serves both directions.
UInt32 CMidiAkaiMsg::SwapLongWord(UInt32 inValue) {
  unsigned char bytes[4];
  std::memcpy(bytes, &inValue, 4);
  return GetLE(bytes, 4);
}

UInt16 CMidiAkaiMsg::SwapWord(UInt16 inValue) {
  unsigned char bytes[2];
  std::memcpy(bytes, &inValue, 2);
  return UInt16(GetLE(bytes, 2));
}

UInt32 CMidiAkaiMsg::BuildHeader(unsigned char* outBuffer, UInt8 inChannel, UInt8 inFunction) {
  outBuffer[0] = 0xF0;
  outBuffer[1] = kAkaiID;
  outBuffer[2] = inChannel;
  outBuffer[3] = inFunction;
  outBuffer[4] = kFamily;
  return kHeaderLength;
}

// Bits 14 and 15 are dropped, so values must stay at or below 16383; 200 becomes 0x48 0x01.
UInt32 CMidiAkaiMsg::SetWord(unsigned char* outBuffer, UInt32 inIndex, UInt16 inValue) {
  outBuffer[inIndex] = UInt8(inValue & 0x7F);
  outBuffer[inIndex + 1] = UInt8((inValue >> 7) & 0x7F);
  return inIndex + 2;
}

// 0x45 becomes 0x05 0x04. Both halves stay below 0x80, so data cannot be taken for F7. The output
// needs 2 * inCount bytes and must not overlap inData.
UInt32 CMidiAkaiMsg::Nibbleize(unsigned char* outBuffer, UInt32 inIndex, const unsigned char* inData, UInt32 inCount) {
  for (UInt32 i = 0; i < inCount; ++i) {
    outBuffer[inIndex++] = UInt8(inData[i] & 0x0F);
    outBuffer[inIndex++] = UInt8(inData[i] >> 4);
  }
  return inIndex;
}

// Two bytes are read for each one written, so joining in place never overwrites an unread nibble:
// from index 5, the pair 0x05 0x04 becomes 0x45 at byte 0. Bytes already joined stay changed when
// the result is -1.
SInt32 CMidiAkaiMsg::UNNibbleize(unsigned char* ioBuffer, UInt32 inIndex, UInt32 inLength) {
  SInt32 count = 0;
  for (UInt32 at = inIndex; at < inLength; at += 2) {
    // Tested before the bound on the second nibble, because F7 may be the last byte received and
    // then has no partner.
    if (ioBuffer[at] == kEOX) return count;
    if (at + 1 >= inLength) break;
    ioBuffer[count++] = UInt8((ioBuffer[at] & 0x0F) | ((ioBuffer[at + 1] & 0x0F) << 4));
  }
  return -1;
}

// The header is written last, so a code that is not accepted returns 0 with the buffer untouched.
// Function 0x06 with inA 200 gives F0 47, the channel, 06 48 48 01 F7, eight bytes; the longest
// request takes 13.
UInt32 CMidiAkaiMsg::BuildRequest(unsigned char* outBuffer, UInt8 inChannel, UInt8 inFunction, UInt16 inA, UInt8 inB,
                                  UInt16 inC, UInt16 inD) {
  UInt32 at = kHeaderLength;
  switch (inFunction) {
    case 0x00: case 0x02: case 0x04: case 0x0E: case 0x10:
      break;
    case 0x06: case 0x0A:
      at = SetWord(outBuffer, at, inA);
      break;
    case 0x08:
      at = SetWord(outBuffer, at, inA);
      outBuffer[at++] = inB;
      break;
    default:
      if (inFunction < 0x27 || inFunction > 0x37 || (inFunction & 1) == 0) return 0;
      at = SetWord(outBuffer, at, inA);
      outBuffer[at++] = inB;
      at = SetWord(outBuffer, at, inC);
      at = SetWord(outBuffer, at, inD);
      break;
  }
  BuildHeader(outBuffer, inChannel, inFunction);
  outBuffer[at++] = kEOX;
  return at;
}

// outBuffer must hold 13 + 2 * inD bytes for the even codes from 0x28 and 8 + 2 * inD for 0x0B. A
// null inData leaves the nibble block out.
UInt32 CMidiAkaiMsg::BuildCommand(unsigned char* outBuffer, const unsigned char* inData, UInt8 inChannel,
                                  UInt8 inFunction, UInt16 inA, UInt8 inB, UInt16 inC, UInt16 inD) {
  UInt32 at = kHeaderLength;
  switch (inFunction) {
    case 0x0B:
      at = SetWord(outBuffer, at, inA);
      if (inData != nullptr) at = Nibbleize(outBuffer, at, inData, inD);
      break;
    case 0x12: case 0x14:
      at = SetWord(outBuffer, at, inA);
      break;
    case 0x13:
      at = SetWord(outBuffer, at, inA);
      outBuffer[at++] = inB;
      break;
    case 0x15:
      break;
    default:
      if (inFunction < 0x28 || inFunction > 0x38 || (inFunction & 1) != 0) return 0;
      at = SetWord(outBuffer, at, inA);
      outBuffer[at++] = inB;
      at = SetWord(outBuffer, at, inC);
      at = SetWord(outBuffer, at, inD);
      if (inD != 0 && inData != nullptr) at = Nibbleize(outBuffer, at, inData, inD);
      break;
  }
  BuildHeader(outBuffer, inChannel, inFunction);
  outBuffer[at++] = kEOX;
  return at;
}

// Handles all twelve bytes without stopping at a zero; 'a' becomes 'A' and then code 11.
void CMidiAkaiMsg::ConvertASCIIName(char* ioName) {
  for (UInt32 i = 0; i < kNameLength; ++i) {
    char c = ioName[i];
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    // strchr also matches the terminator, so without the zero test a zero character would become
    // 41, a code outside the set.
    const char* found = c == '\0' ? nullptr : std::strchr(kCharacterSet, c);
    ioName[i] = char(found != nullptr ? found - kCharacterSet : 10);
  }
}

void CMidiAkaiMsg::BuildSampleHeader(unsigned char* outBuffer, UInt32 inLength, UInt32 inPlayStart, UInt32 inPlayEnd,
                                     UInt32 inLoopStart, UInt32 inLoopEnd, UInt16 inRate, UInt8 inBaseNote,
                                     const char* inName) {
  std::memset(outBuffer, 0, kSampleHeaderBuffer);
  // Without a loop its fields stay 0, and the unsigned length below cannot wrap. A loop from 1000
  // to 5000 stores the end 5000 at byte 38 and the length 4000 at byte 44.
  const bool loop = inLoopEnd > inLoopStart;
  outBuffer[0] = 3;
  outBuffer[1] = inRate > 22050 ? 1 : 0;
  outBuffer[2] = inBaseNote;
  char name[kNameLength];
  // Copies exactly 12 characters, so a non-null inName must have that many readable; null gives
  // spaces.
  for (UInt32 i = 0; i < kNameLength; ++i) name[i] = inName != nullptr ? inName[i] : ' ';
  ConvertASCIIName(name);
  std::memcpy(&outBuffer[3], name, kNameLength);
  outBuffer[15] = inRate == 44100 || inRate == 22050 ? 0x80 : 0;
  outBuffer[16] = loop ? 1 : 0;
  outBuffer[19] = loop ? 0 : 2;
  PutLE(&outBuffer[26], inLength, 4);
  PutLE(&outBuffer[30], inPlayStart, 4);
  PutLE(&outBuffer[34], inPlayEnd, 4);
  PutLE(&outBuffer[38], loop ? inLoopEnd : 0, 4);
  PutLE(&outBuffer[44], loop ? inLoopEnd - inLoopStart : 0, 4);
  PutLE(&outBuffer[48], loop ? 9999 : 0, 2);
  PutLE(&outBuffer[138], inRate, 2);
}

// First word and count are each cut to 28 bits, low group first: 300 goes out as 2C 02 00 00.
SInt16 CMidiAkaiMsg::BuildSampleDataRequest(unsigned char* outBuffer, UInt16 inSample, UInt32 inFirstWord,
                                            UInt32 inWordCount) {
  BuildHeader(outBuffer, 0, 0x0C);
  SetWord(outBuffer, 5, inSample);
  for (UInt32 i = 0; i < 4; ++i) {
    outBuffer[7 + i] = UInt8((inFirstWord >> (7 * i)) & 0x7F);
    outBuffer[11 + i] = UInt8((inWordCount >> (7 * i)) & 0x7F);
  }
  outBuffer[15] = 1;
  outBuffer[16] = 0;
  outBuffer[17] = kEOX;
  return 0;
}

// inCount bounds both the buffer and the template. 'L' and 'W' step over their whole field, and
// the test before each read keeps it from passing the end of the data.
void CMidiAkaiMsg::UnpackIt(unsigned char* ioBuffer, const char* inTemplate, UInt32 inCount) {
  for (UInt32 at = 0; at < inCount;) {
    switch (inTemplate[at]) {
      case 'L':
        if (at + 4 <= inCount) {
          const UInt32 value = GetLE(&ioBuffer[at], 4);
          std::memcpy(&ioBuffer[at], &value, 4);
        }
        at += 4;
        break;
      case 'W':
        if (at + 2 <= inCount) {
          const UInt16 value = UInt16(GetLE(&ioBuffer[at], 2));
          std::memcpy(&ioBuffer[at], &value, 2);
        }
        at += 2;
        break;
      case 'N':
        ioBuffer[at] = UInt8(AkaiCharacter(ioBuffer[at]));
        ++at;
        break;
      default:
        ++at;
        break;
    }
  }
}

// ioLength must be valid even when ioReply is null, as it is read first. The unpackers work on a
// local length that is copied back only on success, so the early returns and errors report 0.
SInt16 CMidiAkaiMsg::MIDIDispatchReply(unsigned char* ioReply, UInt32* ioLength) {
  const UInt32 received = *ioLength;
  *ioLength = 0;
  if (ioReply == nullptr || received < kHeaderLength) return kAkaiUnexpectedReply;
  UInt32 length = received;
  SInt16 result = 0;
  switch (ioReply[3]) {
    case 0x01: result = UnpackStatProc(ioReply, &length); break;
    case 0x03: case 0x05: result = UnpackListProc(ioReply, &length); break;
    case 0x07: case 0x28: result = UnpackProgramProc(ioReply, &length); break;
    case 0x09: case 0x2A: result = UnpackKeygroupProc(ioReply, &length); break;
    case 0x0B: case 0x2C: result = UnpackSDataProc(ioReply, &length); break;
    case 0x0F: result = UnpackDrumProc(ioReply, &length); break;
    case 0x11: result = UnpackMDataProc(ioReply, &length); break;
    case 0x16: result = CheckReplyProc(ioReply, &length); break;
    case 0x2E: result = UnpackFXProc(ioReply, &length); break;
    case 0x34: result = UnpackMiscProc(ioReply, &length); break;
    case 0x36: result = UnpackVolumeListProc(ioReply, &length); break;
    case 0x38: result = UnpackDirEntryProc(ioReply, &length); break;
    default:
      // Codes from 0x80 up read back negative. A later reply that is recognised leaves this value
      // as it is.
      mUnhandledReply = SInt8(ioReply[3]);
      return kAkaiUnexpectedReply;
  }
  *ioLength = result == 0 ? length : 0;
  return result;
}

SInt8 CMidiAkaiMsg::GetUnhandledReply() const { return mUnhandledReply; }

SInt16 CMidiAkaiMsg::UnpackRecord(unsigned char* ioReply, UInt32* ioLength, UInt32 inDataStart, const char* inTemplate,
                                  UInt32 inRecordLength, bool inWithOffset) {
  const UInt32 received = *ioLength;
  *ioLength = 0;
  if (received <= inDataStart) return kAkaiUnexpectedReply;
  // Read before the joining, which overwrites bytes 8 and 9 once the output reaches them.
  const UInt32 offset = inWithOffset ? Word7(&ioReply[kRecordOffsetAt]) : 0;
  // Keeps the subtraction below from wrapping; an offset equal to the record length passes and
  // converts nothing.
  if (offset > inRecordLength) return kAkaiUnexpectedReply;
  const SInt32 count = UNNibbleize(ioReply, inDataStart, received);
  if (count < 0) return kAkaiUnexpectedReply;
  // Starting at template + offset lines a partial record up with its own markers: program data at
  // offset 65 begins on 'W'. Bytes past the record's end stay raw but still count in the length.
  if (inTemplate != nullptr) UnpackIt(ioReply, inTemplate + offset, std::min<UInt32>(UInt32(count), inRecordLength - offset));
  *ioLength = UInt32(count);
  return 0;
}

// A whole record follows the header and one word, 5 + 2 = 7; a partial one follows a word, a byte
// and two more words, 5 + 2 + 1 + 2 + 2 = 12.
SInt16 CMidiAkaiMsg::UnpackProgramProc(unsigned char* ioReply, UInt32* ioLength) {
  const bool partial = *ioLength > 3 && ioReply[3] == 0x28;
  return UnpackRecord(ioReply, ioLength, partial ? 12 : 7, ProgramForm().c_str(), 192, partial);
}

SInt16 CMidiAkaiMsg::UnpackKeygroupProc(unsigned char* ioReply, UInt32* ioLength) {
  const bool partial = *ioLength > 3 && ioReply[3] == 0x2A;
  return UnpackRecord(ioReply, ioLength, partial ? 12 : 8, KeygroupForm().c_str(), 192, partial);
}

SInt16 CMidiAkaiMsg::UnpackSDataProc(unsigned char* ioReply, UInt32* ioLength) {
  return UnpackRecord(ioReply, ioLength, 7, SampleHeaderForm().c_str(), kSampleHeaderBytes, false);
}

SInt16 CMidiAkaiMsg::UnpackDrumProc(unsigned char* ioReply, UInt32* ioLength) {
  return UnpackRecord(ioReply, ioLength, 5, DrumForm().c_str(), 162, false);
}

// Without a template the joined bytes keep the order they arrived in.
SInt16 CMidiAkaiMsg::UnpackMDataProc(unsigned char* ioReply, UInt32* ioLength) {
  return UnpackRecord(ioReply, ioLength, 5, nullptr, 0, false);
}

SInt16 CMidiAkaiMsg::CheckReplyProc(unsigned char* ioReply, UInt32* ioLength) {
  const UInt32 received = *ioLength;
  *ioLength = 0;
  if (received < 6) return kAkaiUnexpectedReply;
  // Error 3 becomes -10499 - 3 = -10502. The length stays 0 on success too, as this reply yields
  // no data.
  return ioReply[5] == 0 ? SInt16(0) : SInt16(kAkaiReplyErrorBase - SInt16(ioReply[5]));
}

SInt16 CMidiAkaiMsg::UnpackFXProc(unsigned char* ioReply, UInt32* ioLength) {
  if (*ioLength < 13) {
    *ioLength = 0;
    return kAkaiUnexpectedReply;
  }
  // Byte 7 picks the template: 0 succeeds with no data, and values other than 2 and 4 are joined
  // but not converted.
  switch (ioReply[7]) {
    case 0:
      *ioLength = 0;
      return 0;
    case 2: return UnpackRecord(ioReply, ioLength, 12, EffectForm().c_str(), 64, true);
    case 4: return UnpackRecord(ioReply, ioLength, 12, ReverbForm().c_str(), 64, true);
    default: return UnpackRecord(ioReply, ioLength, 12, nullptr, 0, false);
  }
}

// Two entries arrive as 77 bytes (12, 64 nibbles, F7) and leave as 34: the count 2, then 32 bytes.
// The joined count is at most half of received - 12, so the two bytes added in front still fit.
SInt16 CMidiAkaiMsg::UnpackVolumeListProc(unsigned char* ioReply, UInt32* ioLength) {
  const UInt32 received = *ioLength;
  *ioLength = 0;
  if (received <= 12) return kAkaiUnexpectedReply;
  const SInt32 count = UNNibbleize(ioReply, 12, received);
  if (count < 0) return kAkaiUnexpectedReply;
  // The entries move two bytes on, behind their count (reading ahead of the writing, from the end).
  std::memmove(&ioReply[2], &ioReply[0], size_t(count));
  const UInt32 entries = UInt32(count) / 16;
  // The first entry's first byte, still a raw code here, decides for the whole list; at 0 the
  // entries stay unconverted.
  if (count > 0 && ioReply[2] != 0)
    for (UInt32 e = 0; e < entries; ++e) UnpackIt(&ioReply[2 + 16 * e], VolumeEntryForm().c_str(), 16);
  const UInt16 entryCount = UInt16(entries);
  std::memcpy(&ioReply[0], &entryCount, 2);
  *ioLength = UInt32(count) + 2;
  return 0;
}

SInt16 CMidiAkaiMsg::UnpackDirEntryProc(unsigned char* ioReply, UInt32* ioLength) {
  if (*ioLength <= 12) {
    *ioLength = 0;
    return kAkaiUnexpectedReply;
  }
  // Taken now, because joining eight or more bytes overwrites byte 7.
  const bool entries = ioReply[7] == 1;
  const SInt16 result = UnpackRecord(ioReply, ioLength, 12, nullptr, 0, false);
  // Converts whole 24-byte entries; a shorter tail stays raw but remains in the length.
  if (result == 0 && entries)
    for (UInt32 e = 0; e + 24 <= *ioLength; e += 24) UnpackIt(&ioReply[e], DirEntryForm().c_str(), 24);
  return result;
}

SInt16 CMidiAkaiMsg::UnpackStatProc(unsigned char* ioReply, UInt32* ioLength) {
  const UInt32 received = *ioLength;
  *ioLength = 0;
  if (received < 20) return kAkaiUnexpectedReply;
  // Assembled aside, since the output covers bytes still to be read. The 32-bit numbers land at
  // offsets 6 and 10, which may be unaligned, hence memcpy.
  unsigned char status[15];
  status[0] = ioReply[6];
  status[1] = ioReply[5];
  const UInt16 first = Word7(&ioReply[7]), second = Word7(&ioReply[9]);
  const UInt32 third = Number28(&ioReply[11]), fourth = Number28(&ioReply[15]);
  std::memcpy(&status[2], &first, 2);
  std::memcpy(&status[4], &second, 2);
  std::memcpy(&status[6], &third, 4);
  std::memcpy(&status[10], &fourth, 4);
  status[14] = ioReply[19];
  std::memcpy(ioReply, status, sizeof status);
  *ioLength = sizeof status;
  return 0;
}

// Names arrive here as one byte per character, not as nibbles. Two names need 7 + 24 = 31 bytes
// and the F7, so at least 32, and 26 come out.
SInt16 CMidiAkaiMsg::UnpackListProc(unsigned char* ioReply, UInt32* ioLength) {
  const UInt32 received = *ioLength;
  *ioLength = 0;
  if (received < 7) return kAkaiUnexpectedReply;
  const UInt16 count = Word7(&ioReply[5]);
  // Every name announced must be there, before the F7.
  if (7 + UInt64(count) * kNameLength >= received) return kAkaiUnexpectedReply;
  std::memcpy(&ioReply[0], &count, 2);
  // Writing trails reading by five bytes, so going forward keeps the unread codes intact.
  for (UInt32 i = 0; i < UInt32(count) * kNameLength; ++i) ioReply[2 + i] = UInt8(AkaiCharacter(ioReply[7 + i]));
  *ioLength = 2 + UInt32(count) * kNameLength;
  return 0;
}

// Takes bytes 4 down to 1, then only the high digit of byte 0: 50 12 34 56 01 (hex) gives
// "01:56:34:12.5". The leading 13 is the text's length, and no terminator follows.
SInt16 CMidiAkaiMsg::UnpackSMPTEProc(const unsigned char* inBCD, unsigned char* outText) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  unsigned char text[14];
  text[0] = 13;
  UInt32 at = 1;
  for (int byte = 4; byte >= 1; --byte) {
    text[at++] = UInt8(kDigits[inBCD[byte] >> 4]);
    text[at++] = UInt8(kDigits[inBCD[byte] & 0x0F]);
    text[at++] = byte > 1 ? ':' : '.';
  }
  text[at] = UInt8(kDigits[inBCD[0] >> 4]);
  std::memcpy(outText, text, sizeof text);
  return 0;
}

SInt16 CMidiAkaiMsg::UnpackMiscProc(unsigned char* ioReply, UInt32* ioLength) {
  const UInt32 received = *ioLength;
  *ioLength = 0;
  if (received <= 12) return kAkaiUnexpectedReply;
  const UInt8 item = ioReply[7];
  const SInt32 expected = MiscItemLength(item);
  // Item 7 has a length in the table but no case below, so it is refused like an unknown one.
  if (expected < 0 || item > 6) return kAkaiBadMiscItem;
  // A missing F7 gives -1, which no accepted item's length equals, so the comparison below rejects
  // that too.
  const SInt32 count = UNNibbleize(ioReply, 12, received);
  // An answer of another length than the item's is not the value asked for.
  if (count != expected) return kAkaiUnexpectedReply;
  switch (item) {
    case 0: case 1:
      *ioLength = UInt32(count);
      return 0;
    case 2: {
      const UInt16 value = UInt16(GetLE(ioReply, 2));
      std::memcpy(ioReply, &value, 2);
      *ioLength = 2;
      return 0;
    }
    case 3: {
      const UInt32 value = GetLE(ioReply, 4);
      std::memcpy(ioReply, &value, 4);
      *ioLength = 4;
      return 0;
    }
    case 4: {
      unsigned char bcd[5];
      std::memcpy(bcd, ioReply, 5);
      UnpackSMPTEProc(bcd, ioReply);
      *ioLength = 14;
      return 0;
    }
    case 5: {
      // The first of the six bytes stays in place and the other five become the 14-byte text
      // behind it, 15 in all.
      unsigned char bcd[5];
      std::memcpy(bcd, &ioReply[1], 5);
      UnpackSMPTEProc(bcd, &ioReply[1]);
      *ioLength = 15;
      return 0;
    }
    default: {
      // Built aside, because the length byte in front moves each character one place on, over a
      // code not yet read.
      unsigned char name[kNameLength + 1];
      name[0] = UInt8(kNameLength);
      for (UInt32 i = 0; i < kNameLength; ++i) name[1 + i] = UInt8(AkaiCharacter(ioReply[i]));
      std::memcpy(ioReply, name, sizeof name);
      *ioLength = sizeof name;
      return 0;
    }
  }
}
