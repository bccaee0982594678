// The Batch Processor's engine over editor samples: its commands and getters, the items' names and
// places, items following their files, the owners' documents asking to close, the removal walks and
// the reset.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "AudioFiles/CEditParameters.h"
#include "AudioFiles/EditOpCodes.h"
#include "BatchTestSupport.h"
#include "ClassLib/LException.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Objects/CAppCommandProcessor.h"
#include "CoreFoundation/CFURL.h"
#include "Support/PascalString.h"

namespace tph::test {
namespace {

// A Pascal string keeps its length in byte 0 and has no terminator, so the count from inText[0]
// bounds the copy that starts at byte 1.
std::string Text(const unsigned char* inText) { return std::string(reinterpret_cast<const char*>(inText + 1), inText[0]); }

// Adds a sample builder to the sandbox; the engine, the listening GUI and the list of open samples
// that the tests use are inherited.
class BatchEngine : public BatchSandbox {
protected:
  // One inner vector per channel, each inFrames zeros long; the default is stereo, and passing 1
  // gives a mono file.
  std::vector<std::vector<SInt16>> Silence(size_t inFrames, size_t inChannels = 2) {
    return std::vector<std::vector<SInt16>>(inChannels, std::vector<SInt16>(inFrames));
  }
};

TEST_F(BatchEngine, CommandsWithoutTheirParameterDoNothing) {
  CBatchProcessorItem* item = Add(Open(Wave("a.wav", Silence(100))));
  ASSERT_NE(item, nullptr);
  // Each of these commands reads its argument through ioParam, so a null one has to be ignored and
  // still answer 0. The checks after the loop prove that the item, its selection and the output
  // settings kept their values.
  for (SInt32 command : {kBPCmd_RemoveItemAt, kBPCmd_AddItem, kBPCmd_ToggleSelection, kBPCmd_SelectItem,
                         kBPCmd_DeselectItem, kBPCmd_SetFunctionOn, kBPCmd_SetFunctionOff, kBPCmd_SetDestinationFolder,
                         kBPCmd_SetAddFileExtension, kBPCmd_SetNormalizeTo, kBPCmd_SetFades, kBPCmd_SetFileFormat}) {
    EXPECT_EQ(mEngine->DoCommand(command, nullptr), 0) << command;
  }
  EXPECT_EQ(mEngine->GetTracksCount(), 1u);
  EXPECT_FALSE(mEngine->IsItemSelected(1));
  EXPECT_EQ(mEngine->GetAddFileExtension(), 1);
  CBatchProcessor::OutFilePrms prms;
  EXPECT_EQ(mEngine->GetFileFormat(&prms), 0);
  // -1 is the untouched output format, which the text getters show as "Source".
  EXPECT_EQ(prms.mFileFormat, -1);
  EXPECT_EQ(mEngine->GetFileFormat(nullptr), kResultBadValue);
}

TEST_F(BatchEngine, FlagsOutsideTheTableChangeNothingAndTheToggleGoesOutAsSelectOrDeselect) {
  // The table holds flags 0 to 127, so 128 is the first index outside it. The command still
  // returns 0, so the loop reads back every flag to show that none was written by mistake.
  SInt32 n = 128;
  EXPECT_EQ(mEngine->DoCommand(kBPCmd_SetFunctionOn, &n), 0);
  for (SInt32 i = 0; i < 128; ++i) EXPECT_EQ(mEngine->GetIsFuncOnByID(i), 0) << i;
  EXPECT_EQ(mEngine->GetIsFuncOnByID(200), 0);
  // 127 is the last valid index and must work both ways.
  n = 127;
  mEngine->DoCommand(kBPCmd_SetFunctionOn, &n);
  EXPECT_EQ(mEngine->GetIsFuncOnByID(127), 1);
  mEngine->DoCommand(kBPCmd_SetFunctionOff, &n);
  EXPECT_EQ(mEngine->GetIsFuncOnByID(127), 0);

  Add(Open(Wave("a.wav", Silence(100))));
  // Drops what adding the item made the GUI hear, so the counts below belong to the two toggles
  // alone.
  mGUI.heard.clear();
  SInt32 id = 1;
  mEngine->DoCommand(kBPCmd_ToggleSelection, &id);
  EXPECT_TRUE(mEngine->IsItemSelected(1));
  mEngine->DoCommand(kBPCmd_ToggleSelection, &id);
  EXPECT_FALSE(mEngine->IsItemSelected(1));
  // Each toggle is heard twice: once as itself and once as the command it turned into. Two toggles
  // from unselected therefore give one select, one deselect and two toggles.
  EXPECT_EQ(mGUI.Count(kBPCmd_SelectItem), 1u);
  EXPECT_EQ(mGUI.Count(kBPCmd_DeselectItem), 1u);
  EXPECT_EQ(mGUI.Count(kBPCmd_ToggleSelection), 2u);
  // Item ids are places counted from 1; with a single item in the list, 5 names nothing.
  id = 5;
  EXPECT_EQ(mEngine->DoSelectItem(id, 1), kBPItemMissing);
}

TEST_F(BatchEngine, NamesAreUniqueWithCountersAndChannelSuffixes) {
  CAudioSample* owner = Open(Wave("song.wav", Silence(1000)));
  // The first argument is the channel: 0 is left, 1 is right and 2 takes both. This one spans all
  // 1000 frames, yet it gets a suffix because it covers one channel.
  CAudioSelection left(0, 0, 1000);
  Add(owner);
  Add(owner);
  Add(owner, -1, &left);
  Add(owner, -1, &left);
  ASSERT_EQ(mEngine->GetTracksCount(), 4u);
  EXPECT_EQ(Name(1), "song");
  EXPECT_EQ(Name(2), "song - 001");
  // The counter runs per finished name, not per file: the third item is "song - L" because that
  // name is still free, and the fourth takes 001 placed before the suffix.
  EXPECT_EQ(Name(3), "song - L");
  EXPECT_EQ(Name(4), "song - 001 - L");
  Str255 name;
  EXPECT_EQ(mEngine->GetItemName(9, name), kBPItemMissing);
  // A failed lookup also empties the caller's string, so an unset buffer is not shown as a name.
  EXPECT_EQ(name[0], 0);
  // A name of 300 bytes (two-byte letters) is given as 254 bytes: never half a character.
  std::string wide;
  // Each letter is two UTF-8 bytes, 300 in all. A Str255 has room for 255, which would cut the
  // 128th letter in half, so 127 whole letters, 254 bytes, are kept.
  for (int i = 0; i < 150; ++i) wide += "\xC3\xA9";
  const CFStringRef text = CFStringCreateWithCString(nullptr, wide.c_str(), kCFStringEncodingUTF8);
  mEngine->GetItemByID(1)->DoCommand(kItemCmd_SetName, const_cast<void*>(static_cast<const void*>(text)));
  // The test gives up its reference before the name is read back, so the item must hold the name
  // on its own.
  CFRelease(text);
  EXPECT_EQ(mEngine->GetItemName(1, name), 0);
  EXPECT_EQ(Name(1), wide.substr(0, 254));
}

TEST_F(BatchEngine, PositionsZeroMinusOneAndBeyondAppendAndOneInsertsAtTheTop) {
  CAudioSample* owner = Open(Wave("p.wav", Silence(10)));
  CBatchProcessorItem* first = Add(owner);
  struct Case {
    SInt32 position;
    SInt32 expected;
  };
  // The cases build on each other and their order matters. The list starts with one item, so the
  // first three land at 2, 3 and 4; inserting at 1 then pushes the others down, which leaves the
  // first item at 2.
  for (const Case& c : {Case{0, 2}, Case{-1, 3}, Case{99, 4}, Case{1, 1}}) {
    CBatchProcessorItem* item = Add(owner, c.position);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(mEngine->GetItemByID(c.expected), item) << c.position;
  }
  EXPECT_EQ(mEngine->GetItemByID(2), first);
}

TEST_F(BatchEngine, GettersDescribeItemsAndTheOutput) {
  CAudioSample* stereo = Open(Wave("st.wav", Silence(10), 48000));
  CAudioSample* mono = Open(Wave("mo.wav", Silence(10, 1)));
  // Right channel, frames 2 up to 8, so the item is expected to start at 2 and end at 8.
  CAudioSelection right(1, 2, 8);
  Add(stereo);
  CBatchProcessorItem* r = Add(stereo, -1, &right);
  Add(mono);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->GetChannelCode(), 1);
  EXPECT_FALSE(r->IsUsingAllTheFile());
  EXPECT_EQ(mEngine->GetItemStart(2), 2u);
  EXPECT_EQ(mEngine->GetItemEnd(2), 8u);
  Str255 text;
  struct Case {
    SInt32 id;
    std::string channels, bits, rate;
    SInt16 result;
  };
  // Id 4 is past the three items: the text getters write "-" and return an error, so a list cell
  // still has something to show.
  for (const Case& c : {Case{1, "Stereo", "16", "48000", 0}, Case{2, "Right", "16", "48000", 0},
                        Case{3, "Mono", "16", "44100", 0}, Case{4, "-", "-", "-", kResultBadValue}}) {
    EXPECT_EQ(mEngine->GetItemChannelsFormat(c.id, text), c.result);
    EXPECT_EQ(Text(text), c.channels) << c.id;
    EXPECT_EQ(mEngine->GetItemBitsFormat(c.id, text), c.result);
    EXPECT_EQ(Text(text), c.bits) << c.id;
    EXPECT_EQ(mEngine->GetItemSampleRate(c.id, text), c.result);
    EXPECT_EQ(Text(text), c.rate) << c.id;
  }
  EXPECT_EQ(mEngine->GetItemFileFormat(1, text), 0);
  EXPECT_EQ(Text(text), "WAVE");
  // The overload that returns the rate as a number has no result code, so -1 stands for a missing
  // item.
  EXPECT_EQ(mEngine->GetItemSampleRate(4), -1.0f);

