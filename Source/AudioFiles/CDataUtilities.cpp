/*
 * Turns a swap flag into the byte-order argument of CXDataUtilities and passes the rest on, so no
 * sample is decoded or encoded in these functions. The three class methods take the format as a
 * sample code at run time, while each free function is bound to one format and channel layout.
 * 8-bit data bypass the flag and go out with the signed coding. Nothing is kept between calls, so
 * they may come in any order.
 */
#include "AudioFiles/CDataUtilities.h"

#include "AudioFiles/CXDataUtilities.h"
#include "AudioFiles/SampleCoding.h"

namespace {

// The order argument of CXDataUtilities for data that are (swap) or are not in the host's byte order.
constexpr SInt32 kLittleEndian = 1;
constexpr SInt32 kBigEndian = 2;
// The flag is relative to the host and the result is absolute, so the two are combined as an
// exclusive or. On a little-endian host, swap gives true != false, hence 2, and no swap gives 1.
// On a big-endian host, swap gives true != true, hence 1, and no swap gives 2.
inline SInt32 Order(bool inSwap) { return (inSwap != tph::coding::kHostIsBig) ? kBigEndian : kLittleEndian; }
// 8-bit samples are signed, which is the big-endian coding.
constexpr SInt32 kSigned8 = kBigEndian;

}  // namespace

// Sample code 1 is the 8-bit format, so its swap flag is dropped: code 1 passes order 2 whether or
// not swap is set. Other codes go through Order.
void CDataUtilities::GetData(const char* inData, UInt32 inChannels, UInt32 inFrames, float* const* ioBuffers,
                             UInt32 inBufferOffset, SInt32 inSampleCode, bool inSwap, bool inAdd, bool /*inUnused*/) {
  CXDataUtilities::GetData(inData, inChannels, inFrames, ioBuffers, inBufferOffset, inSampleCode,
                           inSampleCode == 1 ? kSigned8 : Order(inSwap), inAdd);
}

// Chooses the order exactly as GetData does, so that data written with one sample code and swap
// flag can be read back with the same pair.
void CDataUtilities::PutData(const float* const* inBuffers, UInt32 inChannels, UInt32 inFrames,
                             UInt32 inBufferOffset, char* outData, SInt32 inSampleCode, bool inSwap,
                             bool /*inUnused*/) {
  CXDataUtilities::PutData(inBuffers, inChannels, inFrames, inBufferOffset, outData, inSampleCode,
                           inSampleCode == 1 ? kSigned8 : Order(inSwap));
}

// The order matters for peaks too: the 16-bit value 0x0100 (256) read in the wrong order is 0x0001
// (1), which would flatten the peak.
void CDataUtilities::GetMinMaxData(const char* inData, UInt32 inFrames, UInt32 inChannels, SInt16* outPeaks,
                                   SInt32 inSampleCode, bool inSwap, bool /*inUnused*/) {
  CXDataUtilities::GetMinMaxData(inData, inFrames, inChannels, outPeaks, inSampleCode,
                                 inSampleCode == 1 ? kSigned8 : Order(inSwap));
}

// A single byte has no byte order, so for 8-bit data this argument settles the signedness instead:
// as signed data the byte 0xFF is -1.
void Int8ToFloat(const char* d, UInt32 n, float* b, bool a) { CXDataUtilities::Int8ToFloat(d, n, b, kSigned8, a); }
void Int8Interleaved2ToFloat(const char* d, UInt32 n, float* l, float* r, bool a) {
  CXDataUtilities::Int8Interleaved2ToFloat(d, n, l, r, kSigned8, a);
}
// The order goes before the add flag. A bool converts silently to an integer and back, so the two
// arguments exchanged would still compile.
void Int16ToFloat(const char* d, UInt32 n, float* b, bool s, bool a) {
  CXDataUtilities::Int16ToFloat(d, n, b, Order(s), a);
}
void Int16Interleaved2ToFloat(const char* d, UInt32 n, float* l, float* r, bool s, bool a) {
  CXDataUtilities::Int16Interleaved2ToFloat(d, n, l, r, Order(s), a);
}
void Int24ToFloat(const char* d, UInt32 n, float* b, bool s, bool a) {
  CXDataUtilities::Int24ToFloat(d, n, b, Order(s), a);
}
void Int24Interleaved2ToFloat(const char* d, UInt32 n, float* l, float* r, bool s, bool a) {
  CXDataUtilities::Int24Interleaved2ToFloat(d, n, l, r, Order(s), a);
}
void Int32ToFloat(const char* d, UInt32 n, float* b, bool s, bool a) {
  CXDataUtilities::Int32ToFloat(d, n, b, Order(s), a);
}
void Int32Interleaved2ToFloat(const char* d, UInt32 n, float* l, float* r, bool s, bool a) {
  CXDataUtilities::Int32Interleaved2ToFloat(d, n, l, r, Order(s), a);
}
void FloatToFloat(const char* d, UInt32 n, float* b, bool s, bool a) {
  CXDataUtilities::FloatToFloat(d, n, b, Order(s), a);
}
void FloatInterleaved2ToFloat(const char* d, UInt32 n, float* l, float* r, bool s, bool a) {
  CXDataUtilities::FloatInterleaved2ToFloat(d, n, l, r, Order(s), a);
}

