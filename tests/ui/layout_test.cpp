// The window as laid out: start-up state, texts that read and fit, the
// background picture, the greyed look of disabled controls.

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

#include <algorithm>

#include "tests/ui/window_fixture.h"
#include "ui/painted_controls.h"

using namespace uitest;

namespace {

// What a control draws, read from its pixels: its face at `facePoint`, and
// the text's colour, taken as the pixel within `textBox` least like the face
// (a bold stroke has a solid core). Points are in the control's own
// coordinates; the grab is at the device's ratio.
struct Drawn {
  QColor face;
  QColor text;
};

Drawn Measure(QWidget* w, QPoint facePoint, QRect textBox) {
  const QImage img = w->grab().toImage();
  const qreal dpr = img.devicePixelRatio();
  const QColor face = img.pixelColor(int(facePoint.x() * dpr), int(facePoint.y() * dpr));
  QColor text = face;
  int farthest = -1;
  for (int y = int(textBox.top() * dpr); y < int((textBox.bottom() + 1) * dpr); ++y) {
    for (int x = int(textBox.left() * dpr); x < int((textBox.right() + 1) * dpr); ++x) {
      const QColor c = img.pixelColor(x, y);
      const int dr = c.red() - face.red(), dg = c.green() - face.green(),
                db = c.blue() - face.blue();
      if (dr * dr + dg * dg + db * db > farthest) {
        farthest = dr * dr + dg * dg + db * db;
        text = c;
      }
    }
  }
  return {face, text};
}

}  // namespace

class LayoutTest : public WindowFixture {
  Q_OBJECT

 private slots:
  void startUpState();
  void everyTextReadsAndFits();
  void backgroundPicture();
  void disabledControlsLookGreyed_data();
  void disabledControlsLookGreyed();
};

void LayoutTest::startUpState() {
  QCOMPARE(window_->windowTitle(), QStringLiteral("UC3909参数设计"));
  QWidget* client = window_->centralWidget();
  QCOMPARE(client->size(), QSize(831, 657));
  // In proportion at any scale factor (the suite also runs at 2): the client
  // area is 831 x 657 device-independent pixels, drawn at the device's ratio.
  QCOMPARE(client->grab().size(), (QSizeF(831, 657) * client->devicePixelRatioF()).toSize());
  QCOMPARE(window_->minimumSize(), window_->maximumSize());
  QVERIFY(!(window_->windowFlags() & Qt::WindowMaximizeButtonHint));
  QVERIFY((window_->windowFlags() & Qt::WindowType_Mask) == Qt::Tool);

  QCOMPARE(Text("UNIT(3)"), QStringLiteral("AH"));
  QCOMPARE(Text("UNIT(2)"), QStringLiteral("V"));
  for (const char* name :
       {"VBatParaCom", "AHBatParaCom", "RSETVal", "RSVal", "RPVal", "ROVC1Val", "VchInitPer",
        "VocInitPer", "VfInitPer", "ItcInitPer", "IoctInitPer", "IbulkInitPer"}) {
    QVERIFY2(Text(name) == QStringLiteral("输入"), name);
  }
  for (const char* name : kFinalLists) QVERIFY2(Text(name).isEmpty(), name);
  for (const char* name : kResultLabels) QVERIFY2(Text(name).trimmed().isEmpty(), name);

  // List contents, from the standard value table and the fixed lists.
  auto items = [this](const char* name) {
    QStringList texts;
    auto* c = Find<QComboBox>(name);
    for (int i = 0; i < c->count(); ++i) texts << c->itemText(i);
    return texts;
  };
  QCOMPARE(items("VBatParaCom"), (QStringList{"6", "12", "24", "48", "76"}));
  QCOMPARE(items("AHBatParaCom"), (QStringList{"6", "12", "24", "48"}));
  QCOMPARE(items("RSETVal"), QStringList{"11.5"});
  QCOMPARE(items("RSVal"), QStringList{"0.1"});
  for (const char* name : {"RPVal", "ROVC1Val", "RS1FinalVal", "RS2FinalVal", "RS3FinalVal",
                           "RS4FinalVal", "RG1FinalVal", "RG2FinalVal", "ROVC2FinaVal"}) {
    const QStringList t = items(name);
    QCOMPARE(t.size(), 58);
    QCOMPARE(t[0], QStringLiteral("1"));
    QCOMPARE(t[3], QStringLiteral("4.7"));
    QCOMPARE(t[11], QStringLiteral("11.5"));
    QCOMPARE(t[12], QStringLiteral("12"));
    QCOMPARE(t[54], QStringLiteral("681"));
    QCOMPARE(t[57], QStringLiteral("910"));
    QCOMPARE(Find<QComboBox>(name)->insertPolicy(), QComboBox::NoInsert);
  }
  CheckStage(false);
  QVERIFY(!Find<QPushButton>("SaveFinal")->isEnabled());

  // The public shape: classes and menu actions by name.
  for (const char* f : {"Frame1", "Frame3", "Frame4", "Frame5", "Frame6", "Frame7", "Frame8",
                        "Frame9", "CharParaInit", "CharParaFina"}) {
    Find<QGroupBox>(f);
  }
  for (const char* l : {"Image1", "Label19", "UNIT(27)", "Label6(10)", "Label4(4)", "RS1Final"}) {
    Find<QLabel>(l);
  }
  for (const char* l : {"Line1", "Line2", "Line3"}) Find<QFrame>(l);
  QCOMPARE(Find<QAction>("Help")->text(), QStringLiteral("使用说明"));
  QCOMPARE(Find<QAction>("End")->text(), QStringLiteral("退出"));
  // The two commands, then the "工具" menu.
  const QList<QAction*> bar = window_->menuBar()->actions();
  QCOMPARE(bar.size(), 3);
  QCOMPARE(bar[0], Find<QAction>("Help"));
  QCOMPARE(bar[1], Find<QAction>("End"));
  QCOMPARE(bar[2], Find<QMenu>("Tools")->menuAction());
  QCOMPARE(Find<QGroupBox>("CharParaInit")->geometry(), QRect(216, 88, 249, 257));
  QCOMPARE(Find<QWidget>("ROVC2FinaVal")->geometry(), QRect(168, 56, 89, 27));
}

