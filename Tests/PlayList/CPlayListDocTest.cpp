// The PlayList document over real WAVE files in a sandbox: its PlayList files byte for byte, the record
// read back (IDs, moved files, damage), undo across the document, the commands with their questions and
// keys, the exports and the text listing.
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <iterator>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Application/Documents/CXDocWindow.h"
#include "AudioFiles/CAppSpecificChunk.h"
#include "AudioFiles/CAudioFile.h"
#include "AudioFiles/CAudioFileProcessor.h"
#include "Core/EditModel/CAudioFilePrms.h"
#include "Effects/DSP/Offline/CDSPAudioFileProcessor.h"
#include "Files/Testing/FilesTesting.h"
#include "Core/Undo/CUndoRedoManager.h"
#include "Editor/Document/CEditorTransferRecords.h"
#include "PlayList/CAudioCDROMBurnList.h"
#include "PlayList/CPlayListCDTrackPrms.h"
#include "PlayList/CPlayListDoc.h"
#include "PlayList/CPlayListTrackPrms.h"
#include "PlayListTestSupport.h"
#include "Support/ProjectTestSupport.h"
#include "Support/TestMemoryStream.h"

namespace tph::test {
namespace {

// The braces call the vector's iterator-pair constructor: string iterators cannot become unsigned
// char elements, so no two-element list is built. Embedded NUL bytes survive, as the string's own
// length decides the range.
std::vector<unsigned char> BytesOf(const std::string& inText) { return {inText.begin(), inText.end()}; }

// Where two records first differ (their common length when one is the other's start).
size_t FirstDifference(const std::vector<unsigned char>& inA, const std::vector<unsigned char>& inB) {
  // The search stops at the shorter length because this form of std::mismatch reads from the
  // second range as far as the first one runs. Lengths 5 and 3 with the same first three bytes
  // give 3; equal records give their full size, so the result alone does not prove a difference.
  return size_t(std::mismatch(inA.begin(), inA.begin() + SInt64(std::min(inA.size(), inB.size())), inB.begin()).first -
                inA.begin());
}

// Each test gets its own document in its own sandbox. The helpers go through the document's calls,
// as the program does, and compare states by the bytes the document writes, so a setting that is
// not in the record escapes those comparisons.
class PlayListDocTest : public PlayListSandbox {
protected:
  // The base class goes first because the sandbox it prepares is used by the steps after it. A
  // fatal assertion here ends the set-up, so no test body runs with a null mPlayList.
  void SetUp() override {
    PlayListSandbox::SetUp();
    TBTest::Reset();
    TBTest::SetNibRoot(ResourcesDir() + "/Nibs");
    mDoc = std::make_unique<CPlayListDoc>();
    ASSERT_EQ(mDoc->Initialize(nullptr, 0), 0);
    mPlayList = mDoc->GetPlayList();
    ASSERT_NE(mPlayList, nullptr);
  }
  // The document is destroyed while the players its regions were made from still exist, and the
  // sandbox goes last. From the reset on, mPlayList points to nothing valid.
  void TearDown() override {
    mDoc.reset();
    ReleasePlayers();
    PlayListSandbox::TearDown();
  }
  // Adds a range of the player's file through the document; the region's ID.
  SInt32 Add(CAudioFilePlayer* inPlayer, UInt32 inStart = 0, UInt32 inEnd = 0) {
    // An end of 0 stands for the whole file: it sets the third argument to 1 and passes a range
    // ending at 0. Any other end passes that range as given, so Add(b, 1000, 176400) asks for
    // those 175400 frames. The request has to outlive the call, since the new region is handed
    // back through it.
    CPLNewTrackPrms request(kPLPositionAppend, inPlayer, inEnd == 0 ? 1 : 0, inStart, inEnd, 0, 1, 0);
    EXPECT_EQ(mDoc->DoAddNewTrack(&request), 0);
    // The region is read out of the request that DoAddNewTrack filled in. A request that came back
    // without one yields -1, so a failed add is reported by the expectation above and does not
    // become a null dereference.
    return request.GetTrackRef() ? request.GetTrackRef()->GetAudioTrackItemID() : -1;
  }
  // This is the document's state as bytes, without a file. Tests take it before and after an
  // action and compare, so it must be called at the moment the state matters; it keeps no link to
  // the document.
  std::vector<unsigned char> Record() {
    TestMemoryStream stream;
    EXPECT_EQ(mDoc->WriteProjectData(&stream, nullptr), 0);
    return stream.Bytes();
  }
  // The name is taken relative to the sandbox's home folder. The result is returned, not checked,
  // so that the caller decides what to expect; the URL belongs to this helper and is released once
  // the call is over.
  SInt32 SaveAs(const std::string& inName) {
    CFURLRef url = URLOfPath(Path("home/" + inName));
    const SInt32 result = mDoc->DoSaveAs(url, false);
    CFRelease(url);
    return result;
  }
  // Any alert or file dialog the opening brings up appears inside DoOpen, so its answer has to be
  // queued before this is called.
  SInt32 Open(const std::string& inName) {
    CFURLRef url = URLOfPath(Path("home/" + inName));
    const SInt32 result = mDoc->DoOpen(url);
    CFRelease(url);
    return result;
  }
  // An empty log gives an empty string, so a comparison with an expected text fails plainly and
  // back() is not called on an empty container.
  std::string LastAlert() { return TBTest::AlertLog().empty() ? "" : TBTest::AlertLog().back().message; }
  // Three regions of two files, the second one's gain and name changed, a CD track split in.
  void Fill() {
    // With the regions end to end, the first fills frames 0 to 220500, the second 175400 frames up
    // to 395900 and the third 131712 frames up to 527612. Other tests place their splits by these
    // bounds.
    CAudioFilePlayer* a = Player("alpha", 44100 * 5);
    CAudioFilePlayer* b = Player("beta", 44100 * 6);
    Add(a);
    const SInt32 second = Add(b, 1000, 44100 * 4);
    Add(a, 588, 44100 * 3);
    // Gain and name are set by region ID, not by play order. They give the second region values of
    // its own, so a round trip that lost them or gave them to another region would change the
    // record.
    CPlayList::TrackValueParams gain{second, 0.5, 0.0};
    ASSERT_EQ(mPlayList->DoCommand(kPlayListCmd_SetRegionGain, &gain), 0);
    CPlayList::TrackNameParams name{second, CFSTR("Second Song")};
    ASSERT_EQ(mPlayList->DoCommand(kPlayListCmd_SetRegionName, &name), 0);
    // Frame 308700 lies inside the second region (220500 to 395900), so the CD track starts in the
    // middle of a region and not on a region's edge.
    UInt32 split = 44100 * 7;
    ASSERT_EQ(mPlayList->DoCommand(kPlayListCmd_SplitCDTrack, &split), 0);
  }

