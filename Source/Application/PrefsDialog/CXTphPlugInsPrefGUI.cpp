/*
 * Shows the plug-ins record in its pane and sends the user's changes back as record commands. The
 * folder takes the longest path: the button opens a sheet, the sheet's static callback finds the
 * pane again, and the chosen URL becomes a file spec that is sent to everyone. The pane's own
 * listener then rewrites the path text, so the text follows the record and not the sheet.
 */
#include "Application/PrefsDialog/CXTphPlugInsPrefGUI.h"

#include "Application/Preferences/CTphPlugInsPref.h"
#include "ClassLib/LException.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Files/CFileUtilities.h"
#include "Core/Files/CXFileUtilities.h"
#include "GUI/Toolkit/Controls/CXStaticTextWrapper.h"
#include "GUI/Toolkit/Fields/CXEditNumCntrl.h"
#include "GUI/Toolkit/Menus/CXMenuController.h"
#include "System/MacErrors.h"

namespace {

// The plug-ins record's commands.
enum : SInt32 {
  // Both sent and listened for: ListenFromManager waits for this number to refresh the path text.
  kSetVSTFolder = 4021,
  kSetOffLineBufferLen = 4023,
  kSetSearchVSTSystemFolder = 4024,
  kSetSearchVSTUserFolder = 4025,
  kSetSearchAUSystemFolder = 4026,
  kSetUseVSTDataBase = 4028,
  kResetVSTDataBase = 4029,
  kSetDefaultNumOfEffxSlots = 4030,
};

constexpr UInt32 kBufferLengths[] = {512, 1024, 2048, 4096};
constexpr SInt32 kOtherBufferLengthItem = 3;  // 2048

// Items count from 1, so 1024 gives item 2 and 4096 item 4; HandleMessage reverses this with item
// - 1 on the same table.
SInt32 ItemOfBufferLength(UInt32 inLength) { return ItemOfTableValue(kBufferLengths, inLength, kOtherBufferLengthItem); }

}  // namespace

CXTphPlugInsPrefGUI::CXTphPlugInsPrefGUI(HIViewRef inView) : CXPrefPane(inView, kCXTphPlugInsPrefSignature) {}

CXTphPlugInsPrefGUI::~CXTphPlugInsPrefGUI() = default;

SInt32 CXTphPlugInsPrefGUI::BuildControls() {
  mUseDataBaseBox = Wrap(1113);
  mResetDataBaseButton = Wrap(1114);
  mFolderText = Wrap<CXStaticTextWrapper>(1100, false);
  mFolderButton = Wrap(1101);
  mVSTSystemBox = Wrap(1110);
  mVSTUserBox = Wrap(1111);
  mAUSystemBox = Wrap(1120);
  mSlotCount = ReplaceNumericField(1201, 1, double(CTphPlugInsPref::kMostEffectSlots));
  mBufferLengthPopup = Wrap<CXPopupMenuController>(1200);
  return 0;
}

void CXTphPlugInsPrefGUI::LoadControls() {
  CTphPlugInsPref* record = Record();
  const CTphPlugInsPref::Data& data = *record->GetData();
  // The chooser on the record's own input port, once.
  if (!mInPortChooser) mInPortChooser = CAppSeams::MakePortChooser(FindInPane('omsG', 4010), record->GetMidiInPort());
  // A folder whose path cannot be made shows its name.
  UpdtVSTPlugInsDirText();
  if (mBufferLengthPopup != nullptr) mBufferLengthPopup->SetValue(ItemOfBufferLength(record->GetOffLineBufferLen()));
  if (mVSTSystemBox != nullptr) mVSTSystemBox->SetValue(OnOff(record->GetSearchVSTSystemFolderFlag()));
  if (mVSTUserBox != nullptr) mVSTUserBox->SetValue(OnOff(record->GetSearchVSTUserFolderFlag()));
  if (mAUSystemBox != nullptr) mAUSystemBox->SetValue(OnOff(record->GetSearchAUSystemFolderFlag()));
  // Only a value above 0 switches this box on; the three search boxes go through OnOff instead.
  if (mUseDataBaseBox != nullptr) mUseDataBaseBox->SetValue(data.mUseVST_DBFlag > 0 ? 1 : 0);
  if (mSlotCount != nullptr) mSlotCount->SetValue(double(data.mDefaultNumOfEffxSlots), 1);
}

