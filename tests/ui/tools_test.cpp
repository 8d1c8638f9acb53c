// The "工具" menu: its commands follow the stages; the advice and the report.

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

#include <functional>
#include <limits>

#include <QLineEdit>
#include <QMap>

#include "advisor/advisor.h"
#include "engine/engine.h"
#include "report/design_file.h"
#include "report/report.h"
#include "tests/ui/window_fixture.h"

using namespace uitest;

class ToolsTest : public WindowFixture {
  Q_OBJECT

 private slots:
  void toolsFollowTheStages();
  void adviceAppliesAndBackCalculates();
  void adviceClosedChangesNothing();
  void reportShowsTheDesign();
  void reportNamesTheFileLastImportedOrSaved();
  void bothDialogsWorkOnOneDesign();
  void wholeDesignSavedAndOpened();
  void refusedDesignFileChangesNothing_data();
  void refusedDesignFileChangesNothing();
  void reportExports_data();
  void reportExports();
  void failedReportExportIsTold();

 private:
  QString ReportText(const std::function<std::string(const report::Report&)>& write,
                     double resistor = 0.01) const;
};

void ToolsTest::toolsFollowTheStages() {
  auto* tools = Find<QMenu>("Tools");
  QCOMPARE(tools->title(), QStringLiteral("工具(&T)"));
  QCOMPARE(tools->actions(),
           (QList<QAction*>{Find<QAction>("Advise"), Find<QAction>("Report"),
                            Find<QAction>("SaveDesign"), Find<QAction>("OpenDesign")}));
  QCOMPARE(Find<QAction>("Advise")->text(), QStringLiteral("推荐标准值…"));
  QCOMPARE(Find<QAction>("Report")->text(), QStringLiteral("设计报告…"));

  // After each step: "推荐标准值…" enabled, "设计报告…" enabled (in
  // FinalStage while the seven picks read as positive numbers).
  struct Step {
    const char* what;
    std::function<void()> run;
    bool advise;
    bool report;
  };
  const QStringList inputs{"pick:VBatParaCom:12", "pick:AHBatParaCom:12", "pick:RPVal:10",
                           "pick:RSETVal:11.5",   "pick:RSVal:0.1",       "type:ROVC1Val:10"};
  // clang-format off
  const Step steps[] = {
    {"start-up",              [] {},                                          false, false},
    {"inputs entered",        [&] { Run(inputs); },                           false, false},
    {"计算",                  [&] { Click("Calculate"); },                    true,  false},
    {"picks entered",         [&] { for (const char* l : kFinalLists) Run({QStringLiteral("pick:%1:10").arg(l)}); }, true, true},
    {"反推",                  [&] { Click("Reverse"); },                      true,  true},
    {"调整",                  [&] { Click("Adjust"); },                       false, false},
    {"计算 again",            [&] { Click("Calculate"); },                    true,  true},
    {"反推 again",            [&] { Click("Reverse"); },                      true,  true},
  };
  // clang-format on
  for (const Step& step : steps) {
    step.run();
    QVERIFY2(Find<QAction>("Advise")->isEnabled() == step.advise, step.what);
    QVERIFY2(Find<QAction>("Report")->isEnabled() == step.report, step.what);
    // The whole design is saved where it can be reported; opened always.
    QVERIFY2(Find<QAction>("SaveDesign")->isEnabled() == step.report, step.what);
    QVERIFY2(Find<QAction>("OpenDesign")->isEnabled(), step.what);
  }
}

