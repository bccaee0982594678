// A VST instrument as a document (type 6, "VSTi Instrument"): the instrument document (CPlugInInstrumentDoc)
// with a VST instrument (effect type 3) of the VST catalogue's instrument list, its window titled with the
// plug-in's name (unique: a second instance of the same plug-in gets " 2").
//
// Its project body, the generator document frame: type 6, version 1.1, the window's global bounds, the
// effect type (4) and the plug-in's unique ID (4), the effect slots (4), the slot's record, the sends
// window, the MIDI section. Reading accepts type 6 only, finds the installed plug-in of the unique ID
// (-9372 when none has it, "nilP" without the VST catalogue), initialises with at most 32 slots and puts
// the window at the stored bounds.
//
// Main thread only.
#pragma once

#include "Application/GeneratorDocs/CPlugInInstrumentDoc.h"

class CVSTiDoc : public CPlugInInstrumentDoc {
public:
  CVSTiDoc();

  // The plug-in's position in the VST catalogue's instrument list, from 1.
  virtual SInt32 Initialize(SInt32 inPlugInIndex, UInt32 inNumOfEffectSlots);
  virtual SInt32 Initialize(SInt32 inPlugInIndex, CAudioManager* inBus, UInt32 inNumOfEffectSlots);
  using CPlugInInstrumentDoc::Initialize;

  UInt16 GetType() const override;
  CFStringRef GetTypeDescriptor() override;
  // The name given is not used: the window is named after the instrument.
  SInt32 NameDocWindow(CFStringRef inName) override;

protected:
  SInt32 InitializeFromProject(UInt32 inNumOfEffectSlots) override;
  void WriteClassFields(CXStream& inStream) override;
  void ReadClassFields(CXStream& inStream) override;

private:
  SInt32 mStoredUniqueID = 0;  // of the project body being read
};
