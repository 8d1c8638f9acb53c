// The window's look on its own: the contrast guard's ratios, labels that
// condense a text too wide for them, captions drawn in a neighbour's font
// under a scale, and the background picture. What is drawn is read back
// from pixels and held against what the toolkit draws the plain way.

#include <QApplication>
#include <QFontMetricsF>
#include <QImage>
#include <QLabel>
#include <QList>
#include <QPainter>
#include <QTest>

#include <cmath>
#include <memory>

#include "ui/look.h"
#include "ui/painted_controls.h"

namespace {

// The columns, first and last, in logical pixels, that hold any pixel of
// `ink` colour (near it: the solid core of a stroke, not its smoothed
// edges) within `box`; {-1, -1} where there is none.
struct Span {
  int first = -1;
  int last = -1;
};

bool Near(const QColor& a, const QColor& b) {
  return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
             std::abs(a.blue() - b.blue()) <
         120;
}

Span InkColumns(const QImage& image, const QRect& box, const QColor& ink) {
  const qreal dpr = image.devicePixelRatio();
  const auto device = [dpr](int v) { return static_cast<int>(std::lround(v * dpr)); };
  Span span;
  for (int x = device(box.left()); x < device(box.right() + 1); ++x) {
    for (int y = device(box.top()); y < device(box.bottom() + 1); ++y) {
      if (Near(image.pixelColor(x, y), ink)) {
        const int logical = static_cast<int>(std::floor(x / dpr));
        if (span.first < 0) span.first = logical;
        span.last = logical;
        break;
      }
    }
  }
  return span;
}

// For each logical column of `box`, whether it holds ink.
QList<bool> InkProfile(const QImage& image, const QRect& box, const QColor& ink) {
  QList<bool> profile;
  for (int x = box.left(); x <= box.right(); ++x) {
    profile << (InkColumns(image, QRect(x, box.top(), 1, box.height()), ink).first >= 0);
  }
  return profile;
}

// An image at the device's ratio, as the window paints.
QImage Blank(QSize size) {
  const qreal dpr = qApp->devicePixelRatio();
  QImage image(size * dpr, QImage::Format_RGB32);
  image.setDevicePixelRatio(dpr);
  image.fill(Qt::white);
  return image;
}

QImage Render(QWidget* w) {
  QImage image = Blank(w->size());
  w->render(&image);
  return image;
}

// A label as the window makes one: boxed, filled, in the body font.
void Dress(QLabel* label, Qt::Alignment align, int indent, int width) {
  label->setFrameShape(QFrame::Box);
  label->setFrameShadow(QFrame::Plain);
  label->setLineWidth(1);
  label->setAlignment(align | Qt::AlignVCenter);
  label->setIndent(indent);
  label->setAutoFillBackground(true);
  QPalette p = label->palette();
  p.setColor(QPalette::Window, Qt::white);
  p.setColor(QPalette::WindowText, Qt::black);
  label->setPalette(p);
  label->setFont(ui::WindowFont(ui::FontRole::Body));
  label->resize(width, 25);
}

enum class Room { ExactFit, PixelShort, ThreeQuarters, Half, Third };

}  // namespace

Q_DECLARE_METATYPE(Room)

class LookTest : public QObject {
  Q_OBJECT

 private slots:
  void contrastRatio_data();
  void contrastRatio();
  void readableKeepsOrMends_data();
  void readableKeepsOrMends();
  void textCondensedJustEnough_data();
  void textCondensedJustEnough();
  void condensedLooksAsAStretchedFont_data();
  void condensedLooksAsAStretchedFont();
  void plainLabelTakesAStretchedFont();
  void captionInANeighboursFontUnderAScale_data();
  void captionInANeighboursFontUnderAScale();
  void backgroundIsTheDiagonalGradient_data();
  void backgroundIsTheDiagonalGradient();
  void backgroundPaintedInPartsIsTheWhole_data();
  void backgroundPaintedInPartsIsTheWhole();
};