// Every enabled text against what is behind it, in both stages (a disabled
// control is greyed instead: WCAG 2 exempts inactive controls from the
// contrast floor, and disabledControlsLookGreyed checks that look); and no
// caption wider than its box, enabled or not.
void LayoutTest::everyTextReadsAndFits() {
  auto check = [this] {
    const QList<QWidget*> all = window_->centralWidget()->findChildren<QWidget*>();
    int checked = 0;
    for (QWidget* w : all) {
      if (w->objectName().isEmpty() || w->objectName() == "Image1" || w->objectName() == "Label19")
        continue;
      const QPalette::ColorGroup g = w->isEnabled() ? QPalette::Active : QPalette::Disabled;
      const QPalette p = w->palette();
      QColor back;
      QColor text;
      if (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w)) {
        back = p.color(g, QPalette::Base);
        text = p.color(g, QPalette::Text);
      } else if (qobject_cast<QPushButton*>(w)) {
        back = p.color(g, QPalette::Button);
        text = p.color(g, QPalette::ButtonText);
        // The style sheet paints the palette's back colour.
        const QImage img = w->grab().toImage();
        QCOMPARE(img.pixelColor(img.width() / 2, 4).rgb(), back.rgb());
      } else if (qobject_cast<QLabel*>(w) || qobject_cast<QGroupBox*>(w)) {
        QWidget* filler = w;
        while (filler && !filler->autoFillBackground()) filler = filler->parentWidget();
        QVERIFY(filler);
        back = filler->palette().color(g, QPalette::Window);
        text = p.color(g, QPalette::WindowText);
      } else {
        continue;
      }
      ++checked;
      QVERIFY2(!w->isEnabled() || Contrast(text, back) >= 4.5,
               qPrintable(QStringLiteral("%1: %2 on %3, %4:1")
                              .arg(w->objectName(), text.name(), back.name())
                              .arg(Contrast(text, back))));
      if (auto* l = qobject_cast<QLabel*>(w)) {
        const int room =
            l->contentsRect().width() - ((l->alignment() & Qt::AlignLeft) ? l->indent() : 0);
        // A label that condenses its text draws it under a horizontal scale.
        const auto* fitted = dynamic_cast<const ui::FittedLabel*>(l);
        const qreal drawn = QFontMetricsF(l->font()).horizontalAdvance(l->text()) *
                            (fitted ? fitted->textScale() : 1.0);
        QVERIFY2(
            drawn <= room,
            qPrintable(QStringLiteral("%1: %2 in %3").arg(l->objectName()).arg(drawn).arg(room)));
        QVERIFY(l->font().bold());
      }
      if (auto* b = qobject_cast<QPushButton*>(w)) {
        QVERIFY(QFontMetrics(b->font()).horizontalAdvance(b->text()) + 8 <= b->width());
      }
    }
    QVERIFY(checked > 100);
  };
  // Start-up, then FinalStage with results shown, then back.
  Run({"pick:VBatParaCom:12", "pick:AHBatParaCom:12", "pick:RPVal:10", "pick:RSETVal:11.5",
       "pick:RSVal:0.1", "pick:ROVC1Val:10"});
  check();
  Click("Calculate");
  for (const char* l : kFinalLists) Run({QStringLiteral("pick:%1:910").arg(l)});
  Click("Reverse");
  check();
  Click("Adjust");
  check();

  // Fonts: bold, at the layout's sizes (14.25 pt, 15 pt, 26.25 pt at 96 dpi).
  QCOMPARE(Find<QLabel>("VchInit")->font().pixelSize(), 19);
  QCOMPARE(Find<QPushButton>("Calculate")->font().pixelSize(), 20);
  QCOMPARE(Find<QLabel>("Label19")->font().pixelSize(), 35);
  QVERIFY(QFontInfo(Find<QLabel>("VchInit")->font()).family().contains("CJK") ||
          QFontInfo(Find<QLabel>("VchInit")->font()).family().contains("宋"));
}

