/*
 * Sums attached generators into private buffers and shapes that sum before anything reaches the
 * caller, so that audio already in the caller's buffers is never scaled or folded. Initialize
 * builds the buffers, then the effects chain sized to them, and joins the parent last. Rendering
 * follows a local pointer to whichever buffer pair holds the current mix: the chain may move it
 * from the first pair to the second. List and buffer changes take a lock that nests, since
 * Initialize and the destructor call DeleteBuffers while already holding it. Project data is read
 * in exactly the order it is written.
 */
#include "AudioEngine/CAudioManager.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

#include "AudioEngine/CAudioRecorder.h"
#include "AudioEngine/CAudioSendsMgr.h"
#include "ClassLib/LException.h"
#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Streams/CXStream.h"
#include "Core/Text/CNumericalUtilities.h"

CAudioManager* gAudioManager = nullptr;

namespace {

constexpr float kBusVersion = 1.1f;

// Turns a result code into an exception, so that a failing step leaves the CatchAsResult body at
// once and its code becomes the method's result.
void ThrowIfResult(SInt16 inResult) {
  if (inResult != 0) Throw_(inResult);
}

}  // namespace

CAudioManager::CAudioManager() { mIDCode = kAudioManagerTypeCode; }

CAudioManager::~CAudioManager() {
  Lock();
  if (!mMainList.empty()) DoErrorDebug("mAudioGeneratorList is not empty in ~CAudioManager()", 0);
  if (!mAuxList.empty()) DoErrorDebug("mAudioGeneratorAuxList is not empty in ~CAudioManager()", 0);
  // The generators still here outlive the bus: they must not leave it later.
  for (std::vector<CAudioGenerator*>* list : {&mMainList, &mAuxList}) {
    for (CAudioGenerator* generator : *list) {
      // A link is cleared only if it points at this bus; a generator that names another bus keeps
      // its link.
      if (generator != nullptr && generator->mAudioManager == this) {
        generator->mAudioManager = nullptr;
        generator->mAudioManagerAux = 0;
      }
    }
    list->clear();
  }
  DeleteBuffers();
}

// ---------------------------------------------------------------------------------------------------
// Set-up and the lists

SInt16 CAudioManager::Initialize(UInt32 inFrames, UInt32 inNumOfEffectSlots, CAudioManager* inParent) {
  const LockGuard lock(*this);
  const SInt16 result = CatchAsResult([&]() -> SInt16 {
    SetAudioSendsManager(nullptr);
    DeleteBuffers();
    if (inFrames != 0) {
      // Every buffer on a cache-line boundary (64 bytes: the widest vectors' loads and stores stay within a
      // line), and one line more apart than their length, so that the two of a pair never lie a
      // multiple of 4096 bytes apart (loads would wait on stores to the other buffer).
      constexpr size_t kLine = 64 / sizeof(float);
      // Length in floats, rounded up to whole lines of 16 plus one spare line: 500 frames round to
      // 512 and give a stride of 528.
      const size_t stride = (size_t(inFrames) + kLine - 1) / kLine * kLine + kLine;
      mBufferStorage.reset(new float[stride * 4 + kLine]());
      float* first = mBufferStorage.get();
      // Moves up to the next line boundary. Storage that begins 4 floats into a line advances by
      // 12; storage already on a boundary advances by 0 thanks to the outer remainder. The extra
      // line in the allocation leaves room for this shift.
      first += (kLine - reinterpret_cast<uintptr_t>(first) / sizeof(float) % kLine) % kLine;
      for (size_t i = 0; i < 4; ++i) mMixBuffers[i] = first + i * stride;
      // Set only after the allocation has succeeded; if new throws, the capacity stays at the 0
      // that DeleteBuffers left.
      mBufferFrames = inFrames;
    }
    // Held by the local pointer until it is set up and on, so a throw in between frees it. Its
    // size comes from mBufferFrames, which is why the buffers are made first.
    auto chain = std::make_unique<CAudioSendsMgr>();
    ThrowIfResult(chain->Initialize(mBufferFrames, inNumOfEffectSlots, nullptr));
    UInt8 on = 1;
    ThrowIfResult(chain->DoCommand(kAudioGenCmd_TurnOn, &on));
    SetAudioSendsManager(chain.release());
    ThrowIfResult(SetAudioManager(inParent, 0));
    return 0;
  });
  if (result != 0) {
    DoErrorDebug("CAudioManager::Initialize FAILED", result);
    DeleteBuffers();
    SetAudioSendsManager(nullptr);
  }
  return result;
}