void ToolsTest::adviceAppliesAndBackCalculates() {
  Run({"pick:VBatParaCom:12", "pick:AHBatParaCom:12", "pick:RPVal:10", "pick:RSETVal:11.5",
       "pick:RSVal:0.1", "type:ROVC1Val:10"});
  Click("Calculate");
  const engine::DesignState calculated = window_->state();
  using advisor::Series;
  const double free = std::numeric_limits<double>::infinity();
  const auto kAgm = advisor::Chemistry::Agm;  // the dialog's first chemistry
  const auto best = advisor::BestDividers(calculated, Series::Table, 5, 0.25, {}, kAgm);
  const auto bestFree = advisor::BestDividers(calculated, Series::Table, 5, free, {}, kAgm);
  const auto bestE24 = advisor::BestDividers(calculated, Series::E24, 5, 0.25, {}, kAgm);
  const auto gains = advisor::BestGains(calculated, Series::Table, 1);
  const auto overcharge = advisor::BestOvercharge(calculated, Series::Table, 1);
  QCOMPARE(best.size(), std::size_t{5});
  QVERIFY(!gains.empty() && !overcharge.empty());
  const auto general = [](double v) { return QString::fromStdString(engine::FormatGeneral(v)); };
  const auto firstRow = [&](QTableWidget* table) {
    QStringList cells;
    for (int c = 0; c < 4; ++c) cells << table->item(0, c)->text();
    return cells;
  };
  const auto resistors = [&](const advisor::DividerChoice& d) {
    return QStringList{general(d.rs1), general(d.rs2), general(d.rs3), general(d.rs4)};
  };

  QDialog* seen = nullptr;
  InDialog(
      [this] { Find<QAction>("Advise")->trigger(); }, "AdviceDialog",
      [&](QDialog* d) {
        seen = d;
        QCOMPARE(d->parent(), window_.get());
        auto* series = d->findChild<QComboBox*>(QStringLiteral("AdviceSeries"));
        auto* keep = d->findChild<QCheckBox*>(QStringLiteral("AdviceKeepRP"));
        auto* table = d->findChild<QTableWidget*>(QStringLiteral("AdviceTable"));
        auto* apply = d->findChild<QPushButton*>(QStringLiteral("AdviceApply"));
        QVERIFY(series && keep && table && apply);
        QStringList seriesItems;
        for (int i = 0; i < series->count(); ++i) seriesItems << series->itemText(i);
        QCOMPARE(seriesItems, (QStringList{"标准值表", "E12", "E24", "E48", "E96", "E192"}));
        QCOMPARE(series->currentIndex(), 0);
        QCOMPARE(keep->text(), QStringLiteral("保持RS3//RS4接近输入值 (±25%)"));
        QVERIFY(keep->isChecked());
        QCOMPARE(apply->text(), QStringLiteral("采用"));
        QVERIFY(apply->isDefault());
        for (QWidget* w : std::initializer_list<QWidget*>{series, keep, table, apply}) {
          QVERIFY2(w->accessibleName().contains(QRegularExpression("[\\x{4e00}-\\x{9fff}]")),
                   qPrintable(w->objectName()));
        }
        // Five choices, best first and selected; each row's values as the
        // advisor gives them.
        QCOMPARE(table->rowCount(), 5);
        for (int r = 0; r < 5; ++r) {
          const auto& b = best[static_cast<std::size_t>(r)];
          QCOMPARE(table->item(r, 0)->text(), general(b.rs1));
          QCOMPARE(table->item(r, 3)->text(), general(b.rs4));
        }
        QCOMPARE(table->selectionModel()->selectedRows().size(), 1);
        QCOMPARE(table->selectionModel()->selectedRows().front().row(), 0);
        // The beneath labels name the best gain and over-charge values.
        QVERIFY(d->findChild<QLabel*>(QStringLiteral("AdviceGain"))
                    ->text()
                    .contains(QStringLiteral("RG1 %1 kΩ，RG2 %2 kΩ")
                                  .arg(general(gains[0].rg1), general(gains[0].rg2))));
        QVERIFY(d->findChild<QLabel*>(QStringLiteral("AdviceOvercharge"))
                    ->text()
                    .contains(QStringLiteral("ROVC2 %1 kΩ").arg(general(overcharge[0].rovc2))));
        for (QLabel* l : d->findChildren<QLabel*>()) {
          if (l->isHidden()) continue;
          if (l->wordWrap()) {
            QTRY_VERIFY2(l->heightForWidth(l->width()) <= l->height(), qPrintable(l->text()));
          } else {
            QVERIFY2(
                QFontMetrics(l->font()).horizontalAdvance(l->text()) <= l->contentsRect().width(),
                qPrintable(l->text()));
          }
        }
        QVERIFY(QFontMetrics(keep->font()).horizontalAdvance(keep->text()) < keep->width());
        Shot(d, "advice");

        // Recomputed when the box or the series changes.
        keep->setChecked(false);
        QTRY_COMPARE_WITH_TIMEOUT(firstRow(table), resistors(bestFree[0]), kToolResultMs);
        keep->setChecked(true);
        series->setCurrentIndex(2);
        QTRY_COMPARE_WITH_TIMEOUT(firstRow(table), resistors(bestE24[0]), kToolResultMs);
        series->setCurrentIndex(0);
        QTRY_COMPARE_WITH_TIMEOUT(firstRow(table), resistors(best[0]), kToolResultMs);
        QTRY_VERIFY_WITH_TIMEOUT(apply->isEnabled(), kToolResultMs);

        // The second choice, taken with Enter.
        table->selectRow(1);
        QTest::keyClick(table, Qt::Key_Return);
        QVERIFY(!d->isVisible());
      });

  // The seven lists hold the choices in general form ...
  const advisor::DividerChoice& taken = best[1];
  ExpectTexts({"RS1FinalVal=" + general(taken.rs1), "RS2FinalVal=" + general(taken.rs2),
               "RS3FinalVal=" + general(taken.rs3), "RS4FinalVal=" + general(taken.rs4),
               "RG1FinalVal=" + general(gains[0].rg1), "RG2FinalVal=" + general(gains[0].rg2),
               "ROVC2FinaVal=" + general(overcharge[0].rovc2)});
  // ... and the labels show what "反推" on those values shows.
  engine::DesignState expected = calculated;
  using engine::Input;
  for (auto [input, value] : {std::pair{Input::FRS1, taken.rs1},
                              {Input::FRS2, taken.rs2},
                              {Input::FRS3, taken.rs3},
                              {Input::FRS4, taken.rs4},
                              {Input::FRG1, gains[0].rg1},
                              {Input::FRG2, gains[0].rg2},
                              {Input::FROVC2, overcharge[0].rovc2}}) {
    QVERIFY(engine::SetInput(expected, input, value));
  }
  const engine::Outcome reverse = engine::Reverse(expected);
  QVERIFY(!reverse.refusal);
  QVERIFY(!reverse.updates.empty());
  for (const engine::DisplayUpdate& u : reverse.updates) {
    QCOMPARE(Text(u.display.c_str()), QString::fromStdString(u.text));
  }
  QVERIFY(window_->state() == expected);
  QVERIFY(Find<QPushButton>("SaveFinal")->isEnabled());
  QVERIFY(Find<QAction>("Report")->isEnabled());
  CheckStage(true);

  // Made once and kept.
  InDialog([this] { Find<QAction>("Advise")->trigger(); }, "AdviceDialog",
           [&](QDialog* d) { QCOMPARE(d, seen); });
  QCOMPARE(window_->findChildren<QDialog*>(QStringLiteral("AdviceDialog")).size(), 1);
}

