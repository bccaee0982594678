/*
 * Holds the parts of the parameter records that need more than plain fields: the list of markers
 * to add, the class-wide buffer length, the referenced file array and the resampling presets. A
 * caller fills a record, an operation reads it, and the destructors give back the marker names and
 * file references that the record owns.
 */
#include "AudioFiles/CEditParameters.h"

#include <cstring>
#include <new>

#include "AudioFiles/CAudioFile.h"
#include "ClassLib/LException.h"

namespace {
// Read once by each effect record's constructor, so a later change reaches new records but not
// existing ones.
UInt32 sDefaultBufferLength = CEPrmsProcessEffx::kInitialBufferLength;
}  // namespace

// ---------------------------------------------------------------------------------------------------
// CEditParameters

CEditParameters::CEditParameters() = default;

CEditParameters::~CEditParameters() { ClearNewMarkerArray(); }

void CEditParameters::SaveDefaultValues() {}

void CEditParameters::ClearNewMarkerArray() { mNewMarkers.clear(); }

SInt16 CEditParameters::AddNewMarkerData(UInt16 inChannelCode, UInt32 inPosition, const unsigned char* inName) {
  NewMarker entry{{0, inChannelCode, inPosition, nullptr, nullptr}, nullptr};
  if (inName != nullptr) {
    // 256 bytes hold the longest name: a length byte of 255 plus 255 characters.
    entry.name.reset(new unsigned char[256]);
    std::memcpy(entry.name.get(), inName, size_t(inName[0]) + 1);
    entry.params.name = entry.name.get();
  }
  // The move hands over the heap block without changing its address, so params.name stays valid,
  // also when the vector grows.
  mNewMarkers.push_back(std::move(entry));
  return noErr;
}

// The pointer leads into the vector, so adding or clearing markers can invalidate it.
const MarkerPositionParams* CEditParameters::GetNewMarkerAt(UInt32 inIndex) const {
  return inIndex < mNewMarkers.size() ? &mNewMarkers[inIndex].params : nullptr;
}

// ---------------------------------------------------------------------------------------------------
// CEPrmsProcessEffx

UInt32 CEPrmsProcessEffx::GetDefaultBufferLength() { return sDefaultBufferLength; }
void CEPrmsProcessEffx::SetDefaultBufferLength(UInt32 inFrames) { sDefaultBufferLength = inFrames; }

CEPrmsProcessEffx::CEPrmsProcessEffx() : mBufferLength(sDefaultBufferLength) {}

void CEPrmsProcessEffx::SaveDefaultValues() { SetDefaultBufferLength(mBufferLength); }

// ---------------------------------------------------------------------------------------------------
// CEPrmsMultiAudioFileEffx

CEPrmsMultiAudioFileEffx::~CEPrmsMultiAudioFileEffx() { DisposeAudioFileArray(); }

SInt16 CEPrmsMultiAudioFileEffx::InitializeAudioFileArray(CAudioFile** inFiles, UInt32 inCount) {
  DisposeAudioFileArray();
  if (inCount == 0) return noErr;
  mAudioFiles = new (std::nothrow) CAudioFile*[inCount];
  if (mAudioFiles == nullptr) return SInt16(err_NilPointer);
  // Set after the allocation succeeded, so a failure leaves an empty record.
  mNumOfAudioFiles = inCount;
  for (UInt32 i = 0; i < inCount; ++i) {
    // Null entries keep their place, so indexes match the caller's array.
    mAudioFiles[i] = inFiles != nullptr ? inFiles[i] : nullptr;
    if (mAudioFiles[i] != nullptr) mAudioFiles[i]->AddRef(this);
  }
  return noErr;
}

CAudioFile* CEPrmsMultiAudioFileEffx::GetAudioFileAt(UInt32 inIndex) const {
  return inIndex < mNumOfAudioFiles ? mAudioFiles[inIndex] : nullptr;
}

void CEPrmsMultiAudioFileEffx::DisposeAudioFileArray() {
  for (UInt32 i = 0; i < mNumOfAudioFiles; ++i)
    if (mAudioFiles[i] != nullptr) mAudioFiles[i]->Release(this);
  delete[] mAudioFiles;
  mAudioFiles = nullptr;
  // With pointer and count reset, a second call does nothing.
  mNumOfAudioFiles = 0;
}

// ---------------------------------------------------------------------------------------------------
// CEPrmsResample

SInt32 CEPrmsResample::SetQuality(SInt32 inQuality) {
  struct Setting {
    SInt32 opcode;
    UInt8 linear;
    float attenuation;
    float width;
  };
  static constexpr Setting kSettings[] = {{22, 1, 0.0f, 0.0f},
                                          {23, 0, 50.0f, 1500.0f / 44100.0f},
                                          {23, 0, 60.0f, 1000.0f / 44100.0f},
                                          {23, 0, 70.0f, 500.0f / 44100.0f},
                                          {23, 0, 90.0f, 500.0f / 44100.0f}};
  // Quality 3 takes index 2: opcode 23, 60 dB, width 1000/44100. Quality 0 or 5 takes index 4,
  // with 90 dB.
  const Setting& s = kSettings[inQuality >= 1 && inQuality <= 4 ? inQuality - 1 : 4];
  mLinear = s.linear;
  mAttenuation = s.attenuation;
  mTransitionWidth = s.width;
  return s.opcode;
}
