// Regions: IDs, boundaries held by owned markers, the owner's key, the setters and the stream record.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ClassLib/LException.h"
#include "Core/EditModel/CAudioMarker.h"
#include "Core/EditModel/CAudioRegion.h"
#include "Core/Errors/ResultCodes.h"
#include "Support/FakeEditOwner.h"
#include "Support/PascalString.h"
#include "Support/TestMemoryStream.h"
#include "Support/TestTraceRecorder.h"
#include "Support/ThrownCode.h"

using tph::test::Name;
using tph::test::PascalString;
using tph::test::TestMemoryStream;
using tph::test::ThrownCode;
using Bytes = std::vector<unsigned char>;

namespace {

// An owned region released at the end of the scope.
class RegionTest : public ::testing::Test {
protected:
  // The seed is a global that each new region advances. Starting from 0 gives the first region of
  // a test ID 0, which the ID and record tests rely on.
  void SetUp() override { gCAudioRegionSeed = 0; }
  // The fixture keeps the region and releases it in TearDown, so a test must not release it
  // itself. Regions a test creates with new are its own to release.
  CAudioRegion* Make(UInt32 inStart, UInt32 inEnd, const char* inName = "Region") {
    CAudioRegion* region = new CAudioRegion(inStart, inEnd, PascalString(inName));
    region->SetOwner(Key(), true);
    mRegions.push_back(region);
    return region;
  }
  void TearDown() override {
    for (CAudioRegion* region : mRegions) region->Release(Key());
  }
  // Only the address serves as the key; the integer's value is not read.
  void* Key() { return &mOwner; }

  int mOwner = 0;
  std::vector<CAudioRegion*> mRegions;
};

}  // namespace

TEST_F(RegionTest, IDsComeFromTheSeedAndCopiesKeepThem) {
  CAudioRegion* first = Make(0, 10);
  CAudioRegion* second = Make(0, 10);
  EXPECT_EQ(first->GetRegionID(), 0);
  EXPECT_EQ(second->GetRegionID(), 1);
  CAudioRegion* copy = new CAudioRegion(*second);
  EXPECT_EQ(copy->GetRegionID(), 1);
  // The copy has no owner, so the null key releases it.
  copy->Release(nullptr);
  // The seed's low 16 bits.
  gCAudioRegionSeed = 0x1FFFF;
  CAudioRegion* wrapped = Make(0, 0);
  // The low 16 bits of 0x1FFFF are 0xFFFF, which is -1 as a signed ID. The seed itself keeps
  // counting in 32 bits, so the next region would get ID 0 again.
  EXPECT_EQ(wrapped->GetRegionID(), -1);
  EXPECT_EQ(gCAudioRegionSeed, 0x20000u);
}

TEST_F(RegionTest, ConstructionAndBoundaryMarkers) {
  CAudioRegion* reversed = Make(300, 100, "Intro");
  EXPECT_EQ(reversed->GetRegionStart(), 300u);
  // An end before the start is raised to the start: 300 to 100 becomes an empty region at 300.
  EXPECT_EQ(reversed->GetRegionEnd(), 300u);
  EXPECT_TRUE(reversed->IsEmpty());
  EXPECT_EQ(Name(reversed->GetRegionName()), "Intro");

  CAudioRegion* plain = new CAudioRegion;
  EXPECT_EQ(Name(plain->GetRegionName()), "Region");
  EXPECT_EQ(plain->GetRegionLength(), 0u);
  plain->Release(nullptr);

  CAudioRegion* region = Make(100, 200);
  CAudioMarker* start = region->GetRegionStartMarker();
  CAudioMarker* end = region->GetRegionEndMarker();
  EXPECT_EQ(start->GetMarkerType(), 6u);
  EXPECT_EQ(end->GetMarkerType(), 7u);
  EXPECT_EQ(Name(start->GetMarkerName()), "Start");
  EXPECT_EQ(Name(end->GetMarkerName()), "End");
  // The region, not the region's owner, holds the key to the markers, so a boundary has to be
  // moved through the region's setters.
  EXPECT_EQ(start->GetOwner(), static_cast<void*>(region));
  // Only the region moves its markers.
  EXPECT_EQ(start->SetPosition(150, Key()), kMarkerWrongKey);
  EXPECT_EQ(start->SetPosition(150, nullptr), kMarkerWrongKey);
  // Both boundaries count as inside.
  EXPECT_TRUE(region->IsInside(200));
  EXPECT_FALSE(region->IsInside(201));
  EXPECT_TRUE(region->IsInside(100));
  EXPECT_FALSE(region->IsInside(99));

  // A copy: same name, ID, flags, order; new markers neither fixed nor selected.
  region->SetPlayOrder(4, Key());
  region->SetFixedLength(1, Key());
  // The fixed and selected states of a boundary live in its marker, so the copy below loses them,
  // while play order and fixed length belong to the region and are copied.
  region->SetFixedStart(1, Key());
  region->SetStartSelected(1, Key());
  CAudioRegion* copy = new CAudioRegion(*region);
  EXPECT_EQ(copy->GetPlayOrder(), 4u);
  EXPECT_EQ(copy->IsLengthFixed(), 1);
  EXPECT_EQ(copy->GetRegionStart(), 100u);
  EXPECT_EQ(copy->GetRegionEnd(), 200u);
  EXPECT_EQ(copy->IsStartFixed(), 0);
  EXPECT_EQ(copy->IsStartSelected(), 0);
  EXPECT_NE(copy->GetRegionStartMarker(), start);
  EXPECT_EQ(copy->GetOwner(), nullptr);
  copy->Release(nullptr);
}

