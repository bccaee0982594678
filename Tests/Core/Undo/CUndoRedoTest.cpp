// The undo history and its clients: the block layout, the client's recording protocol, undo, redo and
// multi-level moves over several steps, the redo tail, failures and their roll-back, and the question
// asked when a step cannot be prepared. The steps' data streams are memory streams here; the test of
// the temporary undo files is in CUndoRedoFilesTest.cpp.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "ClassLib/LException.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Objects/CManagerGUI.h"
#include "Core/Undo/CUndoRedoAction.h"
#include "Core/Undo/CUndoRedoActionPrms.h"
#include "Core/Undo/CUndoRedoClient.h"
#include "Core/Undo/CUndoRedoManager.h"
#include "CoreFoundation/CFString.h"
#include "Files/Resources/Resources.h"
#include "Files/Resources/Testing/ResourcesTesting.h"
#include "Support/TestEnvironment.h"
#include "Support/TestMemoryStream.h"
#include "Support/TestTraceRecorder.h"
#include "Toolbox/Testing/TBTest.h"

namespace {

using tph::test::TestMemoryStream;

std::string P(const unsigned char* p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }

// A memory stream that counts the streams alive, to see that steps release theirs.
class CountedStream : public TestMemoryStream {
public:
  CountedStream() { ++sAlive; }
  ~CountedStream() override { --sAlive; }
  static int sAlive;
};
int CountedStream::sAlive = 0;

// A client whose state is a text; its block's data is the text's bytes.
class TextClient : public CUndoRedoClient {
public:
  explicit TextClient(std::string inState = "") : mState(std::move(inState)) {}

  SInt16 PrepareUndoSelf(CUndoRedoAction* inAction) override {
    if (mFailPrepare != 0) return mFailPrepare;
    CXStream* stream = inAction->GetDataStream();
    const UInt32 position = static_cast<UInt32>(stream->GetMarker());
    *stream << static_cast<SInt32>(0);
    if (!mState.empty()) stream->WriteBlock(mState.data(), static_cast<SInt32>(mState.size()));
    return UpdateBlockLength(stream, position);
  }

  SInt16 DoUndoSelf(CUndoRedoAction* inAction) override {
    ++mRestores;
    if (mFailRestoreOnCall != 0 && mRestores == mFailRestoreOnCall) return mFailCode;
    CXStream* stream = inAction->GetDataStream();
    // FindClientChunk leaves the stream at the data; the length field lies just before it.
    stream->SetMarker(-4, streamFrom_Marker);
    SInt32 length = 0;
    *stream >> length;
    std::string state(static_cast<size_t>(length), '\0');
    if (length > 0) stream->ReadBlock(state.data(), length);
    mState = state;
    mUserDataSeen = inAction->GetUserData();
    return 0;
  }

  SInt16 DisposeUndoRedoActionSelf(CUndoRedoAction* inAction) override {
    mDisposed.push_back(inAction);
    return 0;
  }

  SInt16 GetActionBeforeUndo(CUndoRedoAction* inAction) override {
    mPassed.push_back(inAction);
    return 0;
  }

  std::string mState;
  SInt16 mFailPrepare = 0;
  int mRestores = 0;
  int mFailRestoreOnCall = 0;  // the n-th restore from now fails (0: none)
  SInt16 mFailCode = -36;
  UInt32 mUserDataSeen = 0;
  std::vector<CUndoRedoAction*> mDisposed;
  std::vector<CUndoRedoAction*> mPassed;

  void FailRestoreIn(int inCalls, SInt16 inCode = -36) {
    mFailRestoreOnCall = mRestores + inCalls;
    mFailCode = inCode;
  }
};

// Records every command the history carried out, with the index parameter of 5203 and 5206.
class HistoryView : public CManagerGUI {
public:
  SInt16 ListenFromManager(SInt32 inMessage, const void* inParam) override {
    const bool indexed = inMessage == kUndoRedoCmd_MultiLevel || inMessage == kUndoRedoCmd_RemoveAction;
    mHeard.emplace_back(inMessage, indexed && inParam ? *static_cast<const UInt32*>(inParam) : 0);
    return 0;
  }
  std::vector<std::pair<SInt32, UInt32>> mHeard;
};

class UndoRedoTest : public ::testing::Test {
protected:
  void SetUp() override {
    ResourcesTesting::SetAppResourceDir(tph::test::ResourcesDir() + "/Rsrc");
    mPreviousSource = CUndoRedoAction::SetDataStreamSource([this](CXStream** out) -> SInt16 {
      if (mSourceFailure != 0) return mSourceFailure;
      *out = new CountedStream;
      return 0;
    });
    CountedStream::sAlive = 0;
  }
  void TearDown() override {
    CUndoRedoAction::SetDataStreamSource(std::move(mPreviousSource));
  }

  // One recorded change: the step is prepared with the old state, the state changes, the step joins.
  void Change(TextClient& ioClient, const std::string& inNewState, const char* inName = "Change") {
    CUndoRedoAction* action = nullptr;
    CFStringRef name = CFStringCreateWithCString(nullptr, inName, kCFStringEncodingUTF8);
    ASSERT_EQ(ioClient.SetupUndoRedoAction(&action, name, 7), 0);
    CFRelease(name);
    ASSERT_NE(action, nullptr);
    ioClient.mState = inNewState;
    ASSERT_EQ(ioClient.ReleaseUndoRedoAction(0, &action), 0);
    EXPECT_EQ(action, nullptr);
  }

  static std::vector<unsigned char> StreamBytes(const CUndoRedoAction* inAction) {
    return static_cast<const TestMemoryStream*>(inAction->GetDataStream())->Bytes();
  }

