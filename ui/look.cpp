#include "ui/look.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>

#include <algorithm>
#include <array>
#include <cmath>

#include "ui/painted_controls.h"

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace ui {
namespace {

// Where each role comes from. On Windows the role's index is the system
// colour index itself; elsewhere the palette role that plays the same part
// (the first five are the ones Qt's own Windows theme maps these system
// colours to; the other three have no Qt counterpart and take the palette
// tone that keeps their controls apart from their neighbours: unit labels
// lighter than frames, quantity names darker).
struct ColourRoleMapping {
  SystemColour role;
  QPalette::ColorRole platformRole;
};

[[maybe_unused]] constexpr std::array kColourRoles{
    ColourRoleMapping{SystemColour::ScrollBar, QPalette::Midlight},
    ColourRoleMapping{SystemColour::InactiveTitleBar, QPalette::Mid},
    ColourRoleMapping{SystemColour::WindowFrame, QPalette::Shadow},
    ColourRoleMapping{SystemColour::WindowText, QPalette::WindowText},
    ColourRoleMapping{SystemColour::Highlight, QPalette::Highlight},
    ColourRoleMapping{SystemColour::ButtonFace, QPalette::Button},
    ColourRoleMapping{SystemColour::ButtonShadow, QPalette::Dark},
    ColourRoleMapping{SystemColour::ButtonText, QPalette::ButtonText},
};

// Each 8-bit sRGB level linearised, worked out once: the contrast guard
// weighs a few hundred colours, each many times over.
const std::array<double, 256>& LinearLevels() {
  static const std::array<double, 256> levels = [] {
    std::array<double, 256> table{};
    for (std::size_t i = 0; i < table.size(); ++i) {
      const double c = static_cast<double>(i) / 255.0;
      table[i] = c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    }
    return table;
  }();
  return levels;
}

double Channel(int value) {
  return LinearLevels()[static_cast<std::size_t>(value)];
}

double Luminance(const QColor& c) {
  return 0.2126 * Channel(c.red()) + 0.7152 * Channel(c.green()) + 0.0722 * Channel(c.blue());
}

QColor Mix(const QColor& from, const QColor& to, double t) {
  auto mix = [t](int a, int b) { return static_cast<int>(std::lround(a + (b - a) * t)); };
  return QColor(mix(from.red(), to.red()), mix(from.green(), to.green()),
                mix(from.blue(), to.blue()));
}

// Pixel sizes of the 96-dpi layout: 14.25 pt, 15 pt and 26.25 pt.
constexpr int kBodyPixels = 19;
constexpr int kRedButtonPixels = 20;
constexpr int kBannerPixels = 35;

// The wanted families that are installed, in their order; the first CJK
// family where none is. `installed` is one look-up for all names: asking
// hasFamily for each name would run each through fontconfig's
// substitutions as well.
QStringList PresentFamilies(const QStringList& wanted, const QStringList& installed) {
  QStringList present;
  for (const QString& family : wanted) {
    if (installed.contains(family, Qt::CaseInsensitive)) present << family;
  }
  if (present.isEmpty()) {
    const QStringList cjk = QFontDatabase::families(QFontDatabase::SimplifiedChinese);
    if (!cjk.isEmpty()) present << cjk.front();
  }
  return present;
}

struct Families {
  QStringList song;     // "宋体", then Song-style CJK faces
  QStringList newSong;  // "新宋体" first, then "宋体" and its fallbacks
};

const Families& WindowFamilies() {
  static const Families families = [] {
    // The faces to fall back on where the Windows ones are missing:
    // Song-style CJK faces, best first.
    const QStringList fallbacks{QStringLiteral("Noto Serif CJK SC"),
                                QStringLiteral("Source Han Serif SC"),
                                QStringLiteral("AR PL UMing CN")};
    const QStringList song{QStringLiteral("宋体"), QStringLiteral("SimSun")};
    const QStringList installed = QFontDatabase::families();
    return Families{
        PresentFamilies(song + fallbacks, installed),
        PresentFamilies(
            QStringList{QStringLiteral("新宋体"), QStringLiteral("NSimSun")} + song + fallbacks,
            installed)};
  }();
  return families;
}

}  // namespace

QColor SystemColor(SystemColour role) {
#ifdef Q_OS_WIN
  const COLORREF c = GetSysColor(static_cast<int>(role));
  return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
#else
  const QPalette palette = QApplication::palette();
  for (const ColourRoleMapping& m : kColourRoles) {
    if (m.role == role) return palette.color(QPalette::Active, m.platformRole);
  }
  return palette.color(QPalette::Active, QPalette::Window);
#endif
}

double ContrastRatio(const QColor& a, const QColor& b) {
  const double la = Luminance(a);
  const double lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor Readable(const QColor& text, const QColor& back) {
  if (ContrastRatio(text, back) >= kMinimumContrast) return text;
  // Step towards black and towards white; the first step that reads wins.
  // One of the two ends always reads (black or white against any colour
  // gives at least 4.58:1).
  for (int step = 1; step <= 20; ++step) {
    const double t = step / 20.0;
    const QColor darker = Mix(text, Qt::black, t);
    const QColor lighter = Mix(text, Qt::white, t);
    const bool darkerReads = ContrastRatio(darker, back) >= kMinimumContrast;
    const bool lighterReads = ContrastRatio(lighter, back) >= kMinimumContrast;
    if (darkerReads && lighterReads) {
      return ContrastRatio(darker, back) >= ContrastRatio(lighter, back) ? darker : lighter;
    }
    if (darkerReads) return darker;
    if (lighterReads) return lighter;
  }
  return ContrastRatio(Qt::black, back) >= ContrastRatio(Qt::white, back) ? QColor(Qt::black)
                                                                          : QColor(Qt::white);
}

QColor GreyedBack(const QColor& back) {
  return Mix(back, SystemColor(SystemColour::ButtonFace), 0.5);
}

QColor Greyed(const QColor& text, const QColor& back) {
  const QColor start = Readable(text, back);
  QColor best = start;
  for (int step = 1; step < 20; ++step) {
    const QColor candidate = Mix(start, back, step / 20.0);
    if (ContrastRatio(candidate, back) < kGreyedContrast) break;
    best = candidate;
  }
  return best;
}

QFont WindowFont(FontRole role) {
  QFont font;
  font.setFamilies(role == FontRole::RedButton ? WindowFamilies().newSong : WindowFamilies().song);
  font.setBold(true);
  font.setStyleHint(QFont::Serif);
  switch (role) {
    case FontRole::Body:
      font.setPixelSize(kBodyPixels);
      break;
    case FontRole::RedButton:
      font.setPixelSize(kRedButtonPixels);
      break;
    case FontRole::Banner:
      font.setPixelSize(kBannerPixels);
      break;
  }
  return font;
}

QFont MenuFont(const QFont& platform) {
  const QStringList chinese = QFontDatabase::families(QFontDatabase::SimplifiedChinese);
  if (chinese.contains(platform.family(), Qt::CaseInsensitive)) return platform;
  QFont font = platform;
  font.setFamilies(WindowFamilies().song);
  font.setBold(true);
  return font;
}

void SetFittedText(QLabel* label, const QString& text, const QFont& base) {
  label->setText(text);
  if (label->font() != base) label->setFont(base);
  const Qt::Alignment horizontal = label->alignment() & Qt::AlignHorizontal_Mask;
  const bool indented = label->indent() > 0 && horizontal != Qt::AlignHCenter;
  const qreal room =
      label->contentsRect().width() - 2 * label->margin() - (indented ? label->indent() : 0);
  const qreal width = QFontMetricsF(base).horizontalAdvance(text);
  // Condensed in whole percent, no further than half width.
  int stretch = 100;
  if (width > room && width > 0) {
    stretch = std::clamp(static_cast<int>(std::floor(100.0 * room / width)), 50, 99);
  }
  if (auto* fitted = dynamic_cast<FittedLabel*>(label)) {
    fitted->setTextScale(stretch / 100.0);
    return;
  }
  // Any other label takes a stretched font, whose advances are rounded
  // glyph by glyph, so it is measured until it fits.
  if (stretch == 100) return;
  QFont font = base;
  font.setStretch(stretch);
  while (stretch > 50 && QFontMetricsF(font).horizontalAdvance(text) > room) {
    font.setStretch(--stretch);
  }
  label->setFont(font);
}

void PaintBackground(QPainter& p, const QRect& area) {
  constexpr int kWidth = 882;
  constexpr int kHeight = 709;
  p.save();
  p.setClipRect(area, Qt::IntersectClip);

  // A pale blue-grey board, darkening from the top left corner to the
  // bottom right: light enough that dark text keeps well above 4.5:1 on
  // every pixel. The diagonal gradient is drawn as solid bands, one per
  // step of its widest channel (red, 28 steps), as many as the gradient
  // itself shows; a gradient fill is handed out to the toolkit's thread
  // pool, whose threads it would start, where a solid band is one pass.
  // Only the bands through the area are drawn.
  const QColor light(236, 241, 246);
  const QColor dark(208, 219, 230);
  constexpr int kBands = 28;
  const QPointF along(kWidth, kHeight);    // the gradient's run, corner to corner
  const QPointF across(-kHeight, kWidth);  // as long, so a band spans the picture
  const double run = QPointF::dotProduct(along, along);
  auto reach = [&](QPoint point) { return QPointF::dotProduct(QPointF(point), along) / run; };
  const int first = std::max(0, static_cast<int>(std::floor(reach(area.topLeft()) * kBands)));
  const int last =
      std::min(kBands - 1, static_cast<int>(std::floor(reach(area.bottomRight()) * kBands)));
  p.setPen(Qt::NoPen);
  for (int band = first; band <= last; ++band) {
    const QPointF from = along * (static_cast<double>(band) / kBands);
    const QPointF to = along * (static_cast<double>(band + 1) / kBands);
    const std::array<QPointF, 4> corners{from - across, from + across, to + across, to - across};
    p.setBrush(Mix(light, dark, (band + 0.5) / kBands));
    p.drawPolygon(corners.data(), static_cast<int>(corners.size()));
  }

  // A faint grid, like a breadboard: only the lines through the area, each
  // a one-pixel-wide fill (a stroked line costs the raster engine many
  // times as much, for the same pixels).
  const QColor grid(221, 229, 237);
  for (int x = 8; x < kWidth; x += 24) {
    if (x >= area.left() && x <= area.right()) {
      p.fillRect(QRect(x, area.top(), 1, area.height()), grid);
    }
  }
  for (int y = 8; y < kHeight; y += 24) {
    if (y >= area.top() && y <= area.bottom()) {
      p.fillRect(QRect(area.left(), y, area.width(), 1), grid);
    }
  }

  // Copper-free traces with pads, running between the columns. Only these
  // slanted strokes and round pads need smoothing; the board and the grid are
  // pixel-aligned and drawn unsmoothed. A trace away from the area is not
  // drawn at all: the picture is painted again beneath every control that
  // repaints.
  p.setRenderHint(QPainter::Antialiasing);
  const QColor trace(184, 198, 213);
  const std::array<std::array<QPointF, 4>, 5> traces{{
      {{{8, 40}, {120, 40}, {150, 70}, {230, 70}}},
      {{{600, 40}, {700, 40}, {730, 12}, {874, 12}}},
      {{{16, 645}, {180, 645}, {200, 628}, {480, 628}}},
      {{{496, 650}, {640, 650}, {660, 632}, {874, 632}}},
      {{{812, 80}, {812, 300}, {830, 320}, {830, 700}}},
  }};
  constexpr qreal kPadReach = 7;  // pad radius and half its pen, rounded up
  for (const auto& t : traces) {
    QPainterPath path(t[0]);
    for (std::size_t i = 1; i < t.size(); ++i) path.lineTo(t[i]);
    if (!path.boundingRect()
             .adjusted(-kPadReach, -kPadReach, kPadReach, kPadReach)
             .intersects(area))
      continue;
    p.setPen(QPen(trace, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    p.setPen(QPen(trace, 2));
    p.setBrush(QColor(228, 235, 242));
    p.drawEllipse(t.front(), 5, 5);
    p.drawEllipse(t.back(), 5, 5);
  }
  p.restore();
}

}  // namespace ui
