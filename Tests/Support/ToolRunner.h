// Running the public tools the interoperability tests compare with (sox, ffmpeg, ffprobe, sndfile-info):
// whether one is installed, a command's output and exit status, their raw float output as channels, and the
// values of their key-value lines.
#pragma once

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace tph::test {

inline bool HaveTool(const char* inName) {
  const std::string command = std::string("command -v ") + inName + " > /dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

// The standard output of a command; its exit status in outStatus.
inline std::string RunCommand(const std::string& inCommand, int* outStatus = nullptr) {
  std::string output;
  FILE* pipe = ::popen(inCommand.c_str(), "r");
  if (pipe == nullptr) return output;
  std::array<char, 65536> buffer;
  size_t n;
  while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) output.append(buffer.data(), n);
  const int status = ::pclose(pipe);
  if (outStatus != nullptr) *outStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return output;
}

// A tool's interleaved little-endian floats (-t raw -e floating-point -b 32 -L, -f f32le) into channels.
inline std::vector<std::vector<float>> Deinterleave(const std::string& inBytes, size_t inChannels) {
  std::vector<std::vector<float>> out(inChannels);
  const size_t count = inBytes.size() / 4;
  for (size_t i = 0; i < count; ++i) {
    float v;
    std::memcpy(&v, inBytes.data() + i * 4, 4);
    out[i % inChannels].push_back(v);
  }
  return out;
}

// The last line of a tool's answer (warnings come before it), with its line break.
inline std::string LastLine(const std::string& inText) {
  if (inText.empty()) return inText;
  const size_t end = inText.back() == '\n' ? inText.size() - 1 : inText.size();
  const size_t start = inText.rfind('\n', end == 0 ? 0 : end - 1);
  return inText.substr(start == std::string::npos || start >= end ? 0 : start + 1);
}

// "key=value" lines (ffprobe) or "Key : value" lines (sndfile-info): the value of the first line with
// the key.
inline std::string ValueOf(const std::string& inText, const std::string& inKey, char inSeparator) {
  size_t at = 0;
  while (at < inText.size()) {
    size_t end = inText.find('\n', at);
    if (end == std::string::npos) end = inText.size();
    const std::string line = inText.substr(at, end - at);
    const size_t sep = line.find(inSeparator);
    if (sep != std::string::npos) {
      std::string key = line.substr(0, sep);
      while (!key.empty() && key.back() == ' ') key.pop_back();
      if (key == inKey) {
        std::string value = line.substr(sep + 1);
        while (!value.empty() && value.front() == ' ') value.erase(value.begin());
        return value;
      }
    }
    at = end + 1;
  }
  return std::string();
}

}  // namespace tph::test
