// The application's text styles: its table replaces the toolkit's generic one entirely (an ID that only
// the generic table holds gives no style here). The application installs one at start-up with
// CAppTextTraits::AssignCAppTextTraitsStaticInstance and disposes of it at shutdown.
#pragma once

#include "GUI/Toolkit/Text/CAppTextTraits.h"

class CTESNTextTraits : public CAppTextTraits {
public:
  CAppTextTraits* CreateCAppTextTraitsByID(SInt32 inID) override;
};
