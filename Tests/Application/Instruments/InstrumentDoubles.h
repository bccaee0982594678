// The instrument documents' test doubles: a plug-in catalogue installed as the slots' host (VST and Audio
// Unit instruments by position, each made as a processor that counts the MIDI packets it is handed, with
// an editor window that notes what it is asked), and a MIDI client whose ports deliver packets on a
// thread of their own for as long as a controller is set.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Application/Shell/CAppSeams.h"
#include "AudioEngine/CAudioEffectControl.h"
#include "AudioEngine/CAudioEffectHost.h"
#include "AudioEngine/CAudioEffectWindow.h"
#include "AudioEngine/CAudioIOProcessor.h"
#include "ClassLib/LException.h"
#include "Core/Objects/CController.h"
#include "Core/Objects/CReceiver.h"
#include "Core/Streams/CXStream.h"
#include "MIDI/MIDITypes.h"
#include "System/Components.h"

namespace insttest {

// What happened, in order, across the doubles (main thread, and the delivery thread's end).
inline std::vector<std::string>& Events() {
  // Built on the first call and, the function being inline, one list for all sources that include
  // the header. Nothing locks it, so two threads are not to add entries at the same moment.
  static std::vector<std::string> sEvents;
  return sEvents;
}

// A plug-in instance: counts the MIDI packets that reach it (any thread).
class TestInstrument : public CAudioIOProcessor {
public:
  explicit TestInstrument(std::string inName) : mName(std::move(inName)) {}
  // Deletion is noted in the shared list, so a test can compare its place with the ports' entries,
  // for example that "port stopped" stands before "instance Piano deleted".
  ~TestInstrument() override { Events().push_back("instance " + mName + " deleted"); }
  SInt16 ListenToMessageFromController(SInt32 inMessage, void* ioParam) override {
    // The packet message ends here and does not reach the base class. A null packet is still
    // answered with 0 but leaves the count as it was.
    if (inMessage == kAudioEffectCtrlMsg_MidiPacket) {
      if (ioParam != nullptr) packets.fetch_add(1, std::memory_order_relaxed);
      return 0;
    }
    return CAudioIOProcessor::ListenToMessageFromController(inMessage, ioParam);
  }
  // Atomic because the port's delivery thread adds to it while the test's thread reads it. Relaxed
  // order is enough, since no other data is handed over through the count.
  std::atomic<int> packets{0};

private:
  std::string mName;
};

// Kept apart from the window and held by shared pointer, so the test can still read the counts and
// the title after the window has been destroyed.
struct EditorState {
  bool visible = false;
  int closes = 0;
  int shows = 0;
  std::string title;
};

class TestEditor : public CAudioEffectWindow {
public:
  explicit TestEditor(std::shared_ptr<EditorState> inState) : mState(std::move(inState)) {}
  void Show() override {
    ++mState->shows;
    mState->visible = true;
  }
  void Select() override {}
  // Closing only notes the call and clears the flag. The window object lives on until the owner of
  // its unique_ptr lets it go.
  void Close() override {
    ++mState->closes;
    mState->visible = false;
  }
  Boolean IsVisible() const override { return mState->visible; }
  // A Rect is written top, left, bottom, right, so this one is 200 high and 400 wide.
  void GetBounds(Rect* outBounds) const override { *outBounds = Rect{60, 60, 260, 460}; }
  void MoveTopLeftOfContentTo(SInt16, SInt16) override {}
  void SetDescriptor(ConstStr255Param inTitle) override {
    // The title is a Pascal string: byte 0 holds the length and the text follows without a
    // terminator. "Piano" arrives as 5 and five bytes, and exactly those five are stored.
    mState->title.assign(reinterpret_cast<const char*>(inTitle + 1), inTitle[0]);
  }
  CManagerGUI* GetGUIPart() override { return nullptr; }
  CReceiver* GetReceiverPart() override { return nullptr; }

private:
  std::shared_ptr<EditorState> mState;
};

struct CataloguePlugIn {
  std::string name;  // raw bytes, as the catalogue stores them
  SInt32 uniqueID = 0;
  ComponentDescription description{};
};

// The catalogues every host of the test reads (positions count from 1).
struct Catalogue {
  // Clearing a flag hides the whole family, even when its list below is filled: counts become 0
  // and look-ups fail.
  bool hasVST = true;
  bool hasAU = true;
  std::vector<CataloguePlugIn> vst;
  std::vector<CataloguePlugIn> au;
  // All windows the host makes share this one state, so shows and closes add up over several
  // editors until the catalogue is replaced.
  std::shared_ptr<EditorState> editor = std::make_shared<EditorState>();
  // Not owned. It names the newest instance only, and DisposeEffect clears it when that instance
  // goes, so a test must check it for null before reading its packets.
  TestInstrument* lastInstance = nullptr;

