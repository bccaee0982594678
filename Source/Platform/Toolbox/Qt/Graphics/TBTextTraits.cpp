// Text traits: the records of Resources/TextTraits.txt, and their application to the current port (the
// Font Manager finds the families they name).
#include <QApplication>
#include <QPalette>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "System/MacMemory.h"
#include "System/TextUtils.h"
#include "Toolbox/Controls.h"
#include "Toolbox/Core/TBInternal.h"
#include "Toolbox/Fonts.h"
#include "Toolbox/UTextTraits.h"

namespace {

// Pairs a word of the traits file with the Toolbox constant it stands for.
struct Name {
  const char* name;
  SInt16 value;
};

constexpr Name kStyles[] = {{"bold", bold},       {"italic", italic}, {"underline", underline}, {"outline", outline},
                            {"shadow", shadow},   {"condense", condense}, {"extend", extend}};
constexpr Name kJustifications[] = {
    {"default", teFlushDefault}, {"left", teFlushLeft}, {"center", teCenter}, {"right", teFlushRight}};
constexpr Name kModes[] = {{"srcOr", srcOr}, {"srcCopy", srcCopy}, {"srcXor", srcXor}, {"srcBic", srcBic}};

// The match is exact and case-sensitive: "Bold" is not found. On failure outValue is left as it
// was.
template <size_t N>
bool Lookup(const Name (&inNames)[N], const std::string& inText, SInt16* outValue) {
  for (const Name& entry : inNames) {
    if (inText == entry.name) {
      *outValue = entry.value;
      return true;
    }
  }
  return false;
}

// Parses "plain" or a comma-separated list whose bits are joined, so "bold,italic" gives bold |
// italic. "plain" is not in kStyles, so it is accepted only alone: "plain,bold" fails. The list
// cannot contain spaces, because ParseLine splits its fields at white space. outStyle is written
// only on success.
bool ParseStyle(const std::string& inText, SInt16* outStyle) {
  if (inText == "plain") {
    *outStyle = normal;
    return true;
  }
  SInt16 style = 0;
  std::istringstream parts(inText);
  std::string part;
  while (std::getline(parts, part, ',')) {
    SInt16 bit = 0;
    if (!Lookup(kStyles, part, &bit)) return false;
    style = static_cast<SInt16>(style | bit);
  }
  *outStyle = style;
  return true;
}

// A colour named by the palette's role instead of its components: the text of fields or of the window,
// in the scheme shown.
enum class ColourRole { kNone, kText, kWindowText };

bool ParseRole(const std::string& inText, ColourRole* outRole) {
  if (inText == "text") {
    *outRole = ColourRole::kText;
  } else if (inText == "windowText") {
    *outRole = ColourRole::kWindowText;
  } else {
    return false;
  }
  return true;
}

bool ParseComponent(const std::string& inText, UInt16* outValue) {
  // Digits alone, so a sign or a blank is refused, and at most five of them, so std::stoul sees no
  // more than 99999 and cannot throw. The range test then turns away 65536 to 99999.
  if (inText.empty() || inText.size() > 5 || inText.find_first_not_of("0123456789") != std::string::npos) return false;
  const unsigned long value = std::stoul(inText);
  if (value > 65535) return false;
  *outValue = static_cast<UInt16>(value);
  return true;
}

// One line of the file: the record, its ID and the role its colour names, or the problem (empty problem
// and false: a blank or a comment line).
bool ParseLine(const std::string& inLine, SInt16* outID, TextTraitsRecord* outRecord, ColourRole* outRole,
               std::string* outProblem) {
  // The outputs are not equally trustworthy on failure: outID is stored as soon as the ID parses,
  // outRecord and outRole only once the whole line has passed. Callers should read them only after
  // true.
  outProblem->clear();
  const size_t start = inLine.find_first_not_of(" \t\r");
  if (start == std::string::npos || inLine[start] == '#') return false;
  std::istringstream fields(inLine);
  std::string id, size, style, just, mode, red, green, blue;
  ColourRole role = ColourRole::kNone;
  // The sixth field decides how many follow. A role name stops the reading there, so in "128 12
  // bold left srcOr text Geneva" the font starts right after "text"; with any other word, green
  // and blue are read as well. A misspelt role is thus taken for red and refused by the colour
  // test below.
  if (!(fields >> id >> size >> style >> just >> mode >> red) ||
      (!ParseRole(red, &role) && !(fields >> green >> blue))) {
    *outProblem = "fewer fields than \"id size style justification mode red green blue font\"";
    return false;
  }
  std::string font;
  // The rest of the line is the font, so a name may contain spaces. Trimming also removes the
  // carriage return of a file with CRLF line ends.
  std::getline(fields, font);
  const size_t fontStart = font.find_first_not_of(" \t");
  const size_t fontEnd = font.find_last_not_of(" \t\r");
  font = fontStart == std::string::npos ? std::string() : font.substr(fontStart, fontEnd - fontStart + 1);
  TextTraitsRecord record{};
  UInt16 number = 0;
  // ParseComponent serves as the general number parser here; its limit of 65535 is narrowed to
  // what a signed 16-bit ID can hold.
  if (!ParseComponent(id, &number) || number > 32767) {
    *outProblem = "the ID \"" + id + "\" is no number from 0 to 32767";
    return false;
  }
  *outID = static_cast<SInt16>(number);
  if (!ParseComponent(size, &number) || number > 255) {
    *outProblem = "the size \"" + size + "\" is no number from 0 to 255";
    return false;
  }
  record.size = static_cast<SInt16>(number);
  if (!ParseStyle(style, &record.style)) {
    *outProblem = "the style \"" + style + "\" is neither plain nor a list of bold, italic, underline, outline, "
                  "shadow, condense, extend";
    return false;
  }
  if (!Lookup(kJustifications, just, &record.justification)) {
    *outProblem = "the justification \"" + just + "\" is none of default, left, center, right";
    return false;
  }
  if (!Lookup(kModes, mode, &record.mode)) {
    *outProblem = "the mode \"" + mode + "\" is none of srcOr, srcCopy, srcXor, srcBic";
    return false;
  }
  // With a role the colour stays zero, which is black, until LoadTextTraits fills it from the
  // palette.
  if (role == ColourRole::kNone && (!ParseComponent(red, &record.color.red) ||
                                    !ParseComponent(green, &record.color.green) ||
                                    !ParseComponent(blue, &record.color.blue))) {
    *outProblem = "the colour \"" + red + " " + green + " " + blue +
                  "\" is neither three numbers from 0 to 65535 nor text or windowText";
    return false;
  }
  if (font.empty()) {
    *outProblem = "no font";
    return false;
  }
  // These two words are keywords, not family names: they leave fontName empty, which tells
  // FontNumberOf to use fontNumber.
  if (font == "system") {
    record.fontNumber = systemFont;
  } else if (font == "application") {
    record.fontNumber = applFont;
  } else {
    // A family is kept by name and looked up only when the traits are used; the number is a filler
    // that FontNumberOf ignores while a name is present.
    record.fontNumber = systemFont;
    // The name is stored as a Pascal string, whose length has to fit the single byte at index 0,
    // hence the limit of 255.
    const UInt32 length = TextCutLength(reinterpret_cast<const UInt8*>(font.data()), static_cast<UInt32>(font.size()), 255);
    record.fontName[0] = static_cast<unsigned char>(length);
    std::memcpy(record.fontName + 1, font.data(), length);
  }
  *outRecord = record;
  *outRole = role;
  return true;
}

std::string TraitsPath() {
  // Without a bundle root the path is empty, the file fails to open, and Records stays empty.
  const std::string root = platform::toolbox::MainBundleRoot();
  return root.empty() ? std::string() : root + "/Resources/TextTraits.txt";
}

// Reads the records line by line: each record with its ID and line number, each problem with its line.
template <typename OnRecord, typename OnProblem>
void ReadTraits(std::istream& ioText, OnRecord inOnRecord, OnProblem inOnProblem) {
  std::string line;
  int number = 0;
  while (std::getline(ioText, line)) {
    // Blank and comment lines count too, so the reported number is the one an editor shows.
    ++number;
    SInt16 id = 0;
    TextTraitsRecord record{};
    ColourRole role = ColourRole::kNone;
    std::string problem;
    if (ParseLine(line, &id, &record, &role, &problem)) {
      inOnRecord(id, record, role, number);
    } else if (!problem.empty()) {
      inOnProblem("line " + std::to_string(number) + ": " + problem);
    }
  }
}

template <typename OnRecord, typename OnProblem>
bool ReadTraitsFile(const std::string& inPath, OnRecord inOnRecord, OnProblem inOnProblem) {
  std::ifstream file(inPath);
  // False means only that the file could not be opened; bad lines go to inOnProblem and the result
  // is still true.
  if (!file) return false;
  ReadTraits(file, inOnRecord, inOnProblem);
  return true;
}

// The problems of a text, and a second ID counted as one.
template <typename Read>
std::vector<std::string> Problems(Read inRead) {
  std::vector<std::string> problems;
  std::map<SInt16, int> seen;
  const bool read = inRead(
      [&](SInt16 inID, const TextTraitsRecord&, ColourRole, int inLine) {
        if (++seen[inID] > 1) {
          problems.push_back("line " + std::to_string(inLine) + ": the ID " + std::to_string(inID) + " again");
        }
      },
      [&](const std::string& inProblem) { problems.push_back(inProblem); });
  if (!read) problems.push_back("cannot be read");
  return problems;
}

// A record read once, kept in a handle of its own for the callers, with the role its colour follows.
struct KeptRecord {
  // Owned by the map for the life of the process and handed out to callers as it is; a caller that
  // disposed of it would leave the map with a dangling handle.
  Handle handle = nullptr;
  ColourRole role = ColourRole::kNone;
};

std::map<SInt16, KeptRecord>& Records() {
  // The file is read at the first call only, so later edits to it have no effect until the next
  // start. A file that cannot be opened leaves the map empty, and every load then returns null.
  static auto* sRecords = [] {
    auto* records = new std::map<SInt16, KeptRecord>;
    ReadTraitsFile(
        TraitsPath(),
        [&](SInt16 inID, const TextTraitsRecord& inRecord, ColourRole inRole, int) {
          if (records->count(inID) != 0) return;  // the first line naming an ID counts
          Handle handle = nullptr;
          // An entry is made only when the copy succeeds, so LoadTextTraits finds no failed handle
          // in the map.
          if (PtrToHand(&inRecord, &handle, sizeof(inRecord)) == noErr) (*records)[inID] = KeptRecord{handle, inRole};
        },
        [](const std::string& inProblem) { platform::toolbox::Trace("TextTraits.txt " + inProblem + ": left out"); });
    return records;
  }();
  return *sRecords;
}

}  // namespace

