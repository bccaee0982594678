// libFuzzer target: a text-traits file's text, line by line; every line that does not parse is named,
// never more problems than lines.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "Support/FuzzCheck.h"
#include "Toolbox/UTextTraits.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const auto problems = TBCheckTextTraits(text);
  const size_t lines = static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
  TPH_FUZZ_CHECK(problems.size() <= lines);
  for (const std::string& problem : problems) TPH_FUZZ_CHECK(problem.rfind("line ", 0) == 0);
  return 0;
}
