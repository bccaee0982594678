// Interoperability with other programs' readers and writers: the files written here in every format and
// sample code are read by sox, sndfile-info, ffprobe/ffmpeg and libsndfile with the same rate, channel
// count, frame count and samples (and, through libsndfile, the same cue points and loops); the WAVE and
// AIFF files they write are read here with the same samples, markers and loops, and every file they write
// in a format the program reads opens through the audio file factory with the samples they decode; files
// of libavcodec's encoders imported as movies, and the AIFF and WAVE exports of movies, open in the
// program's readers. A test whose tool is not installed is skipped.
#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "AudioFileFactoryFixture.h"
#include "AudioFiles/CAppSpecificChunk.h"
#include "AudioFiles/CAudioFileAIFFSampleData.h"
#include "AudioFiles/CAudioFileHeader.h"
#include "AudioFiles/CAudioFileSDIISampleData.h"
#include "AudioFiles/CAudioFileWAVESampleData.h"
#include "AudioFiles/CEditParameters.h"
#include "AudioFiles/EditOpCodes.h"
#include "Core/EditModel/CAudioFilePrms.h"
#include "Core/EditModel/CAudioLoop.h"
#include "Core/EditModel/CAudioSelection.h"
#include "Core/Utilities/CQTUtilities.h"
#include "Support/AudioFileHandleSupport.h"
#include "Support/AudioFileTestSupport.h"
#include "Support/FilesTestSupport.h"
#include "Support/MovieTestSupport.h"
#include "Support/PhysicalFileDoubles.h"
#include "Support/PlatformSandbox.h"
#include "Support/ToolRunner.h"

namespace tph::test {
namespace {

using Channels = std::vector<std::vector<float>>;

// A signal that uses the whole range, with full-scale peaks of both signs.
Channels TestSignal(UInt16 inChannels, UInt32 inFrames) {
  // One inner vector of inFrames zeros per channel, so a request for no frames still gives the
  // right number of (empty) channels.
  Channels out(inChannels, std::vector<float>(inFrames));
  // Channel c runs at c + 1 times the base frequency, so swapped or merged channels show up in a
  // comparison. The sine peaks at 0.9 and the bump on frames 0, 17, 34 and so on adds 0.099, which
  // keeps the sum within 0.999. Frame 0 of channel 0 is 0.9 x sin(0.05) + 0.099, about 0.144.
  for (UInt16 c = 0; c < inChannels; ++c)
    for (UInt32 i = 0; i < inFrames; ++i)
      out[c][i] = float(0.9 * std::sin(0.05 * (i + 1) * (c + 1)) + (i % 17 == 0 ? 0.099 : 0.0));
  // The peaks sit in frames 1 and 2 of the first channel, so at least three frames are needed.
  // Integer codings have no value for +1.0 (the highest 16-bit sample is 32767 / 32768), so code
  // that writes this signal has to limit it or scale it first.
  if (inFrames > 2) {
    out[0][1] = 1.0f;
    out[0][2] = -1.0f;
  }
  return out;
}

// A new coder for the caller to own. Any type other than 'WAVE' and 'Sd2f' gets the AIFF coder,
// which also serves the AIFC codings: float and byte order are not chosen here but come from the
// parameters given to Initialize.
std::unique_ptr<CAudioFileSampleData> CoderFor(OSType inType) {
  if (inType == 'WAVE') return std::make_unique<CAudioFileWAVESampleData>();
  if (inType == 'Sd2f') return std::make_unique<CAudioFileSDIISampleData>();
  return std::make_unique<CAudioFileAIFFSampleData>();
}

// Compares channel by channel with an absolute tolerance. The test is "greater than", so a
// tolerance of 0 demands equal values. The ASSERTs on the sizes leave this helper only; the
// calling test goes on with its next step.
void ExpectSameSamples(const Channels& inExpected, const Channels& inActual, const std::string& inWho,
                       float inTolerance = 1e-6f) {
  ASSERT_EQ(inExpected.size(), inActual.size()) << inWho;
  for (size_t c = 0; c < inExpected.size(); ++c) {
    ASSERT_EQ(inExpected[c].size(), inActual[c].size()) << inWho << " channel " << c;
    // Counted anew for each channel.
    size_t wrong = 0;
    for (size_t i = 0; i < inExpected[c].size(); ++i)
      if (std::fabs(inExpected[c][i] - inActual[c][i]) > inTolerance) {
        // The first three differences of a channel are printed in full and the rest are just
        // counted, so a wholly wrong file does not flood the log; the EXPECT after the loop then
        // gives the total.
        if (wrong++ < 3)
          ADD_FAILURE() << inWho << " channel " << c << " frame " << i << ": " << inExpected[c][i] << " vs "
                        << inActual[c][i];
      }
    EXPECT_EQ(wrong, 0u) << inWho;
  }
}

// How samples are stored in a file. In the tables here order 1 goes with the big-endian files
// (AIFF, Sound Designer II) and 2 with the little-endian ones (WAVE, 'sowt'); floats is 1 only
// together with 32 bits.
struct Coding {
  const char* name;
  OSType type;
  UInt16 bits;
  UInt8 floats;
  SInt32 order;
};

// The AIFC variants have no type of their own: they are 'AIFF' with floats set ('fl32') or with
// order 2 ('sowt'). Sound Designer II is left to a test of its own, since its parameters live in a
// resource fork and not in the data file.
const Coding kCodings[] = {
    {"WAVE 8", 'WAVE', 8, 0, 2},        {"WAVE 16", 'WAVE', 16, 0, 2},      {"WAVE 24", 'WAVE', 24, 0, 2},
    {"WAVE 32", 'WAVE', 32, 0, 2},      {"WAVE float", 'WAVE', 32, 1, 2},   {"AIFF 8", 'AIFF', 8, 0, 1},
    {"AIFF 16", 'AIFF', 16, 0, 1},      {"AIFF 24", 'AIFF', 24, 0, 1},      {"AIFF 32", 'AIFF', 32, 0, 1},
    {"AIFC fl32", 'AIFF', 32, 1, 1},    {"AIFC sowt 16", 'AIFF', 16, 0, 2}, {"AIFC sowt 24", 'AIFF', 24, 0, 2},
    {"AIFC sowt 32", 'AIFF', 32, 0, 2},
};

// WriteOurs and ReadOurs drive the header and coder classes directly on a disk file, without the
// factory. Both return values, so they check with EXPECT, because ASSERT compiles only in
// functions returning void; after a failed step they carry on, and the caller judges the result.
class AudioFileInterop : public PlatformSandbox {
protected:
  // Writes a file as the program does: the header, the coded samples from the sound start, then the
  // markers and regions and the header again (which then counts them).
  std::string WriteOurs(const std::string& inName, OSType inType, const CAudioFilePrms& inPrms, const Channels& inSamples,
                        const CAppSpecificChunk* inChunk = nullptr) {
    const std::string path = Path(inName);
    // A Sound Designer II file keeps its sample rate, sample size and channel count in resources,
    // so it has to be created with a resource fork; for the other types an empty file will do. The
    // name is widened character by character, which is right for ASCII names.
    if (inType == 'Sd2f') {
      FSRef parent = RefOf(Path(""));
      HFSUniStr255 name = Uni(std::u16string(inName.begin(), inName.end()));
      EXPECT_EQ(FSCreateResourceFile(&parent, name.length, name.unicode, 0, nullptr, 0, nullptr, nullptr, nullptr),
                noErr);
    } else {
      SandboxHome::WriteFile(path, "");
    }
    DiskPhysicalFile file;
    EXPECT_EQ(file.Open(RefOf(path)), noErr);
    // The header takes the caller's parameters, loop included, so these must be complete before
    // WriteOurs is called. It is saved before the samples because their write below takes its
    // offset from GetSoundStartMarker.
    CAudioFileHeader* header = file.Attach(inType, &inPrms);
    EXPECT_EQ(header->Save(), noErr);
    std::unique_ptr<CAudioFileSampleData> coder = CoderFor(inType);
    EXPECT_EQ(coder->Initialize(file.Prms()), noErr);
    const UInt32 frames = inPrms.GetNumOfFrames();
    // Room for all interleaved samples in the file's coding: 301 stereo frames of 24 bits take 301
    // x 2 x 3 = 1806 bytes.
    std::vector<char> data(size_t(frames) * inPrms.GetNumOfChannels() * inPrms.GetNumOfBytesPerSample());
    std::vector<const float*> buffers;
    // The pointers lead into the caller's vectors. PutData is told the channel and frame counts of
    // inPrms, so inSamples must hold at least that many channels and frames.
    for (const auto& channel : inSamples) buffers.push_back(channel.data());
    coder->PutData(buffers.data(), inPrms.GetNumOfChannels(), frames, 0, data.data(), 0, false);
    UInt32 actual = 0;
    EXPECT_EQ(file.WriteOrigSync(data.data(), UInt32(data.size()), &actual, header->GetSoundStartMarker()), noErr);
    // Without a chunk the header saved above stays as it is. SaveAppChunk takes a non-const
    // pointer, hence the cast.
    if (inChunk != nullptr) {
      EXPECT_EQ(header->SaveAppChunk(const_cast<CAppSpecificChunk*>(inChunk)), noErr);
      EXPECT_EQ(header->Save(), noErr);
    }
    return path;
  }

