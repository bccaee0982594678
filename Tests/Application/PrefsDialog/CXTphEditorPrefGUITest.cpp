// The two editor panes over the real editor record: the display choices both ways (a table), the
// default colours through the swatches in their order, a colour picked in the picker, the trim fields'
// range, and the second pane's extensions, popups and pause typed as the user types them.
#include <gtest/gtest.h>

#include <functional>

#include "Application/PrefsDialog/CXTphEditorPrefGUI.h"
#include "GUI/Toolkit/Decor/CXColorSwatchControl.h"
#include "PrefsDialog/PrefsDialogSupport.h"

namespace {

using namespace tph::test;
using Fields = CTphEditorPref::Data;

constexpr OSType kSig = kCXTphEditorPrefSignature, kSig2 = kCXTphEditor2PrefSignature;

// RGBColor is a plain C struct without an equality operator, so the three channels are compared
// one by one.
bool Same(const RGBColor& inA, const RGBColor& inB) {
  return inA.red == inB.red && inA.green == inB.green && inA.blue == inB.blue;
}

class EditorPanesTest : public PrefsDialogTest {
protected:
  // A reference to the live record, not a copy: values written before Open are what the pane
  // loads, and what a click stores can be read back straight away.
  Fields& Stored() { return *mEditor->GetData(); }
};

TEST_F(EditorPanesTest, EachDisplayChoiceShowsItsModeAndStoresTheItemChosen) {
  // Each row checks both directions: `stored` must appear as item `shown`, then picking item
  // `chosen` must send `command` and store `expected`.
  struct Row {
    const char* name;
    SInt32 id;
    SInt16 Fields::*field;
    SInt16 stored;
    SInt32 shown;
    MenuItemIndex chosen;
    SInt32 command;
    SInt16 expected;
  };
  // Marker modes do not follow the menu order: modes 0, 1 and 2 are items 1, 3 and 2. Time and
  // level modes are simply the item less one, so time item 4 stores 3. The item chosen always
  // differs from the one shown, so every pick is a real change.
  const Row rows[] = {
      {"marker mode 1", 2201, &Fields::mDefaultPlaybackMarkerMode, 1, 3, 2, 4023, 2},
      {"marker mode 0", 2201, &Fields::mDefaultPlaybackMarkerMode, 0, 1, 3, 4023, 1},
      {"marker mode 2", 2201, &Fields::mDefaultPlaybackMarkerMode, 2, 2, 1, 4023, 0},
      {"time mode 0", 2001, &Fields::mDefaultTimeDisplayMode, 0, 1, 4, 4022, 3},
      {"time mode 3", 2001, &Fields::mDefaultTimeDisplayMode, 3, 4, 2, 4022, 1},
      {"time mode 1", 2001, &Fields::mDefaultTimeDisplayMode, 1, 2, 3, 4022, 2},
      {"level mode 2", 2101, &Fields::mDefaultLevelDisplayMode, 2, 3, 1, 4021, 0},
      {"level mode 0", 2101, &Fields::mDefaultLevelDisplayMode, 0, 1, 2, 4021, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Must come before Open, which is when the pane reads the record.
    Stored().*row.field = row.stored;
    Open(2);
    EXPECT_EQ(Value(kSig, row.id), row.shown);
    Choose(kSig, row.id, row.chosen);
    EXPECT_EQ(mEditor->Take(), (std::vector<Sent>{{row.command, Form::All, 0}}));
    EXPECT_EQ(Stored().*row.field, row.expected);
    // Closed so that the next row's value is loaded by a new dialog.
    mDialog.reset();
  }
}

TEST_F(EditorPanesTest, TheDefaultColoursButtonSendsTheFiveColoursThroughTheSwatchesInOrder) {
  const RGBColor red{0xFFFF, 0, 0};
  // All five start out red, so a colour the button failed to send would still be red at the end.
  for (RGBColor* color : {&Stored().mWaveformColor, &Stored().mSelectionColor, &Stored().mBackPlaneColor,
                          &Stored().mSelectionBackColor, &Stored().mXAxeColor}) {
    *color = red;
  }
  Open(2);
  RGBColor shown{};
  View<CXColorSwatchControl>('cxSW', 2521)->GetSwatchColor(&shown);
  EXPECT_TRUE(Same(shown, red));
  Click(kSig, 2530);
  // One click gives five separate commands, 4030 to 4034, and the comparison holds their order as
  // well as their number.
  EXPECT_EQ(mEditor->Take(), (std::vector<Sent>{{4030, Form::All, 0},
                                                 {4031, Form::All, 0},
                                                 {4032, Form::All, 0},
                                                 {4033, Form::All, 0},
                                                 {4034, Form::All, 0}}));
  EXPECT_TRUE(Same(Stored().mWaveformColor, kXDefaultWaveformColor));
  EXPECT_TRUE(Same(Stored().mSelectionColor, kXDefaultSelectionColor));
  EXPECT_TRUE(Same(Stored().mBackPlaneColor, kXDefaultBackPlaneColor));
  EXPECT_TRUE(Same(Stored().mSelectionBackColor, kXDefaultSelectionBackColor));
  EXPECT_TRUE(Same(Stored().mXAxeColor, kXDefaultXAxeColor));
}

TEST_F(EditorPanesTest, AColourPickedForASwatchIsStoredAndACancelledPickSendsNothing) {
  Open(2);
  // Three different channel values, so that swapped channels would be noticed.
  const RGBColor picked{0x1234, 0x5678, 0x9ABC};
  // The picker's answer is arranged before the click, because the click is what opens the picker.
  TBTest::ColorCancel();
  Click('cxSW', 2522);
  EXPECT_EQ(mEditor->Take(), std::vector<Sent>{});
  TBTest::Color(picked);
  Click('cxSW', 2522);
  // Only the accepted pick is logged; the cancelled one added nothing before it.
  EXPECT_EQ(mEditor->Take(), (std::vector<Sent>{{4031, Form::All, 0}}));
  EXPECT_TRUE(Same(Stored().mSelectionColor, picked));
}

TEST_F(EditorPanesTest, TheTrimFieldsHoldTheirValuesTo0Through1000) {
  Open(2);
  struct Row {
    SInt32 id;
    const char* typed;
    UInt32 Fields::*field;
    UInt32 expected;
  };
  // 1500 is cut to the upper limit of 1000, 250 is kept, and 0 is accepted as the lowest value.
  for (const Row& row : {Row{2401, "1500", &Fields::mOffsetBeforeTrim, 1000}, Row{2402, "250", &Fields::mOffsetAfterTrim, 250},
                         Row{2402, "0", &Fields::mOffsetAfterTrim, 0}}) {
    SCOPED_TRACE(row.typed);
    TypeInto('TxCT', row.id, row.typed);
    EXPECT_EQ(Stored().*row.field, row.expected);
    // The field itself must show the limited number too, not the digits that were typed.
    EXPECT_EQ(Value('TxCT', row.id), SInt32(row.expected));
  }
}

TEST_F(EditorPanesTest, TheSecondPaneStoresExtensionsPopupItemsAndAPauseHeldTo32767) {
  Open(3);
  TypeInto('TxCT', 3400, "abcdefghijklmnopqrst");
  // Twenty letters are typed and fifteen kept, a to o. Byte 0 holds the length, and the text
  // begins at byte 1.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(Stored().mAIFFFileExtension + 1), Stored().mAIFFFileExtension[0]),
            "abcdefghijklmno");
  // The whole entry makes one command, not one for each letter.
  EXPECT_EQ(mEditor->Take(), (std::vector<Sent>{{4048, Form::All, 0}}));
  struct Row {
    SInt32 id;
    MenuItemIndex item;
    SInt32 command;
    SInt16 Fields::*field;
  };
  for (const Row& row : {Row{3200, 2, 4044, &Fields::mNewRecAudioFileFormat}, Row{3201, 3, 4045, &Fields::mNewRecSampleResolution},
                         Row{3202, 2, 4046, &Fields::mNewRecStereoMonoID}}) {
    SCOPED_TRACE(row.id);
    Choose(kSig2, row.id, row.item);
    EXPECT_EQ(mEditor->Take(), (std::vector<Sent>{{row.command, Form::All, 0}}));
    // These popups store the item number itself, with no shift or reordering as in the first
    // pane's modes.
    EXPECT_EQ(Stored().*row.field, row.item);
  }
  TypeInto('TxCT', 3501, "40000");
  // The field is a signed 16-bit number: 40000 has to stop at 32767, since storing it unchecked
  // would wrap to -25536.
  EXPECT_EQ(Stored().mPLDefaultPauseValue, 32767);
  TypeInto('TxCT', 3501, "2000");
  EXPECT_EQ(Stored().mPLDefaultPauseValue, 2000);
  // One command for each of the two entries, the limited one included.
  EXPECT_EQ(mEditor->Take(), (std::vector<Sent>{{4052, Form::All, 0}, {4052, Form::All, 0}}));
  const UInt16 useDefault = Stored().mPLUseDefaultPauseValue;
  Click(kSig2, 3500);
  EXPECT_EQ(Stored().mPLUseDefaultPauseValue, useDefault == 0 ? 1 : 0);
}

}  // namespace
