/*
 * Keeps the fixed table of export formats and tells which of them can be written here. PCM entries
 * need nothing else; a coded entry counts when both its encoder and its muxer are found by name in
 * the loaded FFmpeg. FitToEncoder then narrows a source's channels and rate to what the found
 * encoder lists.
 */
#include "Media/src/ExportFormats.h"

#include <algorithm>
#include <climits>

namespace platform::media {

namespace {

// Leaves the encoder and muxer names null, so EncoderOf and MuxerOf find nothing for these
// entries.
ExportFormatInfo Pcm(OSType inFormat, const char* inName, const char* inExtension, PcmLayout inLayout) {
  ExportFormatInfo info;
  info.offer.format = inFormat;
  info.offer.name = inName;
  info.offer.extension = inExtension;
  info.pcm = true;
  info.layout = inLayout;
  info.fileType = PcmIsAIFF(inLayout) ? 'AIFF' : 'WAVE';
  return info;
}

// A bit rate of 0 marks a format without that setting, as for FLAC. inAlternative may be null.
ExportFormatInfo Coded(OSType inFormat, const char* inName, const char* inExtension, const char* inEncoder,
                       const char* inAlternative, const char* inMuxer, UInt32 inBitRate) {
  ExportFormatInfo info;
  info.offer.format = inFormat;
  info.offer.name = inName;
  info.offer.extension = inExtension;
  info.offer.hasBitRate = inBitRate != 0;
  info.offer.defaultBitRate = inBitRate;
  info.encoders[0] = inEncoder;
  info.encoders[1] = inAlternative;
  info.muxer = inMuxer;
  return info;
}

}  // namespace

const std::vector<ExportFormatInfo>& ExportFormats() {
  // Built once and constant, so the pointers FindExportFormat returns stay valid while the program
  // runs.
  static const std::vector<ExportFormatInfo> sFormats = {
      Pcm(kMovieExportAIFF16, "AIFF 16-bit", ".aif", PcmLayout::kAIFF16),
      Pcm(kMovieExportAIFF24, "AIFF 24-bit", ".aif", PcmLayout::kAIFF24),
      Pcm(kMovieExportWAVE16, "WAVE 16-bit", ".wav", PcmLayout::kWAVE16),
      Pcm(kMovieExportWAVE24, "WAVE 24-bit", ".wav", PcmLayout::kWAVE24),
      Pcm(kMovieExportWAVEFloat, "WAVE 32-bit float", ".wav", PcmLayout::kWAVEFloat),
      Coded(kMovieExportFLAC, "FLAC", ".flac", "flac", nullptr, "flac", 0),
      Coded(kMovieExportVorbis, "Ogg Vorbis", ".ogg", "libvorbis", nullptr, "ogg", 160000),
      Coded(kMovieExportOpus, "Opus", ".opus", "libopus", nullptr, "opus", 128000),
      Coded(kMovieExportMP3, "MP3", ".mp3", "libmp3lame", nullptr, "mp3", 192000),
      Coded(kMovieExportAAC, "AAC", ".m4a", "aac", "libfdk_aac", "ipod", 192000),
  };
  return sFormats;
}

const ExportFormatInfo* FindExportFormat(OSType inFormat) {
  for (const ExportFormatInfo& info : ExportFormats()) {
    if (info.offer.format == inFormat) return &info;
  }
  return nullptr;
}

const AVCodec* EncoderOf(const ExportFormatInfo& inFormat) {
  if (LoadedFFmpeg() == nullptr) return nullptr;
  // The order is the preference: for AAC, "aac" is looked up first and "libfdk_aac" only if that
  // is absent.
  for (const char* name : inFormat.encoders) {
    if (name == nullptr) continue;
    if (const AVCodec* codec = AV().avcodec_find_encoder_by_name(name)) return codec;
  }
  return nullptr;
}

const AVOutputFormat* MuxerOf(const ExportFormatInfo& inFormat) {
  if (LoadedFFmpeg() == nullptr) return nullptr;
  return inFormat.muxer != nullptr ? AV().av_guess_format(inFormat.muxer, nullptr, nullptr) : nullptr;
}

bool IsOffered(const ExportFormatInfo& inFormat) {
  // The PCM test comes first, so asking about AIFF or WAVE does not load FFmpeg.
  return inFormat.pcm || (EncoderOf(inFormat) != nullptr && MuxerOf(inFormat) != nullptr);
}

void FitToEncoder(const AVCodec* inEncoder, int* ioChannels, int* ioRate) {
  // With channel counts 1 and 2 listed, 6 channels become 2; with 2 alone listed, mono is raised
  // to 2. An encoder without a list gets the source's count, capped at 8.
  if (inEncoder->ch_layouts != nullptr && inEncoder->ch_layouts[0].nb_channels > 0) {
    int below = 0;
    int smallest = INT_MAX;
    for (const AVChannelLayout* l = inEncoder->ch_layouts; l->nb_channels > 0; ++l) {
      if (l->nb_channels <= *ioChannels) below = std::max(below, l->nb_channels);
      smallest = std::min(smallest, l->nb_channels);
    }
    *ioChannels = below > 0 ? below : smallest;
  } else {
    *ioChannels = std::min(*ioChannels, 8);
  }
  // The whole list is scanned because it need not be sorted. With 48000, 24000 and 16000 listed,
  // 44100 becomes 48000, the nearest above, and 96000 becomes 48000, the highest. Without a list
  // the rate stays as it is.
  if (inEncoder->supported_samplerates != nullptr && inEncoder->supported_samplerates[0] > 0) {
    int above = INT_MAX;
    int highest = 0;
    for (const int* r = inEncoder->supported_samplerates; *r > 0; ++r) {
      if (*r == *ioRate) return;
      if (*r > *ioRate) above = std::min(above, *r);
      highest = std::max(highest, *r);
    }
    *ioRate = above != INT_MAX ? above : highest;
  }
}

}  // namespace platform::media
