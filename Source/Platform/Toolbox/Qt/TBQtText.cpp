#include "Toolbox/Qt/TBQtText.h"

#include <QByteArray>
#include <cstring>

#include "CoreFoundation/CFString.h"
#include "System/TextUtils.h"
#include "Toolbox/Controls.h"

namespace platform::toolbox {

QString QtString(CFStringRef inString) {
  if (inString == nullptr) return {};
  const CFIndex length = CFStringGetLength(inString);
  QString text(static_cast<qsizetype>(length), Qt::Uninitialized);
  CFStringGetCharacters(inString, CFRangeMake(0, length), reinterpret_cast<UniChar*>(text.data()));
  return text;
}

CFStringRef NewCFString(const QString& inText) {
  return CFStringCreateWithCharacters(kCFAllocatorDefault, reinterpret_cast<const UniChar*>(inText.utf16()),
                                      static_cast<CFIndex>(inText.size()));
}

QString TextOfBytes(const char* inBytes, size_t inLength) {
  if (inBytes == nullptr || inLength == 0) return {};
  CFStringRef text = CFStringCreateWithBytes(kCFAllocatorDefault, reinterpret_cast<const UInt8*>(inBytes),
                                             static_cast<CFIndex>(inLength), kCFStringEncodingUTF8, false);
  if (text == nullptr) {
    text = CFStringCreateWithBytes(kCFAllocatorDefault, reinterpret_cast<const UInt8*>(inBytes),
                                   static_cast<CFIndex>(inLength), kCFStringEncodingMacRoman, false);
  }
  const QString result = QtString(text);
  if (text != nullptr) CFRelease(text);
  return result;
}

QString TextOfPascal(ConstStr255Param inString) {
  if (inString == nullptr) return {};
  return TextOfBytes(reinterpret_cast<const char*>(inString + 1), inString[0]);
}

void PascalOfText(const QString& inText, Str255 outString) {
  if (outString == nullptr) return;
  const QByteArray bytes = inText.toUtf8();
  const UInt32 length =
      TextCutLength(reinterpret_cast<const UInt8*>(bytes.constData()), static_cast<UInt32>(bytes.size()), 255);
  outString[0] = static_cast<unsigned char>(length);
  std::memcpy(outString + 1, bytes.constData(), length);
}

Qt::Alignment AlignmentOfJustification(SInt16 inJust) {
  switch (inJust) {
    case teCenter:
      return Qt::AlignHCenter;
    case teFlushRight:
      return Qt::AlignRight;
    default:
      return Qt::AlignLeft;
  }
}

}  // namespace platform::toolbox
