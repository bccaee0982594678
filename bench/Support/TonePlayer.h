// A PlayList region's file player on a stereo tone file at 44.1 kHz, written into a fresh folder of the
// benchmark's with the audio file factory set up there; and its end (the player, the factory, the folder).
#pragma once

#include <filesystem>
#include <string>

#include "AudioFiles/CAudioFileFactory.h"
#include "PlayList/CAudioTrackItem.h"
#include "Support/LongAudioFile.h"

namespace tph::bench {

inline CAudioTrackItem* OpenTonePlayer(const char* inBenchName, UInt32 inFrames, std::string& outFolder) {
  outFolder = MakeBenchFolder(inBenchName);
  if (outFolder.empty() || !MakeFactoryIn(outFolder)) return nullptr;
  const std::string path = outFolder + "/tone.wav";
  FSRef ref;
  if (!WriteToneWAVE(path, 44100, inFrames) ||
      FSPathMakeRef(reinterpret_cast<const UInt8*>(path.c_str()), &ref, nullptr) != noErr)
    return nullptr;
  auto* player = new CAudioTrackItem();
  if (player->Initialize(&ref, 0, 8192) != 0) {
    player->Release(nullptr);
    return nullptr;
  }
  return player;
}

inline void CloseTonePlayer(CAudioTrackItem* inPlayer, const std::string& inFolder) {
  if (inPlayer) {
    inPlayer->Dispose();
    inPlayer->Release(nullptr);
  }
  CAudioFileFactory::DisposeAudioFileFactoryStaticInstance();
  std::error_code error;
  std::filesystem::remove_all(inFolder, error);
}

}  // namespace tph::bench
