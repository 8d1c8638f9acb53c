#include "ui/advice_dialog.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <limits>
#include <string_view>

#include "report/report.h"
#include "ui/dialog_geometry.h"
#include "ui/focus_frame.h"
#include "ui/qt_text.h"
#include "ui/report/report_numbers.h"
#include "ui/tool_lists.h"

namespace ui {
namespace {

// Five choices are enough to compare; the first is the best.
constexpr std::size_t kShown = 5;
// Set-points to five significant digits: a tenth of the finest allowance
// (0.5 % of Vf) still shows.
constexpr int kLevelDigits = 5;

constexpr std::array<std::string_view, 10> kColumns{"RS1 (kΩ)", "RS2 (kΩ)", "RS3 (kΩ)", "RS4 (kΩ)",
                                                    "Vch (V)",  "Vch偏差",  "Voc (V)",  "Voc偏差",
                                                    "Vf (V)",   "Vf偏差"};

// The check box that holds RS3//RS4 near the given value, named once: the
// empty table's reason tells the user to clear it by this name.
constexpr char kKeepRpName[] = "保持RS3//RS4接近输入值";

QString Spread() {
  return SignificantText(advisor::kRpSpread * 100, 3) + QLatin1Char('%');
}

QString Level(double value) {
  return SignificantText(value, kLevelDigits);
}

QString Off(double achieved, double requested) {
  return DeviationText(achieved, requested);
}

// How long the dialog waits for its first advice before it opens without.
constexpr int kOpeningWaitMs = 300;

// A table's colours as a disabled one's, for one whose rows are not current.
QPalette Greyed(QPalette palette) {
  for (QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText, QPalette::Highlight,
                                   QPalette::HighlightedText, QPalette::Base}) {
    const QBrush disabled = palette.brush(QPalette::Disabled, role);
    palette.setBrush(QPalette::Active, role, disabled);
    palette.setBrush(QPalette::Inactive, role, disabled);
  }
  return palette;
}

void SetIfChanged(QLabel* label, const QString& text) {
  if (label->text() != text) label->setText(text);
}

QLabel* TextLabel(const char* name, const char* accessible, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setAccessibleName(QString::fromUtf8(accessible));
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  return label;
}

}  // namespace

