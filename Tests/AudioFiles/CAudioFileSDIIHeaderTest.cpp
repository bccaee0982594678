// Sound Designer II headers: the format, loop, marker, region and CD resources in the sidecar's
// resource fork, their records byte for byte, and the codes of files that lack them.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

#include "DamagedAudioFiles.h"
#include "AudioFiles/AudioFileBytes.h"
#include "AudioFiles/CAppSpecificChunk.h"
#include "AudioFiles/CAudioFileSDIIHeader.h"
#include "Core/EditModel/CAudioFilePrms.h"
#include "Files/ResourceFork.h"
#include "Files/Resources/Resources.h"
#include "Support/AudioFileTestSupport.h"
#include "Support/FilesTestSupport.h"
#include "Support/PhysicalFileDoubles.h"
#include "Support/PlatformSandbox.h"
#include "System/MacMemory.h"

namespace tph::test {
namespace {

using tph::audiofiles::LoadBE32;

// Checks that Sound Designer II headers write and read their resources exactly, including damaged
// and read-only ones. NewFile makes a file, Put fills its resource fork, Open wraps it in a
// physical file with an 'Sd2f' header, and Header gives access to that header. Get and Count open
// the fork separately, so what was saved is judged without the code under test. The wrapped file
// lives in mFile: Open must come before Header, and a second Open destroys the earlier file, so
// references and header pointers taken from it are then invalid.
class SDIIHeaderTest : public PlatformSandbox {
protected:
  // A new file with an empty resource fork in its sidecar, holding the data fork bytes.
  FSRef NewFile(const std::string& inName, const ByteString& inData = {}, bool inWithFork = true) {
    return NewSoundDesignerFile(Path(""), inName, inData, inWithFork);
  }
  void Put(const FSRef& inFile, const std::vector<Resource>& inResources) { PutResources(inFile, inResources); }
  // The resource's bytes and name; false when the file has none.
  bool Get(const FSRef& inFile, ResType inType, ResID inID, ByteString* outData, std::string* outName = nullptr) {
    SInt16 refNum = FSOpenResFile(&inFile, fsRdPerm);
    if (refNum == -1) return false;
    // Get1Resource searches only the current resource file, which the successful open has just
    // made this one, so a resource in another open file can't be found by mistake.
    Handle h = Get1Resource(inType, inID);
    bool found = h != nullptr;
    if (found) {
      // The bytes are copied now because closing the resource file disposes of its handles.
      outData->assign(reinterpret_cast<UInt8*>(*h), reinterpret_cast<UInt8*>(*h) + GetHandleSize(h));
      Str255 name;
      platform::files::rsrc::Info(h, nullptr, nullptr, name);
      if (outName != nullptr) *outName = FromP(name);
    }
    CloseResFile(refNum);
    return found;
  }
  // For resources that must exist: a missing one is recorded as a test failure and yields empty
  // bytes, and the test goes on.
  ByteString Get(const FSRef& inFile, ResType inType, ResID inID) {
    ByteString data;
    EXPECT_TRUE(Get(inFile, inType, inID, &data)) << inID;
    return data;
  }
  SInt16 Count(const FSRef& inFile, ResType inType) {
    SInt16 refNum = FSOpenResFile(&inFile, fsRdPerm);
    // Counts in the current file only, so it has to run between the open and the close.
    SInt16 n = Count1Resources(inType);
    CloseResFile(refNum);
    return n;
  }
  DiskPhysicalFile& Open(const FSRef& inFile, const CAudioFilePrms* inPrms = nullptr) {
    mFile = std::make_unique<DiskPhysicalFile>();
    EXPECT_EQ(mFile->Open(inFile), noErr);
    mFile->Attach('Sd2f', inPrms);
    return *mFile;
  }
  // The cast holds because Open attaches no other type than 'Sd2f'.
  CAudioFileSDIIHeader* Header() { return static_cast<CAudioFileSDIIHeader*>(mFile->Header()); }

