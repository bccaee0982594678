// The layer's trace notes.
#include <cstdio>

#include "Toolbox/Core/TBInternal.h"

namespace platform::toolbox {
namespace {

// Writes each note to stderr and keeps the last 256 in memory, dropping the oldest when full;
// TraceNotes returns the live list, so later Trace and ClearTraceNotes calls change it.
constexpr size_t kKeptNotes = 256;

std::vector<std::string>& Notes() {
  static auto* sNotes = new std::vector<std::string>;
  return *sNotes;
}

}  // namespace

void Trace(const std::string& inText) {
  std::fprintf(stderr, "[Toolbox] %s\n", inText.c_str());
  auto& notes = Notes();
  if (notes.size() == kKeptNotes) notes.erase(notes.begin());
  notes.push_back(inText);
}

const std::vector<std::string>& TraceNotes() { return Notes(); }

void ClearTraceNotes() { Notes().clear(); }

}  // namespace platform::toolbox