void ToolsTest::adviceClosedChangesNothing() {
  Run({"pick:VBatParaCom:12", "pick:AHBatParaCom:12", "pick:RPVal:10", "pick:RSETVal:11.5",
       "pick:RSVal:0.1", "type:ROVC1Val:10"});
  Click("Calculate");
  const engine::DesignState before = window_->state();
  InDialog([this] { Find<QAction>("Advise")->trigger(); }, "AdviceDialog",
           [](QDialog* d) {
             QTest::keyClick(d->findChild<QTableWidget*>(QStringLiteral("AdviceTable")),
                             Qt::Key_Escape);
             QVERIFY(!d->isVisible());
           });
  for (const char* name : kFinalLists) QVERIFY2(Text(name).isEmpty(), name);
  QVERIFY(window_->state() == before);
  QVERIFY(!Find<QPushButton>("SaveFinal")->isEnabled());
}

// The report the window's own record gives, as the window asks for it.
QString ToolsTest::ReportText(const std::function<std::string(const report::Report&)>& write,
                              double resistor) const {
  advisor::Judgement judgement;
  judgement.tolerances.resistor = resistor;
  report::Settings settings;
  settings.date = QDate::currentDate().toString(Qt::ISODate).toStdString();
  settings.version = QCoreApplication::applicationVersion().toStdString();
  const report::Built built = report::Build(window_->state(), judgement, settings);
  return built.report ? QString::fromStdString(write(*built.report)) : QString();
}

