// The two tool dialogs as a user meets them: what they offer, what they say
// when there is nothing to offer, the keyboard, small screens; the two charts
// drawn from a report. The dialogs are opened from the window's 工具 menu;
// the charts are made from records built with the engine, as the window
// builds them. The PDF is read back in pdf_test.cpp.

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <tuple>

#include "engine/engine.h"
#include "engine/format.h"
#include "report/picks.h"
#include "report/report.h"
#include "tests/ui/window_fixture.h"
#include "ui/advice_dialog.h"
#include "ui/latest_job.h"
#include "ui/report/charge_chart.h"
#include "ui/report/chart_data.h"
#include "ui/report/chart_picture.h"
#include "ui/report/report_dialog.h"
#include "ui/report/temperature_chart.h"
#include "ui/tool_lists.h"

using namespace uitest;

namespace {

struct Design {
  int volts, ampHours;
  double vch, voc, vf;  // % of the battery voltage
  double rp, rset, rs, rovc1;
};
// clang-format off
constexpr Design k12V{12, 12, 85, 125, 117, 10, 11.5, 0.1, 10};
// Float below the charge-enable threshold: Vf 9.6 V beneath Vch 10.2 V.
constexpr Design kFloatBelowEnable{12, 12, 85, 125, 80, 10, 11.5, 0.1, 10};
// clang-format on

// A record as the window leaves it after 计算: the design entered and
// calculated, nothing picked yet.
engine::DesignState Calculated(const Design& d) {
  engine::DesignState s;
  engine::SetBatteryVoltage(s, d.volts);
  engine::SetBatteryCapacity(s, d.ampHours);
  engine::SetSetpointPercent(s, engine::Setpoint::Vch, d.vch);
  engine::SetSetpointPercent(s, engine::Setpoint::Voc, d.voc);
  engine::SetSetpointPercent(s, engine::Setpoint::Vf, d.vf);
  engine::SetInput(s, engine::Input::RP, d.rp);
  engine::SetInput(s, engine::Input::RSET, d.rset);
  engine::SetInput(s, engine::Input::RS, d.rs);
  engine::SetInput(s, engine::Input::ROVC1, d.rovc1);
  const engine::Outcome calculated = engine::Calculate(s);
  if (calculated.refusal) qFatal("the design does not calculate: %s", calculated.refusal->c_str());
  return s;
}

// The same with the advice's best values taken, as "采用" takes them.
engine::DesignState Advised(const Design& d, advisor::Series series = advisor::Series::E96) {
  engine::DesignState s = Calculated(d);
  const report::Advice advice = report::Advise(s, series, 1, 0.25);
  const std::optional<report::Picks> picks = report::PicksOf(advice);
  if (!picks) qFatal("no advice for the design");
  if (report::ApplyPicks(s, *picks).refusal) qFatal("the advice does not back-calculate");
  return s;
}

// The advised design with one pick changed, as "RS1=511" names it.
engine::DesignState Picked(const Design& d, const QString& pick) {
  engine::DesignState s = Advised(d);
  if (pick.isEmpty()) return s;
  const engine::Input input =
      pick.startsWith(QLatin1String("RS1")) ? engine::Input::FRS1 : engine::Input::FRS3;
  if (!engine::SetInput(s, input, pick.section(QLatin1Char('='), 1).toDouble())) {
    qFatal("the pick does not store");
  }
  return s;
}

// The report of an advised design, under the series the advice came from.
report::Report ReportOf(const engine::DesignState& s) {
  report::Settings settings;
  settings.series = advisor::Series::E96;
  report::Built built = report::Build(s, advisor::Judgement{}, settings);
  if (!built.report) qFatal("no report: %s", built.refusal.c_str());
  return std::move(*built.report);
}

// The dialog shows the newest result its worker was asked for.
bool Settled(QDialog* d) {
  if (auto* a = qobject_cast<ui::AdviceDialog*>(d)) return !a->Working();
  if (auto* r = qobject_cast<ui::ReportDialog*>(d)) return !r->Working();
  return true;
}

// With UC3909_SHOT_DIR set, the drawing for a person to look at.
void SaveShot(const QImage& image, const QString& name) {
  const QString dir = qEnvironmentVariable("UC3909_SHOT_DIR");
  if (!dir.isEmpty()) image.save(QDir(dir).filePath(name + QStringLiteral(".png")));
}

QColor Pixel(const QImage& image, QPointF at) {
  return image.pixelColor(static_cast<int>(at.x()), static_cast<int>(at.y()));
}

}  // namespace

class DialogsTest : public WindowFixture {
  Q_OBJECT

 private slots:
  void adviceOffersEverySeriesAndChemistry();
  void adviceTableIsTheAdvice_data();
  void adviceTableIsTheAdvice();
  void emptyAdviceSaysWhy_data();
  void emptyAdviceSaysWhy();
  void overchargePairIsOnlySuggested();
  void reportFollowsThePicksAsTheyStand_data();
  void reportFollowsThePicksAsTheyStand();
  void reportDescribesTheCurrentPicks();
  void reportOffersEveryToleranceAndChemistry();
  void aNewerChangeSupersedesTheRunningOne_data();
  void aNewerChangeSupersedesTheRunningOne();
  void closedWhileWorkingOpensWithTheChange_data();
  void closedWhileWorkingOpensWithTheChange();
  void tabReachesEveryControl_data();
  void tabReachesEveryControl();
  void arrowsMoveInTheAdviceTable();
  void focusedButtonPresses_data();
  void focusedButtonPresses();
  void focusIsVisible_data();
  void focusIsVisible();
  void dialogsFitTheSmallestSize_data();
  void dialogsFitTheSmallestSize();
  void dialogsOpenInsideTheScreen_data();
  void dialogsOpenInsideTheScreen();
  void everyColumnShowsAtOpening_data();
  void everyColumnShowsAtOpening();
  void chargeChartAxesFitEveryLevel_data();
  void chargeChartAxesFitEveryLevel();
  void chargeChartDrawsNothingOutsideItsPanels_data();
  void chargeChartDrawsNothingOutsideItsPanels();
  void temperatureChartShowsTheTable();
  void chartsShowTheirData_data();
  void chartsShowTheirData();
  void aBurstOfJobsRunsOnlyItsLast();

 private:
  // Enters `design` in the window and presses 计算.
  void EnterAndCalculate(const QStringList& design);
  // Opens the dialog from the 工具 menu and runs `act` on it.
  void InAdvice(const std::function<void(QDialog*)>& act);
  void InReport(const std::function<void(QDialog*)>& act);
  template <typename T>
  static T* In(QDialog* d, const char* name) {
    T* w = d->findChild<T*>(QString::fromLatin1(name));
    if (!w) qFatal("no %s in %s", name, qPrintable(d->objectName()));
    return w;
  }
};