  std::unique_ptr<CPlayListDoc> mDoc;
  // Borrowed from mDoc, which owns it; it is valid only as long as the document lives and is not
  // released here.
  CPlayList* mPlayList = nullptr;
};

TEST_F(PlayListDocTest, FileStartsWithTheDocumentCodeAndBothGeneratorHeaders) {
  Fill();
  ASSERT_EQ(SaveAs("list.pls"), 0);
  const std::string file = Read("home/list.pls");
  // Taking the first 16 bytes below would run past the end of a shorter file, so the size is a
  // fatal check.
  ASSERT_GT(file.size(), 16u);
  const std::vector<unsigned char> head(file.begin(), file.begin() + 16);
  // All words are big-endian: the code 7, the document version as the float 1.1 (3F8CCCCD), the
  // tag, then 3.1 (40466666). Sixteen bytes in all, which is why later searches for the second tag
  // start at offset 16.
  EXPECT_EQ(head, (std::vector<unsigned char>{0, 0, 0, 7, 0x3F, 0x8C, 0xCC, 0xCD, 'a', 'G', 'e', 'n', 0x40, 0x46,
                                              0x66, 0x66}));
  // The second "aGen" 3.1 and then the region count 3 follow the generator's own part.
  const std::string again = std::string("aGen") + "\x40\x46\x66\x66" + std::string("\0\0\0\3", 4);
  // Starting at 16 skips the tag and version at offset 8, which would otherwise be a partial match
  // of the same pattern. The count was built with an explicit length of 4, because a literal
  // starting with NUL bytes would otherwise end as an empty string.
  EXPECT_NE(file.find(again, 16), std::string::npos);
  // The file holds exactly the document's record.
  EXPECT_EQ(BytesOf(file), Record());
  // Saving has to clear the dirty flag, which later decides whether clearing or opening asks the
  // user first.
  EXPECT_FALSE(mPlayList->IsPlayListDirty());
  EXPECT_EQ(FinderInfoOf(Path("home/list.pls")).fileType, kPlayListFileType);
}

TEST_F(PlayListDocTest, SavedFileOpensToTheSameRecordWithItsIDsAndCDTracks) {
  Fill();
  // Taken before saving, so that it also shows whether saving and opening together change anything
  // in the record.
  const std::vector<unsigned char> before = Record();
  std::vector<SInt32> ids;
  // Play order counts from 1, so the ID of play order i sits at ids[i - 1].
  for (UInt32 i = 1; i <= mPlayList->GetTracksCount(); ++i) ids.push_back(mPlayList->PlayOrderToTrackID(i));
  ASSERT_EQ(SaveAs("list.pls"), 0);
  // With 0 the PlayList is cleared without a question, even with unsaved changes; 1 would ask.
  ASSERT_EQ(mDoc->DoClearPlayList(0), 0);
  ASSERT_EQ(mPlayList->GetTracksCount(), 0u);
  RecordingGUI views;
  // The listener is attached after the list is filled and cleared, so the messages counted below
  // come from the opening alone: one for each of the three regions, and a single one for the CD
  // tracks together.
  views.SetManager(mPlayList);
  ASSERT_EQ(Open("list.pls"), 0);
  EXPECT_EQ(Record(), before);
  for (UInt32 i = 1; i <= ids.size(); ++i) EXPECT_EQ(mPlayList->PlayOrderToTrackID(i), ids[i - 1]);
  EXPECT_EQ(std::count(views.mHeard.begin(), views.mHeard.end(), kPlayListMsg_RegionIDRestored), 3);
  EXPECT_EQ(std::count(views.mHeard.begin(), views.mHeard.end(), kPlayListMsg_CDTracksRead), 1);
  // The listener is a local that is destroyed before the fixture's document, so it is detached
  // while both still exist. That also keeps the add below out of its log.
  views.SetManager(nullptr);
  // A region added later takes an ID no loaded region has.
  const SInt32 later = Add(mPlayers[0]);
  for (SInt32 id : ids) EXPECT_NE(later, id);
  // Restoring IDs must also move the next free ID past the highest one loaded. If numbering
  // started over, a new region could share an ID with a loaded one, and commands that find regions
  // by ID would hit the wrong one.
  EXPECT_GT(later, *std::max_element(ids.begin(), ids.end()));
}

// Zero regions is a valid count and not damage: the opening has to succeed and leave a record
// equal to the one before.
TEST_F(PlayListDocTest, EmptyPlayListRoundTrips) {
  ASSERT_EQ(SaveAs("empty.pls"), 0);
  const std::vector<unsigned char> before = Record();
  ASSERT_EQ(Open("empty.pls"), 0);
  EXPECT_EQ(Record(), before);
  EXPECT_EQ(mPlayList->GetTracksCount(), 0u);
}

TEST_F(PlayListDocTest, ForeignOrOtherVersionFilesAreRefusedWithTheirTexts) {
  Fill();
  TBTest::SetStrict(false);  // the alerts are answered with their one button
  ASSERT_EQ(SaveAs("list.pls"), 0);
  const std::string good = Read("home/list.pls");
  struct Case {
    const char* what;
    // Byte position in the saved file at which the case's bytes are written over the good ones.
    size_t offset;
    std::string bytes;
    SInt32 code;
    const char* text;
  };
  const char* damaged =
      "Sorry, an error happened loading this PlayList. This file is not compatible, corrupted or uncomplete.";
  const char* version = "Sorry, the version of this PlayList file  is not compatible. ";
  const Case cases[] = {
      {"first word 8", 0, std::string("\0\0\0\x08", 4), 5923, damaged},
      {"document version 1.0", 4, "\x3F\x80\x00\x00", 5925, version},
      {"record version 3.0", 8 + 4 + 4 + 0, "", 0, nullptr},  // filled below
  };
  for (const Case& c : cases) {
    if (!c.text) continue;
    // Every case starts from an unharmed copy, so a refusal can only come from that case's own
    // bytes.
    std::string file = good;
    // As many bytes are taken out as are put in, so the file keeps its length and everything
    // behind the change stays where it was.
    file.replace(c.offset, c.bytes.size(), c.bytes);
    MakeFile("home/bad.pls", file);

    EXPECT_EQ(Open("bad.pls"), c.code) << c.what;
    EXPECT_EQ(LastAlert(), c.text) << c.what;
  }
  // The record's second version word at 3.0 is refused; the same region count and entries then follow.
  const std::string second = std::string("aGen") + "\x40\x46\x66\x66" + std::string("\0\0\0\3", 4);
  std::string file = good;
  // The search skips the first 16 bytes, where the file's header holds the same tag and version;
  // the count of 3 in the pattern makes the match that of the record's region count.
  const size_t at = file.find(second, 16);
  ASSERT_NE(at, std::string::npos);
  file.replace(at + 4, 4, "\x40\x40\x00\x00");
  MakeFile("home/old.pls", file);
  EXPECT_EQ(Open("old.pls"), 5925);
  EXPECT_EQ(LastAlert(), version);
}

TEST_F(PlayListDocTest, RecordCutAtEveryByteIsRefusedWithoutCrashing) {
  CAudioFilePlayer* a = Player("alpha", 4410);
  Add(a);
  // The loop never reaches the full length, which would be accepted. The first cut, at 0, is an
  // empty stream.
  const std::vector<unsigned char> whole = Record();
  TBTest::SetStrict(false);
  // Every byte through the first region's entry, then a stride over its own record and the CD tracks
  // (the records fuzzer cuts everywhere).
  for (size_t cut = 0; cut < whole.size(); cut += cut < 2300 ? 1 : 37) {
    TestMemoryStream stream(std::vector<unsigned char>(whole.begin(), whole.begin() + SInt64(cut)));
    // Any error will do here, as the code may differ with the place of the cut; only success is
    // wrong.
    EXPECT_NE(mDoc->ReadProjectData(&stream, nullptr), 0) << "cut at " << cut;
    // A failed read may or may not keep the region it was at, but it must never show more than the
    // one region the record holds, nor add to what an earlier round left.
    EXPECT_LE(mPlayList->GetTracksCount(), 1u);
  }
}

TEST_F(PlayListDocTest, CountsAndPathsTheBytesCannotHoldAreDamage) {
  CAudioFilePlayer* a = Player("alpha", 4410);
  Add(a);
  std::vector<unsigned char> whole = Record();
  // The region count follows the second "aGen" 3.1.
  const unsigned char marker[] = {'a', 'G', 'e', 'n', 0x40, 0x46, 0x66, 0x66};
  // Both the header and the record carry this tag and version; starting at 16 finds the record's.
  auto it = std::search(whole.begin() + 16, whole.end(), marker, marker + 8);
  ASSERT_NE(it, whole.end());
  // The eight marker bytes are stepped over, so this is the offset of the four-byte region count.
  // The first region's path length follows at count + 4.
  const size_t count = size_t(it - whole.begin()) + 8;
  struct Case {
    const char* what;
    size_t offset;
    std::vector<unsigned char> bytes;
  };
  // The numbers are big-endian: 00 0F 42 40 is 1000000 and 7F FF FF FF is 2147483647, the largest
  // signed 32-bit value. Neither may be used to reserve memory or to read ahead before it is held
  // against the bytes that are left.
  const Case cases[] = {
      {"a million regions", count, {0x00, 0x0F, 0x42, 0x40}},
      {"a path of 255 bytes", count + 4, {0, 0, 0, 0xFF}},
      {"a path beyond the end", count + 4, {0x7F, 0xFF, 0xFF, 0xFF}},
  };
  for (const Case& c : cases) {
    // The bytes are copied so that the damage of one case does not stay for the next.
    std::vector<unsigned char> bytes = whole;
    std::copy(c.bytes.begin(), c.bytes.end(), bytes.begin() + SInt64(c.offset));
    TestMemoryStream stream(bytes);
    EXPECT_EQ(mDoc->ReadProjectData(&stream, nullptr), kPlayListRecordDamaged) << c.what;
    // The document held one region before the first case, so 0 shows that a refused read leaves an
    // empty PlayList and not the earlier contents.
    EXPECT_EQ(mPlayList->GetTracksCount(), 0u) << c.what;
  }
}

TEST_F(PlayListDocTest, MovedFileIsReplacedOrTheReadAborted) {
  CAudioFilePlayer* a = Player("alpha", 44100);
  Add(a);
  ASSERT_EQ(SaveAs("list.pls"), 0);
  Player("other", 44100);
  // Renaming keeps the audio unchanged and only makes the recorded path wrong, so the same file
  // can serve as its own replacement below.
  ASSERT_EQ(::rename(Path("home/alpha.wav").c_str(), Path("home/moved.wav").c_str()), 0);
  mDoc->DoClearPlayList(0);

  // The question comes up inside the opening, so the answer must be waiting beforehand.
  TBTest::Alert(2);  // Abort
  EXPECT_EQ(Open("list.pls"), userCanceledErr);
  EXPECT_EQ(mPlayList->GetTracksCount(), 0u);
  ASSERT_FALSE(TBTest::AlertLog().empty());
  EXPECT_EQ(TBTest::AlertLog().back().message,
            "ERROR: Impossible to locate the audio file: 'alpha'. Do you wish to Abort or to Replace it?");


  TBTest::Alert(1);  // Replace
  // Replace leads on to a file dialog, so a second answer is queued for it; both are used by the
  // one opening that follows.
  TBTest::Nav().Choose(Path("home/moved.wav"));
  EXPECT_EQ(Open("list.pls"), 0);
  ASSERT_EQ(mPlayList->GetTracksCount(), 1u);
  FSRef file{};
  // The region has to refer to the chosen file itself, not to the path in the saved record.
  ASSERT_EQ(mDoc->GetTrackSpecifier(1, &file), 0);
  EXPECT_EQ(PathOf(file), Path("home/moved.wav"));
  // The chooser's answer came back as the PlayList's temporary file reference.
  ASSERT_NE(mPlayList->GetTempFSRef(), nullptr);
  EXPECT_EQ(PathOf(*mPlayList->GetTempFSRef()), Path("home/moved.wav"));
}

TEST_F(PlayListDocTest, TheChoosersCallbackKeepsOnlyAFileThatIsThere) {
  Player("alpha", 441);
  struct Case {
    const char* what;
    std::string path;  // empty: a null URL
    bool playListClient;
    SInt32 answer;
    bool kept;
  };
  const Case cases[] = {
      {"a file", Path("home/alpha.wav"), true, 0, true},
      {"a null URL", "", true, kResultBadValue, false},
      {"no such file", Path("home/none.wav"), true, kResultBadValue, false},
      {"no PlayList as the client", Path("home/alpha.wav"), false, -1, false},
  };
  // A navigation client that is no PlayList: the callback has to tell the two apart before it
  // stores anything in its client.
  CXFileNavigationClient other;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A null client is answered with -1, before any URL is looked at.
    ASSERT_EQ(CPlayList::NavDoGetTempFSRefCallback(nullptr, 0, nullptr, nullptr), -1);
    CFURLRef url = c.path.empty() ? nullptr : URLOfPath(c.path);
    EXPECT_EQ(CPlayList::NavDoGetTempFSRefCallback(url, 0, c.playListClient ? mPlayList : &other, nullptr), c.answer);
    // CFRelease must not be given null, which the null-URL case would do.
    if (url) CFRelease(url);
    // The order of the cases matters: the first leaves a file behind, so the null check in the
    // next one shows that a refusal clears the earlier answer. For the foreign client neither
    // branch applies, since the call has no PlayList to change.
    if (c.kept) {
      ASSERT_NE(mPlayList->GetTempFSRef(), nullptr);
      EXPECT_EQ(PathOf(*mPlayList->GetTempFSRef()), c.path);
    } else if (c.playListClient) {
      EXPECT_EQ(mPlayList->GetTempFSRef(), nullptr) << "a refused answer leaves no file behind";
    }
  }
}

TEST_F(PlayListDocTest, FoldersAndPipesInARecordAreMissingFiles) {
  CAudioFilePlayer* a = Player("alpha", 4410);
  Add(a);
  ASSERT_EQ(SaveAs("list.pls"), 0);
  const std::string good = Read("home/list.pls");
  const std::string path = Path("home/alpha.wav");
  for (const char* kind : {"folder", "fifo"}) {
    // The wave file makes room for a folder or a pipe under the very same path, so the path exists
    // but is no regular file.
    ASSERT_EQ(::unlink(path.c_str()), 0);
    if (std::string(kind) == "folder") ASSERT_EQ(::mkdir(path.c_str(), 0700), 0);
    else ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);

    // Answer 2 is Abort. The pipe is the harder case: opening one for reading with no writer
    // blocks, so the kind of file has to be looked at before it is opened, or this test would
    // hang.
    TBTest::Alert(2);
    EXPECT_EQ(Open("list.pls"), userCanceledErr) << kind;
    EXPECT_EQ(mPlayList->GetTracksCount(), 0u) << kind;
    // A folder needs rmdir where a pipe takes unlink. The wave is then made anew, because the next
    // round begins by unlinking it.
    if (std::string(kind) == "folder") ::rmdir(path.c_str());
    else ::unlink(path.c_str());
    MakeWave("home/alpha.wav", 4410);
  }
  EXPECT_EQ(Read("home/list.pls"), good);  // nothing written
}

