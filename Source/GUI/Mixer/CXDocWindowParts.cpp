#include "GUI/Mixer/CXDocWindowParts.h"

#include "ClassLib/LException.h"
#include "GUI/Toolkit/Decor/CXImage.h"
#include "GUI/Toolkit/Views/CXViewCreator.h"
#include "GUI/Toolkit/Windows/CXWindow.h"
#include "Toolbox/HIView.h"

void CXPutBackgroundImages(CXWindow& inWindow, SInt32 inFirstID, SInt32 inLastID) {
  for (SInt32 id = inFirstID; id <= inLastID; ++id) {
    ControlRef placeholder = inWindow.FindControlByID(kCXImageKind, id);
    if (placeholder == nullptr) continue;
    SInt32 error = 0;
    CXImage* image = CXViewCreator<CXImage, CXImagePrms>::Create(placeholder, nullptr, 1, &error);
    if (image == nullptr) Throw_(error != 0 ? error : SInt32(err_NilPointer));
    ThrowIfOSStatus_(HIViewSetZOrder(image->GetViewRef(), kHIViewZOrderBelow, nullptr));
  }
}
