// The CUE sheet's text, written and read. The reader takes the commands the writer makes (and the
// descriptive ones other programs add, which it passes over) and checks the times: frames below 75,
// seconds below 60, indices in order, tracks numbered from 1 without gaps.
#include "Disc/CueSheet.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

namespace CueSheet {
namespace {

// Turns a Sheet into CUE text and back, with times held as block counts in memory and as mm:ss:ff
// in the text. Check returns an empty string for a sheet that may be written, otherwise the reason
// it may not. Write formats the sheet without checking it, so Check belongs before it. Read goes
// line by line, splits each line with Words, converts times with ParseTime and stops at the first
// error, which it reports with its line number.
std::string Time(uint64_t inBlocks) {
  char text[32];
  std::snprintf(text, sizeof(text), "%02llu:%02u:%02u",
                static_cast<unsigned long long>(inBlocks / (60 * kBlocksPerSecond)),
                static_cast<unsigned>(inBlocks / kBlocksPerSecond % 60), static_cast<unsigned>(inBlocks % kBlocksPerSecond));
  return text;
}

bool AllOf(const std::string& inText, size_t inLength, bool (*inTest)(char)) {
  return inText.size() == inLength && std::all_of(inText.begin(), inText.end(), inTest);
}
// Compares plain ranges instead of using the C library's test, so the locale has no say and a char
// with a negative value is simply refused.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsCodeCharacter(char c) { return IsDigit(c) || (c >= 'A' && c <= 'Z'); }
bool HasControl(const std::string& inText) {
  // The cast matters where char is signed: without it, bytes from 0x80 up, as in UTF-8 names,
  // would be negative and count as control characters.
  return std::any_of(inText.begin(), inText.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}

// mm:ss:ff as blocks, or false.
bool ParseTime(const std::string& inText, uint64_t& outBlocks) {
  unsigned long long m = 0;
  unsigned s = 0, f = 0;
  int used = 0;
  // Digits, then ":ss:ff": nothing else (no signs, no spaces).
  if (inText.size() < 7 || inText.size() > 10) return false;
  // The last six characters must be ":ss:ff", which leaves one to four digits for the minutes. In
  // "02:03:04" (8 characters) the colons are due at 2 and 5.
  const size_t colons = inText.size() - 6;
  for (size_t i = 0; i < inText.size(); ++i) {
    const bool colon = i == colons || i == colons + 3;
    if (colon ? inText[i] != ':' : !IsDigit(inText[i])) return false;
  }
  // The shape is already checked, so this only converts. The %n count proves that the whole text
  // was used.
  if (std::sscanf(inText.c_str(), "%llu:%2u:%2u%n", &m, &s, &f, &used) != 3 || used != static_cast<int>(inText.size())) {
    return false;
  }
  if (s >= 60 || f >= kBlocksPerSecond || m > 9999) return false;
  // "02:03:04" gives (2 * 60 + 3) * 75 + 4 = 9229, which Time turns back into the same text.
  outBlocks = (m * 60 + s) * kBlocksPerSecond + f;
  return true;
}

// The words of a line; a quoted word keeps its spaces. False for an unclosed quote.
bool Words(const std::string& inLine, std::vector<std::string>& outWords) {
  outWords.clear();
  size_t i = 0;
  while (i < inLine.size()) {
    if (inLine[i] == ' ' || inLine[i] == '\t') {
      ++i;
      continue;
    }
    std::string word;
    if (inLine[i] == '"') {
      const size_t end = inLine.find('"', i + 1);
      if (end == std::string::npos) return false;
      // The quotes are dropped, and "" yields an empty word, so a command that needs text has to
      // test for that itself. There is no escape for a quote within a quoted word.
      word = inLine.substr(i + 1, end - i - 1);
      i = end + 1;
    } else {
      while (i < inLine.size() && inLine[i] != ' ' && inLine[i] != '\t') {
        if (inLine[i] == '"') return false;  // a quote inside a word
        word += inLine[i++];
      }
    }
    outWords.push_back(word);
  }
  return true;
}

}  // namespace

std::string Check(const Sheet& inSheet) {
  if (inSheet.tracks.empty() || inSheet.tracks.size() > kMaximumTracks) return "a sheet holds 1 to 99 tracks";
  if (!inSheet.catalog.empty() && !AllOf(inSheet.catalog, 13, &IsDigit)) return "the catalogue number is not 13 digits";
  // Write puts the name between quotes on a single line. A quote would end the word early and a
  // line break would split the command, so Read could not get the name back.
  if (inSheet.file.empty() || inSheet.file.find('"') != std::string::npos || HasControl(inSheet.file)) {
    return "the file name is empty or holds a quote or a control character";
  }
  // The lowest block at which the next track's pregap may begin. A sheet holds no lengths, so a
  // track is only known to fill at least the one block at its start.
  uint64_t end = 0;
  for (size_t i = 0; i < inSheet.tracks.size(); ++i) {
    const Track& t = inSheet.tracks[i];
    if (!t.isrc.empty() && !AllOf(t.isrc, 12, &IsCodeCharacter)) return "an ISRC is not 12 letters and digits";
    if (i == 0 && t.startBlock != 0) return "the first track does not start the file";
    // With the first track at 0, a second one with a pregap of 150 may start at 151 at the
    // earliest. This also keeps the subtraction for INDEX 00 in Write from going below zero.
    if (i > 0 && t.startBlock < end + t.pregapBlocks) return "a track starts before the one ahead of it ends";
    end = t.startBlock + 1;
  }
  return {};
}

std::string Write(const Sheet& inSheet) {
  std::ostringstream out;
  if (!inSheet.catalog.empty()) out << "CATALOG " << inSheet.catalog << "\n";
  out << "FILE \"" << inSheet.file << "\" BINARY\n";
  for (size_t i = 0; i < inSheet.tracks.size(); ++i) {
    const Track& t = inSheet.tracks[i];
    char number[8];
    std::snprintf(number, sizeof(number), "%02u", static_cast<unsigned>(i + 1));
    out << "  TRACK " << number << " AUDIO\n";
    // FLAGS and PREGAP have to come ahead of the track's indices, because Read refuses them
    // afterwards.
    if (t.copyPermitted || t.preEmphasis) {
      out << "    FLAGS";
      if (t.copyPermitted) out << " DCP";
      if (t.preEmphasis) out << " PRE";
      out << "\n";
    }
    if (!t.isrc.empty()) out << "    ISRC " << t.isrc << "\n";
    if (i == 0) {
      // Only the part above the minimum is written, since Read adds the minimum back:
      // kMinimumFirstPregap + 75 blocks become PREGAP 00:01:00. This pregap is not in the file, so
      // the first INDEX 01 stays at 00:00:00.
      if (t.pregapBlocks > kMinimumFirstPregap) out << "    PREGAP " << Time(t.pregapBlocks - kMinimumFirstPregap) << "\n";
    } else if (t.pregapBlocks > 0) {
      // A later track's pregap is part of the file, so INDEX 00 marks where it begins: a start of
      // 900 with a pregap of 150 gives 00:10:00.
      out << "    INDEX 00 " << Time(t.startBlock - t.pregapBlocks) << "\n";
    }
    out << "    INDEX 01 " << Time(t.startBlock) << "\n";
  }
  return out.str();
}

ReadResult Read(std::string_view inText) {
  ReadResult result;
  Sheet& sheet = result.sheet;
  size_t lineNumber = 0;
  size_t at = 0;
  bool haveFile = false;
  // Per track: INDEX 00 seen, INDEX 01 seen.
  std::vector<std::pair<bool, bool>> indices;
  std::vector<uint64_t> index0;
  // Returns a copy of the result, whose sheet still holds what was read up to the error. Errors
  // found after the loop carry the number of the last line, or 0 for empty text.
  const auto fail = [&](const std::string& inWhy) {
    result.ok = false;
    result.error = "line " + std::to_string(lineNumber) + ": " + inWhy;
    return result;
  };
  std::vector<std::string> words;
  while (at < inText.size()) {
    size_t end = inText.find('\n', at);
    if (end == std::string_view::npos) end = inText.size();
    std::string line(inText.substr(at, end - at));
    // When the last line has no line break, this moves past the end of the text and ends the loop.
    at = end + 1;
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find('\0') != std::string::npos) return fail("a NUL byte");
    if (!Words(line, words)) return fail("a quote out of place");
    if (words.empty()) continue;
    const std::string& command = words[0];
    if (command == "REM" || command == "TITLE" || command == "PERFORMER" || command == "SONGWRITER") continue;
    const bool inTrack = !sheet.tracks.empty();
    if (command == "CATALOG") {
      if (words.size() != 2 || !AllOf(words[1], 13, &IsDigit)) return fail("CATALOG needs 13 digits");
      if (inTrack || !sheet.catalog.empty()) return fail("CATALOG once, before the tracks");
      sheet.catalog = words[1];
    } else if (command == "FILE") {
      if (words.size() != 3 || words[2] != "BINARY" || words[1].empty()) return fail("FILE needs a name and BINARY");
      if (HasControl(words[1])) return fail("a control character in the file name");
      if (haveFile) return fail("only one FILE");
      sheet.file = words[1];
      haveFile = true;
    } else if (command == "TRACK") {
      if (!haveFile) return fail("TRACK before FILE");
      if (words.size() != 3 || words[2] != "AUDIO") return fail("TRACK needs a number and AUDIO");
      // The number has to match as text: the first track is "01", not "1", and the tenth is "10".
      const std::string expected = std::string(sheet.tracks.size() + 1 < 10 ? "0" : "") +
                                   std::to_string(sheet.tracks.size() + 1);
      if (words[1] != expected) return fail("tracks are numbered from 01 in order");
      if (sheet.tracks.size() >= kMaximumTracks) return fail("more than 99 tracks");
      // A track is known to be complete only when the next one begins; the last track gets the
      // same test after the loop.
      if (inTrack && !indices.back().second) return fail("a track without INDEX 01");
      sheet.tracks.push_back({});
      // The first track has the minimum pregap even without a PREGAP line, matching Write, which
      // then leaves the line out.
      if (sheet.tracks.size() == 1) sheet.tracks[0].pregapBlocks = kMinimumFirstPregap;
      indices.push_back({false, false});
      index0.push_back(0);
    } else if (command == "FLAGS") {
      if (!inTrack || indices.back().first || indices.back().second) return fail("FLAGS belongs to a track, before its indices");
      for (size_t i = 1; i < words.size(); ++i) {
        if (words[i] == "DCP") {
          sheet.tracks.back().copyPermitted = true;
        } else if (words[i] == "PRE") {
          sheet.tracks.back().preEmphasis = true;
        } else {
          return fail("unknown flag " + words[i]);
        }
      }
    } else if (command == "ISRC") {
      if (!inTrack || words.size() != 2 || !AllOf(words[1], 12, &IsCodeCharacter)) {
        return fail("ISRC needs a track and 12 letters and digits");
      }
      sheet.tracks.back().isrc = words[1];
    } else if (command == "PREGAP") {
      uint64_t blocks = 0;
      if (!inTrack || sheet.tracks.size() != 1 || indices.back().first || indices.back().second) {
        return fail("PREGAP only in the first track, before its indices");
      }
      if (words.size() != 2 || !ParseTime(words[1], blocks) || blocks > 0xFFFFFFFFull - kMinimumFirstPregap) {
        return fail("PREGAP needs a time");
      }
      // Set from the minimum rather than added to the current value, so a repeated PREGAP replaces
      // the earlier one.
      sheet.tracks[0].pregapBlocks = static_cast<uint32_t>(blocks + kMinimumFirstPregap);
    } else if (command == "INDEX") {
      uint64_t blocks = 0;
      if (!inTrack || words.size() != 3 || !ParseTime(words[2], blocks)) return fail("INDEX needs a track, a number and a time");
      Track& t = sheet.tracks.back();
      auto& seen = indices.back();
      // The same one-block rule as in Check. The track ahead has its startBlock by now, because
      // TRACK refuses to follow one without INDEX 01.
      const uint64_t previousEnd = sheet.tracks.size() == 1 ? 0 : sheet.tracks[sheet.tracks.size() - 2].startBlock + 1;
      if (words[1] == "00") {
        if (sheet.tracks.size() == 1 || seen.first || seen.second) return fail("INDEX 00 belongs before INDEX 01 of a later track");
        if (blocks < previousEnd) return fail("INDEX 00 before the track ahead of it");
        seen.first = true;
        index0.back() = blocks;
      } else if (words[1] == "01") {
        if (seen.second) return fail("a second INDEX 01");
        if (sheet.tracks.size() == 1 && blocks != 0) return fail("the first track starts the file");
        // Equal times are refused too, so a pregap given by INDEX 00 is at least one block and the
        // subtractions below cannot wrap.
        if (seen.first && blocks <= index0.back()) return fail("INDEX 01 before INDEX 00");
        // Needed for a track without INDEX 00, where nothing has yet been compared with the track
        // ahead.
        if (blocks < previousEnd) return fail("a track starts before the one ahead of it");
        if (seen.first && blocks - index0.back() > 0xFFFFFFFFull) return fail("a pregap too long");
        seen.second = true;
        t.startBlock = blocks;
        // INDEX 00 at 00:10:00 (750) and INDEX 01 at 00:12:00 (900) give a pregap of 150.
        if (seen.first) t.pregapBlocks = static_cast<uint32_t>(blocks - index0.back());
      } else {
        return fail("only INDEX 00 and 01");
      }
    } else {
      return fail("unknown command " + command);
    }
  }
  if (!haveFile) return fail("no FILE");
  // Has to come before the next test, which calls back() on a list that is empty when there are no
  // tracks.
  if (sheet.tracks.empty()) return fail("no TRACK");
  if (!indices.back().second) return fail("a track without INDEX 01");
  result.ok = true;
  return result;
}

}  // namespace CueSheet