void DialogsTest::EnterAndCalculate(const QStringList& design) {
  Run(design);
  Click("Calculate");
  QVERIFY(Find<QAction>("Advise")->isEnabled());
}

void DialogsTest::InAdvice(const std::function<void(QDialog*)>& act) {
  InDialog([this] { Find<QAction>("Advise")->trigger(); }, "AdviceDialog", act);
}

void DialogsTest::InReport(const std::function<void(QDialog*)>& act) {
  QVERIFY(Find<QAction>("Report")->isEnabled());
  InDialog([this] { Find<QAction>("Report")->trigger(); }, "ReportDialog", act);
}

// ---- the advice ------------------------------------------------------------

void DialogsTest::adviceOffersEverySeriesAndChemistry() {
  EnterAndCalculate(kGoodInputs);
  InAdvice([this](QDialog* d) {
    const auto items = [](QComboBox* list) {
      QStringList out;
      for (int i = 0; i < list->count(); ++i) out << list->itemText(i);
      return out;
    };
    QCOMPARE(items(In<QComboBox>(d, "AdviceSeries")),
             (QStringList{"标准值表", "E12", "E24", "E48", "E96", "E192"}));
    QCOMPARE(In<QComboBox>(d, "AdviceSeries")->currentIndex(), 0);
    QCOMPARE(items(In<QComboBox>(d, "AdviceChemistry")),
             (QStringList{"阀控式(AGM)", "胶体", "富液式"}));
    QCOMPARE(In<QComboBox>(d, "AdviceChemistry")->currentIndex(), 0);
    auto* keep = In<QCheckBox>(d, "AdviceKeepRP");
    QCOMPARE(keep->text(), QStringLiteral("保持RS3//RS4接近输入值 (±25%)"));
    QVERIFY(keep->isChecked());
    QVERIFY(In<QLabel>(d, "AdviceReason")->text().isEmpty());
    Shot(d, "advice");
  });
}

void DialogsTest::adviceTableIsTheAdvice_data() {
  QTest::addColumn<int>("series");
  QTest::addColumn<bool>("keep");
  // clang-format off
  QTest::newRow("table, held")  << 0 << true;
  QTest::newRow("E12, held")    << 1 << true;
  QTest::newRow("E48, free")    << 3 << false;
  QTest::newRow("E192, held")   << 5 << true;
  // clang-format on
}

// Each row as the report library's advice gives it, best first and selected,
// after a change of series or of the box.
void DialogsTest::adviceTableIsTheAdvice() {
  QFETCH(int, series);
  QFETCH(bool, keep);
  EnterAndCalculate(kGoodInputs);
  const advisor::Series kSeries[] = {advisor::Series::Table, advisor::Series::E12,
                                     advisor::Series::E24,   advisor::Series::E48,
                                     advisor::Series::E96,   advisor::Series::E192};
  const report::Advice advice = report::Advise(
      window_->state(), kSeries[series], 5, keep ? 0.25 : std::numeric_limits<double>::infinity(),
      {}, advisor::Chemistry::Agm);
  QCOMPARE(advice.dividers.size(), std::size_t{5});
  InAdvice([&](QDialog* d) {
    In<QCheckBox>(d, "AdviceKeepRP")->setChecked(keep);
    In<QComboBox>(d, "AdviceSeries")->setCurrentIndex(series);
    QTRY_VERIFY_WITH_TIMEOUT(Settled(d), kToolResultMs);
    auto* table = In<QTableWidget>(d, "AdviceTable");
    QCOMPARE(table->rowCount(), 5);
    const auto text = [](double v) {
      return QString::fromStdString(engine::format::Shortest(static_cast<float>(v)));
    };
    for (int r = 0; r < 5; ++r) {
      const advisor::DividerChoice& c = advice.dividers[static_cast<std::size_t>(r)];
      const QStringList want{text(c.rs1), text(c.rs2), text(c.rs3), text(c.rs4)};
      QStringList got;
      for (int col = 0; col < 4; ++col) got << table->item(r, col)->text();
      QCOMPARE(got, want);
    }
    QCOMPARE(table->selectionModel()->selectedRows().size(), 1);
    QCOMPARE(table->selectionModel()->selectedRows().front().row(), 0);
    QVERIFY(In<QPushButton>(d, "AdviceApply")->isEnabled());
    QVERIFY(In<QLabel>(d, "AdviceReason")->isHidden());
  });
}

// The table's smallest value is 1 kΩ and its largest 910 kΩ, so RS3//RS4
// lies between 0.5 and 455 kΩ; held within ±25 % of RS3//RS4, an input
// beyond 0.5 / 1.25 = 0.4 or 455 / 0.75 = 606.67 leaves nothing.
void DialogsTest::emptyAdviceSaysWhy_data() {
  QTest::addColumn<QString>("rp");
  QTest::addColumn<bool>("keep");
  QTest::addColumn<bool>("empty");
  // clang-format off
  QTest::newRow("0.4: 1//1 just inside")        << "0.4"   << true  << false;
  QTest::newRow("0.39: below 1//1")             << "0.39"  << true  << true;
  QTest::newRow("0.39 freed")                   << "0.39"  << false << false;
  QTest::newRow("606.6: 910//910 just inside")  << "606.6" << true  << false;
  QTest::newRow("606.7: above 910//910")        << "606.7" << true  << true;
  QTest::newRow("606.7 freed")                  << "606.7" << false << false;
  // clang-format on
}

void DialogsTest::emptyAdviceSaysWhy() {
  QFETCH(QString, rp);
  QFETCH(bool, keep);
  QFETCH(bool, empty);
  QStringList design = kGoodInputs;
  design.replaceInStrings(QStringLiteral("pick:RPVal:10"), QStringLiteral("type:RPVal:") + rp);
  EnterAndCalculate(design);
  InAdvice([&](QDialog* d) {
    In<QCheckBox>(d, "AdviceKeepRP")->setChecked(keep);
    QTRY_VERIFY_WITH_TIMEOUT(Settled(d), kToolResultMs);
    auto* table = In<QTableWidget>(d, "AdviceTable");
    auto* reason = In<QLabel>(d, "AdviceReason");
    QCOMPARE(table->rowCount() == 0, empty);
    QCOMPARE(In<QPushButton>(d, "AdviceApply")->isEnabled(), !empty);
    if (!empty) {
      QVERIFY(reason->text().isEmpty());
      QVERIFY(reason->isHidden());
      return;
    }
    QVERIFY(reason->isVisible());
    // Why, and what to try: free RS3//RS4, or a finer series.
    for (const char* says : {"±25%", "标准值表", "保持RS3//RS4接近输入值", "E96"}) {
      QVERIFY2(reason->text().contains(QString::fromUtf8(says)), qPrintable(reason->text()));
    }
    QVERIFY(reason->heightForWidth(reason->width()) <= reason->height());
    Shot(d, "advice-empty");
  });
}

