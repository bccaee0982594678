// Test controls of the Media layer. Only tests include this header; Reset() (run before every test)
// returns the layer to its default state.
#pragma once

#include <string>
#include <vector>

#include "Media/MediaUIHooks.h"
#include "System/MacTypes.h"

namespace MediaTesting {

// The next export takes this choice instead of asking the installed hooks (once).
void SetExportChoice(OSType inFormat, const MovieExportSettings& inSettings, const std::string& inPath);
// The default progress answers Cancel once a conversion reaches the fraction (negative: never).
void SetCancelAtFraction(float inFraction);
// The fractions the default progress reported since the last Reset, in order.
std::vector<float> ProgressCalls();
// The offer the last export made (to the scripted choice or to the hooks).
MovieExportOffer LastExportOffer();

// Writes a sine tone of 440 Hz at half of full scale (-6.02 dBFS) in every channel, encoded with the
// libavcodec encoder of that name ("flac", "libmp3lame", "pcm_s16le", "libvorbis", "aac" ...) into the
// container the path's extension names; the channels take FFmpeg's default layout of their count.
// noErr, or paramErr for an unknown encoder or container, or the error of the write.
OSErr MakeToneFile(const std::string& inPath, const std::string& inCodec, UInt32 inChannels, UInt32 inRate,
                   double inSeconds);

// The sonames of the FFmpeg libraries the layer loads on its first use of FFmpeg, in their load order:
// libavutil, libswresample, libavcodec, libavformat.
std::vector<std::string> FFmpegLibraryNames();
// Until Reset the layer uses the four libraries of these names, loaded now (dlopen, every function it calls
// resolved) in place of the process's. False, with the loader's reason, when one does not load or lacks a
// function: the layer then goes on without FFmpeg (with the process's own FFmpeg when the names are not four).
// No movie or encoder of the layer may be open across it.
bool LoadFFmpegFrom(const std::vector<std::string>& inNames, std::string* outReason);

void Reset();

}  // namespace MediaTesting
