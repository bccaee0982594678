/*
 * Turns the run-time choices of sample code, byte order, channel count and add or replace into
 * template arguments, then runs the matching kernel of the sample coding templates. Readers and
 * writers go through RunOnHostUnit, which builds them for the host's vector unit; the peak and
 * 24-bit routines call their templates directly. The general entry points pick a kernel by the
 * sample code they are given, while the named ones have the code built in and meet in the same
 * kernels. No state is kept between calls, so there is no order of calls to observe.
 */
#include "AudioFiles/CXDataUtilities.h"

#include <algorithm>
#include <type_traits>

#include "AudioFiles/SampleCoding.h"
#include "System/ByteOrder.h"

using namespace tph::coding;

namespace {

using platform::vector::RunOnHostUnit;

// Plain char may be signed, and then a byte 0xFF would widen to -1 instead of 255. The kernels
// therefore work on unsigned bytes.
inline const UInt8* Bytes(const char* inData) { return reinterpret_cast<const UInt8*>(inData); }
inline UInt8* Bytes(char* inData) { return reinterpret_cast<UInt8*>(inData); }
// The kernels and peak functions here all read the order argument through this test. Only 1 is
// little-endian, so the 2 that Format::Of passes counts as big-endian, and so would 0.
inline bool IsBig(SInt32 inOrder) { return inOrder != 1; }

// The readers and writers as kernels of the vector units: each runs built for the host's unit.
template <int Code>
struct ReadMono {
  // Run is a member template so that the struct can be named as a type while Unit stays open until
  // RunOnHostUnit chooses it.
  template <class Unit>
  static void Run(const char* inData, UInt32 inFrames, float* ioBuffer, SInt32 inOrder, bool inAdd) {
    const UInt8* data = Bytes(inData);
    // Order and add are template arguments of Read, so each combination is a separate
    // instantiation, chosen once per call and not once per sample.
    if (IsBig(inOrder)) {
      inAdd ? Read<Code, true, true, 1, Unit>(data, inFrames, ioBuffer)
            : Read<Code, true, false, 1, Unit>(data, inFrames, ioBuffer);
    } else {
      inAdd ? Read<Code, false, true, 1, Unit>(data, inFrames, ioBuffer)
            : Read<Code, false, false, 1, Unit>(data, inFrames, ioBuffer);
    }
  }
};

template <int Code>
struct ReadStereo {
  // inFrames counts left and right pairs, not single samples: 100 frames of 16-bit data are 400
  // bytes of inData and 100 floats in each of ioLeft and ioRight.
  template <class Unit>
  static void Run(const char* inData, UInt32 inFrames, float* ioLeft, float* ioRight, SInt32 inOrder, bool inAdd) {
    const UInt8* data = Bytes(inData);
    if (IsBig(inOrder)) {
      inAdd ? Read2<Code, true, true, Unit>(data, inFrames, ioLeft, ioRight)
            : Read2<Code, true, false, Unit>(data, inFrames, ioLeft, ioRight);
    } else {
      inAdd ? Read2<Code, false, true, Unit>(data, inFrames, ioLeft, ioRight)
            : Read2<Code, false, false, Unit>(data, inFrames, ioLeft, ioRight);
    }
  }
};

// Has no sample code parameter, unlike the other kernels, and relies on GetFadedData to let only
// code 2 through.
struct ReadStereoFaded {
  template <bool Big, class Unit>
  static void RunIn(const UInt8* inData, UInt32 inFrames, const float* inGains, float* const* ioFaded,
                    float* const* ioMix, bool inWrite, float* ioPeaks, float* ioMixPeaks) {
    // A missing table must be tested before it is indexed. Its channel pointers become null, and
    // the flags chosen below select a kernel that does not use that destination.
    float* fl = ioFaded != nullptr ? ioFaded[0] : nullptr;
    float* fr = ioFaded != nullptr ? ioFaded[1] : nullptr;
    float* ml = ioMix != nullptr ? ioMix[0] : nullptr;
    float* mr = ioMix != nullptr ? ioMix[1] : nullptr;
    // The kernel for where the products go, whether they are kept and whether the sums are measured.
    const auto run = [&](auto inInto, auto inKeep, auto inSums) {
      // The arguments are empty tag objects. Only their types matter, and decltype turns them back
      // into constants for the template.
      Read2Faded<Big, decltype(inInto)::value, decltype(inKeep)::value, decltype(inSums)::value, Unit>(
          inData, inFrames, inGains, fl, fr, ml, mr, ioPeaks, ioMixPeaks);
    };
    using Yes = std::true_type;
    using No = std::false_type;
    constexpr std::integral_constant<FadeInto, FadeInto::None> kNone;
    constexpr std::integral_constant<FadeInto, FadeInto::Write> kWrite;
    constexpr std::integral_constant<FadeInto, FadeInto::Add> kAdd;
    // With the mix's peaks asked for, the sums added are measured as they are stored.
    const bool sums = ioMixPeaks != nullptr;
    // Without a mix the products have to be kept, since GetFadedData has already refused the case
    // where both destinations are null. inWrite has no effect here.
    if (ioMix == nullptr) return run(kNone, Yes{}, No{});
    // When the mix is written, its new samples are the products themselves, so there are no
    // separate sums to measure.
    if (inWrite) return ioFaded == nullptr ? run(kWrite, No{}, No{}) : run(kWrite, Yes{}, No{});
    if (ioFaded == nullptr) return sums ? run(kAdd, No{}, Yes{}) : run(kAdd, No{}, No{});
    // Both destinations at once. A sample decoded as 0.25 with gain 0.5 gives 0.125 in the faded
    // buffer, and a mix sample of 0.5 becomes 0.625; ioPeaks is raised against 0.125 and
    // ioMixPeaks, if given, against 0.625.
    sums ? run(kAdd, Yes{}, Yes{}) : run(kAdd, Yes{}, No{});
  }
  template <class Unit>
  static void Run(const char* inData, UInt32 inFrames, const float* inGains, float* const* ioFaded, float* const* ioMix,
                  SInt32 inOrder, bool inWrite, float* ioPeaks, float* ioMixPeaks) {
    const UInt8* data = Bytes(inData);
    // Byte order is settled first, leaving RunIn only the destinations to choose. Its seven cases
    // make fourteen instantiations for each unit, so a further flag here is costly in code size.
    IsBig(inOrder) ? RunIn<true, Unit>(data, inFrames, inGains, ioFaded, ioMix, inWrite, ioPeaks, ioMixPeaks)
                   : RunIn<false, Unit>(data, inFrames, inGains, ioFaded, ioMix, inWrite, ioPeaks, ioMixPeaks);
  }
};

template <int Code>
struct WriteMono {
  template <class Unit>
  static void Run(const float* inBuffer, UInt32 inFrames, char* outData, SInt32 inOrder) {
    // There is no add flag as in the readers: coded bytes are replaced, never summed with what
    // outData held.
    IsBig(inOrder) ? Write<Code, true, Unit>(inBuffer, inFrames, Bytes(outData))
                   : Write<Code, false, Unit>(inBuffer, inFrames, Bytes(outData));
  }
};

template <int Code>
struct WriteStereo {
  template <class Unit>
  static void Run(const float* inLeft, const float* inRight, UInt32 inFrames, char* outData, SInt32 inOrder) {
    // outData needs room for two samples per frame: 10 frames of 24-bit data take 60 bytes.
    IsBig(inOrder) ? Write2<Code, true, Unit>(inLeft, inRight, inFrames, Bytes(outData))
                   : Write2<Code, false, Unit>(inLeft, inRight, inFrames, Bytes(outData));
  }
};

// The kernel of a sample code (1 to 5) built for the host's unit.
template <template <int> class Kernel, class... Args>
void RunForCode(SInt32 inSampleCode, Args... inArgs) {
  // A template argument must be a constant, hence one case for each code. Kernel::Run has to
  // accept the arguments in exactly the order given. An unknown code ends here silently, with the
  // buffers as they were and no result to tell the caller.
  switch (inSampleCode) {
    case 1: return RunOnHostUnit<Kernel<1>>(inArgs...);
    case 2: return RunOnHostUnit<Kernel<2>>(inArgs...);
    case 3: return RunOnHostUnit<Kernel<3>>(inArgs...);
    case 4: return RunOnHostUnit<Kernel<4>>(inArgs...);
    case 5: return RunOnHostUnit<Kernel<5>>(inArgs...);
    default: return;
  }
}

// No frames have no minimum or maximum, so outPeaks keeps its old content. The test is needed here
// as well as in GetMinMaxData, because the named peak routines call this directly. The 16-bit
// samples 100, -200 and 50 give the point (-200, 100).
template <int Code>
void PeakMono(const char* inData, UInt32 inFrames, SInt16* outPeaks, SInt32 inOrder) {
  if (inFrames == 0) return;
  IsBig(inOrder) ? MinMax<Code, true>(Bytes(inData), inFrames, outPeaks)
                 : MinMax<Code, false>(Bytes(inData), inFrames, outPeaks);
}

// Works like PeakMono on interleaved pairs, but fills four values, so outPeaks must be twice as
// large.
template <int Code>
void PeakStereo(const char* inData, UInt32 inFrames, SInt16* outPeaks, SInt32 inOrder) {
  if (inFrames == 0) return;
  IsBig(inOrder) ? MinMax2<Code, true>(Bytes(inData), inFrames, outPeaks)
                 : MinMax2<Code, false>(Bytes(inData), inFrames, outPeaks);
}

using PeakFunction = void (*)(const char*, UInt32, SInt16*, SInt32);

// Indexed by sample code minus 1, so the entries must stay in code order: code 3 takes index 2,
// PeakMono<3>. A new code needs an entry in both tables and a wider range in IsCode.
constexpr PeakFunction kMonoPeaks[] = {PeakMono<1>, PeakMono<2>, PeakMono<3>, PeakMono<4>, PeakMono<5>};
constexpr PeakFunction kStereoPeaks[] = {PeakStereo<1>, PeakStereo<2>, PeakStereo<3>, PeakStereo<4>, PeakStereo<5>};

// Guards the index into the peak tables: code 0 would give index -1 and code 6 would read past the
// end.
inline bool IsCode(SInt32 inSampleCode) { return inSampleCode >= 1 && inSampleCode <= 5; }

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Dispatch

void CXDataUtilities::GetData(const char* inData, UInt32 inChannels, UInt32 inFrames, float* const* ioBuffers,
                              UInt32 inBufferOffset, SInt32 inSampleCode, SInt32 inOrder, bool inAdd) {
  // Any count but 1, even 0, takes the two-channel path and reads ioBuffers[1], so the table must
  // then hold two pointers. The offset counts floats and moves only the destinations; inData must
  // already point at the first frame wanted.
  if (inChannels == 1)
    RunForCode<ReadMono>(inSampleCode, inData, inFrames, ioBuffers[0] + inBufferOffset, inOrder, inAdd);
  else
    RunForCode<ReadStereo>(inSampleCode, inData, inFrames, ioBuffers[0] + inBufferOffset,
                           ioBuffers[1] + inBufferOffset, inOrder, inAdd);
}

bool CXDataUtilities::GetFadedData(const char* inData, UInt32 inFrames, const float* inGains, float* const* ioFaded,
                                   float* const* ioMix, SInt32 inSampleCode, SInt32 inOrder, bool inWrite,
                                   float* ioPeaks, float* ioMixPeaks) {
  // False tells the caller that it has to decode, multiply and add in separate steps. True means
  // only that the format was accepted, and is returned for 0 frames too. Unlike GetData there is
  // no buffer offset, so the table pointers must already stand at the first frame.
  if (inSampleCode != 2 || (ioFaded == nullptr && ioMix == nullptr)) return false;
  RunOnHostUnit<ReadStereoFaded>(inData, inFrames, inGains, ioFaded, ioMix, inOrder, inWrite, ioPeaks, ioMixPeaks);
  return true;
}

void CXDataUtilities::PutData(const float* const* inBuffers, UInt32 inChannels, UInt32 inFrames,
                              UInt32 inBufferOffset, char* outData, SInt32 inSampleCode, SInt32 inOrder) {
  // Here the offset moves the float sources and outData is used as given. With an unknown code
  // outData keeps its old bytes, and nothing reports it.
  if (inChannels == 1)
    RunForCode<WriteMono>(inSampleCode, inBuffers[0] + inBufferOffset, inFrames, outData, inOrder);
  else
    RunForCode<WriteStereo>(inSampleCode, inBuffers[0] + inBufferOffset, inBuffers[1] + inBufferOffset, inFrames,
                            outData, inOrder);
}

// ---------------------------------------------------------------------------------------------------
// Readers and writers

void CXDataUtilities::Int8ToFloat(const char* d, UInt32 n, float* b, SInt32 o, bool a) {
  // The named readers skip the switch of RunForCode because their code is fixed. Int24ToFloat
  // equals GetData with one channel, code 3 and offset 0.
  RunOnHostUnit<ReadMono<1>>(d, n, b, o, a);
}
void CXDataUtilities::Int16ToFloat(const char* d, UInt32 n, float* b, SInt32 o, bool a) {
  RunOnHostUnit<ReadMono<2>>(d, n, b, o, a);
}
void CXDataUtilities::Int24ToFloat(const char* d, UInt32 n, float* b, SInt32 o, bool a) {
  RunOnHostUnit<ReadMono<3>>(d, n, b, o, a);
}
void CXDataUtilities::Int32ToFloat(const char* d, UInt32 n, float* b, SInt32 o, bool a) {
  RunOnHostUnit<ReadMono<4>>(d, n, b, o, a);
}
void CXDataUtilities::FloatToFloat(const char* d, UInt32 n, float* b, SInt32 o, bool a) {
  RunOnHostUnit<ReadMono<5>>(d, n, b, o, a);
}

// The channels come as two separate pointers, not as a table, and any offset must already be added
// to both.
void CXDataUtilities::Int8Interleaved2ToFloat(const char* d, UInt32 n, float* l, float* r, SInt32 o, bool a) {
  RunOnHostUnit<ReadStereo<1>>(d, n, l, r, o, a);
}
void CXDataUtilities::Int16Interleaved2ToFloat(const char* d, UInt32 n, float* l, float* r, SInt32 o, bool a) {
  RunOnHostUnit<ReadStereo<2>>(d, n, l, r, o, a);
}
void CXDataUtilities::Int24Interleaved2ToFloat(const char* d, UInt32 n, float* l, float* r, SInt32 o, bool a) {
  RunOnHostUnit<ReadStereo<3>>(d, n, l, r, o, a);
}
void CXDataUtilities::Int32Interleaved2ToFloat(const char* d, UInt32 n, float* l, float* r, SInt32 o, bool a) {
  RunOnHostUnit<ReadStereo<4>>(d, n, l, r, o, a);
}
void CXDataUtilities::FloatInterleaved2ToFloat(const char* d, UInt32 n, float* l, float* r, SInt32 o, bool a) {
  RunOnHostUnit<ReadStereo<5>>(d, n, l, r, o, a);
}

// Order matters even for single bytes, since it selects the signedness: 0.0 is stored as 128 with
// order 1 and as 0 otherwise.
void CXDataUtilities::FloatToInt8(const float* b, UInt32 n, char* d, SInt32 o) {
  RunOnHostUnit<WriteMono<1>>(b, n, d, o);
}
void CXDataUtilities::FloatToInt16(const float* b, UInt32 n, char* d, SInt32 o) {
  RunOnHostUnit<WriteMono<2>>(b, n, d, o);
}
void CXDataUtilities::FloatToInt24(const float* b, UInt32 n, char* d, SInt32 o) {
  RunOnHostUnit<WriteMono<3>>(b, n, d, o);
}
void CXDataUtilities::FloatToInt32(const float* b, UInt32 n, char* d, SInt32 o) {
  RunOnHostUnit<WriteMono<4>>(b, n, d, o);
}
// Not a plain memory copy, although both sides are floats: the byte order is applied and the
// writers' rules for clipping and NaN hold here too.
void CXDataUtilities::FloatFromFloat(const float* b, UInt32 n, char* d, SInt32 o) {
  RunOnHostUnit<WriteMono<5>>(b, n, d, o);
}

void CXDataUtilities::FloatToInt8Interleaved2(const float* l, const float* r, UInt32 n, char* d, SInt32 o) {
  RunOnHostUnit<WriteStereo<1>>(l, r, n, d, o);
}
void CXDataUtilities::FloatToInt16Interleaved2(const float* l, const float* r, UInt32 n, char* d, SInt32 o) {
  RunOnHostUnit<WriteStereo<2>>(l, r, n, d, o);
}
void CXDataUtilities::FloatToInt24Interleaved2(const float* l, const float* r, UInt32 n, char* d, SInt32 o) {
  RunOnHostUnit<WriteStereo<3>>(l, r, n, d, o);
}
void CXDataUtilities::FloatToInt32Interleaved2(const float* l, const float* r, UInt32 n, char* d, SInt32 o) {
  RunOnHostUnit<WriteStereo<4>>(l, r, n, d, o);
}
void CXDataUtilities::FloatInterleaved2FromFloat(const float* l, const float* r, UInt32 n, char* d, SInt32 o) {
  RunOnHostUnit<WriteStereo<5>>(l, r, n, d, o);
}

// ---------------------------------------------------------------------------------------------------
// 24-bit packing

SInt32 CXDataUtilities::Int24BigEndianToInt32(const char* inData) { return Codec<3, true>::Widen(Bytes(inData)); }
// The bytes 56 34 12 (hex) give 0x12345600. The sign bit of the last byte lands in bit 31, so
// negative values need no sign extension: FF FF FF gives 0xFFFFFF00, which is -256.
SInt32 CXDataUtilities::Int24LittleEndianToInt32(const char* inData) {
  return Codec<3, false>::Widen(Bytes(inData));
}
// The bytes 40 00 00 (hex) widen to 0x40000000, and times 2^-31 that is 0.5.
float CXDataUtilities::Int24BigEndianToFloat(const char* inData) { return Codec<3, true>::Decode(Bytes(inData)); }
float CXDataUtilities::Int24LittleEndianToFloat(const char* inData) { return Codec<3, false>::Decode(Bytes(inData)); }

// Not the inverse of Int24BigEndianToInt32, which fills the upper three bytes while this stores
// the lower three. A widened value must be shifted right by 8 first: 0x12345600 passed as it is
// would be stored as 34 56 00.
void CXDataUtilities::Int32ToInt24BigEndian(SInt32 inValue, char* outData) {
  platform::byteorder::StoreBE24(outData, UInt32(inValue));
}

// The value 0x00123456 is stored as 56 34 12. The top byte is dropped without clipping, so the
// value must already fit 24 bits.
void CXDataUtilities::Int32ToInt24LittleEndian(SInt32 inValue, char* outData) {
  platform::byteorder::StoreLE24(outData, UInt32(inValue));
}

// ---------------------------------------------------------------------------------------------------
// Peaks

void CXDataUtilities::GetMinMaxData(const char* inData, UInt32 inFrames, UInt32 inChannels, SInt16* outPeaks,
                                    SInt32 inSampleCode, SInt32 inOrder) {
  // The code must be checked before it is used as an index into the tables.
  if (inFrames == 0 || !IsCode(inSampleCode)) return;
  (inChannels == 1 ? kMonoPeaks : kStereoPeaks)[inSampleCode - 1](inData, inFrames, outPeaks, inOrder);
}

void CXDataUtilities::GetMinMaxData(const SInt16* inPoints, UInt32 inCount, UInt32 inChannels, SInt16* outPeaks) {
  // The input is points already in host order, so there is no order argument; points read from a
  // file go through SwapPointsForFile first. inCount counts points, not values: 3 two-channel
  // points are 12 values. The mono points (-5, 3) and (-2, 9) reduce to (-5, 9).
  if (inChannels == 1)
    Int16MinMax(inPoints, inCount, outPeaks);
  else
    Int16MinMaxInterleaved2(inPoints, inCount, outPeaks);
}

// The named peak routines bypass the tables and IsCode; the test for 0 frames is the one inside
// PeakMono and PeakStereo.
void CXDataUtilities::Int8ToInt16MinMax(const char* d, UInt32 n, SInt16* p, SInt32 o) { PeakMono<1>(d, n, p, o); }
void CXDataUtilities::Int16ToInt16MinMax(const char* d, UInt32 n, SInt16* p, SInt32 o) { PeakMono<2>(d, n, p, o); }
void CXDataUtilities::Int24ToInt16MinMax(const char* d, UInt32 n, SInt16* p, SInt32 o) { PeakMono<3>(d, n, p, o); }
void CXDataUtilities::Int32ToInt16MinMax(const char* d, UInt32 n, SInt16* p, SInt32 o) { PeakMono<4>(d, n, p, o); }
void CXDataUtilities::FloatToInt16MinMax(const char* d, UInt32 n, SInt16* p, SInt32 o) { PeakMono<5>(d, n, p, o); }
void CXDataUtilities::Int8Interleaved2ToInt16MinMax(const char* d, UInt32 n, SInt16* p, SInt32 o) {
  PeakStereo<1>(d, n, p, o);
}
void CXDataUtilities::Int16Interleaved2ToInt16MinMax(const char* d, UInt32 n, SInt16* p, SInt32 o) {
  PeakStereo<2>(d, n, p, o);
}
void CXDataUtilities::Int24Interleaved2ToInt16MinMax(const char* d, UInt32 n, SInt16* p, SInt32 o) {
  PeakStereo<3>(d, n, p, o);
}
void CXDataUtilities::Int32Interleaved2ToInt16MinMax(const char* d, UInt32 n, SInt16* p, SInt32 o) {
  PeakStereo<4>(d, n, p, o);
}
void CXDataUtilities::FloatInterleaved2ToInt16MinMax(const char* d, UInt32 n, SInt16* p, SInt32 o) {
  PeakStereo<5>(d, n, p, o);
}

void CXDataUtilities::Int16MinMax(const SInt16* inPoints, UInt32 inCount, SInt16* outPeaks) {
  // The reduction is entered only with at least one point; otherwise outPeaks is left alone.
  if (inCount != 0) tph::coding::ReducePoints<1>(inPoints, inCount, outPeaks);
}

void CXDataUtilities::Int16MinMaxInterleaved2(const SInt16* inPoints, UInt32 inCount, SInt16* outPeaks) {
  if (inCount != 0) tph::coding::ReducePoints<2>(inPoints, inCount, outPeaks);
}

namespace {
// Expects ioMin <= ioMax on entry, best reached by seeding both with the first value. Seeded the
// other way round, with min 32767 and max -32768, a first value of 5 would lower min only and
// leave max at -32768. A float NaN fails both comparisons and changes nothing.
template <typename T>
inline void UpdateMinMax(T inValue, T& ioMin, T& ioMax) {
  if (inValue < ioMin)
    ioMin = inValue;
  else if (inValue > ioMax)
    ioMax = inValue;
}
}  // namespace

// One overload for each type, since a non-const reference binds only to its exact type: an SInt16
// pair could not be passed to the SInt32 version.
void CXDataUtilities::SetMinMax(SInt32 inValue, SInt32& ioMin, SInt32& ioMax) { UpdateMinMax(inValue, ioMin, ioMax); }
void CXDataUtilities::SetMinMax(float inValue, float& ioMin, float& ioMax) { UpdateMinMax(inValue, ioMin, ioMax); }
void CXDataUtilities::SetMinMax(SInt8 inValue, SInt8& ioMin, SInt8& ioMax) { UpdateMinMax(inValue, ioMin, ioMax); }
void CXDataUtilities::SetMinMax(SInt16 inValue, SInt16& ioMin, SInt16& ioMax) { UpdateMinMax(inValue, ioMin, ioMax); }
