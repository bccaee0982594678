/*
 * Ties the plug-in instrument document to Audio Units and stores the chosen unit in a project by
 * its component description, not by its list position. On saving, WriteFieldsAfterSlots turns the
 * position into a description. On loading, ReadFieldsAfterSlots keeps the description and
 * InitializeFromProject turns it back into a position, so the fields must be read first.
 */
#include "Application/GeneratorDocs/CAUiDoc.h"

#include "AudioEngine/CAudioEffectControl.h"
#include "AudioEngine/CAudioEffectHost.h"
#include "ClassLib/LException.h"
#include "Core/Streams/CXStream.h"
#include "System/MacErrors.h"

CAUiDoc::CAUiDoc() { mIDCode = kAUiDocType; }

SInt32 CAUiDoc::Initialize(SInt32 inPlugInIndex, UInt32 inNumOfEffectSlots) {
  return CPlugInInstrumentDoc::Initialize(kAudioEffectTypeAUInstrument, inPlugInIndex, inNumOfEffectSlots);
}

SInt32 CAUiDoc::Initialize(SInt32 inPlugInIndex, CAudioManager* inBus, UInt32 inNumOfEffectSlots) {
  return CPlugInInstrumentDoc::Initialize(kAudioEffectTypeAUInstrument, inPlugInIndex, inBus, inNumOfEffectSlots);
}

UInt16 CAUiDoc::GetType() const { return kAUiDocType; }

CFStringRef CAUiDoc::GetTypeDescriptor() { return CopyLocalizedDescriptor(CFSTR("AudioUnit Instrument")); }

SInt32 CAUiDoc::NameDocWindow(CFStringRef) { return NameAfterInstrument(&CAudioEffectControl::GetAUSynthName); }

Boolean CAUiDoc::AcceptsProjectType(UInt32 inType) { return inType == kAUiDocType || inType == kPlugInInstrumentDocType; }

void CAUiDoc::PlaceWindowFromProject(Rect&) {}

void CAUiDoc::WriteClassFields(CXStream& inStream) { inStream << GetInstrumentSlot()->GetAudioEffectType(); }

// The value is read only to move the stream past it; Initialize sets the effect type itself.
void CAUiDoc::ReadClassFields(CXStream& inStream) {
  SInt32 effectType = 0;
  inStream >> effectType;
}

void CAUiDoc::WriteFieldsAfterSlots(CXStream& inStream) {
  ComponentDescription description{};
  // Positions count from 1, so 0 or less has no unit to look up. The reset after a failed look-up
  // keeps a partly filled description out of the project.
  if (GetPlugInIndex() <= 0 ||
      GetInstrumentSlot()->GetAUUniqueIDByIndex(kPlugInListInstruments, static_cast<UInt32>(GetPlugInIndex()),
                                                &description) != noErr)
    description = ComponentDescription{};
  inStream << description.componentType << description.componentSubType << description.componentManufacturer
           << description.componentFlags << description.componentFlagsMask;
}

void CAUiDoc::ReadFieldsAfterSlots(CXStream& inStream) {
  ComponentDescription& stored = mStoredDescription;
  inStream >> stored.componentType >> stored.componentSubType >> stored.componentManufacturer >>
      stored.componentFlags >> stored.componentFlagsMask;
}

SInt32 CAUiDoc::InitializeFromProject(UInt32 inNumOfEffectSlots) {
  // This host serves only the look-up; the document's own instrument is made by Initialize.
  const std::unique_ptr<CAudioEffectHost> catalogue = CAudioEffectHost::Make();
  if (catalogue == nullptr || !catalogue->HasPlugInManager(kPlugInFamilyAU)) return err_NilPointer;
  SInt32 position = 0;
  if (!catalogue->GetAUIndexByUniqueID(kPlugInListInstruments, mStoredDescription, &position))
    return kAudioEffectCtrlNoAUPlugIn;
  return Initialize(position, inNumOfEffectSlots);
}
