// The physical file: its answers before Prepare, the objects Prepare builds by file type, a file that can
// only be read, files that cannot be opened at all, the references that do not count, the conversions
// between bytes and frames, the operation codes, and the buffer transfers at the sound start.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <string>
#include <vector>

#include "AudioFiles/AudioFileBytes.h"
#include "AudioFiles/CAudioFileAIFFHeader.h"
#include "AudioFiles/CAudioFileRawHeader.h"
#include "AudioFiles/CAudioFileRawSampleData.h"
#include "AudioFiles/CAudioFileWAVEHeader.h"
#include "AudioFiles/CAudioFileWAVESampleData.h"
#include "AudioFiles/CFileBuffer.h"
#include "Core/EditModel/CAudioLoop.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Files/CFile.h"
#include "Support/AudioFileHandleSupport.h"
#include "Support/PhysicalFileDoubles.h"

namespace tph::test {
namespace {

using tph::audiofiles::kNilResult;

// Adds nothing to its base; the tests lean on the ramp that StereoWAVE writes: 100 stereo frames
// of 16 bits after a 44-byte header, the left sample equal to the frame number and the right one
// its negative. A value read back therefore tells which frame and channel it came from.
class PhysicalFileTest : public RampFileSandbox {};

TEST_F(PhysicalFileTest, BeforePrepareEveryGetterAnswersZero) {
  CPhDirectFile* file = new CPhDirectFile;
  EXPECT_EQ(file->GetCurrentState(), CPhysicalFile::kStateClosed);
  EXPECT_EQ(file->GetNumOfFrames(), 0u);
  EXPECT_EQ(file->GetNumOfChannels(), 0);
  EXPECT_EQ(file->GetNumOfBitsPerSample(), 0);
  EXPECT_EQ(file->GetNumOfBytesPerSample(), 0u);
  EXPECT_EQ(file->GetByteOrder(), 0);
  EXPECT_EQ(file->GetSamplingFreq(), 0.0f);
  EXPECT_EQ(file->GetBPMTempo(), 0.0f);
  EXPECT_FALSE(file->GetAre32BitsFloats());
  EXPECT_EQ(file->GetSampleDataFileOffset(), 0u);
  EXPECT_EQ(file->GetLength(), 0);
  EXPECT_EQ(file->GetAudioFilePrms(), nullptr);
  EXPECT_EQ(file->Bytes2Frames(4000), 0u);
  EXPECT_EQ(file->Frames2Bytes(1000), 0u);
  CAudioLoop loop(1, 2, kLoopForward);
  // The loop and tempo calls need an initialized file, while Initialize itself only needs a
  // prepared one, so the two answer with different codes. A caller can tell from the code which
  // step was left out.
  EXPECT_EQ(file->SetAudioLoop(&loop), kObjectIsNotInitializedErr);
  EXPECT_EQ(file->GetAudioLoop(&loop), kObjectIsNotInitializedErr);
  EXPECT_EQ(file->SetBPMTempo(120.0f), kObjectIsNotInitializedErr);
  EXPECT_EQ(file->Initialize(0, 0, nullptr, 0), kPhysicalFileNotPreparedErr);
  EXPECT_EQ(file->GetOverviews(nullptr, 128), kResultMissingObject);
  EXPECT_EQ(file->RebuildGraphicOverview(0, 10), kNilResult);
  EXPECT_EQ(file->GetData(nullptr, 1, 1, 0, nullptr, 0, 0, nullptr, 0), kNilResult);
  FSRef ref;
  EXPECT_EQ(file->GetOrgFileSpecifier(&ref), kNilResult);
  // Without a file reference Prepare answers kNilResult, and the object can still be asked and
  // released afterwards.
  EXPECT_EQ(file->Prepare(nullptr, 0, nullptr, 0, nullptr), kNilResult);
  EXPECT_FALSE(file->CanSave());
  file->Release(nullptr);
}

TEST_F(PhysicalFileTest, PrepareBuildsTheObjectsOfTheFileType) {
  struct Case {
    const char* name;
    const char* file;
    UInt8 raw;
    OSType type;
    bool wave;
  };
  const std::string wave = StereoWAVE("take.wav");
  // The bytes are copied unchanged under another extension, so the first and third cases differ in
  // the name alone, and the name decides between the WAVE objects and the raw ones.
  SandboxHome::WriteFile(Path("take.xyz"), SandboxHome::ReadFile(wave));
  const Case cases[] = {
      {"a WAVE file", "take.wav", 0, 'WAVE', true},
      {"the same bytes under the raw flag", "take.wav", 1, 'BIN ', false},
      {"a file of no known type", "take.xyz", 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CAudioFilePrms raw = RawFloatPrms(2);
    // The offset of 44 steps over the WAVE header, so the raw reading starts at the same byte as
    // the WAVE reading. The parameters are built for every case but passed on only where the raw
    // flag is set.
    raw.SetSampleOffset(44);
    OpenAudioFile open(Path(c.file), CAudioFile::kSyncReading, c.raw ? &raw : nullptr);
    ASSERT_TRUE(open.Ready());
    CPhysicalFile* file = open.file;
    EXPECT_EQ(file->GetCurrentState(), CPhysicalFile::kStateInitialized);
    EXPECT_EQ(file->GetAudioFileType(), c.type);
    CAudioFilePrms* prms = file->GetAudioFilePrms();
    ASSERT_NE(prms, nullptr);
    EXPECT_EQ(prms->GetAudioFileType(), c.type);
    // GetAudioFilePrms hands out a reference that the caller has to give back; the null argument
    // names no particular owner.
    prms->Release(nullptr);
    if (c.wave) {
      EXPECT_NE(dynamic_cast<CAudioFileWAVEHeader*>(file->GetAudioFileHeader()), nullptr);
      EXPECT_NE(dynamic_cast<CAudioFileWAVESampleData*>(file->GetAudioFileSampleData()), nullptr);
      EXPECT_EQ(file->GetNumOfFrames(), 100u);
      EXPECT_EQ(file->GetNumOfChannels(), 2);
      EXPECT_EQ(file->GetOrgFileSoundStartMarker(), 44u);
    } else {
      EXPECT_NE(dynamic_cast<CAudioFileRawHeader*>(file->GetAudioFileHeader()), nullptr);
      EXPECT_NE(dynamic_cast<CAudioFileRawSampleData*>(file->GetAudioFileSampleData()), nullptr);
    }
    if (c.raw) {
      // the raw parameters describe the samples: 100 stereo frames of 16 bits read as 50 of 32-bit floats
      EXPECT_EQ(file->GetNumOfFrames(), 50u);
      EXPECT_TRUE(file->GetAre32BitsFloats());
      EXPECT_EQ(file->GetOrgFileSoundStartMarker(), 44u);
    }
  }
}

TEST_F(PhysicalFileTest, AFileThatMayNotBeWrittenOpensReadOnly) {
  const std::string path = StereoWAVE("locked.wav");
  // The 1 makes the fault strike a single open. The first attempt, for reading and writing, fails
  // with EACCES, and the second, for reading alone, goes through. A lasting fault would make
  // Prepare fail altogether.
  FilesTesting::InjectFault({"locked.wav", 0, FilesTesting::Op::Open, 1, EACCES});
  OpenAudioFile open(path, CAudioFile::kSyncReading, nullptr, fsRdWrPerm);
  ASSERT_TRUE(open.Ready());
  // The permission passed in is also an output: fsRdWrPerm was asked for and fsRdPerm comes back,
  // so the caller learns what it really got.
  EXPECT_EQ(open.permission, fsRdPerm);
  EXPECT_TRUE(open.file->OpenWithWrPermissionFailed());
  EXPECT_EQ(open.file->GetFileDataPrivileges(), fsRdPerm);
  EXPECT_FALSE(open.file->CanSave());
  EXPECT_FALSE(open.file->CanSaveIntoOriginal());
  EXPECT_EQ(open.file->GetNumOfFrames(), 100u);

  // The fault names only the locked file, so this second file shows the ordinary result of the
  // same request: the permission stays as asked and both ways of saving are open.
  OpenAudioFile writable(StereoWAVE("free.wav"), CAudioFile::kSyncReading, nullptr, fsRdWrPerm);
  ASSERT_TRUE(writable.Ready());
  EXPECT_EQ(writable.permission, fsRdWrPerm);
  EXPECT_FALSE(writable.file->OpenWithWrPermissionFailed());
  EXPECT_TRUE(writable.file->CanSave());
  EXPECT_TRUE(writable.file->CanSaveIntoOriginal());
}

TEST_F(PhysicalFileTest, AFileThatCannotBeOpenedFailsPrepareAndLeavesNothingOpen) {
  // The folder carries an audio extension, so its refusal comes from being a folder and not from
  // an unknown type.
  Sandbox().Make("folder.wav");
  const std::string unreadable = StereoWAVE("unreadable.wav");
  struct Case {
    const char* name;
    std::string path;
    SInt16 permission;
    SInt16 result;
  };
  const Case cases[] = {
      {"a folder given as a file", Path("folder.wav"), fsRdWrPerm, notAFileErr},
      {"a file that may not be read", unreadable, fsRdWrPerm, permErr},
      {"the same asked for reading alone", unreadable, fsRdPerm, permErr},
  };
  // With a count of 0 the fault does not wear off, unlike the single failure in the read-only
  // test. Both the writing and the reading attempt fail, in both cases that use the file.
  FilesTesting::InjectFault({"unreadable.wav", 0, FilesTesting::Op::Open, 0, EACCES});
  const UInt32 forksBefore = FilesTesting::OpenForkCount();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CPhDirectFile* file = new CPhDirectFile;
    FSRef ref = RefOf(c.path);
    // Prepare takes the permission by pointer and may change it, so it gets a copy and the table
    // entry stays constant.
    SInt16 permission = c.permission;
    EXPECT_EQ(file->Prepare(&ref, 0, &permission, 0, nullptr), c.result);
    EXPECT_EQ(file->GetCurrentState(), CPhysicalFile::kStateClosed);
    EXPECT_EQ(file->GetOrgFile(), nullptr);
    EXPECT_EQ(file->GetAudioFileHeader(), nullptr);
    // A failed Prepare has to close whatever it opened on the way; comparing with the count taken
    // before the loop would show a fork left behind by any of the cases.
    EXPECT_EQ(FilesTesting::OpenForkCount(), forksBefore);
    file->Release(nullptr);
  }
}

TEST_F(PhysicalFileTest, ADamagedHeaderFailsInitializeAndTheFileStaysPrepared) {
  // A RIFF file holding nothing but a junk chunk. Prepare succeeds because it does not depend on
  // the format chunk; only Initialize, which reads the header, misses it and answers
  // kWAVENoFmtErr.
  const ByteString damaged = Riff('RIFF', {ChunkLE('junk', Zeros(4))});
  SandboxHome::WriteFile(Path("damaged.wav"), std::string(damaged.begin(), damaged.end()));
  OpenAudioFile open(Path("damaged.wav"));
  EXPECT_EQ(open.prepared, noErr);
  EXPECT_EQ(open.initialized, kWAVENoFmtErr);
  EXPECT_EQ(open.file->GetCurrentState(), CPhysicalFile::kStatePrepared);
  // Prepare again on a prepared file disposes it first
  FSRef ref = RefOf(StereoWAVE("good.wav"));
  ASSERT_EQ(open.file->Prepare(&ref, 0, nullptr, 0, nullptr), noErr);
  ASSERT_EQ(open.file->Initialize(0, 0, nullptr, 0), noErr);
  EXPECT_EQ(open.file->GetNumOfFrames(), 100u);
  // One open fork means that the second Prepare closed the damaged file before it opened the good
  // one; otherwise two would be counted here.
  EXPECT_EQ(FilesTesting::OpenForkCount(), 1u);
}

TEST_F(PhysicalFileTest, TheReferencesOfTheHeaderAndTheInnerHandleDoNotCount) {
  OpenAudioFile open(StereoWAVE("take.wav"));
  ASSERT_TRUE(open.Ready());
  CPhysicalFile* file = open.file;
  // the test's own and the handle's
  EXPECT_EQ(file->GetNumOfReferences(), 2);
  ASSERT_NE(file->GetInnerHandle(), nullptr);
  EXPECT_EQ(file->GetInnerHandle()->GetPhysicalFile(), file);
  // AddRef and Release answer whether the reference was counted. The header and the inner handle
  // belong to the file, so counting them would make the file hold itself alive and its count could
  // not fall to zero.
  EXPECT_FALSE(file->AddRef(static_cast<CAudioFile*>(file->GetInnerHandle())));
  EXPECT_FALSE(file->AddRef(file->GetAudioFileHeader()));
  EXPECT_FALSE(file->Release(file->GetAudioFileHeader()));
  EXPECT_EQ(file->GetNumOfReferences(), 2);
  // Any other owner, here the test object, is counted, and its Release brings the count back to
  // where it was.
  EXPECT_TRUE(file->AddRef(this));
  EXPECT_TRUE(file->Release(this));
  // the inner handle reads the samples
  float left[3], right[3];
  float* buffers[] = {left, right};
  UInt32 read = 0;
  // Three frames are read from frame 10 on, so right[2] belongs to frame 12, whose right sample is
  // -12; divided by 32768 it becomes the float expected below.
  ASSERT_EQ(file->GetInnerHandle()->ReadSync(buffers, 2, 3, &read, 10, 0, 1), noErr);
  EXPECT_EQ(read, 3u);
  EXPECT_EQ(right[2], -12.0f / 32768.0f);
}

TEST_F(PhysicalFileTest, BytesAndFramesConvertByTheFrameSize) {
  OpenAudioFile open(StereoWAVE("take.wav"));
  ASSERT_TRUE(open.Ready());
  EXPECT_EQ(open.file->Frames2Bytes(1000), 4000u);
  EXPECT_EQ(open.file->Frames2Bytes(0xFFFFFFFFu), 4ull * 0xFFFFFFFFu);  // counted in 64 bits
  // A part of a frame is dropped: 4003 bytes hold 1000 whole frames of 4 bytes and 3 bytes more.
  EXPECT_EQ(open.file->Bytes2Frames(4003), 1000u);
  // a frame size of 0 (a headerless file of no channels)
  CAudioFilePrms none = RawFloatPrms(0);
  OpenAudioFile empty(Path("take.wav"), CAudioFile::kSyncReading, &none);
  ASSERT_EQ(empty.initialized, noErr);
  EXPECT_EQ(empty.file->Bytes2Frames(4000), 0u);
  EXPECT_EQ(empty.file->GetNumOfFrames(), 0u);
}

TEST_F(PhysicalFileTest, OperationCodesBeyondTheFourAreRefusedOrIgnored) {
  OpenAudioFile open(StereoWAVE("take.wav"));
  ASSERT_TRUE(open.Ready());
  char data[16];
  // The count starts at 99 so that the 0 below proves the refused call has written it. A caller
  // must not take an old count for bytes transferred.
  UInt32 actual = 99;
  EXPECT_EQ(open.file->IOSyncFunc(data, 16, &actual, 5), kOpCodeNotSupportedErr);
  EXPECT_EQ(actual, 0u);
  EXPECT_EQ(open.file->IOSyncFunc(data, 16, nullptr, kIOReadSync), kNilResult);
  CFileBuffer buffer(64, 0);
  // The buffer form differs from the one above: it ignores the unknown code and answers noErr, and
  // only the count of 0 in the buffer shows that nothing moved.
  EXPECT_EQ(open.file->IOFunc(&buffer, 5), noErr);
  EXPECT_EQ(buffer.GetioActCount(), 0);
  EXPECT_EQ(open.file->IOFunc(nullptr, kIOReadSync), kNilResult);
  // a direct file has no edits and no edit file
  EXPECT_EQ(open.file->DoCut(nullptr), kResultNotImplemented);
  EXPECT_EQ(open.file->BeginEdit(0, 0), kResultNotImplemented);
  EXPECT_EQ(open.file->ReadEditSync(&buffer), kResultNotImplemented);
  EXPECT_FALSE(open.file->IsAbleToUseEditFile());
}

TEST_F(PhysicalFileTest, BufferTransfersCountFromTheSoundStart) {
  OpenAudioFile open(StereoWAVE("take.wav"), CAudioFile::kSyncReading, nullptr, fsRdWrPerm);
  ASSERT_TRUE(open.Ready());
  CFileBuffer buffer(8, 0);
  // frame 5 (bytes 20-27 of the samples)
  ASSERT_EQ(buffer.Prepare(20, -1), noErr);
  ASSERT_EQ(open.file->ReadSync(&buffer), noErr);
  EXPECT_EQ(buffer.GetioActCount(), 8);
  EXPECT_EQ(buffer.GetioResult(), noErr);
  EXPECT_EQ(tph::audiofiles::LoadLE16(reinterpret_cast<UInt8*>(buffer.GetDataBuffer())), 5u);
  std::memset(buffer.GetDataBuffer(), 0x11, 8);
  ASSERT_EQ(buffer.Prepare(20, -1), noErr);
  ASSERT_EQ(open.file->WriteOrigSync(&buffer), noErr);
  const std::string bytes = SandboxHome::ReadFile(Path("take.wav"));
  EXPECT_EQ(bytes.substr(44 + 20, 8), std::string(8, '\x11'));
  // In little-endian order -4 is stored as FC FF, so the byte just before the written block must
  // still be FF. Together with the check above, this pins the write to its place.
  EXPECT_EQ(bytes[44 + 19], '\xFF');  // frame 4's right sample, -4, is untouched
  // a block past the end of the samples reads what is there and -39
  ASSERT_EQ(buffer.Prepare(396, -1), noErr);
  EXPECT_EQ(open.file->ReadSync(&buffer), eofErr);
  EXPECT_EQ(buffer.GetioResult(), eofErr);
  EXPECT_EQ(buffer.GetioActCount(), 4);
}

TEST_F(PhysicalFileTest, NewParametersAreWrittenIntoAHeaderOfTheProgramsLayoutOnly) {
  // a file with the program's own 128-byte header, and one of 44 bytes as other programs write them
  CAudioFilePrms prms;
  prms.SetNumOfChannels(2);
  prms.SetNumOfFrames(100);
  prms.SetBitPerSample(16);
  prms.SetByteOrder(kByteOrderLittleEndian);
  MemoryPhysicalFile image;
  ASSERT_EQ(image.Attach('WAVE', &prms)->Save(), noErr);
  // Save has put the header into the image; growing it keeps those bytes and fills the added 400
  // with 0x22, which makes the 100 frames of 4 bytes that the header announces.
  image.mData.resize(128 + 400, 0x22);
  SandboxHome::WriteFile(Path("ours.wav"), std::string(image.mData.begin(), image.mData.end()));
  const std::string foreign = StereoWAVE("theirs.wav");
  const std::string foreignBytes = SandboxHome::ReadFile(foreign);

  for (const std::string name : {"ours.wav", "theirs.wav"}) {
    SCOPED_TRACE(name);
    const bool ours = name == "ours.wav";
    {
      // The inner scope closes this handle before the file is opened again below, so the second
      // look sees what reached the disk and not what this object holds in memory.
      OpenAudioFile open(Path(name), CAudioFile::kSyncReading, nullptr, fsRdWrPerm);
      ASSERT_TRUE(open.Ready());
      CPhysicalFile* file = open.file;
      EXPECT_FALSE(file->IsDirty());
      CAudioLoop loop(10, 90, kLoopForward);
      ASSERT_EQ(file->SetAudioLoop(&loop), noErr);
      EXPECT_TRUE(file->AreAudioFilePrmsDirty());
      EXPECT_FALSE(file->AreAudioFileSamplesDirty());
      file->SetSamplingFreq(48000.0f);
      ASSERT_EQ(file->SetBPMTempo(96.0f), noErr);
      EXPECT_EQ(file->GetBPMTempo(), 96.0f);
      CAudioFilePrms* copy = file->GetAudioFilePrms();
      ASSERT_NE(copy, nullptr);
      EXPECT_EQ(copy->GetLoopStart(), 10u);
      // The call answers noErr for both files, even where the header is left as it was. Only the
      // dirty flag tells them apart: cleared when the parameters were written, still set when they
      // were not.
      EXPECT_EQ(file->SetAudioFilePrms(copy), noErr);
      copy->Release(nullptr);
      EXPECT_EQ(file->AreAudioFilePrmsDirty(), ours ? 0 : 1);
      file->SetDirty(1);
      EXPECT_TRUE(file->AreAudioFileSamplesDirty());
      // SetDirty(1) has marked both the parameters and the samples. Clearing the samples alone
      // leaves the parameters dirty, so IsDirty stays true for both files.
      file->DoSetAudioFileSamplesDirty(0);
      EXPECT_EQ(file->IsDirty(), true);
    }
    OpenAudioFile again(Path(name));
    ASSERT_TRUE(again.Ready());
    EXPECT_EQ(again.file->GetSamplingFreq(), ours ? 48000.0f : 44100.0f);
    EXPECT_EQ(again.file->GetNumOfFrames(), 100u);
    if (!ours) {
      // The foreign file must be the same byte for byte, so neither SetAudioFilePrms nor closing
      // the file has written to it.
      EXPECT_EQ(SandboxHome::ReadFile(foreign), foreignBytes);
    }
  }
}

}  // namespace
}  // namespace tph::test