// ROVC1 = 10.3 kΩ is no table value: with it held, ROVC2 from the table
// misses Ioct by more than the pair of table values does.
void DialogsTest::overchargePairIsOnlySuggested() {
  QStringList design = kGoodInputs;
  design.replaceInStrings(QStringLiteral("pick:ROVC1Val:10"), QStringLiteral("type:ROVC1Val:10.3"));
  EnterAndCalculate(design);
  const engine::DesignState calculated = window_->state();
  const report::Advice advice =
      report::Advise(calculated, advisor::Series::Table, 5, 0.25, {}, advisor::Chemistry::Agm);
  const std::vector<advisor::OverchargeChoice> pair =
      advisor::BestOverchargePair(calculated, advisor::Series::Table, 1);
  QVERIFY(advice.overcharge && !pair.empty());
  QVERIFY(pair.front().error < advice.overcharge->error);
  const auto text = [](double v) {
    return QString::fromStdString(engine::format::Shortest(static_cast<float>(v)));
  };
  InAdvice([&](QDialog* d) {
    const QString shown = In<QLabel>(d, "AdviceOvercharge")->text();
    QVERIFY2(shown.contains(QStringLiteral("若改ROVC1：ROVC1 %1 kΩ，ROVC2 %2 kΩ")
                                .arg(text(pair.front().rovc1), text(pair.front().rovc2))),
             qPrintable(shown));
    QTest::mouseClick(In<QPushButton>(d, "AdviceApply"), Qt::LeftButton);
  });
  // "采用" took the held ROVC1's choice and left ROVC1 as entered.
  QCOMPARE(Text("ROVC2FinaVal"), text(advice.overcharge->rovc2));
  QCOMPARE(Text("ROVC1Val"), QStringLiteral("10.3"));
  QCOMPARE(window_->state().pROVC1, 10.3f);
}

// ---- the report ------------------------------------------------------------

// "设计报告…" is offered in FinalStage whenever the seven picks read as
// positive numbers, before any "反推" too.
void DialogsTest::reportFollowsThePicksAsTheyStand_data() {
  QTest::addColumn<QString>("rs2");
  QTest::addColumn<bool>("offered");
  // clang-format off
  QTest::newRow("4.7")             << "4.7"    << true;
  QTest::newRow("tiny")            << "0.000001" << true;
  QTest::newRow("exponent")        << "1e-3"   << false;
  QTest::newRow("zero")            << "0"      << false;
  QTest::newRow("negative")        << "-4.7"   << false;
  QTest::newRow("empty")           << ""       << false;
  QTest::newRow("not a number")    << "4.7k"   << false;
  QTest::newRow("beyond a single") << "1e39"   << false;
  // clang-format on
}

void DialogsTest::reportFollowsThePicksAsTheyStand() {
  QFETCH(QString, rs2);
  QFETCH(bool, offered);
  EnterAndCalculate(kGoodInputs);
  QVERIFY(!Find<QAction>("Report")->isEnabled());
  Run({"type:RS1FinalVal:51", "pick:RS2FinalVal:4.7", "pick:RS3FinalVal:11", "pick:RS4FinalVal:120",
       "pick:RG1FinalVal:2", "pick:RG2FinalVal:5.1"});
  QVERIFY(!Find<QAction>("Report")->isEnabled());  // six of seven
  Run({"pick:ROVC2FinaVal:220"});
  QVERIFY(Find<QAction>("Report")->isEnabled());
  QVERIFY(!Find<QPushButton>("SaveFinal")->isEnabled());
  Run({"type:RS2FinalVal:" + rs2});
  QCOMPARE(Find<QAction>("Report")->isEnabled(), offered);
  Click("Adjust");
  QVERIFY(!Find<QAction>("Report")->isEnabled());
}

// Picks changed after a "反推": the report works the new ones out, never
// the labels of the last back-calculation. RS1 56 instead of 51 gives
// Vf = 2.3 x (56 + 4.7 + 11) / 11 = 14.9918 V, where 51 gave 13.9464 V.
void DialogsTest::reportDescribesTheCurrentPicks() {
  DesignWithPicks();
  const QString shown = Text("VfFinalVal");
  Run({"pick:RS1FinalVal:56"});
  InReport([&](QDialog* d) {
    const QString text = In<QTextEdit>(d, "ReportView")->toPlainText();
    QVERIFY2(text.contains(QStringLiteral("14.99")), qPrintable(text));
    QVERIFY2(!text.contains(QStringLiteral("13.95")) && !text.contains(QStringLiteral("13.946")),
             qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("未保存的设计")));
  });
  QCOMPARE(Text("VfFinalVal"), shown);  // the window is left as it was
}

void DialogsTest::reportOffersEveryToleranceAndChemistry() {
  DesignWithPicks();
  InReport([&](QDialog* d) {
    auto* tolerance = In<QComboBox>(d, "ReportTolerance");
    auto* chemistry = In<QComboBox>(d, "ReportChemistry");
    QStringList items;
    for (int i = 0; i < tolerance->count(); ++i) items << tolerance->itemText(i);
    QCOMPARE(items, (QStringList{"0.05%", "0.1%", "0.25%", "0.5%", "1%", "2%", "5%"}));
    QCOMPARE(tolerance->currentText(), QStringLiteral("1%"));
    items.clear();
    for (int i = 0; i < chemistry->count(); ++i) items << chemistry->itemText(i);
    QCOMPARE(items, (QStringList{"阀控式(AGM)", "胶体", "富液式"}));
    auto* view = In<QTextEdit>(d, "ReportView");
    QVERIFY(view->isReadOnly());
    QVERIFY(view->toPlainText().contains(QStringLiteral("电阻 ±1%")));
    QVERIFY(view->toPlainText().contains(QStringLiteral("阀控式(AGM)")));
    tolerance->setCurrentIndex(0);
    chemistry->setCurrentIndex(2);
    QTRY_VERIFY_WITH_TIMEOUT(Settled(d), kToolResultMs);
    QVERIFY(view->toPlainText().contains(QStringLiteral("电阻 ±0.05%")));
    QVERIFY(view->toPlainText().contains(QStringLiteral("富液式")));
    QVERIFY(!view->toPlainText().contains(QStringLiteral("阀控式(AGM)")));
    Shot(d, "report");
  });
}

// ---- the worker ------------------------------------------------------------

