/*
 * Builds a drawer on a parent window, fills it from its nib's placeholders and keeps its bounds
 * and open state in a project record. CreateDrawer makes the window and Initialize then makes the
 * views, so the two are called in that order. Within Initialize the list comes before the buttons,
 * because each button takes the list as receiver of its clicks. The manager is bound to the list,
 * and the destructor undoes that binding.
 */
#include "GUI/Mixer/CXAudioGeneratorMgrWnd.h"

#include "Application/Manager/CAudioGeneratorManager.h"
#include "ClassLib/LException.h"
#include "GUI/Mixer/CXAudioGeneratorMgrGUI.h"
#include "GUI/Mixer/CXProjectRecords.h"
#include "GUI/Toolkit/Decor/CXImage.h"
#include "GUI/Toolkit/Views/CXButton.h"
#include "GUI/Toolkit/Views/CXFailures.h"
#include "GUI/Toolkit/Views/CXScrollerView.h"
#include "GUI/Toolkit/Views/CXViewCreator.h"
#include "Toolbox/HIView.h"
#include "Toolbox/MacWindows.h"

namespace {

// Each button's value message, the list's.
constexpr SInt32 kButtonMessages[] = {kCXAGMOpenFilesMsg,     kCXAGMRemoveSelectedMsg, kCXAGMFileInfoMsg,
                                      kCXAGMShowSelectedMsg,  kCXAGMHideSelectedMsg,   kCXAGMRemoveAllMsg};
constexpr float kLeadingOffset = 0;
constexpr float kTrailingOffset = 16;

}  // namespace

// The base takes the nib name before the window name, the reverse of the order here. Both are
// CFStringRef, so the compiler would not notice a swap.
CXAudioGeneratorMgrWnd::CXAudioGeneratorMgrWnd(CFStringRef inWindowName, CFStringRef inNibName, WindowRef inParent,
                                               OptionBits inEdge)
    : CXDrawerWindow(inNibName, inWindowName, inParent, inEdge) {
  mIDCode = kCXAudioGeneratorMgrWndIDCode;
}

CXAudioGeneratorMgrWnd::~CXAudioGeneratorMgrWnd() {
  // The list is null until Initialize has made it.
  if (mList != nullptr) mList->CManagerGUI::SetManager(nullptr);
}

CXAudioGeneratorMgrWnd* CXAudioGeneratorMgrWnd::CreateDrawer(WindowRef inParent) {
  auto* drawer = new CXAudioGeneratorMgrWnd(CFSTR("CXDocumentMgrWnd"), CFSTR("Master"), inParent, kWindowEdgeDefault);
  if (drawer->GetWindowRef() == nullptr) {
    delete drawer;
    return nullptr;
  }
  drawer->SetDrawerOffsets(kLeadingOffset, kTrailingOffset);
  return drawer;
}

SInt32 CXAudioGeneratorMgrWnd::Initialize(CAudioGeneratorManager* inManager) {
  return CXReportFailures(" CXAudioGeneratorMgrWnd::Initialize() FAILED", [&]() -> SInt32 {
    ThrowIfNil_(inManager);
    ThrowIfNil_(GetWindowRef());
    ActivateInterface('drag');
    for (SInt32 id : {1000, 1001}) {
      ControlRef placeholder = FindControlByID(kCXHeaderImageKind, id);
      if (placeholder == nullptr) continue;
      SInt32 error = 0;
      CXHeaderImage* header = CXViewCreator<CXHeaderImage, CXImagePrms>::Create(placeholder, nullptr, 1, &error);
      // The creator's own code is preferred; a null view that came with error 0 is still reported,
      // as err_NilPointer.
      if (header == nullptr) Throw_(error != 0 ? error : SInt32(err_NilPointer));
      // With a null reference view, "above" means in front of all siblings.
      HIViewSetZOrder(header->GetViewRef(), kHIViewZOrderAbove, nullptr);
    }
    if (ControlRef placeholder = FindControlByID(kCXAudioGeneratorMgrGUIKind, kCXAGMListPlaceholder)) {
      SInt32 error = 0;
      mList = CXViewCreator<CXAudioGeneratorMgrGUI>::Create(placeholder, nullptr, 1, &error);
      ThrowIfNil_(mList);
      ThrowIfOSStatus_(mList->CManagerGUI::SetManager(inManager));
      // List and scroller are made from the same placeholder; InstallView then puts the finished
      // list inside the scroller.
      CXScrollerView* scroller =
          CXViewCreator<CXScrollerView, CXScrollerViewPrms>::Create(placeholder, nullptr, 1, &error);
      ThrowIfNil_(scroller);
      ThrowIfOSStatus_(scroller->InstallView(mList));
    }
    for (SInt32 id = kCXAGMFirstButton; id <= kCXAGMLastButton; ++id) {
      ControlRef placeholder = FindControlByID(kCXButtonKind, id);
      // A button without a placeholder is left out, and the loop goes on with the next id.
      if (placeholder == nullptr) continue;
      SInt32 error = 0;
      CXButton* button = CXViewCreator<CXButton, CXButtonPrms>::Create(placeholder, nullptr, 1, &error);
      if (button == nullptr) Throw_(error != 0 ? error : SInt32(err_NilPointer));
      if (mList != nullptr) button->AddReceiver(mList);
      // The table is indexed by the distance from the first id: 1253 - 1251 = 2 gives
      // kCXAGMFileInfoMsg. It needs one entry for each id from 1251 to 1256, in that order.
      button->SetValueMessage(kButtonMessages[id - kCXAGMFirstButton]);
    }
    return 0;
  });
}

SInt16 CXAudioGeneratorMgrWnd::WriteProjectData(CXStream* inStream, UInt32* outLength) {
  return CXWriteProjectRecord(inStream, outLength, [&](CXStream& ioStream) -> SInt32 {
    Rect bounds{};
    GetGlobalBounds(bounds);
    // A drawer still sliding open or shut is not in the open state, so it is stored as 0.
    const SInt32 open = GetDrawerState() == kWindowDrawerOpen ? 1 : 0;
    ioStream << GetProjectClientIDCode() << GetProjectVersion() << bounds << open;
    return 0;
  });
}

SInt16 CXAudioGeneratorMgrWnd::ReadProjectData(CXStream* inStream, UInt32* outLength) {
  return CXReadProjectRecord(*this, inStream, outLength, [&](CXStream& ioStream) -> SInt32 {
    Rect bounds{};
    SInt32 open = 0;
    // The fields come in the order WriteProjectData wrote them. The ID and version before them are
    // not read here, as CXReadProjectRecord deals with them.
    ioStream >> bounds >> open;
    SetGlobalBounds(bounds);
    // Any flag but 0 is open.
    if (open != 0)
      Show();
    else
      Hide();
    return 0;
  });
}
