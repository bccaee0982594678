// The cross-fade paste sheet: the settings pane of the cross-fade paste effect for a paste of the audio
// clipboard that the document prepared; on OK the prepared request goes back to the document (command
// 2054 with a pointer to the sheet's copy), which performs the paste with the pane's settings as one
// undoable edit. Window "CX_XPasteDLG" of the nib "AudioEditor".
//
// The pane is made in place of the placeholder ('xpsG', 6157) by the pane creator the effects' user
// interface installs (SetPaneCreator); without one the sheet cannot be finished ("nilP"). The sheet holds
// one reference each on the request's record, the record's selection and its effect, from Initialize to
// its destruction, which releases them (and only them), so the document may release its own after
// ExecuteDialog.
#pragma once

#include "Core/Objects/CManagerGUI.h"
#include "Editor/Sheets/ProcessEfxMsg.h"
#include "GUI/Toolkit/Views/CXViewCreator.h"
#include "GUI/Toolkit/Windows/CXSheetDLG.h"

class CAudioEffect;
class CEditParameters;
class CAudioSelection;

enum : SInt32 { kCXProcessEfxCommand = 2054 };
enum : OSType { kCX_XPastePaneSignature = 'xpsG' };
enum : SInt32 { kCX_XPastePane = 6157 };

// Makes the settings pane in place of the placeholder, in the parent (null: the placeholder's superview),
// copying its layout when asked: the pane, or null with the code in outErr.
using CX_XPastePaneCreator = CManagerGUI* (*)(HIViewRef inPlaceholder, HIViewRef inParent, UInt8 inCopy,
                                              SInt32* outErr);

class CX_XPasteDLG : public CXSheetDLG {
public:
  // "nilP" for a null request, window or handler (in that order); otherwise the sheet is initialized with
  // the request (its failure only traced) and shown; 0.
  static SInt32 ExecuteDialog(WindowRef inParent, CCommandHandler* inHandler, ProcessEfxMsg* inRequest);

  // The creator of the pane (null: none); the one before is answered.
  static CX_XPastePaneCreator SetPaneCreator(CX_XPastePaneCreator inCreator);
  // The creator of a pane class through the toolkit's view creator.
  template <class TPane>
  static CManagerGUI* CreatePane(HIViewRef inPlaceholder, HIViewRef inParent, UInt8 inCopy, SInt32* outErr) {
    return CXViewCreator<TPane>::Create(inPlaceholder, inParent, inCopy, outErr);
  }

  CX_XPasteDLG(WindowRef inParent, CCommandHandler* inHandler);
  // Releases the effect, then the record's selection (the record's pointer to it cleared), then the record.
  ~CX_XPasteDLG() override;

  // "nilP" for a null request; FinishCreate; "nilP" (nothing kept) without a record, an effect or a
  // selection; otherwise the request copied, the three references taken and the pane bound to the effect.
  virtual SInt32 Initialize(ProcessEfxMsg* inRequest);
  // The base's, then the pane in place of its placeholder (which takes subviews); "nilP" without the
  // placeholder, without a creator, or when the creator fails.
  SInt32 FinishCreate() override;
  // Hides; on OK sends 2054 with the sheet's copy of the request; then the base's (which deletes).
  SInt32 DoClose() override;

  const ProcessEfxMsg& GetRequest() const { return mRequest; }
  CManagerGUI* GetPane() const { return mPane; }
  CAudioEffect* GetEffect() const { return mEffect; }

private:
  void ReleaseRequest();

  CManagerGUI* mPane = nullptr;   // in the window's view tree
  CAudioEffect* mEffect = nullptr;  // one reference held
  ProcessEfxMsg mRequest;           // its record and the record's selection: one reference each held
  CAudioSelection* mSelection = nullptr;
};
