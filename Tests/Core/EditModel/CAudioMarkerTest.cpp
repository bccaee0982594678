// Markers: default names, the owner's key, the setters' refusals, broadcasts and the stream record.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ClassLib/LException.h"
#include "Core/EditModel/CAudioMarker.h"
#include "Core/Errors/ResultCodes.h"
#include "Support/FakeEditOwner.h"
#include "Support/TestMemoryStream.h"
#include "Support/TestTraceRecorder.h"
#include "Support/ThrownCode.h"

using tph::test::MarkerWatcher;
using tph::test::Name;
using tph::test::TestMemoryStream;
using tph::test::ThrownCode;
using Bytes = std::vector<unsigned char>;

namespace {

// Builds a Pascal string, a length byte followed by the characters, in one of eight static buffers
// used in turn. A result stays valid for the next seven calls; the eighth overwrites it. The text
// may hold at most 255 characters, which fills a buffer together with the length byte. Nothing has
// to be freed.
const unsigned char* P(const char* inText) {
  static unsigned char sBuffer[8][256];
  static int sNext = 0;
  unsigned char* buffer = sBuffer[sNext++ % 8];
  const size_t length = std::char_traits<char>::length(inText);
  buffer[0] = static_cast<unsigned char>(length);
  std::copy(inText, inText + length, buffer + 1);
  return buffer;
}

// Releases the test's own reference at the end of the scope.
struct Held {
  // Takes over the one reference a new marker starts with, so pass a pointer straight from new.
  explicit Held(CAudioMarker* inMarker) : marker(inMarker) {}
  ~Held() { marker->Release(nullptr); }
  CAudioMarker* operator->() const { return marker; }
  CAudioMarker* marker;
};

}  // namespace

TEST(CAudioMarker, NamesByType) {
  // Indexed by marker type. Types 0, 6, 7, 11 and 12 have no name of their own here; 6 and 7 are
  // the types a region gives its boundary markers, which it names itself.
  const char* expected[] = {"Unknown Marker",  "Playback Position", "Edit Position",   "Loop Start",
                            "Loop End",        "Generic Marker",    "Unknown Marker",  "Unknown Marker",
                            "CD Index Marker", "CD Pause Marker",   "CD SubIndex Marker", "Unknown Marker",
                            "Unknown Marker"};
  for (UInt32 type = 0; type <= 12; ++type) {
    // A null name asks the constructor for the default that belongs to the type.
    Held marker(new CAudioMarker(type, 0, 0, 2, nullptr, 1, 0, 0));
    EXPECT_EQ(Name(marker->GetMarkerName()), expected[type]) << type;
  }
  Held unnamed(new CAudioMarker);
  EXPECT_EQ(Name(unnamed->GetMarkerName()), "Unknown Marker");
  EXPECT_EQ(unnamed->GetMarkerType(), 11u);
  EXPECT_EQ(unnamed->GetChannelCode(), 2u);
  EXPECT_EQ(unnamed->IsActive(), 1);
  EXPECT_EQ(unnamed->GetVersion(), 1.0f);
  Held named(new CAudioMarker(5, 10, 3, 7, P("Verse"), 0, 1, 1));
  EXPECT_EQ(Name(named->GetMarkerName()), "Verse");
  EXPECT_EQ(named->GetChannelCode(), 7u);  // the constructor takes the code as given
}

TEST(CAudioMarker, OnlyTheOwnersKeyChangesIt) {
  tph::test::TraceRecorder trace;
  int owner = 0, other = 0;
  Held marker(new CAudioMarker(5, 100, 1, 2, nullptr, 1, 0, 0));
  // Free: the null key is accepted, any other refused.
  EXPECT_EQ(marker->SetPosition(150, nullptr), 0);
  EXPECT_EQ(marker->SetPosition(160, &other), kMarkerWrongKey);
  // From here on the owner's address is the key, and the null key that worked on the free marker
  // is refused.
  EXPECT_EQ(marker->SetOwner(&owner, true), 0);
  EXPECT_EQ(marker->SetOwner(&other, true), kResultAlreadyOwned);
  EXPECT_EQ(marker->SetPosition(170, nullptr), kMarkerWrongKey);
  EXPECT_EQ(marker->SetPosition(170, &other), kMarkerWrongKey);
  // Still the position from the first call: the refused moves to 160 and 170 left no trace.
  EXPECT_EQ(marker->GetPosition(), 150u);
  EXPECT_EQ(marker->SetPosition(170, &owner), 0);
  EXPECT_EQ(marker->GetPosition(), 170u);
  EXPECT_EQ(marker->ReleaseOwner(&other), kResultNotOwner);
  EXPECT_EQ(marker->GetOwner(), static_cast<void*>(&owner));
  // The warning can only be looked for in builds that have tracing enabled.
  if (tph::test::kTraceEnabled) {
    EXPECT_TRUE(trace.Has("Warning: invalid owner key in CAudioMarker::SetPosition()", kMarkerWrongKey));
  }
}

