// What the program and bank readers answer to records that are foreign, damaged or cut short: a code of
// their own before anything is allocated for what the bytes cannot hold.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/Errors/ResultCodes.h"
#include "Effects/Hosting/CAudioEffectBnk.h"
#include "Effects/Hosting/CAudioEffectPrg.h"
#include "HostingTestSupport.h"
#include "Support/TestMemoryStream.h"

namespace tph::test {
namespace {

enum class Reader { Program, Bank };

// A fresh object and stream for each call, so no case sees what an earlier one left behind.
SInt16 LoadAs(Reader inReader, const ByteString& inBytes) {
  TestMemoryStream stream{inBytes};
  if (inReader == Reader::Program) {
    CAudioEffectPrg program;
    return program.Load(&stream);
  }
  CAudioEffectBnk bank;
  return bank.Load(&stream);
}

// A valid record whose count of 3 matches its three floats. It serves as the foreign record for
// the bank reader, as the body of banks and as a whole to be cut.
const ByteString kProgram = ProgramRecord('FxCk', 'tEff', 1, 3, "Program 1", Floats({0.1f, 1.1f, 2.1f}));

// The older layouts' openings: version 1.0, the ID, then a program's name or a bank's chunk flag.
ByteString OldProgram(UInt8 inChunkFlag) {
  // The name is a length byte and 32 more bytes, so the flag sits at offset 41: 4 for the version,
  // 4 for the ID, 33 for the name. After flag 0 the cases put a count of values, after 1 the
  // length of a chunk.
  return Cat({Floats({1.0f}), Code('tEff'), {1, 'x'}, Zeros(31), {inChunkFlag}});
}
// Without a name the opening is 9 bytes long; flag 0 is followed by a count of programs, 1 by a
// chunk's length.
ByteString OldBank(UInt8 inChunkFlag) { return Cat({Floats({1.0f}), Code('tEff'), {inChunkFlag}}); }

TEST(EffectRecordReaders, ForeignAndDamagedRecordsAreRefused) {
  struct Case {
    const char* description;
    Reader reader;
    ByteString bytes;
    SInt16 expected;
  };
  // Newer records that declare more than they hold give kResultBadEffectFile, older ones eofErr.
  // For 65537 parameters all 4 * 65537 bytes are supplied, so the count alone is the ground for
  // refusal. Several chunk lengths miss by one byte: 9 declared with 8 present, 5 with 4, 10 with
  // 9. 0x7FC00000 is a NaN, 0x7F800000 and 0xFF800000 are the infinities; these fit their records
  // and are refused as values.
  const Case cases[] = {
      // programs
      {"a bank given to the program reader", Reader::Program, BankRecord('FxBk', 'tEff', 1, 0, {}),
       kResultBadEffectFile},
      {"a program of an unknown form", Reader::Program, ProgramRecord('XXXX', 'tEff', 1, 1, "x", Floats({0.5f})),
       kResultBadEffectFile},
      {"more parameters than bytes", Reader::Program,
       ProgramRecord('FxCk', 'tEff', 1, 4, "x", Floats({0.5f, 0.5f, 0.5f})), kResultBadEffectFile},
      {"parameters beyond the maximum", Reader::Program, ProgramRecord('FxCk', 'tEff', 1, 65537, "x", Zeros(4 * 65537)),
       kResultBadEffectFile},
      {"a program chunk longer than the file", Reader::Program,
       ProgramRecord('FPCh', 'tEff', 1, 0, "x", Cat({BE32(9), Zeros(8)})), kResultBadEffectFile},
      {"a program chunk beyond the maximum", Reader::Program, ProgramRecord('FPCh', 'tEff', 1, 0, "x", BE32(0x7FFFFFFF)),
       kResultBadEffectFile},
      {"a parameter that is not a number", Reader::Program, ProgramRecord('FxCk', 'tEff', 1, 1, "x", BE32(0x7FC00000)),
       kResultBadValue},
      {"an infinite parameter", Reader::Program, ProgramRecord('FxCk', 'tEff', 1, 1, "x", BE32(0x7F800000)),
       kResultBadValue},
      {"an older program with more values than bytes", Reader::Program,
       Cat({OldProgram(0), BE32(3), Floats({0.5f})}), eofErr},
      {"an older program chunk beyond the maximum", Reader::Program, Cat({OldProgram(1), BE32(0x7FFFFFFF)}), eofErr},
      {"no bytes for a program", Reader::Program, {}, eofErr},
      // banks
      {"a program given to the bank reader", Reader::Bank, kProgram, kResultBadEffectFile},
      {"a bank of an unknown form", Reader::Bank, BankRecord('XXXX', 'tEff', 1, 0, {}), kResultBadEffectFile},
      {"more programs than bytes", Reader::Bank, BankRecord('FxBk', 'tEff', 1, 3, Cat({kProgram, kProgram})),
       kResultBadEffectFile},
      {"programs beyond the maximum", Reader::Bank, BankRecord('FxBk', 'tEff', 1, 65537, Zeros(56 * 65537)),
       kResultBadEffectFile},
      {"a bank's program with more values than bytes", Reader::Bank,
       BankRecord('FxBk', 'tEff', 1, 1, ProgramRecord('FxCk', 'tEff', 1, 400, "x", Floats({0.5f}))),
       kResultBadEffectFile},
      {"a chunk bank standing for more programs than the maximum", Reader::Bank,
       BankRecord('FBCh', 'tEff', 1, 65537, Cat({BE32(1), {7}})), kResultBadEffectFile},
      {"a bank chunk longer than the file", Reader::Bank, BankRecord('FBCh', 'tEff', 1, 1, Cat({BE32(5), Zeros(4)})),
       kResultBadEffectFile},
      {"a bank's value that is not a number", Reader::Bank,
       BankRecord('FxBk', 'tEff', 1, 1, ProgramRecord('FxCk', 'tEff', 1, 1, "x", BE32(0xFF800000))), kResultBadValue},
      {"older programs beyond the bytes", Reader::Bank, Cat({OldBank(0), BE32(2), Zeros(40)}), eofErr},
      {"an older bank program's values beyond the bytes", Reader::Bank,
       Cat({OldBank(0), BE32(1), {1, 'x'}, Zeros(31), BE32(0xFFFFFFFF), Zeros(8)}), eofErr},
      {"an older bank chunk beyond the bytes", Reader::Bank, Cat({OldBank(1), BE32(10), Zeros(9)}), eofErr},
      {"no bytes for a bank", Reader::Bank, {}, eofErr},
  };
  for (const Case& c : cases) EXPECT_EQ(LoadAs(c.reader, c.bytes), c.expected) << c.description;
}

TEST(EffectRecordReaders, ARecordCutShortAtAnyByteIsRefused) {
  // Plain values and chunks for both readers, since each form has its own count or length to check
  // against the bytes.
  const std::pair<Reader, ByteString> records[] = {
      {Reader::Program, kProgram},
      {Reader::Program, ProgramRecord('FPCh', 'tEff', 1, 0, "c", Cat({BE32(3), {1, 2, 3}}))},
      {Reader::Bank, BankRecord('FxBk', 'tEff', 1, 2, Cat({kProgram, kProgram}))},
      {Reader::Bank, BankRecord('FBCh', 'tEff', 1, 2, Cat({BE32(3), {1, 2, 3}}))},
  };
  for (const auto& [reader, whole] : records) {
    // The uncut record is left out, since it is valid and would load.
    for (size_t cut = 0; cut < whole.size(); ++cut) {
      const SInt16 result = LoadAs(reader, ByteString(whole.begin(), whole.begin() + SInt64(cut)));
      // The place of the cut decides the code. With no bytes at all the answer is eofErr; with
      // kProgram one byte short, three parameters need 12 bytes and find 11, a shortage that the
      // table above answers with kResultBadEffectFile.
      EXPECT_TRUE(result == eofErr || result == kResultBadEffectFile) << whole.size() << " cut at " << cut << ": " << result;
    }
  }
}

}  // namespace
}  // namespace tph::test
