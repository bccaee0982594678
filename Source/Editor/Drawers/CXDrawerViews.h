// What the editor's drawers make alike from their nib: the column headers ('hImg' 1000 to 1003) in front
// of their placeholders, the table's scroller in place of the table's placeholder, the buttons ('cBtn')
// whose value messages, their own IDs, go to the table, and the title from a string list. Each throws the
// code of a view that cannot be made ("nilP").
#pragma once

#include <initializer_list>

#include "ClassLib/LException.h"
#include "Core/Objects/CManager.h"
#include "GUI/Toolkit/Views/CXViewCreator.h"
#include "System/MacTypes.h"
#include "Toolbox/Controls.h"

class CReceiver;
class CXScrollableView;
class CXWindow;

ControlRef CXFindDrawerControl(CXWindow& inDrawer, OSType inSignature, SInt32 inID);
void CXMakeDrawerHeaders(CXWindow& inDrawer);
void CXInstallDrawerTable(ControlRef inPlaceholder, CXScrollableView* inTable);
void CXMakeDrawerButtons(CXWindow& inDrawer, std::initializer_list<SInt32> inIDs, CReceiver* inTable);
// The title when the item is present.
void CXSetDrawerTitle(CXWindow& inDrawer, SInt16 inListID, SInt16 inItem);

// Every view of a drawer: the headers, the table of class T in place of its placeholder (kind, table ID)
// bound to the manager (ioTable holds it as soon as it is made) and installed in its scroller, the buttons
// and the title. A drawer without the table's placeholder has none; throws as the parts do, or the
// binding's code.
template <class T>
void CXMakeDrawerViews(CXWindow& inDrawer, CManager* inManager, SInt32 inTableID, std::initializer_list<SInt32> inButtons,
                       SInt16 inTitleListID, SInt16 inTitleItem, T*& ioTable);

template <class T>
void CXMakeDrawerViews(CXWindow& inDrawer, CManager* inManager, SInt32 inTableID, std::initializer_list<SInt32> inButtons,
                       SInt16 inTitleListID, SInt16 inTitleItem, T*& ioTable) {
  CXMakeDrawerHeaders(inDrawer);
  if (ControlRef placeholder = CXFindDrawerControl(inDrawer, T::kKind, inTableID); placeholder != nullptr) {
    SInt32 error = 0;
    ioTable = CXViewCreator<T>::Create(placeholder, nullptr, 1, &error);
    ThrowIfNil_(ioTable);
    ThrowIfOSStatus_(ioTable->SetManager(inManager));
    CXInstallDrawerTable(placeholder, ioTable);
  }
  CXMakeDrawerButtons(inDrawer, inButtons, ioTable);
  CXSetDrawerTitle(inDrawer, inTitleListID, inTitleItem);
}