  CUndoRedoAction::DataStreamSource mPreviousSource;
  SInt16 mSourceFailure = 0;
};

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Blocks

TEST_F(UndoRedoTest, BlocksFollowEachOtherByteForByte) {
  CUndoRedoManager history;
  TextClient first("0123456789");
  CUndoRedoClient empty;  // the base writes an empty block
  TextClient odd("abc");
  ASSERT_EQ(history.AddUndoRedoClient(&first), 0);
  ASSERT_EQ(history.AddUndoRedoClient(&empty), 0);
  ASSERT_EQ(history.AddUndoRedoClient(&odd), 0);

  CUndoRedoAction* action = nullptr;
  ASSERT_EQ(history.PrepareUndo(&action, static_cast<SInt16>(1000)), 0);
  ASSERT_NE(action, nullptr);

  auto id = [](const CUndoRedoClient& c) {
    const UInt32 v = c.GetUndoRedoClientID();
    return std::vector<unsigned char>{static_cast<unsigned char>(v >> 24), static_cast<unsigned char>(v >> 16),
                                      static_cast<unsigned char>(v >> 8), static_cast<unsigned char>(v)};
  };
  std::vector<unsigned char> expected = id(first);
  for (unsigned char b : {0, 0, 0, 10}) expected.push_back(b);
  for (char c : std::string("0123456789")) expected.push_back(static_cast<unsigned char>(c));
  const auto second = id(empty);
  expected.insert(expected.end(), second.begin(), second.end());
  for (unsigned char b : {0, 0, 0, 0}) expected.push_back(b);
  const auto third = id(odd);
  expected.insert(expected.end(), third.begin(), third.end());
  for (unsigned char b : std::initializer_list<unsigned char>{0, 0, 0, 3, 'a', 'b', 'c'}) expected.push_back(b);  // no pad byte

  EXPECT_EQ(StreamBytes(action), expected);
  EXPECT_EQ(expected.size(), 18u + 8u + 11u);
  // The stream stands at the end of the last block.
  EXPECT_EQ(action->GetDataStream()->GetMarker(), static_cast<SInt64>(expected.size()));

  // Each client finds its own block whatever comes before it.
  EXPECT_TRUE(odd.FindClientChunk(action->GetDataStream()));
  EXPECT_EQ(action->GetDataStream()->GetMarker(), 18 + 8 + 8);
  EXPECT_TRUE(empty.FindClientChunk(action->GetDataStream()));
  EXPECT_EQ(action->GetDataStream()->GetMarker(), 18 + 8);
  EXPECT_EQ(history.DisposeUndoRedoAction(&action), 0);
  EXPECT_EQ(action, nullptr);
}

namespace {

// A client that gathers its data: its state's text two bytes a piece (the last empty for an even length).
class GatheringClient : public TextClient {
public:
  using TextClient::TextClient;
  Boolean GathersUndoData() const override { return true; }
  SInt16 GatherUndoData(CUndoRedoAction*, std::vector<CXStream::Piece>& ioPieces) override {
    if (mFailPrepare != 0) return mFailPrepare;
    for (size_t at = 0; at <= mState.size(); at += 2)
      ioPieces.push_back({mState.data() + at, static_cast<SInt32>(std::min<size_t>(2, mState.size() - at))});
    return 0;
  }
  SInt16 PrepareUndoSelf(CUndoRedoAction*) override {
    ADD_FAILURE() << "a gathering client's data is not written piece by piece";
    return -1;
  }
};

}  // namespace

// The gathered block is laid out as any other: header, length, data, between other clients' blocks;
// it is found, undone and redone, and a failed gathering is a failed preparation.
TEST_F(UndoRedoTest, AGatheredBlockIsLaidOutAsAnyOther) {
  CUndoRedoManager history;
  TextClient before("xy");
  GatheringClient gathering("abcde");
  TextClient after("z");
  for (CUndoRedoClient* client : std::initializer_list<CUndoRedoClient*>{&before, &gathering, &after})
    ASSERT_EQ(history.AddUndoRedoClient(client), 0);
  CUndoRedoAction* action = nullptr;
  ASSERT_EQ(history.PrepareUndo(&action, static_cast<SInt16>(1000)), 0);
  const std::vector<unsigned char> bytes = StreamBytes(action);
  ASSERT_EQ(bytes.size(), 10u + 13u + 9u);
  const UInt32 id = gathering.GetUndoRedoClientID();
  const std::vector<unsigned char> block{static_cast<unsigned char>(id >> 24), static_cast<unsigned char>(id >> 16),
                                         static_cast<unsigned char>(id >> 8), static_cast<unsigned char>(id),
                                         0, 0, 0, 5, 'a', 'b', 'c', 'd', 'e'};
  EXPECT_EQ(std::vector<unsigned char>(bytes.begin() + 10, bytes.begin() + 23), block);
  EXPECT_TRUE(after.FindClientChunk(action->GetDataStream()));
  EXPECT_EQ(action->GetDataStream()->GetMarker(), 10 + 13 + 8);
  ASSERT_EQ(history.DisposeUndoRedoAction(&action), 0);

  Change(gathering, "changed");
  ASSERT_EQ(history.DoUndo(), 0);
  EXPECT_EQ(gathering.mState, "abcde");
  ASSERT_EQ(history.DoRedo(), 0);
  EXPECT_EQ(gathering.mState, "changed");

  gathering.mFailPrepare = -34;
  TBTest::Alert(2);
  EXPECT_EQ(gathering.SetupUndoRedoAction(&action, CFSTR("Change"), 1), -34);
  EXPECT_EQ(action, nullptr);
  EXPECT_EQ(history.CountUndoRedoActions(), 1u);
}

TEST_F(UndoRedoTest, BlockLengthPatching) {
  CUndoRedoClient client;
  TestMemoryStream stream;
  stream << static_cast<UInt32>(1) << static_cast<SInt32>(0) << static_cast<UInt32>(0xAABBCCDD);
  // 4 bytes after the field at 4.
  EXPECT_EQ(client.UpdateBlockLength(&stream, 4), 0);
  EXPECT_EQ(stream.GetMarker(), 12);
  EXPECT_EQ(stream.Bytes()[7], 4);
  // The stream standing before the field's end: refused, nothing written.
  stream.SetMarker(2, streamFrom_Start);
  EXPECT_EQ(client.UpdateBlockLength(&stream, 4), kResultBadValue);
  EXPECT_EQ(stream.Bytes()[7], 4);
  EXPECT_EQ(client.UpdateBlockLength(nullptr, 0), static_cast<SInt16>(err_NilPointer));
}

TEST_F(UndoRedoTest, FindingABlockInDamagedOrForeignData) {
  TextClient client;
  {
    // No stream at all ends the search like the end of one.
    tph::test::TraceRecorder trace;
    EXPECT_FALSE(client.FindClientChunk(nullptr));
    if (tph::test::kTraceEnabled) {
      EXPECT_TRUE(trace.Has("CUndoRedoClient::FindClientChunk FAILED.", 0));
    }
  }
  tph::test::TraceRecorder trace;

  struct Case {
    const char* what;
    std::vector<unsigned char> bytes;
  };
  const UInt32 other = client.GetUndoRedoClientID() + 1000;
  const auto be = [](UInt32 v) {
    return std::vector<unsigned char>{static_cast<unsigned char>(v >> 24), static_cast<unsigned char>(v >> 16),
                                      static_cast<unsigned char>(v >> 8), static_cast<unsigned char>(v)};
  };
  auto join = [](std::initializer_list<std::vector<unsigned char>> parts) {
    std::vector<unsigned char> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
  };
  const Case cases[] = {
      {"empty stream", {}},
      {"another client only", join({be(other), be(2), {1, 2}})},
      {"a length running past the end", join({be(other), be(0xFFFFFFF0u), be(client.GetUndoRedoClientID())})},
      {"a negative length", join({be(other), be(0x80000000u)})},
      {"a truncated header", join({be(other), {0, 0}})},
  };
  for (const Case& c : cases) {
    TestMemoryStream stream{std::vector<unsigned char>(c.bytes)};
    EXPECT_FALSE(client.FindClientChunk(&stream)) << c.what;
  }
  if (tph::test::kTraceEnabled) {
    EXPECT_TRUE(trace.Has("CUndoRedoClient::FindClientChunk FAILED.", 0));
  }

  // A step whose stream lacks the block: the client's undo and disposal fail with -11043, and say so.
  CUndoRedoManager history;
  CUndoRedoAction* action = nullptr;
  ASSERT_EQ(history.PrepareUndo(&action, CFSTR("Empty")), 0);  // no client registered yet
  EXPECT_EQ(client.DoUndo(action), kUndoRedoBlockNotFound);
  EXPECT_EQ(client.DisposeUndoRedoAction(action), kUndoRedoBlockNotFound);
  if (tph::test::kTraceEnabled) {
    EXPECT_TRUE(trace.Has("CUndoRedoClient::DoUndo FAILED.", kUndoRedoBlockNotFound));
    EXPECT_TRUE(trace.Has("CUndoRedoClient::DisposeUndoRedoAction FAILED.", kUndoRedoBlockNotFound));
  }
  EXPECT_EQ(client.DoUndo(nullptr), 0);
  EXPECT_EQ(client.PrepareUndo(nullptr), 0);
  history.DisposeUndoRedoAction(&action);

  // A step without a stream: "nilP".
  CUndoRedoAction bare;
  EXPECT_EQ(client.PrepareUndo(&bare), static_cast<SInt16>(err_NilPointer));
  if (tph::test::kTraceEnabled) {
    EXPECT_TRUE(trace.Has("CUndoRedoClient::PrepareUndo FAILED.", static_cast<SInt16>(err_NilPointer)));
  }
  EXPECT_EQ(client.DoUndo(&bare), static_cast<SInt16>(err_NilPointer));
}

TEST_F(UndoRedoTest, ALateClientFindsNoBlockAndAnEmptyBlockIsFoundAtItsEnd) {
  // A client that only notes where the stream stands when its hook runs.
  class MarkerClient : public CUndoRedoClient {
  public:
    SInt16 DoUndoSelf(CUndoRedoAction* inAction) override {
      mMarkers.push_back(inAction->GetDataStream()->GetMarker());
      return 0;
    }
    std::vector<SInt64> mMarkers;
  };
  CUndoRedoManager history;
  TextClient first("abcd"), second("xy");
  MarkerClient empty;  // writes the base's empty block
  ASSERT_EQ(history.AddUndoRedoClient(&first), 0);
  ASSERT_EQ(history.AddUndoRedoClient(&second), 0);
  ASSERT_EQ(history.AddUndoRedoClient(&empty), 0);
  CUndoRedoAction* action = nullptr;
  ASSERT_EQ(history.PrepareUndo(&action, CFSTR("Three")), 0);
  ASSERT_EQ(StreamBytes(action).size(), 12u + 10u + 8u);

  // The third finds its block past the other two, at the end of the stream: its block is empty.
  EXPECT_EQ(empty.DoUndo(action), 0);
  EXPECT_EQ(empty.mMarkers, std::vector<SInt64>{30});

  MarkerClient late;
  ASSERT_EQ(history.AddUndoRedoClient(&late), 0);
  EXPECT_EQ(late.DoUndo(action), kUndoRedoBlockNotFound);
  EXPECT_EQ(late.DisposeUndoRedoAction(action), kUndoRedoBlockNotFound);
  EXPECT_TRUE(late.mMarkers.empty());
  ASSERT_EQ(history.RemoveUndoRedoClient(&late), 0);
  EXPECT_EQ(history.DisposeUndoRedoAction(&action), 0);
}

TEST_F(UndoRedoTest, TheSearchEndsOnEveryStream) {
  // Random bytes, and a good stream of three blocks with its bytes changed, cut or lengthened: the search
  // walks forward only (each header read after the last) and ends, found or not.
  TextClient client("state");
  std::vector<unsigned char> good;
  auto put = [&good](UInt32 inValue) {
    for (int shift = 24; shift >= 0; shift -= 8) good.push_back(static_cast<unsigned char>(inValue >> shift));
  };
  put(client.GetUndoRedoClientID() + 1);
  put(3);
  good.insert(good.end(), {1, 2, 3});
  put(client.GetUndoRedoClientID() + 2);
  put(0);
  put(client.GetUndoRedoClientID());
  put(5);
  good.insert(good.end(), {'s', 't', 'a', 't', 'e'});

  std::mt19937 random(20240611);
  int found = 0;
  for (int round = 0; round < 4000; ++round) {
    std::vector<unsigned char> bytes;
    if (round % 2 == 0) {
      bytes.resize(random() % 96);
      for (unsigned char& b : bytes) b = static_cast<unsigned char>(random());
      // Now and then a header naming the client, so that some searches succeed past foreign blocks.
      if (bytes.size() >= 16 && random() % 3 == 0) {
        const size_t at = (random() % (bytes.size() / 8)) * 8;
        for (int i = 0; i < 4; ++i)
          bytes[at + size_t(i)] = static_cast<unsigned char>(client.GetUndoRedoClientID() >> (24 - 8 * i));
      }
    } else {
      bytes = good;
      for (int changes = 1 + int(random() % 4); changes > 0; --changes) {
        const size_t at = random() % bytes.size();
        switch (random() % 3) {
          case 0: bytes[at] = static_cast<unsigned char>(random()); break;
          case 1: bytes.resize(at); break;
          default: bytes.insert(bytes.begin() + std::ptrdiff_t(at), static_cast<unsigned char>(random())); break;
        }
        if (bytes.empty()) break;
      }
    }
    TestMemoryStream stream{std::vector<unsigned char>(bytes)};
    const bool hit = client.FindClientChunk(&stream);
    found += hit;
    const auto& reads = stream.ReadPositions();
    for (size_t i = 1; i < reads.size(); ++i) ASSERT_GT(reads[i], reads[i - 1]) << "round " << round;
    ASSERT_LE(reads.size(), bytes.size() / 4 + 2) << "round " << round;
    if (hit) {
      ASSERT_LE(stream.GetMarker(), stream.GetLength());
    }
  }
  EXPECT_GT(found, 0);
}

// ---------------------------------------------------------------------------------------------------
// The client's side

TEST_F(UndoRedoTest, DisabledOrUnregisteredClientsAreRefused) {
  TextClient client("x");
  CUndoRedoAction* action = nullptr;
  EXPECT_EQ(client.SetupUndoRedoAction(&action, CFSTR("A"), 1), kResultNoUndoManager);
  EXPECT_EQ(client.SetupUndoRedoAction(&action, static_cast<SInt16>(7), 1), kResultNoUndoManager);
  EXPECT_EQ(client.ReleaseUndoRedoAction(0, &action), kResultNoUndoManager);
  EXPECT_EQ(client.DoClearUndoRedoHistory(), kResultNoUndoManager);

  CUndoRedoManager history;
  history.AddUndoRedoClient(&client);
  client.DisableUndoRedo();
  client.DisableUndoRedo();
  EXPECT_FALSE(client.IsUndoRedoEnabled());
  EXPECT_EQ(client.SetupUndoRedoAction(&action, CFSTR("A"), 1), kResultUndoDisabled);
  EXPECT_EQ(client.DoClearUndoRedoHistory(), kResultUndoDisabled);
  EXPECT_EQ(client.EnableUndoRedo(), 1);
  EXPECT_FALSE(client.IsUndoRedoEnabled());  // disabling nests
  EXPECT_EQ(client.EnableUndoRedo(), 0);
  EXPECT_EQ(client.EnableUndoRedo(), 0);  // never below 0
  EXPECT_EQ(client.GetUndoRedoDisableCount(), 0);
  EXPECT_TRUE(client.IsUndoRedoEnabled());

  // A step prepared while enabled and released while disabled is still disposed of.
  ASSERT_EQ(client.SetupUndoRedoAction(&action, CFSTR("A"), 1), 0);
  ASSERT_EQ(CountedStream::sAlive, 1);
  client.DisableUndoRedo();
  EXPECT_EQ(client.ReleaseUndoRedoAction(0, &action), kResultUndoDisabled);
  EXPECT_EQ(action, nullptr);
  EXPECT_EQ(CountedStream::sAlive, 0);
  EXPECT_EQ(history.CountUndoRedoActions(), 0u);
}

TEST_F(UndoRedoTest, AFailedChangeDisposesItsStep) {
  CUndoRedoManager history;
  TextClient client("old");
  history.AddUndoRedoClient(&client);
  CUndoRedoAction* action = nullptr;
  ASSERT_EQ(client.SetupUndoRedoAction(&action, static_cast<SInt16>(6), 3), 0);
  CUndoRedoAction* const made = action;
  EXPECT_EQ(made->GetActionID(), 3u);
  EXPECT_EQ(client.ReleaseUndoRedoAction(-34, &action), 0);
  EXPECT_EQ(action, nullptr);
  EXPECT_EQ(history.CountUndoRedoActions(), 0u);
  ASSERT_EQ(client.mDisposed.size(), 1u);
  EXPECT_EQ(client.mDisposed[0], made);
  EXPECT_EQ(CountedStream::sAlive, 0);
  // No step at all after a failure: the history's answer for a missing step.
  EXPECT_EQ(client.ReleaseUndoRedoAction(-34, &action), kResultUnchanged);
}

TEST_F(UndoRedoTest, ClientsJoinOneHistoryAtATime) {
  auto first = std::make_unique<CUndoRedoManager>();
  CUndoRedoManager second;
  TextClient a, b;
  EXPECT_EQ(first->RemoveUndoRedoClient(&a), kResultNoClients);
  EXPECT_EQ(first->AddUndoRedoClient(nullptr), paramErr);
  ASSERT_EQ(first->AddUndoRedoClient(&a), 0);
  ASSERT_EQ(first->AddUndoRedoClient(&a), 0);  // listed once
  EXPECT_EQ(first->CountUndoRedoClients(), 1u);
  EXPECT_EQ(first->RemoveUndoRedoClient(&b), kResultClientNotListed);
  EXPECT_EQ(a.GetUndoRedoManager(), first.get());

  ASSERT_EQ(second.AddUndoRedoClient(&a), 0);
  EXPECT_EQ(a.GetUndoRedoManager(), &second);
  EXPECT_EQ(first->CountUndoRedoClients(), 0u);

  ASSERT_EQ(first->AddUndoRedoClient(&b), 0);
  first.reset();  // the history goes: its clients forget it
  EXPECT_EQ(b.GetUndoRedoManager(), nullptr);

  {
    TextClient c;
    second.AddUndoRedoClient(&c);
    EXPECT_EQ(second.CountUndoRedoClients(), 2u);
  }  // a client that goes leaves its history
  EXPECT_EQ(second.CountUndoRedoClients(), 1u);
  EXPECT_EQ(second.RemoveUndoRedoClient(&a), 0);
  EXPECT_EQ(a.GetUndoRedoManager(), nullptr);
}

// ---------------------------------------------------------------------------------------------------
// Undo and redo

TEST_F(UndoRedoTest, UndoAndRedoOverSeveralSteps) {
  CUndoRedoManager history;
  HistoryView view;
  view.SetManager(&history);
  TextClient doc("s0");
  TextClient other("fixed");
  history.AddUndoRedoClient(&doc);
  history.AddUndoRedoClient(&other);

  EXPECT_FALSE(history.CanUndo());
  EXPECT_FALSE(history.CanRedo());
  Change(doc, "s1");
  Change(doc, "s2");
  Change(doc, "s3");
  EXPECT_EQ(history.GetCurrentActionIndex(), 3u);
  EXPECT_EQ(history.CountUndoRedoActions(), 3u);
  EXPECT_TRUE(history.CanUndo());
  EXPECT_FALSE(history.CanRedo());

  // Undo to step 2: the snapshot keeps s3 for the redo.
  ASSERT_EQ(history.DoCommand(kUndoRedoCmd_Undo, nullptr), 0);
  EXPECT_EQ(doc.mState, "s2");
  EXPECT_EQ(history.GetCurrentActionIndex(), 2u);
  ASSERT_NE(history.GetRedoSnapshot(), nullptr);
  EXPECT_TRUE(history.CanRedo());

  // Redo to 3 restores the snapshot's state.
  ASSERT_EQ(history.DoCommand(kUndoRedoCmd_Redo, nullptr), 0);
  EXPECT_EQ(doc.mState, "s3");
  EXPECT_EQ(history.GetCurrentActionIndex(), 3u);

  // Undo twice, redo once: the state held by step 3.
  ASSERT_EQ(history.DoUndo(), 0);
  ASSERT_EQ(history.DoUndo(), 0);
  EXPECT_EQ(doc.mState, "s1");
  ASSERT_EQ(history.DoRedo(), 0);
  EXPECT_EQ(doc.mState, "s2");
  EXPECT_EQ(history.GetCurrentActionIndex(), 2u);
  ASSERT_EQ(history.DoRedo(), 0);
  EXPECT_EQ(doc.mState, "s3");
  EXPECT_EQ(history.DoRedo(), kResultUnchanged);

  ASSERT_EQ(history.DoUndo(), 0);
  ASSERT_EQ(history.DoUndo(), 0);
  ASSERT_EQ(history.DoUndo(), 0);
  EXPECT_EQ(doc.mState, "s0");
  EXPECT_EQ(history.DoUndo(), kResultUnchanged);
  EXPECT_EQ(other.mState, "fixed");

  // Only the commands that succeeded reached the view.
  const std::vector<std::pair<SInt32, UInt32>> expected = {
      {kUndoRedoCmd_AddAction, 0}, {kUndoRedoCmd_AddAction, 0}, {kUndoRedoCmd_AddAction, 0},
      {kUndoRedoCmd_Undo, 0},      {kUndoRedoCmd_Redo, 0}};
  EXPECT_EQ(view.mHeard, expected);
}

TEST_F(UndoRedoTest, RedoHandsTheRedoneStepsUserDataToTheClients) {
  CUndoRedoManager history;
  TextClient doc("a");
  history.AddUndoRedoClient(&doc);
  for (UInt32 data : {11u, 22u, 33u}) {
    CUndoRedoAction* action = nullptr;
    ASSERT_EQ(history.PrepareUndo(&action, CFSTR("Step"), 5, data, &doc), 0);
    doc.mState += "+";
    UndoRedoActionRecord record;
    record.action = action;
    ASSERT_EQ(history.DoCommand(kUndoRedoCmd_AddAction, &record), 0);
  }
  history.DoUndo();
  history.DoUndo();
  history.DoUndo();
  ASSERT_EQ(history.DoRedo(), 0);  // redoing step 1 reads step 2's blocks with step 1's user data
  EXPECT_EQ(doc.mUserDataSeen, 11u);
  EXPECT_EQ(history.GetUndoRedoAction(2)->GetUserData(), 22u);  // given back afterwards
  ASSERT_EQ(history.DoRedo(), 0);
  ASSERT_EQ(history.DoRedo(), 0);  // from the snapshot
  EXPECT_EQ(doc.mUserDataSeen, 33u);
  EXPECT_EQ(doc.mState, "a+++");
}

TEST_F(UndoRedoTest, AddingAStepRemovesTheRedoTail) {
  CUndoRedoManager history;
  HistoryView view;
  view.SetManager(&history);
  TextClient doc("s0");
  history.AddUndoRedoClient(&doc);
  for (const char* s : {"s1", "s2", "s3", "s4"}) Change(doc, s);
  history.DoUndo();
  history.DoUndo();
  ASSERT_NE(history.GetRedoSnapshot(), nullptr);
  ASSERT_EQ(CountedStream::sAlive, 5);  // four steps and the snapshot
  CUndoRedoAction* const step3 = history.GetUndoRedoAction(3);
  CUndoRedoAction* const step4 = history.GetUndoRedoAction(4);
  view.mHeard.clear();
  doc.mDisposed.clear();

  Change(doc, "t3");
  const std::vector<std::pair<SInt32, UInt32>> expected = {
      {kUndoRedoCmd_RemoveAction, 4}, {kUndoRedoCmd_RemoveAction, 3}, {kUndoRedoCmd_AddAction, 0}};
  EXPECT_EQ(view.mHeard, expected);
  EXPECT_EQ(history.GetCurrentActionIndex(), 3u);
  EXPECT_EQ(history.CountUndoRedoActions(), 3u);
  EXPECT_EQ(history.GetRedoSnapshot(), nullptr);
  ASSERT_EQ(doc.mDisposed.size(), 3u);  // step 4, step 3, then the snapshot
  EXPECT_EQ(doc.mDisposed[0], step4);
  EXPECT_EQ(doc.mDisposed[1], step3);
  EXPECT_EQ(CountedStream::sAlive, 3);

  ASSERT_EQ(history.DoUndo(), 0);
  EXPECT_EQ(doc.mState, "s2");
  ASSERT_EQ(history.DoRedo(), 0);
  EXPECT_EQ(doc.mState, "t3");

  // Clearing disposes of every step and the snapshot.
  history.DoUndo();
  ASSERT_EQ(history.DoCommand(kUndoRedoCmd_Clear, nullptr), 0);
  EXPECT_FALSE(history.CanUndo());
  EXPECT_FALSE(history.CanRedo());
  EXPECT_EQ(history.GetRedoSnapshot(), nullptr);
  EXPECT_EQ(CountedStream::sAlive, 0);
  UInt32 last = 1;
  EXPECT_EQ(history.DoCommand(kUndoRedoCmd_RemoveAction, &last), kResultRefused);
}

TEST_F(UndoRedoTest, MultiLevelMovesAndClamping) {
  CUndoRedoManager history;
  TextClient doc("s0");
  history.AddUndoRedoClient(&doc);
  for (const char* s : {"s1", "s2", "s3", "s4", "s5"}) Change(doc, s);

  UInt32 target = 1;
  ASSERT_EQ(history.DoCommand(kUndoRedoCmd_MultiLevel, &target), 0);
  EXPECT_EQ(doc.mState, "s1");
  EXPECT_EQ(history.GetCurrentActionIndex(), 1u);
  // The walk passed over steps 5 down to 2.
  ASSERT_EQ(doc.mPassed.size(), 4u);
  EXPECT_EQ(doc.mPassed.front(), history.GetUndoRedoAction(5));
  EXPECT_EQ(doc.mPassed.back(), history.GetUndoRedoAction(2));
  EXPECT_NE(history.GetRedoSnapshot(), nullptr);  // the walk began at the last step

  doc.mPassed.clear();
  target = 4;
  ASSERT_EQ(history.DoMultiLevelUndoRedo(target), 0);
  EXPECT_EQ(doc.mState, "s4");
  EXPECT_EQ(history.GetCurrentActionIndex(), 4u);
  ASSERT_EQ(doc.mPassed.size(), 2u);
  EXPECT_EQ(doc.mPassed[0], history.GetUndoRedoAction(2));

  // A target above the number of steps is the last step: the state kept in the snapshot.
  ASSERT_EQ(history.DoMultiLevelUndoRedo(99), 0);
  EXPECT_EQ(doc.mState, "s5");
  EXPECT_EQ(history.GetCurrentActionIndex(), 5u);

  ASSERT_EQ(history.DoMultiLevelUndoRedo(0), 0);
  EXPECT_EQ(doc.mState, "s0");
  EXPECT_EQ(history.DoMultiLevelUndoRedo(0), 0);  // already there
  ASSERT_EQ(history.DoMultiLevelUndoRedo(5), 0);
  EXPECT_EQ(doc.mState, "s5");
  ASSERT_EQ(history.DoMultiLevelUndoRedo(3), 0);
  EXPECT_EQ(doc.mState, "s3");

  // Targets on the wrong side.
  EXPECT_EQ(history.DoMultiLevelUndo(4), kResultBadValue);
  EXPECT_EQ(history.DoMultiLevelRedo(1), kResultBadValue);
  EXPECT_EQ(history.DoMultiLevelUndo(3), 0);
  EXPECT_EQ(doc.mState, "s3");
}

TEST_F(UndoRedoTest, CommandsWithoutTheirParameter) {
  CUndoRedoManager history;
  tph::test::TraceRecorder trace;
  for (SInt32 command : {kUndoRedoCmd_MultiLevel, kUndoRedoCmd_AddAction, kUndoRedoCmd_RemoveAction})
    EXPECT_EQ(history.DoCommand(command, nullptr), kResultBadValue) << command;
  if (tph::test::kTraceEnabled) {
    EXPECT_TRUE(trace.Has("Error: invalid parameter in CUndoRedoManager::DoCommandSelf()!", kResultBadValue));
  }
  EXPECT_EQ(history.DoCommand(5299, nullptr), 0);
  EXPECT_EQ(history.DoCommand(kUndoRedoCmd_Undo, nullptr), kResultUnchanged);
  UndoRedoActionRecord empty;
  EXPECT_EQ(history.DoCommand(kUndoRedoCmd_AddAction, &empty), kResultBadValue);
}

// ---------------------------------------------------------------------------------------------------
// Failures

TEST_F(UndoRedoTest, AFailedUndoPutsEveryClientBack) {
  CUndoRedoManager history;
  TextClient a("a0"), b("b0");
  history.AddUndoRedoClient(&a);
  history.AddUndoRedoClient(&b);
  CUndoRedoAction* action = nullptr;
  ASSERT_EQ(a.SetupUndoRedoAction(&action, CFSTR("Both"), 1), 0);
  a.mState = "a1";
  b.mState = "b1";
  ASSERT_EQ(a.ReleaseUndoRedoAction(0, &action), 0);

  // a restores, then b fails: a goes back to a1.
  b.FailRestoreIn(1, -36);
  tph::test::TraceRecorder trace;
  EXPECT_EQ(history.DoUndo(), -36);
  EXPECT_EQ(a.mState, "a1");
  EXPECT_EQ(b.mState, "b1");
  EXPECT_EQ(history.GetCurrentActionIndex(), 1u);
  EXPECT_EQ(history.GetRedoSnapshot(), nullptr);
  EXPECT_EQ(CountedStream::sAlive, 1);
  if (tph::test::kTraceEnabled) {
    EXPECT_TRUE(trace.Has("Error [2] into CUndoRedoManager::DoUndo", -36));
  }

  ASSERT_EQ(history.DoUndo(), 0);
  EXPECT_EQ(a.mState, "a0");
  EXPECT_EQ(b.mState, "b0");
}

TEST_F(UndoRedoTest, AFailedRedoKeepsTheStateAtTheCurrentIndex) {
  CUndoRedoManager history;
  TextClient a("a0"), b("b0");
  history.AddUndoRedoClient(&a);
  history.AddUndoRedoClient(&b);
  for (int i = 1; i <= 3; ++i) {
    CUndoRedoAction* action = nullptr;
    ASSERT_EQ(a.SetupUndoRedoAction(&action, CFSTR("Both"), 1), 0);
    a.mState = "a" + std::to_string(i);
    b.mState = "b" + std::to_string(i);
    ASSERT_EQ(a.ReleaseUndoRedoAction(0, &action), 0);
  }
  ASSERT_EQ(history.DoMultiLevelUndoRedo(0), 0);
  EXPECT_EQ(a.mState, "a0");

  b.FailRestoreIn(1);
  EXPECT_EQ(history.DoRedo(), -36);
  EXPECT_EQ(history.GetCurrentActionIndex(), 0u);
  EXPECT_EQ(a.mState, "a0");
  EXPECT_EQ(b.mState, "b0");

  // A multi-level redo failing at its last step returns to where it began.
  b.FailRestoreIn(1);
  EXPECT_EQ(history.DoMultiLevelUndoRedo(3), -36);
  EXPECT_EQ(history.GetCurrentActionIndex(), 0u);
  EXPECT_EQ(a.mState, "a0");
  EXPECT_EQ(b.mState, "b0");

  // A multi-level undo failing likewise.
  ASSERT_EQ(history.DoMultiLevelUndoRedo(3), 0);
  EXPECT_EQ(a.mState, "a3");
  b.FailRestoreIn(1);
  EXPECT_EQ(history.DoMultiLevelUndoRedo(1), -36);
  EXPECT_EQ(history.GetCurrentActionIndex(), 3u);
  EXPECT_EQ(a.mState, "a3");
  EXPECT_EQ(b.mState, "b3");
  ASSERT_EQ(history.DoMultiLevelUndoRedo(1), 0);
  EXPECT_EQ(a.mState, "a1");
  EXPECT_EQ(b.mState, "b1");
}

TEST_F(UndoRedoTest, APreparationFailureAsksWhetherToGoOn) {
  CUndoRedoManager history;
  TextClient good("g"), bad("b");
  history.AddUndoRedoClient(&good);
  history.AddUndoRedoClient(&bad);
  bad.mFailPrepare = -34;

  // OK: the change goes ahead without a step.
  TBTest::Alert(1);
  CUndoRedoAction* action = reinterpret_cast<CUndoRedoAction*>(&history);  // overwritten
  tph::test::TraceRecorder trace;
  EXPECT_EQ(good.SetupUndoRedoAction(&action, CFSTR("Change"), 1), 0);
  EXPECT_EQ(action, nullptr);
  ASSERT_EQ(TBTest::AlertLog().size(), 1u);
  const TBTest::AlertEntry& alert = TBTest::AlertLog().back();
  Str255 warning;
  warning[0] = 0;
  GetIndString(warning, kUndoRedoListID, 5);
  EXPECT_FALSE(P(warning).empty());
  EXPECT_EQ(alert.message, P(warning));
  EXPECT_EQ(alert.kind, kAlertCautionAlert);
  EXPECT_EQ(alert.buttons[0], "OK");
  EXPECT_EQ(alert.buttons[1], "Cancel");
  EXPECT_NE(alert.explanation.find("2396"), std::string::npos);
  EXPECT_EQ(CountedStream::sAlive, 0);  // the half-written step went
  if (tph::test::kTraceEnabled) {
    EXPECT_TRUE(trace.Has("Error into CUndoRedoManager::PrepareUndo", -34));
  }

  // Cancel: the change is abandoned with the failure's code.
  TBTest::Alert(2);
  EXPECT_EQ(good.SetupUndoRedoAction(&action, CFSTR("Change"), 1), -34);
  EXPECT_EQ(action, nullptr);

  // A source that cannot make a stream is a preparation failure too.
  bad.mFailPrepare = 0;
  mSourceFailure = -34;
  TBTest::Alert(2);
  EXPECT_EQ(history.PrepareUndo(&action, CFSTR("Change")), -34);
  mSourceFailure = 0;

  // An undo whose snapshot cannot be prepared: Cancel abandons the undo.
  Change(good, "g2");
  bad.mFailPrepare = -34;
  TBTest::Alert(2);
  EXPECT_EQ(history.DoUndo(), -34);
  EXPECT_EQ(good.mState, "g2");
  EXPECT_EQ(history.GetCurrentActionIndex(), 1u);
  // OK undoes without a snapshot: nothing to redo from afterwards.
  TBTest::Alert(1);
  EXPECT_EQ(history.DoUndo(), 0);
  EXPECT_EQ(good.mState, "g");
  EXPECT_EQ(history.GetRedoSnapshot(), nullptr);
  EXPECT_EQ(TBTest::PendingAnswers(), 0u);

  // No description at all: "nilP", asked like any other failure.
  TBTest::Alert(2);
  EXPECT_EQ(history.PrepareUndo(&action, static_cast<CUndoRedoActionPrms*>(nullptr)),
            static_cast<SInt16>(err_NilPointer));
  EXPECT_EQ(history.PrepareUndo(nullptr, CFSTR("x")), static_cast<SInt16>(err_NilPointer));
}

// ---------------------------------------------------------------------------------------------------
// Names and menu texts

TEST_F(UndoRedoTest, StepNamesAndMenuTexts) {
  CUndoRedoManager history;
  TextClient doc;
  history.AddUndoRedoClient(&doc);

  // The texts of list 6008, and the English defaults where the list is missing.
  const auto item = [](SInt16 index) {
    Str255 t;
    t[0] = 0;
    GetIndString(t, kUndoRedoListID, index);
    return P(t);
  };
  Str255 text;
  history.GetUndoString(text);
  EXPECT_EQ(P(text), item(1));
  history.GetRedoString(text);
  EXPECT_EQ(P(text), item(2));
  const std::string undoPrefix = item(3), redoPrefix = item(4);
  ASSERT_FALSE(undoPrefix.empty());
  ResourcesTesting::SetAppResourceDir(tph::test::ResourcesDir() + "/no-such-folder");
  history.GetUndoString(text);
  EXPECT_EQ(P(text), "Can't Undo");
  history.GetRedoString(text);
  EXPECT_EQ(P(text), "Can't Redo");

  CUndoRedoAction* action = nullptr;
  // An index missing from list 6008 names the step "Edit".
  ASSERT_EQ(history.PrepareUndo(&action, static_cast<SInt16>(999)), 0);
  EXPECT_EQ(P(action->GetUndoName()), "Edit");
  EXPECT_EQ(action->GetActionID(), 1u);
  EXPECT_EQ(action->GetUserData(), 0u);
  EXPECT_EQ(action->GetUserDataPtr(), nullptr);
  history.DisposeUndoRedoAction(&action);
  // A null key too; a key missing from the table names the step with the key itself.
  ASSERT_EQ(history.PrepareUndo(&action, static_cast<CFStringRef>(nullptr)), 0);
  EXPECT_EQ(P(action->GetUndoName()), "Edit");
  history.DisposeUndoRedoAction(&action);
  ASSERT_EQ(history.PrepareUndo(&action, CFSTR("Normalize")), 0);
  EXPECT_EQ(P(action->GetUndoName()), "Normalize");
  UndoRedoActionRecord record;
  record.action = action;
  ASSERT_EQ(history.DoCommand(kUndoRedoCmd_AddAction, &record), 0);

  history.GetUndoString(text);
  EXPECT_EQ(P(text), "Undo Normalize");
  history.DoUndo();
  history.GetRedoString(text);
  EXPECT_EQ(P(text), "Redo Normalize");
  history.GetUndoString(text);
  EXPECT_EQ(P(text), "Can't Undo");
  ResourcesTesting::SetAppResourceDir(tph::test::ResourcesDir() + "/Rsrc");
  history.GetRedoString(text);
  EXPECT_EQ(P(text), redoPrefix + "Normalize");
  history.DoRedo();

  // A long name: the menu text is cut at 255 bytes, on a character boundary.
  std::string longName;
  while (longName.size() < 300) longName += "\xE2\x82\xAC";  // the euro sign, 3 bytes
  CFStringRef key = CFStringCreateWithCString(nullptr, longName.c_str(), kCFStringEncodingUTF8);
  ASSERT_EQ(history.PrepareUndo(&action, key), 0);
  CFRelease(key);
  EXPECT_EQ(action->GetUndoName()[0], 255);
  record.action = action;
  ASSERT_EQ(history.DoCommand(kUndoRedoCmd_AddAction, &record), 0);
  history.GetUndoString(text);
  EXPECT_EQ(P(text).substr(0, undoPrefix.size()), undoPrefix);
  // Cut at 255 bytes, on a character boundary.
  EXPECT_EQ(text[0], undoPrefix.size() + (255 - undoPrefix.size()) / 3 * 3);
}

TEST_F(UndoRedoTest, StepsReferToObjectsByToken) {
  CUndoRedoAction action;
  int a = 0, b = 0;
  const UInt32 ta = action.RegisterReferencedObject(&a);
  const UInt32 tb = action.RegisterReferencedObject(&b);
  EXPECT_NE(ta, tb);
  EXPECT_EQ(action.GetReferencedObject(ta), &a);
  EXPECT_EQ(action.GetReferencedObject(tb), &b);
  EXPECT_EQ(action.GetReferencedObject(0), nullptr);
  EXPECT_EQ(action.GetReferencedObject(tb + 1), nullptr);
  EXPECT_EQ(action.SetDataStreamMarker(10, streamFrom_Start), 0);  // no stream: nothing
}
