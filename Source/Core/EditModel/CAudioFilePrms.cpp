/*
 * Holds the parameters of an audio file and moves them to and from a fixed binary record. Reading
 * and writing list the fields in the same order, with the loop and MIDI records nested before the
 * sample offset, so a change to one method must be matched in the other. Reading fills locals and
 * assigns the members only after the last extraction.
 */
#include "Core/EditModel/CAudioFilePrms.h"

#include "Core/Errors/ResultCodes.h"
#include "Core/Text/CNumericalUtilities.h"
#include "Core/Streams/CXStream.h"

CAudioFilePrms::CAudioFilePrms() = default;

// A field added to the class must be added here and, unless it is to stay with the target as the
// tempo does, in the assignment below.
CAudioFilePrms::CAudioFilePrms(const CAudioFilePrms& inOther)
    : CStreamUser(),
      CReferenceable(inOther),
      mChannels(inOther.mChannels),
      mFrames(inOther.mFrames),
      mSampleOffset(inOther.mSampleOffset),
      mBitsPerSample(inOther.mBitsPerSample),
      mSampleRate(inOther.mSampleRate),
      mReserved(inOther.mReserved),
      mFineTune(inOther.mFineTune),
      mTempo(inOther.mTempo),
      mLoop(inOther.mLoop),
      mMidi(inOther.mMidi),
      mFileType(inOther.mFileType),
      mByteOrder(inOther.mByteOrder),
      m32BitsAreFloats(inOther.m32BitsAreFloats) {}

CAudioFilePrms& CAudioFilePrms::operator=(const CAudioFilePrms& inOther) {
  // Every field but the tempo.
  mChannels = inOther.mChannels;
  mFrames = inOther.mFrames;
  mSampleOffset = inOther.mSampleOffset;
  mBitsPerSample = inOther.mBitsPerSample;
  mSampleRate = inOther.mSampleRate;
  mReserved = inOther.mReserved;
  mFineTune = inOther.mFineTune;
  mLoop = inOther.mLoop;
  mMidi = inOther.mMidi;
  mFileType = inOther.mFileType;
  mByteOrder = inOther.mByteOrder;
  m32BitsAreFloats = inOther.m32BitsAreFloats;
  return *this;
}

CAudioFilePrms::~CAudioFilePrms() = default;

void CAudioFilePrms::SetNumOfSamples(UInt32 inTotal) {
  // Uses the current channel count, so that must be set first. A total of 7 with 2 channels gives
  // 3 frames, and GetNumOfSamples then returns 6; with 0 channels the old frame count stays.
  if (mChannels != 0) mFrames = inTotal / mChannels;
}

// Rounds up to whole bytes: 20 bits take 3.
UInt32 CAudioFilePrms::GetNumOfBytesPerSample() const { return CNumericalUtilities::Bits2Bytes(mBitsPerSample); }

void CAudioFilePrms::SetAudioLoop(const CAudioLoop* inLoop) {
  if (inLoop) mLoop = *inLoop;
}

void CAudioFilePrms::GetAudioLoop(CAudioLoop* outLoop) const {
  if (outLoop) *outLoop = mLoop;
}

void CAudioFilePrms::SetAudioMidiPrms(const CAudioMidiPrms* inPrms) {
  if (inPrms) mMidi = *inPrms;
}

void CAudioFilePrms::GetAudioMidiPrms(CAudioMidiPrms* outPrms) const {
  if (outPrms) *outPrms = mMidi;
}

SInt16 CAudioFilePrms::ReadFromStream(CXStream* inStream, UInt32* outByteCount) {
  if (inStream == nullptr) return kResultMissingObject;
  const SInt64 before = inStream->GetMarker();
  // Into locals first, so that a record cut short leaves these parameters as they were.
  UInt16 channels = 0, bits = 0;
  UInt32 frames = 0, offset = 0;
  float rate = 0, reserved = 0, fineTune = 0;
  OSType type = 0;
  SInt32 order = 0;
  UInt8 floats = 0;
  CAudioLoop loop;
  CAudioMidiPrms midi;
  *inStream >> channels >> frames >> bits >> rate >> reserved >> fineTune >> type >> order >> floats;
  // The nested records begin at bytes 29 and 39 of the record. Their own byte counts are not
  // needed, because the marker difference below spans them too.
  loop.ReadFromStream(inStream, nullptr);
  midi.ReadFromStream(inStream, nullptr);
  *inStream >> offset;
  // From here on nothing reads the stream, so the members change as one set.
  mChannels = channels;
  mFrames = frames;
  mBitsPerSample = bits;
  mSampleRate = rate;
  mReserved = reserved;
  mFineTune = fineTune;
  mFileType = type;
  mByteOrder = order;
  m32BitsAreFloats = floats;
  mLoop = loop;
  mMidi = midi;
  mSampleOffset = offset;
  if (outByteCount) *outByteCount = static_cast<UInt32>(inStream->GetMarker() - before);
  return 0;
}

SInt16 CAudioFilePrms::WriteToStream(CXStream* inStream, UInt32* outByteCount) {
  if (inStream == nullptr) return kResultMissingObject;
  const SInt64 before = inStream->GetMarker();
  *inStream << mChannels << mFrames << mBitsPerSample << mSampleRate << mReserved << mFineTune << mFileType
            << mByteOrder << m32BitsAreFloats;
  mLoop.WriteToStream(inStream, nullptr);
  mMidi.WriteToStream(inStream, nullptr);
  *inStream << mSampleOffset;
  // Counts what this call wrote, wherever in the stream the record began.
  if (outByteCount) *outByteCount = static_cast<UInt32>(inStream->GetMarker() - before);
  return 0;
}