  const std::vector<CataloguePlugIn>& List(SInt16 inFamily) const { return inFamily == kPlugInFamilyVST ? vst : au; }
};

inline Catalogue& TheCatalogue() {
  // The data lives here and not in TestHost, so the test can fill it without holding a host, and
  // it outlasts any host.
  static Catalogue sCatalogue;
  return sCatalogue;
}

class TestHost : public CAudioEffectHost {
public:
  Boolean HasPlugInManager(SInt16 inFamily) override {
    return inFamily == kPlugInFamilyVST ? TheCatalogue().hasVST : TheCatalogue().hasAU;
  }
  UInt32 GetNumOfPlugIns(SInt16 inFamily, SInt16 inList) override {
    if (!HasPlugInManager(inFamily) || inList != kPlugInListInstruments) return 0;
    return static_cast<UInt32>(TheCatalogue().List(inFamily).size());
  }
  SInt16 GetPlugInName(SInt16 inFamily, SInt16 inList, UInt32 inPosition, StringPtr outName) override {
    const CataloguePlugIn* plugIn = Find(inFamily, inList, inPosition);
    if (plugIn == nullptr) return kResultMissingObject;
    // The length must fit in one byte, so a name of 300 bytes is cut to 255. The caller's buffer
    // needs room for the length byte as well, 256 bytes at most.
    const size_t length = std::min<size_t>(plugIn->name.size(), 255);
    outName[0] = static_cast<unsigned char>(length);
    std::memcpy(outName + 1, plugIn->name.data(), length);
    return 0;
  }
  Boolean GetVSTIndexByUniqueID(SInt16 inList, SInt32 inUniqueID, SInt32* outPosition) override {
    if (!HasPlugInManager(kPlugInFamilyVST) || inList != kPlugInListInstruments) return false;
    const auto& list = TheCatalogue().vst;
    // The first match wins, and index 0 is reported as position 1. When nothing matches,
    // outPosition is left untouched and only the false result tells.
    for (size_t i = 0; i < list.size(); ++i) {
      if (list[i].uniqueID == inUniqueID) {
        *outPosition = static_cast<SInt32>(i + 1);
        return true;
      }
    }
    return false;
  }
  SInt16 GetVSTUniqueIDByIndex(SInt16 inList, UInt32 inPosition, SInt32* outUniqueID) override {
    const CataloguePlugIn* plugIn = Find(kPlugInFamilyVST, inList, inPosition);
    if (plugIn == nullptr) return kResultMissingObject;
    *outUniqueID = plugIn->uniqueID;
    return 0;
  }
  Boolean GetAUIndexByUniqueID(SInt16 inList, const ComponentDescription& inDescription, SInt32* outPosition) override {
    if (!HasPlugInManager(kPlugInFamilyAU) || inList != kPlugInListInstruments) return false;
    const auto& list = TheCatalogue().au;
    for (size_t i = 0; i < list.size(); ++i) {
      // The records are compared byte by byte, so a description that differs in any single field
      // is not found.
      if (std::memcmp(&list[i].description, &inDescription, sizeof inDescription) == 0) {
        *outPosition = static_cast<SInt32>(i + 1);
        return true;
      }
    }
    return false;
  }
  SInt16 GetAUUniqueIDByIndex(SInt16 inList, UInt32 inPosition, ComponentDescription* outDescription) override {
    const CataloguePlugIn* plugIn = Find(kPlugInFamilyAU, inList, inPosition);
    if (plugIn == nullptr) return kResultMissingObject;
    *outDescription = plugIn->description;
    return 0;
  }
  SInt16 NewIntEffect(SInt32, UInt32, CAudioIOProcessor**, std::unique_ptr<CAudioEffectWindow>*) override {
    return kAudioEffectCtrlNoIntEffect;
  }
  CAudioIOProcessor* NewPlugIn(SInt16 inFamily, SInt16 inList, UInt32 inPosition, float) override {
    const CataloguePlugIn* plugIn = Find(inFamily, inList, inPosition);
    if (plugIn == nullptr) return nullptr;
    // The instance is handed over as a raw pointer; DisposeEffect is the way back, and there it is
    // deleted.
    auto* instance = new TestInstrument(plugIn->name);
    TheCatalogue().lastInstance = instance;
    return instance;
  }
  std::unique_ptr<CAudioEffectWindow> NewPlugInWindow(SInt16, CAudioIOProcessor*) override {
    return std::make_unique<TestEditor>(TheCatalogue().editor);
  }
  void DisposeEffect(SInt16, CAudioIOProcessor* inEffect) override {
    // Cleared before the deletion so that the catalogue does not keep a dangling pointer.
    // Disposing of an older instance leaves the entry for the newest one alone.
    if (inEffect == TheCatalogue().lastInstance) TheCatalogue().lastInstance = nullptr;
    delete inEffect;
  }
  SInt16 GetEffectName(CAudioIOProcessor*, StringPtr outName) override {
    outName[0] = 0;
    return 0;
  }
  SInt32 GetNumOfPrograms(CAudioIOProcessor*) override { return 0; }
  SInt32 GetCurrentProgram(CAudioIOProcessor*) override { return 0; }
  SInt16 GetProgramName(CAudioIOProcessor*, SInt32, StringPtr outName) override {
    outName[0] = 0;
    return 0;
  }
  SInt16 GetProgramName(CAudioIOProcessor*, StringPtr outName) override {
    outName[0] = 0;
    return 0;
  }
  SInt16 GetProgramNamesList(CAudioIOProcessor*, LArray*) override { return 0; }
  SInt16 EditorClose(CAudioIOProcessor*) override { return 0; }

private:
  static const CataloguePlugIn* Find(SInt16 inFamily, SInt16 inList, UInt32 inPosition) {
    const auto& list = TheCatalogue().List(inFamily);
    Catalogue& catalogue = TheCatalogue();
    const bool present = inFamily == kPlugInFamilyVST ? catalogue.hasVST : catalogue.hasAU;
    // Position 0 has to be refused before 1 is subtracted, as the unsigned value would wrap. With
    // two plug-ins in the list, 1 and 2 are found while 0 and 3 give null.
    if (!present || inList != kPlugInListInstruments || inPosition == 0 || inPosition > list.size()) return nullptr;
    return &list[inPosition - 1];
  }
};

// What the test MIDI client's ports are told, shared with the test.
struct PortScript {
  // Set by the test before a port is initialised; a value other than 0 lets it play a port that
  // fails to start.
  SInt32 initializeResult = 0;
  UInt32 queueSize = 0;
  UInt32 sysExQueueSize = 0;
  UInt32 storedChannel = 0;  // what a port read from a project
  int alive = 0;
};

// A port whose thread delivers a note-on packet to the controller, again and again, while one is set; a
// chooser's port too (on no device), as the program's input ports are.
class TestMIDIPort : public CAppMIDIInPort, public CAppMIDIPort {
public:
  explicit TestMIDIPort(std::shared_ptr<PortScript> inScript) : mScript(std::move(inScript)) {
    ++mScript->alive;
    mPacket.timeStamp = 0;
    // A three-byte channel message: note-on for channel 1, key 60 (middle C), velocity 100.
    mPacket.length = 3;
    mPacket.data[0] = 0x90;
    mPacket.data[1] = 60;
    mPacket.data[2] = 100;
    // Started last, when the packet is complete. The thread uses the mutex, the condition and the
    // flags, which are declared before mThread and so are already built.
    mThread = std::thread([this] { Deliver(); });
  }
  ~TestMIDIPort() override {
    {
      // The flag changes under the mutex, so the thread cannot check it, miss the wake-up and then
      // sleep for good. The lock ends with this block because Deliver needs the mutex to leave its
      // loop, and join would otherwise wait forever.
      std::lock_guard<std::mutex> lock(mMutex);
      mQuit = true;
    }
    mWake.notify_all();
    mThread.join();
    --mScript->alive;
    Events().push_back("port closed");
  }
  SInt32 Initialize(UInt32 inQueueSize, UInt32 inSysExQueueSize) override {
    mScript->queueSize = inQueueSize;
    mScript->sysExQueueSize = inSysExQueueSize;
    return mScript->initializeResult;
  }
  void SetReceiveController(CController* inController) override {
    {
      // Taken only between two deliveries: no packet is on its way once this returns.
      std::lock_guard<std::mutex> lock(mMutex);
      mController = inController;
    }
    // Deliver sleeps while no controller is set; without this call a new controller would get no
    // packets.
    mWake.notify_all();
    Events().push_back(inController != nullptr ? "port delivers" : "port stopped");
  }
  SInt16 SelectDevice(UInt16) override { return 0; }
  UInt32 GetSelectedDevice() const override { return 0; }
  SInt16 WriteProjectData(CXStream* inStream, UInt32*) override {
    *inStream << UInt32{'tprt'} << UInt32{7};
    return 0;
  }
  SInt16 ReadProjectData(CXStream* inStream, UInt32*) override {
    UInt32 tag = 0;
    UInt32 channel = 0;
    *inStream >> tag >> channel;
    // The tag is checked before anything is stored, so data of another kind leaves storedChannel
    // as it was. What WriteProjectData wrote comes back as channel 7.
    if (tag != 'tprt') return kResultBadValue;
    mScript->storedChannel = channel;
    return 0;
  }

private:
  void Deliver() {
    std::unique_lock<std::mutex> lock(mMutex);
    while (!mQuit) {
      if (mController == nullptr) {
        // The wait releases the mutex. Going back to the loop's head tests both mQuit and
        // mController again, which also covers a wake-up without cause.
        mWake.wait(lock);
        continue;
      }
      // Sent with the mutex held, which is what makes SetReceiveController wait for a running
      // delivery. A receiver must therefore not call SetReceiveController from within this
      // message, as the mutex cannot be taken twice by one thread.
      mController->BroadcastIRQMessageToReceivers(kAudioEffectCtrlMsg_MidiPacket, &mPacket);
      // The mutex is let go between two packets to give a waiting SetReceiveController or the
      // destructor a chance to take it.
      lock.unlock();
      std::this_thread::yield();
      lock.lock();
    }
  }