  // What ReadOurs found. When result is not noErr the other members keep their initial state: no
  // samples and a null chunk. Tests that look at markers therefore assert both the result and the
  // chunk first.
  struct Read {
    SInt16 result = 0;
    CAudioFilePrms prms;
    Channels samples;
    std::unique_ptr<CAppSpecificChunk> chunk;
  };
  // Reads a file as the program does.
  Read ReadOurs(const std::string& inPath, OSType inType) {
    Read read;
    DiskPhysicalFile file;
    EXPECT_EQ(file.Open(RefOf(inPath), fsRdPerm), noErr);
    // Attached without parameters, unlike in WriteOurs: Load has to find them in the file, so that
    // a wrong header cannot be hidden by values the test already knows.
    CAudioFileHeader* header = file.Attach(inType);
    read.result = header->Load();
    if (read.result != noErr) return read;
    // Copied out by value, because the file object is local and ends with this function.
    read.prms = *file.Prms();
    const UInt32 frames = read.prms.GetNumOfFrames();
    const UInt16 channels = read.prms.GetNumOfChannels();
    std::vector<char> data(size_t(frames) * channels * read.prms.GetNumOfBytesPerSample());
    UInt32 actual = 0;
    EXPECT_EQ(file.ReadOrigSync(data.data(), UInt32(data.size()), &actual, header->GetSoundStartMarker()), noErr);
    std::unique_ptr<CAudioFileSampleData> coder = CoderFor(inType);
    EXPECT_EQ(coder->Initialize(file.Prms()), noErr);
    // The coder writes through raw pointers, so the vectors must have their full size before the
    // pointers are taken and must not be resized until GetData has returned.
    read.samples.assign(channels, std::vector<float>(frames));
    std::vector<float*> buffers;
    for (auto& channel : read.samples) buffers.push_back(channel.data());
    UInt32 framesRead = 0;
    coder->GetData(buffers.data(), channels, frames, 0, data.data(), UInt32(data.size()), 0, &framesRead, false);
    EXPECT_EQ(framesRead, frames);
    // The unique_ptr takes over the chunk that LoadAppChunk returns.
    read.chunk.reset(header->LoadAppChunk());
    return read;
  }

