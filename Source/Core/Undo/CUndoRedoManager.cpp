#include "Core/Undo/CUndoRedoManager.h"

#include <algorithm>
#include <new>
#include <string>

#include "ClassLib/LException.h"
#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Utilities/CResourceUtilities.h"
#include "Core/Text/CStrUtilities.h"
#include "Core/Undo/CUndoRedoAction.h"
#include "Core/Undo/CUndoRedoActionPrms.h"
#include "Core/Undo/CUndoRedoClient.h"
#include "CoreFoundation/CFString.h"
#include "System/MacErrors.h"
#include "Toolbox/Dialogs.h"

namespace {

constexpr SInt16 kCantUndoItem = 1;
constexpr SInt16 kCantRedoItem = 2;
constexpr SInt16 kUndoPrefixItem = 3;
constexpr SInt16 kRedoPrefixItem = 4;
constexpr SInt16 kCannotPrepareItem = 5;

void SetText(Str255 outText, const char* inText) { CStrUtilities::C2PStrCpy(inText, outText, 255); }

// An item of list 6008, else the English default.
void GetListText(SInt16 inIndex, const char* inDefault, Str255 outText) {
  SetText(outText, inDefault);
  CResourceUtilities::GetStringByID(kUndoRedoListID, inIndex, outText);
}

// The "UndoRedo" table's text for the key (the key itself when missing), at most 255 bytes.
void GetNameFromKey(CFStringRef inKey, Str255 outName) {
  SetText(outName, "Edit");
  if (inKey == nullptr) return;
  CFStringRef text = CResourceUtilities::GetStringByID(CFSTR("UndoRedo"), inKey);
  if (text == nullptr) return;
  const CFIndex size = CFStringGetMaximumSizeForEncoding(CFStringGetLength(text), kCFStringEncodingMacRoman) + 1;
  std::string buffer(static_cast<size_t>(size), '\0');
  if (CFStringGetCString(text, buffer.data(), size, kCFStringEncodingMacRoman))
    CStrUtilities::C2PStrCpy(buffer.c_str(), outName, 255);
  CFRelease(text);
}

void JoinMenuText(const unsigned char* inPrefix, const unsigned char* inName, Str255 outText) {
  CStrUtilities::Pstrcpy(inPrefix, outText, 255);
  if (inName != nullptr) CStrUtilities::Pstrcat(outText, inName, 255);
}

// Opens the file of a step waiting in the history for the time of a use, and closes it again after.
class StepInUse {
public:
  explicit StepInUse(CUndoRedoAction* inAction)
      : mAction(inAction), mWasOpen(inAction == nullptr || inAction->IsDataStreamOpen()) {
    mResult = inAction != nullptr ? inAction->OpenDataStream() : 0;
  }
  ~StepInUse() {
    if (!mWasOpen) mAction->CloseDataStream();
  }
  StepInUse(const StepInUse&) = delete;
  StepInUse& operator=(const StepInUse&) = delete;
  SInt16 Result() const { return mResult; }

private:
  CUndoRedoAction* mAction;
  bool mWasOpen;
  SInt16 mResult = 0;
};

}  // namespace

CUndoRedoManager::CUndoRedoManager() = default;

CUndoRedoManager::~CUndoRedoManager() {
  DoClearUndoRedoHistory();
  RemoveAllUndoRedoClients();
}

SInt16 CUndoRedoManager::Initialize() { return 0; }

SInt16 CUndoRedoManager::DoCommandSelf(SInt32 inCommand, void* ioParam) {
  const auto invalid = [] {
    DoErrorDebug("Error: invalid parameter in CUndoRedoManager::DoCommandSelf()!", kResultBadValue);
    return static_cast<SInt16>(kResultBadValue);
  };
  switch (inCommand) {
    case kUndoRedoCmd_Undo:
      return DoUndo();
    case kUndoRedoCmd_Redo:
      return DoRedo();
    case kUndoRedoCmd_MultiLevel:
      if (ioParam == nullptr) return invalid();
      return DoMultiLevelUndoRedo(*static_cast<const UInt32*>(ioParam));
    case kUndoRedoCmd_Clear:
      return DoClearUndoRedoHistory();
    case kUndoRedoCmd_AddAction:
      if (ioParam == nullptr) return invalid();
      return DoAddUndoRedoAction(static_cast<UndoRedoActionRecord*>(ioParam)->action);
    case kUndoRedoCmd_RemoveAction:
      if (ioParam == nullptr) return invalid();
      return DoRemoveUndoRedoAction(*static_cast<const UInt32*>(ioParam));
    default:
      return CManager::DoCommandSelf(inCommand, ioParam);
  }
}