TEST_F(RegionTest, SettersCheckTheKeyAndTheOrder) {
  tph::test::TraceRecorder trace;
  CAudioRegion* region = Make(100, 200);
  int stranger = 0;
  // The rows share one region and run in order, so each expected span includes the rows before it:
  // "start to the end" leaves 200 to 200, "both" moves that to 10 to 20, and "end" stretches it to
  // 90. The lambdas capture locals, hence std::function.
  struct Case {
    const char* title;
    std::function<SInt16()> call;
    SInt16 result;
    UInt32 start, end;
  } cases[] = {
      {"start past the end", [&] { return region->SetRegionStart(201, Key()); }, kRegionStartAfterEnd, 100, 200},
      {"end before the start", [&] { return region->SetRegionEnd(99, Key()); }, kRegionEndBeforeStart, 100, 200},
      {"start unchanged", [&] { return region->SetRegionStart(100, Key()); }, 0, 100, 200},
      {"end unchanged", [&] { return region->SetRegionEnd(200, Key()); }, 0, 100, 200},
      {"reversed span", [&] { return region->SetAudioRegion(500, 100, Key()); }, 0, 100, 200},
      {"wrong key", [&] { return region->SetAudioRegion(0, 50, &stranger); }, kRegionWrongKey, 100, 200},
      {"null key", [&] { return region->SetRegionName(nullptr, nullptr); }, kRegionWrongKey, 100, 200},
      {"start to the end", [&] { return region->SetRegionStart(200, Key()); }, 0, 200, 200},
      {"both", [&] { return region->SetAudioRegion(10, 20, Key()); }, 0, 10, 20},
      {"end", [&] { return region->SetRegionEnd(90, Key()); }, 0, 10, 90},
  };
  for (const Case& c : cases) {
    // A result of 0 does not prove that the region moved: the reversed span 500 to 100 is answered
    // with 0 and leaves 100 to 200.
    EXPECT_EQ(c.call(), c.result) << c.title;
    EXPECT_EQ(region->GetRegionStart(), c.start) << c.title;
    EXPECT_EQ(region->GetRegionEnd(), c.end) << c.title;
  }
  if (tph::test::kTraceEnabled) {
    EXPECT_TRUE(trace.Has("Warning: invalid owner key in CAudioRegion::SetAudioRegion()", kResultRefused));
  }

  // A fixed start stops the whole move; a fixed end keeps the start on its side.
  region->SetFixedStart(1, Key());
  EXPECT_EQ(region->SetRegionStart(5, Key()), kMarkerIsFixed);
  // Unlike SetRegionStart, which reports the fixed marker, this call answers 0 and moves neither
  // boundary.
  EXPECT_EQ(region->SetAudioRegion(0, 500, Key()), 0);
  EXPECT_EQ(region->GetRegionEnd(), 90u);
  region->SetFixedStart(0, Key());
  region->SetFixedEnd(1, Key());
  // The end stays fixed at 90 and a start of 300 would pass it, so the start stays at 10 as well.
  EXPECT_EQ(region->SetAudioRegion(300, 400, Key()), 0);
  EXPECT_EQ(region->GetRegionStart(), 10u);
  EXPECT_EQ(region->GetRegionEnd(), 90u);
  // A start of 50 fits before the fixed end, so the start moves and only the new end is dropped.
  EXPECT_EQ(region->SetAudioRegion(50, 400, Key()), 0);
  EXPECT_EQ(region->GetRegionStart(), 50u);
  EXPECT_EQ(region->GetRegionEnd(), 90u);
}

TEST_F(RegionTest, SelectionReachesTheBoundaryMarkers) {
  CAudioRegion* region = Make(100, 200);
  region->SetSelected(1, Key());
  region->SetStartSelected(1, Key());
  EXPECT_EQ(region->IsStartSelected(), 1);
  // Selecting the region leaves the boundary flags as they are; deselecting it, as below, clears
  // both.
  region->SetSelected(1, Key());
  EXPECT_EQ(region->IsStartSelected(), 1);
  region->SetSelected(0, Key());
  EXPECT_EQ(region->IsSelected(), 0);
  EXPECT_EQ(region->IsStartSelected(), 0);
  EXPECT_EQ(region->IsEndSelected(), 0);
  // Any nonzero flag is stored as 1, here for 7 and below for 9.
  region->SetSelected(7, Key());
  EXPECT_EQ(region->IsSelected(), 1);
  region->SetFixedLength(9, Key());
  EXPECT_EQ(region->IsLengthFixed(), 1);
}

