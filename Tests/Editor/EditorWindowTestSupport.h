// What the suites of the editor window share: the window "AudioFileEditor" of the bundle's nib "AudioEditor"
// built on a sample of the sandbox for a command handler that notes the commands it is given.
#pragma once

#include <memory>
#include <vector>

#include "Core/Objects/CCommandHandler.h"
#include "Editor/Window/CXAudioFileEditorWnd.h"
#include "TransportTestSupport.h"

namespace editor_test {

// A document's command handler: every command it is given, and whether it takes it.
class NotingHandler : public CCommandHandler {
public:
  Boolean ObeyCommand(SInt32 inCommand, void*) override {
    commands.push_back(inCommand);
    return takes;
  }
  std::vector<SInt32> commands;
  Boolean takes = true;
};

class EditorWindowFixture : public TransportWindowTest {
protected:
  void TearDown() override {
    mEditor.reset();
    TransportWindowTest::TearDown();
  }
  // The window from the bundle's nib (not initialised).
  std::unique_ptr<CXAudioFileEditorWnd> MakeEditor() {
    TBSetNibRoot("");
    auto editor = std::make_unique<CXAudioFileEditorWnd>(CFSTR("AudioFileEditor"), CFSTR("AudioEditor"), &mHandler);
    UseTestNibs();
    return editor;
  }
  // The window built on a sample of the frames.
  NotingSample* Open(UInt32 inFrames = 441000, UInt32 inRate = 44100) {
    NotingSample* sample = Noting("edited.wav", inFrames, inRate);
    mEditor = MakeEditor();
    EXPECT_NE(mEditor->GetWindowRef(), nullptr);
    EXPECT_EQ(mEditor->Initialize(sample), 0);
    sample->sent.clear();
    return sample;
  }

  NotingHandler mHandler;
  std::unique_ptr<CXAudioFileEditorWnd> mEditor;
};

}  // namespace editor_test
