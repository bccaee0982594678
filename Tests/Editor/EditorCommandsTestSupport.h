// The editor document's command suites share this: a file of counted frames in a document on a bus, a
// sample that logs the commands and edits it is sent, and the clipboard.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "AudioEngine/CAudioDriverRouter.h"
#include "AudioEngine/CAudioFileClipboard.h"
#include "AudioEngine/CAudioManager.h"
#include "AudioEngine/CAudioSample.h"
#include "AudioFiles/CAudioFileProcessor.h"
#include "AudioFiles/CEditParameters.h"
#include "AudioFiles/EditOpCodes.h"
#include "ClassLib/LException.h"
#include "Core/EditModel/CAudioLoop.h"
#include "Core/EditModel/CAudioMarker.h"
#include "Core/EditModel/CAudioSelection.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Progress/CTimePoller.h"
#include "Core/Undo/CUndoRedoAction.h"
#include "Core/Undo/CUndoRedoManager.h"
#include "Editor/Document/CAudioFileEditorDoc.h"
#include "Editor/Sheets/CXBpmLoopDLG.h"
#include "Editor/Sheets/CXInsertSilenceDLG.h"
#include "Editor/Sheets/CXResamplingDLG.h"
#include "Editor/Views/CXWaveEditorView.h"
#include "Editor/Window/CXAudioFileEditorWnd.h"
#include "EditorTestSupport.h"
#include "Effects/DSP/Offline/CDSPAudioFileProcessor.h"
#include "Support/CaseName.h"
#include "TransportTestSupport.h"