TEST_F(RegionTest, RecordIsTwentySevenBytesAndRoundTrips) {
  CAudioRegion* region = Make(100, 200);
  region->SetPlayOrder(1, Key());
  TestMemoryStream stream;
  UInt32 written = 0;
  EXPECT_EQ(region->WriteToStream(&stream, &written), 0);
  // Version 4, name length 1, "Region" 6, ID 2, two flag bytes, then start, end and play order
  // with 4 each: 27.
  EXPECT_EQ(written, 27u);
  EXPECT_EQ(stream.Bytes(), (Bytes{0x3F, 0x80, 0x00, 0x00, 0x06, 'R', 'e', 'g', 'i', 'o', 'n', 0x00, 0x00, 0x00,
                                   0x00, 0x00, 0x00, 0x00, 0x64, 0x00, 0x00, 0x00, 0xC8, 0x00, 0x00, 0x00, 0x01}));

  CAudioRegion* other = Make(0, 0, "Other");
  other->SetStartSelected(1, Key());
  stream.SetMarker(0, streamFrom_Start);
  UInt32 count = 0;
  EXPECT_EQ(other->ReadFromStream(&stream, &count), 0);
  EXPECT_EQ(count, 27u);
  EXPECT_EQ(Name(other->GetRegionName()), "Region");
  // This region was created second, with ID 1; the record replaces that with the 0 of the region
  // written.
  EXPECT_EQ(other->GetRegionID(), 0);
  EXPECT_EQ(other->GetRegionStart(), 100u);
  EXPECT_EQ(other->GetRegionEnd(), 200u);
  EXPECT_EQ(other->GetPlayOrder(), 1u);
  EXPECT_EQ(other->IsStartSelected(), 1);  // the markers' flags are not in the record
  EXPECT_EQ(other->ReadFromStream(nullptr, nullptr), kResultMissingObject);
  EXPECT_EQ(other->WriteToStream(nullptr, nullptr), kResultMissingObject);
}

TEST_F(RegionTest, BadRecordsAreRefusedOrClamped) {
  CAudioRegion* region = Make(10, 20, "Kept");
  TestMemoryStream version{0x40, 0x00, 0x00, 0x00, 0x00};
  EXPECT_EQ(ThrownCode([&] { region->ReadFromStream(&version, nullptr); }), kResultBadStreamVersion);
  EXPECT_EQ(Name(region->GetRegionName()), "Kept");

  // Start 500 after end 100: the end is taken as the start, never a region of 4 billion frames.
  TestMemoryStream reversed{0x3F, 0x80, 0x00, 0x00, 0x01, 'r', 0x00, 0x05, 0x02, 0x03,
                            0x00, 0x00, 0x01, 0xF4, 0x00, 0x00, 0x00, 0x64, 0x00, 0x00, 0x00, 0x02};
  EXPECT_EQ(region->ReadFromStream(&reversed, nullptr), 0);
  EXPECT_EQ(region->GetRegionStart(), 500u);
  EXPECT_EQ(region->GetRegionEnd(), 500u);
  EXPECT_EQ(region->GetRegionLength(), 0u);
  EXPECT_EQ(region->GetRegionID(), 5);
  // The flag bytes 2 and 3 in the record come back as 1.
  EXPECT_EQ(region->IsSelected(), 1);
  EXPECT_EQ(region->IsLengthFixed(), 1);

  // Cut short: unchanged.
  TestMemoryStream cut{0x3F, 0x80, 0x00, 0x00, 0x01, 'z', 0x00, 0x09};
  EXPECT_EQ(ThrownCode([&] { region->ReadFromStream(&cut, nullptr); }), -39);
  // The record stops after name "z" and ID 9, yet the region still has the name and ID of the
  // previous record: the fields are taken over only once the reading got through.
  EXPECT_EQ(Name(region->GetRegionName()), "r");
  EXPECT_EQ(region->GetRegionID(), 5);

  // A fixed boundary keeps its place while reading.
  CAudioRegion* fixed = Make(1000, 2000);
  fixed->SetFixedEnd(1, Key());
  // The record asks for start 0x0BB8 = 3000 and end 0x0FA0 = 4000.
  TestMemoryStream moved{0x3F, 0x80, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00,
                         0x00, 0x00, 0x0B, 0xB8, 0x00, 0x00, 0x0F, 0xA0, 0x00, 0x00, 0x00, 0x00};
  EXPECT_EQ(fixed->ReadFromStream(&moved, nullptr), 0);
  EXPECT_EQ(fixed->GetRegionEnd(), 2000u);
  // Reading pulls the start back to the fixed end, whereas SetAudioRegion leaves it where it was.
  EXPECT_EQ(fixed->GetRegionStart(), 2000u);  // 3000 lay beyond the fixed end
}
