// What the PlayList tables' tests share: a real PlayList over WAVE files of the sandbox that notes every
// command it is sent, a document window holding a table bound to it, the program's time display setter,
// and the application's commands recorded.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Core/Display/CTimeDisplayerSetter.h"
#include "Core/Objects/CAppCommandProcessor.h"
#include "PlayList/CAudioTrackItem.h"
#include "PlayList/CPLNewTrackPrms.h"
#include "PlayList/CPlayList.h"
#include "PlayList/CPlayListTrack.h"
#include "PlayList/PlayListTestSupport.h"
#include "GUI/Toolkit/Tables/CXTableView.h"
#include "PlayList/GUI/CXPlayListTableGUI.h"
#include "Toolbox/MacWindows.h"
#include "Toolbox/Testing/TBTest.h"

namespace tph::test {

// One command as the PlayList heard it: its number, the ID or value a pointer parameter pointed to, the
// values of a record.
struct HeardCommand {
  SInt32 command = 0;
  SInt64 value = 0;
  double first = 0.0;
  bool operator==(const HeardCommand& inOther) const {
    return command == inOther.command && value == inOther.value && first == inOther.first;
  }
};

inline void PrintTo(const HeardCommand& inCommand, std::ostream* outStream) {
  *outStream << "{" << inCommand.command << ", " << inCommand.value << ", " << inCommand.first << "}";
}

class CNotingPlayList : public CPlayList {
public:
  SInt16 DoCommandSelf(SInt32 inCommand, void* ioParam) override {
    HeardCommand heard{inCommand, 0, 0.0};
    switch (inCommand) {
      case 148: case 154: case 173: case 176: case 177: case 180:
        if (ioParam != nullptr) heard.value = *static_cast<SInt32*>(ioParam);
        break;
      case 228:
        if (ioParam != nullptr) heard.value = *static_cast<UInt32*>(ioParam);
        break;
      case 171: case 188: case 189: case 203: case 204:
        if (ioParam != nullptr) {
          heard.value = static_cast<TrackValueParams*>(ioParam)->id;
          heard.first = static_cast<TrackValueParams*>(ioParam)->value;
        }
        break;
      case 153:
        if (ioParam != nullptr) heard.value = static_cast<CPLNewTrackPrms*>(ioParam)->mPosition;
        break;
      default: break;
    }
    mHeard.push_back(heard);
    // The selection commands the model does not carry out yet: done here, as the PlayList will.
    if (inCommand == 177 || inCommand == 179 || inCommand == 180) {
      for (UInt32 order = 1; order <= GetTracksCount(); ++order) {
        CPlayListTrack* track = GetTrackByPlayOrder(order);
        const bool isIt = ioParam != nullptr && track->GetAudioTrackItemID() == *static_cast<SInt32*>(ioParam);
        if (inCommand == 179) track->SetItemSelected(0);
        if (inCommand == 177 && isIt) track->SetItemSelected(1);
        if (inCommand == 180 && isIt) track->SetItemSelected(track->IsItemSelected() ? 0 : 1);
      }
      return 0;
    }
    if (inCommand == 203 || inCommand == 204 || inCommand == 228) return 0;
    return CPlayList::DoCommandSelf(inCommand, ioParam);
  }
  std::vector<HeardCommand> mHeard;
};

// The pixel a colour shows as (opaque 0xAARRGGBB).
inline UInt32 PixelOf(const RGBColor& inColor) {
  const auto byte = [](UInt16 c) { return UInt32(std::lround(double(c) * 255.0 / 65535.0)); };
  return 0xFF000000u | (byte(inColor.red) << 16) | (byte(inColor.green) << 8) | byte(inColor.blue);
}

// The texts drawn into a cell of the table, in the order drawn.
inline std::vector<std::string> TableCellTexts(CXTableView* inTable, TableIndexT inRow, TableIndexT inCol) {
  std::vector<std::string> texts;
  CGRect cell{};
  inTable->GetLocalCellRectD(STableCell(inRow, inCol), cell);
  for (const TBDrawingCall& call : TBTest::RecordDrawing(inTable->GetViewRef())) {
    if (call.text.empty() || call.args.size() < 2) continue;
    const double x = call.args[0], y = call.args[1];
    if (x >= cell.origin.x && x < cell.origin.x + cell.size.width && y >= cell.origin.y &&
        y < cell.origin.y + cell.size.height)
      texts.push_back(call.text);
  }
  return texts;
}

inline std::string TableCellText(CXTableView* inTable, TableIndexT inRow, TableIndexT inCol) {
  std::string joined;
  for (const std::string& text : TableCellTexts(inTable, inRow, inCol)) joined += text;
  return joined;
}

// The centre of a cell in the view's coordinates.
inline HIPoint TableCellCentre(CXTableView* inTable, TableIndexT inRow, TableIndexT inCol) {
  CGRect cell{};
  inTable->GetLocalCellRectD(STableCell(inRow, inCol), cell);
  return HIPoint{cell.origin.x + cell.size.width / 2, cell.origin.y + cell.size.height / 2};
}

// The colours of a table whose row 4 is selected and rows 2 and 3 are not, probed in the column near a
// cell's right edge: the even and odd greys, the selection's, the line along the top of a row (in the
// second column given) and the line at the left of a header cell.
inline void ExpectTableColours(CXTableView* inTable, TableIndexT inCol, TableIndexT inLineCol) {
  const auto probe = [&](TableIndexT inRow, TableIndexT inColumn) {
    CGRect cell{};
    inTable->GetLocalCellRectD(STableCell(inRow, inColumn), cell);
    return TBTest::Pixel(inTable->GetViewRef(), int(cell.origin.x + cell.size.width - 3), int(cell.origin.y + 3));
  };
  EXPECT_EQ(probe(2, inCol), PixelOf(kPLTableEvenRowColor));
  EXPECT_EQ(probe(3, inCol), PixelOf(kPLTableOddRowColor));
  EXPECT_EQ(probe(4, inCol), PixelOf(kPLTableSelectedColor));
  CGRect cell{};
  inTable->GetLocalCellRectD(STableCell(3, inLineCol), cell);
  EXPECT_EQ(TBTest::Pixel(inTable->GetViewRef(), int(cell.origin.x + 40), int(cell.origin.y)), PixelOf(kPLTableBorderColor));
  inTable->GetLocalCellRectD(STableCell(1, inLineCol), cell);
  EXPECT_EQ(TBTest::Pixel(inTable->GetViewRef(), int(cell.origin.x), int(cell.origin.y + 8)),
            PixelOf(kPLTableHeaderLeftLineColor));
}

// The table in both palettes into <build>/Screenshots/<name>-light.png and -dark.png.
inline void SaveTableScreenshots(CXTableView* inTable, const std::string& inName, int inMinWidth) {
  const std::string folder = std::string(TPH_BUNDLE_DIR) + "/../Screenshots/";
  std::filesystem::create_directories(folder);
  const struct {
    TBTest::ColorScheme scheme;
    const char* suffix;
  } schemes[] = {{TBTest::ColorScheme::kLight, "light"}, {TBTest::ColorScheme::kDark, "dark"}};
  for (const auto& s : schemes) {
    TBTest::SetColorScheme(s.scheme);
    TBTest::RunUntilIdle();
    const TBTest::Image image = TBTest::Render(inTable->GetViewRef());
    EXPECT_TRUE(image.Save(folder + inName + "-" + s.suffix + ".png"));
    EXPECT_GT(image.width, inMinWidth);
  }
  TBTest::SetColorScheme(TBTest::ColorScheme::kLight);
}

inline std::vector<std::pair<SInt32, std::string>> gTableAppCommands;
inline std::vector<SInt64> gTableAppValues;
inline SInt32 gTableAppAnswer = 0;

class PlayListTableTest : public PlayListSandbox {
protected:
  void SetUp() override {
    TBTest::Reset();
    PlayListSandbox::SetUp();
    if (HasFatalFailure()) return;
    CTimeDisplayerSetter::AssignTimeDisplayerSetter(new CTimeDisplayerSetter);
    gTimeDisplayerSetter->SetDisplayMode(kTimeDisplayFrames);
    ASSERT_EQ(mPlayList.Initialize(0, 8192, 1), 0);
    const Rect content{60, 60, 60 + 420, 60 + 1000};
    ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowStandardDocumentAttributes, &content, &mWindow), noErr);
    ShowWindow(mWindow);
    gTableAppCommands.clear();
    gTableAppValues.clear();
    gTableAppAnswer = 0;
    mPreviousProcessor = tph::SetAppCommandProcessor(&RecordAppCommand);
  }
  void TearDown() override {
    tph::SetAppCommandProcessor(mPreviousProcessor);
    if (mWindow != nullptr) DisposeWindow(mWindow);  // the tables go with it, leaving the PlayList
    mPlayList.Lock();
    while (mPlayList.GetTracksCount() > 0) mPlayList.DoRemovePlayListTrack(mPlayList.PlayOrderToTrackID(1), 1);
    mPlayList.Unlock();
    for (CAudioTrackItem* player : mPlayers) {
      player->Dispose();
      player->Release(nullptr);
    }
    CTimeDisplayerSetter::ReleaseTimeDisplayerSetter();
    PlayListSandbox::TearDown();
  }
  // The application: each command with the path of the file it names (FSRef commands) and the value an
  // ID pointer points to.
  static SInt32 RecordAppCommand(SInt32 inCommand, void* ioParam) {
    std::string path;
    SInt64 value = 0;
    if (ioParam != nullptr && (inCommand == 12220 || inCommand == 1713)) {
      UInt8 buffer[4096] = {};
      FSRefMakePath(static_cast<FSRef*>(ioParam), buffer, sizeof(buffer));  // the request opens with its file
      path = reinterpret_cast<const char*>(buffer);
    } else if (ioParam != nullptr) {
      value = *static_cast<SInt32*>(ioParam);
    }
    gTableAppCommands.emplace_back(inCommand, path);
    gTableAppValues.push_back(value);
    return gTableAppAnswer;
  }
  // A player over a new WAVE file of that many frames.
  CAudioFilePlayer* Player(const std::string& inName, UInt32 inFrames, UInt32 inRate = 44100) {
    FSRef ref = MakeWave("home/" + inName + ".wav", inFrames, inRate);
    auto* player = new CAudioTrackItem();
    EXPECT_EQ(player->Initialize(&ref, 0, 1024), 0);
    mPlayers.push_back(player);
    return player;
  }
  // A region of the whole file appended through the PlayList's command (the tables hear it); its ID.
  SInt32 AddRegion(const std::string& inName, UInt32 inFrames, SInt32 inPosition = kPLPositionAppend) {
    CPLNewTrackPrms request(inPosition, Player(inName, inFrames), 1, 0, 0, 0, 0, 0);
    EXPECT_EQ(mPlayList.DoCommand(153, &request), 0);
    return request.GetTrackRef() != nullptr ? request.GetTrackRef()->GetAudioTrackItemID() : -1;
  }
  std::vector<SInt32> ModelIDs() {
    std::vector<SInt32> ids;
    for (UInt32 order = 1; order <= mPlayList.GetTracksCount(); ++order) ids.push_back(mPlayList.PlayOrderToTrackID(order));
    return ids;
  }
  std::vector<SInt32> CommandsHeard() const {
    std::vector<SInt32> commands;
    for (const HeardCommand& heard : mPlayList.mHeard) commands.push_back(heard.command);
    return commands;
  }

public:  // for the application doubles the tests install
  CNotingPlayList mPlayList;
  WindowRef mWindow = nullptr;
  std::vector<CAudioTrackItem*> mPlayers;
  tph::AppCommandProcessor mPreviousProcessor = nullptr;
};

}  // namespace tph::test