// The writers' names are turned round on the way: an Int8FromFloat here is a FloatToInt8 there,
// with the same buffer, frame and data arguments.
void Int8FromFloat(const float* b, UInt32 n, char* d) { CXDataUtilities::FloatToInt8(b, n, d, kSigned8); }
void Int8Interleaved2FromFloat(const float* l, const float* r, UInt32 n, char* d) {
  CXDataUtilities::FloatToInt8Interleaved2(l, r, n, d, kSigned8);
}
void Int16FromFloat(const float* b, UInt32 n, char* d, bool s) { CXDataUtilities::FloatToInt16(b, n, d, Order(s)); }
void Int16Interleaved2FromFloat(const float* l, const float* r, UInt32 n, char* d, bool s) {
  CXDataUtilities::FloatToInt16Interleaved2(l, r, n, d, Order(s));
}
void Int24FromFloat(const float* b, UInt32 n, char* d, bool s) { CXDataUtilities::FloatToInt24(b, n, d, Order(s)); }
void Int24Interleaved2FromFloat(const float* l, const float* r, UInt32 n, char* d, bool s) {
  CXDataUtilities::FloatToInt24Interleaved2(l, r, n, d, Order(s));
}
void Int32FromFloat(const float* b, UInt32 n, char* d, bool s) { CXDataUtilities::FloatToInt32(b, n, d, Order(s)); }
void Int32Interleaved2FromFloat(const float* l, const float* r, UInt32 n, char* d, bool s) {
  CXDataUtilities::FloatToInt32Interleaved2(l, r, n, d, Order(s));
}
// Float data keep one name on both sides. They need an order as well: 1.0f is the bytes 3F 80 00
// 00 in big-endian order and 00 00 80 3F in little-endian order.
void FloatFromFloat(const float* b, UInt32 n, char* d, bool s) { CXDataUtilities::FloatFromFloat(b, n, d, Order(s)); }
void FloatInterleaved2FromFloat(const float* l, const float* r, UInt32 n, char* d, bool s) {
  CXDataUtilities::FloatInterleaved2FromFloat(l, r, n, d, Order(s));
}

// The peaks are SInt16 whatever the format of the data, so the order argument describes d and not
// p.
void Int8ToInt16MinMax(const char* d, UInt32 n, SInt16* p) { CXDataUtilities::Int8ToInt16MinMax(d, n, p, kSigned8); }
void Int8Interleaved2ToInt16MinMax(const char* d, UInt32 n, SInt16* p) {
  CXDataUtilities::Int8Interleaved2ToInt16MinMax(d, n, p, kSigned8);
}
void Int16ToInt16MinMax(const char* d, UInt32 n, SInt16* p, bool s) {
  CXDataUtilities::Int16ToInt16MinMax(d, n, p, Order(s));
}
void Int16Interleaved2ToInt16MinMax(const char* d, UInt32 n, SInt16* p, bool s) {
  CXDataUtilities::Int16Interleaved2ToInt16MinMax(d, n, p, Order(s));
}
void Int24ToInt16MinMax(const char* d, UInt32 n, SInt16* p, bool s) {
  CXDataUtilities::Int24ToInt16MinMax(d, n, p, Order(s));
}
void Int24Interleaved2ToInt16MinMax(const char* d, UInt32 n, SInt16* p, bool s) {
  CXDataUtilities::Int24Interleaved2ToInt16MinMax(d, n, p, Order(s));
}
void Int32ToInt16MinMax(const char* d, UInt32 n, SInt16* p, bool s) {
  CXDataUtilities::Int32ToInt16MinMax(d, n, p, Order(s));
}
void Int32Interleaved2ToInt16MinMax(const char* d, UInt32 n, SInt16* p, bool s) {
  CXDataUtilities::Int32Interleaved2ToInt16MinMax(d, n, p, Order(s));
}
void FloatToInt16MinMax(const char* d, UInt32 n, SInt16* p, bool s) {
  CXDataUtilities::FloatToInt16MinMax(d, n, p, Order(s));
}
void FloatInterleaved2ToInt16MinMax(const char* d, UInt32 n, SInt16* p, bool s) {
  CXDataUtilities::FloatInterleaved2ToInt16MinMax(d, n, p, Order(s));
}