bool CXTphPlugInsPrefGUI::HandleMessage(SInt32 inMessage, void*) {
  switch (inMessage) {
    case 1200:
      if (mBufferLengthPopup != nullptr) {
        const SInt32 item = mBufferLengthPopup->GetValue();
        // Item 3 sends 2048; an item outside 1 to 4 sends the first length, 512, so the index
        // stays inside the table.
        SInt32 length = static_cast<SInt32>(item >= 1 && item <= 4 ? kBufferLengths[item - 1] : kBufferLengths[0]);
        SendToOthers(kSetOffLineBufferLen, &length);
      }
      return true;
    case 1110: SendValue(mVSTSystemBox, kSetSearchVSTSystemFolder, ENotify::Others); return true;
    case 1111: SendValue(mVSTUserBox, kSetSearchVSTUserFolder, ENotify::Others); return true;
    case 1120: SendValue(mAUSystemBox, kSetSearchAUSystemFolder, ENotify::Others); return true;
    case 1113: SendValue(mUseDataBaseBox, kSetUseVSTDataBase, ENotify::Others); return true;
    case 1201: SendValue(mSlotCount, kSetDefaultNumOfEffxSlots, ENotify::Others); return true;
    case 1101:
      if (mFolderButton != nullptr) {
        const SInt32 err = ChooseFolder();
        // A code from the sheet leaves here as an exception, so the message is not answered with
        // true in that case.
        if (err != 0) Throw_(err);
      }
      return true;
    case 1114:
      if (mResetDataBaseButton != nullptr) SendToOthers(kResetVSTDataBase, nullptr);
      return true;
    default: return false;
  }
}

SInt16 CXTphPlugInsPrefGUI::ListenFromManager(SInt32 inMessage, const void*) {
  if (inMessage == kSetVSTFolder) UpdtVSTPlugInsDirText();
  return 0;
}

// The text stays as it was when the record cannot give its folder. When only the path fails, the
// name is shown and the path's error is still returned; LoadControls and ListenFromManager ignore
// it.
SInt32 CXTphPlugInsPrefGUI::UpdtVSTPlugInsDirText() {
  CTphPlugInsPref* record = Record();
  if (mFolderText == nullptr || record == nullptr) return err_NilPointer;
  FSSpec folder{};
  const SInt16 specErr = record->GetVSTPlugInsDirectory(&folder);
  if (specErr != noErr) return specErr;
  Str255 path{};
  const SInt16 err = CFileUtilities::GetFullFilePathName(&folder, path);
  mFolderText->SetText(err == noErr ? path : folder.name);
  return err;
}

SInt32 CXTphPlugInsPrefGUI::ChooseFolder() {
  CTphPlugInsPref* record = Record();
  if (record == nullptr) return 0;
  FSSpec current{};
  FSRef folder{};
  // The second call needs the spec that the first one fills, so && keeps them in order. If either
  // fails, the sheet gets no starting folder instead of an empty FSRef.
  const bool known = record->GetVSTPlugInsDirectory(&current) == noErr && FSpMakeFSRef(&current, &folder) == noErr;
  return AskForFolder(CXNavSetVSTPlugInsDir, known ? &folder : nullptr, CFSTR("Please select the VST plug-ins folder:"),
                      CFSTR("VST Plug-Ins Folder:"), this);
}

// Converts in two steps, URL to FSRef to FSSpec, because the command carries an FSSpec. An error
// in either step returns before anything is sent.
SInt32 CXTphPlugInsPrefGUI::DoSetVSTPlugInsDir(CFURLRef inURL) {
  if (inURL == nullptr) return err_NilPointer;
  if (Record() == nullptr) return 0;
  FSRef folder{};
  if (const SInt32 err = FolderOfURL(inURL, &folder); err != 0) return err;
  FSSpec spec{};
  const SInt32 err = CXFileUtilities::FSRefGetFSSpec(&folder, &spec);
  if (err != noErr) return err;
  SendToAllByID(kSetVSTFolder, &spec);
  return 0;
}

SInt32 CXTphPlugInsPrefGUI::CXNavSetVSTPlugInsDir(CFURLRef inURL, CXFileNavigationClient* inClient, SInt32*) {
  // The sheet knows its client only by the base class. The dynamic_cast leads back to the pane and
  // gives null for a null client as well as for a client of another type, so both return -1.
  auto* pane = dynamic_cast<CXTphPlugInsPrefGUI*>(inClient);
  return pane != nullptr ? pane->DoSetVSTPlugInsDir(inURL) : -1;
}
