#include "Samplers/StartUp/CSamplersMIDIStartUp.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "Application/Shell/CAppSeams.h"
#include "Application/StartUp/CTessaphonApp.h"
#include "ClassLib/LException.h"
#include "Core/Errors/ResultCodes.h"
#include "Samplers/GUI/CXMIDIPortGUI.h"
#include "Samplers/MIDI/CCoreMIDIClient.h"
#include "Samplers/MIDI/CMIDIInOutPortMngr.h"
#include "Samplers/MIDI/CMIDIInPort.h"
#include "Samplers/MIDI/CMIDIOutPort.h"

namespace {

constexpr OSType kClientSignature = 'Tph+';
constexpr unsigned char kClientName[] = {9, 'T', 'e', 's', 's', 'a', 'p', 'h', 'o', 'n'};
constexpr SInt16 kBothPorts = 0;

class PortHolder;
// The holders given out, told when the client's sign-out deletes their ports.
std::vector<PortHolder*>& Holders() {
  static std::vector<PortHolder*> sHolders;
  return sHolders;
}

// A port of the client as the shell sees it; an owning holder deletes its port with itself. After Forget
// (the client signed out) it has no port and answers as one without a device.
class PortHolder {
public:
  PortHolder(CMIDIPort* inPort, bool inOwned) : mPort(inPort), mOwned(inOwned) { Holders().push_back(this); }
  virtual ~PortHolder() {
    auto& holders = Holders();
    holders.erase(std::remove(holders.begin(), holders.end(), this), holders.end());
    if (mOwned) delete mPort;
  }
  PortHolder(const PortHolder&) = delete;
  PortHolder& operator=(const PortHolder&) = delete;
  virtual void Forget() { mPort = nullptr; }

protected:
  CMIDIPort* mPort;
  bool mOwned;
};

// A port of the shell's choosers: the device chosen by its index in the client's list.
class ShellPort : public CAppMIDIPort, public PortHolder {
public:
  using PortHolder::PortHolder;
  SInt16 SelectDevice(UInt16 inDevice) override {
    if (mPort == nullptr) return kResultMissingObject;
    SInt16 device = SInt16(inDevice);
    return mPort->DoCommand(kMIDIPortCmdSelectDevice, &device);
  }
  UInt32 GetSelectedDevice() const override {
    return mPort != nullptr ? UInt32(mPort->MIDIPortGetSelectedDevice()) : UInt32(-1);
  }
  CMIDIPort* Port() const { return mPort; }
};

// An instrument's input port; a shell port too, so that a chooser (the instrument window's port view) is bound to it.
class ShellInPort final : public CAppMIDIInPort, public ShellPort {
public:
  explicit ShellInPort(CMIDIInPort* inPort) : ShellPort(inPort, true), mInPort(inPort) {}
  ~ShellInPort() override {
    if (mInPort != nullptr) mInPort->SetMIDI_IRQController(nullptr);
  }
  SInt32 Initialize(UInt32 inQueueSize, UInt32 inSysExQueueSize) override {
    CMIDIClient* client = CMIDIClient::GetCurrentMIDIClient();
    if (mInPort == nullptr || client == nullptr) return kResultMissingObject;
    return mInPort->Initialize(client, CMIDIInOutPortMngr::GetMIDIDefaultInPortID(), inQueueSize, inSysExQueueSize);
  }
  void SetReceiveController(CController* inController) override {
    if (mInPort != nullptr) mInPort->SetMIDI_IRQController(inController);
  }
  SInt16 WriteProjectData(CXStream* inStream, UInt32* outLength) override {
    return mInPort != nullptr ? mInPort->WriteProjectData(inStream, outLength) : SInt16(kResultMissingObject);
  }
  SInt16 ReadProjectData(CXStream* inStream, UInt32* outLength) override {
    return mInPort != nullptr ? mInPort->ReadProjectData(inStream, outLength) : SInt16(kResultMissingObject);
  }
  void Forget() override {
    if (mInPort != nullptr) mInPort->SetMIDI_IRQController(nullptr);
    mInPort = nullptr;
    ShellPort::Forget();
  }

private:
  CMIDIInPort* mInPort;
};

std::unique_ptr<ShellPort>& SysExHolder(EAppMIDIPortKind inKind) {
  static std::unique_ptr<ShellPort> sIn, sOut;
  return inKind == EAppMIDIPortKind::Input ? sIn : sOut;
}

std::unique_ptr<CAppMIDIPort> MakePort(EAppMIDIPortKind inKind, UInt32 inDevice) {
  CMIDIClient* client = CMIDIClient::GetCurrentMIDIClient();
  if (client == nullptr) return nullptr;
  std::unique_ptr<CMIDIPort> port(inKind == EAppMIDIPortKind::Input
                                      ? static_cast<CMIDIPort*>(CMIDIInOutPortMngr::CreateMIDIInPort())
                                      : static_cast<CMIDIPort*>(CMIDIInOutPortMngr::CreateMIDIOutPort()));
  if (!port) return nullptr;
  const UInt32 queue = CMIDIInOutPortMngr::kQueueSize;
  if (port->Initialize(client, inDevice, queue, queue) != noErr) return nullptr;
  return std::make_unique<ShellPort>(port.release(), true);
}

std::unique_ptr<CAppMIDIInPort> MakeInPort() {
  std::unique_ptr<CMIDIInPort> port(CMIDIInOutPortMngr::CreateMIDIInPort());
  if (!port) return nullptr;
  return std::make_unique<ShellInPort>(port.release());
}

// A chooser of the shell's panes and windows on a port the shell was given (a system-exclusive port, an
// instrument's input port); with its channel field when the placeholder holds one.
class ShellPortChooser final : public CAppPortChooser {
public:
  explicit ShellPortChooser(std::unique_ptr<CXMIDIPortGUI> inChooser) : mChooser(std::move(inChooser)) {}

private:
  std::unique_ptr<CXMIDIPortGUI> mChooser;
};

std::unique_ptr<CAppPortChooser> MakeChooser(ControlRef inPlaceholder, CAppMIDIPort* inPort) {
  auto* held = dynamic_cast<ShellPort*>(inPort);
  CMIDIPort* port = held != nullptr ? held->Port() : nullptr;
  if (port == nullptr || inPlaceholder == nullptr) return nullptr;
  auto chooser = std::make_unique<CXMIDIPortGUI>();
  if (chooser->FinishCreate(inPlaceholder, CXMIDIPortGUIPrms{}) != 0) return nullptr;
  chooser->SetManager(port);
  return std::make_unique<ShellPortChooser>(std::move(chooser));
}

}  // namespace