TEST_F(PlayListDocTest, UndoAndRedoAcrossTheDocumentGiveTheRecordsBack) {
  CAudioFilePlayer* a = Player("alpha", 44100 * 4);
  CAudioFilePlayer* b = Player("beta", 44100 * 5);
  CUndoRedoManager* history = mDoc->GetUndoRedoManager();
  ASSERT_NE(history, nullptr);
  // states[k] is the record after step k and names[k] the step that led there; entry 0 is the
  // untouched document. The two vectors must grow together, which is what the lambda is for.
  std::vector<std::vector<unsigned char>> states{Record()};
  std::vector<std::string> names{"(start)"};
  auto stepped = [&](const char* inWhat) {
    states.push_back(Record());
    names.push_back(inWhat);
    // After the first add there are two states and one action. A command that left two undo steps,
    // or none, would be caught here and not as a puzzling mismatch later.
    EXPECT_EQ(history->CountUndoRedoActions(), states.size() - 1) << "one step for " << inWhat;
  };
  const SInt32 first = Add(a);
  stepped("add");
  const SInt32 second = Add(b);
  stepped("add");
  CPlayList::TrackValueParams move{second, 44100.0, 0.0};
  // A drag is three commands, but start, movement and end together have to make a single undo
  // step.
  ASSERT_EQ(mPlayList->DoCommand(kPlayListCmd_StartMoveRegion, &move), 0);
  ASSERT_EQ(mPlayList->DoCommand(kPlayListCmd_MoveRegionBy, &move), 0);
  ASSERT_EQ(mPlayList->DoCommand(kPlayListCmd_EndMoveRegion, &move), 0);
  stepped("move");
  CPlayList::TrackValueParams cut{first, 44100.0, 0.0};
  ASSERT_EQ(mPlayList->DoCommand(kPlayListCmd_CutRegion, &cut), 0);
  stepped("cut");
  CPlayList::TrackValueParams order{second, 1.0, 0.0};
  ASSERT_EQ(mPlayList->DoCommand(kPlayListCmd_SetRegionPlayOrder, &order), 0);
  stepped("reorder");
  UInt32 split = 44100 * 2 + 5000;
  ASSERT_EQ(mPlayList->DoCommand(kPlayListCmd_SplitCDTrack, &split), 0);
  stepped("CD-track split");
  // A copy that can be changed, since the ID goes to DoCommand by a non-const pointer and first is
  // const.
  SInt32 gone = first;
  ASSERT_EQ(mPlayList->DoCommand(kPlayListCmd_DeleteRegion, &gone), 0);
  stepped("removal");

  // Undoing step k must give the state before it, states[k - 1]. Seven steps make eight states, so
  // k runs from 7 down to 1 and ends at the empty start.
  for (size_t k = states.size() - 1; k > 0; --k) {
    ASSERT_EQ(mDoc->Undo(), 0) << names[k];
    const std::vector<unsigned char> now = Record();
    // Comparing inside EXPECT_TRUE keeps a failure readable: it prints the offset of the first
    // difference in place of two whole records.
    EXPECT_TRUE(now == states[k - 1]) << "undo of the " << names[k] << ": first difference at "
                                      << FirstDifference(now, states[k - 1]) << " of " << states[k - 1].size();
  }
  // Redo runs over the same states forwards, which works only because nothing was edited after the
  // undos; the records read in between must not count as edits.
  for (size_t k = 1; k < states.size(); ++k) {
    ASSERT_EQ(mDoc->Redo(), 0) << names[k];
    const std::vector<unsigned char> now = Record();
    EXPECT_TRUE(now == states[k]) << "redo of the " << names[k] << ": first difference at "
                                  << FirstDifference(now, states[k]) << " of " << states[k].size();
  }
}

