#include "Core/Undo/CUndoRedoClient.h"

#include <limits>
#include <new>
#include <utility>

#include "ClassLib/LException.h"
#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Text/CNumericalUtilities.h"
#include "Core/Undo/CUndoRedoAction.h"
#include "Core/Undo/CUndoRedoManager.h"
#include "Core/Streams/CXStream.h"
#include "System/ByteOrder.h"
#include "System/MacErrors.h"

using platform::byteorder::StoreBE32;

namespace {

// The operation's boundary: a thrown code becomes the 16-bit result.
template <class Fn>
SInt16 Guarded(Fn&& fn) {
  try {
    return fn();
  } catch (const LException& error) {
    return static_cast<SInt16>(error.GetErrorCode());
  } catch (const std::bad_alloc&) {
    return static_cast<SInt16>(err_NilPointer);
  }
}

// The same for the operations whose failures the debug trace hears of, under their qualified names.
template <class Fn>
SInt16 Reported(const char* inName, Fn&& fn) {
  const SInt16 result = Guarded(std::forward<Fn>(fn));
  if (result != 0) DoErrorDebug(inName, result);
  return result;
}

void ThrowIfResult(SInt16 inResult) {
  if (inResult != 0) Throw_(inResult);
}

}  // namespace

CUndoRedoClient::CUndoRedoClient() : mClientID(CNumericalUtilities::GetUniqueID()) {}

CUndoRedoClient::~CUndoRedoClient() {
  if (mUndoRedoManager != nullptr) {
    CUndoRedoManager* manager = mUndoRedoManager;
    manager->RemoveUndoRedoClient(this);
    mUndoRedoManager = nullptr;
  }
}

SInt16 CUndoRedoClient::PrepareUndo(CUndoRedoAction* inAction) {
  if (inAction == nullptr) return 0;
  return Reported("CUndoRedoClient::PrepareUndo FAILED.", [&]() -> SInt16 {
    CXStream* stream = inAction->GetDataStream();
    ThrowIfNil_(stream);
    if (GathersUndoData()) {
      // The header's piece first: its length is known once the data is gathered.
      UInt8 header[8];
      std::vector<CXStream::Piece> pieces{{header, 8}};
      ThrowIfResult(GatherUndoData(inAction, pieces));
      SInt64 length = 0;
      for (size_t i = 1; i < pieces.size(); ++i) {
        if (pieces[i].count < 0) Throw_(kResultBadValue);
        length += pieces[i].count;
        if (length > std::numeric_limits<SInt32>::max()) Throw_(kResultBadValue);
      }
      StoreBE32(header, mClientID);
      StoreBE32(header + 4, static_cast<UInt32>(length));
      stream->WritePieces(pieces.data(), pieces.size());
      return 0;
    }
    *stream << mClientID;
    ThrowIfResult(PrepareUndoSelf(inAction));
    return 0;
  });
}

SInt16 CUndoRedoClient::PrepareUndoSelf(CUndoRedoAction* inAction) {
  return Guarded([&]() -> SInt16 {
    ThrowIfNil_(inAction);
    CXStream* stream = inAction->GetDataStream();
    ThrowIfNil_(stream);
    *stream << static_cast<SInt32>(0);
    return 0;
  });
}

SInt16 CUndoRedoClient::UpdateBlockLength(CXStream* inStream, UInt32 inPosition) {
  return Guarded([&]() -> SInt16 {
    ThrowIfNil_(inStream);
    const SInt64 length = inStream->GetMarker() - static_cast<SInt64>(inPosition) - 4;
    if (length < 0 || length > std::numeric_limits<SInt32>::max()) Throw_(kResultBadValue);
    ThrowIfResult(inStream->SetMarker(inPosition, streamFrom_Start));
    *inStream << static_cast<SInt32>(length);
    ThrowIfResult(inStream->SetMarker(length, streamFrom_Marker));
    return 0;
  });
}

Boolean CUndoRedoClient::FindClientChunk(CXStream* inStream) {
  try {
    ThrowIfNil_(inStream);
    if (inStream->SetMarker(0, streamFrom_Start) != 0) Throw_(kStreamReadError);
    for (;;) {
      UInt32 id = 0;
      UInt32 length = 0;
      *inStream >> id >> length;
      if (id == mClientID) return true;
      // A stored length beyond the end leaves the marker at the end, where the next read fails.
      if (inStream->GetMarker() + static_cast<SInt64>(length) > inStream->GetLength()) Throw_(eofErr);
      if (inStream->SetMarker(length, streamFrom_Marker) != 0) Throw_(kStreamReadError);
    }
  } catch (const LException&) {
    DoErrorDebug("CUndoRedoClient::FindClientChunk FAILED.", 0);
    return false;
  }
}

