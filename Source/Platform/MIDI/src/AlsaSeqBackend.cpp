// The sequencer backend: every client opens a handle of the system's sequencer (through the seam), with a
// hidden port subscribed to System:Announce. The ports of the other clients that others may subscribe to
// are the layer's sequencer endpoints; announce events list them again. A client's MIDI thread reads the
// handle's events under the handle's mutex into a fixed staging area and delivers them outside it; sends
// go out through one encoder per port and destination, the handle's mutex held only around the output.
#include <poll.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>

#include "MIDI/Testing/MIDISequencer.h"
#include "ObjectTable.h"

namespace platform::midi {

using MIDITest::SeqDriver;
using MIDITest::SeqPort;

struct AlsaHandle {
  std::mutex mutex;  // the handle's: around every call of the driver
  std::unique_ptr<SeqDriver> driver;
  int clientID = -1;
  int announcePort = -1;
  bool failed = false;  // the sequencer went from under the handle
  MIDITest::EventDecoder decoder;
  std::array<AlsaItem, 32> items;  // what one pass of the MIDI thread read
};

struct SendState {
  std::mutex mutex;
  MIDITest::EventEncoder encoder;
};

namespace {

std::mutex sOpenerMutex;
std::function<std::unique_ptr<SeqDriver>()> sOpener;
std::mutex sHandlesMutex;
std::vector<std::weak_ptr<AlsaHandle>> sHandles;  // the handles open now

std::unique_ptr<SeqDriver> NewDriver() {
  std::lock_guard<std::mutex> lock(sOpenerMutex);
  return sOpener ? sOpener() : MIDITest::MakeAlsaSeqDriver();
}

// The sequencer node cannot be opened: said once (until the layer starts again), the layer goes on with
// the loopback.
std::atomic<bool> sReported{false};

void ReportNoSequencer(int inError) {
  if (sReported.exchange(true)) return;
  std::fprintf(stderr,
               "MIDI: the ALSA sequencer /dev/snd/seq cannot be opened (%s); MIDI devices of the system are "
               "not shown. The node needs the sequencer modules and membership of the group audio.\n",
               std::strerror(-inError));
}

std::vector<int> OwnClientsLocked() {
  std::vector<int> own;
  for (const auto& [ref, client] : Layer().clients) {
    if (client->alsa) own.push_back(client->alsa->clientID);
  }
  return own;
}

// The listing into the table: endpoints keep their handles by (client, port, direction), their names
// follow the listing; the others go (not live). Kernel clients are devices, each of their ports one
// entity. True when anything of the lists or names changed.
bool ApplyListingLocked(const MIDITest::ListedEndpoints& inListed) {
  State& layer = Layer();
  bool changed = false;
  std::vector<MIDIEndpointRef> alsaLists[2];
  std::vector<MIDIDeviceRef> alsaDevices;
  std::vector<MIDIObjectRef> keep;
  for (int side = 0; side < 2; ++side) {
    const bool isSource = side == 0;
    for (const SeqPort& port : isSource ? inListed.sources : inListed.destinations) {
      const std::string clientName = MIDITest::SequencerName(port.clientName);
      const std::string portName = MIDITest::SequencerName(port.portName);
      Endpoint* endpoint = nullptr;
      for (auto& [ref, item] : layer.endpoints) {
        if (item.alsa && item.live && item.source == isSource && item.alsaClient == port.client &&
            item.alsaPort == port.port)
          endpoint = &item;
      }
      if (endpoint == nullptr) {
        Endpoint item;
        item.ref = NewRefLocked();
        item.source = isSource;
        item.alsa = true;
        item.alsaClient = port.client;
        item.alsaPort = port.port;
        endpoint = &layer.endpoints.emplace(item.ref, std::move(item)).first->second;
        changed = true;
      }
      if (endpoint->name != portName || endpoint->clientName != clientName) changed = true;
      endpoint->name = portName;
      endpoint->clientName = clientName;
      endpoint->deviceName = port.kernelClient ? clientName : std::string();
      alsaLists[side].push_back(endpoint->ref);
      keep.push_back(endpoint->ref);
      if (!port.kernelClient) continue;
      // The kernel client's device, and the port's entity (one for both directions of the port).
      Device* device = nullptr;
      for (auto& [ref, item] : layer.devices) {
        if (item.live && item.alsaClient == port.client) device = &item;
      }
      if (device == nullptr) {
        const MIDIDeviceRef ref = NewRefLocked();
        device = &layer.devices.emplace(ref, Device{ref, true, clientName, port.client}).first->second;
      }
      device->name = clientName;
      if (std::find(alsaDevices.begin(), alsaDevices.end(), device->ref) == alsaDevices.end())
        alsaDevices.push_back(device->ref);
      if (endpoint->entity == 0) {
        for (const auto& [ref, item] : layer.endpoints) {
          if (item.alsa && item.live && item.entity != 0 && item.alsaClient == port.client &&
              item.alsaPort == port.port && layer.entities.at(item.entity).device == device->ref)
            endpoint->entity = item.entity;
        }
      }
      if (endpoint->entity == 0) {
        endpoint->entity = NewRefLocked();
        layer.entities.emplace(endpoint->entity, Entity{endpoint->entity, true, device->ref, endpoint->ref, portName});
      }
      layer.entities.at(endpoint->entity).name = portName;
      keep.push_back(endpoint->entity);
      keep.push_back(device->ref);
    }
  }
  auto kept = [&](MIDIObjectRef inRef) { return std::find(keep.begin(), keep.end(), inRef) != keep.end(); };
  for (auto& [ref, endpoint] : layer.endpoints) {
    if (endpoint.alsa && endpoint.live && !kept(ref)) {
      endpoint.live = false;
      changed = true;
    }
  }
  for (auto& [ref, entity] : layer.entities) {
    if (entity.live && layer.endpoints.at(entity.source).alsa && !kept(ref)) entity.live = false;
  }
  for (auto& [ref, device] : layer.devices) {
    if (device.live && device.alsaClient >= 0 && !kept(ref)) device.live = false;
  }
  // The sequencer's endpoints by (client, port), then the loopback's in their order.
  auto merge = [&](std::vector<MIDIObjectRef>& ioList, const std::vector<MIDIObjectRef>& inAlsa, auto isAlsa) {
    std::vector<MIDIObjectRef> list(inAlsa);
    for (const MIDIObjectRef ref : ioList) {
      if (!isAlsa(ref)) list.push_back(ref);
    }
    if (list != ioList) changed = true;
    ioList.swap(list);
  };
  auto endpointIsAlsa = [&](MIDIObjectRef inRef) { return layer.endpoints.at(inRef).alsa; };
  merge(layer.sources, alsaLists[0], endpointIsAlsa);
  merge(layer.destinations, alsaLists[1], endpointIsAlsa);
  merge(layer.deviceList, alsaDevices, [&](MIDIObjectRef inRef) { return layer.devices.at(inRef).alsaClient >= 0; });
  // Two identical interfaces: the second device's ID has "/2" added, as their endpoints' have.
  std::map<std::string, int> seen;
  for (const MIDIDeviceRef ref : alsaDevices) {
    Device& device = layer.devices.at(ref);
    const int k = ++seen[device.name];
    device.uniqueID = DerivedID(std::string("alsa/").append(device.name).append(k >= 2 ? "/" + std::to_string(k) : ""));
  }
  RefreshIDsLocked();
  return changed;
}

}  // namespace

std::shared_ptr<AlsaHandle> AlsaOpen(const std::string& inClientName) {
  auto handle = std::make_shared<AlsaHandle>();
  handle->driver = NewDriver();
  if (!handle->driver) return nullptr;
  const int opened = handle->driver->Open();
  if (opened < 0) {
    ReportNoSequencer(opened);
    return nullptr;
  }
  SeqDriver& driver = *handle->driver;
  handle->clientID = driver.ClientID();
  int status = driver.SetClientName(MIDITest::SequencerName(inClientName));
  if (status < 0) Diagnostic("the sequencer refused the client name (%d)", status);
  handle->announcePort = driver.CreateSimplePort("Announce", SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_NO_EXPORT,
                                                 SND_SEQ_PORT_TYPE_APPLICATION);
  status = handle->announcePort < 0 ? handle->announcePort
                                    : driver.ConnectFrom(handle->announcePort, SND_SEQ_CLIENT_SYSTEM,
                                                         SND_SEQ_PORT_SYSTEM_ANNOUNCE);
  if (status < 0) Diagnostic("no announcements of the sequencer (%d): the lists will not follow it", status);
  std::lock_guard<std::mutex> lock(sHandlesMutex);
  std::erase_if(sHandles, [](const std::weak_ptr<AlsaHandle>& inHandle) { return inHandle.expired(); });
  sHandles.push_back(handle);
  return handle;
}

void AlsaRefresh(AlsaHandle* inFrom, MIDIClientRef inQuiet) {
  std::vector<std::shared_ptr<AlsaHandle>> candidates;
  {
    std::lock_guard<std::mutex> lock(sHandlesMutex);
    for (const std::weak_ptr<AlsaHandle>& weak : sHandles) {
      if (std::shared_ptr<AlsaHandle> handle = weak.lock()) {
        if (handle.get() == inFrom) {
          candidates.insert(candidates.begin(), handle);
        } else {
          candidates.push_back(handle);
        }
      }
    }
  }
  std::vector<SeqPort> ports;
  for (const std::shared_ptr<AlsaHandle>& handle : candidates) {
    std::lock_guard<std::mutex> lock(handle->mutex);
    if (handle->failed || !handle->driver) continue;
    ports = handle->driver->Ports();
    break;
  }
  std::lock_guard<std::mutex> lock(Layer().mutex);
  if (ApplyListingLocked(MIDITest::ListEndpoints(ports, OwnClientsLocked()))) PostSetupChangedLocked(inQuiet);
}

void AlsaClose(const std::shared_ptr<AlsaHandle>& inHandle) {
  {
    std::lock_guard<std::mutex> lock(inHandle->mutex);
    if (inHandle->driver) inHandle->driver->Close();
    inHandle->failed = true;
  }
  {
    std::lock_guard<std::mutex> lock(sHandlesMutex);
    std::erase_if(sHandles, [&](const std::weak_ptr<AlsaHandle>& inOther) {
      return inOther.expired() || inOther.lock() == inHandle;
    });
  }
  AlsaRefresh(nullptr);
}

int AlsaCreatePortLocked(AlsaHandle& inHandle, const std::string& inName, bool isInput) {
  std::lock_guard<std::mutex> lock(inHandle.mutex);
  if (inHandle.failed) return -ENODEV;
  const unsigned int caps = (isInput ? SND_SEQ_PORT_CAP_WRITE : SND_SEQ_PORT_CAP_READ) | SND_SEQ_PORT_CAP_NO_EXPORT;
  return inHandle.driver->CreateSimplePort(MIDITest::SequencerName(inName), caps,
                                           SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
}

void AlsaDeletePortLocked(AlsaHandle& inHandle, int inPort) {
  std::lock_guard<std::mutex> lock(inHandle.mutex);
  if (!inHandle.failed && inPort >= 0) (void)inHandle.driver->DeletePort(inPort);
}

OSStatus AlsaConnectLocked(AlsaHandle& inHandle, int inMyPort, const Endpoint& inSource, bool inConnect) {
  std::lock_guard<std::mutex> lock(inHandle.mutex);
  if (inHandle.failed || inMyPort < 0) return kMIDIUnknownEndpoint;
  const int status = inConnect ? inHandle.driver->ConnectFrom(inMyPort, inSource.alsaClient, inSource.alsaPort)
                               : inHandle.driver->DisconnectFrom(inMyPort, inSource.alsaClient, inSource.alsaPort);
  if (status < 0) Diagnostic("%s %d:%d failed (%d)", inConnect ? "connect from" : "disconnect from",
                             inSource.alsaClient, inSource.alsaPort, status);
  return status < 0 ? MIDITest::CodeForSeqError(status) : noErr;
}

std::shared_ptr<SendState> NewSendState() { return std::make_shared<SendState>(); }

OSStatus AlsaSend(const std::shared_ptr<AlsaHandle>& inHandle, const std::shared_ptr<SendState>& inState,
                  int inMyPort, const Endpoint& inDestination, const MIDIPacketList* inList) {
  AlsaHandle& handle = *inHandle;
  auto output = [&](snd_seq_event_t& ioEvent) {
    snd_seq_ev_set_source(&ioEvent, static_cast<unsigned char>(inMyPort));
    snd_seq_ev_set_dest(&ioEvent, static_cast<unsigned char>(inDestination.alsaClient),
                        static_cast<unsigned char>(inDestination.alsaPort));
    snd_seq_ev_set_direct(&ioEvent);
    for (int attempt = 0;; ++attempt) {
      int status;
      {
        std::lock_guard<std::mutex> lock(handle.mutex);
        if (handle.failed) return -ENODEV;
        status = handle.driver->EventOutputDirect(&ioEvent);
      }
      if (status != -EAGAIN || attempt == 1) return status < 0 ? status : 0;
      // The output pool is full: wait until it takes events again (at most a second), then once more.
      pollfd fds[4];
      int count;
      {
        std::lock_guard<std::mutex> lock(handle.mutex);
        count = handle.failed ? 0 : handle.driver->PollDescriptors(fds, 4, POLLOUT);
      }
      if (count > 0) (void)poll(fds, static_cast<nfds_t>(count), 1000);
    }
  };
  std::lock_guard<std::mutex> lock(inState->mutex);
  const MIDIPacket* packet = &inList->packet[0];
  for (UInt32 i = 0; i < inList->numPackets; ++i, packet = MIDIPacketNext(packet)) {
    const int status = inState->encoder.Encode(packet->data, packet->length, output);
    if (status < 0) {
      Diagnostic("send to %d:%d failed (%d)", inDestination.alsaClient, inDestination.alsaPort, status);
      return MIDITest::CodeForSeqError(status == -EAGAIN ? -EIO : status);
    }
  }
  return noErr;
}

int AlsaPollDescriptors(AlsaHandle& inHandle, pollfd* outFDs, int inRoom) {
  std::lock_guard<std::mutex> lock(inHandle.mutex);
  if (inHandle.failed) return 0;
  const int count = inHandle.driver->PollDescriptors(outFDs, inRoom, POLLIN);
  return count < 0 ? 0 : count;
}

// Reads every waiting event (one call of the driver at a time under the handle's mutex; an event stays
// valid until the next call, which only this thread makes), stages its packets and delivers them whenever
// the staging area is full and when nothing more waits. True when the lists are to be read again.
bool AlsaDrain(Client& inClient, bool inFailed) {
  AlsaHandle& handle = *inClient.alsa;
  bool announced = false;
  struct Sink {
    Client& client;
    AlsaHandle& handle;
    size_t count;
    const snd_seq_event_t* event;
    MIDITimeStamp arrival;
  } sink{inClient, handle, 0, nullptr, 0};
  auto stage = [](const Byte* inData, size_t inLength, void* inContext) {
    Sink& to = *static_cast<Sink*>(inContext);
    if (to.count == to.handle.items.size()) {
      DeliverAlsa(to.client, to.handle.items.data(), to.count);
      to.count = 0;
    }
    AlsaItem& item = to.handle.items[to.count++];
    item.client = to.event->source.client;
    item.port = to.event->source.port;
    item.destPort = to.event->dest.port;
    item.arrival = to.arrival;
    item.length = static_cast<UInt16>(inLength);
    std::memcpy(item.data, inData, inLength);
  };
  while (!inFailed) {
    snd_seq_event_t* event = nullptr;
    int status;
    {
      std::lock_guard<std::mutex> lock(handle.mutex);
      if (handle.failed) return false;
      status = handle.driver->EventInput(&event);
    }
    if (status == -EAGAIN) break;
    if (status == -ENOSPC) {
      Diagnostic("the sequencer dropped events for client %u (its input overran)", inClient.ref);
      continue;
    }
    if (status < 0 || event == nullptr) {
      inFailed = true;
      break;
    }
    if (event->source.client == SND_SEQ_CLIENT_SYSTEM && event->dest.port == handle.announcePort) {
      if (event->type >= SND_SEQ_EVENT_CLIENT_START && event->type <= SND_SEQ_EVENT_PORT_CHANGE) announced = true;
      continue;
    }
    sink.event = event;
    sink.arrival = Now();
    (void)handle.decoder.Decode(*event, stage, &sink);  // other types are not carried
  }
  if (sink.count > 0) DeliverAlsa(inClient, handle.items.data(), sink.count);
  if (inFailed) {
    {
      std::lock_guard<std::mutex> lock(handle.mutex);
      handle.failed = true;
    }
    Diagnostic("the sequencer failed under client %u; its endpoints are gone", inClient.ref);
  }
  return announced || inFailed;
}

void AlsaForget() {
  sReported = false;
  std::lock_guard<std::mutex> lock(sOpenerMutex);
  sOpener = nullptr;
}

}  // namespace platform::midi

namespace MIDITest {

void InstallSequencer(std::function<std::unique_ptr<SeqDriver>()> inOpener) {
  std::lock_guard<std::mutex> lock(platform::midi::sOpenerMutex);
  platform::midi::sOpener = std::move(inOpener);
}

}  // namespace MIDITest