// WCAG 2's own figures: the grey that passes 4.5:1 on white by a hair and
// the next grey, which fails by a hair.
void LookTest::contrastRatio_data() {
  QTest::addColumn<QColor>("a");
  QTest::addColumn<QColor>("b");
  QTest::addColumn<double>("ratio");
  // clang-format off
  QTest::newRow("black on white")   << QColor(Qt::black)     << QColor(Qt::white) << 21.0;
  QTest::newRow("white on black")   << QColor(Qt::white)     << QColor(Qt::black) << 21.0;
  QTest::newRow("white on white")   << QColor(Qt::white)     << QColor(Qt::white) << 1.0;
  QTest::newRow("#767676 on white") << QColor(0x76, 0x76, 0x76) << QColor(Qt::white) << 4.54;
  QTest::newRow("#777777 on white") << QColor(0x77, 0x77, 0x77) << QColor(Qt::white) << 4.48;
  QTest::newRow("red on white")     << QColor(Qt::red)       << QColor(Qt::white) << 4.00;
  // clang-format on
}

void LookTest::contrastRatio() {
  QFETCH(QColor, a);
  QFETCH(QColor, b);
  QFETCH(double, ratio);
  QVERIFY2(std::abs(ui::ContrastRatio(a, b) - ratio) < 0.005,
           qPrintable(QString::number(ui::ContrastRatio(a, b))));
}

void LookTest::readableKeepsOrMends_data() {
  QTest::addColumn<QColor>("text");
  QTest::addColumn<QColor>("back");
  QTest::addColumn<bool>("kept");
  // clang-format off
  QTest::newRow("#767676 on white, reads")      << QColor(0x76, 0x76, 0x76) << QColor(Qt::white) << true;
  QTest::newRow("#777777 on white, darkened")   << QColor(0x77, 0x77, 0x77) << QColor(Qt::white) << false;
  QTest::newRow("#777777 on black, reads")      << QColor(0x77, 0x77, 0x77) << QColor(Qt::black) << true;
  QTest::newRow("#5a5a5a on black, lightened")  << QColor(0x5a, 0x5a, 0x5a) << QColor(Qt::black) << false;
  // clang-format on
}

void LookTest::readableKeepsOrMends() {
  QFETCH(QColor, text);
  QFETCH(QColor, back);
  QFETCH(bool, kept);
  const QColor shown = ui::Readable(text, back);
  QCOMPARE(shown == text, kept);
  QVERIFY(ui::ContrastRatio(shown, back) >= ui::kMinimumContrast);
  // Grey stays grey: the hue is kept.
  QCOMPARE(shown.red(), shown.green());
  QCOMPARE(shown.green(), shown.blue());
}

namespace {

void RoomRows() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<int>("align");
  QTest::addColumn<Room>("room");
  const int centre = Qt::AlignHCenter;
  const int left = Qt::AlignLeft;
  // clang-format off
  QTest::newRow("Ibulk centred, exact fit")      << "Ibulk" << centre << Room::ExactFit;
  QTest::newRow("Ibulk centred, a pixel short")  << "Ibulk" << centre << Room::PixelShort;
  QTest::newRow("ROVC1 centred, three quarters") << "ROVC1" << centre << Room::ThreeQuarters;
  QTest::newRow("mA centred, half")              << "mA"    << centre << Room::Half;
  QTest::newRow("1234.5678 left, exact fit")     << "1234.5678" << left << Room::ExactFit;
  QTest::newRow("1234.5678 left, a pixel short") << "1234.5678" << left << Room::PixelShort;
  QTest::newRow("1234.5678 left, three quarters") << "1234.5678" << left << Room::ThreeQuarters;
  QTest::newRow("1234.5678 left, a third")       << "1234.5678" << left << Room::Third;
  // clang-format on
}

// The room a row leaves for its text, in whole pixels.
int RoomFor(Room room, qreal advance) {
  switch (room) {
    case Room::ExactFit:
      return static_cast<int>(std::ceil(advance));
    case Room::PixelShort:
      return static_cast<int>(std::ceil(advance)) - 1;
    case Room::ThreeQuarters:
      return static_cast<int>(std::round(advance * 0.75));
    case Room::Half:
      return static_cast<int>(std::ceil(advance / 2));
    case Room::Third:
      return static_cast<int>(std::round(advance / 3));
  }
  return 0;
}

constexpr int kIndent = 2;

