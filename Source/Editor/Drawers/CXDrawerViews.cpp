/*
 * Builds a drawer's views out of the placeholder controls of its nib. CXMakeDrawerViews in the
 * header calls these functions in turn: headers, then the table in its scroller, then the buttons,
 * which need the table as their receiver, then the title. The first failure throws, and the steps
 * after it do not run.
 */
#include "Editor/Drawers/CXDrawerViews.h"

#include "ClassLib/LException.h"
#include "Core/Objects/CReceiver.h"
#include "Files/Resources/Resources.h"
#include "GUI/Toolkit/Decor/CXImage.h"
#include "GUI/Toolkit/Views/CXButton.h"
#include "GUI/Toolkit/Views/CXScrollerView.h"
#include "GUI/Toolkit/Views/CXViewCreator.h"
#include "GUI/Toolkit/Windows/CXWindow.h"
#include "Toolbox/HIView.h"

namespace {

constexpr OSType kHeaderSignature = 'hImg';
constexpr OSType kButtonSignature = 'cBtn';
constexpr SInt32 kFirstHeaderID = 1000;
constexpr SInt32 kLastHeaderID = 1003;

}  // namespace

ControlRef CXFindDrawerControl(CXWindow& inDrawer, OSType inSignature, SInt32 inID) {
  return inDrawer.FindControlByID(inSignature, inID);
}

void CXMakeDrawerHeaders(CXWindow& inDrawer) {
  for (SInt32 id = kFirstHeaderID; id <= kLastHeaderID; ++id) {
    ControlRef placeholder = inDrawer.FindControlByID(kHeaderSignature, id);
    // A drawer may have fewer than four headers.
    if (placeholder == nullptr) continue;
    SInt32 error = 0;
    CXHeaderImage* header = CXViewCreator<CXHeaderImage, CXImagePrms>::Create(placeholder, nullptr, 1, &error);
    ThrowIfNil_(header);
    // With no sibling given, above means in front of all siblings.
    HIViewSetZOrder(header->GetViewRef(), kHIViewZOrderAbove, nullptr);
  }
}

void CXInstallDrawerTable(ControlRef inPlaceholder, CXScrollableView* inTable) {
  SInt32 error = 0;
  CXScrollerView* scroller = CXViewCreator<CXScrollerView, CXScrollerViewPrms>::Create(inPlaceholder, nullptr, 1, &error);
  ThrowIfNil_(scroller);
  ThrowIfOSStatus_(scroller->InstallView(inTable));
}

void CXMakeDrawerButtons(CXWindow& inDrawer, std::initializer_list<SInt32> inIDs, CReceiver* inTable) {
  for (SInt32 id : inIDs) {
    ControlRef placeholder = inDrawer.FindControlByID(kButtonSignature, id);
    SInt32 error = 0;
    CXButton* button = CXViewCreator<CXButton, CXButtonPrms>::Create(placeholder, nullptr, 1, &error);
    ThrowIfNil_(button);
    // Without a table the button is still made, only with no receiver from here.
    if (inTable != nullptr) button->AddReceiver(inTable);
    button->SetValueMessage(id);
  }
}

void CXSetDrawerTitle(CXWindow& inDrawer, SInt16 inListID, SInt16 inItem) {
  Str255 title;
  GetIndString(title, inListID, inItem);
  // A missing item gives an empty string, and the window keeps its title.
  if (title[0] != 0) inDrawer.SetDescriptor(title);
}