void DialogsTest::aNewerChangeSupersedesTheRunningOne_data() {
  QTest::addColumn<QString>("dialog");
  QTest::addColumn<QString>("list");
  QTest::addColumn<int>("older");
  QTest::addColumn<int>("newer");
  QTest::addColumn<QString>("olderSays");
  QTest::addColumn<QString>("newerSays");
  // clang-format off
  QTest::newRow("report: 0.05% then 5%")  << "ReportDialog" << "ReportTolerance" << 0 << 6 << "电阻 ±0.05%" << "电阻 ±5%";
  QTest::newRow("report: gel then flooded") << "ReportDialog" << "ReportChemistry" << 1 << 2 << "胶体" << "富液式";
  QTest::newRow("advice: E192 then E24")  << "AdviceDialog" << "AdviceSeries"    << 5 << 2 << "E192" << "E24";
  // clang-format on
}

// Two changes, the second while the first is being worked out: only the
// second's result is ever shown, once, and the dialog answers meanwhile.
void DialogsTest::aNewerChangeSupersedesTheRunningOne() {
  QFETCH(QString, dialog);
  QFETCH(QString, list);
  QFETCH(int, older);
  QFETCH(int, newer);
  QFETCH(QString, olderSays);
  QFETCH(QString, newerSays);
  DesignWithPicks();
  const bool advice = dialog == QLatin1String("AdviceDialog");
  InDialog([&] { Find<QAction>(advice ? "Advise" : "Report")->trigger(); },
           dialog.toLatin1().constData(),
           [&](QDialog* d) {
             QTRY_VERIFY_WITH_TIMEOUT(Settled(d), kToolResultMs);
             // What each shown result says: the report's text, or the
             // series the advice's reason or findings name.
             QStringList shown;
             QMetaObject::Connection seen;
             if (advice) {
               auto* a = qobject_cast<ui::AdviceDialog*>(d);
               seen = connect(a, &ui::AdviceDialog::resultShown, this, [&] {
                 shown << In<QComboBox>(d, "AdviceSeries")->currentText() + QLatin1Char(':') +
                              In<QTableWidget>(d, "AdviceTable")->item(0, 0)->text();
               });
             } else {
               auto* r = qobject_cast<ui::ReportDialog*>(d);
               seen = connect(r, &ui::ReportDialog::resultShown, this,
                              [&] { shown << In<QTextEdit>(d, "ReportView")->toPlainText(); });
             }
             auto* choices = In<QComboBox>(d, list.toLatin1().constData());
             choices->setCurrentIndex(older);
             // The worker takes the older change up before the newer comes.
             QThread::msleep(5);
             choices->setCurrentIndex(newer);
             QVERIFY(!Settled(d));
             QTRY_VERIFY_WITH_TIMEOUT(Settled(d), kToolResultMs);
             QApplication::processEvents();
             disconnect(seen);
             QCOMPARE(shown.size(), 1);
             if (advice) {
               const advisor::Series series = ui::kSeriesChoices[static_cast<std::size_t>(newer)];
               const report::Advice want = report::Advise(window_->state(), series, 5, 0.25);
               QVERIFY(!want.dividers.empty());
               QCOMPARE(shown.front(), newerSays + QLatin1Char(':') +
                                           QString::fromStdString(engine::format::Shortest(
                                               static_cast<float>(want.dividers.front().rs1))));
             } else {
               QVERIFY2(shown.front().contains(newerSays), qPrintable(shown.front()));
               QVERIFY2(!shown.front().contains(olderSays), qPrintable(shown.front()));
             }
           });
}

void DialogsTest::closedWhileWorkingOpensWithTheChange_data() {
  QTest::addColumn<QString>("dialog");
  QTest::addColumn<QString>("list");
  QTest::addColumn<int>("choice");
  QTest::addColumn<QString>("says");
  // clang-format off
  QTest::newRow("report: 5%")   << "ReportDialog" << "ReportTolerance" << 6 << "电阻 ±5%";
  QTest::newRow("advice: E192") << "AdviceDialog" << "AdviceSeries"    << 5 << "E192";
  // clang-format on
}

// A change, and the dialog closed before its result is ready: the window
// goes on, the result lands nowhere, and the dialog opens again on the
// change, worked out, not on what it showed before.
void DialogsTest::closedWhileWorkingOpensWithTheChange() {
  QFETCH(QString, dialog);
  QFETCH(QString, list);
  QFETCH(int, choice);
  QFETCH(QString, says);
  DesignWithPicks();
  const bool advice = dialog == QLatin1String("AdviceDialog");
  const auto open = [&] { Find<QAction>(advice ? "Advise" : "Report")->trigger(); };
  InDialog(open, dialog.toLatin1().constData(), [&](QDialog* d) {
    QTRY_VERIFY_WITH_TIMEOUT(Settled(d), kToolResultMs);
    In<QComboBox>(d, list.toLatin1().constData())->setCurrentIndex(choice);
    QVERIFY(!Settled(d));
    d->reject();
  });
  // Let the worker finish while the dialog is closed.
  QTest::qWait(300);
  InDialog(open, dialog.toLatin1().constData(), [&](QDialog* d) {
    QTRY_VERIFY_WITH_TIMEOUT(Settled(d), kToolResultMs);
    QCOMPARE(In<QComboBox>(d, list.toLatin1().constData())->currentIndex(), choice);
    if (advice) {
      const advisor::Series series = ui::kSeriesChoices[static_cast<std::size_t>(choice)];
      const report::Advice want = report::Advise(window_->state(), series, 5, 0.25);
      QVERIFY(!want.dividers.empty());
      QCOMPARE(In<QTableWidget>(d, "AdviceTable")->item(0, 0)->text(),
               QString::fromStdString(
                   engine::format::Shortest(static_cast<float>(want.dividers.front().rs1))));
    } else {
      const QString text = In<QTextEdit>(d, "ReportView")->toPlainText();
      QVERIFY2(text.contains(says), qPrintable(text));
    }
  });
}

// ---- the keyboard ----------------------------------------------------------

void DialogsTest::tabReachesEveryControl_data() {
  QTest::addColumn<QString>("dialog");
  QTest::addColumn<QStringList>("order");
  // clang-format off
  QTest::newRow("advice") << "AdviceDialog" << QStringList{"AdviceTable", "AdviceApply", "AdviceClose", "AdviceSeries", "AdviceChemistry", "AdviceKeepRP", "AdviceTable"};
  QTest::newRow("report") << "ReportDialog" << QStringList{"ReportTolerance", "ReportChemistry", "ReportExport", "ReportClose", "ReportView", "ReportTolerance"};
  // clang-format on
}

// From the control that has the focus on opening, each Tab one step on,
// round every control and back; Shift+Tab walks the same way back.
void DialogsTest::tabReachesEveryControl() {
  QFETCH(QString, dialog);
  QFETCH(QStringList, order);
  DesignWithPicks();
  InDialog([&] { Find<QAction>(dialog == "AdviceDialog" ? "Advise" : "Report")->trigger(); },
           dialog.toLatin1().constData(),
           [&](QDialog* d) {
             QTRY_VERIFY(d->isActiveWindow());
             QCOMPARE(QApplication::focusWidget()->objectName(), order.front());
             for (qsizetype i = 1; i < order.size(); ++i) {
               QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
               QCOMPARE(QApplication::focusWidget()->objectName(), order[i]);
             }
             for (qsizetype i = order.size() - 2; i >= 0; --i) {
               QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
               QCOMPARE(QApplication::focusWidget()->objectName(), order[i]);
             }
           });
}

