// A PlayList initialised for blocks of a number of frames over the player of one file, for the PlayList's
// benchmarks to add their regions to, with as many send slots as asked (none unless asked); emptied, and
// the player let go, at its end.
#pragma once

#include <string>

#include "Files/Files.h"
#include "PlayList/CAudioTrackItem.h"
#include "PlayList/CPlayList.h"

namespace tph::bench {

struct PlayListOverFile {
  CPlayList playList;
  CAudioTrackItem* player = nullptr;
  bool opened = false;  // the player on the file and the PlayList initialised

  PlayListOverFile(const std::string& inPath, UInt32 inBlockFrames, UInt32 inEffectSlots = 0) {
    FSRef ref;
    if (FSPathMakeRef(reinterpret_cast<const UInt8*>(inPath.c_str()), &ref, nullptr) != noErr) return;
    player = new CAudioTrackItem();
    opened = player->Initialize(&ref, 0, 8192) == 0 && playList.Initialize(inEffectSlots, inBlockFrames, 1) == 0;
  }
  ~PlayListOverFile() {
    playList.Lock();
    while (playList.GetTracksCount() > 0) playList.DoRemovePlayListTrack(playList.PlayOrderToTrackID(1), 1);
    playList.Unlock();
    if (player) {
      player->Dispose();
      player->Release(nullptr);
    }
  }
  PlayListOverFile(const PlayListOverFile&) = delete;
  PlayListOverFile& operator=(const PlayListOverFile&) = delete;
};

}  // namespace tph::bench