  std::unique_ptr<DiskPhysicalFile> mFile;
};

// Builds the 24-byte 'sdLL' record, big-endian. The flag is 1 when there is a loop and 0 when
// there is none; mode 117 is a forward loop and 118 a forward-backward one.
ByteString Loop(SInt16 inFlag, UInt32 inStart, UInt32 inEnd, UInt16 inMode) {
  return Cat({BE16(1), BE16(1), BE16(9), BE16(UInt16(inFlag)), BE32(inStart), BE32(inEnd), BE16(1), BE16(inMode),
              BE16(0), Zeros(2)});
}

TEST_F(SDIIHeaderTest, SaveWritesTheFormatResourcesWithTheirNames) {
  CAudioFilePrms prms;
  prms.SetNumOfChannels(2);
  prms.SetBitPerSample(24);
  prms.SetSamplingFreq(44100.0f);
  CAudioLoop loop(10, 900, kLoopForward);
  prms.SetAudioLoop(&loop);
  const FSRef file = NewFile("take.sd2");
  Open(file, &prms);
  ASSERT_EQ(Header()->Save(), noErr);
  EXPECT_EQ(Header()->GetSoundStartMarker(), 0u);
  // The numbers are stored as Pascal text: 24 bits become the byte count "3", written as 01 33.
  // The rate "44100.0000" takes a length byte of 0A, ten characters and, in this first save, a
  // closing zero. In the loop record 0x0A and 0x384 are the positions 10 and 900, and 0x75 is mode
  // 117.
  struct Expected {
    ResType type;
    ResID id;
    ByteString data;
    const char* name;
  } expected[] = {
      {'STR ', 1000, Hex("01 33"), "sample-size"},
      {'STR ', 1001, Hex("0A 34343130302E30303030 00"), "sample-rate"},
      {'STR ', 1002, Hex("01 32"), "channels"},
      {'sdLL', 1000, Hex("0001 0001 0009 0001 0000000A 00000384 0001 0075 0000 0000"), "Loops"},
  };
  for (const Expected& e : expected) {
    ByteString data;
    std::string name;
    ASSERT_TRUE(Get(file, e.type, e.id, &data, &name)) << e.id;
    EXPECT_EQ(ToHex(data), ToHex(e.data));
    EXPECT_EQ(name, e.name);
  }

  // Saved again: the resources are replaced, the rate text by its own length.
  loop = CAudioLoop(1, 2, kLoopForwardBackward);
  mFile->Prms()->SetAudioLoop(&loop);
  // The half hertz doesn't survive: the text saved is "22050.0000".
  mFile->Prms()->SetSamplingFreq(22050.5f);
  mFile->Prms()->SetBitPerSample(8);
  mFile->Prms()->SetNumOfChannels(1);
  ASSERT_EQ(Header()->Save(), noErr);
  EXPECT_EQ(ToHex(Get(file, 'STR ', 1000)), ToHex(Hex("01 31")));
  EXPECT_EQ(ToHex(Get(file, 'STR ', 1001)), ToHex(PB("22050.0000")));
  EXPECT_EQ(ToHex(Get(file, 'STR ', 1002)), ToHex(Hex("01 31")));
  EXPECT_EQ(ToHex(Get(file, 'sdLL', 1000)), ToHex(Loop(1, 1, 2, 118)));
  // Without a loop the flag is 0 and the mode keeps its last value.
  loop = CAudioLoop(0, 0, kLoopNone);
  mFile->Prms()->SetAudioLoop(&loop);
  // The mode of 118 comes from the save before this one, so the order of the saves is part of the
  // test.
  ASSERT_EQ(Header()->Save(), noErr);
  EXPECT_EQ(ToHex(Get(file, 'sdLL', 1000)), ToHex(Loop(0, 0, 0, 118)));
}

TEST_F(SDIIHeaderTest, FloatsAreRecordedAsFourByteSamplesAndReadBackAsIntegers) {
  CAudioFilePrms prms;
  prms.SetBitPerSample(32);
  prms.Set32BitsAreFloats(1);
  prms.SetNumOfChannels(1);
  const FSRef file = NewFile("float.sd2", Zeros(40));
  Open(file, &prms);
  ASSERT_EQ(Header()->Save(), noErr);
  // The text holds only the bytes per sample, 32 / 8 = 4, and nothing in it marks the samples as
  // floats.
  EXPECT_EQ(ToHex(Get(file, 'STR ', 1000)), ToHex(PB("4")));
  // Opened without parameters, so what Load reports comes from the file and not from the values
  // set above. The 40 data bytes make 10 frames of 4 bytes.
  Open(file);
  ASSERT_EQ(Header()->Load(), noErr);
  EXPECT_EQ(mFile->Prms()->GetBitPerSample(), 32);
  EXPECT_EQ(mFile->Prms()->GetAre32BitsFloats(), 0);
  EXPECT_EQ(mFile->Prms()->GetNumOfFrames(), 10u);
}

// Resources and data length go in; the remaining fields are what Load must return and store. The
// format fields have defaults so that a case expecting an error can leave them out.
struct LoadCase {
  const char* name;
  std::vector<Resource> resources;
  size_t dataLength;
  SInt16 result;
  UInt16 bits = 0;
  float rate = 0;
  UInt16 channels = 0;
  UInt32 frames = 0;
  CAudioLoop loop = CAudioLoop();
};

TEST_F(SDIIHeaderTest, LoadReadsTheFormatFromTheTexts) {
  const std::vector<Resource> format = SDIIFormatResources();
  // Gives the standard resources with the listed ones put in their place, so a case spells out
  // only what differs from 16 bits, 22050 Hz and two channels.
  auto with = SDIIFormatWith;
  // Frames are whole frames of the data fork: 1000001 / 4 gives 250000 with one byte left over,
  // and 30 bytes at 3 bytes and two channels give 5. A loop end past the last frame is pulled
  // back, so 900 becomes 100 when 400 bytes hold 100 frames. The length byte FF is larger than its
  // resource, yet the "1" behind it still counts, giving one channel and 40 / 2 = 20 frames.
  const LoadCase cases[] = {
      {"the rate's fraction is ignored; frames from the data fork", format, 1000001, noErr, 16, 22050.0f, 2, 250000,
       CAudioLoop(0, 250000, kLoopNone)},
      {"sample size text without regard to case", with({{'STR ', 1000, PB("3")}}), 30, noErr, 24, 22050.0f, 2, 5,
       CAudioLoop(0, 5, kLoopNone)},
      {"a loop with flag 0 is no loop over the whole file", with({{'sdLL', 1000, Loop(0, 5, 9, 117)}}), 400, noErr, 16,
       22050.0f, 2, 100, CAudioLoop(0, 100, kLoopNone)},
      {"mode 119 with flag 1 keeps the positions as no loop", with({{'sdLL', 1000, Loop(1, 5, 9, 119)}}), 400, noErr,
       16, 22050.0f, 2, 100, CAudioLoop(5, 9, kLoopNone)},
      {"forward loop", with({{'sdLL', 1000, Loop(1, 5, 9, 117)}}), 400, noErr, 16, 22050.0f, 2, 100,
       CAudioLoop(5, 9, kLoopForward)},
      {"forward-backward loop beyond the frames", with({{'sdLL', 1000, Loop(1, 50, 900, 118)}}), 400, noErr, 16,
       22050.0f, 2, 100, CAudioLoop(50, 100, kLoopForwardBackward)},
      {"a loop record cut short is no loop", with({{'sdLL', 1000, Zeros(10)}}), 400, noErr, 16, 22050.0f, 2, 100,
       CAudioLoop(0, 100, kLoopNone)},
      {"a length byte beyond the resource", with({{'STR ', 1002, Hex("FF 31")}}), 40, noErr, 16, 22050.0f, 1, 20,
       CAudioLoop(0, 20, kLoopNone)},
  };
  int n = 0;
  // These files are checked for the code of Load alone; the stored parameters are compared in the
  // second loop.
  for (const DamagedSDIIFile& c : DamagedSDIIFiles()) {
    SCOPED_TRACE(c.name);
    const FSRef file = NewFile("damaged" + std::to_string(n++) + ".sd2", Zeros(c.dataLength));
    Put(file, c.resources);
    Open(file);
    EXPECT_EQ(Header()->Load(), c.result);
  }
  for (const LoadCase& c : cases) {
    SCOPED_TRACE(c.name);
    const FSRef file = NewFile("case" + std::to_string(n++) + ".sd2", Zeros(c.dataLength));
    Put(file, c.resources);
    Open(file);
    ASSERT_EQ(Header()->Load(), c.result);
    // After an error there are no expected parameters to compare.
    if (c.result != noErr) continue;
    EXPECT_EQ(mFile->Prms()->GetBitPerSample(), c.bits);
    EXPECT_EQ(mFile->Prms()->GetSamplingFreq(), c.rate);
    EXPECT_EQ(mFile->Prms()->GetNumOfChannels(), c.channels);
    EXPECT_EQ(mFile->Prms()->GetNumOfFrames(), c.frames);
    // The byte order doesn't come from a resource: it must be big-endian in each of these cases.
    EXPECT_EQ(mFile->Prms()->GetByteOrder(), kByteOrderBigEndian);
    EXPECT_EQ(mFile->Prms()->GetLoopStart(), c.loop.GetLoopStart());
    EXPECT_EQ(mFile->Prms()->GetLoopEnd(), c.loop.GetLoopEnd());
    EXPECT_EQ(mFile->Prms()->GetLoopType(), c.loop.GetLoopType());
    EXPECT_EQ(Header()->GetSoundStartMarker(), 0u);
    EXPECT_EQ(mFile->GetOrgFileResourceForkRefNum(), -1);  // closed again
  }
}

TEST_F(SDIIHeaderTest, AFileWithoutItsSidecarHasNoFormat) {
  // The last argument leaves out the resource fork, so there is data but nowhere to read a format
  // from.
  const FSRef file = NewFile("bare.sd2", Zeros(100), false);
  Open(file);
  EXPECT_EQ(Header()->Load(), kSDIINoResourceErr);
  EXPECT_EQ(Header()->LoadAppChunk(), nullptr);
  // Nothing is written into whatever other resource file is current.
  const FSRef other = NewFile("other.sd2");
  // Opening makes this the current resource file. A Save that went on after failing to open its
  // own fork would add its resources here.
  SInt16 otherRef = FSOpenResFile(&other, fsRdWrPerm);
  ASSERT_NE(otherRef, -1);
  EXPECT_NE(Header()->Save(), noErr);
  // Must run before the close, since it counts in whichever resource file is current.
  EXPECT_EQ(Count1Resources('STR '), 0);
  CloseResFile(otherRef);
}

TEST_F(SDIIHeaderTest, MarkersAndRegionsAreTheirRecordsInsdMLandddRL) {
  const FSRef file = NewFile("marks.sd2");
  Open(file);
  CAppSpecificChunk chunk(1);
  AddMarker(chunk, 0x1234, "Hit");
  AddMarker(chunk, 7, "");
  AddRegion(chunk, 100, 200, "Verse");
  AddRegion(chunk, 300, 400, "A name longer than thirty-one characters");
  ASSERT_EQ(Header()->SaveAppChunk(&chunk), noErr);
  // The head is a version, four bytes and the number of markers. Each record carries its position,
  // its running number and a four-byte name length followed by the name. No padding follows an odd
  // name: after the three bytes of "Hit" the next record starts at once.
  EXPECT_EQ(ToHex(Get(file, 'sdML', 1000)),
            ToHex(Hex("0001 00000000 0002"
                      "0001 0001 00001234 00000000 5F6E 0001 00000003 486974"
                      "0001 0001 00000007 00000000 5F6E 0002 00000000")));
  const ByteString regions = Get(file, 'ddRL', 1000);
  // An 18-byte head and 56 bytes per region, the size the head itself states as 0x38. The 56 are
  // 24 bytes of numbers and a 32-byte name field.
  ASSERT_EQ(regions.size(), 18u + 2 * 56);
  EXPECT_EQ(ToHex(ByteString(regions.begin(), regions.begin() + 10)), ToHex(Hex("0001 0000000C 00000038")));
  EXPECT_EQ(LoadBE32(&regions[14]), 3u);  // count + 1
  // The name field is a Pascal string filled up with zeros to 32 bytes. One byte goes to the
  // length, so at most 31 characters fit and the longer name is cut there.
  auto name = [](const std::string& text) {
    ByteString f = PB(text);
    f.resize(32, 0);
    return f;
  };
  EXPECT_EQ(ToHex(ByteString(regions.begin() + 18, regions.end())),
            ToHex(Cat({Hex("00000001 00000064 000000C8 00000000 035CBAF0 035CBA30"), name("Verse"),
                       Hex("00000002 0000012C 00000190 00000000 035CBAF0 035CBA30"),
                       name("A name longer than thirty-one c")})));
  // The caller owns the returned chunk. Markers come back as they were, while the long region name
  // comes back cut.
  std::unique_ptr<CAppSpecificChunk> back(Header()->LoadAppChunk());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(MarkersOf(*back), (std::vector<MarkerText>{{0, 2, 0x1234, "Hit"}, {0, 2, 7, ""}}));
  EXPECT_EQ(RegionsOf(*back), (std::vector<RegionText>{{100, 200, "Verse"}, {300, 400, "A name longer than thirty-one c"}}));

  // Without regions the old 'ddRL' goes; an empty marker list still writes the head.
  CAppSpecificChunk empty(1);
  // Saving replaces the earlier state instead of adding to it, which is why stale regions have to
  // be removed.
  ASSERT_EQ(Header()->SaveAppChunk(&empty), noErr);
  ByteString data;
  EXPECT_FALSE(Get(file, 'ddRL', 1000, &data));
  EXPECT_EQ(ToHex(Get(file, 'sdML', 1000)), ToHex(Hex("0001 00000000 0000")));
  // A null chunk is accepted here, whereas SaveAdaptecCDInfo returns an error for it.
  EXPECT_EQ(Header()->SaveAppChunk(nullptr), noErr);
}

TEST_F(SDIIHeaderTest, DamagedMarkerAndRegionResources) {
  struct Case {
    const char* name;
    std::vector<Resource> resources;
    // Whether LoadAppChunk returns a chunk at all. An unknown version still gives one, just
    // without those entries, but a marker name of 300 bytes makes the whole load fail.
    bool loads;
    size_t markers;
    // The head of 'ddRL' holds the number of regions plus one, so the 2 in these cases stands for
    // one region; the 30 bytes behind the full 56-byte record yield no second. For markers the
    // count of 9 isn't believed either: reading stops after the one record present.
    size_t regions;
  } cases[] = {
      {"marker version 2", {{'sdML', 1000, Hex("0002 00000000 0001 0001 0001 00000005 00000000 5F6E 0001 00000000")}},
       true, 0, 0},
      {"a name of 300 bytes", {{'sdML', 1000, Cat({Hex("0001 00000000 0001 0001 0001 00000005 00000000 5F6E 0001"),
                                                   BE32(300), Zeros(300)})}},
       false, 0, 0},
      {"a count beyond the records", {{'sdML', 1000, Hex("0001 00000000 0009 0001 0001 00000005 00000000 5F6E 0001 00000000")}},
       true, 1, 0},
      {"a region record cut short", {{'ddRL', 1000, Cat({Hex("0001 0000000C 00000038 00000000 00000002"), Zeros(56 + 30)})}},
       true, 0, 1},
      {"region version 3", {{'ddRL', 1000, Cat({Hex("0003 0000000C 00000038 00000000 00000002"), Zeros(56)})}}, true, 0,
       0},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const FSRef file = NewFile("damaged" + std::to_string(n++) + ".sd2");
    Put(file, c.resources);
    Open(file);
    std::unique_ptr<CAppSpecificChunk> chunk(Header()->LoadAppChunk());
    ASSERT_EQ(chunk != nullptr, c.loads);
    // A refused load leaves no chunk whose entries could be counted.
    if (!chunk) continue;
    EXPECT_EQ(size_t(chunk->GetMarkersCount()), c.markers);
    EXPECT_EQ(size_t(chunk->GetRegionsCount()), c.regions);
  }
}

TEST_F(SDIIHeaderTest, CDInformationHasOneTrackRecordPerRegion) {
  const FSRef file = NewFile("cd.sd2");
  Open(file);
  CAppSpecificChunk chunk(1);
  // Five regions but only two track infos: the regions decide how many records are written.
  for (int i = 0; i < 5; ++i) AddRegion(chunk, UInt32(i * 10), UInt32(i * 10 + 5), "r");
  chunk.AddDiscImageTrackInfo(DiscImageTrackInfo{9, 8, {1, 2, 3}});
  chunk.AddDiscImageTrackInfo(DiscImageTrackInfo{7, 6, {4}});
  // Cleared in full because the structure is compared byte by byte after the round trip.
  DiscImageDiscInfo disc{};
  // The first byte is the length of the text that follows, as in a Pascal string.
  disc.eanUPC[0] = 3;
  std::memcpy(disc.eanUPC + 1, "123", 3);
  chunk.SetDiscImageDiscInfo(disc);
  ASSERT_EQ(Header()->SaveAdaptecCDInfo(&chunk), noErr);
  EXPECT_EQ(ToHex(Get(file, 'TAid', 0)), ToHex(Hex("03 313233 00000000000000000000 0000")));
  EXPECT_EQ(Count(file, 'TAit'), 5);
  // Track records have IDs from 1 and 16 bytes: the two leading bytes, then the given data filled
  // up with zeros.
  EXPECT_EQ(ToHex(Get(file, 'TAit', 1)), ToHex(Hex("09 08 010203 0000000000000000000000")));
  EXPECT_EQ(ToHex(Get(file, 'TAit', 2)), ToHex(Hex("07 06 04 00000000000000000000000000")));
  // Regions without a track info get a default record, 00 01 and zeros.
  for (ResID i = 3; i <= 5; ++i) EXPECT_EQ(ToHex(Get(file, 'TAit', i)), ToHex(Hex("00 01 0000000000000000000000000000")));

  CAppSpecificChunk read(1);
  ASSERT_EQ(Header()->LoadAdaptecCDInfo(&read), noErr);
  // Reading finds the five records written, not just the two infos that were added before the
  // save.
  EXPECT_EQ(read.GetDiscImageTrackInfoCount(), 5);
  DiscImageTrackInfo track;
  // Tracks are counted from 1: number 2 is the second info added, whose first byte is 7.
  read.GetDiscImageTrackInfo(2, track);
  EXPECT_EQ(track.byte0, 7);
  DiscImageDiscInfo back;
  read.GetDiscImageDiscInfo(back);
  EXPECT_EQ(std::memcmp(&back, &disc, sizeof disc), 0);

  EXPECT_EQ(Header()->SaveAdaptecCDInfo(nullptr), SInt16('nilP' & 0xFFFF));
  EXPECT_EQ(Header()->LoadAdaptecCDInfo(nullptr), SInt16('nilP' & 0xFFFF));
}

TEST_F(SDIIHeaderTest, WithoutRegionsNoCDInformationIsWritten) {
  const FSRef file = NewFile("nocd.sd2");
  Open(file);
  CAppSpecificChunk chunk(1);
  // The track info alone isn't enough: the save returns noErr, but neither 'TAit' nor 'TAid'
  // appears.
  chunk.AddDiscImageTrackInfo(DiscImageTrackInfo{9, 8, {}});
  ASSERT_EQ(Header()->SaveAdaptecCDInfo(&chunk), noErr);
  EXPECT_EQ(Count(file, 'TAit'), 0);
  ByteString data;
  EXPECT_FALSE(Get(file, 'TAid', 0, &data));
}

TEST_F(SDIIHeaderTest, CDInformationIsReadFromAFileThatCannotBeWritten) {
  const FSRef file = NewFile("locked.sd2", Zeros(8));
  // The resources must go in before the files lose their write permission below. ID 3 has a single
  // byte and stands ahead of ID 2, so a reader that stopped at the first bad record could miss a
  // good one.
  Put(file, {{'TAid', 0, Hex("02 3132 00000000000000000000000000")}, {'TAit', 1, Zeros(16)}, {'TAit', 3, Hex("05")},
             {'TAit', 2, Zeros(16)}});
  ::chmod(Path("").c_str(), 0755);
  ::chmod(Path("locked.sd2").c_str(), 0444);
  ::chmod(Path("._locked.sd2").c_str(), 0444);
  // Root ignores permission bits, so without giving up its rights a test run as root would find
  // the file writable.
  AsUnprivileged nobody;
  Open(file);
  // Confirms that the lock really took effect; otherwise the load would prove nothing about files
  // that can't be written.
  EXPECT_TRUE(FSCheckLock(&file) != noErr);
  CAppSpecificChunk read(1);
  ASSERT_EQ(Header()->LoadAdaptecCDInfo(&read), noErr);
  // 'TAit' 3 is too short to be a track record.
  EXPECT_EQ(read.GetDiscImageTrackInfoCount(), 2);
  DiscImageDiscInfo disc;
  read.GetDiscImageDiscInfo(disc);
  EXPECT_EQ(disc.eanUPC[0], 2);
}

}  // namespace
}  // namespace tph::test