AdviceDialog::AdviceDialog(QWidget* parent, report::DesignSettings* design)
    : QDialog(parent), design_(design) {
  setObjectName(QStringLiteral("AdviceDialog"));
  setWindowTitle(QStringLiteral("推荐标准值"));
  setSizeGripEnabled(true);

  series_ = new QComboBox(this);
  series_->setObjectName(QStringLiteral("AdviceSeries"));
  series_->setAccessibleName(QStringLiteral("标准值系列"));
  AddSeriesItems(series_);
  auto* seriesLabel = new QLabel(QStringLiteral("标准值系列："), this);
  seriesLabel->setTextFormat(Qt::PlainText);
  seriesLabel->setBuddy(series_);

  chemistry_ = new QComboBox(this);
  chemistry_->setObjectName(QStringLiteral("AdviceChemistry"));
  chemistry_->setAccessibleName(QStringLiteral("电池类型"));
  AddChemistryItems(chemistry_);
  auto* chemistryLabel = new QLabel(QStringLiteral("电池类型："), this);
  chemistryLabel->setTextFormat(Qt::PlainText);
  chemistryLabel->setBuddy(chemistry_);

  const QString keepRp = QString::fromUtf8(kKeepRpName);
  keepRP_ = new QCheckBox(QStringLiteral("%1 (±%2)").arg(keepRp, Spread()), this);
  keepRP_->setObjectName(QStringLiteral("AdviceKeepRP"));
  keepRP_->setAccessibleName(keepRp);
  keepRP_->setChecked(true);

  table_ = new QTableWidget(0, static_cast<int>(kColumns.size()), this);
  table_->setObjectName(QStringLiteral("AdviceTable"));
  table_->setAccessibleName(QStringLiteral("推荐的分压电阻组合"));
  QStringList headers;
  for (std::string_view c : kColumns) headers << ToQ(c);
  table_->setHorizontalHeaderLabels(headers);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  // Tab leaves the table for the next control; the arrows move in it.
  table_->setTabKeyNavigation(false);
  // Sized once after each filling: a header that fits its contents by
  // itself measures again after every cell set.
  table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  table_->verticalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  table_->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
  table_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

  reason_ = TextLabel("AdviceReason", "没有推荐的原因", this);
  gain_ = TextLabel("AdviceGain", "推荐的增益电阻", this);
  overcharge_ = TextLabel("AdviceOvercharge", "推荐的过充电阻", this);
  findings_ = TextLabel("AdviceFindings", "所选组合的检查结果", this);

  // 采用 is the default (Enter in the table takes the selected row); a
  // focused 关闭 presses on Enter too, and either on Space.
  apply_ = new QPushButton(QStringLiteral("采用"), this);
  apply_->setObjectName(QStringLiteral("AdviceApply"));
  apply_->setAccessibleName(QStringLiteral("采用推荐值"));
  apply_->setDefault(true);
  auto* close = new QPushButton(QStringLiteral("关闭"), this);
  close->setObjectName(QStringLiteral("AdviceClose"));
  close->setAccessibleName(QStringLiteral("关闭"));
  close->setAutoDefault(true);
  ShowFocusFrame(apply_);
  ShowFocusFrame(close);

  auto* top = new QHBoxLayout;
  top->addWidget(seriesLabel);
  top->addWidget(series_);
  top->addSpacing(12);
  top->addWidget(chemistryLabel);
  top->addWidget(chemistry_);
  top->addSpacing(12);
  top->addWidget(keepRP_);
  top->addStretch();
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(apply_);
  buttons->addWidget(close);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(table_, 1);
  layout->addWidget(reason_);
  layout->addWidget(gain_);
  layout->addWidget(overcharge_);
  layout->addWidget(findings_);
  layout->addLayout(buttons);

  setTabOrder(series_, chemistry_);
  setTabOrder(chemistry_, keepRP_);
  setTabOrder(keepRP_, table_);
  setTabOrder(table_, apply_);
  setTabOrder(apply_, close);

  // Each change is the design's, and asks again: the series, the box and
  // the chemistry (whose windows rank the choices) the search, the row the
  // judgement.
  connect(series_, &QComboBox::currentIndexChanged, this, [this] {
    design_->series = SeriesAt(series_);
    Recompute();
  });
  connect(keepRP_, &QCheckBox::toggled, this, [this](bool held) {
    design_->freeRp = !held;
    Recompute();
  });
  connect(chemistry_, &QComboBox::currentIndexChanged, this, [this] {
    design_->chemistry = ChemistryAt(chemistry_);
    Recompute();
  });
  connect(table_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &AdviceDialog::Judge);
  connect(apply_, &QPushButton::clicked, this, &QDialog::accept);
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  // Closed, it forgets what it asked: a later result is not the next design's.
  connect(this, &QDialog::finished, this, [this] { job_.Forget(); });
}

// The design's settings into the controls, quietly: opening is no change.
void AdviceDialog::LoadSettings() {
  const QSignalBlocker a(series_), b(keepRP_), c(chemistry_);
  series_->setCurrentIndex(static_cast<int>(
      std::distance(kSeriesChoices.begin(),
                    std::find(kSeriesChoices.begin(), kSeriesChoices.end(), design_->series))));
  keepRP_->setChecked(!design_->freeRp);
  chemistry_->setCurrentIndex(static_cast<int>(std::distance(
      kChemistryChoices.begin(),
      std::find(kChemistryChoices.begin(), kChemistryChoices.end(), design_->chemistry))));
}

void AdviceDialog::SetDesign(const engine::DesignState& state) {
  state_ = state;
  LoadSettings();
  Recompute();
}

std::optional<engine::DisplayUpdates> AdviceDialog::Choose(const engine::DesignState& state) {
  SetDesign(state);
  // Opened with its advice where the worker has it soon, so it opens at the
  // size its table and findings need; else it fills in when ready.
  job_.Settle(kOpeningWaitMs);
  if (!placed_) {
    FitIntoScreen(this);
    placed_ = true;
  }
  table_->setFocus();
  if (exec() != QDialog::Accepted) return std::nullopt;
  const std::optional<report::Picks> picks = Selected();
  if (!picks) return std::nullopt;
  return report::PickTexts(*picks);
}

// What the worker hands back: the advice when it searched, and the findings
// of the row it judged.
struct AdviceDialog::Result {
  std::optional<report::Advice> advice;
  std::optional<advisor::OverchargeChoice> pair;
  int row = -1;
  QString findings;  // empty: nothing to judge
};

