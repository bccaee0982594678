// The file information sheet over players of real files: the facts of a stereo WAVE, a table of the
// facts other files give (rates, types, channels, loops, MIDI mappings), the MIDI fields held in their
// range and applied nowhere, a rate of 0 refused before any field, a player its document lets go while
// the sheet is shown, and closing by either button sending nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "AudioEngine/CAudioFilePlayer.h"
#include "Core/EditModel/CAudioFilePrms.h"
#include "Core/EditModel/CAudioLoop.h"
#include "Editor/Sheets/CXAudioFileInfoDLG.h"
#include "Editor/SheetTestSupport.h"
#include "GUI/Toolkit/Fields/CXEditNumCntrl.h"
#include "Support/AudioFileHandleSupport.h"

namespace {

using namespace tph::test;

// A player of a real file whose facts a test may replace.
class CFactsPlayer : public CAudioFilePlayer {
public:
  // An unset optional lets the real file's fact through. The getters ask whether a value is
  // present, not whether it is nonzero, so a rate of 0 or a loop type of 0 still replaces the
  // file's own.
  std::optional<float> rate;
  std::optional<OSType> type;
  std::optional<UInt16> channels;
  std::optional<UInt32> frames;
  std::optional<CAudioLoop> loop;
  std::optional<CAudioMidiPrms> midi;
  // Points at a flag in the test that the destructor raises, which is how a test sees the moment
  // the last reference goes. The flag must outlive the player.
  bool* deleted = nullptr;

  ~CFactsPlayer() override {
    if (deleted != nullptr) *deleted = true;
  }
  float GetSamplingFreq() override { return rate ? *rate : CAudioFilePlayer::GetSamplingFreq(); }
  OSType GetAudioFileType() override { return type ? *type : CAudioFilePlayer::GetAudioFileType(); }
  UInt16 GetNumOfChannels() override { return channels ? *channels : CAudioFilePlayer::GetNumOfChannels(); }
  UInt32 GetNumOfFrames() override { return frames ? *frames : CAudioFilePlayer::GetNumOfFrames(); }
  SInt16 GetAudioLoop(CAudioLoop* outLoop) override {
    if (!loop) return CAudioFilePlayer::GetAudioLoop(outLoop);
    *outLoop = *loop;
    return 0;
  }
  // Writes the replacement mapping into the object the base class hands out, on each call while
  // midi is set. The caller releases the result.
  CAudioFilePrms* GetAudioFilePrms() override {
    CAudioFilePrms* prms = CAudioFilePlayer::GetAudioFilePrms();
    if (prms != nullptr && midi) prms->SetAudioMidiPrms(&*midi);
    return prms;
  }
};

class CXAudioFileInfoDLGTest : public editor_test::SheetTest {
protected:
  // The file must be open before the player gets its handle, and the player needs the handle
  // before Initialize. A failed ASSERT leaves early, but TearDown still runs, which is one reason
  // it checks mPlayer for null.
  void SetUp() override {
    SheetTest::SetUp();
    mPath = mHome.Path("stereo.wav");
    WriteWAVE16(mPath, Ramps(66150));  // 1.5 s at 44.1 kHz
    mFile = std::make_unique<OpenAudioFile>(mPath);
    ASSERT_TRUE(mFile->Ready());
    mPlayer = new CFactsPlayer;
    mPlayer->SetAudioFile(mFile->handle);
    ASSERT_EQ(mPlayer->Initialize(0, 8192, 0), 0);
  }
  // Goes against the order of SetUp: the sheet's fixture first, then the test's reference to the
  // player, and last the file whose handle the player was given.
  void TearDown() override {
    SheetTest::TearDown();
    if (mPlayer != nullptr) mPlayer->Release(nullptr);
    mFile.reset();
  }
  // Uses EXPECT because a fatal ASSERT cannot stand in a function that returns a value; callers
  // check the returned pointer themselves.
  CXAudioFileInfoDLG* Open() {
    EXPECT_EQ(CXAudioFileInfoDLG::ExecuteDialog(mParent, &mHandler, mPlayer), 0);
    return Shown<CXAudioFileInfoDLG>();
  }