TEST(CAudioMarker, SettersRefuseAndBroadcastAsTheyShould) {
  int owner = 0;
  // The lambdas capture nothing, so they convert to plain function pointers and take the marker
  // and the key as arguments.
  struct Case {
    const char* title;
    UInt32 type;
    UInt8 fixed;
    SInt16 (*call)(CAudioMarker&, void*);
    SInt16 result;
  } cases[] = {
      {"fix the playback position", 1, 0, [](CAudioMarker& m, void* k) { return m.SetFixed(1, k); },
       kMarkerPlaybackNotFixable},
      {"fix an edit marker", 2, 0, [](CAudioMarker& m, void* k) { return m.SetFixed(1, k); }, 0},
      {"channel 3", 5, 0, [](CAudioMarker& m, void* k) { return m.SetChannelCode(3, k); }, kMarkerBadChannel},
      {"channel 1", 5, 0, [](CAudioMarker& m, void* k) { return m.SetChannelCode(1, k); }, 0},
      {"move a fixed marker", 5, 1, [](CAudioMarker& m, void* k) { return m.SetPosition(101, k); }, kMarkerIsFixed},
      {"fixed marker to its place", 5, 1, [](CAudioMarker& m, void* k) { return m.SetPosition(100, k); }, 0},
      {"same name again", 5, 0, [](CAudioMarker& m, void* k) { return m.SetMarkerName(m.GetMarkerName(), k); }, 0},
      {"null name", 5, 0, [](CAudioMarker& m, void* k) { return m.SetMarkerName(nullptr, k); }, 0},
      {"type", 5, 0, [](CAudioMarker& m, void* k) { return m.SetMarkerType(8, k); }, 0},
      {"ID", 5, 0, [](CAudioMarker& m, void* k) { return m.SetMarkerID(-4, k); }, 0},
      {"active", 5, 0, [](CAudioMarker& m, void* k) { return m.SetActive(1, k); }, 0},
      {"selected", 5, 0, [](CAudioMarker& m, void* k) { return m.SetSelected(1, k); }, 0},
      {"wrong key", 5, 0, [](CAudioMarker& m, void*) { return m.SetSelected(1, nullptr); }, kMarkerWrongKey},
  };
  for (const Case& c : cases) {
    // A fresh marker at position 100 for each case keeps the rows independent, and it is why
    // moving to 100 succeeds on a fixed marker while 101 does not.
    Held marker(new CAudioMarker(c.type, 100, 1, 2, nullptr, 1, c.fixed, 0));
    marker->SetOwner(&owner, true);
    // Attached after the owner is set, so that only the call under test can be counted.
    MarkerWatcher watcher(marker.marker);
    EXPECT_EQ(c.call(*marker.marker, &owner), c.result) << c.title;
    // Success means exactly one broadcast, even when the value stays the same, as with the same
    // name or the same position. A refusal broadcasts nothing.
    EXPECT_EQ(watcher.mChanges, c.result == 0 ? 1 : 0) << c.title;
    EXPECT_EQ(watcher.mOthers, 0) << c.title;
  }

  Held playback(new CAudioMarker(1, 0, 0, 2, nullptr, 1, 0, 0));
  playback->SetFixed(1, nullptr);
  EXPECT_EQ(playback->IsFixed(), 0);
  // The refused SetFixed left the flag clear, so the playback position can still move.
  EXPECT_EQ(playback->SetPosition(50, nullptr), 0);
  Held named(new CAudioMarker(8, 0, 0, 2, P("Chorus"), 1, 0, 0));
  // A null name brings back the default of the type: "Chorus" on type 8 becomes "CD Index Marker".
  named->SetMarkerName(nullptr, nullptr);
  EXPECT_EQ(Name(named->GetMarkerName()), "CD Index Marker");
}

TEST(CAudioMarker, CopiesHaveNoOwnerAndNoReceivers) {
  int owner = 0;
  // Each value differs from what the default constructor sets, so a field the copy forgot would
  // show up below.
  Held source(new CAudioMarker(5, 300, 9, 1, P("Bridge"), 0, 1, 1));
  source->SetOwner(&owner, true);
  MarkerWatcher watcher(source.marker);
  Held copy(new CAudioMarker(*source.marker));
  EXPECT_EQ(Name(copy->GetMarkerName()), "Bridge");
  EXPECT_EQ(copy->GetMarkerType(), 5u);
  EXPECT_EQ(copy->GetMarkerID(), 9);
  EXPECT_EQ(copy->GetChannelCode(), 1u);
  EXPECT_EQ(copy->GetPosition(), 300u);
  EXPECT_EQ(copy->IsActive(), 0);
  EXPECT_EQ(copy->IsFixed(), 1);
  EXPECT_EQ(copy->IsSelected(), 1);
  EXPECT_EQ(copy->GetOwner(), nullptr);
  EXPECT_EQ(copy->CountReceivers(false), 0u);
  // The count belongs to the object, not to its contents, so the copy starts with a single
  // reference of its own.
  EXPECT_EQ(copy->GetNumOfReferences(), 1);
}

