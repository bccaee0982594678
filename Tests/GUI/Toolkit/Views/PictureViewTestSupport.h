// What the picture views' tests share: a receiver that keeps every message with the long its parameter
// points to, and bundle names as strings.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Core/Objects/CReceiver.h"
#include "CoreFoundation/CFString.h"

namespace toolkit_test {

class MessageLog : public CReceiver {
public:
  struct Entry {
    SInt32 message;
    SInt32 value;  // the long the parameter points to; -1 without one
    bool operator==(const Entry&) const = default;
  };
  std::vector<Entry> entries;
  std::function<void(SInt32)> onMessage;

  SInt16 ListenToMessageFromController(SInt32 inMessage, void* ioParam) override {
    entries.push_back(Entry{inMessage, ioParam != nullptr ? *static_cast<SInt32*>(ioParam) : -1});
    if (onMessage) onMessage(inMessage);
    return 0;
  }
  size_t Count(SInt32 inMessage) const {
    size_t n = 0;
    for (const Entry& e : entries) n += e.message == inMessage ? 1 : 0;
    return n;
  }
};

inline void PrintTo(const MessageLog::Entry& inEntry, std::ostream* outStream) {
  *outStream << "{" << inEntry.message << ", " << inEntry.value << "}";
}

// A string the caller releases.
inline CFStringRef Name(const char* inText) {
  return CFStringCreateWithCString(kCFAllocatorDefault, inText, kCFStringEncodingUTF8);
}

}  // namespace toolkit_test