SInt16 CUndoRedoClient::DoUndo(CUndoRedoAction* inAction) {
  if (inAction == nullptr) return 0;
  return Reported("CUndoRedoClient::DoUndo FAILED.", [&]() -> SInt16 {
    ThrowIfNil_(inAction->GetDataStream());
    if (!FindClientChunk(inAction->GetDataStream())) Throw_(kUndoRedoBlockNotFound);
    ThrowIfResult(DoUndoSelf(inAction));
    return 0;
  });
}

SInt16 CUndoRedoClient::DisposeUndoRedoAction(CUndoRedoAction* inAction) {
  if (inAction == nullptr) return 0;
  return Reported("CUndoRedoClient::DisposeUndoRedoAction FAILED.", [&]() -> SInt16 {
    ThrowIfNil_(inAction->GetDataStream());
    if (!FindClientChunk(inAction->GetDataStream())) Throw_(kUndoRedoBlockNotFound);
    ThrowIfResult(DisposeUndoRedoActionSelf(inAction));
    return 0;
  });
}

Boolean CUndoRedoClient::GathersUndoData() const { return false; }
SInt16 CUndoRedoClient::GatherUndoData(CUndoRedoAction*, std::vector<CXStream::Piece>&) { return 0; }
SInt16 CUndoRedoClient::DisposeUndoRedoActionSelf(CUndoRedoAction*) { return 0; }
SInt16 CUndoRedoClient::DoUndoSelf(CUndoRedoAction*) { return 0; }
SInt16 CUndoRedoClient::GetActionBeforeUndo(CUndoRedoAction*) { return 0; }

SInt32 CUndoRedoClient::EnableUndoRedo() {
  if (mDisableCount > 0) --mDisableCount;
  return mDisableCount;
}

void CUndoRedoClient::DisableUndoRedo() { ++mDisableCount; }

Boolean CUndoRedoClient::IsUndoRedoEnabled() const { return mDisableCount == 0; }

SInt16 CUndoRedoClient::SetupUndoRedoAction(CUndoRedoAction** ioAction, CFStringRef inName, UInt32 inActionID) {
  if (!IsUndoRedoEnabled()) return kResultUndoDisabled;
  if (mUndoRedoManager == nullptr) return kResultNoUndoManager;
  return mUndoRedoManager->PrepareUndo(ioAction, inName, inActionID, 0, nullptr);
}

SInt16 CUndoRedoClient::SetupUndoRedoAction(CUndoRedoAction** ioAction, SInt16 inNameIndex, UInt32 inActionID) {
  if (!IsUndoRedoEnabled()) return kResultUndoDisabled;
  if (mUndoRedoManager == nullptr) return kResultNoUndoManager;
  return mUndoRedoManager->PrepareUndo(ioAction, inNameIndex, inActionID, 0, nullptr);
}

SInt16 CUndoRedoClient::ReleaseUndoRedoAction(SInt16 inResult, CUndoRedoAction** ioAction) {
  CUndoRedoAction* action = ioAction != nullptr ? *ioAction : nullptr;
  if (ioAction != nullptr) *ioAction = nullptr;

  SInt16 refusal = 0;
  if (!IsUndoRedoEnabled())
    refusal = kResultUndoDisabled;
  else if (mUndoRedoManager == nullptr)
    refusal = kResultNoUndoManager;
  if (refusal != 0) {
    // The step is nobody's any more: dispose of it rather than leave its temporary file behind.
    if (action != nullptr) {
      if (mUndoRedoManager != nullptr) {
        mUndoRedoManager->DisposeUndoRedoAction(&action);
      } else {
        DisposeUndoRedoAction(action);
        delete action;
      }
    }
    return refusal;
  }

  if (inResult == 0 && action != nullptr) {
    UndoRedoActionRecord record;
    record.action = action;
    return mUndoRedoManager->DoCommand(kUndoRedoCmd_AddAction, &record);
  }
  return mUndoRedoManager->DisposeUndoRedoAction(&action);
}

SInt16 CUndoRedoClient::DoClearUndoRedoHistory() {
  if (!IsUndoRedoEnabled()) return kResultUndoDisabled;
  if (mUndoRedoManager == nullptr) return kResultNoUndoManager;
  return mUndoRedoManager->DoCommand(kUndoRedoCmd_Clear, nullptr);
}