// ---------------------------------------------------------------------------------------------------
// Clients

SInt16 CUndoRedoManager::AddUndoRedoClient(CUndoRedoClient* inClient) {
  if (inClient == nullptr) return paramErr;
  const bool listed = std::find(mClients.begin(), mClients.end(), inClient) != mClients.end();
  if (!listed) {
    // A client belongs to one history at a time.
    if (inClient->GetUndoRedoManager() != nullptr && inClient->GetUndoRedoManager() != this)
      inClient->GetUndoRedoManager()->RemoveUndoRedoClient(inClient);
    try {
      mClients.push_back(inClient);
    } catch (const std::bad_alloc&) {
      return kResultRefused;
    }
  }
  inClient->SetUndoRedoManager(this);
  return 0;
}

SInt16 CUndoRedoManager::RemoveUndoRedoClient(CUndoRedoClient* inClient) {
  if (mClients.empty()) return kResultNoClients;
  const auto found = std::find(mClients.begin(), mClients.end(), inClient);
  if (found == mClients.end()) return kResultClientNotListed;
  mClients.erase(found);
  // A client that left must not reach back into this history later (its destructor would).
  if (inClient->GetUndoRedoManager() == this) inClient->SetUndoRedoManager(nullptr);
  return 0;
}

void CUndoRedoManager::RemoveAllUndoRedoClients() {
  for (CUndoRedoClient* client : mClients) {
    if (client->GetUndoRedoManager() == this) client->SetUndoRedoManager(nullptr);
  }
  mClients.clear();
}

// ---------------------------------------------------------------------------------------------------
// Queries

Boolean CUndoRedoManager::CanUndo() const { return !mActions.empty() && mCurrentIndex > 0; }

Boolean CUndoRedoManager::CanRedo() const { return mCurrentIndex < mActions.size(); }

UInt32 CUndoRedoManager::GetCurrentActionIndex() const { return mCurrentIndex; }

CUndoRedoAction* CUndoRedoManager::GetUndoRedoAction(UInt32 inIndex) const {
  if (inIndex == 0 || inIndex > mActions.size()) return nullptr;
  return mActions[inIndex - 1];
}

void CUndoRedoManager::GetUndoString(Str255 outText) const {
  if (outText == nullptr) return;
  if (!CanUndo()) {
    GetListText(kCantUndoItem, "Can't Undo", outText);
    return;
  }
  Str255 prefix;
  GetListText(kUndoPrefixItem, "Undo ", prefix);
  const CUndoRedoAction* action = GetUndoRedoAction(mCurrentIndex);
  JoinMenuText(prefix, action ? action->GetUndoName() : nullptr, outText);
}

void CUndoRedoManager::GetRedoString(Str255 outText) const {
  if (outText == nullptr) return;
  if (!CanRedo()) {
    GetListText(kCantRedoItem, "Can't Redo", outText);
    return;
  }
  Str255 prefix;
  GetListText(kRedoPrefixItem, "Redo ", prefix);
  const CUndoRedoAction* action = GetUndoRedoAction(mCurrentIndex + 1);
  JoinMenuText(prefix, action ? action->GetUndoName() : nullptr, outText);
}

// ---------------------------------------------------------------------------------------------------
// Preparing and disposing of steps

SInt16 CUndoRedoManager::PrepareUndo(CUndoRedoAction** ioAction, CFStringRef inName) {
  return PrepareUndo(ioAction, inName, 1, 0, nullptr);
}

SInt16 CUndoRedoManager::PrepareUndo(CUndoRedoAction** ioAction, CFStringRef inName, UInt32 inActionID,
                                     UInt32 inUserData, void* inUserDataPtr) {
  CUndoRedoActionPrms prms;
  GetNameFromKey(inName, prms.mUndoName);
  prms.mActionID = inActionID;
  prms.mUserData = inUserData;
  prms.mUserDataPtr = inUserDataPtr;
  return PrepareUndo(ioAction, &prms);
}

SInt16 CUndoRedoManager::PrepareUndo(CUndoRedoAction** ioAction, SInt16 inNameIndex) {
  return PrepareUndo(ioAction, inNameIndex, 1, 0, nullptr);
}