void ToolsTest::reportShowsTheDesign() {
  DesignWithPicks();
  InDialog([this] { Find<QAction>("Report")->trigger(); }, "ReportDialog",
           [&](QDialog* d) {
             QCOMPARE(d->parent(), window_.get());
             auto* tolerance = d->findChild<QComboBox*>(QStringLiteral("ReportTolerance"));
             auto* view = d->findChild<QTextEdit*>(QStringLiteral("ReportView"));
             auto* chart = d->findChild<QWidget*>(QStringLiteral("ChargeChart"));
             auto* temperature = d->findChild<QWidget*>(QStringLiteral("TemperatureChart"));
             auto* exportButton = d->findChild<QPushButton*>(QStringLiteral("ReportExport"));
             QVERIFY(tolerance && view && chart && temperature && exportButton);
             QCOMPARE(tolerance->currentText(), QStringLiteral("1%"));
             QVERIFY(view->isReadOnly());
             // Vf = 2.3 x 66.7 / 11 = 13.94636 V, by hand, to four digits.
             QVERIFY2(view->toPlainText().contains(QStringLiteral("13.95")),
                      qPrintable(view->toPlainText()));
             QCOMPARE(QString(chart->metaObject()->className()), QStringLiteral("ui::ChargeChart"));
             QCOMPARE(QString(temperature->metaObject()->className()),
                      QStringLiteral("ui::TemperatureChart"));
             for (QWidget* c : {chart, temperature}) {
               QVERIFY(c->isVisible() && c->width() > 250 && c->height() > 150);
             }
             for (QWidget* w : std::initializer_list<QWidget*>{tolerance, view, chart, temperature,
                                                               exportButton}) {
               QVERIFY2(w->accessibleName().contains(QRegularExpression("[\\x{4e00}-\\x{9fff}]")),
                        qPrintable(w->objectName()));
             }
             QVERIFY(QFontMetrics(exportButton->font()).horizontalAdvance(exportButton->text()) <
                     exportButton->width());
             Shot(d, "report");
             Shot(chart, "chart");
             Shot(temperature, "temperature");
             tolerance->setCurrentIndex(1);
             QCOMPARE(tolerance->currentText(), QStringLiteral("0.1%"));
             QTRY_VERIFY_WITH_TIMEOUT(view->toPlainText().contains(QStringLiteral("电阻 ±0.1%")),
                                      kToolResultMs);
           });
}

// The title block names the file the design was last imported from or
// saved to, by its name alone, while the twelve inputs are still that
// file's; a refused import, a failed save and a cancelled dialog leave the
// name as it was.
void ToolsTest::reportNamesTheFileLastImportedOrSaved() {
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  const QByteArray good =
      "85\r\n125\r\n117\r\n0.4\r\n2\r\n20\r\n12\r\n12\r\n10\r\n11.5\r\n0.1\r\n10\r\n";
  QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("子 文件夹")));
  for (const char* name : {"a.txt", "子 文件夹/设计 一.txt", "bad.txt"}) {
    QFile f(dir.filePath(QString::fromUtf8(name)));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(name == QLatin1String("bad.txt") ? good + "\r\n" : good);
  }
  // The file the title block names, as the report's view shows it.
  auto fileLine = [this] {
    QString line;
    InDialog([this] { Find<QAction>("Report")->trigger(); }, "ReportDialog",
             [&](QDialog* d) {
               auto* view = d->findChild<QTextEdit*>(QStringLiteral("ReportView"));
               QVERIFY(view);
               // The view's title block is a table: the label, then its value.
               const QStringList lines = view->toPlainText().split(QLatin1Char('\n'));
               const qsizetype at = lines.indexOf(QStringLiteral("设计文件"));
               QVERIFY2(at >= 0 && at + 1 < lines.size(), qPrintable(view->toPlainText()));
               line = lines[at + 1];
             });
    return line;
  };
  auto toFinal = [this] {
    Click("Calculate");
    for (const char* l : kFinalLists) Run({QStringLiteral("pick:%1:10").arg(l)});
    Click("Reverse");
  };
  enum Step { Picks, Import, RefusedImport, Save, FailedSave, Cancel, Edit };
  struct Case {
    const char* what;
    Step step;
    QString path;
    const char* shown;
  };
  // clang-format off
  const Case cases[] = {
    {"never imported or saved", Picks,         {},                             "未保存的设计"},
    {"imported",                Import,        dir.filePath("a.txt"),          "a.txt"},
    {"a save cancelled",        Cancel,        {},                             "a.txt"},
    {"saved under a new name",  Save,          dir.filePath("b.txt"),          "b.txt"},
    {"a save that failed",      FailedSave,    dir.filePath("missing/c.txt"),  "b.txt"},
    {"an import refused",       RefusedImport, dir.filePath("bad.txt"),        "b.txt"},
    {"imported from a folder",  Import,        dir.filePath("子 文件夹/设计 一.txt"), "设计 一.txt"},
    {"the first file again",    Import,        dir.filePath("a.txt"),          "a.txt"},
    {"an input changed",        Edit,          "118",                          "未保存的设计"},
    {"changed back as in it",   Edit,          "117",                          "a.txt"},
    {"changed, then saved",     Edit,          "116",                          "未保存的设计"},
    {"saved as changed",        Save,          dir.filePath("d.txt"),          "d.txt"},
  };
  // clang-format on
  for (const Case& c : cases) {
    switch (c.step) {
      case Picks:
        Run(kGoodInputs);
        toFinal();
        break;
      case Import:
        Click("Adjust");
        ThroughDialog("ImportInit", "ImportDialog", c.path);
        toFinal();
        break;
      case RefusedImport: {
        Click("Adjust");
        QVERIFY2(ExpectBox([&] { ThroughDialog("ImportInit", "ImportDialog", c.path); }).seen,
                 c.what);
        toFinal();
        break;
      }
      case Save:
        ThroughDialog("SaveFinal", "SaveDialog", c.path);
        QVERIFY2(QFile::exists(c.path), c.what);
        break;
      case FailedSave:
        QVERIFY2(ExpectBox([&] { ThroughDialog("SaveFinal", "SaveDialog", c.path); }).seen, c.what);
        break;
      case Cancel:
        ThroughDialog("SaveFinal", "SaveDialog", QString());
        break;
      case Edit:  // Vf's percentage, typed
        Click("Adjust");
        Run({QStringLiteral("type:VfInitPer:") + c.path});
        toFinal();
        break;
    }
    QVERIFY2(Find<QAction>("Report")->isEnabled(), c.what);
    const QString shown = fileLine();
    QVERIFY2(shown == QString::fromUtf8(c.shown),
             qPrintable(QStringLiteral("%1: %2").arg(c.what, shown)));
  }
}

