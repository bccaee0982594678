/*
 * Gives the application its look by wrapping Qt's Fusion style and laying a fixed palette and font
 * over it. DesktopColorScheme only picks a scheme and changes nothing; the scheme takes effect
 * when it is passed to ApplyLook, which has SchemePalette turn one of two colour tables into a
 * QPalette. Once installed, the style is called back by Qt for hints, primitives and icons,
 * answers a few of them itself and hands the rest to Fusion. It holds no scheme of its own: edges
 * are judged by the palette in the style option and chevrons by the application's palette, so both
 * follow a palette change.
 */
#include "Toolbox/Qt/Graphics/TBStyle.h"

#include "Toolbox/Qt/Graphics/TBPortalScheme.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFont>
#include <QFontDatabase>
#include <QIconEngine>
#include <QPainter>
#include <QStyleOption>
#include <QStyleFactory>

namespace platform::toolbox {

// The proxy takes ownership of the Fusion style, so nothing here deletes it.
TBStyle::TBStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

int TBStyle::styleHint(StyleHint inHint, const QStyleOption* inOption, const QWidget* inWidget,
                       QStyleHintReturn* outData) const {
  if (inHint == SH_DialogButtonLayout) return QDialogButtonBox::GnomeLayout;
  if (inHint == SH_ToolTip_WakeUpDelay) return HelpTagDelay();
  return QProxyStyle::styleHint(inHint, inOption, inWidget, outData);
}

namespace {

// The palette an edge is drawn with on a dark field: Fusion darkens the window colour for it, so the
// window colour becomes one whose darkened self lies 45 % of the way from the field's colour to its text's.
QPalette EdgePalette(const QPalette& inPalette) {
  const QColor base = inPalette.color(QPalette::Base);
  const QColor text = inPalette.color(QPalette::Text);
  // Whole-number arithmetic, truncated. With the dark table's base #1E1E21 and text #E4E4E4, red
  // is 30 + 198 * 45 / 100 = 119 and blue is 33 + 195 * 45 / 100 = 120.
  auto mix = [](int inFrom, int inTo) { return inFrom + (inTo - inFrom) * 45 / 100; };
  const QColor edge(mix(base.red(), text.red()), mix(base.green(), text.green()), mix(base.blue(), text.blue()));
  QPalette palette = inPalette;
  // Lightened by the factor 1.4 that Fusion's darker(140) divides by again: a brightness of 120
  // goes in as 168 and is drawn as about 120. The two factors have to stay equal.
  palette.setColor(QPalette::Window, edge.lighter(140));
  return palette;
}

template <class Option>
void DrawWithEdge(const QProxyStyle& inStyle, QStyle::PrimitiveElement inElement, const Option& inOption,
                  QPainter* inPainter, const QWidget* inWidget) {
  // The caller's option is const and may be used again, so the palette is changed in a copy. The
  // copy has the static type Option, which is why drawPrimitive casts first: copied as a plain
  // QStyleOption, a frame would lose its line width.
  Option option(inOption);
  option.palette = EdgePalette(option.palette);
  // The qualified call bypasses virtual dispatch. An unqualified one would come back to
  // TBStyle::drawPrimitive, find the field still darker than the lightened window, and recurse
  // without end.
  inStyle.QProxyStyle::drawPrimitive(inElement, &option, inPainter, inWidget);
}

}  // namespace

void TBStyle::drawPrimitive(PrimitiveElement inElement, const QStyleOption* inOption, QPainter* inPainter,
                            const QWidget* inWidget) const {
  const bool edged = inElement == PE_IndicatorCheckBox || inElement == PE_IndicatorRadioButton ||
                     inElement == PE_FrameLineEdit;
  // The null test has to come before the palette is read. The light scheme's base (255) is lighter
  // than its window (239) and takes Fusion's path; the dark one's base (about 31) is darker than
  // its window (about 46) and gets the mixed edge.
  if (!edged || inOption == nullptr ||
      inOption->palette.color(QPalette::Base).lightness() >= inOption->palette.color(QPalette::Window).lightness()) {
    QProxyStyle::drawPrimitive(inElement, inOption, inPainter, inWidget);
  } else if (const auto* button = qstyleoption_cast<const QStyleOptionButton*>(inOption)) {
    DrawWithEdge(*this, inElement, *button, inPainter, inWidget);
  } else if (const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(inOption)) {
    DrawWithEdge(*this, inElement, *frame, inPainter, inWidget);
  } else {
    DrawWithEdge(*this, inElement, *inOption, inPainter, inWidget);
  }
}

namespace {

// Two chevrons pointing right (or down) in the button text of the palette shown when they are painted.
class ChevronsEngine final : public QIconEngine {
public:
  explicit ChevronsEngine(bool inDown) : mDown(inDown) {}

