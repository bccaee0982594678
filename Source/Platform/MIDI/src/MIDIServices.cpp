// The MIDI services' functions over the object table, the MIDI threads and the loopback peers.
#include "MIDI/MIDIServices.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "ObjectTable.h"
#include "System/MacErrors.h"

using namespace platform::midi;

const CFStringRef kMIDIPropertyName = CFSTR("name");
const CFStringRef kMIDIPropertyUniqueID = CFSTR("uniqueID");

namespace {

std::string Utf8(CFStringRef inText) {
  if (inText == nullptr) return {};
  // UTF-8 needs at most 3 bytes per UTF-16 unit (a surrogate pair takes 4 for its two), plus one
  // for the terminator: a length of 4 gets 13 bytes.
  const CFIndex room = CFStringGetLength(inText) * 3 + 1;
  std::string text(static_cast<size_t>(room), '\0');
  if (!CFStringGetCString(inText, text.data(), room, kCFStringEncodingUTF8)) return {};
  text.resize(std::strlen(text.c_str()));
  return text;
}

// The layer's mutex must be held, and for as long as the pointer is used. A client being disposed
// of counts as missing.
Client* FindClient(MIDIClientRef inRef) {
  auto it = Layer().clients.find(inRef);
  return it == Layer().clients.end() || it->second->stopping ? nullptr : it->second.get();
}

Port* FindPort(MIDIPortRef inRef) {
  auto it = Layer().ports.find(inRef);
  return it == Layer().ports.end() ? nullptr : it->second.get();
}

// Waits until the port's read procedure is not running; no wait on the client's own MIDI thread (the
// change takes effect when the procedure returns).
void WaitOutOfReadProc(std::unique_lock<std::mutex>& ioLock, MIDIClientRef inClient, MIDIPortRef inPort) {
  auto it = Layer().clients.find(inClient);
  if (it == Layer().clients.end()) return;
  // A shared hold, because the wait lets go of the lock and the client may leave the table
  // meanwhile.
  std::shared_ptr<Client> client = it->second;
  // The read procedure runs on this thread and cannot return while the wait blocks it, so waiting
  // here would never end.
  if (client->threadID == std::this_thread::get_id()) return;
  Layer().procDone.wait(ioLock, [&] { return client->inReadProc != inPort; });
}

OSStatus CreatePort(MIDIClientRef inClient, CFStringRef inName, bool isInput, MIDIReadProc inProc, void* inRefCon,
                    MIDIPortRef* outPort) {
  if (outPort == nullptr) return paramErr;
  *outPort = 0;
  State& layer = Layer();
  std::lock_guard<std::mutex> lock(layer.mutex);
  StartLocked();
  // The client is checked before the procedure, so a bad client with a null procedure gives
  // kMIDIInvalidClient. An output port needs no procedure.
  if (FindClient(inClient) == nullptr) return kMIDIInvalidClient;
  if (isInput && inProc == nullptr) return paramErr;
  auto port = std::make_unique<Port>();
  port->ref = NewRefLocked();
  port->client = inClient;
  port->input = isInput;
  port->name = Utf8(inName);
  port->readProc = inProc;
  port->refCon = inRefCon;
  if (const std::shared_ptr<AlsaHandle>& alsa = layer.clients.at(inClient)->alsa) {
    // Without its sequencer port the port still serves the loopback.
    port->alsaPort = AlsaCreatePortLocked(*alsa, port->name, isInput);
    if (port->alsaPort < 0) Diagnostic("the sequencer gave port %u no port of its own (%d)", port->ref, port->alsaPort);
  }
  *outPort = port->ref;
  layer.ports.emplace(port->ref, std::move(port));
  return noErr;
}

// Disposes a port with the lock held: it leaves the table at once, then its read procedure is waited for.
void DisposePortLocked(std::unique_lock<std::mutex>& ioLock, MIDIPortRef inPort) {
  State& layer = Layer();
  // The port must be in the table, as the lookup is not tested; MIDIPortDispose checks first.
  auto it = layer.ports.find(inPort);
  const MIDIClientRef client = it->second->client;
  if (auto owner = layer.clients.find(client); owner != layer.clients.end() && owner->second->alsa)
    AlsaDeletePortLocked(*owner->second->alsa, it->second->alsaPort);
  // Erased before the wait, which releases the lock: no one can find the port again while its last
  // call finishes.
  layer.ports.erase(it);
  WaitOutOfReadProc(ioLock, client, inPort);
}

std::vector<std::thread> TakeEndedThreadsLocked() {
  std::vector<std::thread> threads;
  threads.swap(Layer().endedThreads);
  return threads;
}

void JoinAll(std::vector<std::thread>& ioThreads) {
  for (std::thread& thread : ioThreads) {
    if (thread.joinable()) thread.join();
  }
}

// An endpoint of the table (live or gone).
const Endpoint* FindEndpoint(MIDIEndpointRef inRef) {
  // Gone endpoints are returned too, so a caller that needs a working one must test live as well.
  auto it = Layer().endpoints.find(inRef);
  return it == Layer().endpoints.end() ? nullptr : &it->second;
}

}  // namespace

