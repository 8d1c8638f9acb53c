// The charts' value axes: steps of 1, 2 or 5 times a power of ten, ticks
// that cover the range, and tick texts in plain decimals.

#include <QStringList>
#include <QTest>

#include "ui/report/chart_axis.h"

class ChartAxisTest : public QObject {
  Q_OBJECT

 private slots:
  void ticksAtRoundSteps_data();
  void ticksAtRoundSteps();
};

void ChartAxisTest::ticksAtRoundSteps_data() {
  QTest::addColumn<double>("low");
  QTest::addColumn<double>("high");
  QTest::addColumn<int>("maxTicks");
  QTest::addColumn<double>("step");
  QTest::addColumn<QString>("ticks");
  // clang-format off
  QTest::newRow("a 36 V temperature chart") << 31.0    << 49.0    << 6 << 5.0     << "30 35 40 45 50";
  QTest::newRow("five, not two and a half") << 0.0     << 10.0    << 5 << 5.0     << "0 5 10";
  QTest::newRow("milliamps as amps")        << 0.0012  << 0.0038  << 6 << 0.001   << "0.001 0.002 0.003 0.004";
  QTest::newRow("tens of thousands")        << 0.0     << 48000.0 << 5 << 20000.0 << "0 20000 40000 60000";
  QTest::newRow("across zero")              << -3.0    << 7.0     << 6 << 5.0     << "-5 0 5 10";
  QTest::newRow("one value widened")        << 12.0    << 12.0    << 5 << 0.5     << "11 11.5 12 12.5 13";
  // clang-format on
}

void ChartAxisTest::ticksAtRoundSteps() {
  QFETCH(double, low);
  QFETCH(double, high);
  QFETCH(int, maxTicks);
  QFETCH(double, step);
  QFETCH(QString, ticks);
  const ui::chart::Axis axis = ui::chart::FitAxis(low, high, maxTicks);
  QCOMPARE(axis.step, step);
  QStringList texts;
  for (double v : axis.ticks) texts << ui::chart::TickText(axis, v);
  QCOMPARE(texts.join(QLatin1Char(' ')), ticks);
  QVERIFY(axis.low <= low && axis.high >= high);
}

QTEST_APPLESS_MAIN(ChartAxisTest)
#include "chart_axis_test.moc"
