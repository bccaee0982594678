/*
 * Checks that an exception keeps its error code and text, that it can be caught as std::exception,
 * and that the throw macros throw on failure alone.
 */
#include "ClassLib/LException.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(LException, CarriesItsCodeAndText) {
  const unsigned char text[] = "\x05"
                               "oops!";
  try {
    throw LException(-43, text);
  } catch (const std::exception& e) {
    // The catch is by the standard base class, so the code is reached by a cast; what() gives the
    // text without its length byte.
    const auto* ex = dynamic_cast<const LException*>(&e);
    ASSERT_NE(ex, nullptr);
    EXPECT_EQ(ex->GetErrorCode(), -43);
    EXPECT_STREQ(e.what(), "oops!");
    EXPECT_EQ(ex->GetErrorString()[0], 5);
  }
}

TEST(LException, FourCharacterCodesReachTheBoundaryAsTheirLow16Bits) {
  EXPECT_EQ(err_NilPointer, 0x6E696C50);
  // 0x6E696C50 keeps its low half, 0x6C50, which is 27728.
  EXPECT_EQ(static_cast<OSErr>(LException(err_NilPointer).GetErrorCode()), 27728);
  EXPECT_EQ(static_cast<OSErr>(LException(err_AssertFailed).GetErrorCode()), 29300);
  EXPECT_STREQ(LException(err_NilPointer).what(), "LException 'nilP' (1852402768)");
  EXPECT_STREQ(LException(-108).what(), "LException -108");
}

TEST(LException, ThrowMacrosThrowOnlyOnFailure) {
  EXPECT_NO_THROW(ThrowIfOSErr_(noErr));
  try {
    ThrowIfOSErr_(-36);
    // Reached if the macro did not throw; without it a silent macro would pass the test.
    FAIL();
  } catch (const LException& e) {
    EXPECT_EQ(e.GetErrorCode(), -36);
  }
  int value = 1;
  int* pointer = &value;
  EXPECT_NO_THROW(ThrowIfNil_(pointer));
  pointer = nullptr;
  try {
    ThrowIfNil_(pointer);
    FAIL();
  } catch (const LException& e) {
    EXPECT_EQ(e.GetErrorCode(), err_NilPointer);
  }
}