void DialogsTest::arrowsMoveInTheAdviceTable() {
  EnterAndCalculate(kGoodInputs);
  InAdvice([](QDialog* d) {
    auto* table = In<QTableWidget>(d, "AdviceTable");
    QTRY_VERIFY(table->hasFocus());
    QTest::keyClick(table, Qt::Key_Down);
    QTest::keyClick(table, Qt::Key_Down);
    QCOMPARE(table->selectionModel()->selectedRows().front().row(), 2);
    QTest::keyClick(table, Qt::Key_Up);
    QCOMPARE(table->selectionModel()->selectedRows().front().row(), 1);
    QVERIFY(table->hasFocus());
  });
}

void DialogsTest::focusedButtonPresses_data() {
  QTest::addColumn<QString>("dialog");
  QTest::addColumn<QString>("button");
  QTest::addColumn<int>("key");
  QTest::addColumn<QString>("result");  // accepted, rejected, or the dialog it opens
  // clang-format off
  QTest::newRow("采用, Enter")           << "AdviceDialog" << "AdviceApply"  << int(Qt::Key_Return) << "accepted";
  QTest::newRow("采用, keypad Enter")    << "AdviceDialog" << "AdviceApply"  << int(Qt::Key_Enter)  << "accepted";
  QTest::newRow("采用, Space")           << "AdviceDialog" << "AdviceApply"  << int(Qt::Key_Space)  << "accepted";
  QTest::newRow("关闭 (advice), Enter")  << "AdviceDialog" << "AdviceClose"  << int(Qt::Key_Return) << "rejected";
  QTest::newRow("关闭 (advice), Space")  << "AdviceDialog" << "AdviceClose"  << int(Qt::Key_Space)  << "rejected";
  QTest::newRow("Enter in the table")    << "AdviceDialog" << "AdviceTable"  << int(Qt::Key_Return) << "accepted";
  QTest::newRow("导出…, Enter")          << "ReportDialog" << "ReportExport" << int(Qt::Key_Return) << "ReportSaveDialog";
  QTest::newRow("导出…, Space")          << "ReportDialog" << "ReportExport" << int(Qt::Key_Space)  << "ReportSaveDialog";
  QTest::newRow("关闭 (report), Enter")  << "ReportDialog" << "ReportClose"  << int(Qt::Key_Return) << "rejected";
  QTest::newRow("关闭 (report), Space")  << "ReportDialog" << "ReportClose"  << int(Qt::Key_Space)  << "rejected";
  QTest::newRow("Enter in a list")       << "ReportDialog" << "ReportTolerance" << int(Qt::Key_Return) << "rejected";
  QTest::newRow("Enter in the text")     << "ReportDialog" << "ReportView"   << int(Qt::Key_Return) << "rejected";
  // clang-format on
}