SInt32 CSamplersMIDIStartUp::Start() {
  try {
    CCoreMIDIClient* client = CCoreMIDIClient::CreateCoreMIDIClientStaticInstance();
    ThrowIfNil_(client);
    ThrowIfOSStatus_(client->Initialize(kClientSignature, kClientName));
    ThrowIfOSStatus_(client->SignInToMidi());
    CMIDIClient::SetCurrentMIDIClient(client);
    CMIDIInOutPortSysExMngr* manager = CMIDIInOutPortSysExMngr::CreateMIDIInOutPortSysExMngr();
    ThrowIfNil_(manager);
    manager->Initialize(client, kBothPorts);
    SysExHolder(EAppMIDIPortKind::Input) = std::make_unique<ShellPort>(manager->GetMIDIInPort(), false);
    SysExHolder(EAppMIDIPortKind::Output) = std::make_unique<ShellPort>(manager->GetMIDIOutPort(), false);
  } catch (const LException& inError) {
    Stop();
    return inError.GetErrorCode() != 0 ? inError.GetErrorCode() : SInt32(err_NilPointer);
  }
  CAppSeams::SetMIDIPortMaker(&MakePort);
  CAppSeams::SetSysExPortFinder([](EAppMIDIPortKind inKind) -> CAppMIDIPort* { return SysExHolder(inKind).get(); });
  CAppSeams::SetMIDIInPortMaker(&MakeInPort);
  CAppSeams::SetPortChooserMaker(&MakeChooser);
  return 0;
}

void CSamplersMIDIStartUp::Stop() {
  CAppSeams::SetMIDIPortMaker(nullptr);
  CAppSeams::SetSysExPortFinder(nullptr);
  CAppSeams::SetMIDIInPortMaker(nullptr);
  CAppSeams::SetPortChooserMaker(nullptr);
  SysExHolder(EAppMIDIPortKind::Input).reset();
  SysExHolder(EAppMIDIPortKind::Output).reset();
  CMIDIInOutPortSysExMngr::DisposeMIDIInOutPortSysExMngr();
  // The ports still given out go with the client's sign-out; their holders stay, without a port.
  for (PortHolder* holder : std::vector<PortHolder*>(Holders())) holder->Forget();
  if (CCoreMIDIClient* client = CCoreMIDIClient::GetCoreMIDIClient()) client->SignOutFromMidi();
  CCoreMIDIClient::DisposeCoreMIDIClientStaticInstance();
}

void CSamplersMIDIStartUp::InstallInApplication() { CTessaphonApp::SetMIDIHooks({&Start, &Stop}); }