SInt16 CUndoRedoManager::PrepareUndo(CUndoRedoAction** ioAction, SInt16 inNameIndex, UInt32 inActionID,
                                     UInt32 inUserData, void* inUserDataPtr) {
  CUndoRedoActionPrms prms;
  GetListText(inNameIndex, "Edit", prms.mUndoName);
  prms.mActionID = inActionID;
  prms.mUserData = inUserData;
  prms.mUserDataPtr = inUserDataPtr;
  return PrepareUndo(ioAction, &prms);
}

SInt16 CUndoRedoManager::PrepareUndo(CUndoRedoAction** ioAction, CUndoRedoActionPrms* inPrms) {
  if (ioAction == nullptr) return static_cast<SInt16>(err_NilPointer);
  *ioAction = nullptr;
  CUndoRedoAction* action = nullptr;
  const SInt16 result = CatchAsResult([&]() -> SInt16 {
    ThrowIfNil_(inPrms);
    action = new CUndoRedoAction;
    action->Initialize(inPrms);
    SInt16 step = PrepareUndoSelf(action);
    if (step != 0) Throw_(step);
    step = action->SetDataStreamMarker(0, streamFrom_Start);
    if (step != 0) Throw_(step);
    for (CUndoRedoClient* client : mClients) {
      step = client->PrepareUndo(action);
      if (step != 0) Throw_(step);
    }
    return 0;
  });
  if (result == 0) {
    *ioAction = action;
    return 0;
  }

  DoErrorDebug("Error into CUndoRedoManager::PrepareUndo", result);
  if (action != nullptr) DisposeUndoRedoAction(&action);
  const SInt16 answer = CAppError::DoWarningConfirmByID(kUndoRedoListID, kCannotPrepareItem, kResultRefused,
                                                        kStandardButtonText, kStandardButtonText, nullptr);
  // OK: the change goes ahead without an undo step; Cancel abandons it.
  return answer == kAlertStdAlertOKButton ? 0 : result;
}

SInt16 CUndoRedoManager::DisposeUndoRedoAction(CUndoRedoAction** ioAction) {
  if (ioAction == nullptr || *ioAction == nullptr) return kResultUnchanged;
  CUndoRedoAction* action = *ioAction;
  *ioAction = nullptr;
  action->OpenDataStream();
  // Releasing can fail only for a block that is missing (a client registered later): nothing to free.
  for (CUndoRedoClient* client : mClients) client->DisposeUndoRedoAction(action);
  delete action;
  return 0;
}

SInt16 CUndoRedoManager::PrepareSnapshotOf(const CUndoRedoAction* inAction, CUndoRedoAction** outSnapshot) {
  CUndoRedoActionPrms prms;
  CStrUtilities::Pstrcpy(inAction->GetUndoName(), prms.mUndoName, 255);
  prms.mActionID = inAction->GetActionID();
  prms.mUserData = inAction->GetUserData();
  prms.mUserDataPtr = inAction->GetUserDataPtr();
  return PrepareUndo(outSnapshot, &prms);
}

void CUndoRedoManager::ReplaceRedoSnapshot(CUndoRedoAction* inSnapshot) {
  if (mRedoSnapshot != nullptr && mRedoSnapshot != inSnapshot) DisposeUndoRedoAction(&mRedoSnapshot);
  mRedoSnapshot = inSnapshot;
  if (mRedoSnapshot != nullptr) mRedoSnapshot->CloseDataStream();
}

SInt16 CUndoRedoManager::RestoreAllClients(CUndoRedoAction* inAction, bool inStopAtFailure) {
  StepInUse use(inAction);
  if (use.Result() != 0) return use.Result();
  SInt16 first = inAction->SetDataStreamMarker(0, streamFrom_Start);
  if (first != 0 && inStopAtFailure) return first;
  for (CUndoRedoClient* client : mClients) {
    const SInt16 result = client->DoUndo(inAction);
    if (result != 0) {
      if (first == 0) first = result;
      if (inStopAtFailure) break;
    }
  }
  return first;
}

// ---------------------------------------------------------------------------------------------------
// Undo and redo