namespace editor_test {

// One edit as the sample was asked for it.
struct SentEdit {
  SInt32 opCode;
  UInt32 start, end;
  UInt16 channel;
  bool operator==(const SentEdit&) const = default;
};
inline void PrintTo(const SentEdit& inEdit, std::ostream* outStream) {
  *outStream << "{code " << inEdit.opCode << ", " << inEdit.start << ".." << inEdit.end << ", channel " << inEdit.channel
             << "}";
}

// A sample that logs every command and each edit's code and range, and may refuse its edits.
class LoggingSample : public CAudioSample {
public:
  SInt16 DoCommandSelf(SInt32 inCommand, void* ioParam) override {
    commands.push_back(inCommand);
    if (inCommand == kSampleCmd_Edit && ioParam != nullptr) {
      const auto* edit = static_cast<const EditCmdStruct*>(ioParam);
      const CAudioSelection* range = edit->prms != nullptr ? edit->prms->mAudioSelection : nullptr;
      edits.push_back({edit->opCode, range ? range->GetStart() : 0, range ? range->GetEnd() : 0,
                       UInt16(range ? range->GetChannel() : 9)});
      lastPrms = edit->prms;
      if (inspect) inspect(edit->prms);
      if (refuseEdits) Throw_(kResultBadValue);
    }
    return CAudioSample::DoCommandSelf(inCommand, ioParam);
  }
  // As a file the user may not write answers (the tests run as any user, also one whom no mode bit stops).
  Boolean IsEditable() override { return !readOnly && CAudioSample::IsEditable(); }
  std::vector<SInt32> commands;
  std::vector<SentEdit> edits;
  bool readOnly = false;
  CEditParameters* lastPrms = nullptr;
  std::function<void(CEditParameters*)> inspect;
  bool refuseEdits = false;
};

class LoggingEditorDoc : public CAudioFileEditorDoc {
public:
  LoggingSample& Logged() const { return *static_cast<LoggingSample*>(GetAudioSample()); }

protected:
  CAudioSample* NewAudioSample() override { return new LoggingSample(); }
};

// A stereo file whose left channel counts its frames from 1 (the right the negatives), open in a document
// on a bus, with the program's clipboard.
class EditorCommandsTest : public editor_test::SampleViewTest {
protected:
  static constexpr UInt32 kFrames = 10000;
  void SetUp() override {
    SampleViewTest::SetUp();
    if (HasFatalFailure()) return;
    TBSetNibRoot("");
    ASSERT_EQ(mBus.Initialize(512, 0, nullptr), 0);
    ASSERT_EQ(CAudioDriverRouter::CreateAudioDriverRouterStaticInstance(), 0);
    ASSERT_EQ(CTimePoller::CreateTimePollerStaticInstance(), 0);
    ASSERT_EQ(CAudioFileClipboard::CreateAudioFileClipStaticInstance(), 0);
    mPreviousProcessor = CDSPAudioFileProcessor::Install();  // the offline engine resamples
    Open(kFrames);
  }
  void TearDown() override {
    mDoc.reset();
    tph::SetAudioFileProcessorMaker(mPreviousProcessor);
    CAudioFileEditorDoc::SetOffsetBeforeTrim(0);
    CAudioFileEditorDoc::SetOffsetAfterTrim(0);
    CAudioFileClipboard::DisposeAudioFileClipStaticInstance();
    CTimePoller::DisposeTimePollerStaticInstance();
    CAudioDriverRouter::DisposeAudioDriverRouterStaticInstance();
    SampleViewTest::TearDown();
  }
  void Open(UInt32 inFrames, UInt32 inChannels = 2, UInt32 inRate = 44100) {
    mDoc.reset();
    std::vector<std::vector<SInt16>> channels(inChannels, std::vector<SInt16>(inFrames));
    for (UInt32 i = 0; i < inFrames; ++i)
      for (UInt32 c = 0; c < inChannels; ++c) channels[c][i] = SInt16(c == 0 ? SInt32(i + 1) : -SInt32(i + 1));
    const std::string name = "commands" + std::to_string(mOpened++) + ".wav";
    tph::test::WriteWAVE16(Path(name), channels, inRate);
    FSRef file = tph::test::RefOf(Path(name));
    mDoc = std::make_unique<LoggingEditorDoc>();
    // Without the cycle, playback goes anywhere in the file (the cycle would hold it in the selection).
    CAudioFileEditorDoc::SetCycleONFlag(0);
    const SInt32 opened = mDoc->Initialize(&file, &mBus, 2, 0, nullptr);
    CAudioFileEditorDoc::SetCycleONFlag(1);
    ASSERT_EQ(opened, noErr);
    Sample().commands.clear();
  }
  LoggingSample& Sample() { return mDoc->Logged(); }
  // The left channel as it plays now, back in 16-bit values.
  std::vector<SInt32> Left() {
    const UInt32 frames = Sample().GetNumOfFrames();
    std::vector<float> left(frames), right(frames);
    float* buffers[2] = {left.data(), right.data()};
    UInt32 read = 0;
    EXPECT_EQ(Sample().GetAudioFile()->ReadSync(buffers, Sample().GetNumOfChannels(), frames, &read, 0, 0, 1), 0);
    std::vector<SInt32> values(frames);
    for (UInt32 i = 0; i < frames; ++i) values[i] = SInt32(std::lround(left[i] * 32768.0f));
    return values;
  }
  void Select(UInt32 inStart, UInt32 inEnd, UInt16 inChannel = 2) {
    CAudioSelection selection(inChannel, inStart, inEnd);
    PlayerSelectionParams params{&selection, 0};
    Sample().DoCommand(kPlayerCmd_SetSelection, &params);
  }
  void Loop(UInt32 inStart, UInt32 inEnd) {
    CAudioLoop loop(inStart, inEnd, 0);
    ASSERT_EQ(Sample().DoCommand(kPlayerCmd_SetAudioLoop, &loop), 0);
  }
  void EditAt(UInt32 inFrame) { Sample().DoCommand(kCmdSetEditPosition, &inFrame); }
  void PlayAt(UInt32 inFrame) { Sample().DoCommand(kTransportCmd_GoTo, &inFrame); }
  std::pair<UInt32, UInt32> Selection() {
    return {Sample().GetAudioSelectionStart(), Sample().GetAudioSelectionEnd()};
  }
  UInt32 Steps() { return mDoc->GetUndoRedoManager()->CountUndoRedoActions(); }
  std::string LastUndoName() {
    CUndoRedoManager* history = mDoc->GetUndoRedoManager();
    const CUndoRedoAction* action = history->GetUndoRedoAction(history->GetCurrentActionIndex());
    if (action == nullptr) return "";
    ConstStringPtr name = action->GetUndoName();
    return std::string(reinterpret_cast<const char*>(name + 1), name[0]);
  }
  // The clipboard filled with frames of another file of its own values.
  void Clip(UInt32 inFrames, UInt32 inRate = 44100, SInt16 inFrom = 20000) {
    std::vector<std::vector<SInt16>> channels(2, std::vector<SInt16>(inFrames));
    for (UInt32 i = 0; i < inFrames; ++i) channels[0][i] = channels[1][i] = SInt16(inFrom + SInt32(i));
    const std::string name = "clip" + std::to_string(mOpened++) + ".wav";
    tph::test::WriteWAVE16(Path(name), channels, inRate);
    FSRef file = tph::test::RefOf(Path(name));
    CAudioSample source;
    ASSERT_EQ(source.Initialize(&file, 0, 7, 0, 8192, 0, nullptr), 0);
    CAudioSelection all(2, 0, inFrames);
    ASSERT_EQ(CAudioFileClipboard::GetAudioFileClipboard()->FillClipboardWith(source.GetAudioFile(), &all, nullptr), 0);
  }
  static std::vector<SInt32> Count(SInt32 inFrom, SInt32 inTo) { return editor_test::Count(inFrom, inTo); }
  static std::vector<SInt32> Join(std::vector<SInt32> inA, const std::vector<SInt32>& inB) {
    return editor_test::Join(std::move(inA), inB);
  }
  size_t Alerts() { return TBTest::AlertLog().size(); }
  static std::string LastAlertText() {
    if (TBTest::AlertLog().empty()) return "";
    return TBTest::AlertLog().back().message + " " + TBTest::AlertLog().back().explanation;
  }

  CAudioManager mBus;
  std::unique_ptr<LoggingEditorDoc> mDoc;
  tph::AudioFileProcessorMaker mPreviousProcessor = nullptr;
  int mOpened = 0;
};

}  // namespace editor_test