// The null pointers are what rendering tests before it touches a buffer, so they must be cleared
// along with the storage they point into.
SInt16 CAudioManager::DeleteBuffers() {
  const LockGuard lock(*this);
  for (float*& buffer : mMixBuffers) buffer = nullptr;
  mBufferStorage.reset();
  mBufferFrames = 0;
  return 0;
}

SInt16 CAudioManager::AttachAudioGenerator(CAudioGenerator* inGenerator, UInt8 inAux) {
  return AttachGenerator(inGenerator, inAux);
}

SInt16 CAudioManager::DetachAudioGenerator(CAudioGenerator* inGenerator, UInt8 inAux) {
  return DetachGenerator(inGenerator, inAux);
}

// The lock matters even for an append, since push_back may move the list's storage while the
// render thread walks it. Duplicates are not filtered: a generator attached twice is mixed twice,
// and one detach removes one entry.
SInt16 CAudioManager::AttachGenerator(CAudioGenerator* inGenerator, UInt8 inAux) {
  const LockGuard lock(*this);
  try {
    ListOf(inAux).push_back(inGenerator);
  } catch (const std::bad_alloc&) {
    return kResultRefused;
  }
  return 0;
}

SInt16 CAudioManager::DetachGenerator(CAudioGenerator* inGenerator, UInt8 inAux) {
  const LockGuard lock(*this);
  std::vector<CAudioGenerator*>& list = ListOf(inAux);
  if (list.empty()) return kAudioManagerListEmpty;
  const auto found = std::find(list.begin(), list.end(), inGenerator);
  if (found == list.end()) return kResultNotInList;
  list.erase(found);
  return 0;
}

// The bus keeps a plain pointer and does not own the recorder. Null detaches it, and rendering
// checks for that.
SInt16 CAudioManager::AttachAudioMasterOutRecorder(CAudioRecorder* inRecorder) {
  const LockGuard lock(*this);
  mRecorder = inRecorder;
  return 0;
}

SInt16 CAudioManager::DetachAudioMasterOutRecorder() { return AttachAudioMasterOutRecorder(nullptr); }

UInt32 CAudioManager::GetNumOfAudioGenerators(UInt8 inAux) const {
  return static_cast<UInt32>((inAux != 0 ? mAuxList : mMainList).size());
}

CAudioGenerator* CAudioManager::GetAudioGenerator(UInt8 inAux, UInt32 inIndex) const {
  const std::vector<CAudioGenerator*>& list = inAux != 0 ? mAuxList : mMainList;
  return inIndex < list.size() ? list[inIndex] : nullptr;
}

// ---------------------------------------------------------------------------------------------------
// Commands and switches

SInt16 CAudioManager::DoSetOnOffSoloAuxChannel(UInt8 inOn) {
  // Relaxed order is enough because each flag stands alone and no other data is published through
  // it.
  mMainEnabled.store(inOn != 0 ? 0 : 1, std::memory_order_relaxed);
  mAuxEnabled.store(1, std::memory_order_relaxed);
  return 0;
}

// The auxiliary list does not hear the command. Null entries are skipped.
void CAudioManager::SendCommandToAudioGenerator(SInt32 inCommand, void* ioParam) {
  // A generator may leave the bus as it hears the command: the list as it stands now.
  const std::vector<CAudioGenerator*> generators = mMainList;
  for (CAudioGenerator* generator : generators)
    if (generator != nullptr) generator->DoCommand(inCommand, ioParam);
}

