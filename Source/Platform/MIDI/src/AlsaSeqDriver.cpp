// The system's sequencer behind the seam: one ALSA sequencer handle, opened duplex and non-blocking.
// ALSA's own error messages reach stderr only with the layer's debug option (or the audio layer's, whose
// quiet handler, when it came first, is handed the rest; one installed later replaces ours).
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <mutex>

#include "MIDI/Testing/MIDISequencer.h"
#include "ObjectTable.h"

namespace MIDITest {

namespace {

// The handler that was installed before ours (the audio layer's), when it was not ALSA's own printing one.
snd_lib_error_handler_t sEarlier = nullptr;

void QuietErrors(const char* inFile, int inLine, const char* inFunction, int inError, const char* inFormat, ...) {
  std::va_list arguments;
  va_start(arguments, inFormat);
  if (!platform::midi::Layer().options.debug) {
    // Not ours to print: the earlier quiet handler decides, given the message made.
    if (sEarlier != nullptr) {
      char message[512];
      std::vsnprintf(message, sizeof(message), inFormat, arguments);
      sEarlier(inFile, inLine, inFunction, inError, "%s", message);
    }
    va_end(arguments);
    return;
  }
  std::fprintf(stderr, "[midi] ALSA %s:%d %s: ", inFile, inLine, inFunction);
  std::vfprintf(stderr, inFormat, arguments);
  if (inError != 0) std::fprintf(stderr, " (%s)", snd_strerror(inError));
  std::fputc('\n', stderr);
  va_end(arguments);
}

class AlsaSeqDriver final : public SeqDriver {
 public:
  ~AlsaSeqDriver() override { Close(); }
  int Open() override {
    static std::once_flag sQuiet;
    std::call_once(sQuiet, [] {
      const snd_lib_error_handler_t earlier = snd_lib_error;
      snd_lib_error_set_handler(nullptr);  // ALSA's own, to tell it from a quiet one
      if (earlier != snd_lib_error) sEarlier = earlier;
      snd_lib_error_set_handler(QuietErrors);
    });
    return snd_seq_open(&mSeq, "default", SND_SEQ_OPEN_DUPLEX, SND_SEQ_NONBLOCK);
  }
  void Close() override {
    if (mSeq != nullptr) snd_seq_close(mSeq);
    mSeq = nullptr;
  }
  int ClientID() override { return snd_seq_client_id(mSeq); }
  int SetClientName(const std::string& inName) override { return snd_seq_set_client_name(mSeq, inName.c_str()); }
  int CreateSimplePort(const std::string& inName, unsigned int inCaps, unsigned int inType) override {
    return snd_seq_create_simple_port(mSeq, inName.c_str(), inCaps, inType);
  }
  int DeletePort(int inPort) override { return snd_seq_delete_simple_port(mSeq, inPort); }
  int ConnectFrom(int inMyPort, int inClient, int inPort) override {
    return snd_seq_connect_from(mSeq, inMyPort, inClient, inPort);
  }
  int DisconnectFrom(int inMyPort, int inClient, int inPort) override {
    return snd_seq_disconnect_from(mSeq, inMyPort, inClient, inPort);
  }
  std::vector<SeqPort> Ports() override {
    std::vector<SeqPort> ports;
    snd_seq_client_info_t* client = nullptr;
    snd_seq_port_info_t* port = nullptr;
    if (snd_seq_client_info_malloc(&client) < 0) return ports;
    if (snd_seq_port_info_malloc(&port) < 0) {
      snd_seq_client_info_free(client);
      return ports;
    }
    snd_seq_client_info_set_client(client, -1);
    while (snd_seq_query_next_client(mSeq, client) >= 0) {
      const int number = snd_seq_client_info_get_client(client);
      snd_seq_port_info_set_client(port, number);
      snd_seq_port_info_set_port(port, -1);
      while (snd_seq_query_next_port(mSeq, port) >= 0) {
        SeqPort item;
        item.client = number;
        item.port = snd_seq_port_info_get_port(port);
        item.clientName = snd_seq_client_info_get_name(client);
        item.portName = snd_seq_port_info_get_name(port);
        item.capability = snd_seq_port_info_get_capability(port);
        item.kernelClient = snd_seq_client_info_get_type(client) == SND_SEQ_KERNEL_CLIENT;
        ports.push_back(std::move(item));
      }
    }
    snd_seq_port_info_free(port);
    snd_seq_client_info_free(client);
    return ports;
  }
  int PollDescriptors(pollfd* outFDs, int inRoom, short inEvents) override {
    const int count = snd_seq_poll_descriptors_count(mSeq, inEvents);
    if (count > inRoom) return 0;
    return snd_seq_poll_descriptors(mSeq, outFDs, static_cast<unsigned int>(inRoom), inEvents);
  }
  int EventInput(snd_seq_event_t** outEvent) override { return snd_seq_event_input(mSeq, outEvent); }
  int EventOutputDirect(snd_seq_event_t* inEvent) override { return snd_seq_event_output_direct(mSeq, inEvent); }

 private:
  snd_seq_t* mSeq = nullptr;
};

}  // namespace

std::unique_ptr<SeqDriver> MakeAlsaSeqDriver() { return std::make_unique<AlsaSeqDriver>(); }

}  // namespace MIDITest