// A FittedLabel of the row's room (its box frame and indent around it)
// with the row's text set to fit; `room` is what it leaves for the text.
std::unique_ptr<ui::FittedLabel> FittedFor(const QString& text, int align, Room r, int* room) {
  const QFont body = ui::WindowFont(ui::FontRole::Body);
  *room = RoomFor(r, QFontMetricsF(body).horizontalAdvance(text));
  const int indent = align == Qt::AlignLeft ? kIndent : 0;
  auto label = std::make_unique<ui::FittedLabel>(nullptr);
  Dress(label.get(), Qt::Alignment(align), indent, *room + 2 + indent);
  ui::SetFittedText(label.get(), text, body);
  return label;
}

}  // namespace

void LookTest::textCondensedJustEnough_data() {
  RoomRows();
}

// Condensed only when too wide, in whole percent, just enough to fit (one
// percent less condensed would not), and never below half width.
void LookTest::textCondensedJustEnough() {
  QFETCH(QString, text);
  QFETCH(int, align);
  QFETCH(Room, room);
  int roomPx = 0;
  const auto label = FittedFor(text, align, room, &roomPx);
  const qreal advance = QFontMetricsF(label->font()).horizontalAdvance(text);
  const qreal scale = label->textScale();
  QCOMPARE(label->text(), text);
  QCOMPARE(label->font(), ui::WindowFont(ui::FontRole::Body));
  if (room == Room::ExactFit) {
    QCOMPARE(scale, 1.0);
    return;
  }
  QVERIFY(scale < 1);
  const qreal percent = std::round(scale * 100);
  QVERIFY(std::abs(scale * 100 - percent) < 1e-9);
  if (room == Room::Third) {
    QCOMPARE(scale, 0.5);
    return;
  }
  QVERIFY2(advance * scale <= roomPx, qPrintable(QString::number(advance * scale)));
  QVERIFY2(advance * (percent + 1) / 100 > roomPx, qPrintable(QString::number(scale)));
}

void LookTest::condensedLooksAsAStretchedFont_data() {
  RoomRows();
}

// The condensed text lies inside the box and where the same text in the
// font stretched by the same percent lies, drawn by QLabel itself.
void LookTest::condensedLooksAsAStretchedFont() {
  QFETCH(QString, text);
  QFETCH(int, align);
  QFETCH(Room, room);
  if (room == Room::Third) QSKIP("clipped by design: no more condensed than half width");
  int roomPx = 0;
  const auto fitted = FittedFor(text, align, room, &roomPx);
  QLabel stretched;
  Dress(&stretched, Qt::Alignment(align), fitted->indent(), fitted->width());
  QFont font = ui::WindowFont(ui::FontRole::Body);
  font.setStretch(static_cast<int>(std::round(fitted->textScale() * 100)));
  stretched.setFont(font);
  stretched.setText(text);

  const QRect inside = fitted->contentsRect();
  const QImage fittedImage = Render(fitted.get());
  const QImage stretchedImage = Render(&stretched);
  const Span drawn = InkColumns(fittedImage, inside, Qt::black);
  const Span expected = InkColumns(stretchedImage, inside, Qt::black);
  // The same strokes in the same columns, give or take a column at their
  // edges.
  const QList<bool> drawnColumns = InkProfile(fittedImage, inside, Qt::black);
  const QList<bool> expectedColumns = InkProfile(stretchedImage, inside, Qt::black);
  int differing = 0;
  for (qsizetype i = 0; i < drawnColumns.size(); ++i) {
    bool matched = false;
    for (qsizetype j = std::max<qsizetype>(0, i - 1);
         j <= std::min<qsizetype>(expectedColumns.size() - 1, i + 1); ++j) {
      matched |= drawnColumns[i] == expectedColumns[j];
    }
    differing += !matched;
  }
  const QString seen = QStringLiteral("drawn %1-%2, stretched font %3-%4, box %5-%6")
                           .arg(drawn.first)
                           .arg(drawn.last)
                           .arg(expected.first)
                           .arg(expected.last)
                           .arg(inside.left())
                           .arg(inside.right());
  QVERIFY2(drawn.first > inside.left() || align == Qt::AlignHCenter, qPrintable(seen));
  QVERIFY2(drawn.first >= inside.left() && drawn.last <= inside.right(), qPrintable(seen));
  QVERIFY2(std::abs(drawn.first - expected.first) <= 2, qPrintable(seen));
  QVERIFY2(std::abs(drawn.last - expected.last) <= 2, qPrintable(seen));
  QVERIFY2(differing <= inside.width() / 10,
           qPrintable(seen + QStringLiteral(", %1 columns differ").arg(differing)));
  // Not condensed further than needed: it spans most of its room, give or
  // take the column that hinting rounds away (Windows' rasterizer does).
  QVERIFY2(drawn.last - drawn.first + 2 >= roomPx * 0.85, qPrintable(seen));
}