  struct Out {
    CBatchProcessor::OutFilePrms prms;
    std::string format, channels, bits, rate, quality;
  };
  // The third value picks the side when the output is mono: 2 gives "Mono-L" and 3 gives "Mono-R".
  // The fifth tells float from integer at 32 bits, "32f" against "32". A format the engine has no
  // name for, such as 7, reads as "Source", and a channel count above stereo is spelled out, as in
  // "6-Ch".
  const Out outs[] = {
      {{-1, -1, 1, -1, 0, {}, -1, 4}, "Source", "Source", "Source", "Source", "High"},
      {{2, 1, 2, 32, 1, {}, 48000, 5}, "WAVE", "Mono-L", "32f", "48000", "Best"},
      {{3, 1, 3, 16, 0, {}, 22050, 1}, "SDII", "Mono-R", "16", "22050", "Lowest"},
      {{1, 2, 1, 24, 0, {}, 44100, 3}, "AIFF", "Stereo", "24", "44100", "Normal"},
      {{7, 6, 1, 32, 0, {}, 8000, 2}, "Source", "6-Ch", "32", "8000", "Low"},
  };
  for (const Out& o : outs) {
    ASSERT_EQ(mEngine->DoCommand(kBPCmd_SetFileFormat, const_cast<CBatchProcessor::OutFilePrms*>(&o.prms)), 0);
    mEngine->GetOutFileFileFormat(text);
    EXPECT_EQ(Text(text), o.format);
    mEngine->GetOutFileChannelsFormat(text);
    EXPECT_EQ(Text(text), o.channels);
    mEngine->GetOutFileBitsFormat(text);
    EXPECT_EQ(Text(text), o.bits);
    mEngine->GetOutFileSampleRate(text);
    EXPECT_EQ(Text(text), o.rate);
    mEngine->GetOutFileSRCQuality(text);
    EXPECT_EQ(Text(text), o.quality);
  }
}

TEST_F(BatchEngine, ItemsFollowTheirFilesWhenTheOwnerEdits) {
  CAudioSample* owner = Open(Wave("grow.wav", Silence(1500)));
  // Frames 800 to 1200 of both channels, 400 in length, placed so that the first cut lands inside
  // it and the second before it.
  CAudioSelection part(2, 800, 1200);
  CBatchProcessorItem* whole = Add(owner);
  CBatchProcessorItem* partial = Add(owner, -1, &part);
  ASSERT_NE(partial, nullptr);
  EXPECT_EQ(partial->GetAudioTrackItemLength(), 400u);
  struct Case {
    UInt32 cutTo;
    UInt32 wholeLength, partStart, partLength;
  };
  // The second cut works on what the first one left. At 1000 frames the part keeps 800 to 1000,
  // which is 200 frames. At 500 its start lies past the end, so it is pulled back to 500 with
  // length 0, and the item stays in the list.
  for (const Case& c : {Case{1000, 1000, 800, 200}, Case{500, 500, 500, 0}}) {
    mGUI.heard.clear();
    // The cut runs from cutTo to the present end, so the length must be read before the edit
    // shortens the file.
    CAudioSelection cut(2, c.cutTo, owner->GetNumOfFrames());
    CEditParameters edit;
    edit.mAudioSelection = &cut;
    CAudioSample::EditCmdStruct request{kOpCodeClear, &edit};
    ASSERT_EQ(owner->DoCommand(kSampleCmd_Edit, &request), 0);
    ASSERT_EQ(owner->GetNumOfFrames(), c.cutTo);
    EXPECT_EQ(whole->GetAudioTrackItemStartFrame(), 0u);
    EXPECT_EQ(whole->GetAudioTrackItemLength(), c.wholeLength);
    EXPECT_EQ(partial->GetAudioTrackItemStartFrame(), c.partStart);
    EXPECT_EQ(partial->GetAudioTrackItemLength(), c.partLength);
    // One message for each of the two items, even when the part has shrunk to nothing.
    EXPECT_EQ(mGUI.Count(kBPMsg_ItemResynced), 2u);
  }
}

TEST_F(BatchEngine, AClosingOwnerAsksOnceAndCloseOrHideDecides) {
  CAudioSample* owner = Open(Wave("own.wav", Silence(100)));
  Add(owner);
  Add(owner);
  struct Case {
    SInt32 button;
    SInt16 answer;
  };
  // Both items share the file, yet a single alert appears. Button 2 answers kBPFileOwnerHidden and
  // button 1 answers 0, which lets the document go. Asking removes no items; that happens when the
  // document really closes.
  for (const Case& c : {Case{2, kBPFileOwnerHidden}, Case{1, 0}}) {
    // The log keeps growing through the test, so alerts are counted from this point on.
    const size_t alerts = TBTest::AlertLog().size();
    TBTest::Alert(c.button);
    EXPECT_EQ(owner->AskPermissionToDispose(0), c.answer);
    ASSERT_EQ(TBTest::AlertLog().size(), alerts + 1);
    EXPECT_NE(TBTest::AlertLog().back().message.find("used by the Batch Processor"), std::string::npos);
    EXPECT_EQ(mEngine->GetTracksCount(), 2u);
  }
  // Modes 0, 1 (selected items allow, an unselected one refuses) and 3 ask nothing.
  const size_t alerts = TBTest::AlertLog().size();
  mEngine->SetAlwaysAllowDisposingFlag(0);
  EXPECT_EQ(owner->AskPermissionToDispose(0), 0);
  mEngine->SetAlwaysAllowDisposingFlag(3);
  EXPECT_NE(owner->AskPermissionToDispose(0), 0);
  mEngine->SetAlwaysAllowDisposingFlag(1);
  // One of the two items is selected, which is not enough in mode 1: permission comes once the
  // second is selected too.
  mEngine->DoSelectItem(1, 1);
  EXPECT_NE(owner->AskPermissionToDispose(0), 0);
  mEngine->DoSelectItem(2, 1);
  EXPECT_EQ(owner->AskPermissionToDispose(0), 0);
  EXPECT_EQ(TBTest::AlertLog().size(), alerts);
  mEngine->SetAlwaysAllowDisposingFlag(2);

  // The document going removes every item of its file.
  mGUI.heard.clear();
  // The pointer leaves the fixture's list before the document closes, so the list does not keep a
  // pointer to a closed sample.
  mSamples.erase(std::find(mSamples.begin(), mSamples.end(), owner));
  CloseDocument(owner);
  EXPECT_EQ(mEngine->GetTracksCount(), 0u);
  EXPECT_EQ(mGUI.Count(kBPCmd_RemoveItemAt), 2u);
}

// The application's close of the document open on a file: the test's documents are its samples.
std::vector<CAudioSample*>* gDocuments = nullptr;
// Answers -9874 to any other command, or while no list is installed. Otherwise it returns 0 even
// when no document matches or the match refuses to close, so the result does not tell whether
// something closed.
SInt32 CloseDocumentOfFile(SInt32 inCommand, void* ioParam) {
  if (inCommand != 1249 || gDocuments == nullptr) return -9874;
  const auto* file = static_cast<const FSRef*>(ioParam);
  for (auto it = gDocuments->begin(); it != gDocuments->end(); ++it) {
    // References are compared byte by byte, so the structure is zeroed before it is filled.
    FSRef ref{};
    (*it)->GetSpecifier(&ref);
    if (std::memcmp(&ref, file, sizeof ref) == 0) {
      if ((*it)->AskPermissionToDispose(0) != 0) return 0;
      // Erasing invalidates the iterator, so the pointer is copied first, and the function returns
      // without going on with the loop.
      CAudioSample* sample = *it;
      gDocuments->erase(it);
      BatchSandbox::CloseDocument(sample);
      return 0;
    }
  }
  return 0;
}

TEST_F(BatchEngine, RemovingTheSelectedItemsTakesEachOnceAndClosesTheirDocuments) {
  std::vector<CAudioSample*> owners;
  for (const char* name : {"w.wav", "x.wav", "y.wav", "z.wav"}) owners.push_back(Open(Wave(name, Silence(10))));
  for (CAudioSample* owner : owners) Add(owner);
  // Nothing selected: the alert, nothing removed.
  TBTest::Alert(1);
  const size_t alerts = TBTest::AlertLog().size();
  // The command reads this flag through its pointer: 0 removes the items and leaves their
  // documents open, 1 closes the documents as well.
  SInt32 keep = 0;
  EXPECT_EQ(mEngine->DoCommand(kBPCmd_RemoveSelectedItems, &keep), 0);
  ASSERT_EQ(TBTest::AlertLog().size(), alerts + 1);
  EXPECT_NE(TBTest::AlertLog().back().message.find("There are not selected items"), std::string::npos);
  EXPECT_EQ(mEngine->GetTracksCount(), 4u);

  // Items 2 and 3 of 4: both go, by identity.
  mEngine->DoSelectItem(2, 1);
  // Once item 2 is gone, y moves from place 3 to place 2. A walk by remembered places would then
  // take z in its stead; w and z being left shows that it does not.
  mEngine->DoSelectItem(3, 1);
  EXPECT_EQ(mEngine->DoCommand(kBPCmd_RemoveSelectedItems, &keep), 0);
  ASSERT_EQ(mEngine->GetTracksCount(), 2u);
  EXPECT_EQ(Name(1), "w");
  EXPECT_EQ(Name(2), "z");

  // With the close flag their documents close through the application, without asking.
  gDocuments = &mSamples;
  // The processor is shared beyond this test, so the previous one is kept and put back at the end.
  // The checks in between are EXPECTs on purpose of flow: an ASSERT would return early and leave
  // the hook installed.
  const auto previous = tph::SetAppCommandProcessor(CloseDocumentOfFile);
  mEngine->DoSelectItem(1, 1);
  mEngine->DoSelectItem(2, 1);
  mGUI.heard.clear();
  const size_t before = TBTest::AlertLog().size();
  SInt32 close = 1;
  EXPECT_EQ(mEngine->DoCommand(kBPCmd_RemoveSelectedItems, &close), 0);
  EXPECT_EQ(mEngine->GetTracksCount(), 0u);
  EXPECT_EQ(mSamples.size(), 2u);  // x and y stay open
  // A closing document also removes the items of its file, so a count of 2 shows that neither item
  // was announced twice.
  EXPECT_EQ(mGUI.Count(kBPCmd_RemoveItemAt), 2u);
  EXPECT_EQ(TBTest::AlertLog().size(), before);
  tph::SetAppCommandProcessor(previous);
  gDocuments = nullptr;
}

TEST_F(BatchEngine, ResetKeepsTheListTheFolderAndTheExtensionFlag) {
  Add(Open(Wave("r.wav", Silence(10))));
  // The parameter travels as an untyped pointer, so its width must match the command: a UInt8
  // here, an SInt32 for the function flags.
  UInt8 noExtension = 0;
  mEngine->DoCommand(kBPCmd_SetAddFileExtension, &noExtension);
  SInt32 flag = 3;
  mEngine->DoCommand(kBPCmd_SetFunctionOn, &flag);
  float level = -3.0f;
  mEngine->DoCommand(kBPCmd_SetNormalizeTo, &level);
  // These values differ from those expected after the reset, so a fade setting left alone by it
  // would show.
  CBatchProcessor::FadePrms fades{100, 200, 1.0, 2.0};
  mEngine->DoCommand(kBPCmd_SetFades, &fades);
  CBatchProcessor::OutFilePrms out{2, 1, 2, 24, 0, {}, 48000, 5};
  mEngine->DoCommand(kBPCmd_SetFileFormat, &out);

  EXPECT_EQ(mEngine->DoCommand(kBPCmd_Reset, nullptr), 0);
  EXPECT_EQ(mEngine->GetTracksCount(), 1u);
  EXPECT_EQ(mEngine->GetAddFileExtension(), 0);
  FSRef folder{};
  // The folder is read through the class, not through an engine object, and must still be the
  // sandbox's own.
  EXPECT_EQ(CBatchProcessor::GetDesFolderSpecifier(&folder), 0);
  EXPECT_EQ(std::memcmp(&folder, &mFolder, sizeof folder), 0);
  EXPECT_EQ(mEngine->GetIsFuncOnByID(3), 0);
  EXPECT_EQ(mEngine->GetNormalizeToValue(), 0.0f);
  EXPECT_EQ(mEngine->GetFadeInValue() + mEngine->GetFadeOutValue(), 0u);
  // The curve exponents go back to 0.5 and 0.75, not to zero as the fade lengths do.
  EXPECT_EQ(mEngine->GetFadeInCurveExp(), 0.5);
  EXPECT_EQ(mEngine->GetFadeOutCurveExp(), 0.75);
  CBatchProcessor::OutFilePrms now;
  mEngine->GetFileFormat(&now);
  EXPECT_EQ(now.mFileFormat, -1);
  EXPECT_EQ(now.mMonoSource, 1);
  EXPECT_EQ(now.mSRCQuality, 4);
}

TEST_F(BatchEngine, TheDestinationFolderChangesOnlyToAFolderThatExists) {
  ::mkdir(Path("home/other").c_str(), 0755);
  struct Case {
    std::string folder;
    bool taken;
  };
  for (const Case& c : {Case{"home/gone", false}, Case{"home/other", true}}) {
    FSRef before{};
    CBatchProcessor::GetDesFolderSpecifier(&before);
    const std::string path = Path(c.folder);
    // The URL is built from the path text and the directory flag, so it can be made for the
    // missing folder too; the refusal then comes from the engine.
    CFURLRef url = CFURLCreateFromFileSystemRepresentation(nullptr, reinterpret_cast<const UInt8*>(path.c_str()),
                                                           CFIndex(path.size()), true);
    // A folder that is not there has no reference: "asrt", and nothing changes.
    EXPECT_EQ(mEngine->DoCommand(kBPCmd_SetDestinationFolder, const_cast<void*>(static_cast<const void*>(url))),
              c.taken ? 0 : SInt16(err_AssertFailed));
    CFRelease(url);
    FSRef after{};
    CBatchProcessor::GetDesFolderSpecifier(&after);
    if (c.taken) {
      FSRef expected = Ref(c.folder);
      EXPECT_EQ(std::memcmp(&after, &expected, sizeof after), 0) << c.folder;
    } else {
      EXPECT_EQ(std::memcmp(&after, &before, sizeof after), 0) << c.folder;
    }
  }
}

TEST_F(BatchEngine, AMissingFolderAtInitializeIsRefusedWithTheAlert) {
  // The reference is copied while the folder exists; removing the folder afterwards leaves a
  // well-formed reference to nothing.
  FSRef gone = mFolder;
  ASSERT_EQ(::rmdir(Path("home/out").c_str()), 0);
  TBTest::Alert(1);
  const size_t alerts = TBTest::AlertLog().size();
  CBatchProcessor other;
  EXPECT_EQ(other.Initialize(&gone, 0, 4096, 1), kBPFolderMissing);
  ASSERT_EQ(TBTest::AlertLog().size(), alerts + 1);
  EXPECT_NE(TBTest::AlertLog().back().message.find("impossible to assign this folder"), std::string::npos);
  // A null folder has its own error, distinct from that of a folder that has gone.
  EXPECT_EQ(other.Initialize(nullptr, 0, 4096, 1), SInt16(err_NilPointer));
}

}  // namespace
}  // namespace tph::test