// Returns the same shared handle at each load of an ID, or null for an ID with no record. A change
// made through it is seen by everyone who holds it.
TextTraitsH UTextTraits::LoadTextTraits(ResIDT inTextTraitsID) {
  auto& records = Records();
  auto found = records.find(inTextTraitsID);
  if (found == records.end()) return nullptr;
  const KeptRecord& kept = found->second;
  // Without an application object there is no palette to ask, and the record keeps the colour it
  // has.
  if (kept.role != ColourRole::kNone && QCoreApplication::instance() != nullptr) {
    // The scheme shown now: the palette may have changed since the last load.
    const QRgba64 colour =
        QApplication::palette().color(kept.role == ColourRole::kText ? QPalette::Text : QPalette::WindowText).rgba64();
    // Both sides use 16-bit components, so nothing is scaled: #E4E4E4 arrives as 58596 in each.
    // The colour is written into the shared record, so traits loaded earlier under this ID change
    // too.
    reinterpret_cast<TextTraitsPtr>(*kept.handle)->color = RGBColor{colour.red(), colour.green(), colour.blue()};
  }
  return reinterpret_cast<TextTraitsH>(kept.handle);
}

void UTextTraits::LoadSystemTraits(TextTraitsRecord& outTextTraits) {
  // Clearing the record also empties fontName, without which FontNumberOf would not look at the
  // fontNumber set below.
  outTextTraits = TextTraitsRecord{};
  outTextTraits.size = 0;
  outTextTraits.style = normal;
  outTextTraits.justification = teFlushDefault;
  outTextTraits.mode = srcOr;
  outTextTraits.color = RGBColor{0, 0, 0};
  outTextTraits.fontNumber = systemFont;
}