// A label that draws its text the plain way is given a stretched font.
void LookTest::plainLabelTakesAStretchedFont() {
  const QFont body = ui::WindowFont(ui::FontRole::Body);
  const QString text = QStringLiteral("Ibulk");
  const int room = static_cast<int>(std::ceil(QFontMetricsF(body).horizontalAdvance(text))) - 1;
  QLabel label;
  Dress(&label, Qt::AlignHCenter, 0, room + 2);
  ui::SetFittedText(&label, text, body);
  QVERIFY(label.font().stretch() < 100);
  QVERIFY(label.font().stretch() >= 50);
  QVERIFY(QFontMetricsF(label.font()).horizontalAdvance(text) <= room);
  // A text that fits takes the plain font back.
  ui::SetFittedText(&label, QStringLiteral("A"), body);
  QCOMPARE(label.font(), body);
}

void LookTest::captionInANeighboursFontUnderAScale_data() {
  QTest::addColumn<QString>("caption");
  QTest::addColumn<int>("pixels");
  QTest::addColumn<QString>("family");
  // clang-format off
  QTest::newRow("the body face, half as large again") << "HIH" << 29 << QString();
  QTest::newRow("the body face, the same size")  << "HIH" << 19 << QString();
  QTest::newRow("another face, half as large again")  << "Wide" << 29 << QStringLiteral("DejaVu Sans");
  // clang-format on
}

// A button's caption lies where its own font, drawn the plain way, puts it.
void LookTest::captionInANeighboursFontUnderAScale() {
  QFETCH(QString, caption);
  QFETCH(int, pixels);
  QFETCH(QString, family);
  QWidget parent;
  parent.setFont(ui::WindowFont(ui::FontRole::Body));
  parent.resize(220, 80);
  ui::PaintedButton button(caption, &parent);
  QFont own = ui::WindowFont(ui::FontRole::Body);
  own.setPixelSize(pixels);
  if (!family.isEmpty()) own.setFamilies({family});
  button.setFont(own);
  QPalette p = button.palette();
  p.setColor(QPalette::Button, Qt::white);
  p.setColor(QPalette::ButtonText, Qt::black);
  button.setPalette(p);
  button.setGeometry(0, 0, 200, 70);

  const QRect inside = button.rect().adjusted(3, 3, -3, -3);
  const Span drawn = InkColumns(Render(&button), inside, Qt::black);
  QImage plain = Blank(button.size());
  {
    QPainter painter(&plain);
    painter.setFont(own);
    painter.setPen(Qt::black);
    painter.drawText(button.rect(), Qt::AlignCenter, button.text());
  }
  const Span expected = InkColumns(plain, inside, Qt::black);
  const QString seen = QStringLiteral("drawn %1-%2, own font %3-%4")
                           .arg(drawn.first)
                           .arg(drawn.last)
                           .arg(expected.first)
                           .arg(expected.last);
  QVERIFY2(expected.first >= 0, qPrintable(seen));
  QVERIFY2(std::abs(drawn.first - expected.first) <= 2, qPrintable(seen));
  QVERIFY2(std::abs(drawn.last - expected.last) <= 2, qPrintable(seen));
}

