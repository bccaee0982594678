// The audio clipboard: the clip file a copy writes (its format on the disk, its channels, its blocks), the
// markers that come along, a copy that fails on the way, and the edits' cut, copy and paste through it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AudioEngine/CAudioFileClipboard.h"
#include "AudioEngine/CAudioSample.h"
#include "AudioFiles/CAudioFileHD.h"
#include "ClassLib/LException.h"
#include "AudioFiles/CEditParameters.h"
#include "AudioFiles/CPhysicalFile.h"
#include "AudioFiles/EditOpCodes.h"
#include "Core/EditModel/CAudioMarker.h"
#include "Files/Testing/FilesTesting.h"
#include "SampleTestSupport.h"

namespace tph::test {
namespace {

// The clipboard is a single static instance. Creating and disposing of it around each test keeps a
// clip from passing into the next one.
class AudioClipboard : public SampleSandbox {
protected:
  void SetUp() override {
    // The sandbox is set up first and torn down last, so the clipboard exists only while the
    // sandbox does.
    SampleSandbox::SetUp();
    ASSERT_EQ(CAudioFileClipboard::CreateAudioFileClipStaticInstance(), 0);
    ASSERT_EQ(tph::GetAudioFileClipboard(), Clip());
  }
  void TearDown() override {
    CAudioFileClipboard::DisposeAudioFileClipStaticInstance();
    EXPECT_EQ(tph::GetAudioFileClipboard(), nullptr);
    // This setting is static and outlives the instance. A test below sets it to 0, so it is put
    // back to 1 here.
    CAudioFileClipboard::SetClipboardUsesAlsoMarkerData(1);
    SampleSandbox::TearDown();
  }
  static CAudioFileClipboard* Clip() { return CAudioFileClipboard::GetAudioFileClipboard(); }
  SInt16 Copy(UInt32 inStart, UInt32 inEnd, UInt16 inChannel, CMarkerManager* inMarkers = nullptr) {
    CAudioSelection selection(inChannel, inStart, inEnd);
    return Clip()->FillClipboardWith(Sample().GetAudioFile(), &selection, inMarkers);
  }
  // The clip's samples as the clip file gives them back.
  std::vector<float> ClipChannel(UInt16 inChannel) {
    const UInt32 frames = Clip()->GetClipboardLength();
    std::vector<float> left(frames), right(frames);
    // Two pointers are handed over even for a mono clip, where the second buffer is not read into
    // and stays zero.
    float* pair[] = {left.data(), right.data()};
    UInt32 read = 0;
    EXPECT_EQ(Clip()->GetAudioFile()->ReadSync(pair, Clip()->GetNumOfChannels(), frames, &read, 0, 0, 1), 0);
    EXPECT_EQ(read, frames);
    return inChannel == 0 ? left : right;
  }
  std::vector<UInt32> ClipMarkers() {
    std::vector<UInt32> at;
    // Marker indices start at 1, so the loop runs up to and including the count.
    for (UInt32 i = 1; i <= Clip()->GetNumOfGenericMarkers(); ++i)
      at.push_back(Clip()->GetGenericMarkerAtIndex(SInt32(i))->GetPosition());
    return at;
  }
  // A cut or copy of the sample's range with its markers, as the editor asks for one.
  static SInt16 ToClipboard(CAudioSample& ioSample, SInt32 inOpCode, UInt32 inStart, UInt32 inEnd) {
    CEditParameters prms;
    CAudioSelection range(kChannelBoth, inStart, inEnd);
    prms.mAudioSelection = &range;
    // The sample is its own marker manager, which is how its markers reach the clipboard.
    prms.mMarkerManager = &ioSample;
    return ioSample.DoEdit(inOpCode, &prms);
  }
  // ASSERT needs a function that returns void. A failure leaves this helper only, and the calling
  // test goes on.
  void Mark(CAudioSample& ioSample, const std::vector<UInt32>& inFrames) {
    for (UInt32 frame : inFrames) {
      MarkerPositionParams marker{0, kChannelBoth, frame, nullptr, nullptr};
      ASSERT_EQ(ioSample.DoCommand(kCmdAddGenericMarker, &marker), 0);
    }
  }
};

// inAt + 3 must lie inside the string. The bytes go through UInt8 first because char may be
// signed: 0x9B would otherwise be extended to 0xFFFFFF9B and spoil the higher bytes.
UInt32 BigEndian32(const std::string& inBytes, size_t inAt) {
  return UInt32(UInt8(inBytes[inAt])) << 24 | UInt32(UInt8(inBytes[inAt + 1])) << 16 |
         UInt32(UInt8(inBytes[inAt + 2])) << 8 | UInt32(UInt8(inBytes[inAt + 3]));
}

TEST_F(AudioClipboard, TheRightChannelOfAStereoWaveBecomesAMonoBigEndianAIFF) {
  Load(Wave("stereo.wav", Ramps(300)));
  EXPECT_TRUE(Clip()->IsClipboardEmpty());
  ASSERT_EQ(Copy(100, 200, kChannelSecond), 0);
  // The end of a selection is exclusive: 100 to 200 gives 100 frames.
  ASSERT_EQ(Clip()->GetClipboardLength(), 100u);
  EXPECT_EQ(Clip()->GetNumOfChannels(), 1);
  EXPECT_EQ(Clip()->GetAudioFileType(), OSType('AIFF'));
  EXPECT_EQ(Clip()->GetAudioFile()->GetByteOrder(), kByteOrderBigEndian);
  // The clip is mono, so the source's right channel is now channel 0.
  const std::vector<float> right = ClipChannel(0);
  for (UInt32 f = 0; f < 100; ++f) ASSERT_EQ(right[f], RampRight(100 + f)) << f;

  // On the disk: FORM/AIFF, one channel in COMM, the samples big-endian in SSND.
  ASSERT_EQ(Clip()->GetAudioFile()->SaveAudioFileHeader(), 0);
  FSRef ref;
  ASSERT_EQ(Clip()->GetSpecifier(&ref), 0);
  const std::string bytes = SandboxHome::ReadFile(PathOf(ref));
  ASSERT_GT(bytes.size(), 12u);
  EXPECT_EQ(bytes.substr(0, 4), "FORM");
  // Bytes 4 to 7, between the two names, are the length of the FORM chunk.
  EXPECT_EQ(bytes.substr(8, 4), "AIFF");
  const size_t comm = bytes.find("COMM");
  ASSERT_NE(comm, std::string::npos);
  // A chunk begins with four bytes of name and four of length, and COMM's first field is the
  // channel count in 16 bits.
  EXPECT_EQ(UInt8(bytes[comm + 8]) << 8 | UInt8(bytes[comm + 9]), 1);
  const size_t ssnd = bytes.find("SSND");
  ASSERT_NE(ssnd, std::string::npos);
  // In SSND the name, length, offset and block size take 16 bytes. The samples start after them,
  // moved on by the offset stored at 8.
  const size_t first = ssnd + 16 + BigEndian32(bytes, ssnd + 8);
  ASSERT_GE(bytes.size(), first + 4);
  // Frame 1 of the clip is -101: 0xFF9B, most significant byte first.
  EXPECT_EQ(UInt8(bytes[first + 2]), 0xFF);
  EXPECT_EQ(UInt8(bytes[first + 3]), 0x9B);
}

TEST_F(AudioClipboard, BlocksAndTheRemainderOfAMonoSource) {
  Load(Wave("mono.wav", {Ramps(12400)[0]}));
  // A block is 12288 samples, which is 12288 frames of a mono source. 12289 frames therefore need
  // one full block and a second one with a single frame.
  ASSERT_EQ(Copy(0, 12289, kChannelBoth), 0);
  ASSERT_EQ(Clip()->GetClipboardLength(), 12289u);
  const std::vector<float> clip = ClipChannel(0);
  EXPECT_EQ(clip[12287], RampLeft(12287));
  EXPECT_EQ(clip[12288], RampLeft(12288)) << "the one frame after the block";
  // An empty selection keeps the clip.
  EXPECT_EQ(Copy(50, 50, kChannelBoth), 0);
  EXPECT_EQ(Clip()->GetClipboardLength(), 12289u);
  // A mono source has no second channel, and asking for it is an error, unlike the empty
  // selection.
  EXPECT_EQ(Copy(0, 10, kChannelSecond), kClipNoSecondChannel);
}

TEST_F(AudioClipboard, TheMarkersFromTheSelectionStartToItsEndComeAlong) {
  CAudioSample& sample = Load(Wave("stereo.wav", Ramps(300)));
  // 90 and 210 lie just outside the selection, while 100 and 200 lie on its two ends.
  Mark(sample, {90, 100, 150, 200, 210});
  ASSERT_EQ(Copy(100, 200, kChannelBoth, &sample), 0);
  // Positions are counted from the selection start. The marker at 200 is kept although frame 200
  // is not copied, so it stands at 100, right at the end of the clip.
  EXPECT_EQ(ClipMarkers(), (std::vector<UInt32>{0, 50, 100}));
  CAudioFileClipboard::SetClipboardUsesAlsoMarkerData(0);
  ASSERT_EQ(Copy(100, 200, kChannelBoth, &sample), 0);
  EXPECT_TRUE(ClipMarkers().empty()) << "the old clip's markers went with it";
}

TEST_F(AudioClipboard, ASourceReadThatFailsKeepsTheClipAsFarAsItWasWritten) {
  const std::string path = Wave("long.wav", Ramps(20000));
  Load(path);
  // A block of a stereo source is 6144 frames; the disk is read 12288 frames at a time.
  FilesTesting::InjectFault({.pathPattern = "long.wav", .op = FilesTesting::Op::Read, .nthCall = 2, .error = 5});
  EXPECT_EQ(Copy(0, 20000, kChannelBoth), kClipSourceReadFailed);
  // The first disk read serves two blocks of 6144 frames. The third block needs the second read,
  // which fails, so 12288 frames remain.
  EXPECT_EQ(Clip()->GetClipboardLength(), 12288u);
  EXPECT_EQ(ClipChannel(1)[12287], RampRight(12287));
}

// A handle that reports a channel count of its own (no physical file behind it).
class ChannelsHandle : public CAudioFileHD {
public:
  explicit ChannelsHandle(UInt16 inChannels) : mChannels(inChannels) {}
  UInt16 GetNumOfChannels() override { return mChannels; }

private:
  UInt16 mChannels;
};

TEST_F(AudioClipboard, ASourceWhoseFrameABlockCannotHoldIsRefusedAndTheClipStays) {
  Load(Wave("stereo.wav", Ramps(300)));
  // A good clip is made first, so that there is something the refused copies could damage.
  ASSERT_EQ(Copy(0, 100, kChannelBoth), 0);
  // Both values sit just outside what works: 0 channels cannot divide a block into frames, and one
  // channel more than the block has samples leaves no room for a single frame.
  for (UInt16 channels : {UInt16(0), UInt16(CAudioFileClipboard::kBlockSamples + 1)}) {
    auto* source = new ChannelsHandle(channels);
    CAudioSelection selection(kChannelBoth, 0, 10);
    EXPECT_EQ(Clip()->FillClipboardWith(source, &selection, nullptr), SInt16(err_AssertFailed)) << channels;
    // The handle is given up through Release() and not with delete.
    source->Release(nullptr);
    EXPECT_EQ(Clip()->GetClipboardLength(), 100u);
  }
}

TEST_F(AudioClipboard, CutCopyAndPasteOfTheEditsGoThroughItWithTheirMarkers) {
  CAudioSample& source = Load(Wave("source.wav", Ramps(300)));
  Mark(source, {120, 180});
  ASSERT_EQ(ToClipboard(source, kOpCodeCopy, 100, 200), 0);
  EXPECT_EQ(Clip()->GetClipboardLength(), 100u);
  // 120 and 180 become 20 and 80, counted from the selection start at 100.
  EXPECT_EQ(ClipMarkers(), (std::vector<UInt32>{20, 80}));

  CAudioSample target;
  FSRef ref = RefOf(Wave("target.wav", Ramps(50)));
  ASSERT_EQ(target.Initialize(&ref, 0, kEditorProperties, 0, 8192, 0, nullptr), 0);
  CEPrmsPaste paste;
  // An empty selection at 10 makes the paste an insertion that replaces nothing.
  CAudioSelection at(kChannelBoth, 10, 10);
  paste.mAudioSelection = &at;
  paste.mPastePosition = 10;
  ASSERT_EQ(target.DoEdit(kOpCodePaste, &paste), 0);
  // 50 frames of its own and 100 from the clip. The markers move by the paste position: 10 + 20 is
  // 30, and 10 + 80 is 90.
  EXPECT_EQ(target.GetNumOfFrames(), 150u);
  ASSERT_EQ(target.GetNumOfGenericMarkers(), 2u);
  EXPECT_EQ(target.GetGenericMarkerAtIndex(1)->GetPosition(), 30u);
  EXPECT_EQ(target.GetGenericMarkerAtIndex(2)->GetPosition(), 90u);

  ASSERT_EQ(ToClipboard(target, kOpCodeCut, 0, 50), 0);
  EXPECT_EQ(Clip()->GetClipboardLength(), 50u);
  // The cut takes frames 0 to 50, so the marker at 30 goes along and the one at 90 does not.
  EXPECT_EQ(ClipMarkers(), (std::vector<UInt32>{30}));
  EXPECT_EQ(target.GetNumOfFrames(), 100u);
}

}  // namespace
}  // namespace tph::test
