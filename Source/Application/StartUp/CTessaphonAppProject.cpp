// The application's part of a project: its client chunk (the program-wide state no document holds) and
// the closing chunk "PrjC" with the PlayList.
#include <new>

#include "Application/Manager/CAudioGeneratorManager.h"
#include "Application/StartUp/CTessaphonApp.h"
#include "AudioEngine/CAudioDriverRouter.h"
#include "AudioEngine/CAudioManager.h"
#include "AudioEngine/CAudioOutputManager.h"
#include "ClassLib/LException.h"
#include "Core/Display/CLevelDisplayerSetter.h"
#include "Core/Display/CTimeDisplayerSetter.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Projects/CProjectManager.h"
#include "Core/Streams/CXStream.h"

namespace {

// Opens both the client chunk and the closing chunk, and ReadIdentity checks it for both.
constexpr UInt32 kAppProjectID = 'Tph+';
// Compared for equality on reading, so changing it makes projects saved with the former value
// unreadable unless ReadIdentity learns to accept both.
constexpr float kAppProjectVersion = 1.1f;

// A flag and, when set, the object's block.
template <typename Object>
void WriteFlaggedBlock(CXStream& inStream, Object* inObject) {
  // The flag is written for a missing object too, as 0, so that the reader finds the following
  // fields where it expects them.
  inStream << UInt32(inObject != nullptr ? 1 : 0);
  if (inObject != nullptr) ThrowIfOSStatus_(inObject->WriteProjectData(&inStream, nullptr));
}

// A set flag is read by the object, or is refused without one.
template <typename Object>
void ReadFlaggedBlock(CXStream& inStream, Object* inObject) {
  UInt32 flag = 0;
  inStream >> flag;
  if (flag != 1) return;
  // The block is stored without a length, so it cannot be skipped here. Reading on would take its
  // bytes for the next field, and the exception stops that.
  if (inObject == nullptr) Throw_(kProjectDataTypeMismatch);
  ThrowIfOSStatus_(inObject->ReadProjectData(&inStream, nullptr));
}

// The identifier is checked before the version is read, so foreign data is reported as another
// type and not as a wrong version.
void ReadIdentity(CXStream& inStream) {
  UInt32 id = 0;
  float version = 0;
  inStream >> id;
  if (id != kAppProjectID) Throw_(kResultProjectDataOtherType);
  inStream >> version;
  if (version != kAppProjectVersion) Throw_(kResultProjectDataNewerVersion);
}

// The number of bytes between two markers, when asked.
void StoreLength(UInt32* outLength, SInt64 inStart, const CXStream& inStream) {
  // With a start marker of 100 and a current one of 340 this stores 240.
  if (outLength != nullptr) *outLength = static_cast<UInt32>(inStream.GetMarker() - inStart);
}

}  // namespace

// The order and width of the fields must match ReadProjectData exactly, since apart from the flags
// nothing in the stream marks where a field begins. Missing objects are written as 0 for the same
// reason.
SInt16 CTessaphonApp::WriteProjectData(CXStream* inStream, UInt32* outLength) {
  if (inStream == nullptr) return kResultBadValue;
  const SInt64 start = inStream->GetMarker();
  // Exceptions from the stream or the blocks become a result here, so the length is stored after a
  // failure too and then covers what was written up to that point.
  const SInt32 result = CatchAsResult([&]() -> SInt32 {
    CXStream& stream = *inStream;
    stream << kAppProjectID << kAppProjectVersion;
    stream << UInt32(mLevelDisplayerSetter != nullptr ? mLevelDisplayerSetter->GetDisplayMode() : 0);
    stream << UInt32(mTimeDisplayerSetter != nullptr ? mTimeDisplayerSetter->GetDisplayMode() : 0);
    WriteFlaggedBlock(stream, mAudioControlWnd.get());
    WriteFlaggedBlock(stream, mAudioGeneratorMgrWnd.get());
    WriteFlaggedBlock(stream, mMasterOutRecDoc.get());
    WriteFlaggedBlock(stream, CAudioGeneratorManager::GetAudioManager());
    WriteFlaggedBlock(stream, mAudioGeneratorMgr != nullptr ? mAudioGeneratorMgr->GetAudioOutputManager() : nullptr);
    Rect bounds{0, 0, 0, 0};
    UInt32 visible = 0;
    if (mMasterEffxWnd != nullptr) {
      visible = mMasterEffxWnd->IsVisible() ? 1 : 0;
      if (mMasterEffxWnd->GetGlobalBounds(bounds) != 0) bounds = Rect{0, 0, 0, 0};
    }
    stream << visible << bounds;
    return 0;
  });
  StoreLength(outLength, start, *inStream);
  return static_cast<SInt16>(result);
}