// The series, the RS3//RS4 box, the chemistry and the tolerance are the
// window's: what one dialog was left at, the other opens with, and the
// report's title block names them.
void ToolsTest::bothDialogsWorkOnOneDesign() {
  DesignWithPicks();
  const auto titleValue = [](QTextEdit* view, const QString& label) {
    const QStringList lines = view->toPlainText().split(QLatin1Char('\n'));
    const qsizetype at = lines.indexOf(label);
    return at >= 0 && at + 1 < lines.size() ? lines[at + 1] : QString();
  };
  const auto advice = [this](const std::function<void(QComboBox*, QCheckBox*, QComboBox*)>& act) {
    InDialog([this] { Find<QAction>("Advise")->trigger(); }, "AdviceDialog",
             [&](QDialog* d) {
               act(d->findChild<QComboBox*>(QStringLiteral("AdviceSeries")),
                   d->findChild<QCheckBox*>(QStringLiteral("AdviceKeepRP")),
                   d->findChild<QComboBox*>(QStringLiteral("AdviceChemistry")));
             });
  };
  const auto report = [this](const std::function<void(QComboBox*, QComboBox*, QTextEdit*)>& act) {
    InDialog([this] { Find<QAction>("Report")->trigger(); }, "ReportDialog",
             [&](QDialog* d) {
               act(d->findChild<QComboBox*>(QStringLiteral("ReportTolerance")),
                   d->findChild<QComboBox*>(QStringLiteral("ReportChemistry")),
                   d->findChild<QTextEdit*>(QStringLiteral("ReportView")));
             });
  };

  advice([](QComboBox* series, QCheckBox* keep, QComboBox* chemistry) {
    QCOMPARE(chemistry->currentText(), QStringLiteral("阀控式(AGM)"));
    series->setCurrentIndex(2);
    keep->setChecked(false);
    chemistry->setCurrentIndex(1);
  });
  report([&](QComboBox* tolerance, QComboBox* chemistry, QTextEdit* view) {
    QCOMPARE(chemistry->currentText(), QStringLiteral("胶体"));
    QCOMPARE(tolerance->currentText(), QStringLiteral("1%"));
    QTRY_COMPARE_WITH_TIMEOUT(titleValue(view, QStringLiteral("电池类型")), QStringLiteral("胶体"),
                              kToolResultMs);
    QCOMPARE(titleValue(view, QStringLiteral("标准值系列")), QStringLiteral("E24"));
    QCOMPARE(titleValue(view, QStringLiteral("RS3//RS4")), QStringLiteral("不限"));
    tolerance->setCurrentIndex(3);
    chemistry->setCurrentIndex(2);
    QTRY_COMPARE_WITH_TIMEOUT(titleValue(view, QStringLiteral("电池类型")),
                              QStringLiteral("富液式"), kToolResultMs);
  });
  advice([](QComboBox* series, QCheckBox* keep, QComboBox* chemistry) {
    QCOMPARE(series->currentText(), QStringLiteral("E24"));
    QVERIFY(!keep->isChecked());
    QCOMPARE(chemistry->currentText(), QStringLiteral("富液式"));
    keep->setChecked(true);
  });
  report([&](QComboBox* tolerance, QComboBox* chemistry, QTextEdit* view) {
    QCOMPARE(tolerance->currentText(), QStringLiteral("0.5%"));
    QCOMPARE(chemistry->currentText(), QStringLiteral("富液式"));
    QTRY_VERIFY_WITH_TIMEOUT(
        titleValue(view, QStringLiteral("容差")).startsWith(QStringLiteral("电阻 ±0.5%")),
        kToolResultMs);
    QCOMPARE(titleValue(view, QStringLiteral("RS3//RS4")),
             QStringLiteral("保持在输入值 10 kΩ 的 ±25% 内"));
  });
}