SInt16 CUndoRedoManager::DoUndo() {
  if (!CanUndo()) return kResultUnchanged;
  CUndoRedoAction* action = GetUndoRedoAction(mCurrentIndex);
  if (action == nullptr) return 0;
  const bool isLast = mCurrentIndex == mActions.size();

  CUndoRedoAction* snapshot = nullptr;
  SInt16 result = PrepareSnapshotOf(action, &snapshot);
  if (result == 0) result = DoUndoSelf(action);
  if (result != 0) {
    DoErrorDebug("Error into CUndoRedoManager::DoUndo", result);
    if (snapshot != nullptr) DisposeUndoRedoAction(&snapshot);
    return result;
  }

  result = RestoreAllClients(action, true);
  if (result != 0) {
    // Every client goes back to the state it had before the undo began.
    DoErrorDebug("Error [2] into CUndoRedoManager::DoUndo", result);
    if (snapshot != nullptr) {
      RestoreAllClients(snapshot, false);
      DisposeUndoRedoAction(&snapshot);
    }
    return result;
  }

  if (isLast)
    ReplaceRedoSnapshot(snapshot);
  else if (snapshot != nullptr)
    DisposeUndoRedoAction(&snapshot);  // step current + 1 already holds this state
  --mCurrentIndex;
  return 0;
}

SInt16 CUndoRedoManager::DoRedo() {
  if (!CanRedo()) return kResultUnchanged;
  CUndoRedoAction* redone = GetUndoRedoAction(mCurrentIndex + 1);
  CUndoRedoAction* source = mCurrentIndex + 1 == mActions.size() ? mRedoSnapshot : GetUndoRedoAction(mCurrentIndex + 2);
  if (source == nullptr || redone == nullptr) return 0;

  // The clients read the user data of the step being redone.
  const UInt32 savedData = source->GetUserData();
  void* const savedPointer = source->GetUserDataPtr();
  source->SetUserData(redone->GetUserData());
  source->SetUserDataPtr(redone->GetUserDataPtr());

  SInt16 result = DoRedoSelf(source);
  if (result == 0) result = RestoreAllClients(source, true);

  source->SetUserData(savedData);
  source->SetUserDataPtr(savedPointer);

  if (result != 0) {
    // The state at the current index is the one held by the step being redone: every client goes back
    // to it, so that the history and the state still agree.
    DoErrorDebug("Error into CUndoRedoManager::DoRedo", result);
    RestoreAllClients(redone, false);
    return result;
  }
  ++mCurrentIndex;
  return 0;
}

SInt16 CUndoRedoManager::DoMultiLevelUndoRedo(UInt32 inTarget) {
  if (inTarget > mActions.size()) {
    DoErrorDebug("CUndoRedoManager::DoMultiLevelUndoRedo: target beyond the last step", static_cast<SInt32>(inTarget));
    inTarget = static_cast<UInt32>(mActions.size());
  }
  if (inTarget < mCurrentIndex) return DoMultiLevelUndo(inTarget);
  if (inTarget > mCurrentIndex) return DoMultiLevelRedo(inTarget);
  return 0;
}

SInt16 CUndoRedoManager::DoMultiLevelUndo(UInt32 inTarget) {
  if (!CanUndo()) return kResultUnchanged;
  if (inTarget == mCurrentIndex) return 0;
  if (inTarget > mCurrentIndex) return kResultBadValue;
  CUndoRedoAction* action = GetUndoRedoAction(mCurrentIndex);
  if (action == nullptr) return 0;

  const UInt32 startIndex = mCurrentIndex;
  const bool startedAtLast = startIndex == mActions.size();
  CUndoRedoAction* snapshot = nullptr;
  SInt16 result = PrepareSnapshotOf(action, &snapshot);
  if (result != 0) {
    DoErrorDebug("Error into CUndoRedoManager::DoMultiLevelUndo", result);
    return result;
  }

  // Every step passed over is shown to the clients, from the current one down to target + 1.
  for (;;) {
    CUndoRedoAction* passed = GetUndoRedoAction(mCurrentIndex);
    StepInUse use(passed);
    result = use.Result();
    for (CUndoRedoClient* client : mClients) {
      if (result != 0) break;
      result = client->GetActionBeforeUndo(passed);
    }
    if (result != 0 || mCurrentIndex <= inTarget + 1) break;
    --mCurrentIndex;
  }
  // One undo of step target + 1 restores the state at the target.
  if (result == 0) result = DoCommand(kUndoRedoCmd_Undo, nullptr);

  if (result != 0) {
    DoErrorDebug("Error into CUndoRedoManager::DoMultiLevelUndo", result);
    if (snapshot != nullptr) {
      RestoreAllClients(snapshot, false);
      DisposeUndoRedoAction(&snapshot);
    }
    mCurrentIndex = startIndex;
    return result;
  }
  if (startedAtLast)
    ReplaceRedoSnapshot(snapshot);
  else if (snapshot != nullptr)
    DisposeUndoRedoAction(&snapshot);
  return 0;
}