SInt16 CAudioManager::DoTurnOn(UInt8 inOn) {
  const SInt16 result = CAudioGenerator::DoTurnOn(inOn);
  // The state after the base call decides, not inOn. Turning off a bus that is already off sends
  // the stop again.
  if (!IsAudioGeneratorOn()) SendCommandToAudioGenerator(kAudioManagerCmd_Stop, nullptr);
  return result;
}

SInt16 CAudioManager::DoCommandSelf(SInt32 inCommand, void* ioParam) {
  switch (inCommand) {
    // Takes a 32-bit value because ReadProjectData passes the word it read from the stream. Only
    // the low byte counts: 1 turns mono on, 256 turns it off.
    case kAudioManagerCmd_SetMono:
      if (ioParam != nullptr)
        mMono.store(static_cast<UInt8>(*static_cast<const UInt32*>(ioParam) & 0xFF), std::memory_order_relaxed);
      return 0;
    case kAudioManagerCmd_SoloAuxChannel:
      if (ioParam != nullptr) DoSetOnOffSoloAuxChannel(*static_cast<const UInt8*>(ioParam));
      return 0;
    default:
      return CAudioGenerator::DoCommandSelf(inCommand, ioParam);
  }
}

// ---------------------------------------------------------------------------------------------------
// Rendering

UInt32 CAudioManager::MixList(const std::vector<CAudioGenerator*>& inList, float** ioPair, UInt16 inChannels,
                              UInt32 inFrames, float inSampleRate) {
  // Both lists get the same position within a cycle, because it advances only after the two have
  // been mixed.
  const UInt32 position = mPosition.load(std::memory_order_relaxed);
  UInt32 delivered = 0;
  for (CAudioGenerator* generator : inList) {
    if (generator == nullptr || generator->IsLocked()) continue;
    UInt32 count = 0;
    // The 1 asks the generator to add to the pair, so one generator does not overwrite another.
    generator->FillAudioBuffers(position, ioPair, inChannels, inFrames, &count, 1, inSampleRate);
    // With 512 frames asked, reports of 300 and 512 give 512, and a report of 600 also counts as
    // 512.
    delivered = std::max(delivered, std::min(count, inFrames));
  }
  return delivered;
}