OSStatus MIDIClientCreate(CFStringRef name, MIDINotifyProc notifyProc, void* notifyRefCon, MIDIClientRef* outClient) {
  if (outClient == nullptr) return paramErr;
  *outClient = 0;
  State& layer = Layer();
  std::vector<std::thread> ended;
  bool sequencer = false;
  {
    std::lock_guard<std::mutex> lock(layer.mutex);
    StartLocked();
    sequencer = layer.options.sequencer;
  }
  // The system's sequencer beside the loopback; without it the client runs on the loopback alone.
  std::shared_ptr<AlsaHandle> alsa = sequencer ? AlsaOpen(Utf8(name)) : nullptr;
  OSStatus status = noErr;
  {
    std::lock_guard<std::mutex> lock(layer.mutex);
    ended = TakeEndedThreadsLocked();
    // Out of descriptors or threads: the system's answer to a client it cannot make.
    const int fd = eventfd(0, EFD_CLOEXEC);
    auto client = std::make_shared<Client>();
    client->ref = NewRefLocked();
    client->name = Utf8(name);
    client->notifyProc = notifyProc;
    client->notifyRefCon = notifyRefCon;
    client->eventFd = fd;
    client->pending.reserve(64);
    client->list.Clear();
    client->alsa = alsa;
    try {
      // A failed eventfd is thrown as a system_error, so it takes the same path as a thread that
      // cannot be started.
      if (fd < 0) throw std::system_error(errno, std::generic_category());
      // Started before the client enters the table, so a failure leaves no entry there and
      // outClient stays 0.
      StartClientThread(client);
      layer.clients.emplace(client->ref, client);
      *outClient = client->ref;
    } catch (const std::system_error&) {
      Diagnostic("no descriptor or thread for client %u", client->ref);
      status = memFullErr;
    }
  }
  // Threads ended from their own procedures are joined whatever came of this one.
  JoinAll(ended);
  if (status != noErr) {
    if (alsa) AlsaClose(alsa);
    return status;
  }
  // The sequencer's ports into the lists; the other clients are told when they changed.
  if (alsa) AlsaRefresh(alsa.get(), *outClient);
  return noErr;
}

OSStatus MIDIClientDispose(MIDIClientRef client) {
  State& layer = Layer();
  std::unique_lock<std::mutex> lock(layer.mutex);
  auto it = layer.clients.find(client);
  // Of two calls for one client the second finds it stopping or gone and gets kMIDIInvalidClient,
  // so the thread is joined by one caller.
  if (it == layer.clients.end() || it->second->stopping) return kMIDIInvalidClient;
  // This hold keeps the record alive after the erase below, for the join and the close.
  std::shared_ptr<Client> record = it->second;
  record->stopping = true;
  for (auto port = layer.ports.begin(); port != layer.ports.end();) {
    if (port->second->client == client) {
      if (record->alsa) AlsaDeletePortLocked(*record->alsa, port->second->alsaPort);
      port = layer.ports.erase(port);
    } else {
      ++port;
    }
  }
  // Woken after stopping is set and its ports are gone, so that a sleeping thread finds both done.
  WakeLocked(*record);
  layer.clients.erase(it);
  if (record->threadID == std::this_thread::get_id()) {
    // From the client's own read or notify procedure: the thread ends when the procedure returns (and
    // closes nothing of the handle it may still be reading; the handle closes when the thread is gone).
    layer.endedThreads.push_back(std::move(record->thread));
    return noErr;
  }
  std::vector<std::thread> ended = TakeEndedThreadsLocked();
  // The lock goes before the join, since the thread may need it to finish. The sequencer handle is
  // closed after the join, when the thread can no longer be using it.
  lock.unlock();
  record->thread.join();
  if (record->alsa) AlsaClose(record->alsa);
  JoinAll(ended);
  return noErr;
}