  // Turns a table row into file parameters. No loop is set here; a test that wants one adds it to
  // the result before writing.
  static CAudioFilePrms Prms(const Coding& inCoding, UInt16 inChannels, UInt32 inFrames, float inRate) {
    CAudioFilePrms prms;
    prms.SetNumOfChannels(inChannels);
    prms.SetNumOfFrames(inFrames);
    prms.SetBitPerSample(inCoding.bits);
    prms.Set32BitsAreFloats(inCoding.floats);
    prms.SetByteOrder(inCoding.order);
    prms.SetSamplingFreq(inRate);
    prms.SetFileType(inCoding.type);
    return prms;
  }
};

// --- Files written here, read elsewhere --------------------------------------------------------------

TEST_F(AudioFileInterop, OurFilesReadTheSameInSox) {
  if (!HaveTool("sox")) GTEST_SKIP() << "sox is not installed";
  // Numbers the files, so that two codings with the same extension do not write to the same path.
  int n = 0;
  for (const Coding& coding : kCodings) {
    for (UInt16 channels : {UInt16(1), UInt16(2)}) {
      SCOPED_TRACE(std::string(coding.name) + (channels == 1 ? " mono" : " stereo"));
      // An odd count: 8-bit mono gives 301 bytes and 24-bit mono 903, so the sample chunk ends on
      // an odd byte and needs the pad byte that both RIFF and AIFF ask for.
      const UInt32 frames = 301;
      const CAudioFilePrms prms = Prms(coding, channels, frames, 48000.0f);
      const std::string path = WriteOurs("sox" + std::to_string(n++) + (coding.type == 'WAVE' ? ".wav" : ".aif"),
                                         coding.type, prms, TestSignal(channels, frames));
      // The reference is the file as read back here, not the signal that went in. An 8-bit file
      // may be off from the signal by a whole quantisation step, but both readers must see the
      // same stored values.
      Read ours = ReadOurs(path, coding.type);
      ASSERT_EQ(ours.result, noErr);
      int status = 0;
      // sox warns that a float WAVE's 'fmt ' chunk lacks the extension size field, and reads it.
      EXPECT_EQ(LastLine(RunCommand("sox --i -r " + path + " 2>&1", &status)), "48000\n");
      // Warnings are merged into the output and come before the answer, so only the last line is
      // compared; it still carries its newline. The -s query counts samples per channel, that is
      // frames, and so is not multiplied by the channel count.
      EXPECT_EQ(LastLine(RunCommand("sox --i -c " + path + " 2>&1")), std::to_string(channels) + "\n");
      EXPECT_EQ(LastLine(RunCommand("sox --i -s " + path + " 2>&1")), std::to_string(frames) + "\n");
      // Asks for headerless little-endian 32-bit floats on standard output. Messages are sent away
      // rather than merged here, since any text in the stream would be taken for samples.
      const std::string raw = RunCommand("sox -V1 " + path + " -t raw -e floating-point -b 32 -L - 2>/dev/null", &status);
      ASSERT_EQ(status, 0);
      ExpectSameSamples(ours.samples, Deinterleave(raw, channels), "sox");
    }
  }
}

TEST_F(AudioFileInterop, OurFilesReadTheSameInFFmpeg) {
  if (!HaveTool("ffprobe") || !HaveTool("ffmpeg")) GTEST_SKIP() << "ffprobe or ffmpeg is not installed";
  int n = 0;
  for (const Coding& coding : kCodings) {
    // FFmpeg reads every 'sowt' file as 16-bit samples (its own writer uses 'sowt' for 16 bits only).
    if (coding.order == 2 && coding.type == 'AIFF' && coding.bits != 16) continue;
    for (UInt16 channels : {UInt16(1), UInt16(2)}) {
      SCOPED_TRACE(std::string(coding.name) + (channels == 1 ? " mono" : " stereo"));
      // Odd again, for the pad byte: 257 bytes of 8-bit mono.
      const UInt32 frames = 257;
      const CAudioFilePrms prms = Prms(coding, channels, frames, 22050.0f);
      const std::string path = WriteOurs("ff" + std::to_string(n++) + (coding.type == 'WAVE' ? ".wav" : ".aif"),
                                         coding.type, prms, TestSignal(channels, frames));
      Read ours = ReadOurs(path, coding.type);
      ASSERT_EQ(ours.result, noErr);
      // The stream's duration is counted in its time base, which for PCM in these containers is
      // one frame, so duration_ts can be compared with the frame count directly. The output
      // options give plain key=value lines for ValueOf to search.
      const std::string probe =
          RunCommand("ffprobe -v error -show_entries stream=sample_rate,channels,duration_ts -of default=nw=1 " + path);
      EXPECT_EQ(ValueOf(probe, "sample_rate", '='), "22050");
      EXPECT_EQ(ValueOf(probe, "channels", '='), std::to_string(channels));
      EXPECT_EQ(ValueOf(probe, "duration_ts", '='), std::to_string(frames));
      int status = 0;
      // Raw 32-bit floats leave FFmpeg without a further rounding, in the interleaved order
      // Deinterleave expects.
      const std::string raw = RunCommand("ffmpeg -v error -i " + path + " -f f32le -acodec pcm_f32le - 2>/dev/null", &status);
      ASSERT_EQ(status, 0);
      ExpectSameSamples(ours.samples, Deinterleave(raw, channels), "ffmpeg");
    }
  }
}

TEST_F(AudioFileInterop, OurFilesReadTheSameInLibsndfileWithTheirCuePointsAndLoops) {
  // Only the command-line tool is optional. The library itself is linked into the test, so the
  // checks further down run in any case.
  const bool haveInfo = HaveTool("sndfile-info");
  int n = 0;
  for (const Coding& coding : kCodings) {
    SCOPED_TRACE(coding.name);
    const UInt32 frames = 1001;  // odd: 8-bit mono data ends on an odd byte
    // Stereo would make the 8-bit data even (2002 bytes) and lose the odd ending, hence mono for
    // that size.
    const UInt16 channels = coding.bits == 8 ? 1 : 2;
    CAudioFilePrms prms = Prms(coding, channels, frames, 96000.0f);
    // The two containers get different loop modes, so that the mode check below proves the mode
    // was stored and not just a default read back.
    CAudioLoop loop(100, 800, coding.type == 'WAVE' ? kLoopForwardBackward : kLoopForward);
    // The loop travels in the parameters and is written with the header, while markers and regions
    // travel in the chunk. Both have to be ready before WriteOurs.
    prms.SetAudioLoop(&loop);
    CAppSpecificChunk chunk(1);
    AddMarker(chunk, 10, "first");
    AddMarker(chunk, 500, "second");
    AddRegion(chunk, 600, 900, "region");
    const std::string path = WriteOurs("sf" + std::to_string(n++) + (coding.type == 'WAVE' ? ".wav" : ".aif"),
                                       coding.type, prms, TestSignal(channels, frames), &chunk);
    Read ours = ReadOurs(path, coding.type);
    ASSERT_EQ(ours.result, noErr);
    // The chunk is dereferenced next, so a file without one must end the test here.
    ASSERT_NE(ours.chunk, nullptr);
    EXPECT_EQ(ours.chunk->GetMarkersCount(), 2);
    EXPECT_EQ(ours.chunk->GetRegionsCount(), 1);

    if (haveInfo) {
      const std::string info = RunCommand("sndfile-info " + path + " 2>&1");
      EXPECT_EQ(ValueOf(info, "Sample Rate", ':'), "96000");
      EXPECT_EQ(ValueOf(info, "Frames", ':'), std::to_string(frames));
      EXPECT_EQ(ValueOf(info, "Channels", ':'), std::to_string(channels));
      // Matches both "Error" and "error".
      EXPECT_EQ(info.find("rror"), std::string::npos) << info;
    }

    // libsndfile wants the format field at zero when it opens a file with a header for reading, so
    // the structure is cleared first.
    SF_INFO sfInfo{};
    SNDFILE* sf = sf_open(path.c_str(), SFM_READ, &sfInfo);
    // With no handle to ask, sf_strerror(nullptr) gives the reason the last open failed.
    ASSERT_NE(sf, nullptr) << sf_strerror(nullptr);
    EXPECT_EQ(sfInfo.samplerate, 96000);
    EXPECT_EQ(sfInfo.channels, channels);
    EXPECT_EQ(sfInfo.frames, sf_count_t(frames));
    std::vector<float> interleaved(size_t(frames) * channels);
    EXPECT_EQ(sf_readf_float(sf, interleaved.data(), frames), sf_count_t(frames));
    Channels theirs(channels);
    // Sample i belongs to channel i % channels: in stereo, sample 5 is frame 2 of the right
    // channel. Appending in file order keeps the frames in order.
    for (size_t i = 0; i < interleaved.size(); ++i) theirs[i % channels].push_back(interleaved[i]);
    ExpectSameSamples(ours.samples, theirs, "libsndfile");
    SF_INSTRUMENT instrument{};
    // Both are ASSERTs because loops[0] has a meaning only when the command succeeded and counted
    // a loop.
    ASSERT_EQ(sf_command(sf, SFC_GET_INSTRUMENT, &instrument, sizeof instrument), SF_TRUE);
    ASSERT_EQ(instrument.loop_count, 1);
    EXPECT_EQ(instrument.loops[0].start, 100u);
    EXPECT_EQ(instrument.loops[0].mode, coding.type == 'WAVE' ? SF_LOOP_ALTERNATING : SF_LOOP_FORWARD);
    // 'smpl' stores the loop end as given; libsndfile counts it as the last frame played and adds one.
    EXPECT_EQ(instrument.loops[0].end, coding.type == 'WAVE' ? 801u : 800u);
    if (coding.type == 'WAVE') {
      SF_CUES cues{};
      ASSERT_EQ(sf_command(sf, SFC_GET_CUE, &cues, sizeof cues), SF_TRUE);
      // Two markers and one region give three cue points, since a region is stored with a cue
      // point at its start, frame 600. Its end at 900 is not looked at here.
      ASSERT_EQ(cues.cue_count, 3u);
      EXPECT_EQ(cues.cue_points[0].sample_offset, 10u);
      EXPECT_EQ(cues.cue_points[1].sample_offset, 500u);
      EXPECT_EQ(cues.cue_points[2].sample_offset, 600u);
    }
    sf_close(sf);
  }
}

// Sound Designer II files have no float coding in these tests, so the three integer sizes are
// tried, in stereo and big-endian.
TEST_F(AudioFileInterop, OurSoundDesignerFilesReadTheSameInLibsndfile) {
  for (UInt16 bits : {UInt16(8), UInt16(16), UInt16(24)}) {
    SCOPED_TRACE(bits);
    const Coding coding{"SDII", 'Sd2f', bits, 0, 1};
    const CAudioFilePrms prms = Prms(coding, 2, 400, 44100.0f);
    const std::string path = WriteOurs("take" + std::to_string(bits) + ".sd2", 'Sd2f', prms, TestSignal(2, 400));
    Read ours = ReadOurs(path, 'Sd2f');
    ASSERT_EQ(ours.result, noErr);
    SF_INFO sfInfo{};
    SNDFILE* sf = sf_open(path.c_str(), SFM_READ, &sfInfo);
    // Skipping returns from the whole test, so the remaining sizes are not tried either. By then
    // the file has already been written and read back here without an error.
    if (sf == nullptr) GTEST_SKIP() << "this libsndfile does not read Sound Designer II sidecars: " << sf_strerror(nullptr);
    EXPECT_EQ(sfInfo.samplerate, 44100);
    EXPECT_EQ(sfInfo.channels, 2);
    EXPECT_EQ(sfInfo.frames, 400);
    // 400 frames of two channels; sf_readf_float counts frames, not single samples.
    std::vector<float> interleaved(800);
    EXPECT_EQ(sf_readf_float(sf, interleaved.data(), 400), 400);
    Channels theirs(2);
    for (size_t i = 0; i < interleaved.size(); ++i) theirs[i % 2].push_back(interleaved[i]);
    ExpectSameSamples(ours.samples, theirs, "libsndfile");
    sf_close(sf);
  }
}

// --- Files written elsewhere, read here --------------------------------------------------------------

struct ForeignFile {
  // One file made by another program, together with what the reader here must report about it. The
  // same rows drive the test through a handle and the one through the factory.
  const char* name;
  std::string command;  // writes %s; empty: libsndfile writes it here in sfFormat
  OSType type;
  // 0 in the A-law rows, where it is not compared: those files are refused before their properties
  // are checked.
  UInt16 bits;
  UInt8 floats;
  UInt16 channels;
  UInt32 rate;
  // The code that opening the file must return: noErr, or the error with which it is refused.
  SInt16 result;
  int sfFormat = 0;
  // Headerless samples: the byte order the file is read with (kByteOrderLittleEndian ...), and the options
  // with which sox reads it; 0 for a file with a header.
  SInt32 rawOrder = 0;
  const char* soxRawInput = "";
};

// The files sox and ffmpeg write in the formats and sample codings the program reads: sox and ffmpeg
// write every WAVE of more than 16 bits, and ffmpeg also its float and high-rate files, in the extensible
// form. The A-law files are refused.
std::vector<ForeignFile> SoxAndFFmpegFiles() {
  // The source gives 0.05 s, so 2205 frames at 44.1 kHz and 4800 at 96 kHz. It is mono, and "-ac
  // 2" copies it to both sides; the stereo files from sox, with a different frequency on each
  // side, are the ones that would reveal swapped channels.
  const std::string sine = "-f lavfi -i sine=f=440:d=0.05:sample_rate=44100";
  const std::string sine96 = "-f lavfi -i sine=f=440:d=0.05:sample_rate=96000";
  // A command must contain "%s" once, since WriteForeign replaces the first one it finds. The
  // options fix the coding, while the container of the WAVE files follows from the extension of
  // the path put in.
  return {
      {"sox WAVE 16", "sox -n -r 44100 -c 2 -b 16 -e signed %s synth 0.05 sine 440 sine 660", 'WAVE', 16, 0, 2, 44100,
       noErr},
      {"sox WAVE 8", "sox -n -r 44100 -c 1 -b 8 -e unsigned %s synth 0.05 sine 440", 'WAVE', 8, 0, 1, 44100, noErr},
      {"sox WAVE 24, extensible", "sox -n -r 44100 -c 2 -b 24 %s synth 0.05 sine 440 sine 330", 'WAVE', 24, 0, 2, 44100,
       noErr},
      {"sox WAVE 32, extensible", "sox -n -r 48000 -c 1 -b 32 -e signed %s synth 0.05 sine 440", 'WAVE', 32, 0, 1,
       48000, noErr},
      {"sox WAVE float", "sox -n -r 96000 -c 1 -b 32 -e floating-point %s synth 0.05 sine 440", 'WAVE', 32, 1, 1, 96000,
       noErr},
      {"sox WAVE A-law", "sox -n -r 8000 -c 1 -e a-law %s synth 0.05 sine 440", 'WAVE', 0, 0, 1, 8000,
       kWAVEFormatTagErr},
      {"sox AIFF 24", "sox -n -r 44100 -c 2 -b 24 %s synth 0.05 sine 440 sine 330", 'AIFF', 24, 0, 2, 44100, noErr},
      {"sox AIFF 16", "sox -n -r 22050 -c 2 -b 16 %s synth 0.05 sine 440 sine 330", 'AIFF', 16, 0, 2, 22050, noErr},
      {"sox AIFF 32", "sox -n -r 44100 -c 1 -b 32 %s synth 0.05 sine 440", 'AIFF', 32, 0, 1, 44100, noErr},
      {"sox AIFF 8", "sox -n -r 44100 -c 1 -b 8 %s synth 0.05 sine 440", 'AIFF', 8, 0, 1, 44100, noErr},
      {"ffmpeg WAVE u8", "ffmpeg -v error -y " + sine + " -c:a pcm_u8 %s", 'WAVE', 8, 0, 1, 44100, noErr},
      {"ffmpeg WAVE s16 stereo", "ffmpeg -v error -y " + sine + " -ac 2 -c:a pcm_s16le %s", 'WAVE', 16, 0, 2, 44100,
       noErr},
      {"ffmpeg WAVE s16 at 96 kHz, extensible", "ffmpeg -v error -y " + sine96 + " -ac 2 -c:a pcm_s16le %s", 'WAVE', 16,
       0, 2, 96000, noErr},
      {"ffmpeg WAVE s24 mono, extensible", "ffmpeg -v error -y " + sine + " -c:a pcm_s24le %s", 'WAVE', 24, 0, 1, 44100,
       noErr},
      {"ffmpeg WAVE s32 mono, extensible", "ffmpeg -v error -y " + sine + " -c:a pcm_s32le %s", 'WAVE', 32, 0, 1, 44100,
       noErr},
      {"ffmpeg WAVE f32 mono, extensible", "ffmpeg -v error -y " + sine + " -c:a pcm_f32le %s", 'WAVE', 32, 1, 1, 44100,
       noErr},
      {"ffmpeg WAVE f32 stereo at 96 kHz, extensible", "ffmpeg -v error -y " + sine96 + " -ac 2 -c:a pcm_f32le %s",
       'WAVE', 32, 1, 2, 96000, noErr},
      {"ffmpeg WAVE s24 stereo, extensible", "ffmpeg -v error -y " + sine + " -ac 2 -c:a pcm_s24le %s", 'WAVE', 24, 0, 2,
       44100, noErr},
      {"ffmpeg WAVE A-law", "ffmpeg -v error -y " + sine + " -c:a pcm_alaw %s", 'WAVE', 0, 0, 1, 44100,
       kWAVEFormatTagErr},
      {"ffmpeg AIFF s16", "ffmpeg -v error -y " + sine + " -ac 2 -c:a pcm_s16be -f aiff %s", 'AIFF', 16, 0, 2, 44100,
       noErr},
      {"ffmpeg AIFF s24", "ffmpeg -v error -y " + sine + " -c:a pcm_s24be -f aiff %s", 'AIFF', 24, 0, 1, 44100, noErr},
      {"ffmpeg AIFC fl32", "ffmpeg -v error -y " + sine + " -ac 2 -c:a pcm_f32be -f aiff %s", 'AIFF', 32, 1, 2, 44100,
       noErr},
      {"ffmpeg AIFC sowt", "ffmpeg -v error -y " + sine + " -ac 2 -c:a pcm_s16le -f aiff %s", 'AIFF', 16, 0, 2, 44100,
       noErr},
  };
}

// Searching backwards from position 0 can match only at the start, which makes this a prefix test.
// Rows written by libsndfile have an empty command and give false.
bool IsFFmpegFile(const ForeignFile& inFile) { return inFile.command.rfind("ffmpeg", 0) == 0; }

// sox, and ffmpeg where no "-f" is given, choose the container by this extension, so it decides
// what gets written. Headerless 'BIN ' files fall through to ".raw".
std::string ForeignExtension(OSType inType) {
  return inType == 'WAVE' ? ".wav" : inType == 'AIFF' ? ".aif" : inType == 'Sd2f' ? ".sd2" : ".raw";
}

// Writes the file: the command, or libsndfile here from the test signal. False (with the failure
// added) when the writer fails.
bool WriteForeign(const ForeignFile& inFile, const std::string& inPath) {
  if (inFile.command.empty()) {
    SF_INFO info{};
    info.samplerate = int(inFile.rate);
    info.channels = inFile.channels;
    info.format = inFile.sfFormat;
    SNDFILE* sf = sf_open(inPath.c_str(), SFM_WRITE, &info);
    if (sf == nullptr) {
      ADD_FAILURE() << "libsndfile does not write " << inFile.name << ": " << sf_strerror(nullptr);
      return false;
    }
    // 0.05 s at 44.1 kHz, the length of most of the sox and ffmpeg files; the count stays the same
    // at other rates.
    const UInt32 frames = 2205;
    const Channels signal = TestSignal(inFile.channels, frames);
    std::vector<float> interleaved;
    // Scaled down so that the full-scale peaks become +0.75 and -0.75: integer codings cannot hold
    // +1.0, and what libsndfile does at the limit is not the subject here.
    for (UInt32 i = 0; i < frames; ++i)
      for (const auto& channel : signal) interleaved.push_back(channel[i] * 0.75f);
    // The count is in frames. The file is closed before the result is judged, on success and on
    // failure alike, because closing completes the header that the readers depend on.
    const bool written = sf_writef_float(sf, interleaved.data(), frames) == sf_count_t(frames);
    sf_close(sf);
    EXPECT_TRUE(written) << inFile.name;
    return written;
  }
  std::string command = inFile.command;
  // The command must hold the placeholder: without one, find returns npos and replace throws.
  command.replace(command.find("%s"), 2, inPath);
  int status = 0;
  RunCommand(command + " 2>&1", &status);
  if (status != 0) ADD_FAILURE() << command;
  return status == 0;
}

// Every frame of a handle, read synchronously in blocks of 1000 frames, as a reader would ask.
Channels ReadAllFrames(CAudioFile* inHandle, UInt16 inChannels) {
  // Sized from the handle's own frame count, so callers compare that count with the reference
  // separately.
  Channels out(inChannels, std::vector<float>(inHandle->GetNumOfFrames()));
  for (UInt32 at = 0; at < inHandle->GetNumOfFrames(); at += 1000) {
    // Room for at most two channels. In mono inChannels - 1 is 0, so both entries point at the one
    // channel; in stereo the second entry is the right channel.
    float* buffers[2] = {out[0].data() + at, out[inChannels - 1].data() + at};
    UInt32 read = 0;
    // The last block is shortened to what is left: 2205 frames are read as 1000, 1000 and 205. A
    // read that delivers less than asked counts as a failure.
    const UInt32 count = std::min<UInt32>(1000, inHandle->GetNumOfFrames() - at);
    EXPECT_EQ(inHandle->ReadSync(buffers, inChannels, count, &read, at, 0, 1), noErr);
    EXPECT_EQ(read, count);
  }
  return out;
}

// The samples as sox reads them (as 32-bit floats).
Channels SoxDecoded(const std::string& inPath, const ForeignFile& inFile) {
  // The raw input options stand before the path because sox applies format options to the file
  // that follows them. They are empty for files with a header, which sox then identifies itself.
  int status = 0;
  const std::string raw = RunCommand(std::string("sox -V1 ") + inFile.soxRawInput + " " + inPath +
                                         " -t raw -e floating-point -b 32 -L - 2>/dev/null",
                                     &status);
  EXPECT_EQ(status, 0);
  return Deinterleave(raw, inFile.channels);
}

Channels FFmpegDecoded(const std::string& inPath, UInt16 inChannels) {
  int status = 0;
  const std::string raw = RunCommand("ffmpeg -v error -i " + inPath + " -f f32le -acodec pcm_f32le - 2>/dev/null", &status);
  EXPECT_EQ(status, 0);
  return Deinterleave(raw, inChannels);
}

Channels LibsndfileDecoded(const std::string& inPath, UInt16 inChannels) {
  SF_INFO info{};
  SNDFILE* sf = sf_open(inPath.c_str(), SFM_READ, &info);
  EXPECT_NE(sf, nullptr) << sf_strerror(nullptr);
  // Gives empty channels in the right number, so that callers may still index the first one and
  // fail on the frame count instead.
  if (sf == nullptr) return Channels(inChannels);
  // inChannels must be the file's own channel count, because sf_readf_float fills info.frames
  // times the channels of the file.
  std::vector<float> interleaved(size_t(info.frames) * inChannels);
  EXPECT_EQ(sf_readf_float(sf, interleaved.data(), info.frames), info.frames);
  sf_close(sf);
  Channels out(inChannels);
  for (size_t i = 0; i < interleaved.size(); ++i) out[i % inChannels].push_back(interleaved[i]);
  return out;
}

// Through an audio-file handle, as the program reads them: the extensible WAVE form included, with exactly
// the samples sox reads.
TEST_F(AudioFileInterop, FilesWrittenBySoxAndFFmpegReadThroughAHandleAsSoxReadsThem) {
  // Without sox there is nothing to compare with, even for the files ffmpeg writes; without ffmpeg
  // the sox files are still tested.
  if (!HaveTool("sox")) GTEST_SKIP() << "sox, whose reading is the reference, is not installed";
  const bool haveFFmpeg = HaveTool("ffmpeg");
  int n = 0;
  for (const ForeignFile& f : SoxAndFFmpegFiles()) {
    SCOPED_TRACE(f.name);
    if (IsFFmpegFile(f) && !haveFFmpeg) continue;
    const std::string path = Path("foreign" + std::to_string(n++) + ForeignExtension(f.type));
    // The failure has already been recorded by WriteForeign, so the loop just moves on to the next
    // file.
    if (!WriteForeign(f, path)) continue;
    OpenAudioFile open(path);
    // Opening has two stages. The first must succeed even for the A-law files; their refusal shows
    // up in the second, which is compared with the code in the table.
    ASSERT_EQ(open.prepared, noErr);
    EXPECT_EQ(open.initialized, f.result);
    if (!open.Ready()) continue;
    CAudioFileHD* handle = open.handle;
    EXPECT_EQ(handle->GetAudioFileType(), f.type);
    EXPECT_EQ(handle->GetSamplingFreq(), float(f.rate));
    EXPECT_EQ(handle->GetNumOfChannels(), f.channels);
    EXPECT_EQ(handle->GetNumOfBitsPerSample(), f.bits);
    EXPECT_EQ(handle->GetAre32BitsFloats(), f.floats != 0);
    const Channels theirs = SoxDecoded(path, f);
    // An ASSERT, since comparing the samples makes sense only with equal lengths.
    ASSERT_EQ(handle->GetNumOfFrames(), theirs[0].size());
    const Channels ours = ReadAllFrames(handle, f.channels);
    // sox holds samples as 32-bit integers and rounds them to 25 bits when it gives floats: of a 32-bit
    // file (integer or float) it gives the samples to 2^-24 of full scale, and FFmpeg gives them exactly.
    const bool wide = f.bits == 32;
    // The other files have at most 24 bits, which a float holds exactly, so there the tolerance is
    // 0. 16777216 is 2^24, which makes the allowance for 32-bit files about 6e-8.
    ExpectSameSamples(theirs, ours, "ours against sox", wide ? 1.0f / 16777216.0f : 0.0f);
    if (wide && haveFFmpeg) ExpectSameSamples(FFmpegDecoded(path, f.channels), ours, "ours against ffmpeg", 0.0f);
  }
}

// The program's own way in: the factory opens what sox, ffmpeg and libsndfile write, in every format and
// sample coding the readers know (headerless samples with the parameters given), with the samples the
// writing program itself decodes; a refused file gives its code and its alert, and no handle.
class FactoryInterop : public AudioFileInterop {
protected:
  // The order matters: the reset disposes of any instance left over and clears the working
  // folders, so it has to come before the new instance is created. The Toolbox reset comes last,
  // so that the alert log starts empty for the test.
  void SetUp() override {
    AudioFileInterop::SetUp();
    FilesTesting::Reset();
    ResourcesTesting::SetAppResourceDir(ResourcesDir() + "/Rsrc");
    ResetAudioFileFactoryState();
    ASSERT_EQ(CAudioFileFactory::CreateAudioFileFactoryStaticInstance(), noErr);
    TBTest::Reset();
  }
  void TearDown() override {
    // The factory is taken down while the sandbox still exists, and the base class goes last.
    ResetAudioFileFactoryState();
    FilesTesting::Reset();
    AudioFileInterop::TearDown();
  }
};

TEST_F(FactoryInterop, FilesOfOtherProgramsOpenWithTheSamplesTheyDecode) {
  // Both tools are required, because the shared table contains files of each and the loop does not
  // leave out any of them.
  if (!HaveTool("sox") || !HaveTool("ffmpeg")) GTEST_SKIP() << "sox or ffmpeg is not installed";
  std::vector<ForeignFile> files = SoxAndFFmpegFiles();
  // An empty command sends a row to libsndfile with the format in its last column. The raw rows at
  // the end have a command and no such format; they carry a byte order and the sox options that
  // describe the data.
  const ForeignFile written[] = {
      {"libsndfile WAVE u8", "", 'WAVE', 8, 0, 1, 22050, noErr, SF_FORMAT_WAV | SF_FORMAT_PCM_U8},
      {"libsndfile WAVE 16", "", 'WAVE', 16, 0, 2, 44100, noErr, SF_FORMAT_WAV | SF_FORMAT_PCM_16},
      {"libsndfile WAVE 24", "", 'WAVE', 24, 0, 2, 48000, noErr, SF_FORMAT_WAV | SF_FORMAT_PCM_24},
      {"libsndfile WAVE 32", "", 'WAVE', 32, 0, 1, 96000, noErr, SF_FORMAT_WAV | SF_FORMAT_PCM_32},
      {"libsndfile WAVE float", "", 'WAVE', 32, 1, 2, 44100, noErr, SF_FORMAT_WAV | SF_FORMAT_FLOAT},
      {"libsndfile WAVE 24, extensible", "", 'WAVE', 24, 0, 2, 44100, noErr, SF_FORMAT_WAVEX | SF_FORMAT_PCM_24},
      {"libsndfile WAVE float, extensible", "", 'WAVE', 32, 1, 1, 44100, noErr, SF_FORMAT_WAVEX | SF_FORMAT_FLOAT},
      {"libsndfile AIFF 8", "", 'AIFF', 8, 0, 1, 44100, noErr, SF_FORMAT_AIFF | SF_FORMAT_PCM_S8},
      {"libsndfile AIFF 16", "", 'AIFF', 16, 0, 2, 44100, noErr, SF_FORMAT_AIFF | SF_FORMAT_PCM_16},
      {"libsndfile AIFF 24", "", 'AIFF', 24, 0, 2, 88200, noErr, SF_FORMAT_AIFF | SF_FORMAT_PCM_24},
      {"libsndfile AIFF 32", "", 'AIFF', 32, 0, 1, 44100, noErr, SF_FORMAT_AIFF | SF_FORMAT_PCM_32},
      {"libsndfile AIFC float", "", 'AIFF', 32, 1, 2, 44100, noErr, SF_FORMAT_AIFF | SF_FORMAT_FLOAT},
      {"libsndfile AIFC sowt 16", "", 'AIFF', 16, 0, 2, 44100, noErr,
       SF_FORMAT_AIFF | SF_FORMAT_PCM_16 | SF_ENDIAN_LITTLE},
      // libsndfile writes a Sound Designer II file's resources as a bare resource fork in "._name"
      {"libsndfile SDII 8", "", 'Sd2f', 8, 0, 1, 44100, noErr, SF_FORMAT_SD2 | SF_FORMAT_PCM_S8},
      {"libsndfile SDII 16", "", 'Sd2f', 16, 0, 2, 44100, noErr, SF_FORMAT_SD2 | SF_FORMAT_PCM_16},
      {"libsndfile SDII 24", "", 'Sd2f', 24, 0, 2, 48000, noErr, SF_FORMAT_SD2 | SF_FORMAT_PCM_24},
      {"sox raw 16 little-endian", "sox -n -r 44100 -c 2 -b 16 -e signed -L -t raw %s synth 0.05 sine 440 sine 660",
       'BIN ', 16, 0, 2, 44100, noErr, 0, kByteOrderLittleEndian, "-t raw -r 44100 -c 2 -b 16 -e signed -L"},
      {"sox raw 24 big-endian", "sox -n -r 48000 -c 1 -b 24 -e signed -B -t raw %s synth 0.05 sine 440", 'BIN ', 24, 0,
       1, 48000, noErr, 0, kByteOrderBigEndian, "-t raw -r 48000 -c 1 -b 24 -e signed -B"},
      {"sox raw float", "sox -n -r 44100 -c 2 -b 32 -e floating-point -L -t raw %s synth 0.05 sine 440 sine 330",
       'BIN ', 32, 1, 2, 44100, noErr, 0, kByteOrderLittleEndian, "-t raw -r 44100 -c 2 -b 32 -e floating-point -L"},
  };
  files.insert(files.end(), std::begin(written), std::end(written));
  CAudioFileFactory* factory = CAudioFileFactory::GetAudioFileFactory();
  int n = 0;
  for (const ForeignFile& f : files) {
    SCOPED_TRACE(f.name);
    const std::string path = Path("other" + std::to_string(n++) + ForeignExtension(f.type));
    if (!WriteForeign(f, path)) continue;
    const FSRef ref = RefOf(path);
    // Built for all files but handed over only for the headerless ones. A byte order other than 0
    // switches on both the raw flag and the parameter pointer in the call below, so the two stay
    // in step.
    CAudioFilePrms raw = SamplePrms(f.channels, f.bits, f.floats != 0, float(f.rate));
    raw.SetByteOrder(f.rawOrder);
    CAudioFile* handle = nullptr;
    // Done per file, so the alerts checked below belong to this file alone.
    TBTest::Reset();
    if (f.result != noErr) TBTest::Alert(1);
    ASSERT_EQ(CAudioFile::CreateAudioFile(&handle, &ref, 0, CAudioFile::kSyncReading, f.rawOrder != 0,
                                          f.rawOrder != 0 ? &raw : nullptr),
              f.result);
    // A refusal must leave nothing behind: no handle to release and no entry in the factory. The
    // one alert has to name the error code in its explanation.
    if (f.result != noErr) {
      EXPECT_EQ(handle, nullptr);
      EXPECT_FALSE(factory->IsAudioFileLoaded(&ref));
      ASSERT_EQ(TBTest::AlertLog().size(), 1u);
      EXPECT_NE(TBTest::AlertLog()[0].explanation.find(std::to_string(f.result)), std::string::npos);
      continue;
    }
    EXPECT_TRUE(TBTest::AlertLog().empty());
    EXPECT_TRUE(factory->IsAudioFileLoaded(&ref));
    EXPECT_EQ(handle->GetAudioFileType(), f.type);
    EXPECT_EQ(handle->GetSamplingFreq(), float(f.rate));
    EXPECT_EQ(handle->GetNumOfChannels(), f.channels);
    EXPECT_EQ(handle->GetNumOfBitsPerSample(), f.bits);
    EXPECT_EQ(handle->GetAre32BitsFloats(), f.floats != 0);
    // Each file is judged by the program that wrote it: an empty command means libsndfile, one
    // starting with "ffmpeg" means FFmpeg, and the rest, headerless files included, go to sox.
    const Channels theirs = f.command.empty()  ? LibsndfileDecoded(path, f.channels)
                            : IsFFmpegFile(f) ? FFmpegDecoded(path, f.channels)
                                              : SoxDecoded(path, f);
    EXPECT_EQ(handle->GetNumOfFrames(), theirs[0].size());
    // A plain condition and not an ASSERT, so that after a wrong frame count the handle is still
    // released below and the remaining files are still tried.
    if (handle->GetNumOfFrames() == theirs[0].size()) {
      // sox gives 32-bit samples to 2^-24 of full scale (see above); ffmpeg and libsndfile exactly.
      const bool soxWide = !f.command.empty() && !IsFFmpegFile(f) && f.bits == 32;
      ExpectSameSamples(theirs, ReadAllFrames(handle, f.channels), "ours against the writer's reading",
                        soxWide ? 1.0f / 16777216.0f : 0.0f);
    }
    handle->Release(nullptr);
    // The factory must forget the file once its last user has released it.
    EXPECT_FALSE(factory->IsAudioFileLoaded(&ref));
  }
}

TEST_F(AudioFileInterop, CuePointsAndLoopsWrittenByLibsndfileReadHere) {
  // Integer and float codings of both containers, because the cue points and the loop go into
  // different chunks in WAVE and AIFF.
  struct Case {
    const char* name;
    int format;
    OSType type;
  } cases[] = {
      {"WAVE 16", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 'WAVE'},
      {"WAVE 24", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 'WAVE'},
      {"WAVE float", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 'WAVE'},
      {"AIFF 16", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 'AIFF'},
      {"AIFF 32", SF_FORMAT_AIFF | SF_FORMAT_PCM_32, 'AIFF'},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Path("libsndfile" + std::to_string(n++) + (c.type == 'WAVE' ? ".wav" : ".aif"));
    SF_INFO info{};
    info.samplerate = 32000;
    info.channels = 2;
    info.format = c.format;
    SNDFILE* sf = sf_open(path.c_str(), SFM_WRITE, &info);
    ASSERT_NE(sf, nullptr) << sf_strerror(nullptr);
    SF_CUES cues{};
    cues.cue_count = 2;
    // Gives cue 1 at frame 100 and cue 2 at frame 200, the numbers and positions expected of the
    // markers at the end of the test. The names stay empty.
    for (UInt32 i = 0; i < 2; ++i) {
      cues.cue_points[i].indx = SInt32(i + 1);
      cues.cue_points[i].position = 100 * (i + 1);
      // Written backwards so that the integer lies in a little-endian machine's memory as the
      // bytes "data", the name of the chunk the cue points refer to.
      cues.cue_points[i].fcc_chunk = 'atad';
      cues.cue_points[i].sample_offset = 100 * (i + 1);
    }
    EXPECT_EQ(sf_command(sf, SFC_SET_CUE, &cues, sizeof cues), SF_TRUE);
    SF_INSTRUMENT instrument{};
    instrument.basenote = 60;
    instrument.key_hi = 127;
    instrument.velocity_hi = 127;
    instrument.loop_count = 1;
    instrument.loops[0].mode = SF_LOOP_FORWARD;
    instrument.loops[0].start = 10;
    instrument.loops[0].end = 500;
    EXPECT_EQ(sf_command(sf, SFC_SET_INSTRUMENT, &instrument, sizeof instrument), SF_TRUE);
    const Channels signal = TestSignal(2, 1000);
    std::vector<float> interleaved;
    // Interleaved by hand, left before right, at half scale so that the full-scale peaks stay
    // clear of the integer limits.
    for (UInt32 i = 0; i < 1000; ++i) {
      interleaved.push_back(signal[0][i] * 0.5f);
      interleaved.push_back(signal[1][i] * 0.5f);
    }
    EXPECT_EQ(sf_writef_float(sf, interleaved.data(), 1000), 1000);
    sf_close(sf);

    Read ours = ReadOurs(path, c.type);
    ASSERT_EQ(ours.result, noErr);
    EXPECT_EQ(ours.prms.GetSamplingFreq(), 32000.0f);
    EXPECT_EQ(ours.prms.GetNumOfFrames(), 1000u);

    // The file is opened again to get libsndfile's own decoding as the reference. The signal
    // itself would not do, since the 16-bit and 24-bit files hold rounded values.
    SF_INFO readInfo{};
    sf = sf_open(path.c_str(), SFM_READ, &readInfo);
    ASSERT_NE(sf, nullptr);
    std::vector<float> back(2000);
    EXPECT_EQ(sf_readf_float(sf, back.data(), 1000), 1000);
    SF_INSTRUMENT stored{};
    // The loop count is looked at only after the command has succeeded, since otherwise the
    // structure was not filled.
    const bool hasLoop = sf_command(sf, SFC_GET_INSTRUMENT, &stored, sizeof stored) == SF_TRUE && stored.loop_count > 0;
    sf_close(sf);
    // libsndfile writes the loop of WAVE files only ('smpl'); an AIFF file it writes has none.
    EXPECT_EQ(hasLoop, c.type == 'WAVE');
    if (hasLoop) {
      EXPECT_EQ(ours.prms.GetLoopType(), kLoopForward);
      EXPECT_EQ(ours.prms.GetLoopStart(), 10u);
      // 'smpl' holds the last frame played, which libsndfile writes as its end less one.
      EXPECT_EQ(ours.prms.GetLoopEnd(), 499u);
    } else {
      // A file without a loop reports the type "none" with the loop end at the file's length, 1000
      // frames.
      EXPECT_EQ(ours.prms.GetLoopType(), kLoopNone);
      EXPECT_EQ(ours.prms.GetLoopEnd(), 1000u);
    }
    Channels theirs(2);
    for (size_t i = 0; i < back.size(); ++i) theirs[i % 2].push_back(back[i]);
    ExpectSameSamples(theirs, ours.samples, "ours");
    if (c.type == 'WAVE') {
      ASSERT_NE(ours.chunk, nullptr);
      // Both cue points arrive as markers with their numbers and frames kept. No labels were
      // written, which MarkersOf shows as "<null>".
      EXPECT_EQ(MarkersOf(*ours.chunk), (std::vector<MarkerText>{{1, 2, 100, "<null>"}, {2, 2, 200, "<null>"}}));
    }
  }
}

// --- Other formats imported and exported as movies -----------------------------------------------------

// The RMS level of samples, in dB of full scale.
double LevelOf(const Channels& inSamples) {
  // All channels go into one mean square, and the decibels are 10 x log10 of it: a sine of
  // amplitude 0.5 has a mean square of 0.125, which gives about -9 dB. Empty or silent input
  // returns -200, because the logarithm of zero has no finite value.
  double sum = 0;
  size_t count = 0;
  for (const auto& channel : inSamples) {
    for (float v : channel) sum += double(v) * v;
    count += channel.size();
  }
  return count > 0 && sum > 0 ? 10 * std::log10(sum / double(count)) : -200;
}

// A tone to be encoded: the file's name, the FFmpeg encoder that writes it, and the channels and
// rate of the source, from which the expected import is derived.
struct ImportedTone {
  const char* name;
  const char* file;
  const char* codec;
  UInt32 channels;
  UInt32 rate;
};

TEST_F(AudioFileInterop, FilesOfOtherFormatsImportIntoAIFFFilesTheProgramOpens) {
  if (!HaveTool("ffmpeg") || !HaveTool("ffprobe")) GTEST_SKIP() << "ffmpeg is not installed";
  // QuickTime has to be started before any movie is opened.
  EnterMovies();
  const ImportedTone tones[] = {
      {"FLAC 5.1 at 48 kHz", "tone51.flac", "flac", 6, 48000},
      {"MP3 stereo at 44.1 kHz", "tone.mp3", "libmp3lame", 2, 44100},
      {"WAVE mono at 96 kHz", "tone96.wav", "pcm_s16le", 1, 96000},
      {"Ogg Vorbis stereo", "tone.ogg", "libvorbis", 2, 44100},
      {"AAC in MPEG-4", "tone.m4a", "aac", 2, 44100},
  };
  for (const ImportedTone& t : tones) {
    SCOPED_TRACE(t.name);
    const std::string source = Path(t.file);
    ASSERT_EQ(MediaTesting::MakeToneFile(source, t.codec, t.channels, t.rate, 1.0), noErr);
    // As the application imports: the destination made first, the movie saved into it.
    const std::string target = Path(std::string(t.file) + ".aif");
    SandboxHome::WriteFile(target, "");
    FSSpec spec = SpecAt(source);
    FSSpec out = SpecAt(target);
    Movie movie = CQTUtilities::OpenMovie(&spec);
    ASSERT_NE(movie, nullptr);
    EXPECT_EQ(CQTUtilities::SaveMovieToAIFF(movie, &out), 0);
    DisposeMovie(movie);
    // The type and creator mark the file as one of the program's own AIFF files; the export must
    // set them, since the empty file made above is a plain one.
    const FInfo info = FinderInfoAt(target);
    EXPECT_EQ(info.fdType, OSType('AIFF'));
    EXPECT_EQ(info.fdCreator, OSType('Tph+'));
    Read ours = ReadOurs(target, 'AIFF');
    ASSERT_EQ(ours.result, noErr);
    // More than two channels are mixed down to stereo and mono stays mono: the six channels of the
    // FLAC file become 2, and the 96 kHz WAVE keeps its 1. The sample size is 16 bits whatever the
    // source had, while the rate is kept.
    EXPECT_EQ(ours.prms.GetNumOfChannels(), std::min<UInt32>(t.channels, 2));
    EXPECT_EQ(ours.prms.GetBitPerSample(), 16);
    EXPECT_EQ(ours.prms.GetSamplingFreq(), float(t.rate));
    const ProbedAudio theirs = ProbeAudio(source);
    ASSERT_TRUE(theirs.ok);
    // The cast to a signed type makes a file that came out too short give a small negative
    // difference instead of a huge unsigned one. One frame either way is allowed.
    EXPECT_LE(std::abs(SInt64(ours.prms.GetNumOfFrames()) - theirs.frames), 1) << "ffmpeg decodes " << theirs.frames;
    // Lossy codecs do not return the same samples, so just the level is compared. Half a decibel
    // is about 6 percent in amplitude, enough to notice a lost channel or a wrong scale.
    EXPECT_NEAR(LevelOf(ours.samples), ToneRmsDB(), 0.5);
  }
}

TEST_F(AudioFileInterop, AIFFAndWAVEExportsOfMoviesOpenInTheProgramsReaders) {
  EnterMovies();
  const std::string source = Path("tone.flac");
  ASSERT_EQ(MediaTesting::MakeToneFile(source, "flac", 2, 44100, 0.5), noErr);
  FSSpec spec = SpecAt(source);
  Movie movie = CQTUtilities::OpenMovie(&spec);
  ASSERT_NE(movie, nullptr);
  const struct {
    OSType format;
    OSType type;
    UInt16 bits;
    UInt8 floats;
  } exports[] = {{kMovieExportAIFF16, 'AIFF', 16, 0},
                 {kMovieExportAIFF24, 'AIFF', 24, 0},
                 {kMovieExportWAVE16, 'WAVE', 16, 0},
                 {kMovieExportWAVE24, 'WAVE', 24, 0},
                 {kMovieExportWAVEFloat, 'WAVE', 32, 1}};
  for (const auto& e : exports) {
    // The size, the float mark and the extension together keep the five names apart: export16.aif
    // and export16.wav differ only in the last.
    const std::string path = Path("export" + std::to_string(e.bits) + (e.floats ? "f" : "") +
                                  (e.type == 'AIFF' ? ".aif" : ".wav"));
    SCOPED_TRACE(path);
    // ExportMovie is given nothing but the movie, so format and destination have to be set
    // beforehand, in the place of the user's choice.
    MediaTesting::SetExportChoice(e.format, {}, path);
    ASSERT_EQ(CQTUtilities::ExportMovie(movie), 0);
    Read ours = ReadOurs(path, e.type);
    ASSERT_EQ(ours.result, noErr);
    EXPECT_EQ(ours.prms.GetNumOfChannels(), 2);
    EXPECT_EQ(ours.prms.GetBitPerSample(), e.bits);
    EXPECT_EQ(ours.prms.GetAre32BitsFloats(), e.floats);
    EXPECT_EQ(ours.prms.GetSamplingFreq(), 44100.0f);
    // Half a second at 44.1 kHz.
    EXPECT_EQ(ours.prms.GetNumOfFrames(), 22050u);
    // A tenth of the tolerance used for imports, since FLAC is lossless and nothing here is mixed
    // down.
    EXPECT_NEAR(LevelOf(ours.samples), ToneRmsDB(), 0.05);
  }
  // One movie serves all five exports, so it is disposed of after the loop.
  DisposeMovie(movie);
}

}  // namespace
}  // namespace tph::test

