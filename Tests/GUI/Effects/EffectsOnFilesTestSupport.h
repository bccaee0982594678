// What the suites of the effect sheets on real files share: an editor document over a file of the
// sandbox with the program's offline-effect maker and sheet behind the editor's seams, the framework's
// previewers on the master bus's auxiliary list, the master bus on a test device (manual clock, output
// captured), the undo drawer and the full offline engine; the document's audio read back as it plays.
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Application/Manager/CAudioGeneratorManager.h"
#include "AudioEngine/CAudioManager.h"
#include "Core/Undo/CUndoRedoManager.h"
#include "Editor/Document/CAudioFileEditorDoc.h"
#include "Editor/Drawers/CXUndoRedoMgrWnd.h"
#include "Editor/Window/CXAudioGeneratorPlayCtrlGUI.h"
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

  // The editor over a WAVE file of the sandbox made of the channels (one or two); its audio as opened.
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
  // The effect of the document's offline-effect sheet; null without the sheet or its pane.
  CAudioEffect* SheetEffect() {
    CXOffLineEfxPlugDLG* sheet = DocSheet();
    return sheet != nullptr && sheet->GetAudioEffectGUI() != nullptr ? sheet->GetAudioEffectGUI()->GetAudioEffect()
                                                                       : nullptr;
  }
  // The user presses the sheet's preview button and listens for a few cycles: what the device played.
  std::vector<float> PreviewThroughSheet(UInt32 inCycles) {
    CXOffLineEfxPlugDLG* sheet = DocSheet();
    if (sheet == nullptr || sheet->GetTransport() == nullptr || sheet->GetTransport()->GetPlayButton() == nullptr)
      return {};
    CXToggleButton* play = sheet->GetTransport()->GetPlayButton();
    HIRect bounds{};
    HIViewGetBounds(play->GetViewRef(), &bounds);
    TBTest::ClickAt(play->GetViewRef(), HIPoint{CGRectGetMidX(bounds), CGRectGetMidY(bounds)});
    TBTest::RunUntilIdle();
    return Play(inCycles);
  }

  // Both channels as the document plays them now (of a one-channel file, the right one empty).
  Channels Read() {
    CAudioFile* file = Sample().GetAudioFile();
    const UInt32 frames = file->GetNumOfFrames();
    const UInt16 channels = std::min<UInt16>(file->GetNumOfChannels(), 2);
    Channels out{std::vector<float>(frames), std::vector<float>(channels > 1 ? frames : 0)};
    float* buffers[2] = {out.left.data(), out.right.data()};
    UInt32 read = 0;
    EXPECT_EQ(file->ReadSync(buffers, channels, frames, &read, 0, 0, 1), 0);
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