OSStatus MIDIInputPortCreate(MIDIClientRef client, CFStringRef portName, MIDIReadProc readProc, void* refCon,
                             MIDIPortRef* outPort) {
  return CreatePort(client, portName, true, readProc, refCon, outPort);
}

OSStatus MIDIOutputPortCreate(MIDIClientRef client, CFStringRef portName, MIDIPortRef* outPort) {
  return CreatePort(client, portName, false, nullptr, nullptr, outPort);
}

OSStatus MIDIPortDispose(MIDIPortRef port) {
  std::unique_lock<std::mutex> lock(Layer().mutex);
  if (FindPort(port) == nullptr) return kMIDIInvalidPort;
  DisposePortLocked(lock, port);
  return noErr;
}

OSStatus MIDIPortConnectSource(MIDIPortRef port, MIDIEndpointRef source, void* connRefCon) {
  std::lock_guard<std::mutex> lock(Layer().mutex);
  Port* record = FindPort(port);
  if (record == nullptr || !record->input) return kMIDIInvalidPort;
  const Endpoint* endpoint = FindEndpoint(source);
  if (endpoint == nullptr || !endpoint->live) return kMIDIUnknownEndpoint;
  if (!endpoint->source) return kMIDIWrongEndpointType;
  // A second connect to the same source changes its refCon and adds no connection, so one
  // disconnect is enough to end it.
  if (Connection* connection = record->Find(source)) {
    connection->refCon = connRefCon;
    return noErr;
  }
  if (endpoint->alsa) {
    const std::shared_ptr<AlsaHandle>& alsa = Layer().clients.at(record->client)->alsa;
    if (!alsa) return kMIDIUnknownEndpoint;
    // Subscribed before the connection is recorded, so a failure returns with the port's
    // connections as they were.
    if (const OSStatus status = AlsaConnectLocked(*alsa, record->alsaPort, *endpoint, true); status != noErr)
      return status;
  }
  auto connection = std::make_unique<Connection>();
  connection->source = source;
  connection->refCon = connRefCon;
  record->connections.push_back(std::move(connection));
  return noErr;
}

OSStatus MIDIPortDisconnectSource(MIDIPortRef port, MIDIEndpointRef source) {
  std::unique_lock<std::mutex> lock(Layer().mutex);
  Port* record = FindPort(port);
  if (record == nullptr || !record->input) return kMIDIInvalidPort;
  if (record->Find(source) != nullptr) {
    const Endpoint* endpoint = FindEndpoint(source);
    const std::shared_ptr<AlsaHandle>& alsa = Layer().clients.at(record->client)->alsa;
    // A source that went has no subscription left to end.
    if (endpoint != nullptr && endpoint->alsa && endpoint->live && alsa)
      (void)AlsaConnectLocked(*alsa, record->alsaPort, *endpoint, false);
  }
  // The size before and after tells whether there was a connection. The source need not be live: a
  // connection to one that has gone is still removed and gives noErr.
  const size_t before = record->connections.size();
  std::erase_if(record->connections,
                [&](const std::unique_ptr<Connection>& connection) { return connection->source == source; });
  if (record->connections.size() == before) return kMIDINoConnection;
  // Waited for because a call that began before the erase may still be using the connection's
  // refCon. The record is not touched afterwards, as the wait frees the lock and the port may go.
  WaitOutOfReadProc(lock, record->client, port);
  return noErr;
}

namespace {

// The length of one of the table's lists, and an item of it (0 past its end).
ItemCount CountOf(std::vector<MIDIObjectRef> State::*inList) {
  std::lock_guard<std::mutex> lock(Layer().mutex);
  StartLocked();
  return static_cast<ItemCount>((Layer().*inList).size());
}

MIDIObjectRef ItemOf(std::vector<MIDIObjectRef> State::*inList, ItemCount inIndex) {
  std::lock_guard<std::mutex> lock(Layer().mutex);
  const std::vector<MIDIObjectRef>& list = Layer().*inList;
  // The lock is free between a caller's count and this call, so the list may have shrunk; an index
  // that was good then can give 0 now.
  return inIndex < list.size() ? list[inIndex] : 0;
}

}  // namespace