  void paint(QPainter* inPainter, const QRect& inRect, QIcon::Mode inMode, QIcon::State) override {
    // Modes other than Disabled, Selected among them, share the active colour.
    const QPalette::ColorGroup group = inMode == QIcon::Disabled ? QPalette::Disabled : QPalette::Active;
    inPainter->save();
    inPainter->setRenderHint(QPainter::Antialiasing);
    inPainter->setPen(QPen(QApplication::palette().color(group, QPalette::ButtonText), inRect.width() / 10.0,
                           Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    inPainter->translate(inRect.topLeft());
    // From here on the coordinates are those of a 16 by 16 grid stretched over inRect, whatever
    // its size.
    inPainter->scale(inRect.width() / 16.0, inRect.height() / 16.0);
    if (mDown) {
      // The turn takes (x, y) to (-y, x), and the shift brings that back onto the grid as (16 - y,
      // x). The second chevron's tip (12, 8) lands at (8, 12), pointing down.
      inPainter->translate(16, 0);
      inPainter->rotate(90);
    }
    for (const qreal x : {4.5, 8.5}) {
      const QPointF chevron[] = {{x, 4.5}, {x + 3.5, 8}, {x, 11.5}};
      inPainter->drawPolyline(chevron, 3);
    }
    inPainter->restore();
  }
  // QIcon clones its engine when a shared icon detaches, so the copy must carry the direction
  // along.
  QIconEngine* clone() const override { return new ChevronsEngine(mDown); }

private:
  bool mDown;
};

}  // namespace

QIcon TBStyle::standardIcon(StandardPixmap inIcon, const QStyleOption* inOption, const QWidget* inWidget) const {
  if (inIcon == SP_ToolBarHorizontalExtensionButton || inIcon == SP_ToolBarVerticalExtensionButton) {
    // The QIcon owns the engine and deletes it with its last copy.
    return QIcon(new ChevronsEngine(inIcon == SP_ToolBarVerticalExtensionButton));
  }
  return QProxyStyle::standardIcon(inIcon, inOption, inWidget);
}

namespace {

// The tables below fill these fields by position, and all have the same type, so the compiler does
// not notice two colours swapped. A new field needs its value at the same place in both tables.
struct Colours {
  const char* window;
  const char* windowText;
  const char* base;
  const char* alternateBase;
  const char* button;
  const char* text;
  const char* brightText;
  const char* highlight;
  const char* highlightedText;
  const char* link;
  const char* toolTipBase;
  const char* toolTipText;
  const char* placeholder;
  const char* light;
  const char* midlight;
  const char* mid;
  const char* dark;
  const char* shadow;
  const char* disabledText;
  const char* disabledHighlight;
};

constexpr Colours kLight{"#EFEFEF", "#1E1E1E", "#FFFFFF", "#F4F4F4", "#E6E6E6", "#1E1E1E", "#D0281C",
                         "#3A7D7C", "#FFFFFF", "#2E6D6C", "#FFFFE8", "#1E1E1E", "#8A8A8A", "#FFFFFF",
                         "#F5F5F5", "#B8B8B8", "#9F9F9F", "#767676", "#A0A0A0", "#C8C8C8"};
constexpr Colours kDark{"#2D2D30", "#E4E4E4", "#1E1E21", "#26262A", "#3A3A3E", "#E4E4E4", "#FF6B5E",
                        "#3A7D7C", "#FFFFFF", "#5FB3B1", "#3A3A3E", "#F0F0F0", "#8A8A8F", "#4A4A4F",
                        "#404045", "#28282B", "#1A1A1C", "#000000", "#7C7C80", "#4A4A4F"};

}  // namespace

QPalette SchemePalette(TBColorScheme inScheme) {
  const Colours& c = inScheme == TBColorScheme::kDark ? kDark : kLight;
  QPalette palette;
  // Sets the role for the active, inactive and disabled groups alike, so the disabled colours
  // further down must come after these calls or they would be overwritten.
  auto set = [&](QPalette::ColorRole inRole, const char* inColour) {
    palette.setColor(QPalette::All, inRole, QColor(QLatin1String(inColour)));
  };
  set(QPalette::Window, c.window);
  set(QPalette::WindowText, c.windowText);
  set(QPalette::Base, c.base);
  set(QPalette::AlternateBase, c.alternateBase);
  set(QPalette::Button, c.button);
  set(QPalette::ButtonText, c.text);
  set(QPalette::Text, c.text);
  set(QPalette::BrightText, c.brightText);
  set(QPalette::Highlight, c.highlight);
  set(QPalette::HighlightedText, c.highlightedText);
  set(QPalette::Link, c.link);
  set(QPalette::ToolTipBase, c.toolTipBase);
  set(QPalette::ToolTipText, c.toolTipText);
  set(QPalette::PlaceholderText, c.placeholder);
  set(QPalette::Light, c.light);
  set(QPalette::Midlight, c.midlight);
  set(QPalette::Mid, c.mid);
  set(QPalette::Dark, c.dark);
  set(QPalette::Shadow, c.shadow);
  const QColor disabledText{QLatin1String(c.disabledText)};
  palette.setColor(QPalette::Disabled, QPalette::WindowText, disabledText);
  palette.setColor(QPalette::Disabled, QPalette::Text, disabledText);
  palette.setColor(QPalette::Disabled, QPalette::ButtonText, disabledText);
  palette.setColor(QPalette::Disabled, QPalette::Highlight, QColor(QLatin1String(c.disabledHighlight)));
  return palette;
}

TBColorScheme DesktopColorScheme() {
  // Lower-cased, so "Dark" counts as "dark". An unset variable or another word falls through to
  // the portal.
  const QByteArray wanted = qgetenv("TB_COLOR_SCHEME").toLower();
  if (wanted == "dark") return TBColorScheme::kDark;
  if (wanted == "light") return TBColorScheme::kLight;
  if (const std::optional<TBColorScheme> portal = PortalColorScheme()) return *portal;
  // After ApplyLook this is the palette it installed, so this last resort then answers with the
  // scheme already shown.
  const QColor window = QGuiApplication::palette().color(QPalette::Window);
  return window.lightness() < 128 ? TBColorScheme::kDark : TBColorScheme::kLight;
}

void ApplyLook(TBColorScheme inScheme) {
  // The application takes ownership of the new style.
  QApplication::setStyle(new TBStyle);
  QApplication::setPalette(SchemePalette(inScheme));
  QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  if (font.family().isEmpty()) font = QFont(QStringLiteral("DejaVu Sans"));
  // A pixel size replaces the system font's point size, so the text does not grow with the
  // screen's logical resolution.
  font.setPixelSize(13);
  QApplication::setFont(font);
}

}  // namespace platform::toolbox
