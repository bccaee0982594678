// The recorder documents' test doubles: recorders of both kinds that note every command they are sent
// into one shared list (they outlive no document, so the list is the test's record), can refuse one and
// run a test's action after one,
// the two documents making those recorders (and failing to make their window when asked), and an
// application that answers the close request 1205, shows and hides the master-output recorder's window
// on 4016 as the program's application does, and hides all documents that allow it.
#pragma once

#include <functional>
#include <vector>

#include "Application/GeneratorDocs/CAudioInputRecorderDoc.h"
#include "Application/GeneratorDocs/CAudioMasterOutRecDoc.h"
#include "AudioEngine/CAudioInputRecorder.h"
#include "AudioEngine/CAudioMasterOutRec.h"
#include "ClassLib/LException.h"
#include "Core/Errors/ResultCodes.h"
#include "GeneratorDocDoubles.h"

namespace apptest {

// One sent command: its number and, for 108, the on flag.
struct SentCommand {
  SInt32 command;
  int on;
  bool operator==(const SentCommand&) const = default;
};

inline std::vector<SentCommand>& RecorderCommands() {
  static std::vector<SentCommand> commands;
  return commands;
}
// The command that throws 2397 (108 with the on flag given, when set), and the marker record last given.
struct RecorderFault {
  SInt32 command = 0;
  int on = -1;
};
inline RecorderFault& RecorderFaultToInject() {
  static RecorderFault fault;
  return fault;
}
inline MarkerPositionParams& LastRecorderMarker() {
  static MarkerPositionParams marker{};
  return marker;
}

// Run after every command a noting recorder took, as its listeners hear it (empty: nothing).
inline std::function<void(SInt32)>& AfterRecorderCommand() {
  static std::function<void(SInt32)> after;
  return after;
}

template <class Recorder>
class NotingRecorder : public Recorder {
public:
  SInt16 DoCommandSelf(SInt32 inCommand, void* ioParam) override {
    const int on = inCommand == kAudioGenCmd_TurnOn && ioParam != nullptr ? *static_cast<UInt8*>(ioParam) : -1;
    // The recorder's own commands to itself (the take's refresh and length) are not the document's.
    if (inCommand != kRecorderCmd_Refresh && inCommand != kRecorderCmd_FramesRecorded)
      RecorderCommands().push_back({inCommand, on});
    if (inCommand == kGenCmd_AddMarker && ioParam != nullptr)
      LastRecorderMarker() = *static_cast<MarkerPositionParams*>(ioParam);
    const RecorderFault& fault = RecorderFaultToInject();
    if (inCommand == fault.command && (fault.on < 0 || fault.on == on)) Throw_(kResultBadValue);
    const SInt16 result = Recorder::DoCommandSelf(inCommand, ioParam);
    // What the recorder's listeners then do (this recorder may be gone after it).
    if (const auto& after = AfterRecorderCommand()) after(inCommand);
    return result;
  }
};

template <class Document, class Recorder>
class TestRecorderDoc : public Document {
public:
  bool noWindow = false;
  bool noSendsPlaceholder = false;
  std::vector<UInt32> initializedSlots;  // the slot counts Initialize was given
  using CAudioGeneratorDoc::GetSendsButton;
  using Document::Initialize;
  SInt32 Initialize(UInt32 inNumOfEffectSlots) override {
    initializedSlots.push_back(inNumOfEffectSlots);
    return Document::Initialize(inNumOfEffectSlots);
  }

protected:
  // The master-output recorder's window has no sends button's placeholder.
  CXDocWindow* NewDocWindow() override {
    if (noWindow) return nullptr;
    return noSendsPlaceholder ? this->NewNibDocWindow(CFSTR("CAudioMasterOutRecDoc"), CFSTR("AudioInputOutput")) : Document::NewDocWindow();
  }
  Recorder* NewAudioRecorder() override { return new NotingRecorder<Recorder>(); }
};

using TestInputRecorderDoc = TestRecorderDoc<CAudioInputRecorderDoc, CAudioInputRecorder>;
using TestMasterOutRecDoc = TestRecorderDoc<CAudioMasterOutRecDoc, CAudioMasterOutRec>;

class RecorderApplication : public ClosingApplication {
public:
  Boolean ObeyCommand(SInt32 inCommand, void* ioParam) override {
    if (inCommand != kAppCmd_ShowHideMasterOutRec) return ClosingApplication::ObeyCommand(inCommand, ioParam);
    ++showHideRequests;
    CAudioGeneratorDoc* document = MasterOutRecDoc();
    if (document == nullptr || document->GetDocWindow() == nullptr) return true;
    if (!document->IsDocWndVisible())
      document->Show();
    else if (document->IsDocWndSelected())
      document->Hide();
    else
      document->GetDocWindow()->Select();
    return true;
  }
  // A command nobody's window took arrives here as the event.
  Boolean HandleCommand(const HICommandExtended& inCommand) override {
    if (inCommand.commandID == static_cast<UInt32>(kAppCmd_ShowHideMasterOutRec))
      return ObeyCommand(kAppCmd_ShowHideMasterOutRec, nullptr);
    return ClosingApplication::HandleCommand(inCommand);
  }
  // Hide all documents: those that allow it.
  static void HideAllDocuments() {
    const auto& documents = CAudioGeneratorDoc::GetAudioGeneratorDocList();
    for (UInt32 i = 1; i <= documents.GetCount(); ++i) {
      CAudioGeneratorDoc* document = nullptr;
      if (documents.FetchItemAt(static_cast<ArrayIndexT>(i), document) && document->AskPermToHideWhenHideAllDocs())
        document->ObeyCommand(kCmd_HideDocument, nullptr);
    }
  }
  static CAudioGeneratorDoc* MasterOutRecDoc() {
    const auto& documents = CAudioGeneratorDoc::GetAudioGeneratorDocList();
    for (UInt32 i = 1; i <= documents.GetCount(); ++i) {
      CAudioGeneratorDoc* document = nullptr;
      if (documents.FetchItemAt(static_cast<ArrayIndexT>(i), document) &&
          document->GetType() == kAudioMasterOutRecDocType)
        return document;
    }
    return nullptr;
  }

  int showHideRequests = 0;
};

}  // namespace apptest