  SandboxHome mHome;
  std::string mPath;
  std::unique_ptr<OpenAudioFile> mFile;
  CFactsPlayer* mPlayer = nullptr;  // the test's reference
};

TEST_F(CXAudioFileInfoDLGTest, AStereoWAVEShowsItsFactsAndItsDurationWithMilliseconds) {
  CXAudioFileInfoDLG* sheet = Open();
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(TextOf(*sheet, 2000), mPath);
  EXPECT_EQ(TextOf(*sheet, 2001), "44100");
  EXPECT_EQ(TextOf(*sheet, 2002), "66150");
  EXPECT_EQ(TextOf(*sheet, 2004), "00:00:01:500");
  EXPECT_EQ(TextOf(*sheet, 2005), "WAVE");
  EXPECT_EQ(TextOf(*sheet, 2006), "Stereo");
  EXPECT_EQ(TextOf(*sheet, 2007), "16");
  // The fields that carry the sheet's control ID, and those that do not.
  EXPECT_NE(sheet->FindControlByID(kCXAudioFileInfoSignature, 2001), nullptr);
  EXPECT_NE(sheet->FindControlByID(kCXAudioFileInfoSignature, 4000), nullptr);
  EXPECT_EQ(sheet->FindControlByID(kCXAudioFileInfoSignature, 2000), nullptr);
  EXPECT_TRUE(mHandler.AreCmdsLocked());
  ExpectSheetLayout(*sheet);
  // The loop is set only for the picture, so that its loop fields are filled, and is taken back
  // once the dialog call returns.
  SaveScreenshots("EditorFileInfoSheet", [&](WindowRef inParent, CCommandHandler* inHandler) {
    mPlayer->loop = CAudioLoop();
    mPlayer->loop->SetLoop(22050, 66150, 0);
    CXAudioFileInfoDLG::ExecuteDialog(inParent, inHandler, mPlayer);
    mPlayer->loop.reset();
  });
  Press(*sheet, editor_test::kOKButton);
  EXPECT_TRUE(mHandler.obeyed.empty());
  EXPECT_FALSE(mHandler.AreCmdsLocked());
}

TEST_F(CXAudioFileInfoDLGTest, APathLongerThan255BytesIsShownWhole) {
  std::string folder = "f";
  // Six folders of 60 letters with their slashes make the path 376 bytes long even before the home
  // folder is added, while each single name stays short enough for the file system.
  for (int i = 0; i < 6; ++i) {
    folder += "/" + std::string(60, char('a' + i));
  }
  ASSERT_EQ(std::filesystem::create_directories(mHome.Path(folder)), true);
  const std::string path = mHome.Path(folder + "/long.wav");
  ASSERT_GT(path.size(), 300u);
  WriteWAVE16(path, Ramps(100));
  OpenAudioFile file(path);
  ASSERT_TRUE(file.Ready());
  // The fixture's player is bound to the short path, so this test needs its own. TearDown knows
  // only mPlayer, so this one is released by hand, after the sheet is closed and while the file is
  // still open.
  auto* player = new CFactsPlayer;
  player->SetAudioFile(file.handle);
  ASSERT_EQ(player->Initialize(0, 8192, 0), 0);
  ASSERT_EQ(CXAudioFileInfoDLG::ExecuteDialog(mParent, &mHandler, player), 0);
  CXAudioFileInfoDLG* sheet = Shown<CXAudioFileInfoDLG>();
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(TextOf(*sheet, 2000), path);
  Press(*sheet, editor_test::kCancelButton);
  player->Release(nullptr);
}

// One row: the facts to replace, where {} keeps those of the fixture's 66150-frame stereo WAVE,
// and pairs of field number and expected text. Fields not listed are not checked.
struct FactsCase {
  const char* name;
  std::optional<float> rate;
  std::optional<OSType> type;
  std::optional<UInt16> channels;
  std::optional<UInt32> frames;
  std::optional<CAudioLoop> loop;
  std::vector<std::pair<SInt32, std::string>> shown;
};
void PrintTo(const FactsCase& inCase, std::ostream* outStream) { *outStream << inCase.name; }

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one the fixture already has.
class FileFactsTest : public CXAudioFileInfoDLGTest, public ::testing::WithParamInterface<FactsCase> {};

TEST_P(FileFactsTest, TheSheetShowsTheFilesFacts) {
  const FactsCase& row = GetParam();
  // The facts are in place before Open, so the sheet meets them whenever it asks the player.
  mPlayer->rate = row.rate;
  mPlayer->type = row.type;
  mPlayer->channels = row.channels;
  mPlayer->frames = row.frames;
  mPlayer->loop = row.loop;
  CXAudioFileInfoDLG* sheet = Open();
  ASSERT_NE(sheet, nullptr);
  for (const auto& [number, text] : row.shown) EXPECT_EQ(TextOf(*sheet, number), text) << number;
}

CAudioLoop Loop(UInt32 inStart, UInt32 inEnd, SInt16 inType) {
  CAudioLoop loop;
  loop.SetLoop(inStart, inEnd, inType);
  return loop;
}

// The first row tells a whole rate from a fractional one: 33075 / 22050 is exactly 1.5 s, whereas
// 33075 / 22050.5 would be cut to 1.499 s. In the forward loop the length is end minus start,
// 66150 - 22050 = 44100 frames, or one second. The huge rate is held at 4294967295 Hz, where 100
// frames last less than a millisecond.
INSTANTIATE_TEST_SUITE_P(
    Files, FileFactsTest,
    ::testing::Values(
        FactsCase{"FractionalRateShownAndUsedWhole", 22050.5f, {}, {}, 33075, {},
                  {{2001, "22050"}, {2002, "33075"}, {2004, "00:00:01:500"}}},
        FactsCase{"UnderASecond", {}, {}, {}, 44099, {}, {{2004, "00:00:00:999"}}},
        FactsCase{"AIFF", {}, 'AIFF', {}, {}, {}, {{2005, "AIFF"}}},
        FactsCase{"SoundDesigner", {}, 'Sd2f', {}, {}, {}, {{2005, "SDII"}}},
        FactsCase{"OtherType", {}, 'MP3 ', {}, {}, {}, {{2005, "-"}}},
        FactsCase{"Mono", {}, {}, 1, {}, {}, {{2006, "Mono"}}},
        FactsCase{"SixChannels", {}, {}, 6, {}, {}, {{2006, "6"}}},
        FactsCase{"NoLoop", {}, {}, {}, {}, Loop(0, 0, 3),
                  {{3001, "0"}, {3002, "0"}, {3000, "0"}, {3011, "00:00:00:000"}, {3012, "00:00:00:000"},
                   {3010, "00:00:00:000"}, {3003, "OFF"}}},
        FactsCase{"ForwardLoop", {}, {}, {}, {}, Loop(22050, 66150, 0),
                  {{3001, "22050"}, {3002, "66150"}, {3000, "44100"}, {3011, "00:00:00:500"},
                   {3012, "00:00:01:500"}, {3010, "00:00:01:000"}, {3003, "Forward"}}},
        FactsCase{"AlternateLoop", {}, {}, {}, {}, Loop(0, 10, 1), {{3003, "Alternate"}}},
        FactsCase{"ReverseLoop", {}, {}, {}, {}, Loop(0, 10, 2), {{3003, "Reverse"}}},
        FactsCase{"HugeRateHeldInWholeHertz", 1e12f, {}, {}, 100, {}, {{2001, "4294967295"}, {2004, "00:00:00:000"}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CXAudioFileInfoDLGTest, MIDIFieldsShowTheMappingHeldIn0To127AndChangeNothing) {
  struct Case {
    const char* name;
    CAudioMidiPrms midi;
    // The numbers give the order of the fields in each row; it must match the numbers array in the
    // loop below.
    SInt32 values[5];  // 4000, 4002, 4001, 4004, 4003
  };
  CAudioMidiPrms high;
  high.SetBaseNote(300);
  high.SetHighVelocity(128);
  const Case cases[] = {
      {"DefaultMapping", CAudioMidiPrms{}, {60, 0, 127, 0, 127}},
      {"AboveTheRangeHeldAt127", high, {127, 0, 127, 0, 127}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mPlayer->midi = c.midi;
    CXAudioFileInfoDLG* sheet = Open();
    ASSERT_NE(sheet, nullptr);
    const SInt32 numbers[] = {4000, 4002, 4001, 4004, 4003};
    for (int i = 0; i < 5; ++i) {
      auto* field = dynamic_cast<CXEditNumCntrl*>(ViewOver(*sheet, 'TxCT', numbers[i]));
      ASSERT_NE(field, nullptr);
      EXPECT_EQ(field->GetValue(), c.values[i]) << numbers[i];
      EXPECT_EQ(TextOf(*sheet, numbers[i]), std::to_string(c.values[i]));
      // The user types a key above the range: held at 127.
      field->SetValue(SInt32{200}, 0);
      EXPECT_EQ(field->GetValue(), 127);
    }
    Press(*sheet, editor_test::kOKButton);
    // Without this the override would write the test's mapping into the parameters again, and the
    // comparison below would no longer look at the file's own.
    mPlayer->midi.reset();
    CAudioFilePrms* prms = mPlayer->GetAudioFilePrms();
    ASSERT_NE(prms, nullptr);
    CAudioMidiPrms kept;
    prms->GetAudioMidiPrms(&kept);
    prms->Release(nullptr);
    EXPECT_TRUE(kept == CAudioMidiPrms{});  // the file's own mapping, untouched
    EXPECT_TRUE(mHandler.obeyed.empty());
  }
}

TEST_F(CXAudioFileInfoDLGTest, ARateOf0IsRefusedBeforeAnyFieldAndTheSheetStillShows) {
  // All four come to 0 whole hertz: 0.5 is cut to 0, and negative values and NaN are held there.
  for (float rate : {0.0f, 0.5f, -44100.0f, std::numeric_limits<float>::quiet_NaN()}) {
    SCOPED_TRACE(rate);
    mPlayer->rate = rate;
    // Built by hand because ExecuteDialog returns 0 even when the fields are refused, so only a
    // direct call shows the error of Initialize. The test owns this sheet and deletes it.
    auto* sheet = new CXAudioFileInfoDLG(mParent, &mHandler);
    EXPECT_EQ(sheet->Initialize(mPlayer), SInt32(err_AssertFailed));
    // The path field still has its placeholder, so the rate was checked before the path was
    // written.
    EXPECT_EQ(TextOf(*sheet, 2000), "<none>");
    delete sheet;
    EXPECT_EQ(CXAudioFileInfoDLG::ExecuteDialog(mParent, &mHandler, mPlayer), 0);
    CXAudioFileInfoDLG* shown = Shown<CXAudioFileInfoDLG>();
    ASSERT_NE(shown, nullptr);
    Press(*shown, editor_test::kCancelButton);
  }
}

// Each later call leaves out one argument only, so the player and the handler are each shown to be
// checked by themselves.
TEST_F(CXAudioFileInfoDLGTest, NullsAreRefusedInOrderAndOpenNothing) {
  EXPECT_EQ(CXAudioFileInfoDLG::ExecuteDialog(nullptr, nullptr, nullptr), SInt32(err_NilPointer));
  EXPECT_EQ(CXAudioFileInfoDLG::ExecuteDialog(mParent, &mHandler, nullptr), SInt32(err_NilPointer));
  EXPECT_EQ(CXAudioFileInfoDLG::ExecuteDialog(mParent, nullptr, mPlayer), SInt32(err_NilPointer));
  EXPECT_FALSE(SheetShown());
}

TEST_F(CXAudioFileInfoDLGTest, APlayerLetGoWhileTheSheetIsShownStaysUntilTheSheetGoes) {
  bool deleted = false;
  mPlayer->deleted = &deleted;
  CXAudioFileInfoDLG* sheet = Open();
  ASSERT_NE(sheet, nullptr);
  // Gives up the test's only reference; from here on the sheet's own keeps the player alive.
  mPlayer->Release(nullptr);  // the document lets go
  CFactsPlayer* player = mPlayer;
  // Keeps TearDown from releasing a second time. The local copy serves to compare addresses.
  mPlayer = nullptr;
  EXPECT_FALSE(deleted);
  EXPECT_EQ(sheet->GetPlayer(), player);
  // Closing the sheet drops the last reference, and the player's destructor raises the flag.
  Press(*sheet, editor_test::kCancelButton);
  EXPECT_TRUE(deleted);
}

}  // namespace