namespace tph::test {
namespace {

// Files saved through a handle of an edited file in every format the save dialog offers read the same in
// sox, ffprobe, sndfile-info and libsndfile: the samples, the loop and (WAVE) the markers as cue points.
TEST_F(FactoryInterop, FilesSavedInEveryFormatReadTheSameElsewhere) {
  // These three tools are optional, each with its own checks below; reading back here and through
  // libsndfile does not depend on them.
  const bool haveSox = HaveTool("sox"), haveProbe = HaveTool("ffprobe"), haveInfo = HaveTool("sndfile-info");
  const Coding saved[] = {{"AIFF 16", 'AIFF', 16, 0, 1},   {"AIFC float", 'AIFF', 32, 1, 1},
                          {"WAVE 16", 'WAVE', 16, 0, 2},   {"WAVE 24", 'WAVE', 24, 0, 2},
                          {"WAVE float", 'WAVE', 32, 1, 2}, {"SDII 24", 'Sd2f', 24, 0, 1}};
  // One frame more than is saved: the clear below removes the first, which leaves 1200.
  const UInt32 frames = 1201;
  const Channels signal = TestSignal(2, frames);
  std::vector<std::vector<SInt16>> samples(2);
  // The clamp keeps +1.0 at 32767, because 32768 does not fit in 16 bits; -1.0 becomes -32768
  // exactly. Keeping the integers gives the comparison below an exact reference.
  for (UInt16 c = 0; c < 2; ++c)
    for (float x : signal[c]) samples[c].push_back(SInt16(std::lround(std::clamp(x, -1.0f, 32767.0f / 32768.0f) * 32768.0f)));
  int n = 0;
  for (const Coding& coding : saved) {
    SCOPED_TRACE(coding.name);
    const std::string source = Path("source" + std::to_string(n) + ".wav");
    WriteWAVE16(source, samples, 48000);
    CAudioFile* file = nullptr;
    FSRef ref = RefOf(source);
    ASSERT_EQ(CAudioFileFactory::GetAudioFileFactory()->GetAudioFileFromFile(&file, &ref, 0, 7, 1, 1, 0, nullptr),
              noErr);
    // Both channels from frame 0 up to frame 1, so one frame goes. The edit parameters just point
    // at the selection, which must therefore outlive the call to DoEdit.
    CAudioSelection head(2, 0, 1);
    CEditParameters clear;
    clear.mAudioSelection = &head;
    ASSERT_EQ(file->DoEdit(kOpCodeClear, &clear), noErr);  // saved through the section list
    // Set after the edit, so its frames count from the new beginning and are expected back
    // unchanged, with the start at 100.
    CAudioLoop loop(100, 800, kLoopForward);
    ASSERT_EQ(file->SetAudioLoop(&loop), noErr);
    // Describes the format to save in, starting from the parameters of the open file. The
    // reference has to be given back with Release once the save is done.
    CAudioFilePrms* prms = file->GetAudioFilePrms();
    prms->SetFileType(coding.type);
    prms->SetBitPerSample(coding.bits);
    prms->Set32BitsAreFloats(coding.floats);
    prms->SetByteOrder(coding.order);
    CAppSpecificChunk chunk(1);
    AddMarker(chunk, 10, "first");
    AddMarker(chunk, 500, "second");
    const char* extension = coding.type == 'WAVE' ? ".wav" : coding.type == 'AIFF' ? ".aif" : ".sd2";
    const std::string path = Path("saved" + std::to_string(n++) + extension);
    const CFURLRef url = CFURLCreateFromFileSystemRepresentation(nullptr, reinterpret_cast<const UInt8*>(path.c_str()),
                                                                 CFIndex(path.size()), false);
    ASSERT_EQ(file->DoSaveAs(url, prms, &chunk), noErr);
    // The URL came from a Create function, so it belongs to this test and must be released here.
    CFRelease(url);
    prms->Release(nullptr);
    // The handle is let go before the saved file is read, so what follows sees only what is on the
    // disk.
    file->Release(nullptr);
    Read ours = ReadOurs(path, coding.type);
    ASSERT_EQ(ours.result, noErr);
    ASSERT_EQ(ours.prms.GetNumOfFrames(), frames - 1);
    // Frame i of the saved file is frame i + 1 of the source, so the first left sample is 32767 /
    // 32768. The comparison is exact, because a 16-bit value passes unchanged through each of the
    // saved codings, float included.
    for (UInt16 c = 0; c < 2; ++c)
      for (UInt32 i = 0; i < frames - 1; ++i) ASSERT_EQ(ours.samples[c][i], float(samples[c][i + 1]) / 32768.0f);

    // sox, ffprobe and sndfile-info are not asked about the Sound Designer II file; libsndfile
    // below is its one outside reader.
    if (haveSox && coding.type != 'Sd2f') {
      int status = 0;
      const std::string raw = RunCommand("sox -V1 " + path + " -t raw -e floating-point -b 32 -L - 2>/dev/null", &status);
      ASSERT_EQ(status, 0);
      ExpectSameSamples(ours.samples, Deinterleave(raw, 2), "sox");
    }
    if (haveProbe && coding.type != 'Sd2f') {
      const std::string probe =
          RunCommand("ffprobe -v error -show_entries stream=sample_rate,channels,duration_ts -of default=nw=1 " + path);
      EXPECT_EQ(ValueOf(probe, "sample_rate", '='), "48000");
      EXPECT_EQ(ValueOf(probe, "channels", '='), "2");
      // 1200, the length after the edit and not that of the source.
      EXPECT_EQ(ValueOf(probe, "duration_ts", '='), std::to_string(frames - 1));
    }
    if (haveInfo && coding.type != 'Sd2f') {
      const std::string info = RunCommand("sndfile-info " + path + " 2>&1");
      EXPECT_EQ(ValueOf(info, "Frames", ':'), std::to_string(frames - 1));
      EXPECT_EQ(info.find("rror"), std::string::npos) << info;
    }
    SF_INFO sfInfo{};
    SNDFILE* sf = sf_open(path.c_str(), SFM_READ, &sfInfo);
    // Excuses Sound Designer II alone; any other format that does not open fails the test at the
    // next line.
    if (sf == nullptr && coding.type == 'Sd2f') continue;  // a libsndfile without sidecars
    ASSERT_NE(sf, nullptr) << sf_strerror(nullptr);
    EXPECT_EQ(sfInfo.frames, sf_count_t(frames - 1));
    std::vector<float> interleaved(size_t(frames - 1) * 2);
    EXPECT_EQ(sf_readf_float(sf, interleaved.data(), frames - 1), sf_count_t(frames - 1));
    Channels theirs(2);
    for (size_t i = 0; i < interleaved.size(); ++i) theirs[i % 2].push_back(interleaved[i]);
    ExpectSameSamples(ours.samples, theirs, "libsndfile");
    // The loop is compared for the AIFF and WAVE files, and just by its start.
    if (coding.type != 'Sd2f') {
      SF_INSTRUMENT instrument{};
      ASSERT_EQ(sf_command(sf, SFC_GET_INSTRUMENT, &instrument, sizeof instrument), SF_TRUE);
      ASSERT_EQ(instrument.loop_count, 1);
      EXPECT_EQ(instrument.loops[0].start, 100u);
    }
    if (coding.type == 'WAVE') {
      SF_CUES cues{};
      ASSERT_EQ(sf_command(sf, SFC_GET_CUE, &cues, sizeof cues), SF_TRUE);
      // Two markers and no region this time, so two cue points, the second at frame 500.
      ASSERT_EQ(cues.cue_count, 2u);
      EXPECT_EQ(cues.cue_points[1].sample_offset, 500u);
    }
    sf_close(sf);
  }
}

}  // namespace
}  // namespace tph::test