TEST_F(PlayListDocTest, CommandStatusFollowsTheTable) {
  struct Case {
    SInt32 command;
    bool empty;     // enabled on an empty PlayList
    bool filled;    // with regions, none selected
    bool selected;  // with a region selected
  };
  const Case cases[] = {
      {kPLDocCmd_AddFiles, true, true, true},         {kPLDocCmd_RemoveAll, false, true, true},
      {kPLDocCmd_ExportAudioFile, false, true, true}, {kPLDocCmd_ExportCDImage, false, true, true},
      {kPLDocCmd_ExportTrackList, false, true, true}, {kPLDocCmd_RemoveSelected, false, false, true},
      {kPLDocCmd_EditRegionWaveform, false, false, true}, {kPLDocCmd_SaveAs, true, true, true},
      {kPLDocCmd_SaveACopy, true, true, true},        {kPLDocCmd_Save, false, true, true},
      {kPLDocCmd_Revert, false, true, true},          {kPLDocCmd_RemoveAllCDTracks, false, true, true},
      {kPLDocCmd_RegionPrms, false, false, false},    {kPLDocCmd_SetAllPauses, false, false, false},
      {'save', false, false, false},                  {'rvrt', false, false, false},
  };
  auto status = [&](SInt32 inCommand) {
    // The results come back through references. Starting from false means a command the document
    // leaves alone counts as disabled.
    Boolean enabled = false, marked = false;
    Str255 text{};
    mDoc->AskForCommandStatus(inCommand, enabled, marked, text);
    return enabled != 0;
  };
  // The three passes use one PlayList that goes from empty to filled to selected, so their order
  // cannot be changed.
  for (const Case& c : cases) EXPECT_EQ(status(c.command), c.empty) << "empty " << c.command;
  const SInt32 id = Add(Player("alpha", 44100));
  for (const Case& c : cases) EXPECT_EQ(status(c.command), c.filled) << "filled " << c.command;
  mPlayList->DoCommand(kPlayListCmd_SelectRegion, const_cast<SInt32*>(&id));
  for (const Case& c : cases) EXPECT_EQ(status(c.command), c.selected) << "selected " << c.command;
  // With a sheet runner installed its command comes on.
  CPlayListDoc::SetSheetRunner(CPlayListDoc::ESheet::RegionPrms, [](CXDocWindow*, CPlayList*, void*) { return 0; });
  EXPECT_TRUE(status(kPLDocCmd_RegionPrms));
  // The runner is set on the class, not on this document, so it would stay installed for later
  // tests if it were not removed.
  CPlayListDoc::SetSheetRunner(CPlayListDoc::ESheet::RegionPrms, nullptr);
}