void DialogsTest::focusedButtonPresses() {
  QFETCH(QString, dialog);
  QFETCH(QString, button);
  QFETCH(int, key);
  QFETCH(QString, result);
  DesignWithPicks();
  QString seen = QStringLiteral("open");
  InDialog([&] { Find<QAction>(dialog == "AdviceDialog" ? "Advise" : "Report")->trigger(); },
           dialog.toLatin1().constData(),
           [&](QDialog* d) {
             connect(d, &QDialog::accepted, d, [&] { seen = QStringLiteral("accepted"); });
             connect(d, &QDialog::rejected, d, [&] { seen = QStringLiteral("rejected"); });
             QWidget* target = In<QWidget>(d, button.toLatin1().constData());
             QTRY_VERIFY(d->isActiveWindow());
             target->setFocus(Qt::TabFocusReason);
             QTRY_VERIFY(target->hasFocus());
             const auto press = [&] {
               QTest::keyClick(target, static_cast<Qt::Key>(key),
                               key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
             };
             if (result.endsWith(QLatin1String("Dialog"))) {
               InDialog(press, result.toLatin1().constData(), [&](QDialog* opened) {
                 seen = opened->objectName();
                 opened->reject();
               });
             } else {
               press();
             }
             if (result == "open") QVERIFY(d->isVisible());
             d->disconnect(d, nullptr, d, nullptr);
           });
  QCOMPARE(seen, result);
}

void DialogsTest::focusIsVisible_data() {
  tabReachesEveryControl_data();
}

// Each control looks different once Tab has brought the focus to it.
void DialogsTest::focusIsVisible() {
  QFETCH(QString, dialog);
  QFETCH(QStringList, order);
  DesignWithPicks();
  InDialog([&] { Find<QAction>(dialog == "AdviceDialog" ? "Advise" : "Report")->trigger(); },
           dialog.toLatin1().constData(),
           [&](QDialog* d) {
             QTRY_VERIFY(d->isActiveWindow());
             // Once round, so that the focus has moved by keyboard.
             for (qsizetype i = 1; i < order.size(); ++i) {
               QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
             }
             for (qsizetype i = 1; i < order.size(); ++i) {
               QWidget* next = In<QWidget>(d, order[i].toLatin1().constData());
               const QImage without = next->grab().toImage();
               QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
               QTRY_VERIFY(next->hasFocus());
               QApplication::processEvents();
               QVERIFY2(next->grab().toImage() != without, qPrintable(order[i]));
             }
           });
}

// ---- small screens ---------------------------------------------------------

void DialogsTest::dialogsFitTheSmallestSize_data() {
  QTest::addColumn<QString>("dialog");
  QTest::newRow("advice") << "AdviceDialog";
  QTest::newRow("report") << "ReportDialog";
}

// Shrunk to 800 x 600, each dialog keeps every control whole and inside it,
// none over another; the report's text wraps rather than scrolls sideways,
// and the charts keep their share.
void DialogsTest::dialogsFitTheSmallestSize() {
  QFETCH(QString, dialog);
  DesignWithPicks();
  InDialog([&] { Find<QAction>(dialog == "AdviceDialog" ? "Advise" : "Report")->trigger(); },
           dialog.toLatin1().constData(),
           [&](QDialog* d) {
             QVERIFY(d->minimumSize().width() <= 800 && d->minimumSize().height() <= 600);
             d->resize(800, 600);
             QTRY_COMPARE(d->size(), QSize(800, 600));
             QApplication::processEvents();
             Shot(d, qPrintable(dialog + "-800x600"));
             QList<QWidget*> controls;
             for (QWidget* w : d->findChildren<QWidget*>()) {
               if (!w->isVisible() || w->objectName().isEmpty() || w->parentWidget() == nullptr)
                 continue;
               if (w->objectName().startsWith(QLatin1String("qt_"))) continue;
               controls << w;
             }
             QVERIFY(controls.size() >= 6);
             for (QWidget* w : controls) {
               const QRect at(w->mapTo(d, QPoint(0, 0)), w->size());
               QVERIFY2(d->rect().contains(at), qPrintable(w->objectName()));
               if (auto* label = qobject_cast<QLabel*>(w); label && label->wordWrap()) {
                 QVERIFY2(label->heightForWidth(label->width()) <= label->height(),
                          qPrintable(w->objectName()));
               } else if (!qobject_cast<QSplitter*>(w)) {
                 const QSize least = w->minimumSizeHint();
                 QVERIFY2(w->width() >= least.width() && w->height() >= least.height(),
                          qPrintable(w->objectName()));
               }
               if (auto* b = qobject_cast<QAbstractButton*>(w)) {
                 QVERIFY2(QFontMetrics(b->font()).horizontalAdvance(b->text()) < b->width(),
                          qPrintable(w->objectName()));
               }
               for (QWidget* v : controls) {
                 if (v == w || v->isAncestorOf(w) || w->isAncestorOf(v)) continue;
                 const QRect other(v->mapTo(d, QPoint(0, 0)), v->size());
                 QVERIFY2(!at.intersects(other),
                          qPrintable(w->objectName() + QStringLiteral(" over ") + v->objectName()));
               }
             }
             if (dialog == "ReportDialog") {
               auto* view = In<QTextEdit>(d, "ReportView");
#ifdef Q_OS_WIN
               // Wine's stand-in for the CJK face is wider than Noto Sans
               // CJK: at 800x600 and scale 1.5 the widest table needs a few
               // pixels more than the view has there, and scrolls by them.
               QVERIFY2(view->horizontalScrollBar()->maximum() <= view->width() / 10,
                        qPrintable(QString::number(view->horizontalScrollBar()->maximum())));
#else
               QCOMPARE(view->horizontalScrollBar()->maximum(), 0);
#endif
               for (const char* chart : {"ChargeChart", "TemperatureChart"}) {
                 QWidget* c = In<QWidget>(d, chart);
                 QVERIFY2(c->width() >= 250 && c->height() >= 150, chart);
               }
             }
           });
}

void DialogsTest::dialogsOpenInsideTheScreen_data() {
  dialogsFitTheSmallestSize_data();
}

// Each dialog opens wholly inside the screen's available area, whatever the
// screen and scale the suite runs on, and can still be resized.
void DialogsTest::dialogsOpenInsideTheScreen() {
  QFETCH(QString, dialog);
  DesignWithPicks();
  InDialog([&] { Find<QAction>(dialog == "AdviceDialog" ? "Advise" : "Report")->trigger(); },
           dialog.toLatin1().constData(),
           [&](QDialog* d) {
             const QRect available = d->screen()->availableGeometry();
             QVERIFY2(available.contains(d->frameGeometry()),
                      qPrintable(QStringLiteral("%1,%2 %3x%4 in %5x%6")
                                     .arg(d->frameGeometry().x())
                                     .arg(d->frameGeometry().y())
                                     .arg(d->frameGeometry().width())
                                     .arg(d->frameGeometry().height())
                                     .arg(available.width())
                                     .arg(available.height())));
             QVERIFY(d->minimumSize() != d->maximumSize());
             for (QPushButton* b : d->findChildren<QPushButton*>()) {
               QVERIFY2(available.contains(QRect(b->mapToGlobal(QPoint(0, 0)), b->size())),
                        qPrintable(b->objectName()));
             }
             Shot(d, qPrintable(dialog + "-open"));
           });
}

void DialogsTest::everyColumnShowsAtOpening_data() {
  QTest::addColumn<QStringList>("design");
  QTest::addColumn<int>("chemistry");
  const auto battery = [](int volts, int ampHours, const char* rs) {
    return QStringList{QStringLiteral("type:VBatParaCom:%1").arg(volts),
                       QStringLiteral("type:AHBatParaCom:%1").arg(ampHours),
                       "pick:RPVal:10",
                       "pick:RSETVal:11.5",
                       QStringLiteral("type:RSVal:%1").arg(rs),
                       "type:ROVC1Val:10"};
  };
  // clang-format off
  QTest::newRow("12 V 12 Ah")      << battery(12, 12, "0.1")   << 0;
  QTest::newRow("24 V 24 Ah")      << battery(24, 24, "0.05")  << 0;
  QTest::newRow("48 V 200 Ah")     << battery(48, 200, "0.01") << 0;
  QTest::newRow("12 V 12 Ah gel")  << battery(12, 12, "0.1")   << 1;
  // clang-format on
}

// On a screen as wide as 1280 at scale 1, each dialog opens showing every
// column of its table whole, no column behind a scroll: the advice's table,
// and the report's widest table. A narrower screen (or a larger scale)
// keeps what dialogsFitTheSmallestSize asks.
void DialogsTest::everyColumnShowsAtOpening() {
  QFETCH(QStringList, design);
  QFETCH(int, chemistry);
  if (QGuiApplication::primaryScreen()->availableGeometry().width() < 1280) {
    QSKIP("the screen is narrower than 1280 logical pixels");
  }
  EnterAndCalculate(design);
  InAdvice([&](QDialog* d) {
    // The chemistry chosen here is the report's too.
    In<QComboBox>(d, "AdviceChemistry")->setCurrentIndex(chemistry);
    QTRY_VERIFY_WITH_TIMEOUT(Settled(d), kToolResultMs);
    QApplication::processEvents();
    auto* table = In<QTableWidget>(d, "AdviceTable");
    QVERIFY(table->rowCount() > 0);
    QCOMPARE(table->horizontalScrollBar()->maximum(), 0);
    Shot(d, qPrintable(QStringLiteral("advice-open-") + QTest::currentDataTag()));
    // The finest series' values, freed, are the widest: the dialog widens.
    In<QComboBox>(d, "AdviceSeries")->setCurrentIndex(5);
    In<QCheckBox>(d, "AdviceKeepRP")->setChecked(false);
    QTRY_VERIFY_WITH_TIMEOUT(Settled(d), kToolResultMs);
    QApplication::processEvents();
    QCOMPARE(table->horizontalScrollBar()->maximum(), 0);
    QVERIFY(d->frameGeometry().right() < d->screen()->availableGeometry().right() + 1);
    In<QComboBox>(d, "AdviceSeries")->setCurrentIndex(0);
    In<QCheckBox>(d, "AdviceKeepRP")->setChecked(true);
    QTRY_VERIFY_WITH_TIMEOUT(Settled(d), kToolResultMs);
    QTest::mouseClick(In<QPushButton>(d, "AdviceApply"), Qt::LeftButton);
  });
  InReport([&](QDialog* d) {
    QTRY_VERIFY_WITH_TIMEOUT(Settled(d), kToolResultMs);
    QApplication::processEvents();
    QCOMPARE(In<QComboBox>(d, "ReportChemistry")->currentIndex(), chemistry);
    auto* view = In<QTextEdit>(d, "ReportView");
    Shot(d, qPrintable(QStringLiteral("report-open-") + QTest::currentDataTag()));
    QCOMPARE(view->horizontalScrollBar()->maximum(), 0);
  });
}

// ---- the charts ------------------------------------------------------------

void DialogsTest::chargeChartAxesFitEveryLevel_data() {
  QTest::addColumn<QString>("pick");     // "RS1=511": a pick instead of the advice's
  QTest::addColumn<bool>("floatBelow");  // the design of Vf below Vch
  QTest::addColumn<QStringList>("offAxis");
  // clang-format off
  QTest::newRow("sound 12 V")             << ""        << false << QStringList{};
  QTest::newRow("Vf below Vch")           << ""        << true  << QStringList{};
  // RS1 ten times too large: every voltage near ten times its request.
  QTest::newRow("RS1 a decade off")       << "RS1=511" << false << QStringList{"Vch", "Voc", "Vf"};
  // RS3 ten times too large: every voltage far beneath its request.
  QTest::newRow("RS3 a decade off")       << "RS3=107" << false << QStringList{"Vch", "Voc", "Vf"};
  // clang-format on
}

// Every level the chart shows lies on its axis, with its band as far as the
// showable range goes and its request; a level off the axis is named and
// marked at the panel's edge with its value.
void DialogsTest::chargeChartAxesFitEveryLevel() {
  QFETCH(QString, pick);
  QFETCH(bool, floatBelow);
  QFETCH(QStringList, offAxis);
  const engine::DesignState s = Picked(floatBelow ? kFloatBelowEnable : k12V, pick);
  const report::Report r = ReportOf(s);
  const ui::ChargeChartData data = ui::ChargeDataOf(r);
  QImage image(900, 700, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  const ui::ChargeChartLayout layout =
      ui::ChargeChart::Draw(painter, QRectF(image.rect()), data, QApplication::font());
  painter.end();
  SaveShot(image, QStringLiteral("chart-") + QString::fromLatin1(QTest::currentDataTag()));
  QCOMPARE(layout.offAxis, std::vector<QString>(offAxis.begin(), offAxis.end()));
  const auto on = [](const ui::chart::Axis& a, double v) { return v >= a.low && v <= a.high; };
  for (const auto& [levels, axis, box] : {std::tuple{&data.volts, layout.voltAxis, layout.volts},
                                          std::tuple{&data.amps, layout.ampAxis, layout.amps}}) {
    for (const ui::ChartLevel& l : *levels) {
      QVERIFY2(on(axis, l.requested), qPrintable(l.name));
      const auto mark =
          std::find_if(layout.marks.begin(), layout.marks.end(), [&](const ui::chart::Mark& m) {
            return m.text.contains(l.name + QLatin1Char(' ') + l.valueText);
          });
      QVERIFY2(mark != layout.marks.end(), qPrintable(l.name));
      QVERIFY2(mark->placed.top() >= box.top() - 0.5 && mark->placed.bottom() <= box.bottom() + 0.5,
               qPrintable(l.name));
      if (offAxis.contains(l.name)) {
        QVERIFY(!on(axis, l.value));
        QVERIFY2(
            mark->text.startsWith(l.value > axis.high ? QStringLiteral("↑") : QStringLiteral("↓")),
            qPrintable(mark->text));
        continue;
      }
      QVERIFY2(on(axis, l.value) && on(axis, l.low) && on(axis, l.high), qPrintable(l.name));
    }
    // The ticks run from one end of the axis to the other at one step.
    QCOMPARE(axis.ticks.front(), axis.low);
    QVERIFY(std::abs(axis.ticks.back() - axis.high) < axis.step * 1e-9);
  }
  // Vf below Vch: the float line is drawn in the voltage panel, beneath Vch's.
  if (floatBelow) {
    QVERIFY(data.volts[2].value < data.volts[0].value);
    QVERIFY(data.volts[2].value > layout.voltAxis.low);
  }
}

void DialogsTest::chargeChartDrawsNothingOutsideItsPanels_data() {
  chargeChartAxesFitEveryLevel_data();
}

// Drawn into an image: the gap between the panels and the margins around
// them stay white except where a text was placed.
void DialogsTest::chargeChartDrawsNothingOutsideItsPanels() {
  QFETCH(QString, pick);
  QFETCH(bool, floatBelow);
  const engine::DesignState s = Picked(floatBelow ? kFloatBelowEnable : k12V, pick);
  const ui::ChargeChartData data = ui::ChargeDataOf(ReportOf(s));
  for (const QSize size : {QSize(900, 700), QSize(420, 300)}) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    const ui::ChargeChartLayout layout =
        ui::ChargeChart::Draw(painter, QRectF(image.rect()), data, QApplication::font());
    painter.end();
    // The strip between the panels, and the strip right of them outside the
    // placed texts, less a pixel for the frames' antialiasing.
    const QRectF gap(layout.volts.left() + 1, layout.volts.bottom() + 2, layout.volts.width() - 2,
                     layout.amps.top() - layout.volts.bottom() - 4);
    QVERIFY(gap.height() > 4);
    for (double y = gap.top(); y < gap.bottom(); y += 1) {
      for (double x = gap.left(); x < gap.right(); x += 1) {
        QVERIFY2(Pixel(image, {x, y}) == QColor(Qt::white),
                 qPrintable(QStringLiteral("%1,%2 in the gap").arg(x).arg(y)));
      }
    }
    for (const QRectF& box : {layout.volts, layout.amps}) {
      for (double y = box.top() + 1; y < box.bottom() - 1; y += 1) {
        for (double x = box.right() + 2; x < image.width(); x += 1) {
          const bool text =
              std::any_of(layout.marks.begin(), layout.marks.end(), [&](const ui::chart::Mark& m) {
                return m.placed.adjusted(-1, -1, 1, 1).contains(x, y);
              });
          if (!text) {
            QVERIFY2(Pixel(image, {x, y}) == QColor(Qt::white),
                     qPrintable(QStringLiteral("%1,%2 right of a panel").arg(x).arg(y)));
          }
        }
      }
    }
    // Every text inside the chart.
    for (const ui::chart::Mark& m : layout.marks) {
      QVERIFY2(QRectF(image.rect()).contains(m.placed),
               qPrintable(QStringLiteral("%1 at %2,%3 %4x%5")
                              .arg(m.text)
                              .arg(m.placed.x())
                              .arg(m.placed.y())
                              .arg(m.placed.width())
                              .arg(m.placed.height())));
    }
  }
}

// The three set-points at the table's temperatures, the chemistry's float
// and over-charge windows moved by its coefficient, all on the axis.
void DialogsTest::temperatureChartShowsTheTable() {
  const report::Report r = ReportOf(Advised(k12V));
  const ui::TemperatureChartData data = ui::TemperatureDataOf(r);
  QCOMPARE(data.celsius, (std::vector<double>{0, 10, 25, 40, 50}));
  QCOMPARE(data.lines.size(), std::size_t{3});
  QCOMPARE(data.windows.size(), std::size_t{2});
  // AGM, 6 cells: float 2.25-2.30 V and over-charge 2.385-2.485 V per cell
  // at 25 °C, -3 mV/°C per cell.
  QCOMPARE(data.windows[1].low, 2.25 * 6);
  QCOMPARE(data.windows[1].high, 2.30 * 6);
  QCOMPARE(data.windows[0].low, 2.385 * 6);
  QCOMPARE(data.windows[0].slope, -0.003 * 6);
  QImage image(800, 500, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  const ui::TemperatureChartLayout layout =
      ui::TemperatureChart::Draw(painter, QRectF(image.rect()), data, QApplication::font());
  painter.end();
  SaveShot(image, QStringLiteral("temperature-chart"));
  const ui::chart::Axis& axis = layout.voltAxis;
  for (const ui::TemperatureLine& l : data.lines) {
    for (double v : l.volts) QVERIFY2(v >= axis.low && v <= axis.high, qPrintable(l.name));
    QVERIFY(l.requested >= axis.low && l.requested <= axis.high);
  }
  for (const ui::TemperatureWindow& w : data.windows) {
    for (double t : {0.0, 50.0}) {
      QVERIFY(w.low + w.slope * (t - 25) >= axis.low);
      QVERIFY(w.high + w.slope * (t - 25) <= axis.high);
    }
  }
  QCOMPARE(layout.celsiusAxis.ticks, data.celsius);
  QCOMPARE(layout.marks.size(), std::size_t{5});
  for (const ui::chart::Mark& m : layout.marks) {
    QVERIFY2(m.placed.top() >= layout.plot.top() - 0.5 &&
                 m.placed.bottom() <= layout.plot.bottom() + 0.5,
             qPrintable(m.text));
  }
}

void DialogsTest::chartsShowTheirData_data() {
  QTest::addColumn<bool>("charge");
  QTest::newRow("charge cycle") << true;
  QTest::newRow("temperature") << false;
}

// A chart on screen shows what drawing its data at its size shows: after new
// data, after a resize, and from a picture drawn on the worker only while it
// was drawn for the chart's size.
void DialogsTest::chartsShowTheirData() {
  QFETCH(bool, charge);
  const engine::DesignState s = Advised(k12V);
  const auto reportFor = [&](std::size_t chemistry, double tolerance) {
    advisor::Judgement j;
    j.chemistry = ui::kChemistryChoices[chemistry];
    j.tolerances.resistor = tolerance;
    report::Settings settings;
    settings.series = advisor::Series::E96;
    return std::move(*report::Build(s, j, settings).report);
  };
  const report::Report a = reportFor(0, 0.01);
  const report::Report b = reportFor(1, 0.001);
  std::unique_ptr<QWidget> chart;
  if (charge) {
    chart = std::make_unique<ui::ChargeChart>();
  } else {
    chart = std::make_unique<ui::TemperatureChart>();
  }
  // The chart's data and the picture, if any, the worker drew of it.
  const auto set = [&](const report::Report& r, std::optional<ui::ChartPicture::Key> drawnFor) {
    if (auto* c = qobject_cast<ui::ChargeChart*>(chart.get())) {
      const ui::ChargeChartData data = ui::ChargeDataOf(r);
      if (!drawnFor) return c->SetData(data);
      c->SetData(data, ui::ChargeChart::Picture(*drawnFor, data), *drawnFor);
    } else {
      auto* t = qobject_cast<ui::TemperatureChart*>(chart.get());
      const ui::TemperatureChartData data = ui::TemperatureDataOf(r);
      if (!drawnFor) return t->SetData(data);
      t->SetData(data, ui::TemperatureChart::Picture(*drawnFor, data), *drawnFor);
    }
  };
  const auto drawn = [&](const report::Report& r) {
    const qreal scale = chart->devicePixelRatioF();
    QImage image((QSizeF(chart->size()) * scale).toSize(), QImage::Format_RGB32);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(chart->font());
    const QRectF area(QPointF(0, 0), QSizeF(chart->size()));
    if (charge) {
      ui::ChargeChart::Draw(painter, area, ui::ChargeDataOf(r), chart->font());
    } else {
      ui::TemperatureChart::Draw(painter, area, ui::TemperatureDataOf(r), chart->font());
    }
    return image;
  };
  const auto shown = [&] { return chart->grab().toImage().convertToFormat(QImage::Format_RGB32); };
  chart->resize(420, 300);
  chart->show();
  QVERIFY(QTest::qWaitForWindowExposed(chart.get()));
  set(a, std::nullopt);
  QCOMPARE(shown(), drawn(a));
  set(b, std::nullopt);
  QCOMPARE(shown(), drawn(b));
  const ui::ChartPicture::Key before = ui::ChartPicture::KeyOf(*chart);
  chart->resize(380, 260);
  QCOMPARE(shown(), drawn(b));
  set(a, before);
  QCOMPARE(shown(), drawn(a));
  set(b, ui::ChartPicture::Detached(ui::ChartPicture::KeyOf(*chart)));
  QCOMPARE(shown(), drawn(b));
}

// A job posted while the one before it waits out its hold-off takes its
// place, so that one never runs; settling starts the newest at once.
void DialogsTest::aBurstOfJobsRunsOnlyItsLast() {
  QObject receiver;
  std::atomic<int> olderRan{0};
  int shown = 0;
  {
    ui::LatestJob job(&receiver, std::chrono::milliseconds(300));
    job.Post<int>(
        [&] {
          ++olderRan;
          return 1;
        },
        [&](int r) { shown = r; });
    QThread::msleep(30);
    job.Post<int>([] { return 2; }, [&](int r) { shown = r; });
    QTRY_COMPARE(shown, 2);
    QCOMPARE(olderRan.load(), 0);
  }
  ui::LatestJob job(&receiver, std::chrono::hours(1));
  job.Post<int>([] { return 3; }, [&](int r) { shown = r; });
  QVERIFY(job.Settle(5000));
  QCOMPARE(shown, 3);
}

QTEST_MAIN(DialogsTest)
#include "dialogs_test.moc"
