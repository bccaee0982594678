// What the suites of the effect sheets on real files share: an editor document over a file of the
// sandbox with the program's offline-effect maker and sheet behind the editor's seams, the framework's
// previewers on the master bus's auxiliary list, the master bus on a test device (manual clock, output
// captured), the undo drawer and the full offline engine; the document's audio read back as it plays.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Application/Manager/CAudioGeneratorManager.h"
#include "AudioEngine/CAudioManager.h"
#include "Core/Undo/CUndoRedoManager.h"
#include "Editor/Document/CAudioFileEditorDoc.h"
#include "Editor/Drawers/CXUndoRedoMgrWnd.h"
#include "Effects/DSP/Offline/CDSPAudioFileProcessor.h"
#include "Effects/Previewers/CAEPreviewer.h"
#include "Editor/EditorDocTestSupport.h"
#include "EffectsGUITestSupport.h"
#include "GUI/Effects/CXOfflineEffectMaker.h"
#include "GUI/Effects/CXOfflineEffectSheet.h"

namespace effects_test {

struct Channels {
  std::vector<float> left, right;
  bool operator==(const Channels&) const = default;
};

class EffectsOnFilesTest : public EffectsTest {
protected:
  void SetUp() override {
    EffectsTest::SetUp();
    if (HasFatalFailure()) return;
    CXUndoRedoMgrWnd::InstallAsUndoDrawer();
    mBeforeProcessor = CDSPAudioFileProcessor::Install();
    mBeforeMaker = CAudioFileEditorDoc::SetOfflineEffectMaker(&mMaker);
    mBeforeSheet = CAudioFileEditorDoc::SetOfflineEffectSheet(&mSheetSeam);
    // The master bus's auxiliary list, as the program's document manager hands it to the previewers.
    CAEPreviewer::SetAuxBus({&CAudioGeneratorManager::AttachAGToAuxChannel, &CAudioGeneratorManager::DetachAGFromAuxChannel,
                             &CAudioGeneratorManager::SetOnOffSoloAuxChannel});
    OpenDevice(DeviceFrames());
    if (HasFatalFailure()) return;
    mBeforeBus = gAudioManager;
    gAudioManager = &mBus;
  }
  void CloseDocuments() override {
    mDoc.reset();
    CAEPreviewer::SetAuxBus({});
    gAudioManager = mBeforeBus;
    CAudioFileEditorDoc::SetOfflineEffectMaker(mBeforeMaker);
    CAudioFileEditorDoc::SetOfflineEffectSheet(mBeforeSheet);
    tph::SetAudioFileProcessorMaker(mBeforeProcessor);
  }

  // The test device's buffer, in frames.
  virtual UInt32 DeviceFrames() const { return 256; }

  // The editor over a stereo WAVE file of the sandbox made of the channels; its audio as opened.
  void OpenDocument(const std::string& inName, const std::vector<std::vector<SInt16>>& inChannels) {
    FSRef file = tph::test::RefOf(Wave(inName, inChannels));
    mDoc = std::make_unique<CAudioFileEditorDoc>();
    ASSERT_EQ(mDoc->Initialize(&file, &mBus, 2, 0, nullptr), noErr);
    mOpened = Read();
    ASSERT_EQ(mOpened.left.size(), inChannels[0].size());
  }

  CAudioSample& Sample() { return *mDoc->GetAudioSample(); }
  // The player's selection, as the user drags it.
  void Select(UInt32 inStart, UInt32 inEnd, UInt16 inChannel = 2) {
    editor_test::SetSelection(&Sample(), inStart, inEnd, inChannel);
  }
  CXOffLineEfxPlugDLG* DocSheet() { return Shown<CXOffLineEfxPlugDLG>(mDoc->GetWindow()); }
  UInt32 Steps() { return mDoc->GetUndoRedoManager()->CountUndoRedoActions(); }

  // Both channels as the document plays them now.
  Channels Read() {
    CAudioFile* file = Sample().GetAudioFile();
    const UInt32 frames = file->GetNumOfFrames();
    Channels out{std::vector<float>(frames), std::vector<float>(frames)};
    float* buffers[2] = {out.left.data(), out.right.data()};
    UInt32 read = 0;
    EXPECT_EQ(file->ReadSync(buffers, 2, frames, &read, 0, 0, 1), 0);
    return out;
  }

  CXOfflineEffectMaker mMaker;
  CXOfflineEffectSheet mSheetSeam;
  COfflineEffectMaker* mBeforeMaker = nullptr;
  COfflineEffectSheet* mBeforeSheet = nullptr;
  tph::AudioFileProcessorMaker mBeforeProcessor = nullptr;
  CAudioManager* mBeforeBus = nullptr;
  std::unique_ptr<CAudioFileEditorDoc> mDoc;
  Channels mOpened;
};

}  // namespace effects_test