TEST_F(PlayListDocTest, ConfirmationsActOnlyAfterOK) {
  const SInt32 id = Add(Player("alpha", 44100));
  Add(Player("beta", 44100));
  struct Case {
    SInt32 command;
    const char* text;
    UInt32 regionsAfter;
  };
  mPlayList->DoCommand(kPlayListCmd_SelectRegion, const_cast<SInt32*>(&id));
  // The rows depend on each other: two regions become one by removing the selected one, then none
  // by removing all.
  const Case cases[] = {
      {kPLDocCmd_RemoveSelected, "Do you really want to remove the selected Audio Region(s)?", 1},
      {kPLDocCmd_RemoveAll, "Do you really want to remove all Audio Regions?", 0},
  };
  for (const Case& c : cases) {
    // The command counts as handled once the sheet is up; nothing has been removed yet.
    ASSERT_TRUE(mDoc->ObeyCommand(c.command, nullptr));
    ASSERT_EQ(TBTest::PendingSheets().size(), 1u) << c.text;
    EXPECT_EQ(LastAlert(), c.text);
    const UInt32 before = mPlayList->GetTracksCount();
    // Both rows take away exactly one region, 2 to 1 and then 1 to 0, so the count before the OK
    // is one more than the count after it.
    EXPECT_EQ(before, c.regionsAfter + (c.command == kPLDocCmd_RemoveSelected ? 1u : 1u)) << c.text;
    ASSERT_EQ(TBTest::PressSheetButton(0, 1), noErr);
    // The removal is carried out by the sheet's answer, so pending work is run before the regions
    // are counted.
    TBTest::RunUntilIdle();
    EXPECT_EQ(mPlayList->GetTracksCount(), c.regionsAfter) << c.text;
  }
  // On an empty PlayList the remove-all key gives the empty-PlayList error and changes nothing.
  EXPECT_EQ(mDoc->HandleKeyPress(8, 0, 0x0200, 0), 0);
  EXPECT_EQ(LastAlert(), "Sorry, the PlayList is empty.");
  ASSERT_EQ(TBTest::PressSheetButton(0, 1), noErr);
}