ItemCount MIDIGetNumberOfSources(void) { return CountOf(&State::sources); }
MIDIEndpointRef MIDIGetSource(ItemCount sourceIndex0) { return ItemOf(&State::sources, sourceIndex0); }
ItemCount MIDIGetNumberOfDestinations(void) { return CountOf(&State::destinations); }
MIDIEndpointRef MIDIGetDestination(ItemCount destIndex0) { return ItemOf(&State::destinations, destIndex0); }
ItemCount MIDIGetNumberOfDevices(void) { return CountOf(&State::deviceList); }
MIDIDeviceRef MIDIGetDevice(ItemCount deviceIndex0) { return ItemOf(&State::deviceList, deviceIndex0); }

// The loopback has no external devices (and the sequencer backend none either).
ItemCount MIDIGetNumberOfExternalDevices(void) { return 0; }
MIDIDeviceRef MIDIGetExternalDevice(ItemCount) { return 0; }

OSStatus MIDIEndpointGetEntity(MIDIEndpointRef inEndpoint, MIDIEntityRef* outEntity) {
  if (outEntity == nullptr) return paramErr;
  *outEntity = 0;
  std::lock_guard<std::mutex> lock(Layer().mutex);
  const Endpoint* endpoint = FindEndpoint(inEndpoint);
  // An entity of 0 marks an endpoint that belongs to no device, such as a peer's created without a
  // deviceName.
  if (endpoint == nullptr || !endpoint->live || endpoint->entity == 0) return kMIDIObjectNotFound;
  *outEntity = endpoint->entity;
  return noErr;
}

OSStatus MIDIEntityGetDevice(MIDIEntityRef inEntity, MIDIDeviceRef* outDevice) {
  if (outDevice == nullptr) return paramErr;
  *outDevice = 0;
  std::lock_guard<std::mutex> lock(Layer().mutex);
  auto it = Layer().entities.find(inEntity);
  if (it == Layer().entities.end() || !it->second.live) return kMIDIObjectNotFound;
  *outDevice = it->second.device;
  return noErr;
}

namespace {

enum class Property { Name, UniqueID, Other };

Property Which(CFStringRef inProperty) {
  if (inProperty == nullptr) return Property::Other;
  if (CFEqual(inProperty, kMIDIPropertyName)) return Property::Name;
  if (CFEqual(inProperty, kMIDIPropertyUniqueID)) return Property::UniqueID;
  return Property::Other;
}

// The object's name and unique ID; false when it is gone or was never issued.
bool Describe(MIDIObjectRef inObject, std::string* outName, SInt32* outID, bool* outHasID) {
  // Called with the layer's mutex held. A gone endpoint, entity or device returns false at its own
  // map, and the search does not go on.
  State& layer = Layer();
  *outHasID = true;
  if (auto it = layer.endpoints.find(inObject); it != layer.endpoints.end()) {
    if (!it->second.live) return false;
    *outName = it->second.name;
    *outID = it->second.uniqueID;
    return true;
  }
  // An entity answers with the unique ID of its source endpoint, so the two report the same
  // number.
  if (auto it = layer.entities.find(inObject); it != layer.entities.end()) {
    if (!it->second.live) return false;
    *outName = it->second.name;
    *outID = layer.endpoints.at(it->second.source).uniqueID;
    return true;
  }
  // An alsaClient of 0 or more marks a sequencer device, which carries its own ID. For a loopback
  // device the ID is derived from the name: "Synth" passes "loopback/Synth" to DerivedID.
  if (auto it = layer.devices.find(inObject); it != layer.devices.end()) {
    if (!it->second.live) return false;
    *outName = it->second.name;
    *outID = it->second.alsaClient >= 0 ? it->second.uniqueID : DerivedID(std::string("loopback/").append(it->second.name));
    return true;
  }
  *outHasID = false;
  // Clients and ports have a name but no ID, and outHasID tells Ask so; outID is left alone.
  if (auto it = layer.clients.find(inObject); it != layer.clients.end() && !it->second->stopping) {
    *outName = it->second->name;
    return true;
  }
  if (const Port* port = FindPort(inObject)) {
    *outName = port->name;
    return true;
  }
  return false;
}

}  // namespace

