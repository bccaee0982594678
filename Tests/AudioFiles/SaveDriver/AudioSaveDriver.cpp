// The audio save driver of the kill test (AudioFiles/CPhysicalFileSaveKillTest.cpp): opens an audio file
// as the editor does (shared, editable, its fork open for writing) and saves it in place again and
// again, each save numbered (AudioSaveTrial.h), until it is killed or has made the saves asked for. It
// writes "ready" on a line once the file is open, then the number of each save that answered success.
//
//   AudioSaveDriver <marks|loop|whole> <path> <first number> [saves]     (saves 0 or none: until killed)
//
// It runs in the test's sandbox (HOME and the XDG folders are the test's). Exit codes: 2 bad arguments,
// 3 the file could not be opened, 4 a save failed.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "AudioFiles/CAudioFile.h"
#include "AudioFiles/CAudioFileFactory.h"
#include "AudioFiles/CEditParameters.h"
#include "AudioFiles/EditOpCodes.h"
#include "AudioFiles/SaveDriver/AudioSaveTrial.h"
#include "Core/EditModel/CAudioLoop.h"
#include "Core/EditModel/CAudioSelection.h"
#include "Files/Files.h"
#include "Toolbox/Testing/TBTest.h"

namespace {

using tph::audiosavetrial::Kind;

void Say(const std::string& inLine) {
  const std::string line = inLine + "\n";
  if (::write(STDOUT_FILENO, line.data(), line.size()) < 0) std::_Exit(5);  // nobody is listening
}

// Save n's changes in the file, then the save.
SInt16 Save(CAudioFile& ioFile, Kind inKind, UInt32 n) {
  if (inKind == Kind::Whole) {
    CAudioSelection first(2, 0, 1);
    CEditParameters cut;
    cut.mAudioSelection = &first;
    if (const SInt16 err = ioFile.DoEdit(kOpCodeClear, &cut); err != noErr) return err;
  }
  CAudioLoop loop;
  loop.SetLoop(n, n + tph::audiosavetrial::kLoopLength, kLoopForward);
  if (const SInt16 err = ioFile.SetAudioLoop(&loop); err != noErr) return err;
  // The editor's save gives every marker it has, the chunk marked changed.
  CAppSpecificChunk chunk(1);
  if (const SInt16 err = tph::audiosavetrial::FillChunk(chunk, inKind == Kind::Loop ? 0 : n); err != noErr) return err;
  return ioFile.DoSave(&chunk);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: AudioSaveDriver <marks|loop|whole> <path> <first> [saves]\n");
    return 2;
  }
  Kind kind;
  if (std::strcmp(argv[1], "marks") == 0) kind = Kind::Marks;
  else if (std::strcmp(argv[1], "loop") == 0) kind = Kind::Loop;
  else if (std::strcmp(argv[1], "whole") == 0) kind = Kind::Whole;
  else return 2;
  const UInt32 first = static_cast<UInt32>(std::strtoul(argv[3], nullptr, 10));
  const UInt32 saves = argc >= 5 ? static_cast<UInt32>(std::strtoul(argv[4], nullptr, 10)) : 0;
  TBTest::InstallHeadlessHost();
  TBTest::SetStrict(false);  // an alert is answered with its first button
  if (CAudioFileFactory::InitializeFolderFSSpecFromApp() != noErr) return 3;
  if (CAudioFileFactory::CreateAudioFileFactoryStaticInstance() != noErr) return 3;
  FSRef ref;
  if (FSPathMakeRef(reinterpret_cast<const UInt8*>(argv[2]), &ref, nullptr) != noErr) return 3;
  CAudioFile* file = nullptr;
  constexpr UInt16 kEditorProperties = 7;
  if (CAudioFileFactory::GetAudioFileFactory()->GetAudioFileFromFile(&file, &ref, 0, kEditorProperties, 1, 1, 0,
                                                                     nullptr) != noErr ||
      file == nullptr)
    return 3;
  Say("ready");
  int result = 0;
  for (UInt32 n = first; saves == 0 || n < first + saves; ++n) {
    if (Save(*file, kind, n) != noErr) {
      result = 4;
      break;
    }
    Say(std::to_string(n));
  }
  file->Release(nullptr);
  CAudioFileFactory::DisposeAudioFileFactoryStaticInstance();
  return result;
}
