// The editor's offline-effect sheet behind its seam: every request opens a CXOffLineEfxPlugDLG on the
// editor's window (CXOffLineEfxPlugDLG::ExecuteDialog), the request's cancel action run once on Cancel.
#pragma once

#include "Editor/Document/COfflineEffectSeams.h"

class CXOfflineEffectSheet : public COfflineEffectSheet {
public:
  SInt32 Run(const OfflineEffectSheetRequest& inRequest) override;
};
