#include "Core/Undo/CUndoRedoAction.h"

#include <new>
#include <utility>

#include "ClassLib/LException.h"
#include "Core/Text/CStrUtilities.h"
#include "Core/Files/CTempFile.h"
#include "Core/Undo/CUndoRedoActionPrms.h"
#include "Core/Files/CXFileUtilities.h"
#include "CoreFoundation/CFURL.h"
#include "Files/Folders.h"
#include "System/MacErrors.h"

namespace {

constexpr UInt32 kUndoDataFileType = 'trsh';  // type and creator of undo data files

CUndoRedoAction::DataStreamSource& sDataStreamSource() {
  static CUndoRedoAction::DataStreamSource source;
  return source;
}

}  // namespace

CUndoRedoAction::CUndoRedoAction() {
  mUndoName[0] = 0;
  GetTime(&mTimeStamp);
}

CUndoRedoAction::~CUndoRedoAction() {
  if (mDataStream != nullptr) mDataStream->Release(this);
}

SInt16 CUndoRedoAction::SetDataStreamMarker(SInt32 inPosition, EStreamFrom inFrom) {
  if (mDataStream == nullptr) return 0;
  return mDataStream->SetMarker(inPosition, inFrom);
}

void CUndoRedoAction::Initialize(const CUndoRedoActionPrms* inPrms) {
  ThrowIfNil_(inPrms);
  if (mDataStream != nullptr) {
    CXStream* old = std::exchange(mDataStream, nullptr);
    old->Release(this);
  }
  CXStream* stream = nullptr;
  const DataStreamSource& source = sDataStreamSource();
  const SInt16 result = source ? source(&stream) : MakeTemporaryDataStream(&stream);
  if (result != 0) {
    if (stream != nullptr) stream->Release(this);
    Throw_(result);
  }
  ThrowIfNil_(stream);
  mDataStream = stream;
  SetUndoName(inPrms->mUndoName);
  mActionID = inPrms->mActionID;
  mUserDataPtr = inPrms->mUserDataPtr;
  mUserData = inPrms->mUserData;
}

void CUndoRedoAction::SetUndoName(ConstStr255Param inName) {
  if (inName == nullptr)
    mUndoName[0] = 0;
  else
    CStrUtilities::Pstrcpy(inName, mUndoName, 255);
}

SInt16 CUndoRedoAction::OpenDataStream() {
  CFile* file = dynamic_cast<CFile*>(mDataStream);
  if (file == nullptr || file->IsFileOpen()) return noErr;
  return file->OpenDataFork(fsRdWrPerm);
}

void CUndoRedoAction::CloseDataStream() {
  if (CFile* file = dynamic_cast<CFile*>(mDataStream)) file->CloseDataFork();
}

Boolean CUndoRedoAction::IsDataStreamOpen() const {
  const CFile* file = dynamic_cast<const CFile*>(mDataStream);
  return file == nullptr ? mDataStream != nullptr : file->IsFileOpen();
}

UInt32 CUndoRedoAction::RegisterReferencedObject(void* inObject) {
  mReferencedObjects.push_back(inObject);
  return static_cast<UInt32>(mReferencedObjects.size());
}

void* CUndoRedoAction::GetReferencedObject(UInt32 inToken) const {
  if (inToken == 0 || inToken > mReferencedObjects.size()) return nullptr;
  return mReferencedObjects[inToken - 1];
}

CUndoRedoAction::DataStreamSource CUndoRedoAction::SetDataStreamSource(DataStreamSource inSource) {
  return std::exchange(sDataStreamSource(), std::move(inSource));
}

SInt16 CUndoRedoAction::MakeTemporaryDataStream(CXStream** outStream) {
  if (outStream == nullptr) return static_cast<SInt16>(err_NilPointer);
  *outStream = nullptr;
  FSRef folder;
  SInt16 result = FSFindFolder(kOnSystemDisk, kTemporaryFolderType, kCreateFolder, &folder);
  if (result != noErr) return result;
  FSRef file;
  SInt16 fork = -1;
  // Made and opened in one go: the descriptor that creates the file is the stream's.
  result = CXFileUtilities::CreateTempFile(&folder, kUndoDataFileType, kUndoDataFileType, &file, &fork);
  if (result != noErr) return result;
  CTempFile* stream = nullptr;
  try {
    stream = new CTempFile(&file, fork, fsRdWrPerm);
  } catch (const std::bad_alloc&) {
    FSCloseFork(fork);
    FSDeleteObject(&file);
    return static_cast<SInt16>(err_NilPointer);
  }
  *outStream = stream;
  return noErr;
}
