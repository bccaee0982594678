// The offline-effect sheet: the window "CXOffLineEfxPlugDLG" of the nib "AudioEditor", shown on the
// editor window over the effect the editor made for its selection. On its left the effect's pane (from
// its own nib window, found through the pane table by its placeholder); beside it the program strip, the
// dry/wet slider and the preview transport over the editor's previewer; OK and Cancel. OK hands the
// editor's message back (command 2054 with the sheet's copy), which applies the effect as one undo step;
// Cancel sends nothing. While shown, the editor's commands are locked.
//
//   'oepD' 2100  the dry/wet slider's label, 2101 the slider (hidden, with 2100, without the feature)
//   'epcG' 2000  the program strip (hidden without the feature)
//   'aspG' 2200  the preview transport
//   'cImg' 1000  the strip's panel (with the strip), 1001 the dry/wet panel (with it), 1002 the transport's
//   'cBtT' 1000  OK ('ok  '), 1001 Cancel ('not!', also Esc)
// The sheet is the pane's width + 250 wide and as high as the pane, at least 244. Its title is the pane's
// nib window's; a window without one (shared by several commands) names the sheet after the undo step.
//
// References: from Initialize to its close the sheet holds one on the previewer, the effect, the record
// of the message and the record's selection, and one retain on the message's undo name; each is given
// back once, whether the sheet was closed with OK, with Cancel or by the editor's going. A sheet whose
// building failed is shown with what it has, OK disabled: only Cancel closes it.
#pragma once

#include <functional>

#include "Editor/Document/COfflineEffectSeams.h"
#include "Editor/Sheets/ProcessEfxMsg.h"
#include "GUI/Effects/CXEfxPlugDLG.h"

class CAudioEffect;
class CAudioSelection;

enum : OSType {
  kCXOffLineEfxBalanceSignature = 'oepD',
  kCXOffLineEfxProgramsSignature = 'epcG',
  kCXOffLineEfxTransportSignature = 'aspG',
  kCXOffLineEfxImageSignature = 'cImg',
  kCXOffLineEfxButtonSignature = 'cBtT',
};
enum : SInt32 {
  kCXOffLineEfxBalanceLabel = 2100,
  kCXOffLineEfxBalanceSlider = 2101,
  kCXOffLineEfxPrograms = 2000,
  kCXOffLineEfxTransport = 2200,
  kCXOffLineEfxProgramsImage = 1000,
  kCXOffLineEfxBalanceImage = 1001,
  kCXOffLineEfxTransportImage = 1002,
  kCXOffLineEfxOK = 1000,
  kCXOffLineEfxCancel = 1001,
  kCXOffLineEfxSideWidth = 250,
  kCXOffLineEfxMinimumHeight = 244,
};

class CXOffLineEfxPlugDLG : public CXEfxPlugDLG {
public:
  // The sheet made on the parent with the handler, Initialize'd (its failure only traced: the sheet then
  // shows what it has, OK disabled) and shown; the cancel action runs once if the user cancels. "nilP"
  // for a null effect or handler; a sheet that cannot be made or shown: its code.
  static SInt32 ExecuteDialog(WindowRef inParent, CCommandHandler* inHandler, CXViewNibInfoID* inPane,
                              CAudioEffect* inEffect, CAEPreviewer* inPreviewer, UInt8 inBalance, UInt8 inPrograms,
                              ProcessEfxMsg* inMessage, std::function<void()> inOnCancel = {});

  CXOffLineEfxPlugDLG(WindowRef inParent, CCommandHandler* inHandler);
  ~CXOffLineEfxPlugDLG() override;

  // The parts, in order (see the class's comment); the first failure ends it, traced, and disables OK.
  virtual SInt32 Initialize(CXViewNibInfoID* inPane, CAudioEffect* inEffect, CAEPreviewer* inPreviewer,
                            UInt8 inBalance, UInt8 inPrograms, ProcessEfxMsg* inMessage);
  SInt32 FinishCreate() override;
  // An effect with an editor of its own that is not open opens it in the sheet, unless the sheet's pane is
  // the editor pane (which opens the editor in itself); then shown as a sheet.
  void Show() override;
  // Hidden; the preview stopped; on OK (and a sheet built whole) 2054 with the copy of the message to
  // the handler, on Cancel the cancel action; the references given back; then the sheet deleted.
  SInt32 DoClose() override;
  // The sheet keeps its size.
  SInt32 DoResizeEffectViewTo(SInt16 inWidth, SInt16 inHeight) override;
  // The navigation keys scroll a rows pane that scrolls (CXParameterRowsList::ScrollByKey); the rest pass.
  OSStatus HandleKeyDown(EventHandlerCallRef inCallRef, char inCharCode, UInt32 inKeyCode, UInt32 inModifiers,
                         UInt32 inKeyboardType) override;
  // 1000 the command 'ok  ', 1001 'not!' (as the buttons send them); the rest the time-poll default.
  SInt16 ListenToMessageFromController(SInt32 inMessage, void* ioParam) override;

  void SetCancelAction(std::function<void()> inOnCancel) { mOnCancel = std::move(inOnCancel); }
  const ProcessEfxMsg& GetMessage() const { return mMessage; }
  bool IsBuilt() const { return mBuilt; }

private:
  void ReleaseMessage();
  // The image of the nib in place of its placeholder, behind its siblings.
  void MakeImage(SInt32 inID);
  void HideControl(OSType inSignature, SInt32 inID);
  void MakePane(const CXViewNibInfoID& inPane, CAudioEffect* inEffect);

  ProcessEfxMsg mMessage;  // the copy; its record, the record's selection and its undo name held
  CAudioEffect* mEffect = nullptr;  // one reference held
  CAudioSelection* mSelection = nullptr;
  std::function<void()> mOnCancel;
  bool mBuilt = false;
};