TEST_F(PlayListDocTest, ClearAsksOnlyWhenThereAreUnsavedChanges) {
  Add(Player("alpha", 44100));
  ASSERT_EQ(SaveAs("list.pls"), 0);
  // The argument 1 asks for the question, but a PlayList without changes has nothing to lose and
  // no sheet appears.
  ASSERT_EQ(mDoc->DoClearPlayList(1), 0);  // saved: cleared at once
  EXPECT_EQ(mPlayList->GetTracksCount(), 0u);
  EXPECT_TRUE(TBTest::PendingSheets().empty());
  Add(mPlayers[0]);
  // The result 0 says only that the question was put up. The region is still there until the sheet
  // is answered.
  ASSERT_EQ(mDoc->DoClearPlayList(1), 0);
  EXPECT_EQ(mPlayList->GetTracksCount(), 1u);
  ASSERT_EQ(TBTest::PendingSheets().size(), 1u);
  EXPECT_EQ(LastAlert(), "Do you want to clear the PlayList without saving?");
  ASSERT_EQ(TBTest::PressSheetButton(0, 1), noErr);
  TBTest::RunUntilIdle();
  EXPECT_EQ(mPlayList->GetTracksCount(), 0u);
}

TEST_F(PlayListDocTest, OpenCommandReadsTheFileChosenInTheOpenDialog) {
  Add(Player("alpha", 44100));
  ASSERT_EQ(SaveAs("list.pls"), 0);
  mDoc->DoClearPlayList(0);
  TBTest::Nav().Choose(Path("home/list.pls"));
  std::string traces;
  // The sink writes into the local traces by reference, so it must not stay installed longer than
  // that string lives.
  auto previous = tph::SetErrorDebugSink([&](CFStringRef inText, SInt32 inCode) {
    traces += cftest::UTF8(inText) + " " + std::to_string(inCode) + "\n";
  });
  ASSERT_TRUE(mDoc->ObeyCommand(kPLDocCmd_Open, nullptr));
  tph::SetErrorDebugSink(previous);
  // Nothing left in the queue shows that the command really went through the dialog.
  EXPECT_EQ(TBTest::PendingNavAnswers(), 0u);
  EXPECT_EQ(mPlayList->GetTracksCount(), 1u) << traces;
}

TEST_F(PlayListDocTest, AFileDroppedOnTheProgramAsksBeforeReplacingUnsavedChanges) {
  Add(Player("alpha", 44100));
  ASSERT_EQ(SaveAs("list.pls"), 0);
  // Two regions in memory against one in the file: the counts below tell which of the two
  // survived.
  Add(mPlayers[0]);
  ASSERT_TRUE(mPlayList->IsPlayListDirty());
  CFURLRef url = URLOfPath(Path("home/list.pls"));
  TBTest::Alert(2);  // Cancel: the PlayList stays
  EXPECT_EQ(mDoc->DoOpenFromOutside(url), userCanceledErr);
  EXPECT_EQ(mPlayList->GetTracksCount(), 2u);
  EXPECT_EQ(LastAlert(), "Do you want to clear the PlayList without saving?");
  TBTest::Alert(1);
  EXPECT_EQ(mDoc->DoOpenFromOutside(url), 0);
  EXPECT_EQ(mPlayList->GetTracksCount(), 1u);
  EXPECT_FALSE(mPlayList->IsPlayListDirty());
  CFRelease(url);
}

TEST_F(PlayListDocTest, OpenQuestionCancelledKeepsThePlayList) {
  Add(Player("alpha", 44100));
  TBTest::Alert(2);
  // No dialog answer is queued, because the refusal has to end the command before a file is asked
  // for.
  EXPECT_EQ(mDoc->DoOpenPlayList(1), userCanceledErr);
  EXPECT_EQ(mPlayList->GetTracksCount(), 1u);
  EXPECT_TRUE(mPlayList->IsPlayListDirty());
}

TEST_F(PlayListDocTest, ArrowKeysGoToRegionsAndCDTrackMarkerIsRefusedOnAStart) {
  Add(Player("alpha", 44100));
  Add(Player("beta", 44100));
  ASSERT_EQ(mDoc->HandleKeyPress(31, 0, 0, 0), 0);
  // The second region begins at frame 44100, right after the first.
  EXPECT_EQ(mPlayList->GetPlaybackPosition(), mPlayList->GetTrackOffsetByPlayOrder(2));
  mPlayList->DoGoTo(0);
  const UInt32 tracks = mPlayList->GetCDTracksCount();
  // The command is reported as handled even though it is refused; frame 0 is the start of the
  // first CD track, where no further marker can go.
  ASSERT_TRUE(mDoc->ObeyCommand(kPLDocCmd_AddCDTrackMarker, nullptr));
  EXPECT_EQ(LastAlert(), "Sorry, it is not possible to add a cdtrack marker on a cdtrack pause or start");
  EXPECT_EQ(mPlayList->GetCDTracksCount(), tracks);
  ASSERT_EQ(TBTest::PressSheetButton(0, 1), noErr);
  // Frame 20000 is inside the first region, away from any CD track's start or pause.
  mPlayList->DoGoTo(20000);
  ASSERT_TRUE(mDoc->ObeyCommand(kPLDocCmd_AddCDTrackMarker, nullptr));
  EXPECT_EQ(mPlayList->GetCDTracksCount(), tracks + 1);
}

TEST_F(PlayListDocTest, SaveAsMakesTheNewFileTheOneRevertReads) {
  Add(Player("alpha", 44100));
  ASSERT_EQ(SaveAs("one.pls"), 0);
  Add(mPlayers[0]);
  ASSERT_EQ(SaveAs("two.pls"), 0);
  Add(mPlayers[0]);
  // one.pls holds one region, two.pls two, and three are in memory. Getting two back proves that
  // the reading came from the file saved last.
  ASSERT_EQ(mDoc->DoRevert(), 0);
  EXPECT_EQ(mPlayList->GetTracksCount(), 2u);
  // A copy leaves the document's file where it was.
  CFURLRef url = URLOfPath(Path("home/copy.pls"));
  ASSERT_EQ(mDoc->DoSaveACopyAs(url, false), 0);
  CFRelease(url);
  FSRef file{};
  ASSERT_EQ(mDoc->GetPlayListFile()->GetSpecifier(&file), 0);
  EXPECT_EQ(PathOf(file), Path("home/two.pls"));
}

