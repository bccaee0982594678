/*
 * Routes incoming Apple events to model objects. The constructor registers the static HandleEvent
 * for each kEvents row; on arrival it turns the event's class and ID into a number through the
 * same table, picks a target and lets it answer through a result descriptor or an exception.
 * Targets come from LModelObject's static state, so the refcon is not used.
 */
#include "ClassLib/AppleEvents/LModelDirector.h"

#include <iterator>
#include <new>

#include "ClassLib/LException.h"

namespace {

struct EventEntry {
  AEEventClass eventClass;
  AEEventID eventID;
  SInt32 number;
};

// Installation, removal and number lookup all walk this table, so a new row is enough to have an
// event delivered under its number.
constexpr EventEntry kEvents[] = {
    {kCoreEventClass, kAEOpenApplication, ae_OpenApp},   {kCoreEventClass, kAEOpenDocuments, ae_OpenDoc},
    {kCoreEventClass, kAEPrintDocuments, ae_PrintDoc},   {kCoreEventClass, kAEQuitApplication, ae_Quit},
    {kCoreEventClass, kAEReopenApplication, ae_ReopenApp}, {kCoreEventClass, kAEShowPreferences, ae_Preferences},
    {kAECoreSuite, kAEClose, ae_Close},                  {kAECoreSuite, kAEGetData, ae_GetData},
    {kAECoreSuite, kAEGetDataSize, ae_GetDataSize},      {kAECoreSuite, kAESave, ae_Save},
    {kAECoreSuite, kAEPrint, ae_Print},                  {kAEMiscStandards, kAERevert, ae_Revert},
    {kAEPowerPlantSuite, kAESetTellTarget, ae_SetTellTarget},
};

// The object an event is for.
LModelObject* TargetOf(const AppleEvent& inEvent) {
  AEDesc direct{};
  // A direct object that is absent or names no live object, such as a file list, falls through to
  // the tell target.
  if (AEGetParamDesc(&inEvent, keyDirectObject, typeWildCard, &direct) == noErr) {
    LModelObject* named = LModelObject::ResolveSpecifier(direct);
    AEDisposeDesc(&direct);
    if (named != nullptr) return named;
  }
  if (LModelObject* tell = LModelObject::GetTellTarget()) return tell;
  return LModelObject::GetDefaultModel();
}

}  // namespace

LModelDirector::LModelDirector(LModelObject* inDefaultModel) {
  LModelObject::SetDefaultModel(inDefaultModel);
  for (const EventEntry& entry : kEvents) {
    const OSErr err = AEInstallEventHandler(entry.eventClass, entry.eventID, &LModelDirector::HandleEvent, this, false);
    // The first error is kept and the loop goes on, so one refused handler does not hold back the
    // others.
    if (err != noErr && mStatus == noErr) mStatus = err;
  }
}

LModelDirector::~LModelDirector() {
  for (const EventEntry& entry : kEvents) {
    AERemoveEventHandler(entry.eventClass, entry.eventID, &LModelDirector::HandleEvent, false);
  }
}

SInt32 LModelDirector::GetEventNumber(AEEventClass inClass, AEEventID inID) {
  for (const EventEntry& entry : kEvents) {
    // Class and ID must both match: kAEClose under kAECoreSuite gives 2002, under another class 0.
    if (entry.eventClass == inClass && entry.eventID == inID) return entry.number;
  }
  return 0;
}

OSErr LModelDirector::HandleEvent(const AppleEvent* inEvent, AppleEvent* outReply, void*) {
  if (inEvent == nullptr) return paramErr;
  AEEventClass eventClass = 0;
  AEEventID eventID = 0;
  AEGetAttributePtr(inEvent, keyEventClassAttr, typeType, nullptr, &eventClass, sizeof(eventClass), nullptr);
  AEGetAttributePtr(inEvent, keyEventIDAttr, typeType, nullptr, &eventID, sizeof(eventID), nullptr);
  const SInt32 number = GetEventNumber(eventClass, eventID);
  LModelObject* target = TargetOf(*inEvent);
  if (number == 0 || target == nullptr) return errAEEventNotHandled;
  AppleEvent noReply{};
  AEInitializeDesc(&noReply);
  AEDesc result{};
  AEInitializeDesc(&result);
  OSErr err = noErr;
  // Failures become result codes here, since the Toolbox dispatcher that calls this handler
  // expects an OSErr.
  try {
    target->HandleAppleEvent(*inEvent, outReply != nullptr ? *outReply : noReply, result, number);
  } catch (const LException& e) {
    err = static_cast<OSErr>(e.GetErrorCode());
  } catch (const std::bad_alloc&) {
    err = memFullErr;
  }
  // A sender that wants no reply leaves the reply without data; the result is then only disposed.
  if (err == noErr && result.descriptorType != typeNull && outReply != nullptr && outReply->dataHandle != nullptr) {
    AEPutParamDesc(outReply, keyDirectObject, &result);
  }
  AEDisposeDesc(&result);
  AEDisposeDesc(&noReply);
  return err;
}