// Values take effect as they are read, so a failure halfway leaves the earlier ones in force.
SInt16 CTessaphonApp::ReadProjectData(CXStream* inStream, UInt32* outLength) {
  if (inStream == nullptr) return kResultBadValue;
  const SInt64 start = inStream->GetMarker();
  const SInt32 result = CatchAsResult([&]() -> SInt32 {
    CXStream& stream = *inStream;
    ReadIdentity(stream);
    UInt32 levelMode = 0, timeMode = 0;
    // The mode is read even when there is no setter to receive it; otherwise the fields after it
    // would be read from the wrong place.
    stream >> levelMode;
    if (mLevelDisplayerSetter != nullptr) mLevelDisplayerSetter->SetDisplayMode(static_cast<SInt16>(levelMode));
    stream >> timeMode;
    if (mTimeDisplayerSetter != nullptr) mTimeDisplayerSetter->SetDisplayMode(static_cast<SInt16>(timeMode));
    ReadFlaggedBlock(stream, mAudioControlWnd.get());
    ReadFlaggedBlock(stream, mAudioGeneratorMgrWnd.get());
    // Read here and not through ReadFlaggedBlock, because the recorder is replaced by a new object
    // instead of being read into the existing one.
    UInt32 recorderFlag = 0;
    stream >> recorderFlag;
    // From here on the old recorder is gone whatever ends the read; a working one takes its place.
    ThrowIfOSStatus_(ReplaceMasterOutRecDoc(&stream, recorderFlag == 1));
    ReadFlaggedBlock(stream, CAudioGeneratorManager::GetAudioManager());
    ReadFlaggedBlock(stream, mAudioGeneratorMgr != nullptr ? mAudioGeneratorMgr->GetAudioOutputManager() : nullptr);
    UInt32 visible = 0;
    Rect bounds{};
    stream >> visible >> bounds;
    if (mMasterEffxWnd != nullptr) {
      // The bounds are set before the window is shown, so that it appears in its saved place.
      mMasterEffxWnd->SetGlobalBounds(bounds);
      if (visible != 0)
        mMasterEffxWnd->Show();
      else
        mMasterEffxWnd->Hide();
    }
    return 0;
  });
  StoreLength(outLength, start, *inStream);
  return static_cast<SInt16>(result);
}

// Has to reach its end on each path, since the driver is resumed only there. That is why a failed
// read is caught as a result and not allowed to leave as an exception.
SInt32 CTessaphonApp::ReplaceMasterOutRecDoc(CXStream* inStream, bool inHasBlock) {
  CAudioManager* bus = CAudioGeneratorManager::GetAudioManager();
  // The render thread may be pulling the old recorder: it stops while the two change places.
  const bool suspended = mAudioDriverRouter != nullptr && CAudioDriverRouter::sSuspendAudioDriver() == 0;
  // The old recorder is destroyed before the new one is made, so the two do not exist side by
  // side.
  mMasterOutRecDoc.reset();
  SInt32 result = 0;
  auto document = std::unique_ptr<CAudioMasterOutRecDoc>(new (std::nothrow) CAudioMasterOutRecDoc);
  if (document == nullptr) {
    result = err_NilPointer;
  } else if (inHasBlock) {
    result = CatchAsResult([&] { return SInt32(document->ReadProjectData(inStream, nullptr)); });
  }
  if (document != nullptr && (!inHasBlock || result != 0) && bus != nullptr) {
    // Without its block, or after a failed one, the recorder starts as at start-up.
    document = std::unique_ptr<CAudioMasterOutRecDoc>(new (std::nothrow) CAudioMasterOutRecDoc);
    // If Initialize fails, no recorder is kept. The result still holds the outcome of reading the
    // block, so with a flag of 0 it stays 0.
    if (document == nullptr || document->Initialize(bus, 0) != 0) document.reset();
  }
  mMasterOutRecDoc = std::move(document);
  // Only a suspension made by this call is undone; if the driver was not suspended above, it is
  // left as it is.
  if (suspended) CAudioDriverRouter::sResumeAudioDriver();
  return result;
}

// Writes the same identifier and version as the client chunk, followed by the PlayList's flag and
// block; ProjectLoadEnd reads them in that order.
SInt32 CTessaphonApp::ProjectSaveEnd(CXStream* inFile) {
  if (inFile == nullptr) return kResultBadValue;
  return CatchAsResult([&]() -> SInt32 {
    *inFile << kAppProjectID << kAppProjectVersion;
    WriteFlaggedBlock(*inFile, mPlayListDoc.get());
    return 0;
  });
}

SInt32 CTessaphonApp::ProjectLoadEnd(CXStream* inFile) {
  if (inFile == nullptr) return kResultBadValue;
  return CatchAsResult([&]() -> SInt32 {
    ReadIdentity(*inFile);
    UInt32 flag = 0;
    *inFile >> flag;
    // A PlayList block without a PlayList to take it stays unread.
    if (flag != 0 && mPlayListDoc != nullptr) ThrowIfOSStatus_(mPlayListDoc->ReadProjectData(inFile, nullptr));
    return 0;
  });
}
