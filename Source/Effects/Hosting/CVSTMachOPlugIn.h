// A VST 2 plug-in that is a Linux shared object ("X.so", or "X.so" inside a folder "X.vst"), loaded through
// the bundle layer: the entry "VSTPluginMain", else the older "main". Everything but loading and naming is
// the VST 2 instance's.
//
// Load (main thread, the instance locked throughout), in this order: the rate (the audio driver's for 0
// or less) becomes the effect's and the time record's; the event queues of 4096 events; the bundle and its
// executable; the entry, called with the host callback while the loading scope names this instance; the
// record accepted on its magic "VstP", a dispatcher and channel counts within 0 ... 128 (effIdentify is
// sent and its answer kept, never required); the record adopted (effect type 1 for a synth); buffers of
// 8192 frames and as many channels as the larger of its inputs and outputs, at least 2; effSetSampleRate,
// effSetBlockSize 8192, effOpen; a latency line of initialDelay frames. The module stays loaded until the
// program ends.
//
// Refusals leave no plug-in and show one alert: a file without an entry shows string list 12004 item 5
// and answers -30200; an entry missing in effect (null record, bad magic, no dispatcher, counts out of
// range, a file that does not load) and any other failure show item 3 with the code and answer 2415; -108
// (memory) is answered without that alert.
#pragma once

#include "CoreFoundation/CFBase.h"
#include "Effects/Hosting/CVSTPlugIn.h"

// The alerts of a failed load: string list 12004.
enum : SInt16 {
  kVSTLoadAlertList = 12004,
  kVSTLoadFailedItem = 3,
  kVSTNoEntryItem = 5
};

// The most channels a plug-in may have on either side.
constexpr VstInt32 kVSTMaxChannels = 128;

class CVSTMachOPlugIn : public CVSTPlugIn {
public:
  CVSTMachOPlugIn();
  // Locked; the plug-in closed once; the bundle released (the module stays loaded).
  ~CVSTMachOPlugIn() override;

  // See above. 0 with the plug-in open and off.
  SInt16 Load(const FSSpec* inFile, float inSampleRate) override;
  // The file's name without its extension, at most 79 bytes; without a bundle an empty name and -10245.
  SInt16 GetEffectName(StringPtr outName) override;
  // The plug-in probed (VSTProbe: in the helper process unless the settings say otherwise), nothing kept
  // loaded here. The description is cleared whole first, its name "Untitled Plug-in", isValid 0 and the
  // file's dates; on success the name is the file's stem (at most 79 bytes), the counts, flags, unique ID
  // and version are the plug-in's, and isValid 1. "nilP" for a null description, 2397 for a null file,
  // -30200 for a file that is no plug-in or whose probe failed (a crash, a hang, an exit included).
  SInt16 GetPlugInInfo(const FSSpec* inFile, VSTPlugInDescription* outDescription) override;
  // What effIdentify answered at the load (0 when never asked).
  VstIntPtr GetIdentifyAnswer() const { return mIdentifyAnswer; }

private:
  SInt16 LoadSteps(const FSSpec* inFile, float inSampleRate);

  CFBundleRef mBundle = nullptr;
  VstIntPtr mIdentifyAnswer = 0;
};
