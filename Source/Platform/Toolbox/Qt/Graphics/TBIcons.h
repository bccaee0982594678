// The colour icons' records: a handle of GetCIcon points at the master pointer of a record that also keeps
// the image. The caller's DisposeCIcon and each holder (a menu item) count as one hold each; the record
// goes with the last.
#pragma once

#include <QImage>

#include "System/MacTypes.h"

namespace platform::toolbox {

bool IsIconHandle(Handle inHandle);
void RetainIconHandle(Handle inHandle);
void ReleaseIconHandle(Handle inHandle);
// The icon's image (a null image for a handle that is no icon's).
QImage IconImage(Handle inHandle);

}  // namespace platform::toolbox