void LayoutTest::backgroundPicture() {
  auto* picture = Find<QLabel>("Image1");
  QCOMPARE(picture->geometry(), QRect(0, 0, 882, 709));
  // What the picture draws, at the device's ratio: the whole 882 x 709 at any
  // scale factor, and a picture, not the client area's plain back.
  const QPixmap drawn = picture->grab();
  QCOMPARE(drawn.deviceIndependentSize().toSize(), QSize(882, 709));
  QCOMPARE(drawn.devicePixelRatio(), picture->devicePixelRatioF());
  const QImage img = drawn.toImage();
  QVERIFY(img.pixelColor(0, 0) != window_->centralWidget()->palette().color(QPalette::Window));
  // Light enough for dark text anywhere on it (sampled every 5 pixels).
  const QColor windowText = QApplication::palette().color(QPalette::WindowText);
  for (int y = 0; y < img.height(); y += 5) {
    for (int x = 0; x < img.width(); x += 5) {
      QVERIFY2(
          Contrast(windowText, img.pixelColor(x, y)) >= 4.5,
          qPrintable(QStringLiteral("%1,%2: %3").arg(x).arg(y).arg(img.pixelColor(x, y).name())));
    }
  }
  QCOMPARE(picture->parentWidget(), window_->centralWidget());  // cut off by the client area
  // Beneath everything: the first child in stacking order.
  QCOMPARE(window_->centralWidget()->children().indexOf(picture), 0);
  // The banner sits on the picture: its text must read on every pixel.
  auto* banner = Find<QLabel>("Label19");
  QVERIFY(!banner->autoFillBackground());
  QVERIFY(banner->width() >= QFontMetrics(banner->font()).horizontalAdvance(banner->text()));
  const QColor text = banner->palette().color(QPalette::WindowText);
  const qreal dpr = drawn.devicePixelRatio();
  double worst = 21;
  for (int y = banner->y(); y < banner->y() + banner->height(); ++y) {
    for (int x = banner->x(); x < banner->x() + banner->width(); ++x) {
      worst = std::min(worst, Contrast(text, img.pixelColor(int(x * dpr), int(y * dpr))));
    }
  }
  QVERIFY2(worst >= 4.5, qPrintable(QString::number(worst)));
}

