// Texts between the layer's records and Qt: Core Foundation strings, length-prefixed strings and byte
// texts (UTF-8, else Mac OS Roman, as the layer reads every text made elsewhere).
#pragma once

#include <QString>
#include <Qt>
#include <cstddef>

#include "CoreFoundation/CFBase.h"

namespace platform::toolbox {

QString QtString(CFStringRef inString);  // empty for null
CFStringRef NewCFString(const QString& inText);  // a new reference; null when memory is short
QString TextOfBytes(const char* inBytes, size_t inLength);
QString TextOfPascal(ConstStr255Param inString);  // empty for null
// The text as UTF-8 into a length-prefixed string, cut at a character boundary to 255 bytes.
void PascalOfText(const QString& inText, Str255 outString);

// The horizontal alignment of a QuickDraw justification: teCenter 1 centre, teFlushRight -1 right, any
// other (teFlushDefault 0, teFlushLeft -2 ...) left.
Qt::Alignment AlignmentOfJustification(SInt16 inJust);

}  // namespace platform::toolbox