namespace {

// Every text the window itself shows (not its dialogs), by control, and
// which buttons are enabled: what a user could compare.
QMap<QString, QString> Shown(QWidget* window) {
  QMap<QString, QString> texts;
  for (QWidget* w : window->findChildren<QWidget*>()) {
    if (w->window() != window || w->objectName().isEmpty() ||
        w->objectName().startsWith(QLatin1String("qt_")))
      continue;
    if (auto* l = qobject_cast<QLabel*>(w)) texts[w->objectName()] = l->text();
    if (auto* e = qobject_cast<QLineEdit*>(w)) texts[w->objectName()] = e->text();
    if (auto* c = qobject_cast<QComboBox*>(w)) texts[w->objectName()] = c->currentText();
    if (auto* b = qobject_cast<QPushButton*>(w))
      texts[w->objectName()] += b->isEnabled() ? "+" : "-";
  }
  return texts;
}

}  // namespace

// Saved whole and opened again into a window that has moved on, the design
// comes back as it was: every text, the stage, the picks and the settings
// both dialogs open with; the report names the file.
void ToolsTest::wholeDesignSavedAndOpened() {
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  DesignWithPicks();
  InDialog([this] { Find<QAction>("Advise")->trigger(); }, "AdviceDialog",
           [](QDialog* d) {
             d->findChild<QComboBox*>(QStringLiteral("AdviceSeries"))->setCurrentIndex(2);
             d->findChild<QCheckBox*>(QStringLiteral("AdviceKeepRP"))->setChecked(false);
             d->findChild<QComboBox*>(QStringLiteral("AdviceChemistry"))->setCurrentIndex(1);
           });
  InDialog([this] { Find<QAction>("Report")->trigger(); }, "ReportDialog",
           [](QDialog* d) {
             d->findChild<QComboBox*>(QStringLiteral("ReportTolerance"))->setCurrentIndex(3);
           });
  QCOMPARE(Find<QAction>("SaveDesign")->text(), QStringLiteral("保存完整设计…"));
  QCOMPARE(Find<QAction>("OpenDesign")->text(), QStringLiteral("打开完整设计…"));
  QCOMPARE(Find<QAction>("SaveDesign")->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+S")));
  QCOMPARE(Find<QAction>("OpenDesign")->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+O")));
  const QMap<QString, QString> before = Shown(window_.get());
  QStringList filters;
  // Typed without its suffix: saved with it.
  ThroughDialog("SaveDesign", "DesignSaveDialog", dir.filePath("整个设计"), nullptr, &filters);
  QCOMPARE(filters, QStringList{"设计文件(*.uc3909.json)"});
  const QString path = dir.filePath("整个设计.uc3909.json");
  QFile saved(path);
  QVERIFY(saved.open(QIODevice::ReadOnly));
  const QByteArray bytes = saved.readAll();
  const report::DesignFileRead read = report::ParseDesignFile(bytes.toStdString());
  QVERIFY2(read.file, bytes.constData());
  QCOMPARE(read.file->chosen, (std::array<double, 7>{51, 4.7, 11, 120, 2, 5.1, 220}));
  QVERIFY(read.file->settings ==
          (report::DesignSettings{advisor::Series::E24, true, advisor::Chemistry::Gel, 0.005}));

  // The window moves on: other inputs, other picks, other settings.
  Click("Adjust");
  Run({"type:VfInitPer:118", "type:RSVal:0.05"});
  Click("Calculate");
  Run({"pick:RS1FinalVal:47", "pick:RG2FinalVal:4.7"});
  Click("Reverse");
  InDialog([this] { Find<QAction>("Advise")->trigger(); }, "AdviceDialog",
           [](QDialog* d) {
             d->findChild<QComboBox*>(QStringLiteral("AdviceSeries"))->setCurrentIndex(0);
             d->findChild<QComboBox*>(QStringLiteral("AdviceChemistry"))->setCurrentIndex(0);
           });
  QVERIFY(Shown(window_.get()) != before);

  ThroughDialog("OpenDesign", "DesignOpenDialog", path, nullptr, &filters);
  QCOMPARE(filters, QStringList{"设计文件(*.uc3909.json)"});
  const QMap<QString, QString> after = Shown(window_.get());
  for (auto it = before.begin(); it != before.end(); ++it) {
    QVERIFY2(after.value(it.key()) == it.value(),
             qPrintable(it.key() + ": " + after.value(it.key()) + " != " + it.value()));
  }
  InDialog([this] { Find<QAction>("Advise")->trigger(); }, "AdviceDialog",
           [](QDialog* d) {
             QCOMPARE(d->findChild<QComboBox*>(QStringLiteral("AdviceSeries"))->currentText(),
                      QStringLiteral("E24"));
             QVERIFY(!d->findChild<QCheckBox*>(QStringLiteral("AdviceKeepRP"))->isChecked());
             QCOMPARE(d->findChild<QComboBox*>(QStringLiteral("AdviceChemistry"))->currentText(),
                      QStringLiteral("胶体"));
           });
  InDialog([this] { Find<QAction>("Report")->trigger(); }, "ReportDialog",
           [](QDialog* d) {
             QCOMPARE(d->findChild<QComboBox*>(QStringLiteral("ReportTolerance"))->currentText(),
                      QStringLiteral("0.5%"));
             auto* view = d->findChild<QTextEdit*>(QStringLiteral("ReportView"));
             QTRY_VERIFY_WITH_TIMEOUT(
                 view->toPlainText().contains(QStringLiteral("整个设计.uc3909.json")),
                 kToolResultMs);
           });
}

void ToolsTest::refusedDesignFileChangesNothing_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QString>("key");
  const QByteArray inputs =
      R"("inputs": {"perVch": 85, "perVoc": 125, "perVf": 117, "perItc": 0.4, "perIoct": 2, "perIbulk": 20, "pVRALV": 12, "pVRALAH": 12, "pROVC1": 10, "pRSET": 11.5, "pRS": 0.1, "pRP": 10})";
  const QByteArray head = R"({"format": "uc3909-design", "version": 1, )";
  // clang-format off
  QTest::newRow("a percentage that is no number") << QByteArray(head + QByteArray(inputs).replace("\"perVf\": 117", "\"perVf\": \"x\"") + "}") << "inputs.perVf";
  QTest::newRow("an input missing")               << QByteArray(head + QByteArray(inputs).replace("\"pRS\": 0.1, ", "") + "}")                << "inputs.pRS";
  QTest::newRow("a pick missing")                 << QByteArray(head + inputs + R"(, "chosen": {"RS1": 51, "RS2": 4.7, "RS3": 11, "RS4": 120, "RG1": 2, "RG2": 5.1}})") << "chosen.ROVC2";
  QTest::newRow("an unknown chemistry")           << QByteArray(head + inputs + R"(, "settings": {"chemistry": "lithium"}})")                 << "settings.chemistry";
  // clang-format on
}

// A refused design file is told in a warning box naming the key, and the
// window, its record and its settings stay as they were.
void ToolsTest::refusedDesignFileChangesNothing() {
  QFETCH(QByteArray, bytes);
  QFETCH(QString, key);
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  const QString path = dir.filePath("bad.uc3909.json");
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write(bytes);
  f.close();
  DesignWithPicks();
  const QMap<QString, QString> before = Shown(window_.get());
  const engine::Inputs inputs = engine::InputsOf(window_->state());
  const SeenBox box = ExpectBox([&] { ThroughDialog("OpenDesign", "DesignOpenDialog", path); });
  QVERIFY(box.seen);
  QCOMPARE(box.text, QStringLiteral("注意：无法导入该文件"));
  QVERIFY2(box.informative.contains(key), qPrintable(box.informative));
  QVERIFY2(box.informative.contains(QRegularExpression("[\\x{4e00}-\\x{9fff}]")),
           qPrintable(box.informative));
  QVERIFY(engine::InputsOf(window_->state()) == inputs);
  QCOMPARE(Shown(window_.get()), before);
  InDialog([this] { Find<QAction>("Report")->trigger(); }, "ReportDialog",
           [](QDialog* d) {
             auto* view = d->findChild<QTextEdit*>(QStringLiteral("ReportView"));
             QTRY_VERIFY_WITH_TIMEOUT(view->toPlainText().contains(QStringLiteral("未保存的设计")),
                                      kToolResultMs);
           });
}

void ToolsTest::reportExports_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("filter");
  QTest::addColumn<QString>("file");
  QTest::addColumn<QString>("kind");
  // clang-format off
  QTest::newRow("PDF chosen, no suffix typed")   << "design"    << "PDF文件(*.pdf)"  << "design.pdf" << "pdf";
  QTest::newRow("CSV chosen, no suffix typed")   << "design"    << "CSV文件(*.csv)"  << "design.csv" << "csv";
  QTest::newRow("text chosen, no suffix typed")  << "notes"     << "文本文件(*.txt)" << "notes.txt"  << "txt";
  QTest::newRow("a typed .csv wins over PDF")    << "table.csv" << "PDF文件(*.pdf)"  << "table.csv"  << "csv";
  QTest::newRow("a typed .PDF wins over text")   << "out.PDF"   << "文本文件(*.txt)" << "out.PDF"    << "pdf";
  QTest::newRow("a typed .json wins over PDF")  << "r.json"    << "PDF文件(*.pdf)"  << "r.json"     << "json";
  QTest::newRow("a typed .bom.csv wins over CSV") << "p.bom.csv" << "CSV文件(*.csv)" << "p.bom.csv" << "bom";
  QTest::newRow("JSON chosen, no suffix typed")  << "design"    << "JSON文件(*.json)" << "design.json" << "json";
  // clang-format on
}