// A disabled control draws greyed, as the stages need it to: each control
// is grabbed in InitStage and in FinalStage (保存 after 反推) and its pixels
// measured. Enabled text keeps the 4.5:1 floor on its face; disabled text is
// faint on its own face (under 3:1, over 1.8:1 so it still reads as a shape)
// and far from the enabled text colour; a list that shows no text must
// still change its face.
void LayoutTest::disabledControlsLookGreyed_data() {
  QTest::addColumn<QString>("control");
  QTest::addColumn<bool>("enabledFirst");  // enabled in InitStage, disabled in FinalStage
  QTest::addColumn<bool>("showsText");

  // clang-format off
  QTest::newRow("计算")                  << "Calculate"    << true  << true;
  QTest::newRow("调整")                  << "Adjust"       << false << true;
  QTest::newRow("反推")                  << "Reverse"      << false << true;
  QTest::newRow("导入")                  << "ImportInit"   << true  << true;
  QTest::newRow("保存")                  << "SaveFinal"    << false << true;
  QTest::newRow("a list with its text")  << "VBatParaCom"  << true  << true;
  QTest::newRow("a percentage field")    << "VchInitPer"   << true  << true;
  QTest::newRow("an empty final list")   << "RS1FinalVal"  << false << false;
  QTest::newRow("the empty ROVC2 list")  << "ROVC2FinaVal" << false << false;
  // clang-format on
}

void LayoutTest::disabledControlsLookGreyed() {
  QFETCH(QString, control);
  QFETCH(bool, enabledFirst);
  QFETCH(bool, showsText);
  const QByteArray name = control.toUtf8();
  QWidget* w = Find<QWidget>(name.constData());
  auto measure = [w] {
    if (qobject_cast<QPushButton*>(w)) {
      // Inside the frame (two pixels when focused), around the centred caption.
      return Measure(w, QPoint(4, 4), w->rect().adjusted(4, 4, -4, -4));
    }
    // Text is left-aligned in a field or a list's line edit: the face is
    // read at its right end, which a short text never reaches.
    auto* list = qobject_cast<QComboBox*>(w);
    const QRect edit = list ? list->lineEdit()->geometry() : w->rect().adjusted(2, 2, -2, -2);
    return Measure(w, QPoint(edit.right() - 3, edit.center().y()), edit);
  };

  Run({"pick:VBatParaCom:12", "pick:AHBatParaCom:12", "pick:RPVal:10", "pick:RSETVal:11.5",
       "pick:RSVal:0.1", "pick:ROVC1Val:10"});
  QCOMPARE(w->isEnabled(), enabledFirst);
  const Drawn init = measure();
  Click("Calculate");
  if (control == "SaveFinal") {
    for (const char* l : kFinalLists) Run({QStringLiteral("pick:%1:10").arg(l)});
    Click("Reverse");
  }
  QCOMPARE(w->isEnabled(), !enabledFirst);
  const Drawn final = measure();

  const Drawn& on = enabledFirst ? init : final;
  const Drawn& off = enabledFirst ? final : init;
  const QString seen = QStringLiteral("enabled %1 on %2, disabled %3 on %4")
                           .arg(on.text.name(), on.face.name(), off.text.name(), off.face.name());
  if (showsText) {
    QVERIFY2(Contrast(on.text, on.face) >= 4.5, qPrintable(seen));
    QVERIFY2(Contrast(off.text, off.face) < 3.0, qPrintable(seen));
    QVERIFY2(Contrast(off.text, off.face) > 1.8, qPrintable(seen));
    QVERIFY2(Contrast(on.text, off.text) >= 2.0, qPrintable(seen));
  } else {
    QVERIFY2(Contrast(on.face, off.face) >= 1.3, qPrintable(seen));
  }
}

QTEST_MAIN(LayoutTest)
#include "layout_test.moc"
