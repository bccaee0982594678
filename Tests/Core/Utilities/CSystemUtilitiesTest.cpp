/*
 * Checks small stateful and stateless helpers: key classification, the repeated-dialog cycle, a
 * terminal pane's cursor, aligned buffers and the application's identity. The key tests are
 * independent calls, whereas the dialog and terminal tests drive one object through a sequence in
 * which each expectation depends on the calls before it. Buffer tests follow a block from refused
 * requests through allocation to a repeated disposal.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "Core/Utilities/CMacKeyboardUtilities.h"
#include "Core/Errors/CRepeatedDialogsDisplayer.h"
#include "Core/Utilities/CTerminalPane.h"
#include "Core/Utilities/CUtilities.h"
#include "Core/Utilities/CWindowUtilities.h"

namespace {
// Packs the character code into the low byte and the virtual key into the high byte: Key(27, 71)
// is 71 * 256 + 27 = 18203.
constexpr UInt16 Key(UInt8 c, UInt8 virtualKey = 0) { return static_cast<UInt16>(c | (virtualKey << 8)); }
}  // namespace

TEST(CMacKeyboardUtilities, ClassifiesKeys) {
  // Character 27 is shared by two keys, so only the virtual key separates them: 53 is Escape, an
  // action key, and 71 is an extra edit key.
  EXPECT_TRUE(CMacKeyboardUtilities::IsExtraEditKey(Key(27, 71)));
  EXPECT_FALSE(CMacKeyboardUtilities::IsExtraEditKey(Key(27, 53)));
  EXPECT_TRUE(CMacKeyboardUtilities::IsActionKey(Key(27, 53)));
  EXPECT_FALSE(CMacKeyboardUtilities::IsActionKey(Key(27, 71)));
  for (UInt8 c : {1, 4, 8, 11, 12, 127}) EXPECT_TRUE(CMacKeyboardUtilities::IsExtraEditKey(Key(c))) << int(c);
  for (UInt8 c : {3, 9, 13}) EXPECT_TRUE(CMacKeyboardUtilities::IsActionKey(Key(c))) << int(c);
  // The classes overlap: 1, 4, 11 and 12 were extra edit keys above and are navigation keys too.
  for (UInt8 c : {1, 4, 11, 12, 28, 29, 30, 31}) EXPECT_TRUE(CMacKeyboardUtilities::IsNavigationKey(Key(c))) << int(c);
  EXPECT_FALSE(CMacKeyboardUtilities::IsNavigationKey(Key(13)));
  EXPECT_TRUE(CMacKeyboardUtilities::IsNumberChar('7'));
  EXPECT_FALSE(CMacKeyboardUtilities::IsNumberChar('a'));
  EXPECT_TRUE(CMacKeyboardUtilities::IsSignChar('-'));
  EXPECT_TRUE(CMacKeyboardUtilities::IsDecimalSeparatorChar('.'));
  EXPECT_FALSE(CMacKeyboardUtilities::IsDecimalSeparatorChar(','));
  EXPECT_TRUE(CMacKeyboardUtilities::IsCarriageReturnChar(13));
  EXPECT_TRUE(CMacKeyboardUtilities::IsEscapeKey(27, 53));
  EXPECT_FALSE(CMacKeyboardUtilities::IsEscapeKey(27, 71));
}

namespace {
// Counts how often the dialog is really shown. Its result of 7 lets a caller tell a shown dialog
// from a suppressed one, which returns 0.
class CountingDisplayer : public CRepeatedDialogsDisplayer {
public:
  int mShown = 0;

protected:
  SInt32 ShowRepeatedDialogSelf() override {
    ++mShown;
    return 7;
  }
};
}  // namespace

TEST(CRepeatedDialogsDisplayer, ShowsOnceEveryTimeOrNever) {
  struct Case {
    SInt32 flag;
    int shownOfThree;
  };
  // Flag 0 shows the first of three calls, 1 shows all three and 2 none. A new displayer for each
  // case keeps one cycle from affecting the next.
  for (const Case& c : {Case{0, 1}, Case{1, 3}, Case{2, 0}}) {
    CountingDisplayer displayer;
    EXPECT_EQ(displayer.ShowRepeatedDialog(c.flag), c.shownOfThree > 0 ? 7 : 0);
    displayer.ShowRepeatedDialog(c.flag);
    displayer.ShowRepeatedDialog(c.flag);
    EXPECT_EQ(displayer.mShown, c.shownOfThree) << "flag " << c.flag;
    // Holds for flag 2 as well: a cycle is entered even when nothing is shown.
    EXPECT_TRUE(displayer.IsInRepeatedDialogCycle());
  }
}

TEST(CRepeatedDialogsDisplayer, ExitingTheCycleShowsAgain) {
  CountingDisplayer displayer;
  EXPECT_EQ(displayer.SetRepeatedDialogFlag(0), 1);
  // With -1 passed, the calls act on the flag of 0 set before: the first shows the dialog, the
  // second does not.
  displayer.ShowRepeatedDialog(-1);
  displayer.ShowRepeatedDialog(-1);
  EXPECT_EQ(displayer.mShown, 1);
  displayer.ExitRepeatedDialogCycle();
  EXPECT_FALSE(displayer.IsInRepeatedDialogCycle());
  // Leaving the cycle forgot that the dialog had been shown, so the count goes from 1 to 2.
  displayer.ShowRepeatedDialog(-1);
  EXPECT_EQ(displayer.mShown, 2);
  displayer.EnterRepeatedDialogCycle(0);
  displayer.ForceExitRepeatedDialogCycle();
  EXPECT_FALSE(displayer.IsInRepeatedDialogCycle());
}

TEST(CTerminalPane, CursorMovesAsTheControlCharactersSay) {
  CTerminalPane pane;
  for (int i = 0; i < 78; ++i) pane.DoWriteChar('a');
  EXPECT_EQ(pane.GetColumn(), 78);
  // Columns run from 0 to 79: three more characters after 78 stop at the last column instead of
  // wrapping to a new row.
  for (int i = 0; i < 3; ++i) pane.DoWriteChar('b');
  EXPECT_EQ(pane.GetColumn(), 79);
  pane.DoWriteChar(13);
  EXPECT_EQ(pane.GetColumn(), 0);
  for (int i = 0; i < 77; ++i) pane.DoWriteChar('c');
  // A tab goes to the next multiple of 8. From 77 that would be 80, so it is held at 79; from 0 it
  // is 8.
  pane.DoWriteChar(9);
  EXPECT_EQ(pane.GetColumn(), 79);
  pane.DoWriteChar(13);
  pane.DoWriteChar(9);
  EXPECT_EQ(pane.GetColumn(), 8);
  pane.DoWriteChar(8);
  EXPECT_EQ(pane.GetColumn(), 7);

  // Code 12 takes the cursor home in both directions: the 'x' written next is found at (0, 0),
  // though the column was 7.
  pane.DoWriteChar(12);
  EXPECT_EQ(pane.GetRow(), 0);
  pane.DoWriteChar('x');
  // From row 0, 23 line feeds reach the last row without scrolling, so the 'x' is still in place.
  for (int i = 0; i < 23; ++i) pane.DoWriteChar(10);
  EXPECT_EQ(pane.GetRow(), 23);
  EXPECT_EQ(pane.GetCharAt(0, 0), 'x');
  pane.DoWriteChar(10);  // the last row scrolls the pane
  EXPECT_EQ(pane.GetRow(), 23);
  EXPECT_EQ(pane.GetCharAt(0, 0), ' ');
}

TEST(CUtilities, BufferArrays) {
  float** buffers = nullptr;
  // A count of zero, for channels or for frames, is refused and the pointer stays null.
  EXPECT_EQ(CUtilities::AllocateBufferArray(&buffers, 0, 64), static_cast<SInt32>('asrt'));
  EXPECT_EQ(buffers, nullptr);
  EXPECT_EQ(CUtilities::AllocateBufferArray(&buffers, 2, 0), static_cast<SInt32>('asrt'));
  EXPECT_EQ(buffers, nullptr);

  ASSERT_EQ(CUtilities::AllocateBufferArray(&buffers, 2, 1000), 0);
  ASSERT_NE(buffers, nullptr);
  for (int ch = 0; ch < 2; ++ch) {
    // Each channel starts on a 64-byte boundary and is filled with zeros.
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(buffers[ch]) % 64, 0u);
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(buffers[ch][i], 0.0f);
  }
  // Takes the pointer's address so that it can null it, which makes the second disposal harmless.
  CUtilities::DisposeBufferArray(&buffers, 2);
  EXPECT_EQ(buffers, nullptr);
  CUtilities::DisposeBufferArray(&buffers, 2);  // nothing to free

  // Even a 3-byte request gets the full alignment. Such a block goes back through AlignedFree,
  // which also accepts null.
  void* block = CUtilities::AlignedMalloc(3);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % 64, 0u);
  CUtilities::AlignedFree(block);
  CUtilities::AlignedFree(nullptr);
}

TEST(CUtilities, ApplicationIdentity) {
  Str255 name;
  EXPECT_EQ(CUtilities::GetApplicationName(name), 0);
  // The name comes back as a Pascal string, so its length is read from byte 0.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(name + 1), name[0]), "Tessaphon");
  EXPECT_EQ(CUtilities::GetProcessSignature(), static_cast<OSType>('Tph+'));
  SInt16 first = 0, second = 0;
  CWindowUtilities::GetDefaultWindPos(&first, &second);
  EXPECT_EQ(first, 148);
  EXPECT_EQ(second, 48);
}