void ToolsTest::reportExports() {
  QFETCH(QString, typed);
  QFETCH(QString, filter);
  QFETCH(QString, file);
  QFETCH(QString, kind);
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  DesignWithPicks();
  InDialog([this] { Find<QAction>("Report")->trigger(); }, "ReportDialog",
           [&](QDialog* d) { ExportThrough(d, dir.filePath(typed), filter); });
  QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{file});
  QFile f(dir.filePath(file));
  QVERIFY(f.open(QIODevice::ReadOnly));
  const QByteArray bytes = f.readAll();

  if (kind == "pdf") {
    QVERIFY(bytes.startsWith("%PDF-"));
#ifndef Q_OS_WIN  // pdftotext is a Linux program: the same PDF's text is read there
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    QVERIFY2(!pdftotext.isEmpty(), "pdftotext missing: scripts/ensure-deps installs it");
    QProcess p;
    p.start(pdftotext,
            {QStringLiteral("-enc"), QStringLiteral("UTF-8"), f.fileName(), QStringLiteral("-")});
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitCode(), 0);
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    // Worked by hand: Vf 2.3 x 66.7 / 11 = 13.94636; Voc 2.3 x (55.7 + 10.0763) / 10.0763
    // with RP = 11 x 120 / 131; the chart's labels to four digits.
    for (const char* want : {"13.95", "15.01", "物料清单", "51", "220", "检查结果", "涓流", "过充",
                             "浮充", "Vf 13.95 V", "Voc 15.01 V"}) {
      QVERIFY2(text.contains(QString::fromUtf8(want)),
               qPrintable(QString::fromUtf8(want) + "\n" + text));
    }
    // Qt 6.4 alone would name 大 and 入 by the Kangxi radicals that share
    // their glyphs (⼤, ⼊); the text must read back as written.
    for (const char* want : {"大电流", "输入值", "页", "设定电压随温度变化"}) {
      QVERIFY2(text.contains(QString::fromUtf8(want)), want);
    }
    QVERIFY(!text.contains(QRegularExpression("[\\x{2e80}-\\x{2fdf}]")));
