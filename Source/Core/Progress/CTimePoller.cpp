#include "Core/Progress/CTimePoller.h"

#include <new>

#include "ClassLib/LException.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Objects/CAppCommandProcessor.h"
#include "Core/Errors/CAppError.h"
#include "Core/Text/CStrUtilities.h"
#include "Core/Progress/CTimePollReceiver.h"

CTimePoller* gTimePoller = nullptr;

namespace {
constexpr double kPollInterval = 1.0 / 30.0;
}  // namespace

CTimePoller::CTimePoller() = default;

CTimePoller::~CTimePoller() { Remove(); }

EventRecord CTimePoller::MakeTimePollEvent() {
  EventRecord event{};
  event.what = 0;
  event.message = kAppCommandTimePoll;
  return event;
}

void CTimePoller::SpendTime(const EventRecord& inEvent) {
  if (mInSpendTime) return;
  mInSpendTime = 1;
  EventRecord event = inEvent;
  try {
    BroadcastMessageToReceivers(kTimePollMessage, &event);
  } catch (...) {
    mInSpendTime = 0;
    throw;
  }
  mInSpendTime = 0;
}

void CTimePoller::DoTask() {
  if (mDoTaskCount > 0) DevoteTimeToTimePollers();
}

void CTimePoller::TurnDoTaskOnOff(Boolean inOn) {
  if (inOn)
    ++mDoTaskCount;
  else if (mDoTaskCount > 0)
    --mDoTaskCount;
}

Boolean CTimePoller::IsDoTaskON() { return mDoTaskCount > 0; }

SInt32 CTimePoller::CreateTimePollerStaticInstance() {
  SInt32 result = 0;
  try {
    DisposeTimePollerStaticInstance();
    gTimePoller = new (std::nothrow) CTimePoller;
    ThrowIfNil_(gTimePoller);
    OSStatus err = gTimePoller->Install(0.0, kPollInterval);
    if (err != noErr) {
      DisposeTimePollerStaticInstance();
      Throw_(err);
    }
  } catch (const LException& e) {
    result = e.GetErrorCode();
    Str255 message;
    CStrUtilities::C2PStrCpy("CTimePoller::CreateTimePollerStaticInstance FAILED!!", message, 255);
    DoError(message, result, false);
  }
  return result;
}

CTimePoller* CTimePoller::GetTimePoller() { return gTimePoller; }

void CTimePoller::DisposeTimePollerStaticInstance() {
  delete gTimePoller;
  gTimePoller = nullptr;
}

SInt32 CTimePoller::AddReceiverToTimePoller(CTimePollReceiver* inReceiver) {
  if (inReceiver == nullptr || gTimePoller == nullptr) return kResultMissingObject;
  if (!gTimePoller->HasReceiver(inReceiver, false)) gTimePoller->AddReceiver(inReceiver);
  return 0;
}

SInt32 CTimePoller::RemoveReceiverToTimePoller(CTimePollReceiver* inReceiver) {
  if (gTimePoller == nullptr) return kResultMissingObject;
  if (inReceiver) gTimePoller->RemoveReceiver(inReceiver);
  return 0;
}

void CTimePoller::DevoteTimeToTimePollers() { tph::ProcessCommandByApp(kAppCommandTimePoll, nullptr); }

CTimePollerDoTaskDeactivator::CTimePollerDoTaskDeactivator() : mWasOn(0) {
  if (gTimePoller) {
    mWasOn = gTimePoller->IsDoTaskON() ? 1 : 0;
    gTimePoller->TurnDoTaskOnOff(false);
  }
}

CTimePollerDoTaskDeactivator::~CTimePollerDoTaskDeactivator() {
  if (gTimePoller && mWasOn) gTimePoller->TurnDoTaskOnOff(true);
}