TEST_F(PlayListDocTest, CDImageHoldsTheRenderedFrames) {
  Add(Player("alpha", 3000));
  Add(Player("beta", 2000));
  // Dither would add noise to the samples compared below. The switch is shared by all PlayLists,
  // so the test turns it on again at its end.
  CPlayList::SetPLDitherOnCDImage(false);
  CFURLRef url = URLOfPath(Path("home/image.sd2"));
  ASSERT_EQ(mDoc->DoExportPlayListAsAudioCDImage(url, false), 0);
  CFRelease(url);
  FSRef ref = Ref("home/image.sd2");
  CAudioFile* file = nullptr;
  ASSERT_EQ(CAudioFile::CreateAudioFile(&file, &ref, 0, CAudioFile::kSyncReading, 0, nullptr), 0);
  ASSERT_EQ(file->GetNumOfFrames(), 5000u);
  std::vector<float> left(5000), right(5000);
  float* buffers[2] = {left.data(), right.data()};
  UInt32 read = 0;
  ASSERT_EQ(file->ReadSync(buffers, 2, 5000, &read, 0, 0, 1), 0);
  file->Release(nullptr);
  ASSERT_EQ(read, 5000u);
  // Each sample of the files is its frame number; the second region starts over at 3000.
  for (UInt32 f : {0u, 1u, 2999u, 3000u, 3001u, 4999u}) {
    const UInt32 expected = f < 3000 ? f : f - 3000;
    // Multiplying by 32768 turns a sample back into the frame number it stands for: frame 3001
    // must give 1. The tolerance of 0.01 is far below one 16-bit step, so a shift by a single
    // frame fails.
    EXPECT_NEAR(left[f] * 32768.0f, float(expected), 0.01f) << f;
    EXPECT_NEAR(right[f] * 32768.0f, float(expected), 0.01f) << f;
  }
  CPlayList::SetPLDitherOnCDImage(true);
}

// The CD tracks a CD image's file keeps, read back as a burn of that file reads them.
std::vector<CCDBurnRecord> CDTracksOfImage(const FSRef& inImage, const std::string& inPath) {
  CAudioFile* file = nullptr;
  FSRef ref = inImage;
  EXPECT_EQ(CAudioFile::CreateAudioFile(&file, &ref, 0, CAudioFile::kSyncReading, 0, nullptr), 0);
  // The ASSERT macros return void and cannot be used in a function with a result, so failures are
  // noted by EXPECT and an empty list is returned.
  if (file == nullptr) return {};
  // The caller owns the loaded chunk. It is used after the file has been released, so it must not
  // depend on it; the frame count is fetched beforehand for the same reason.
  const std::unique_ptr<CAppSpecificChunk> chunk(file->LoadAppChunk());
  const UInt32 frames = file->GetNumOfFrames();
  file->Release(nullptr);
  EXPECT_NE(chunk, nullptr);
  if (chunk == nullptr) return {};
  return CAudioCDROMBurnList::FromCDPoints(inPath, frames, CAudioCDROMBurnList::CDPointsOf(*chunk));
}

TEST_F(PlayListDocTest, CDImageKeepsItsCDTracksAsNamedMarkers) {
  Fill();
  // A second split and a pause before the second CD track.
  UInt32 split = 44100 * 10;
  // Frame 441000 lies inside the third region (395900 to 527612), which gives at least three CD
  // tracks, one of them between two others.
  ASSERT_EQ(mPlayList->DoCommand(kPlayListCmd_SplitCDTrack, &split), 0);
  ASSERT_GE(mPlayList->GetCDTracksCount(), 3u);
  CPlayList::TrackValueParams pause{mPlayList->CDIndexToCDTrackID(2), 44100.0, 0.0};
  ASSERT_EQ(mPlayList->DoCommand(kPlayListCmd_SetCDTrackPause, &pause), 0);
  // Checked before the export, so that a pause the PlayList did not take is not mistaken for one
  // lost in the image.
  ASSERT_EQ(mPlayList->GetCDTrackPause(mPlayList->CDIndexToCDTrackID(2)), 44100u);
  CPlayList::SetPLDitherOnCDImage(false);
  CFURLRef url = URLOfPath(Path("home/image.sd2"));
  ASSERT_EQ(mDoc->DoExportPlayListAsAudioCDImage(url, false), 0);
  CFRelease(url);
  const std::vector<CCDBurnRecord> tracks = CDTracksOfImage(Ref("home/image.sd2"), "image");
  ASSERT_EQ(tracks.size(), mPlayList->GetCDTracksCount());
  for (UInt32 index = 1; index <= tracks.size(); ++index) {
    const SInt32 id = mPlayList->CDIndexToCDTrackID(SInt32(index));
    const CCDBurnRecord& track = tracks[index - 1];
    EXPECT_EQ(track.firstFrame, mPlayList->GetCDTrackStart(id)) << index;
    // The first track's lead-in lies before the image and is no marker.
    if (index > 1) {
      EXPECT_EQ(track.pauseFrames, mPlayList->GetCDTrackPause(id)) << index;
    }
    // Each ends where the next one's pause begins, the last at the image's end.
    UInt32 end = mPlayList->GetTotalLength();
    if (index < tracks.size()) {
      const SInt32 next = mPlayList->CDIndexToCDTrackID(SInt32(index + 1));
      // The pause belongs to neither track's audio: if the next track starts at frame S with a
      // pause of 44100, this one ends at S - 44100.
      end = mPlayList->GetCDTrackStart(next) - mPlayList->GetCDTrackPause(next);
    }
    EXPECT_EQ(track.endFrame, end) << index;
  }
  CPlayList::SetPLDitherOnCDImage(true);
}