TEST(CAudioMarker, DefaultRecordIsThirtyEightBytes) {
  TestMemoryStream stream;
  Held marker(new CAudioMarker);
  UInt32 written = 0;
  EXPECT_EQ(marker->WriteToStream(&stream, &written), 0);
  EXPECT_EQ(written, 38u);
  // The record opens with the version 1.0 as a big-endian float, then the name's length 14 and its
  // characters. The 19 bytes after it are type 11, the ID, three flag bytes with active first,
  // channel code 2 and the position: 4 + 1 + 14 + 19 = 38.
  Bytes expected{0x3F, 0x80, 0x00, 0x00, 0x0E};
  for (char c : std::string("Unknown Marker")) expected.push_back(static_cast<unsigned char>(c));
  for (unsigned char b : {0, 0, 0, 0x0B, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0}) expected.push_back(b);
  EXPECT_EQ(stream.Bytes(), expected);
  EXPECT_EQ(marker->WriteToStream(nullptr, nullptr), kResultMissingObject);
  EXPECT_EQ(marker->ReadFromStream(nullptr, nullptr), kResultMissingObject);
}

TEST(CAudioMarker, RecordRoundTripChecksNoKeyAndBroadcastsNothing) {
  int owner = 0;
  TestMemoryStream stream;
  Held source(new CAudioMarker(8, 0xCAFE, -7, 1, P("Track 2"), 0, 1, 1));
  source->WriteToStream(&stream, nullptr);
  // Everything but the name's characters takes 24 bytes, and "Track 2" adds 7.
  EXPECT_EQ(stream.Bytes().size(), 24u + 7u);

  Held read(new CAudioMarker);
  // Owned on purpose: ReadFromStream takes no key and still replaces the contents.
  read->SetOwner(&owner, true);
  MarkerWatcher watcher(read.marker);
  // Writing left the stream at its end, so it has to be rewound before reading.
  stream.SetMarker(0, streamFrom_Start);
  UInt32 count = 0;
  EXPECT_EQ(read->ReadFromStream(&stream, &count), 0);
  EXPECT_EQ(count, 31u);
  EXPECT_EQ(Name(read->GetMarkerName()), "Track 2");
  EXPECT_EQ(read->GetMarkerType(), 8u);
  EXPECT_EQ(read->GetMarkerID(), -7);
  EXPECT_EQ(read->IsActive(), 0);
  EXPECT_EQ(read->IsFixed(), 1);
  EXPECT_EQ(read->IsSelected(), 1);
  EXPECT_EQ(read->GetChannelCode(), 1u);
  EXPECT_EQ(read->GetPosition(), 0xCAFEu);
  EXPECT_EQ(watcher.mChanges, 0);
}

TEST(CAudioMarker, BadRecordsAreRefusedOrClamped) {
  // Version 2.0: 2416 before anything else is read.
  TestMemoryStream version{0x40, 0x00, 0x00, 0x00, 0x01, 'X'};
  Held marker(new CAudioMarker(5, 42, 1, 0, P("Kept"), 1, 0, 0));
  EXPECT_EQ(ThrownCode([&] { marker->ReadFromStream(&version, nullptr); }), kResultBadStreamVersion);
  // Only the four version bytes were consumed; the name after them was not touched.
  EXPECT_EQ(version.GetMarker(), 4);
  EXPECT_EQ(Name(marker->GetMarkerName()), "Kept");

  // A name longer than the bytes that follow: the stream's end-of-file, the marker unchanged.
  TestMemoryStream cut{0x3F, 0x80, 0x00, 0x00, 0xC8, 'a', 'b', 'c'};
  // The length byte 0xC8 promises 200 characters and three follow. Since the read ends by
  // throwing, the old name and position 42 show that nothing was stored along the way.
  EXPECT_EQ(ThrownCode([&] { marker->ReadFromStream(&cut, nullptr); }), -39);
  EXPECT_EQ(Name(marker->GetMarkerName()), "Kept");
  EXPECT_EQ(marker->GetPosition(), 42u);

  // A channel code above 2 is taken as both channels.
  Held odd(new CAudioMarker(5, 1, 1, 0, P("x"), 1, 0, 0));
  TestMemoryStream stream;
  odd->WriteToStream(&stream, nullptr);
  Bytes bytes = stream.Bytes();
  // With fewer than five bytes the unsigned subtraction below would wrap and index far outside the
  // vector, so the test stops here instead.
  ASSERT_GE(bytes.size(), 5u);
  // The position fills the last four bytes and the big-endian channel code comes just before it.
  bytes[bytes.size() - 5] = 9;  // the channel code's low byte
  TestMemoryStream damaged(bytes);
  // Reading repairs the value and succeeds, whereas SetChannelCode refuses a code such as 3.
  EXPECT_EQ(marker->ReadFromStream(&damaged, nullptr), 0);
  EXPECT_EQ(marker->GetChannelCode(), 2u);
}
