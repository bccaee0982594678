// An Audio Unit music device as a document (type 8, "AudioUnit Instrument"): the instrument document
// (CPlugInInstrumentDoc) with an Audio Unit instrument (effect type 5) of the Audio Unit catalogue's
// instrument list, its window titled with the unit's name (unique).
//
// Its project body, the generator document frame: type 8, version 1.1, the window's global bounds, the
// effect type (4), the effect slots (4), the unit's description (type, subtype, manufacturer, flags, flags
// mask: five zeros when the catalogue cannot say), the slot's record, the sends window, the MIDI section.
// Reading accepts type 8 and also 6, finds the installed unit of the description (-9371 when none
// matches, "nilP" without the Audio Unit catalogue), initialises with at most 32 slots and leaves the
// window where initialising put it.
//
// Main thread only.
#pragma once

#include "Application/GeneratorDocs/CPlugInInstrumentDoc.h"
#include "System/Components.h"

enum : UInt16 { kAUiDocType = 8 };

class CAUiDoc : public CPlugInInstrumentDoc {
public:
  CAUiDoc();

  // The unit's position in the Audio Unit catalogue's instrument list, from 1.
  virtual SInt32 Initialize(SInt32 inPlugInIndex, UInt32 inNumOfEffectSlots);
  virtual SInt32 Initialize(SInt32 inPlugInIndex, CAudioManager* inBus, UInt32 inNumOfEffectSlots);
  using CPlugInInstrumentDoc::Initialize;

  UInt16 GetType() const override;
  CFStringRef GetTypeDescriptor() override;
  // The name given is not used: the window is named after the instrument.
  SInt32 NameDocWindow(CFStringRef inName) override;

protected:
  SInt32 InitializeFromProject(UInt32 inNumOfEffectSlots) override;
  void PlaceWindowFromProject(Rect& inBounds) override;
  void WriteClassFields(CXStream& inStream) override;
  void ReadClassFields(CXStream& inStream) override;
  void WriteFieldsAfterSlots(CXStream& inStream) override;
  void ReadFieldsAfterSlots(CXStream& inStream) override;
  Boolean AcceptsProjectType(UInt32 inType) override;

private:
  ComponentDescription mStoredDescription{};  // of the project body being read
};
