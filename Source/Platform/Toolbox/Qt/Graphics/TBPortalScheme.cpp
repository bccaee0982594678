/*
 * Asks the desktop portal over the session bus for the colour scheme, once on request and then
 * through change signals. PortalColorScheme makes a blocking call, while TBPortalWatcher
 * subscribes to the signal and filters it. Both pass the value through SchemeOf, so a reply and a
 * signal are read alike, and neither reports a scheme when the value names no preference.
 */
#include "Toolbox/Qt/Graphics/TBPortalScheme.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QVariant>

namespace platform::toolbox {
namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString kNamespace = QStringLiteral("org.freedesktop.appearance");
const QString kKey = QStringLiteral("color-scheme");
constexpr int kTimeoutMs = 250;

// A value as the portal sends it (a variant, sometimes inside another one).
std::optional<TBColorScheme> SchemeOf(QVariant inValue) {
  // Removes up to three wrappers; the bound keeps the loop finite whatever the reply nests.
  for (int depth = 0; depth < 3 && inValue.canConvert<QDBusVariant>(); ++depth) {
    inValue = inValue.value<QDBusVariant>().variant();
  }
  bool ok = false;
  const uint value = inValue.toUInt(&ok);
  if (!ok) return std::nullopt;
  if (value == 1) return TBColorScheme::kDark;
  if (value == 2) return TBColorScheme::kLight;
  return std::nullopt;
}

}  // namespace

std::optional<TBColorScheme> PortalColorScheme() {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return std::nullopt;
  // ReadOne first; portals before version 2 have only Read.
  for (const char* method : {"ReadOne", "Read"}) {
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QString::fromLatin1(method));
    call << kNamespace << kKey;
    const QDBusMessage reply = bus.call(call, QDBus::Block, kTimeoutMs);
    if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
      // Any reply with a value ends the search, even if SchemeOf finds no scheme in it; the second
      // method is tried only after an error or an empty reply.
      return SchemeOf(reply.arguments().first());
    }
    if (reply.type() == QDBusMessage::ErrorMessage && reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.NoReply")) {
      return std::nullopt;  // no answer in time: the other method would wait as long
    }
  }
  return std::nullopt;
}

TBPortalWatcher::TBPortalWatcher(std::function<void(TBColorScheme)> inChanged) : mChanged(std::move(inChanged)) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  // Without a session bus the object still exists but never calls back.
  if (bus.isConnected()) {
    bus.connect(kService, kPath, kInterface, QStringLiteral("SettingChanged"), this,
                SLOT(SettingChanged(QString, QString, QDBusVariant)));
  }
}

void TBPortalWatcher::SettingChanged(const QString& inNamespace, const QString& inKey, const QDBusVariant& inValue) {
  // The signal is sent for every portal setting, so others are dropped here.
  if (inNamespace != kNamespace || inKey != kKey) return;
  // A change to no preference makes no callback, so the receiver keeps its last scheme.
  if (const std::optional<TBColorScheme> scheme = SchemeOf(inValue.variant())) mChanged(*scheme);
}

}  // namespace platform::toolbox
