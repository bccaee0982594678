// The buffer plug-ins write texts into: what is read back of well-behaved and overrunning plug-ins, in
// UTF-8 or Mac OS Roman, cut where asked; and the fuzzer's seeds replayed through its entry.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "PlugIns/VST/VSTHost.h"
#include "Support/CaseName.h"

// Has to stand ahead of the include that follows, so that the checks in the fuzz entry become
// expectations: a failed one prints its own text and the remaining checks and seeds still run.
#define TPH_FUZZ_CHECK(condition) EXPECT_TRUE(condition) << #condition
#include "Platform/PlugIns/Fuzz/FuzzEntries.h"

namespace {

struct TextCase {
  const char* name;
  std::string written;  // what the plug-in wrote (the rest of the buffer stays zero)
  // Limits the bytes of the UTF-8 result, not its characters: in the 24-byte row, "Café " takes 6
  // bytes and nine more "é" take the other 18.
  UInt32 maxBytes;
  std::string read;
};

void PrintTo(const TextCase& inCase, std::ostream* outStream) { *outStream << inCase.name; }

std::string Repeat(const std::string& inPart, size_t inCount) {
  std::string text;
  for (size_t n = 0; n < inCount; ++n) text += inPart;
  return text;
}

class VSTStringBufferTest : public testing::TestWithParam<TextCase> {};

TEST_P(VSTStringBufferTest, ReadsTheText) {
  const TextCase& row = GetParam();
  VSTStringBuffer buffer;
  // Stops the row before the copy, which would otherwise write past the end of the buffer.
  ASSERT_LE(row.written.size(), VSTStringBuffer::kSize);
  std::memcpy(buffer.Data(), row.written.data(), row.written.size());
  Str255 text;
  // If GetText left the length byte alone, it would read as 238, so even the rows that expect an
  // empty text prove that it was written.
  std::memset(text, 0xEE, sizeof text);
  buffer.GetText(text, row.maxBytes);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(text + 1), text[0]), row.read);
}

// The cuts follow from the UTF-8 sizes. After "x", 84 euro signs of 3 bytes make 253, and one more
// would need 256. Each 0x8E becomes a 2-byte "é", so 127 of them make 254 and a 128th would not
// fit.
const TextCase kTexts[] = {
    {"nothing written", "", 255, ""},
    {"plain", "Cutoff", 255, "Cutoff"},
    {"stops at the first zero", std::string("Gain\0dB", 7), 255, "Gain"},
    {"UTF-8 kept", "Caf\xC3\xA9 R\xC3\xA9verb", 255, "Caf\xC3\xA9 R\xC3\xA9verb"},
    {"Mac OS Roman decoded", "Caf\x8E \xA5", 255, "Caf\xC3\xA9 \xE2\x80\xA2"},
    {"a plug-in writing all 512 bytes", Repeat("A", 512), 255, Repeat("A", 255)},
    {"text past 255 bytes", Repeat("B", 300), 255, Repeat("B", 255)},
    {"UTF-8 past 255 bytes cut at a whole character", "x" + Repeat("\xE2\x82\xAC", 100), 255,
     "x" + Repeat("\xE2\x82\xAC", 84)},
    {"Mac OS Roman growing past 255 bytes", Repeat("\x8E", 200), 255, Repeat("\xC3\xA9", 127)},
    {"program name room of 24 bytes", "Caf\xC3\xA9 " + Repeat("\xC3\xA9", 12), 24,
     "Caf\xC3\xA9 " + Repeat("\xC3\xA9", 9)},
    {"no room", "Cutoff", 0, ""},
};

INSTANTIATE_TEST_SUITE_P(Texts, VSTStringBufferTest, testing::ValuesIn(kTexts),
                         [](const testing::TestParamInfo<TextCase>& info) {
                           return tph::test::CaseName(info.param.name);
                         });

TEST(VSTStringBufferUseTest, ClearForgetsTheLastTextAndNullIsIgnored) {
  VSTStringBuffer buffer;
  // Leaves no zero anywhere in the buffer, so an empty text afterwards can only come from Clear.
  std::memset(buffer.Data(), 'Z', VSTStringBuffer::kSize);
  buffer.Clear();
  // Starts with a length of 9, so the zero expected below has to be written by GetText.
  Str255 text = {9};
  buffer.GetText(text);
  EXPECT_EQ(text[0], 0);
  buffer.GetText(nullptr);
}

TEST(VSTStringBufferFuzzSeedsTest, EverySeedKeepsTheInvariants) {
  int seeds = 0;
  for (const auto& entry : std::filesystem::directory_iterator(TVST_FIXTURES "/Fuzz/strings")) {
    std::ifstream file(entry.path(), std::ios::binary);
    // Stream buffer iterators keep whitespace bytes, and the parentheses around the first argument
    // stop the line from being parsed as a function declaration.
    const std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    SCOPED_TRACE(entry.path().filename().string());
    tph::fuzz::ReadVSTStringBuffer(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), "");
    ++seeds;
  }
  // An empty folder would otherwise pass without replaying anything.
  EXPECT_GT(seeds, 0);
}

}  // namespace
