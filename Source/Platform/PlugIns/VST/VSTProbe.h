// Probing a VST 2 plug-in: what it is, without keeping it. The probe loads the module, calls its entry
// with a host that knows no instance (version 2400, rate 44100, block 8192, the plug-in's folder as its
// directory), accepts the record on its magic "VstP" and a dispatcher (effIdentify is sent and its answer
// kept, never required), sends effSetSampleRate 44100, effSetBlockSize 8192 and effOpen, reads the counts,
// flags, unique ID, version and initial delay, and sends effClose.
//
// The program probes in a helper process of its own (tessaphon-vst-probe, beside the program's
// executable): a plug-in that crashes, hangs or ends the process while it is probed takes only the helper
// with it. The helper writes its report as 256 little-endian bytes to a pipe; the program waits for it at
// most the time-out and kills the helper's process group after it.
#pragma once

#include <string>

#include "PlugIns/VST/VSTTypes.h"
#include "System/MacTypes.h"

// How far a probe got.
enum VSTProbeStage : UInt32 {
  kVSTProbeNothing = 0,
  kVSTProbeLoaded = 1,         // the module is loaded
  kVSTProbeEntryFound = 2,     // it exports an entry
  kVSTProbeEntryReturned = 3,  // the entry answered a record
  kVSTProbeIdentified = 4,     // the record is a plug-in's
  kVSTProbeOpened = 5,         // effOpen returned
  kVSTProbeClosed = 6          // effClose returned: the report is complete
};

struct VSTProbeReport {
  UInt32 stage = kVSTProbeNothing;
  char entryName[16] = {};  // "VSTPluginMain" or "main"
  SInt32 identifyAnswer = 0;
  SInt32 numPrograms = 0;
  SInt32 numParams = 0;
  SInt32 numInputs = 0;
  SInt32 numOutputs = 0;
  SInt32 flags = 0;
  SInt32 uniqueID = 0;
  SInt32 version = 0;
  SInt32 initialDelay = 0;
  char error[128] = {};  // what the loader said when the module did not load
};

// The report's bytes on the helper's pipe: magic 'VPRB', version 1, then the fields in order.
constexpr size_t kVSTProbeWireSize = 256;
void VSTEncodeProbeReport(const VSTProbeReport& inReport, UInt8 outBytes[kVSTProbeWireSize]);
// False for a report of another size, magic or version, or of a stage past kVSTProbeClosed.
bool VSTDecodeProbeReport(const UInt8* inBytes, size_t inSize, VSTProbeReport* outReport);

// The probe in this process (what the helper runs; and the fallback when no helper can be started).
// 0 with the report complete; -30200 when the module does not load, has no entry, its entry answers no
// record, the record is no plug-in's, or its channel counts lie outside 0 ... 128.
OSErr VSTProbeInThisProcess(const char* inPath, VSTProbeReport* outReport);

struct FSSpec;
// The probe of a plug-in file, as the settings choose: in the helper (the default) or in this process.
// 0 with the report complete; -30200 for every failure, the helper's crash, signal, exit or time-out
// included (the cause goes to the debug trace). Main thread.
OSErr VSTProbe(const FSSpec* inFile, VSTProbeReport* outReport);
