// Data forks: opening, positions, transfers, sizes and the classic calls.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Support/FilesTestSupport.h"

// Runs the fork calls on real files in a sandbox and checks the result code, the byte count and
// where the mark ends up. Tables of cases cover positions, reads and gathered writes, while
// injected faults supply partial transfers and failing system calls. Other tests replace, unlink
// or relink a file beneath an open fork, or open objects that are not regular files. One test
// starts this same binary again as a child under a file-size limit, and environ hands the child
// its variables.
extern char** environ;

namespace tph::test {
namespace {

class ForksTest : public FilesSandbox {
 protected:
  // Byte i holds the value i, so the content expected at an offset is the offset itself: a read at
  // 95 yields 95 to 99.
  std::string Hundred() {
    std::string bytes;
    for (int i = 0; i < 100; ++i) bytes += static_cast<char>(i);
    return MakeFile("hundred.bin", bytes);
  }
};

// One call made with the mark at 40, with the result and the mark expected after it.
struct PositionCase {
  const char* what;
  UInt16 mode;
  SInt64 offset;
  OSErr result;
  // A posErr leaves the mark at 40, whereas an eofErr moves it to the end, 100.
  SInt64 mark;
};

TEST_F(ForksTest, SetForkPositionModesOnAHundredByteFile) {
  const PositionCase cases[] = {
      {"from start", fsFromStart, 50, noErr, 50},
      {"from end, 10 back", fsFromLEOF, -10, noErr, 90},
      {"at the end", fsFromLEOF, 0, noErr, 100},
      {"from mark forward", fsFromMark, 5, noErr, 45},
      {"from mark back", fsFromMark, -40, noErr, 0},
      {"before the start", fsFromStart, -1, posErr, 40},
      {"before the start from mark", fsFromMark, -41, posErr, 40},
      {"beyond the end", fsFromStart, 150, eofErr, 100},
      {"at mark (offset ignored)", fsAtMark, 77, noErr, 40},
  };
  FSRef ref = RefOf(Hundred());
  SInt16 refNum = OpenData(ref, fsRdPerm);
  for (const auto& c : cases) {
    // Back to 40 before each case, so the rows do not depend on their order: from the mark, -40
    // lands on 0 and -41 is already before the start.
    ASSERT_EQ(FSSetForkPosition(refNum, fsFromStart, 40), noErr);
    EXPECT_EQ(FSSetForkPosition(refNum, c.mode, c.offset), c.result) << c.what;
    SInt64 mark = -1;
    EXPECT_EQ(FSGetForkPosition(refNum, &mark), noErr);
    EXPECT_EQ(mark, c.mark) << c.what;
  }
  EXPECT_EQ(FSCloseFork(refNum), noErr);
}

// A read and what it must deliver. Offset 95 with count 10 meets the end after 5 bytes, so it
// gives eofErr and 5, while exactly 100 bytes from 0 is no error.
struct ReadCase {
  SInt64 offset;
  ByteCount count;
  OSErr result;
  ByteCount actual;
};

TEST_F(ForksTest, ReadThatMeetsTheEndGivesEofWithThePartialCount) {
  const ReadCase cases[] = {
      {0, 10, noErr, 10}, {95, 10, eofErr, 5}, {100, 10, eofErr, 0}, {200, 1, eofErr, 0}, {0, 100, noErr, 100},
      {0, 101, eofErr, 100}, {99, 0, noErr, 0},
  };
  FSRef ref = RefOf(Hundred());
  SInt16 refNum = OpenData(ref, fsRdPerm);
  for (const auto& c : cases) {
    // One byte more than requested serves as a guard. Its value, 127, does not occur in the file,
    // whose bytes run from 0 to 99.
    std::vector<char> buffer(c.count + 1, '\x7f');
    // A value no case expects, so a call that left the count unset would be noticed, also where 0
    // is due.
    ByteCount actual = 12345;
    EXPECT_EQ(FSReadFork(refNum, fsFromStart, c.offset, c.count, buffer.data(), &actual), c.result) << c.offset;
    EXPECT_EQ(actual, c.actual) << c.offset;
    for (ByteCount i = 0; i < actual; ++i) EXPECT_EQ(buffer[i], static_cast<char>(c.offset + i));
    EXPECT_EQ(buffer[actual], '\x7f');  // nothing written past what was read
    SInt64 mark;
    FSGetForkPosition(refNum, &mark);
    EXPECT_EQ(mark, c.offset + static_cast<SInt64>(c.actual));
  }
  FSCloseFork(refNum);
}

TEST_F(ForksTest, RefnumsClosedAndNeverIssuedAreTold) {
  FSRef ref = RefOf(Hundred());
  SInt16 refNum = OpenData(ref, fsRdPerm);
  ASSERT_GT(refNum, 0);
  EXPECT_EQ(FSCloseFork(refNum), noErr);
  // Two errors are kept apart: a number that was issued and then closed gives fnOpnErr, one that
  // was never issued gives rfNumErr.
  EXPECT_EQ(FSCloseFork(refNum), fnOpnErr);
  char c;
  EXPECT_EQ(FSReadFork(refNum, fsAtMark, 0, 1, &c, nullptr), fnOpnErr);
  EXPECT_EQ(FSCloseFork(30000), rfNumErr);
  EXPECT_EQ(FSCloseFork(0), rfNumErr);
  EXPECT_EQ(FSCloseFork(-1), rfNumErr);
  EXPECT_EQ(FilesTesting::OpenForkCount(), 0u);
}

// A fork open on a file that loses its last name (deleted, alone or with its folder) still reads its
// bytes but says the file has no name; a rename or a second name keeps one.
TEST_F(ForksTest, AnOpenForkTellsWhetherItsFileStillHasAName) {
  using platform::files::ForkFileHasName;
  // One thing done to the file while its fork is open. change is a plain function pointer, so the
  // lambdas capture nothing and get the folder as an argument.
  struct Row {
    const char* what;
    void (*change)(const std::string& folder);
    bool named;
  };
  const Row rows[] = {
      {"untouched", [](const std::string&) {}, true},
      {"renamed", [](const std::string& f) { ::rename((f + "/take").c_str(), (f + "/moved").c_str()); }, true},
      {"linked, then deleted",
       [](const std::string& f) {
         ::link((f + "/take").c_str(), (f + "/other").c_str());
         ::unlink((f + "/take").c_str());
       },
       true},
      {"deleted", [](const std::string& f) { ::unlink((f + "/take").c_str()); }, false},
      {"folder deleted",
       [](const std::string& f) {
         ::unlink((f + "/take").c_str());
         ::rmdir(f.c_str());
       },
       false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // The row's text doubles as the name of its folder, so the rows cannot disturb each other and
    // the texts must differ.
    const std::string folder = Path(row.what);
    Sandbox().Make(row.what);
    // Opened before the change, since the question is what an already open fork says about its
    // file.
    SInt16 refNum = OpenData(RefOf(MakeFile(std::string(row.what) + "/take", "recorded")), fsRdWrPerm);
    ASSERT_GT(refNum, 0);
    row.change(folder);
    // Starts as the opposite of the expected answer, so the check below passes only if the call
    // writes it.
    Boolean named = !row.named;
    EXPECT_EQ(ForkFileHasName(refNum, &named), noErr);
    EXPECT_EQ(bool(named), row.named);
    char bytes[8] = {};
    ByteCount actual = 0;
    // The system keeps the bytes of an unlinked file as long as a descriptor is open, so reading
    // works in the rows without a name too.
    EXPECT_EQ(FSReadFork(refNum, fsFromStart, 0, sizeof bytes, bytes, &actual), noErr);
    EXPECT_EQ(std::string(bytes, actual), "recorded");
    EXPECT_EQ(ForkFileHasName(refNum, nullptr), paramErr);
    FSCloseFork(refNum);
    EXPECT_EQ(ForkFileHasName(refNum, &named), fnOpnErr);
  }
  Boolean named = false;
  EXPECT_EQ(ForkFileHasName(30000, &named), rfNumErr);
}

// A fork tells whether it still reads the file its reference names: not once another file took the
// name or the file was deleted, nor after it was closed.
TEST_F(ForksTest, AForkKnowsWhetherItsFileStillHoldsTheName) {
  const std::string path = Hundred();
  FSRef ref = RefOf(path);
  SInt16 refNum = OpenData(ref, fsRdPerm);
  ASSERT_GT(refNum, 0);
  EXPECT_TRUE(FSForkIsOfFile(refNum, &ref));
  const std::string other = MakeFile("other.bin", "x");
  // rename puts the other file in place of this one in a single step. The path still exists, but
  // now names a different file, so comparing paths would not be enough.
  ASSERT_EQ(::rename(other.c_str(), path.c_str()), 0);
  EXPECT_FALSE(FSForkIsOfFile(refNum, &ref));
  ASSERT_EQ(::unlink(path.c_str()), 0);
  EXPECT_FALSE(FSForkIsOfFile(refNum, &ref));
  EXPECT_EQ(FSCloseFork(refNum), noErr);
  MakeFile("hundred.bin", "y");
  // The name exists again, but the fork is closed, and a closed fork belongs to no file.
  EXPECT_FALSE(FSForkIsOfFile(refNum, &ref));
}

// A data fork opened through a symbolic link is one of the file the link leads to, as long as the link
// leads there.
TEST_F(ForksTest, AForkOpenedThroughALinkIsOfTheFileItLeadsTo) {
  const std::string path = Hundred();
  const std::string link = Path("link.bin");
  ASSERT_EQ(::symlink(path.c_str(), link.c_str()), 0);
  // The reference names the link, while the opened fork belongs to its target, so the comparison
  // has to follow the link as well.
  FSRef ref = RefOf(link);
  SInt16 refNum = OpenData(ref, fsRdWrPerm);
  ASSERT_GT(refNum, 0);
  EXPECT_TRUE(FSForkIsOfFile(refNum, &ref));
  const std::string other = MakeFile("other.bin", "x");
  ASSERT_EQ(::rename(other.c_str(), path.c_str()), 0);  // another file where the link leads
  // The link itself is unchanged; only the file at its target was replaced, and that is enough for
  // a no.
  EXPECT_FALSE(FSForkIsOfFile(refNum, &ref));
  EXPECT_EQ(FSCloseFork(refNum), noErr);
}

// A write past the process's file-size limit answers a full disk, and the process goes on (no SIGXFSZ).
// The write runs in a child process (this suite's next test, started afresh under the limit).
TEST_F(ForksTest, AWritePastTheFileSizeLimitAnswersAFullDisk) {
  const std::string path = MakeFile("limited.bin", "");
  ::setenv("TPH_FILE_SIZE_LIMIT_FILE", path.c_str(), 1);
  // /proc/self/exe is the running test binary, and the filter picks the one child test. The
  // variable must be set before the spawn, because the child gets its environment at that moment.
  std::string self = "/proc/self/exe", filter = "--gtest_filter=ForksTest.FileSizeLimitChild";
  // argv wants writable pointers ending in a null; the two strings outlive the call.
  char* argv[] = {self.data(), filter.data(), nullptr};
  pid_t child = -1;
  const int spawned = ::posix_spawn(&child, self.c_str(), nullptr, nullptr, argv, environ);
  ::unsetenv("TPH_FILE_SIZE_LIMIT_FILE");
  // Checked only after the variable is removed again, because a failing ASSERT leaves the test
  // here and would otherwise pass the variable on to later tests.
  ASSERT_EQ(spawned, 0);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // Comes before the exit code is looked at, which has a meaning only for a child that exited by
  // itself. A SIGXFSZ that was not held off would show up here.
  ASSERT_FALSE(WIFSIGNALED(status)) << "ended by signal " << WTERMSIG(status);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the write did not answer a full disk; 2: the file did not open";
}

// The child of the test above (skipped when not started by it).
TEST_F(ForksTest, FileSizeLimitChild) {
  const char* path = std::getenv("TPH_FILE_SIZE_LIMIT_FILE");
  // In an ordinary run the variable is unset and the test steps aside, so the low limit never
  // reaches the main process.
  if (path == nullptr) GTEST_SKIP() << "the child of AWritePastTheFileSizeLimitAnswersAFullDisk";
  const struct rlimit limit = {4096, 4096};
  // _exit ends the child at once, without teardown or a test summary, so the exit code is its
  // whole answer. A 3 means the limit could not be set.
  if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(3);
  FSRef ref;
  SInt16 refNum = -1;
  if (FSPathMakeRef(reinterpret_cast<const UInt8*>(path), &ref, nullptr) != noErr ||
      FSOpenFork(&ref, 0, nullptr, fsRdWrPerm, &refNum) != noErr)
    ::_exit(2);
  // Twice the limit: 4096 bytes fit, and the rest has to answer dskFulErr.
  const std::string bytes(8192, 'x');
  ByteCount actual = 0;
  const OSErr err = FSWriteFork(refNum, fsFromStart, 0, bytes.size(), bytes.data(), &actual);
  ::_exit(err == dskFulErr ? 0 : 1);
}

TEST_F(ForksTest, WritesExtendAndSetForkSizePullsTheMarkBack) {
  FSRef ref;
  ASSERT_EQ(CreateFile(Path(""), u"out.bin", &ref), noErr);
  SInt16 refNum = OpenData(ref, fsRdWrPerm);
  ByteCount actual = 0;
  EXPECT_EQ(FSWriteFork(refNum, fsFromStart, 0, 5, "hello", &actual), noErr);
  EXPECT_EQ(actual, 5u);
  // fsAtMark goes on where the last write stopped, at 5, so six more bytes make 11.
  EXPECT_EQ(FSWriteFork(refNum, fsAtMark, 0, 6, " world", &actual), noErr);
  SInt64 size = 0;
  EXPECT_EQ(FSGetForkSize(refNum, &size), noErr);
  EXPECT_EQ(size, 11);
  // The mark stood at 11, beyond the new end, and is pulled back to 4. Without that it would point
  // outside the file.
  EXPECT_EQ(FSSetForkSize(refNum, fsFromStart, 4), noErr);
  SInt64 mark;
  FSGetForkPosition(refNum, &mark);
  EXPECT_EQ(mark, 4);
  EXPECT_EQ(FSSetForkSize(refNum, fsFromLEOF, 2), noErr);  // grows by two
  FSGetForkSize(refNum, &size);
  EXPECT_EQ(size, 6);
  EXPECT_EQ(FSSetForkSize(refNum, fsFromStart, -1), posErr);
  EXPECT_EQ(FSFlushFork(refNum), noErr);
  EXPECT_EQ(FSCloseFork(refNum), noErr);
  // The two bytes gained by growing read as zeros. The length is given because a string built from
  // the literal alone would stop at the first zero.
  EXPECT_EQ(Read("out.bin"), std::string("hell\0\0", 6));
}

// A gathered write is the write of its pieces laid end to end: empty pieces, more pieces than one
// system call takes, a partial transfer resumed in the middle of a piece, a failure after a part.
TEST_F(ForksTest, AGatheredWriteIsThePiecesWrittenEndToEnd) {
  std::vector<std::string> many;
  // Lengths run 0, 1, 2 over and over: 833 rounds of three make 2499 bytes, and the last piece is
  // empty. Linux takes at most 1024 pieces a call, so 2500 cannot go out in one.
  for (int i = 0; i < 2500; ++i) many.push_back(std::string(static_cast<size_t>(i % 3), static_cast<char>('a' + i % 26)));
  // A set of pieces with the outcome expected when they are written at offset 2 of a four-byte
  // file.
  struct Case {
    const char* what;
    std::vector<std::string> pieces;
    SInt64 shortCount;  // a partial first transfer (-1: none)
    int error;          // the failure of the call after it
    OSErr result;
    ByteCount written;
  };
  const Case cases[] = {
      {"empty pieces between", {"ab", "", "cde", "", "", "f"}, -1, 0, noErr, 6},
      {"more pieces than a call takes", many, -1, 0, noErr, 2499},
      {"a partial transfer goes on from mid-piece", {"abc", "defgh", "ij"}, 4, 0, noErr, 10},
      {"a failure after a partial transfer", {"abc", "defgh", "ij"}, 4, EIO, ioErr, 4},
  };
  for (const Case& c : cases) {
    // c refers into the array, so the difference is the row's index. Each case gets a file of its
    // own, and the fault names just that file.
    const std::string name = std::string("gathered") + std::to_string(&c - cases) + ".bin";
    FSRef ref = RefOf(MakeFile(name, "0123"));
    SInt16 refNum = OpenData(ref, fsRdWrPerm);
    std::vector<FSWritePiece> pieces;
    std::string whole;
    for (const std::string& piece : c.pieces) {
      // The piece only points at the bytes; they stay in the case's strings, which outlive the
      // write.
      pieces.push_back({piece.data(), static_cast<ByteCount>(piece.size())});
      whole += piece;
    }
    // With 4 bytes passed, "abc" is out and "defgh" is cut after its first letter, so the write
    // must resume at "efgh". Error 0 lets it finish with 10 bytes; EIO stops it at 4.
    if (c.shortCount >= 0) FilesTesting::InjectFault({name, 0, FilesTesting::Op::Write, 1, c.error, c.shortCount, 0});
    ByteCount actual = 0;
    EXPECT_EQ(FSWriteForkGathered(refNum, fsFromStart, 2, pieces.data(), static_cast<ItemCount>(pieces.size()), &actual),
              c.result)
        << c.what;
    EXPECT_EQ(actual, c.written) << c.what;
    SInt64 mark = 0;
    FSGetForkPosition(refNum, &mark);
    // The write starts at 2, so 4 written bytes leave the mark at 6, after a failure as well.
    EXPECT_EQ(mark, 2 + SInt64(c.written)) << c.what;
    FSCloseFork(refNum);
    FilesTesting::ClearFaults();
    const std::string expected = "01" + whole.substr(0, c.written);
    // The leading "01" must survive, and only the part covered by the written bytes is compared.
    EXPECT_EQ(Read(name).substr(0, expected.size()), expected) << c.what;
  }
}

TEST_F(ForksTest, AGatheredWriteWithAPieceWithoutBytesWritesNothing) {
  FSRef ref = RefOf(MakeFile("gathered.bin"));
  SInt16 refNum = OpenData(ref, fsRdWrPerm);
  // The good piece comes first on purpose: the pieces must be checked before any is written, or
  // "ab" would already be in the file when the null one is met.
  const FSWritePiece pieces[] = {{"ab", 2}, {nullptr, 3}};
  ByteCount actual = 9;
  EXPECT_EQ(FSWriteForkGathered(refNum, fsAtMark, 0, pieces, 2, &actual), paramErr);
  EXPECT_EQ(actual, 0u);
  // No pieces at all is a valid write of nothing, even with a null array.
  EXPECT_EQ(FSWriteForkGathered(refNum, fsAtMark, 0, nullptr, 0, &actual), noErr);
  FSCloseFork(refNum);
  SInt16 reader = OpenData(ref, fsRdPerm);
  // The count of 1 leaves out the null piece, so the refusal can only come from the read
  // permission.
  EXPECT_EQ(FSWriteForkGathered(reader, fsAtMark, 0, pieces, 1, &actual), wrPermErr);
  FSCloseFork(reader);
  EXPECT_EQ(Read("gathered.bin"), "");
}

TEST_F(ForksTest, ReadOnlyForkRefusesWritesAndSecondWritePathIsRefused) {
  FSRef ref = RefOf(Hundred());
  SInt16 reader = OpenData(ref, fsRdPerm);
  ByteCount actual = 9;
  EXPECT_EQ(FSWriteFork(reader, fsFromStart, 0, 1, "x", &actual), wrPermErr);
  // The count is set to 0 on a refusal too, not left at the caller's 9.
  EXPECT_EQ(actual, 0u);
  EXPECT_EQ(FSSetForkSize(reader, fsFromStart, 0), wrPermErr);

  OSErr err;
  SInt16 writer = OpenData(ref, fsRdWrPerm, &err);
  ASSERT_EQ(err, noErr);  // readers do not keep a writer out
  // One fsRdWrPerm path is already open, so a second is refused, and so is a write-only one.
  EXPECT_EQ(OpenData(ref, fsRdWrPerm, &err), -1);
  EXPECT_EQ(err, opWrErr);
  EXPECT_EQ(OpenData(ref, fsWrPerm, &err), -1);
  EXPECT_EQ(err, opWrErr);
  // "current" permission gets what is possible: reading
  SInt16 current = OpenData(ref, fsCurPerm, &err);
  EXPECT_EQ(err, noErr);
  EXPECT_EQ(FSWriteFork(current, fsFromStart, 0, 1, "x", &actual), wrPermErr);
  FSCloseFork(current);
  FSCloseFork(writer);
  FSCloseFork(reader);

  // shared read-write paths may coexist
  SInt16 a = OpenData(ref, fsRdWrShPerm, &err);
  EXPECT_EQ(err, noErr);
  SInt16 b = OpenData(ref, fsRdWrShPerm, &err);
  EXPECT_EQ(err, noErr);
  // Shared paths tolerate each other but still keep out a writer that asks for the file alone.
  EXPECT_EQ(OpenData(ref, fsRdWrPerm, &err), -1);
  EXPECT_EQ(err, opWrErr);
  FSCloseFork(a);
  FSCloseFork(b);
  EXPECT_EQ(FilesTesting::OpenForkCount(), 0u);
}

TEST_F(ForksTest, OpeningWhatIsNotAFile) {
  Sandbox().Make("folder");
  OSErr err;
  EXPECT_EQ(OpenData(RefOf(Path("folder")), fsRdPerm, &err), -1);
  EXPECT_EQ(err, notAFileErr);
  FSRef gone;
  // The reference is made while the file exists, and the file is removed afterwards. The open then
  // answers fnfErr, not the nsvErr of a zeroed reference below.
  ASSERT_EQ(CreateFile(Path(""), u"gone", &gone), noErr);
  ::unlink(Path("gone").c_str());
  EXPECT_EQ(OpenData(gone, fsRdPerm, &err), -1);
  EXPECT_EQ(err, fnfErr);
  FSRef zero{};
  EXPECT_EQ(OpenData(zero, fsRdPerm, &err), -1);
  EXPECT_EQ(err, nsvErr);
  HFSUniStr255 other = Uni(u"OTHER_FORK");
  SInt16 refNum = 0;
  // This file is gone too, yet the answer is paramErr: an unknown fork name is refused before the
  // file matters.
  EXPECT_EQ(FSOpenFork(&gone, other.length, other.unicode, fsRdPerm, &refNum), paramErr);
}

// What is not a regular file is never opened: every permission of both forks answers notAFileErr at
// once (a FIFO opened for reading would wait for a writer for ever; the suite's time limit would end
// that). As a file's sidecar such an object counts as no sidecar.
class NonRegularForksTest : public ForksTest, public ::testing::WithParamInterface<NonRegular> {};

TEST_P(NonRegularForksTest, IsRefusedBeforeItIsOpened) {
  ASSERT_TRUE(MakeNonRegular(Path("odd"), GetParam()));
  FSRef odd = Ref("odd");
  // fsCurPerm is in the list because it falls back to reading when writing is impossible, and that
  // fallback must not open such an object either.
  for (const SInt8 permission : {fsCurPerm, fsRdPerm, fsWrPerm, fsRdWrPerm, fsRdWrShPerm}) {
    OSErr err = noErr;
    EXPECT_EQ(OpenData(odd, permission, &err), -1);
    // Printed as a number, since an SInt8 would come out as a character.
    EXPECT_EQ(err, notAFileErr) << int(permission);
  }
  HFSUniStr255 rsrc;
  FSGetResourceForkName(&rsrc);
  SInt16 refNum = 0;
  EXPECT_EQ(FSOpenFork(&odd, rsrc.length, rsrc.unicode, fsRdPerm, &refNum), notAFileErr);

  MakeFile("plain", "data");
  // "._plain" is the sidecar name of "plain". The open must succeed with an empty resource fork,
  // neither failing nor waiting on the odd object.
  ASSERT_TRUE(MakeNonRegular(Path("._plain"), GetParam()));
  FSRef plain = Ref("plain");
  ASSERT_EQ(FSOpenFork(&plain, rsrc.length, rsrc.unicode, fsRdPerm, &refNum), noErr);
  SInt64 size = -1;
  EXPECT_EQ(FSGetForkSize(refNum, &size), noErr);
  EXPECT_EQ(size, 0);
  FSCloseFork(refNum);
  FSCatalogInfo info{};
  EXPECT_EQ(FSGetCatalogInfo(&plain, kFSCatInfoFinderInfo | kFSCatInfoRsrcSizes, &info, nullptr, nullptr, nullptr),
            noErr);
  EXPECT_EQ(info.rsrcLogicalSize, 0u);
  // The refused opens must not leave entries behind either.
  EXPECT_EQ(FilesTesting::OpenForkCount(), 0u);
}

// The kind's name becomes part of the test name, so a failure shows which object it was.
INSTANTIATE_TEST_SUITE_P(Files, NonRegularForksTest,
                         ::testing::Values(NonRegular::Fifo, NonRegular::Socket, NonRegular::Device),
                         [](const auto& inInfo) { return std::string(NameOf(inInfo.param)); });

TEST_F(ForksTest, WithoutPermissionTheOpenFailsAndTheFileStays) {
  std::string path = MakeFile("secret", "keep me");
  ::chmod(Path("").c_str(), 0755);
  ::chmod(path.c_str(), 0600);
  // Taken before privileges are dropped. The folder is opened to 0755 above so that the refusal
  // comes from the file's mode and not from an unreachable folder.
  FSRef ref = RefOf(path);
  OSErr err;
  {
    // The lower rights are confined to this block; the chmod after it needs the owner's rights
    // again.
    AsUnprivileged nobody;
    EXPECT_EQ(OpenData(ref, fsRdPerm, &err), -1);
    EXPECT_EQ(err, permErr);
    EXPECT_EQ(OpenData(ref, fsRdWrPerm, &err), -1);
    EXPECT_EQ(err, permErr);
  }
  ::chmod(path.c_str(), 0644);
  {
    AsUnprivileged nobody;
    // Mode 0644 lets others read but not write. An explicit read-write request fails as a whole
    // and is not reduced to reading.
    EXPECT_EQ(OpenData(ref, fsRdWrPerm, &err), -1);
    EXPECT_EQ(err, permErr);
    // "current" falls back to reading, as the program's files reopen read only
    SInt16 refNum = OpenData(ref, fsCurPerm, &err);
    EXPECT_EQ(err, noErr);
    char buffer[7];
    ByteCount actual;
    EXPECT_EQ(FSReadFork(refNum, fsFromStart, 0, 7, buffer, &actual), noErr);
    EXPECT_EQ(FSWriteFork(refNum, fsFromStart, 0, 1, "x", &actual), wrPermErr);
    FSCloseFork(refNum);
  }
  EXPECT_EQ(Read("secret"), "keep me");
}

TEST_F(ForksTest, ClassicCallsUseUnsignedThirtyTwoBitPositions) {
  FSRef ref;
  ASSERT_EQ(CreateFile(Path(""), u"big.bin", &ref), noErr);
  SInt16 refNum = OpenData(ref, fsRdWrPerm);
  // a sparse file of 3 GiB: positions above 2^31 read as their unsigned bit pattern
  ASSERT_EQ(SetEOF(refNum, static_cast<SInt32>(0xC0000000u)), noErr);
  SInt32 eof = 0;
  EXPECT_EQ(GetEOF(refNum, &eof), noErr);
  EXPECT_EQ(static_cast<UInt32>(eof), 0xC0000000u);
  // As an SInt32 this is negative, but from the start it counts as the unsigned offset 0x80000010.
  // From the mark or the end, as below, the value is signed and may step back.
  EXPECT_EQ(SetFPos(refNum, fsFromStart, static_cast<SInt32>(0x80000010u)), noErr);
  // count carries the request in and the number of bytes done out, so it is set again before the
  // reads.
  SInt32 count = 4;
  EXPECT_EQ(FSWrite(refNum, &count, "abcd"), noErr);
  SInt32 pos = 0;
  EXPECT_EQ(GetFPos(refNum, &pos), noErr);
  EXPECT_EQ(static_cast<UInt32>(pos), 0x80000014u);
  EXPECT_EQ(SetFPos(refNum, fsFromMark, -4), noErr);
  char buffer[4];
  count = 4;
  EXPECT_EQ(FSRead(refNum, &count, buffer), noErr);
  EXPECT_EQ(std::string(buffer, 4), "abcd");
  EXPECT_EQ(SetFPos(refNum, fsFromLEOF, -2), noErr);
  count = 10;
  EXPECT_EQ(FSRead(refNum, &count, buffer), eofErr);
  EXPECT_EQ(count, 2);
  // beyond 4 GiB the 32-bit words cannot say where the mark is
  ASSERT_EQ(FSSetForkSize(refNum, fsFromStart, 5LL << 30), noErr);
  ASSERT_EQ(FSSetForkPosition(refNum, fsFromStart, (4LL << 30) + 8), noErr);
  // The mark is at 4 GiB + 8. Cut to 32 bits it would read as 8, a wrong but believable position,
  // so the call gives an error instead.
  EXPECT_EQ(GetFPos(refNum, &pos), posErr);
  EXPECT_EQ(GetEOF(refNum, &eof), posErr);
  FSCloseFork(refNum);
}

TEST_F(ForksTest, InjectedReadErrorIsMappedAndTheCountIsKept) {
  FSRef ref = RefOf(Hundred());
  SInt16 refNum = OpenData(ref, fsRdPerm);
  // The first read delivers 30 bytes and then fails with EIO, so the caller must get both the
  // error and the 30.
  FilesTesting::InjectFault({"hundred.bin", 0, FilesTesting::Op::Read, 1, EIO, 30, 0});
  char buffer[100];
  ByteCount actual = 0;
  EXPECT_EQ(FSReadFork(refNum, fsFromStart, 0, 100, buffer, &actual), ioErr);
  EXPECT_EQ(actual, 30u);
  EXPECT_EQ(FSReadFork(refNum, fsFromStart, 0, 100, buffer, &actual), noErr);  // only that call failed
  EXPECT_EQ(actual, 100u);
  FSCloseFork(refNum);
}

}  // namespace
}  // namespace tph::test