  std::shared_ptr<PortScript> mScript;
  MIDIPacket mPacket{};
  std::mutex mMutex;
  std::condition_variable mWake;
  CController* mController = nullptr;
  bool mQuit = false;
  std::thread mThread;
};

// Installs the catalogue's host and a MIDI client for the scope.
class InstalledDoubles {
public:
  explicit InstalledDoubles(bool inWithMIDIClient = true) {
    // A fresh catalogue also brings a fresh EditorState, so nothing carries over from an earlier
    // test. Plug-ins have to be added after this constructor has run.
    TheCatalogue() = Catalogue{};
    Events().clear();
    CAudioEffectHost::Install([] { return std::unique_ptr<CAudioEffectHost>(std::make_unique<TestHost>()); });
    if (inWithMIDIClient) {
      // The maker holds its own share of the script and not a pointer to this object, so ports it
      // made can still write to the script after this object is gone.
      std::shared_ptr<PortScript> script = ports;
      CAppSeams::SetMIDIInPortMaker([script] { return std::unique_ptr<CAppMIDIInPort>(std::make_unique<TestMIDIPort>(script)); });
    }
  }
  ~InstalledDoubles() {
    CAppSeams::SetMIDIInPortMaker(nullptr);
    CAudioEffectHost::Install(nullptr);
  }
  // Built before the constructor's body runs, although it is declared below it, so the body can
  // already copy it.
  std::shared_ptr<PortScript> ports = std::make_shared<PortScript>();
};

}  // namespace insttest