TEST_F(PlayListDocTest, A48kHzPlayListsCDImageIsConvertedTo44100) {
  // The converter is the offline engine's, as the program installs it.
  const tph::AudioFileProcessorMaker previous = CDSPAudioFileProcessor::Install();
  // 48000 frames at 48 kHz are one second, so the converted image should have 44100 frames, give
  // or take one for rounding.
  Add(Player("alpha", 48000, 48000));
  CFURLRef url = URLOfPath(Path("home/image.sd2"));
  std::string traces;
  auto sink = tph::SetErrorDebugSink([&](CFStringRef inText, SInt32 inCode) {
    traces += cftest::UTF8(inText) + " " + std::to_string(inCode) + "\n";
  });
  ASSERT_EQ(mDoc->DoExportPlayListAsAudioCDImage(url, false), 0) << traces;
  tph::SetErrorDebugSink(sink);
  CFRelease(url);
  FSRef ref = Ref("home/image.sd2");
  CAudioFile* file = nullptr;
  ASSERT_EQ(CAudioFile::CreateAudioFile(&file, &ref, 0, CAudioFile::kSyncReading, 0, nullptr), 0);
  CAudioFilePrms* prms = file->GetAudioFilePrms();
  ASSERT_NE(prms, nullptr);
  EXPECT_EQ(prms->GetSamplingFreq(), 44100.0f);
  prms->Release(nullptr);
  EXPECT_NEAR(double(file->GetNumOfFrames()), 44100.0, 1.0);
  // The ramp of the file (each sample its frame number) comes out as a ramp at the new rate.
  std::vector<float> left(1000), right(1000);
  float* buffers[2] = {left.data(), right.data()};
  UInt32 read = 0;
  ASSERT_EQ(file->ReadSync(buffers, 2, 1000, &read, 20000, 0, 1), 0);
  file->Release(nullptr);
  // Reading began at frame 20000, so left[500] is image frame 20500. That moment is frame 20500 *
  // 48000 / 44100, about 22313, in the source, whose samples are their frame numbers. An image
  // that only had its rate relabelled would give 20500. The wide tolerance leaves room for the
  // converter, and dither is on here.
  EXPECT_NEAR(left[500] * 32768.0f, (20500.0f * 48000.0f / 44100.0f), 4.0f);
  tph::SetAudioFileProcessorMaker(previous);
}

TEST_F(PlayListDocTest, ExportReplacesAFileWholeAndReportsAFileItCannotMake) {
  Add(Player("alpha", 3000));
  MakeFile("home/image.sd2", "old contents");
  CFURLRef url = URLOfPath(Path("home/image.sd2"));
  EXPECT_EQ(mDoc->DoExportPlayListAsAudioCDImage(url, true), 0);
  CFRelease(url);
  const std::string replaced = Read("home/image.sd2");
  EXPECT_NE(replaced, "old contents");
  // No file can be made in a folder that is not there: the failure is shown and answered.
  const size_t alerts = TBTest::AlertLog().size();
  TBTest::SetStrict(false);  // the alert is answered with its one button
  url = URLOfPath(Path("home/missing/image.sd2"));
  EXPECT_NE(mDoc->DoExportPlayListAsAudioCDImage(url, false), 0);
  CFRelease(url);
  EXPECT_GT(TBTest::AlertLog().size(), alerts);
  EXPECT_EQ(Read("home/image.sd2"), replaced);
  // A disk that fills while the new image is written: the failure is shown, the old image stays whole and
  // nothing is left beside it.
  const size_t files = std::distance(std::filesystem::directory_iterator(Path("home")), {});
  // Writes below the home folder now fail with a full-disk error. The old image can survive only
  // if the new one is written elsewhere and takes its place after it is complete.
  FilesTesting::InjectFault({.pathPattern = "*/home/*", .op = FilesTesting::Op::Write, .nthCall = 0, .error = ENOSPC});
  const size_t before = TBTest::AlertLog().size();
  url = URLOfPath(Path("home/image.sd2"));
  EXPECT_NE(mDoc->DoExportPlayListAsAudioCDImage(url, true), 0);
  CFRelease(url);
  // Without this, an export that never met the fault would make the checks below meaningless.
  EXPECT_GT(FilesTesting::FaultsTriggered(), 0u);
  FilesTesting::ClearFaults();
  EXPECT_GT(TBTest::AlertLog().size(), before) << "the user hears of it";
  EXPECT_EQ(Read("home/image.sd2"), replaced);
  // The same number of entries as before means that no partly written file stayed behind. The
  // empty braces stand for the end iterator.
  EXPECT_EQ(size_t(std::distance(std::filesystem::directory_iterator(Path("home")), {})), files);
}

TEST_F(PlayListDocTest, TextListingHasItsTwoHeaderLines) {
  Add(Player("alpha", 44100));
  CFURLRef url = URLOfPath(Path("home/a.txt"));
  ASSERT_EQ(mDoc->DoExportTracksAsTextFile(url, false), 0);
  CFRelease(url);
  const std::string text = Read("home/a.txt");
  // This counts line ends, so text after the second one would not be noticed here.
  ASSERT_EQ(std::count(text.begin(), text.end(), '\n'), 2);
  EXPECT_EQ(text.substr(0, text.find('\n')), "Tessaphon PlayList - Name:  a.txt");
  // The date line must start right after the first line end. The date itself differs from run to
  // run and is not compared.
  EXPECT_EQ(text.find("Date (YY/MM/DAY):  "), text.find('\n') + 1);
}

TEST_F(PlayListDocTest, EditorRequestBecomesARegionWithItsPause) {
  // The editor's request goes through the same DoAddNewTrack as the parameters used by Add, but it
  // also carries a pause and the wish for a CD track.
  CPLNewTrackRequest request;
  request.mOwner = Player("alpha", 44100 * 2);
  request.mStart = 0;
  request.mEnd = 44100;
  request.mPause = 44100;
  request.mAddCDTrack = 1;
  ASSERT_EQ(mDoc->DoAddNewTrack(&request), 0);
  ASSERT_EQ(mPlayList->GetTracksCount(), 1u);
  // The region made is handed back in the request, as Add relies on too.
  EXPECT_NE(request.mTrack, nullptr);
  EXPECT_EQ(mPlayList->GetCDTracksCount(), 1u);
  EXPECT_EQ(mPlayList->GetFirstCDTrackPause(), 44100u);
  // The next region of the editor's CD regions comes with its gap as its CD track's pause.
  CPLNewTrackRequest next;
  next.mOwner = request.mOwner;
  // The first range ended at 44100, so starting at 66150 leaves a gap of 22050 frames, the value
  // given as the pause. The end, 88200, is the end of the file.
  next.mStart = 66150;
  next.mEnd = 88200;
  next.mPause = 22050;
  ASSERT_EQ(mDoc->DoAddNewTrack(&next), 0);
  ASSERT_EQ(mPlayList->GetCDTracksCount(), 2u);
  EXPECT_EQ(mPlayList->GetCDTrackPause(mPlayList->CDIndexToCDTrackID(2)), 22050u);
  // The second request's pause must go to its own CD track and leave the first one's alone.
  EXPECT_EQ(mPlayList->GetFirstCDTrackPause(), 44100u);
}

}  // namespace
}  // namespace tph::test
