// The formats an export offers: the layer's own AIFF and WAVE files, and the formats whose encoder and
// muxer the installed FFmpeg provides, with the channels and rates each encoder takes.
#pragma once

#include <vector>

#include "Media/MediaUIHooks.h"
#include "Media/src/FFmpeg.h"
#include "Media/src/PcmHeader.h"

namespace platform::media {

struct ExportFormatInfo {
  MovieExportFormat offer;
  bool pcm = false;
  PcmLayout layout = PcmLayout::kAIFF16;
  const char* encoders[2] = {nullptr, nullptr};  // FFmpeg's names, the first installed one is used
  const char* muxer = nullptr;
  OSType fileType = 0;  // the Finder type (AIFF and WAVE), else none
};

// Every format the layer knows, in the chooser's order.
const std::vector<ExportFormatInfo>& ExportFormats();
const ExportFormatInfo* FindExportFormat(OSType inFormat);
// The installed encoder and muxer of a format that needs them (null: not offered).
const AVCodec* EncoderOf(const ExportFormatInfo& inFormat);
const AVOutputFormat* MuxerOf(const ExportFormatInfo& inFormat);
bool IsOffered(const ExportFormatInfo& inFormat);

// The channels and rate the encoder writes for a source of these: the source's own where the encoder
// takes them, else the nearest it takes (fewer channels, the next higher rate, else its highest).
void FitToEncoder(const AVCodec* inEncoder, int* ioChannels, int* ioRate);

}  // namespace platform::media
