/*
 * Converts text between Core Foundation strings, raw bytes, length-prefixed strings and QString,
 * and turns a QuickDraw justification into a Qt alignment. Incoming bytes are tried as strict
 * UTF-8 first and read as Mac OS Roman when that fails, and the length-prefixed reader goes
 * through the same path. No state is kept between calls, so the order of calls does not matter.
 */
#include "Toolbox/Qt/TBQtText.h"

#include <QByteArray>
#include <QStringDecoder>
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "CoreFoundation/CFString.h"
#include "System/TextFolding.h"
#include "System/TextUtils.h"
#include "Toolbox/Controls.h"

namespace platform::toolbox {

QString QtString(CFStringRef inString) {
  if (inString == nullptr) return {};
  const CFIndex length = CFStringGetLength(inString);
  // Both sides hold UTF-16 units, so the characters are copied straight into a buffer of the same
  // length, which is left unfilled until then.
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
  const auto* bytes = reinterpret_cast<const UInt8*>(inBytes);
  const auto length = static_cast<UInt32>(std::min<size_t>(inLength, UINT32_MAX));
  // Qt's decoder finds an error exactly where the text is not valid UTF-8 (no overlong forms, surrogates
  // or code points past U+10FFFF, nothing cut short); as a Core Foundation string reads it, a leading
  // byte-order mark is a character of the text.
  QStringDecoder decoder(QStringConverter::Utf8,
                         QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
  QString text = decoder(QByteArrayView(inBytes, static_cast<qsizetype>(length)));
  if (!decoder.hasError()) return text;
  // Mac OS Roman gives one UTF-16 unit for each byte, so the length carries over. The bytes 63 61
  // 66 8E are not UTF-8, as 8E cannot start a character there, and become "café".
  text = QString(static_cast<qsizetype>(length), Qt::Uninitialized);
  QChar* out = text.data();
  for (UInt32 i = 0; i < length; ++i) out[i] = QChar(static_cast<char16_t>(platform::system::MacRomanToUnicode(bytes[i])));
  return text;
}

QString TextOfPascal(ConstStr255Param inString) {
  if (inString == nullptr) return {};
  return TextOfBytes(reinterpret_cast<const char*>(inString + 1), inString[0]);
}

void PascalOfText(const QString& inText, Str255 outString) {
  if (outString == nullptr) return;
  const QByteArray bytes = inText.toUtf8();
  // 255 is the most the leading length byte can hold.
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