// The board's colour runs from (236, 241, 246) at the top left corner to
// (208, 219, 230) at the bottom right, along the diagonal: every pixel of a
// line across it, away from the grid and the traces, shows it within one
// level.
void LookTest::backgroundIsTheDiagonalGradient_data() {
  QTest::addColumn<QPoint>("from");
  QTest::addColumn<QPoint>("step");
  QTest::addColumn<int>("count");
  QTest::addColumn<QList<int>>("skipped");  // pairs of first and last step left out
  // clang-format off
  QTest::newRow("along the top")     << QPoint(0, 20)  << QPoint(1, 0) << 882 << QList<int>{695, 745, 860, 881};
  QTest::newRow("along the bottom")  << QPoint(0, 700) << QPoint(1, 0) << 882 << QList<int>{818, 842};
  QTest::newRow("down the left")     << QPoint(20, 0)  << QPoint(0, 1) << 709 << QList<int>{30, 50, 635, 655};
  QTest::newRow("down the right")    << QPoint(860, 0) << QPoint(0, 1) << 709 << QList<int>{2, 22, 622, 642};
  // clang-format on
}

void LookTest::backgroundIsTheDiagonalGradient() {
  QFETCH(QPoint, from);
  QFETCH(QPoint, step);
  QFETCH(int, count);
  QFETCH(QList<int>, skipped);
  QImage image(882, 709, QImage::Format_RGB32);
  image.fill(Qt::black);
  {
    QPainter painter(&image);
    ui::PaintBackground(painter, image.rect());
  }
  int checked = 0;
  for (int i = 0; i < count; ++i) {
    bool skip = false;
    for (qsizetype k = 0; k + 1 < skipped.size(); k += 2)
      skip |= i >= skipped[k] && i <= skipped[k + 1];
    const QPoint point = from + step * i;
    // The grid's lines run every 24 pixels from 8.
    if (skip || point.x() % 24 == 8 || point.y() % 24 == 8) continue;
    const double t = (point.x() * 882.0 + point.y() * 709.0) / (882.0 * 882 + 709.0 * 709);
    const QColor expected(static_cast<int>(std::lround(236 + (208 - 236) * t)),
                          static_cast<int>(std::lround(241 + (219 - 241) * t)),
                          static_cast<int>(std::lround(246 + (230 - 246) * t)));
    const QColor drawn = image.pixelColor(point);
    const QString seen = QStringLiteral("%1,%2: ").arg(point.x()).arg(point.y()) + drawn.name() +
                         QStringLiteral(" against ") + expected.name();
    QVERIFY2(std::abs(drawn.red() - expected.red()) <= 1, qPrintable(seen));
    QVERIFY2(std::abs(drawn.green() - expected.green()) <= 1, qPrintable(seen));
    QVERIFY2(std::abs(drawn.blue() - expected.blue()) <= 1, qPrintable(seen));
    ++checked;
  }
  QVERIFY(checked > count * 3 / 4);
}

// The picture is painted again beneath every control that repaints, only
// within that control's area: each part must be the whole picture's.
void LookTest::backgroundPaintedInPartsIsTheWhole_data() {
  QTest::addColumn<QRect>("area");
  // clang-format off
  QTest::newRow("top left corner")     << QRect(0, 0, 40, 30);
  QTest::newRow("bottom right corner") << QRect(842, 679, 40, 30);
  QTest::newRow("a strip across")      << QRect(0, 352, 882, 1);
  QTest::newRow("a strip down")        << QRect(488, 0, 1, 709);
  QTest::newRow("one pixel")           << QRect(600, 300, 1, 1);
  QTest::newRow("a control's box")     << QRect(264, 152, 57, 25);
  // clang-format on
}

void LookTest::backgroundPaintedInPartsIsTheWhole() {
  QFETCH(QRect, area);
  QImage whole(882, 709, QImage::Format_RGB32);
  whole.fill(Qt::black);
  {
    QPainter painter(&whole);
    ui::PaintBackground(painter, whole.rect());
  }
  QImage part(882, 709, QImage::Format_RGB32);
  part.fill(Qt::black);
  {
    QPainter painter(&part);
    ui::PaintBackground(painter, area);
  }
  QCOMPARE(part.copy(area), whole.copy(area));
  // Nothing outside the area.
  QCOMPARE(part.pixelColor(area.left() > 0 ? 0 : 881, area.top() > 0 ? 0 : 708), QColor(Qt::black));
}

QTEST_MAIN(LookTest)
#include "look_test.moc"
