/*
 * Ties the hosted-instrument base to VST plug-ins and carries the instrument through a project by
 * unique ID, because its list position depends on what is installed. ReadClassFields leaves the ID
 * in mStoredUniqueID, so it has to run before InitializeFromProject, which turns the ID into a
 * position for the ordinary Initialize.
 */
#include "Application/GeneratorDocs/CVSTiDoc.h"

#include "AudioEngine/CAudioEffectControl.h"
#include "AudioEngine/CAudioEffectHost.h"
#include "ClassLib/LException.h"
#include "Core/Streams/CXStream.h"
#include "System/MacErrors.h"

CVSTiDoc::CVSTiDoc() { mIDCode = kPlugInInstrumentDocType; }

SInt32 CVSTiDoc::Initialize(SInt32 inPlugInIndex, UInt32 inNumOfEffectSlots) {
  return CPlugInInstrumentDoc::Initialize(kAudioEffectTypeVSTInstrument, inPlugInIndex, inNumOfEffectSlots);
}

SInt32 CVSTiDoc::Initialize(SInt32 inPlugInIndex, CAudioManager* inBus, UInt32 inNumOfEffectSlots) {
  return CPlugInInstrumentDoc::Initialize(kAudioEffectTypeVSTInstrument, inPlugInIndex, inBus, inNumOfEffectSlots);
}

UInt16 CVSTiDoc::GetType() const { return kPlugInInstrumentDocType; }

CFStringRef CVSTiDoc::GetTypeDescriptor() { return CopyLocalizedDescriptor(CFSTR("VSTi Instrument")); }

SInt32 CVSTiDoc::NameDocWindow(CFStringRef) { return NameAfterInstrument(&CAudioEffectControl::GetVSTSynthName); }

void CVSTiDoc::WriteClassFields(CXStream& inStream) {
  CAudioEffectControl* slot = GetInstrumentSlot();
  inStream << slot->GetAudioEffectType() << slot->GetAudioEffectID();
}

void CVSTiDoc::ReadClassFields(CXStream& inStream) {
  // The stored type is read only to reach the ID behind it; Initialize supplies the VST type
  // itself.
  SInt32 effectType = 0;
  inStream >> effectType >> mStoredUniqueID;
}

SInt32 CVSTiDoc::InitializeFromProject(UInt32 inNumOfEffectSlots) {
  // This catalogue serves the lookup alone and is freed on return; the slot loads by position.
  const std::unique_ptr<CAudioEffectHost> catalogue = CAudioEffectHost::Make();
  if (catalogue == nullptr || !catalogue->HasPlugInManager(kPlugInFamilyVST)) return err_NilPointer;
  SInt32 position = 0;
  if (!catalogue->GetVSTIndexByUniqueID(kPlugInListInstruments, mStoredUniqueID, &position))
    return kAudioEffectCtrlNoVSTPlugIn;
  return Initialize(position, inNumOfEffectSlots);
}