#endif
  } else if (kind == "bom") {
    QCOMPARE(QString::fromUtf8(bytes), ReportText(report::BomCsv));
  } else if (kind == "json") {
    QCOMPARE(QString::fromUtf8(bytes), ReportText(report::Json));
  } else if (kind == "csv") {
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    QCOMPARE(QString::fromUtf8(bytes), ReportText(report::Csv));
  } else {
    QCOMPARE(QString::fromUtf8(bytes), ReportText(report::Text));
  }
}

void ToolsTest::failedReportExportIsTold() {
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  DesignWithPicks();
  const QString target = dir.filePath("missing/report.txt");
  SeenBox box;
  InDialog([this] { Find<QAction>("Report")->trigger(); }, "ReportDialog",
           [&](QDialog* d) {
             box = ExpectBox([&] { ExportThrough(d, target, QStringLiteral("文本文件(*.txt)")); });
           });
  QVERIFY(box.seen);
  QCOMPARE(box.title, QStringLiteral("错误提示"));
  QCOMPARE(box.text, QStringLiteral("注意：无法保存到该文件"));  // no file stood there
  QCOMPARE(box.informative, QStringLiteral("文件夹不存在"));
  QCOMPARE(box.icon, QMessageBox::Warning);
  QVERIFY(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

QTEST_MAIN(ToolsTest)
#include "tools_test.moc"
