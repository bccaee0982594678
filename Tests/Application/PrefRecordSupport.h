// What the preference records' tests share: a sandboxed home with the audio file factory's folders, the
// named settings and seams at their defaults, the preferences file's name and offsets, a file as the
// first start writes it with one record chunk replaced, the application commands sent, and a MIDI port
// double.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Application/Preferences/CTphEditorPref.h"
#include "Application/Preferences/CTphPrefManager.h"
#include "Application/Shell/CAppSeams.h"
#include "AudioFiles/CAudioFileFactory.h"
#include "Support/ProjectTestSupport.h"
#include "System/ByteOrder.h"

namespace tph::test {

// Where the first start puts each record's chunk, in file order, and where the file ends.
constexpr size_t kGeneralChunk = 12, kEditorChunk = 2208, kNetworkChunk = 3260, kPlugInsChunk = 4336,
                 kAudioChunk = 8580, kFirstStartSize = 10500;

class PrefRecordTest : public ProjectSandboxTest {
protected:
  void SetUp() override {
    ProjectSandboxTest::SetUp();
    ASSERT_EQ(CAudioFileFactory::InitializeFolderFSSpecFromApp(), noErr);  // the general record's folders
    CAppSeams::Reset();
    mEditorInForce.CollectData();
  }
  void TearDown() override {
    mEditorInForce.BroadcastData();  // the editor's many owners as they were
    CAppSeams::Reset();
    ProjectSandboxTest::TearDown();
  }

  static CFStringRef Name() { return CFSTR("Tessaphon 3.0 Preferences"); }
  std::string File(const std::string& inSuffix = "") {
    return FolderPath(kPreferencesFolderType) + "/Tessaphon 3.0 Preferences" + inSuffix;
  }
  // The file of a first start, made once.
  std::string FirstStartFile() {
    if (!SandboxHome::Exists(File())) {
      CTphPrefManager first;
      EXPECT_EQ(first.Initialize(Name()), 0);
    }
    return SandboxHome::ReadFile(File());
  }
  // The first start's file with the chunk from inStart to inEnd replaced by one of that tag and version
  // holding the bytes given (the structure in file order).
  void WriteChunk(size_t inStart, size_t inEnd, UInt32 inTag, float inVersion, const std::string& inData) {
    const std::string file = FirstStartFile();
    std::string chunk(12, '\0');
    platform::byteorder::StoreBE32(chunk.data(), inTag);
    platform::byteorder::StoreBE32(chunk.data() + 4, static_cast<UInt32>(inData.size() + 4));
    platform::byteorder::StoreBEFloat32(chunk.data() + 8, inVersion);
    SandboxHome::WriteFile(File(), file.substr(0, inStart) + chunk + inData + file.substr(inEnd));
  }
  // A record's structure in file order, as its chunk holds it.
  template <typename Record>
  static std::string FileImage(Record& ioRecord) {
    ioRecord.SwapDataStructHostToFile();
    std::string bytes(reinterpret_cast<const char*>(ioRecord.GetData()), sizeof *ioRecord.GetData());
    ioRecord.SwapDataStructFileToHost();
    return bytes;
  }

  CTphEditorPref mEditorInForce;
};

// The application commands the records send (the editor's closing command), in order, once installed with
// tph::SetAppCommandProcessor.
inline std::vector<SInt32> gAppCommands;
inline SInt32 RecordAppCommand(SInt32 inCommand, void*) {
  gAppCommands.push_back(inCommand);
  return 0;
}

// A port of the MIDI client: what it was opened on and every device it was asked to select, in a log
// shared by all ports.
class FakeMIDIPort : public CAppMIDIPort {
public:
  FakeMIDIPort(std::string inName, UInt32 inDevice, std::vector<std::string>& ioLog)
      : mName(std::move(inName)), mSelected(inDevice), mLog(ioLog) {
    mLog.push_back(mName + " opened on " + std::to_string(inDevice));
  }
  ~FakeMIDIPort() override { mLog.push_back(mName + " deleted"); }
  SInt16 SelectDevice(UInt16 inDevice) override {
    mLog.push_back(mName + " selects " + std::to_string(inDevice));
    mSelected = inDevice;
    return 0;
  }
  UInt32 GetSelectedDevice() const override { return mSelected; }

  std::string mName;
  UInt32 mSelected;
  std::vector<std::string>& mLog;
};

// A MIDI client: every port made is a FakeMIDIPort named "in" or "out" (and numbered when more are made).
inline void InstallFakeMIDIClient(std::vector<std::string>& ioLog) {
  CAppSeams::SetMIDIPortMaker([&ioLog](EAppMIDIPortKind inKind, UInt32 inDevice) -> std::unique_ptr<CAppMIDIPort> {
    return std::make_unique<FakeMIDIPort>(inKind == EAppMIDIPortKind::Input ? "in" : "out", inDevice, ioLog);
  });
}

}  // namespace tph::test