SInt16 UTextTraits::FontNumberOf(const TextTraitsRecord& inTextTraits) {
  // A name takes precedence over the number.
  if (inTextTraits.fontName[0] == 0) return inTextTraits.fontNumber;
  SInt16 number = systemFont;
  GetFNum(inTextTraits.fontName, &number);
  return number;
}

void UTextTraits::ControlFontStyleOf(const TextTraitsRecord& inTextTraits, ControlFontStyleRec& outStyle) {
  outStyle = ControlFontStyleRec{};
  // A control takes over only the fields flagged here. The background colour is not flagged, so
  // the control keeps its own.
  outStyle.flags = kControlUseFontMask | kControlUseFaceMask | kControlUseSizeMask | kControlUseForeColorMask |
                   kControlUseJustMask | kControlUseModeMask;
  outStyle.font = FontNumberOf(inTextTraits);
  outStyle.size = inTextTraits.size;
  outStyle.style = inTextTraits.style;
  outStyle.mode = inTextTraits.mode;
  outStyle.just = inTextTraits.justification;
  outStyle.foreColor = inTextTraits.color;
}

// Applies the traits to whichever port is current, so the caller has to set the port first. Null
// stands for the system traits. Justification is not a setting of the port, so it is returned for
// the caller to use when drawing.
SInt16 UTextTraits::SetPortTextTraits(ConstTextTraitsPtr inTextTraits) {
  TextTraitsRecord record{};
  if (inTextTraits != nullptr) {
    record = *inTextTraits;
  } else {
    LoadSystemTraits(record);
  }
  TextFont(FontNumberOf(record));
  TextSize(record.size);
  TextFace(record.style);
  TextMode(record.mode);
  RGBForeColor(&record.color);
  return record.justification;
}

// Reads the file afresh at each call and bypasses Records, so a check neither sees nor alters the
// records kept for loading.
std::vector<std::string> TBCheckTextTraitsFile(const std::string& inPath) {
  return Problems([&](auto inOnRecord, auto inOnProblem) { return ReadTraitsFile(inPath, inOnRecord, inOnProblem); });
}

std::vector<std::string> TBCheckTextTraits(const std::string& inText) {
  return Problems([&](auto inOnRecord, auto inOnProblem) {
    std::istringstream text(inText);
    ReadTraits(text, inOnRecord, inOnProblem);
    // A text in memory can always be read, so "cannot be read" is reported only for files.
    return true;
  });
}
