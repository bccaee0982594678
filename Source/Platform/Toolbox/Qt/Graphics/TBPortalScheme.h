// The desktop's colour scheme as the XDG desktop portal gives it (org.freedesktop.appearance
// color-scheme: 1 dark, 2 light, 0 no preference), read with a short time-out, and followed while the
// program runs.
#pragma once

#include <QDBusVariant>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

#include "Toolbox/Qt/Graphics/TBStyle.h"

namespace platform::toolbox {

// The portal's scheme; nothing when there is no session bus or portal, no preference, or no answer within
// 250 ms.
std::optional<TBColorScheme> PortalColorScheme();

// Calls back with the new scheme whenever the portal announces one (while the object lives).
class TBPortalWatcher final : public QObject {
  Q_OBJECT
public:
  explicit TBPortalWatcher(std::function<void(TBColorScheme)> inChanged);

private slots:
  void SettingChanged(const QString& inNamespace, const QString& inKey, const QDBusVariant& inValue);

private:
  std::function<void(TBColorScheme)> mChanged;
};

}  // namespace platform::toolbox