namespace {

// What the advisor says of one choice once taken, for the chemistry: only
// what needs attention.
QString FindingsOf(engine::DesignState taken, const report::Picks& picks,
                   const advisor::Judgement& judgement, advisor::Series series, bool rpFree,
                   const QString& chemistry) {
  if (report::ApplyPicks(taken, picks).refusal) return {};
  // Judged as the report judges it: the series the choice came from, and
  // whether RS3//RS4 was free in its search.
  advisor::Analysis analysis = advisor::Analyse(taken, judgement, series);
  analysis.rpFree = rpFree;
  QStringList lines;
  for (const advisor::Finding& f : advisor::Check(taken, judgement, analysis)) {
    if (f.level == advisor::Level::Warning || f.level == advisor::Level::Error) {
      lines << ToQ(report::LevelLabel(f.level)) + QLatin1Char(' ') + ToQ(f.text);
    }
  }
  return lines.isEmpty() ? QStringLiteral("所选组合：%1 无警告").arg(chemistry)
                         : QStringLiteral("所选组合（%1）：").arg(chemistry) + QLatin1Char('\n') +
                               lines.join(QLatin1Char('\n'));
}

}  // namespace

void AdviceDialog::Recompute() {
  Ask(true);
}

void AdviceDialog::Judge() {
  Ask(false);
}

// Posts the newest question: a search (then its first row judged), or the
// selected row of the advice shown judged again. While a search is asked,
// a judgement alone would judge a row of the older table, so it searches
// again instead; a search is a small part of the work.
void AdviceDialog::Ask(bool search) {
  search = search || searching_;
  if (search && !searching_) {
    // The table shown is not the newest: greyed, and not to be taken. It
    // keeps the focus and the keys (disabled, it would hand the focus on).
    searching_ = true;
    table_->setPalette(Greyed(table_->palette()));
    apply_->setEnabled(false);
    reason_->setText(QStringLiteral("正在计算%1系列的推荐值…").arg(series_->currentText()));
    reason_->setVisible(true);
  }
  ShowFindings(QStringLiteral("所选组合：检查中…"));

  const engine::DesignState state = state_;
  const advisor::Series series = SeriesAt(series_);
  const bool keep = keepRP_->isChecked();
  const double spread = keep ? advisor::kRpSpread : std::numeric_limits<double>::infinity();
  advisor::Judgement judgement;
  judgement.chemistry = ChemistryAt(chemistry_);
  judgement.tolerances.resistor = design_->tolerance;
  const QString chemistry = chemistry_->currentText();
  const QModelIndexList selected = table_->selectionModel()->selectedRows();
  const int row = search ? 0 : (selected.isEmpty() ? -1 : selected.front().row());
  std::optional<report::Advice> shown;
  if (!search) shown = advice_;
  job_.Post<Result>(
      [=] {
        Result r;
        report::Advice advice;
        if (search) {
          advice = report::Advise(state, series, kShown, spread, {}, judgement.chemistry);
          const auto pairs = advisor::BestOverchargePair(state, series, 1);
          if (!pairs.empty()) r.pair = pairs.front();
          r.advice = advice;
        } else {
          advice = *shown;
        }
        r.row = row;
        if (row >= 0) {
          if (const auto picks = report::PicksOf(advice, static_cast<std::size_t>(row))) {
            r.findings = FindingsOf(state, *picks, judgement, series, !keep, chemistry);
          }
        }
        return r;
      },
      [this](Result r) { Show(r); });
}

void AdviceDialog::Show(const Result& result) {
  if (result.advice) {
    searching_ = false;
    advice_ = *result.advice;
    pair_ = result.pair;
    FillTable();
    table_->setPalette(QPalette());
  }
  apply_->setEnabled(Selected().has_value());
  ShowFindings(result.findings);
  FitTable();
  emit resultShown();
}

