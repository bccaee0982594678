// The layer's look: Fusion with GNOME's dialog button order (so that alert boxes order their buttons as
// the nibs do) and edges that show on the dark scheme's fields, the light and dark palettes, and the
// application font at 13 px.
#pragma once

#include <QPalette>
#include <QProxyStyle>

namespace platform::toolbox {

class TBStyle final : public QProxyStyle {
public:
  TBStyle();
  int styleHint(StyleHint inHint, const QStyleOption* inOption, const QWidget* inWidget,
                QStyleHintReturn* outData) const override;
  // Fusion's, except that on a field darker than the window (the dark scheme) the edges of check boxes,
  // radio buttons and text fields are drawn between the field's and its text's colours, where Fusion's
  // window colour darkened would vanish.
  void drawPrimitive(PrimitiveElement inElement, const QStyleOption* inOption, QPainter* inPainter,
                     const QWidget* inWidget) const override;
  // Fusion's, except the extension button of a folded menu band or tool bar: chevrons drawn in the
  // palette's button text when they are painted (Fusion's fixed dark image vanishes on the dark scheme).
  QIcon standardIcon(StandardPixmap inIcon, const QStyleOption* inOption, const QWidget* inWidget) const override;
};

enum class TBColorScheme { kLight, kDark };

// The delay before a help tag shows, in milliseconds (HMSetTagDelay), which the style answers as the
// tooltip wake-up delay.
int HelpTagDelay();

QPalette SchemePalette(TBColorScheme inScheme);
// The scheme for the desktop: TB_COLOR_SCHEME (dark|light), else the desktop portal's, else the platform
// palette's lightness.
TBColorScheme DesktopColorScheme();
// Installs the style, the palette and the font on the application.
void ApplyLook(TBColorScheme inScheme);

}  // namespace platform::toolbox