namespace {

// The property asked of the object, by the type it is asked as: noErr with the value in outDescription,
// or the code for a gone object, a property it lacks or the wrong type.
struct Description {
  std::string name;
  SInt32 id = 0;
  bool hasID = false;
};

OSStatus Ask(MIDIObjectRef inObject, CFStringRef inProperty, Property inAskedAs, Description* outDescription) {
  {
    std::lock_guard<std::mutex> lock(Layer().mutex);
    if (!Describe(inObject, &outDescription->name, &outDescription->id, &outDescription->hasID))
      return kMIDIObjectNotFound;
  }
  // The order picks the code: asking a client for uniqueID gives kMIDIUnknownProperty through
  // either getter, while asking a live endpoint for it as a string gives kMIDIWrongPropertyType.
  const Property property = Which(inProperty);
  if (property == Property::Other || (property == Property::UniqueID && !outDescription->hasID))
    return kMIDIUnknownProperty;
  if (property != inAskedAs) return kMIDIWrongPropertyType;
  return noErr;
}

}  // namespace

// The string is made with a Create function, so the caller owns it and must release it. When Ask
// fails, str is left null.
OSStatus MIDIObjectGetStringProperty(MIDIObjectRef obj, CFStringRef propertyID, CFStringRef* str) {
  if (str == nullptr) return paramErr;
  *str = nullptr;
  Description description;
  const OSStatus status = Ask(obj, propertyID, Property::Name, &description);
  if (status != noErr) return status;
  *str = CFStringCreateWithCString(kCFAllocatorDefault, description.name.c_str(), kCFStringEncodingUTF8);
  return noErr;
}

OSStatus MIDIObjectGetIntegerProperty(MIDIObjectRef obj, CFStringRef propertyID, SInt32* outValue) {
  if (outValue == nullptr) return paramErr;
  Description description;
  const OSStatus status = Ask(obj, propertyID, Property::UniqueID, &description);
  // Written on success only, unlike the string getter, which clears its result first.
  if (status == noErr) *outValue = description.id;
  return status;
}

OSStatus MIDISend(MIDIPortRef port, MIDIEndpointRef dest, const MIDIPacketList* pktlist) {
  // What the send needs is copied out under the lock, so that the sending runs without it. The
  // shared holds keep the peer, the handle and the encoder alive if their owners go meanwhile.
  std::shared_ptr<PeerCore> peer;
  std::shared_ptr<AlsaHandle> alsa;
  std::shared_ptr<SendState> encoder;
  Endpoint destination;
  int alsaPort = -1;
  {
    std::lock_guard<std::mutex> lock(Layer().mutex);
    Port* record = FindPort(port);
    if (record == nullptr || record->input) return kMIDIInvalidPort;
    const Endpoint* endpoint = FindEndpoint(dest);
    if (endpoint == nullptr || !endpoint->live) return kMIDIUnknownEndpoint;
    if (endpoint->source) return kMIDIWrongEndpointType;
    if (pktlist == nullptr) return paramErr;
    peer = endpoint->peer;
    if (endpoint->alsa) {
      alsa = Layer().clients.at(record->client)->alsa;
      // A client on the loopback alone, or a port that got no sequencer port, cannot reach a
      // sequencer destination.
      if (!alsa || record->alsaPort < 0) return kMIDIUnknownEndpoint;
      // One encoder per destination, made at the first send and kept in the port, so its state
      // lasts from one MIDISend to the next.
      std::shared_ptr<SendState>& state = record->encoders[dest];
      if (!state) state = NewSendState();
      encoder = state;
      destination = *endpoint;
      alsaPort = record->alsaPort;
    }
  }
  if (pktlist == nullptr) return paramErr;
  // The list is the caller's memory: a packet longer than a packet holds makes it a fault, and then
  // nothing of it is sent.
  const MIDIPacket* packet = &pktlist->packet[0];
  // The lengths are checked before the first packet goes out: if the third of three is too long,
  // the first two are not sent either.
  for (UInt32 i = 0; i < pktlist->numPackets; ++i, packet = MIDIPacketNext(packet)) {
    if (packet->length > kMaxPacketData) return paramErr;
  }
  if (alsa) return AlsaSend(alsa, encoder, alsaPort, destination, pktlist);
  packet = &pktlist->packet[0];
  for (UInt32 i = 0; i < pktlist->numPackets; ++i, packet = MIDIPacketNext(packet)) {
    // A live endpoint without alsa is a peer's, and Unlist clears live and peer together under the
    // lock, so peer is set here. Empty packets are skipped, as they would enter the inbox and
    // count towards WaitReceived.
    if (packet->length > 0) PeerReceive(*peer, packet->data, packet->length);
  }
  return noErr;
}