SInt16 CUndoRedoManager::DoMultiLevelRedo(UInt32 inTarget) {
  if (!CanRedo()) return kResultUnchanged;
  if (inTarget == mCurrentIndex) return 0;
  if (inTarget == mCurrentIndex + 1) return DoCommand(kUndoRedoCmd_Redo, nullptr);
  if (inTarget < mCurrentIndex || mCurrentIndex >= mActions.size()) return kResultBadValue;

  const UInt32 startIndex = mCurrentIndex;
  SInt16 result = 0;
  ++mCurrentIndex;
  for (;;) {
    CUndoRedoAction* passed = GetUndoRedoAction(mCurrentIndex);
    StepInUse use(passed);
    result = use.Result();
    for (CUndoRedoClient* client : mClients) {
      if (result != 0) break;
      result = client->GetActionBeforeUndo(passed);
    }
    if (result != 0 || mCurrentIndex >= mActions.size() || mCurrentIndex >= inTarget - 1) break;
    ++mCurrentIndex;
  }
  // One redo of the step at the target restores the state there.
  if (result == 0) result = DoCommand(kUndoRedoCmd_Redo, nullptr);

  if (result != 0) {
    // Back to the state at the index the redo started from: step start + 1 holds it.
    DoErrorDebug("Error into CUndoRedoManager::DoMultiLevelRedo", result);
    mCurrentIndex = startIndex;
    if (CUndoRedoAction* back = GetUndoRedoAction(startIndex + 1)) RestoreAllClients(back, false);
    return result;
  }
  return 0;
}

// ---------------------------------------------------------------------------------------------------
// Adding, removing, clearing

SInt16 CUndoRedoManager::DoAddUndoRedoAction(CUndoRedoAction* inAction) {
  if (inAction == nullptr) return kResultBadValue;
  // The redo tail goes, from the last step down.
  while (mActions.size() > mCurrentIndex) {
    UInt32 last = static_cast<UInt32>(mActions.size());
    const SInt16 result = DoCommand(kUndoRedoCmd_RemoveAction, &last);
    if (result != 0 || mActions.size() >= last) {
      DisposeUndoRedoAction(&inAction);
      return result != 0 ? result : static_cast<SInt16>(kResultRefused);
    }
  }
  try {
    mActions.push_back(inAction);
  } catch (const std::bad_alloc&) {
    DisposeUndoRedoAction(&inAction);
    return kResultRefused;
  }
  mCurrentIndex = static_cast<UInt32>(mActions.size());
  inAction->CloseDataStream();  // until it is used again
  if (mRedoSnapshot != nullptr) DisposeUndoRedoAction(&mRedoSnapshot);
  return 0;
}

SInt16 CUndoRedoManager::DoRemoveUndoRedoAction(UInt32) {
  if (mActions.empty()) {
    DoErrorDebug("Error: invalid action reference into CUndoRedoManager::DoRemoveUndoRedoAction", kResultRefused);
    return kResultRefused;
  }
  CUndoRedoAction* action = mActions.back();
  mActions.pop_back();
  if (mCurrentIndex > mActions.size()) mCurrentIndex = static_cast<UInt32>(mActions.size());
  DisposeUndoRedoAction(&action);
  return 0;
}

SInt16 CUndoRedoManager::DoClearUndoRedoHistory() {
  while (!mActions.empty()) {
    CUndoRedoAction* action = mActions.back();
    mActions.pop_back();
    DisposeUndoRedoAction(&action);
  }
  if (mRedoSnapshot != nullptr) DisposeUndoRedoAction(&mRedoSnapshot);
  mCurrentIndex = 0;
  return 0;
}

SInt16 CUndoRedoManager::DoUndoSelf(CUndoRedoAction*) { return 0; }
SInt16 CUndoRedoManager::DoRedoSelf(CUndoRedoAction*) { return 0; }
SInt16 CUndoRedoManager::PrepareUndoSelf(CUndoRedoAction*) { return 0; }
