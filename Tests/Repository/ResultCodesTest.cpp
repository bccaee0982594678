// Repository rule: the program's shared result codes are named once, in Core/Errors/ResultCodes.h. No other
// header defines a constant with one of their values, and no code under Source writes one as a number
// (comments may: they explain).
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "Support/TestEnvironment.h"

namespace fs = std::filesystem;

namespace {

const char* const kSharedCodesHeader = "Core/Errors/ResultCodes.h";  // under Source

fs::path SourceRoot() { return fs::path(tph::test::SourceDir()) / "Source"; }

std::string ReadFile(const fs::path& inPath) {
  std::ifstream file(inPath, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

bool IsIdentifierChar(char inChar) { return std::isalnum(static_cast<unsigned char>(inChar)) || inChar == '_'; }

// The text with its comments and its string and character literals blanked out. Line breaks stay, so
// line numbers stay; so do the quotes, so that two literals never run together into one token.
std::string CodeOnly(const std::string& inText) {
  std::string code = inText;
  const size_t size = inText.size();
  auto blank = [&](size_t inFrom, size_t inTo) {
    for (size_t i = inFrom; i < inTo && i < size; ++i)
      if (code[i] != '\n') code[i] = ' ';
  };
  size_t i = 0;
  while (i < size) {
    const char c = inText[i];
    const char next = i + 1 < size ? inText[i + 1] : '\0';
    const bool afterIdentifier = i > 0 && IsIdentifierChar(inText[i - 1]);
    if (c == '/' && next == '/') {
      const size_t end = inText.find('\n', i);
      blank(i, end == std::string::npos ? size : end);
      i = end == std::string::npos ? size : end;
    } else if (c == '/' && next == '*') {
      const size_t end = inText.find("*/", i + 2);
      const size_t stop = end == std::string::npos ? size : end + 2;
      blank(i, stop);
      i = stop;
    } else if (c == 'R' && next == '"' && !afterIdentifier) {
      // A raw string: R"delimiter( ... )delimiter".
      const size_t open = inText.find('(', i + 2);
      if (open == std::string::npos) break;
      std::string close = ")";
      close.append(inText, i + 2, open - i - 2).push_back('"');
      const size_t end = inText.find(close, open);
      const size_t stop = end == std::string::npos ? size : end + close.size();
      blank(i + 1, stop);
      i = stop;
    } else if (c == '"' || (c == '\'' && !afterIdentifier)) {  // a ' after a digit separates digits
      size_t j = i + 1;
      while (j < size && inText[j] != c && inText[j] != '\n') j += inText[j] == '\\' ? 2 : 1;
      blank(i + 1, j);
      i = j + 1;
    } else {
      ++i;
    }
  }
  return code;
}

struct SourceFile {
  fs::path relative;  // to the Source folder
  std::vector<std::string> codeLines;
};

std::vector<SourceFile> SourceFiles() {
  std::vector<SourceFile> files;
  for (const auto& entry : fs::recursive_directory_iterator(SourceRoot())) {
    const fs::path& path = entry.path();
    if (!entry.is_regular_file() || (path.extension() != ".h" && path.extension() != ".cpp")) continue;
    SourceFile file{fs::relative(path, SourceRoot()), {}};
    std::istringstream lines(CodeOnly(ReadFile(path)));
    for (std::string line; std::getline(lines, line);) file.codeLines.push_back(line);
    files.push_back(std::move(file));
  }
  return files;
}

std::string Where(const SourceFile& inFile, size_t inLineIndex) {
  return "Source/" + inFile.relative.generic_string() + ":" + std::to_string(inLineIndex + 1);
}

// An integer literal of the code, at the start of a token (in any base C++ reads, with or without a
// suffix; a floating number is none).
struct Integer {
  size_t begin, end;  // of its token in the line
  bool negative;      // a minus sign before it
  unsigned long magnitude;
  long Value() const { return negative ? -long(magnitude) : long(magnitude); }
  std::string Text() const { return std::to_string(Value()); }
};

std::vector<Integer> Integers(const std::string& inLine) {
  std::vector<Integer> integers;
  for (size_t at = 0; at < inLine.size();) {
    if (!std::isdigit(static_cast<unsigned char>(inLine[at])) ||
        (at > 0 && (IsIdentifierChar(inLine[at - 1]) || inLine[at - 1] == '.'))) {
      ++at;
      continue;
    }
    size_t end = at;
    while (end < inLine.size() && (IsIdentifierChar(inLine[end]) || inLine[end] == '.')) ++end;
    const std::string token = inLine.substr(at, end - at);
    char* rest = nullptr;
    const unsigned long magnitude = std::strtoul(token.c_str(), &rest, 0);
    if (std::string(rest).find_first_not_of("uUlL") == std::string::npos) {
      size_t before = at;
      while (before > 0 && inLine[before - 1] == ' ') --before;
      integers.push_back({at, end, before > 0 && inLine[before - 1] == '-', magnitude});
    }
    at = end;
  }
  return integers;
}

// The name just before an assignment sign that ends before inEnd ("kName = ", "kName=-"), or "".
std::string AssignedName(const std::string& inLine, size_t inEnd) {
  size_t at = inEnd;
  while (at > 0 && (inLine[at - 1] == ' ' || inLine[at - 1] == '-')) --at;
  if (at == 0 || inLine[at - 1] != '=') return "";
  --at;
  if (at > 0 && std::string("=!<>+-*/%&|^").find(inLine[at - 1]) != std::string::npos) return "";
  while (at > 0 && inLine[at - 1] == ' ') --at;
  size_t begin = at;
  while (begin > 0 && IsIdentifierChar(inLine[begin - 1])) --begin;
  if (begin == at || std::isdigit(static_cast<unsigned char>(inLine[begin]))) return "";
  return inLine.substr(begin, at - begin);
}

// The shared codes by value: the enumerators of ResultCodes.h that are given as a number (the ones given
// as a platform code's name are the platform's numbers).
std::map<long, std::string> SharedCodes() {
  std::map<long, std::string> codes;
  std::istringstream lines(CodeOnly(ReadFile(SourceRoot() / kSharedCodesHeader)));
  for (std::string line; std::getline(lines, line);) {
    for (const Integer& integer : Integers(line)) {
      const std::string name = AssignedName(line, integer.begin);
      if (name.rfind('k', 0) == 0) codes[integer.Value()] = name;
    }
  }
  return codes;
}

}  // namespace

TEST(RepositoryResultCodes, TheSharedCodesAreRead) {
  const auto codes = SharedCodes();
  ASSERT_FALSE(codes.empty()) << "no result codes read from Source/" << kSharedCodesHeader;
  EXPECT_EQ(codes.count(2397), 1u) << "the bad-value code, 2397, is not among them";
}

// "kStreamBadValue = 2397" in a class header: a second name for a shared code.
TEST(RepositoryResultCodes, NoOtherHeaderDefinesASharedCode) {
  const auto codes = SharedCodes();
  for (const SourceFile& file : SourceFiles()) {
    if (file.relative.extension() != ".h" || file.relative.generic_string() == kSharedCodesHeader) continue;
    for (size_t i = 0; i < file.codeLines.size(); ++i) {
      const std::string& line = file.codeLines[i];
      for (const Integer& integer : Integers(line)) {
        const auto shared = codes.find(integer.Value());
        const std::string name = AssignedName(line, integer.begin);
        if (shared == codes.end() || name.empty()) continue;
        ADD_FAILURE() << Where(file, i) << ": " << name << " = " << integer.Text() << " names the shared code "
                      << shared->second << " again; use " << shared->second << " of " << kSharedCodesHeader;
      }
    }
  }
}

// "return 2397;" or "DoErrorDebug(..., 2396)": a shared code written as a number.
TEST(RepositoryResultCodes, NoCodeWritesASharedCodeAsANumber) {
  std::map<unsigned long, std::string> byMagnitude;  // a negative code's digits follow a minus sign
  for (const auto& [value, name] : SharedCodes()) byMagnitude[static_cast<unsigned long>(std::labs(value))] = name;
  for (const SourceFile& file : SourceFiles()) {
    if (file.relative.generic_string() == kSharedCodesHeader) continue;
    for (size_t i = 0; i < file.codeLines.size(); ++i) {
      for (const Integer& integer : Integers(file.codeLines[i])) {
        const auto shared = byMagnitude.find(integer.magnitude);
        if (shared == byMagnitude.end()) continue;
        ADD_FAILURE() << Where(file, i) << ": " << integer.Text() << " is the shared code " << shared->second
                      << "; write the name (" << kSharedCodesHeader << ")";
      }
    }
  }
}
