#include "ui/look.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>

#include <algorithm>
#include <array>
#include <cmath>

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

constexpr std::array kColourRoles{
    ColourRoleMapping{SystemColour::ScrollBar, QPalette::Midlight},
    ColourRoleMapping{SystemColour::InactiveTitleBar, QPalette::Mid},
    ColourRoleMapping{SystemColour::WindowFrame, QPalette::Shadow},
    ColourRoleMapping{SystemColour::WindowText, QPalette::WindowText},
    ColourRoleMapping{SystemColour::Highlight, QPalette::Highlight},
    ColourRoleMapping{SystemColour::ButtonFace, QPalette::Button},
    ColourRoleMapping{SystemColour::ButtonShadow, QPalette::Dark},
    ColourRoleMapping{SystemColour::ButtonText, QPalette::ButtonText},
};

double Channel(int value) {
  const double c = value / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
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

QStringList PresentFamilies(const QStringList& wanted) {
  QStringList present;
  for (const QString& family : wanted) {
    if (QFontDatabase::hasFamily(family)) present << family;
  }
  if (present.isEmpty()) {
    const QStringList cjk = QFontDatabase::families(QFontDatabase::SimplifiedChinese);
    if (!cjk.isEmpty()) present << cjk.front();
  }
  return present;
}

// The faces to fall back on where the Windows ones are missing: Song-style
// CJK faces, best first.
QStringList SongFallbacks() {
  return {QStringLiteral("Noto Serif CJK SC"), QStringLiteral("Source Han Serif SC"),
          QStringLiteral("AR PL UMing CN")};
}

const QStringList& SongFamilies() {
  static const QStringList families = PresentFamilies(
      QStringList{QStringLiteral("宋体"), QStringLiteral("SimSun")} + SongFallbacks());
  return families;
}

// "新宋体" first, then "宋体" and its fallbacks.
const QStringList& NewSongFamilies() {
  static const QStringList families =
      PresentFamilies(QStringList{QStringLiteral("新宋体"), QStringLiteral("NSimSun"),
                                  QStringLiteral("宋体"), QStringLiteral("SimSun")} +
                      SongFallbacks());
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

QColor Greyed(const QColor& text, const QColor& back) {
  const QColor start = Readable(text, back);
  QColor best = start;
  for (int step = 1; step <= 10; ++step) {
    const QColor candidate = Mix(start, back, step / 20.0);
    if (ContrastRatio(candidate, back) < kMinimumContrast) break;
    best = candidate;
  }
  return best;
}

QFont WindowFont(FontRole role) {
  QFont font;
  font.setFamilies(role == FontRole::RedButton ? NewSongFamilies() : SongFamilies());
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

void SetFittedText(QLabel* label, const QString& text, const QFont& base) {
  label->setText(text);
  const Qt::Alignment horizontal = label->alignment() & Qt::AlignHorizontal_Mask;
  const bool indented = label->indent() > 0 && horizontal != Qt::AlignHCenter;
  const qreal room =
      label->contentsRect().width() - 2 * label->margin() - (indented ? label->indent() : 0);
  QFont font = base;
  qreal width = QFontMetricsF(font).horizontalAdvance(text);
  if (width > room && width > 0) {
    int stretch = std::clamp(static_cast<int>(std::floor(100.0 * room / width)), 50, 99);
    font.setStretch(stretch);
    while (stretch > 50 && QFontMetricsF(font).horizontalAdvance(text) > room) {
      font.setStretch(--stretch);
    }
  }
  if (label->font() != font) label->setFont(font);
}

QPixmap BackgroundPicture(qreal devicePixelRatio) {
  constexpr int kWidth = 882;
  constexpr int kHeight = 709;
  QPixmap pixmap(static_cast<int>(std::ceil(kWidth * devicePixelRatio)),
                 static_cast<int>(std::ceil(kHeight * devicePixelRatio)));
  pixmap.setDevicePixelRatio(devicePixelRatio);
  QPainter p(&pixmap);

  // A pale blue-grey board: light enough that dark text keeps well above
  // 4.5:1 on every pixel.
  QLinearGradient board(0, 0, kWidth, kHeight);
  board.setColorAt(0.0, QColor(236, 241, 246));
  board.setColorAt(1.0, QColor(208, 219, 230));
  p.fillRect(QRectF(0, 0, kWidth, kHeight), board);

  // A faint grid, like a breadboard.
  p.setPen(QPen(QColor(221, 229, 237), 1));
  for (int x = 8; x < kWidth; x += 24) p.drawLine(QPointF(x + 0.5, 0), QPointF(x + 0.5, kHeight));
  for (int y = 8; y < kHeight; y += 24) p.drawLine(QPointF(0, y + 0.5), QPointF(kWidth, y + 0.5));

  // Copper-free traces with pads, running between the columns. Only these
  // slanted strokes and round pads need smoothing; the board and the grid are
  // pixel-aligned, and drawing them unsmoothed keeps start-up quick.
  p.setRenderHint(QPainter::Antialiasing);
  const QColor trace(184, 198, 213);
  p.setPen(QPen(trace, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  const std::array<std::array<QPointF, 4>, 5> traces{{
      {{{8, 40}, {120, 40}, {150, 70}, {230, 70}}},
      {{{600, 40}, {700, 40}, {730, 12}, {874, 12}}},
      {{{16, 645}, {180, 645}, {200, 628}, {480, 628}}},
      {{{496, 650}, {640, 650}, {660, 632}, {874, 632}}},
      {{{812, 80}, {812, 300}, {830, 320}, {830, 700}}},
  }};
  for (const auto& t : traces) {
    QPainterPath path(t[0]);
    for (std::size_t i = 1; i < t.size(); ++i) path.lineTo(t[i]);
    p.drawPath(path);
  }
  p.setPen(QPen(trace, 2));
  p.setBrush(QColor(228, 235, 242));
  for (const auto& t : traces) {
    p.drawEllipse(t.front(), 5, 5);
    p.drawEllipse(t.back(), 5, 5);
  }
  return pixmap;
}

}  // namespace ui