SInt16 CAudioManager::FillAudioBuffersSelf(UInt32, float** ioBuffers, UInt16 inChannels, UInt32 inFrames,
                                           UInt32* outFramesDelivered, UInt8 inMix, float inSampleRate) {
  *outFramesDelivered = 0;
  if (mMixBuffers[0] == nullptr || mMixBuffers[1] == nullptr || mMixBuffers[2] == nullptr ||
      mMixBuffers[3] == nullptr)
    return kResultBuffersNotAllocated;
  UInt32 delivered = 0;
  if (IsAudioGeneratorOn()) {
    // A request beyond the capacity is cut: 1024 frames asked of a bus with 512 deliver at most
    // 512, and the count tells the caller.
    const UInt32 frames = std::min(inFrames, mBufferFrames);
    float* first[2] = {mMixBuffers[0], mMixBuffers[1]};
    float* second[2] = {mMixBuffers[2], mMixBuffers[3]};
    // Only the frames asked: nothing beyond them is ever read.
    std::memset(first[0], 0, size_t(frames) * sizeof(float));
    // The first pair must start at zero because the generators add into it. The second is not
    // cleared: the chain is called with mix 0.
    std::memset(first[1], 0, size_t(frames) * sizeof(float));
    // Read once, so that the main list and the chain agree for the whole cycle even if solo
    // changes meanwhile.
    const bool mainList = mMainEnabled.load(std::memory_order_relaxed) != 0;
    if (mainList && !mMainList.empty()) delivered = MixList(mMainList, first, inChannels, frames, inSampleRate);
    float** mix = first;
    CAudioSendsMgr* chain = GetAudioSendsManager();
    // An empty main list does not stop the chain; it then processes the zeroed pair.
    if (mainList && chain != nullptr && chain->WillProcessAudioBuffers()) {
      UInt32 processed = 0;
      if (chain->ProcessAudioBuffersASync(mPosition.load(std::memory_order_relaxed), first, second, inChannels, frames,
                                          frames, &processed, 0, inSampleRate) == 0) {
        mix = second;
        delivered = std::min(processed, frames);
      }
    }
    // Adds into whichever pair now holds the mix, so this list skips the chain but still gets the
    // gains and mono below.
    if (mAuxEnabled.load(std::memory_order_relaxed) != 0 && !mAuxList.empty())
      delivered = std::max(delivered, MixList(mAuxList, mix, inChannels, frames, inSampleRate));
    mPosition.fetch_add(delivered, std::memory_order_relaxed);
    if (delivered != 0) {
      ApplyChannelGains(mix, inChannels, delivered);
      if (inChannels == 2 && mMono.load(std::memory_order_relaxed) != 0) {
        float* left = mix[0];
        float* right = mix[1];
        // The mean is computed before either side is overwritten: 0.8 and 0.2 leave 0.5 in both.
        for (UInt32 i = 0; i < delivered; ++i) left[i] = right[i] = (left[i] + right[i]) * 0.5f;
      }
      CNumericalUtilities::CopyBufferArray(mix, ioBuffers, inChannels, delivered, inMix != 0);
      // The recorder gets the bus's own mix, not the caller's buffers, which with mix 1 also hold
      // other audio.
      if (mRecorder != nullptr && mRecorder->IsAudioGeneratorOn()) {
        // through the recorder's render cycle, so that its own lock waits for the hand-off
        const RenderCycleGuard recording(*mRecorder);
        UInt32 written = 0;
        // A recorder that is locked misses this block; the bus does not wait for it.
        if (recording.Entered()) mRecorder->FillAudioBuffToWrite(mix, inChannels, delivered, &written, inSampleRate);
      }
    }
  }
  if (delivered != 0)
    SetLastVMeterLevels(ioBuffers, inChannels, delivered);
  else
    SetLastVMeterLevels(nullptr, 0, 0);
  *outFramesDelivered = delivered;
  return 0;
}

// ---------------------------------------------------------------------------------------------------
// Project data

SInt16 CAudioManager::WriteProjectData(CXStream* inStream, UInt32* outLength) {
  return CatchAsResult([&]() -> SInt16 {
    ThrowIfNil_(inStream);
    const SInt64 start = inStream->GetMarker();
    ThrowIfResult(CAudioGenerator::WriteProjectData(inStream, nullptr));
    WriteProjectPartHeader(*inStream);
    *inStream << static_cast<UInt32>(IsMonoOn() ? 1 : 0);
    // The length covers the generator's part too, and is set only when everything was written.
    if (outLength != nullptr) *outLength = static_cast<UInt32>(inStream->GetMarker() - start);
    return 0;
  });
}

SInt16 CAudioManager::ReadProjectData(CXStream* inStream, UInt32* outLength) {
  // Taken outside the guarded body so that the length can be reported after a failure as well: it
  // is then the distance the stream moved before reading stopped.
  const SInt64 start = inStream != nullptr ? inStream->GetMarker() : 0;
  const SInt16 result = CatchAsResult([&]() -> SInt16 {
    ThrowIfNil_(inStream);
    ThrowIfResult(CAudioGenerator::ReadProjectData(inStream, nullptr));
    UInt32 type = 0;
    *inStream >> type;
    // Checked before the version, since the next word means a version only in a part of this type.
    if (type != kAudioManagerTypeCode) return kResultProjectDataOtherType;
    float version = 0.0f;
    *inStream >> version;
    if (!IsSameProjectVersion(version, kBusVersion)) return kResultProjectDataNewerVersion;
    UInt32 mono = 0;
    *inStream >> mono;
    DoCommand(kAudioManagerCmd_SetMono, &mono);
    return 0;
  });
  if (outLength != nullptr) *outLength = inStream != nullptr ? static_cast<UInt32>(inStream->GetMarker() - start) : 0;
  return result;
}