void AdviceDialog::FillTable() {
  // The table's own selection signal would ask a judgement of a row that
  // this result has judged already.
  const QSignalBlocker quiet(table_->selectionModel());
  table_->setUpdatesEnabled(false);
  table_->clearContents();
  table_->setRowCount(static_cast<int>(advice_.dividers.size()));
  for (std::size_t r = 0; r < advice_.dividers.size(); ++r) {
    const advisor::DividerChoice& d = advice_.dividers[r];
    const std::array<QString, kColumns.size()> cells{
        SingleText(d.rs1), SingleText(d.rs2),       SingleText(d.rs3), SingleText(d.rs4),
        Level(d.vch),      Off(d.vch, state_.pVch), Level(d.voc),      Off(d.voc, state_.pVoc),
        Level(d.vf),       Off(d.vf, state_.pVf)};
    for (std::size_t c = 0; c < cells.size(); ++c) {
      auto* item = new QTableWidgetItem(cells[c]);
      item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      table_->setItem(static_cast<int>(r), static_cast<int>(c), item);
    }
  }
  table_->resizeColumnsToContents();
  table_->resizeRowsToContents();
  if (!advice_.dividers.empty()) table_->selectRow(0);
  table_->setUpdatesEnabled(true);
  // The selection model was quiet: the view repaints the selected row.
  table_->viewport()->update();

  QString reason;
  if (advice_.dividers.empty()) {
    if (!(state_.pVch > 0 && state_.pVoc > 0 && state_.pVf > 0)) {
      reason = QStringLiteral("没有推荐：要求的Vch、Voc和Vf都须大于零。");
    } else if (keepRP_->isChecked()) {
      reason = QStringLiteral(
                   "没有推荐：%1系列中没有RS3//RS4在输入值±%2以内的组合。"
                   "可取消“%3”，或改用更细的系列（如E96）。")
                   .arg(series_->currentText(), Spread(), QString::fromUtf8(kKeepRpName));
    } else {
      reason = QStringLiteral("没有推荐：%1系列中没有可用的组合，请改用更细的系列（如E96）。")
                   .arg(series_->currentText());
    }
  }
  SetIfChanged(reason_, reason);
  reason_->setVisible(!reason.isEmpty());

  QString gain;
  if (!advice_.gain) {
    gain = QStringLiteral("增益电阻：无推荐（需要RSET、RS、Itc和Ibulk）");
  } else {
    const advisor::GainChoice& g = *advice_.gain;
    gain = QStringLiteral("增益电阻：RG1 %1 kΩ，RG2 %2 kΩ → Itc %3 mA（%4），Ibulk %5 A（%6）")
               .arg(SingleText(g.rg1), SingleText(g.rg2), Level(g.itc), Off(g.itc, state_.pItc),
                    Level(g.ibulk), Off(g.ibulk, state_.pIbulk));
  }
  SetIfChanged(gain_, gain);
  QString overcharge;
  if (!advice_.overcharge) {
    overcharge = QStringLiteral("过充电阻：无推荐（需要ROVC1、RS和Ioct）");
  } else {
    const advisor::OverchargeChoice& o = *advice_.overcharge;
    overcharge = QStringLiteral("过充电阻：ROVC2 %1 kΩ → Ioct %2 A（%3）")
                     .arg(SingleText(o.rovc2), Level(o.ioct), Off(o.ioct, state_.pIoct));
  }
  // Changing ROVC1 as well is only a suggestion: "采用" keeps the entered one.
  if (pair_ && (!advice_.overcharge || pair_->error < advice_.overcharge->error)) {
    overcharge +=
        QLatin1Char('\n') + QStringLiteral("若改ROVC1：ROVC1 %1 kΩ，ROVC2 %2 kΩ → Ioct %3 A（%4）")
                                .arg(SingleText(pair_->rovc1), SingleText(pair_->rovc2),
                                     Level(pair_->ioct), Off(pair_->ioct, state_.pIoct));
  }
  SetIfChanged(overcharge_, overcharge);
}

// A label's text set only when it differs: a word-wrapped label measures its
// height again on every setText, and most changes leave most labels alone.
void AdviceDialog::ShowFindings(const QString& text) {
  SetIfChanged(findings_, text);
  findings_->setVisible(!text.isEmpty());
}

// Every column whole, and the row numbers beside them.
int AdviceDialog::TableWidth() const {
  return table_->verticalHeader()->sizeHint().width() + table_->horizontalHeader()->length() +
         2 * table_->frameWidth();
}

QSize AdviceDialog::sizeHint() const {
  QSize hint = QDialog::sizeHint();
  const int margins = layout()->contentsMargins().left() + layout()->contentsMargins().right();
  return hint.expandedTo(QSize(TableWidth() + margins, 0));
}

// Once shown: wider where the table's columns need it, taller where the
// findings do, as far as the screen allows; never smaller than the user made it.
void AdviceDialog::FitTable() {
  if (!isVisible()) return;
  layout()->activate();
  const QSize wanted = sizeHint();
  const QRect room = screen() ? screen()->availableGeometry() : QRect(QPoint(0, 0), wanted);
  const int width = std::max(this->width(), std::min(wanted.width(), room.width()));
  const int height = std::max(
      this->height(),
      std::min(wanted.height(), std::max(room.bottom() - geometry().top(), this->height())));
  if (width != this->width() || height != this->height()) resize(width, height);
}

std::optional<report::Picks> AdviceDialog::Selected() const {
  if (searching_) return std::nullopt;
  const QModelIndexList selected = table_->selectionModel()->selectedRows();
  if (selected.isEmpty()) return std::nullopt;
  return report::PicksOf(advice_, static_cast<std::size_t>(selected.front().row()));
}

}  // namespace ui
