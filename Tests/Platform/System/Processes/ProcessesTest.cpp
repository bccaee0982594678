// The Process Manager calls of the current process, answered from the bundle's Info.txt.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "CoreFoundation/Testing/CFTesting.h"
#include "Files/Files.h"
#include "Support/FilesTestSupport.h"
#include "Support/TestEnvironment.h"
#include "System/Processes.h"

namespace {

TEST(Processes, CurrentProcessInformation) {
  CFTesting::SetMainBundleRoot(tph::test::SourceDir());  // the repository's own bundle
  // Preset to 7 so that the checks show both halves being written.
  ProcessSerialNumber psn{7, 7};
  ASSERT_EQ(GetCurrentProcess(&psn), noErr);
  EXPECT_EQ(psn.highLongOfPSN, 0u);
  EXPECT_EQ(psn.lowLongOfPSN, kCurrentProcess);

  // The caller states in processInfoLength how large its record is; the shorter original length
  // and the full size must both work.
  for (UInt32 length : {UInt32(kProcessInfoRecOriginalLength), UInt32(sizeof(ProcessInfoRec))}) {
    Str32 name = {};
    ProcessInfoRec info;
    std::memset(&info, 0, sizeof info);
    info.processInfoLength = length;
    // The name is written through this pointer into the caller's buffer, as a Pascal string with
    // its length in name[0].
    info.processName = name;
    ASSERT_EQ(GetProcessInformation(&psn, &info), noErr) << length;
    EXPECT_EQ(info.processSignature, static_cast<OSType>('Tph+'));
    EXPECT_EQ(info.processType, static_cast<UInt32>('APPL'));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(name + 1), name[0]), "Tessaphon");
    // The memset left this pointer null, which asks for no FSSpec, and the call must leave it so.
    EXPECT_EQ(info.processAppSpec, nullptr);
  }
}

TEST(Processes, RefusesOtherProcessesAndBadRecords) {
  ProcessSerialNumber other{0, 12345};
  ProcessInfoRec info;
  std::memset(&info, 0, sizeof info);
  info.processInfoLength = sizeof(ProcessInfoRec);
  EXPECT_EQ(GetProcessInformation(&other, &info), procNotFound);
  ProcessSerialNumber current;
  GetCurrentProcess(&current);
  // 12 matches neither of the accepted record lengths.
  info.processInfoLength = 12;
  EXPECT_EQ(GetProcessInformation(&current, &info), paramErr);
  EXPECT_EQ(GetProcessInformation(nullptr, &info), paramErr);
  EXPECT_EQ(GetProcessInformation(&current, nullptr), paramErr);
  Boolean same = false;
  EXPECT_EQ(SameProcess(&current, &current, &same), noErr);
  EXPECT_TRUE(same);
  // Different processes are not an error: the answer comes only through same, which is still true
  // from the call before and so has to be overwritten.
  EXPECT_EQ(SameProcess(&current, &other, &same), noErr);
  EXPECT_FALSE(same);
}

TEST(Processes, WithoutABundleTheSignatureIsUnknown) {
  CFTesting::SetMainBundleRoot("");
  ProcessSerialNumber current;
  GetCurrentProcess(&current);
  ProcessInfoRec info;
  std::memset(&info, 0, sizeof info);
  info.processInfoLength = sizeof(ProcessInfoRec);
  // A preset length of 5 lets the zero below prove that the name was emptied and not just left
  // alone.
  Str32 name = {5};
  info.processName = name;
  ASSERT_EQ(GetProcessInformation(&current, &info), noErr);
  EXPECT_EQ(info.processSignature, 0x3F3F3F3Fu);
  EXPECT_EQ(name[0], 0);
}

// In a sandbox: the process's FSSpec has folder numbers, kept in the user's state folder.
class ProcessBundle : public tph::test::FilesSandbox {};

TEST_F(ProcessBundle, TheProcessLivesInItsBundle) {
  CFTesting::SetMainBundleRoot(tph::test::SourceDir());
  ProcessSerialNumber current;
  GetCurrentProcess(&current);
  FSRef location;
  ASSERT_EQ(GetProcessBundleLocation(&current, &location), noErr);
  FSRef expected;
  ASSERT_EQ(FSPathMakeRef(reinterpret_cast<const UInt8*>(tph::test::SourceDir().c_str()), &expected, nullptr), noErr);
  // FSRefs are opaque, so they are compared through the File Manager and not byte by byte.
  EXPECT_EQ(FSCompareFSRefs(&location, &expected), noErr);

  ProcessInfoRec info;
  std::memset(&info, 0, sizeof info);
  info.processInfoLength = sizeof(ProcessInfoRec);
  FSSpec spec;
  // A non-null pointer asks for the FSSpec too. It is turned back into an FSRef below to show that
  // it names the same folder, the bundle itself.
  info.processAppSpec = &spec;
  ASSERT_EQ(GetProcessInformation(&current, &info), noErr);
  FSRef fromSpec;
  ASSERT_EQ(FSpMakeFSRef(&spec, &fromSpec), noErr);
  EXPECT_EQ(FSCompareFSRefs(&fromSpec, &expected), noErr);

  ProcessSerialNumber other{0, 99};
  EXPECT_EQ(GetProcessBundleLocation(&other, &location), procNotFound);
  CFTesting::SetMainBundleRoot("");
  // The process is valid but has no bundle, hence fnfErr, where an unknown process gives
  // procNotFound.
  EXPECT_EQ(GetProcessBundleLocation(&current, &location), fnfErr);
}

}  // namespace
