#include "ui/advice_dialog.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <array>
#include <limits>
#include <string>
#include <string_view>

#include "engine/numeric.h"
#include "report/report.h"
#include "ui/qt_text.h"

namespace ui {
namespace {

struct SeriesItem {
  std::string_view text;
  advisor::Series series;
};
constexpr std::array kSeries{SeriesItem{"标准值表", advisor::Series::Table},
                             SeriesItem{"E24", advisor::Series::E24},
                             SeriesItem{"E96", advisor::Series::E96}};

// Five choices are enough to compare; the first is the best.
constexpr std::size_t kShown = 5;

constexpr std::array<std::string_view, 10> kColumns{"RS1 (kΩ)", "RS2 (kΩ)", "RS3 (kΩ)", "RS4 (kΩ)",
                                                    "Vch (V)",  "Vch偏差",  "Voc (V)",  "Voc偏差",
                                                    "Vf (V)",   "Vf偏差"};

QString Resistor(double kOhm) {
  return ToQ(engine::FormatGeneral(kOhm));
}

QString Level(double value) {
  return ToQ(report::Significant(value, 5));
}

QString Off(double achieved, double requested) {
  return ToQ(report::SignedPercent(report::Deviation(achieved, requested)));
}

}  // namespace

AdviceDialog::AdviceDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("AdviceDialog"));
  setWindowTitle(QStringLiteral("推荐标准值"));

  series_ = new QComboBox(this);
  series_->setObjectName(QStringLiteral("AdviceSeries"));
  series_->setAccessibleName(QStringLiteral("标准值系列"));
  for (const SeriesItem& s : kSeries) series_->addItem(ToQ(s.text));
  auto* seriesLabel = new QLabel(QStringLiteral("标准值系列："), this);
  seriesLabel->setTextFormat(Qt::PlainText);
  seriesLabel->setBuddy(series_);

  keepRP_ = new QCheckBox(QStringLiteral("保持RS3//RS4接近输入值 (±25%)"), this);
  keepRP_->setObjectName(QStringLiteral("AdviceKeepRP"));
  keepRP_->setAccessibleName(QStringLiteral("保持RS3//RS4接近输入值"));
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
  table_->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  table_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  table_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  table_->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);

  gain_ = new QLabel(this);
  gain_->setObjectName(QStringLiteral("AdviceGain"));
  gain_->setAccessibleName(QStringLiteral("推荐的增益电阻"));
  gain_->setTextFormat(Qt::PlainText);
  overcharge_ = new QLabel(this);
  overcharge_->setObjectName(QStringLiteral("AdviceOvercharge"));
  overcharge_->setAccessibleName(QStringLiteral("推荐的过充电阻"));
  overcharge_->setTextFormat(Qt::PlainText);

  apply_ = new QPushButton(QStringLiteral("采用"), this);
  apply_->setObjectName(QStringLiteral("AdviceApply"));
  apply_->setAccessibleName(QStringLiteral("采用推荐值"));
  apply_->setDefault(true);
  auto* close = new QPushButton(QStringLiteral("关闭"), this);
  close->setObjectName(QStringLiteral("AdviceClose"));
  close->setAccessibleName(QStringLiteral("关闭"));
  close->setAutoDefault(false);

  auto* top = new QHBoxLayout;
  top->addWidget(seriesLabel);
  top->addWidget(series_);
  top->addSpacing(16);
  top->addWidget(keepRP_);
  top->addStretch();
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(apply_);
  buttons->addWidget(close);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(table_);
  layout->addWidget(gain_);
  layout->addWidget(overcharge_);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  connect(series_, &QComboBox::currentIndexChanged, this, &AdviceDialog::Recompute);
  connect(keepRP_, &QCheckBox::toggled, this, &AdviceDialog::Recompute);
  connect(apply_, &QPushButton::clicked, this, &QDialog::accept);
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

std::optional<AdviceDialog::Picks> AdviceDialog::Choose(const engine::DesignState& state) {
  state_ = state;
  Recompute();
  table_->setFocus();
  if (exec() != QDialog::Accepted) return std::nullopt;
  return Selected();
}

void AdviceDialog::Recompute() {
  const advisor::Series series = kSeries[static_cast<std::size_t>(series_->currentIndex())].series;
  const double spread = keepRP_->isChecked() ? 0.25 : std::numeric_limits<double>::infinity();
  dividers_ = advisor::BestDividers(state_, series, kShown, spread);
  gains_ = advisor::BestGains(state_, series, 1);
  overcharges_ = advisor::BestOvercharge(state_, series, 1);

  table_->setRowCount(static_cast<int>(dividers_.size()));
  for (std::size_t r = 0; r < dividers_.size(); ++r) {
    const advisor::DividerChoice& d = dividers_[r];
    const std::array<QString, kColumns.size()> cells{
        Resistor(d.rs1), Resistor(d.rs2),         Resistor(d.rs3), Resistor(d.rs4),
        Level(d.vch),    Off(d.vch, state_.pVch), Level(d.voc),    Off(d.voc, state_.pVoc),
        Level(d.vf),     Off(d.vf, state_.pVf)};
    for (std::size_t c = 0; c < cells.size(); ++c) {
      auto* item = new QTableWidgetItem(cells[c]);
      item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      table_->setItem(static_cast<int>(r), static_cast<int>(c), item);
    }
  }
  if (!dividers_.empty()) table_->setCurrentCell(0, 0);

  if (gains_.empty()) {
    gain_->setText(QStringLiteral("增益电阻：无推荐（需要RSET、RS、Itc和Ibulk）"));
  } else {
    const advisor::GainChoice& g = gains_.front();
    gain_->setText(
        QStringLiteral("增益电阻：RG1 %1 kΩ，RG2 %2 kΩ → Itc %3 mA（%4），Ibulk %5 A（%6）")
            .arg(Resistor(g.rg1), Resistor(g.rg2), Level(g.itc), Off(g.itc, state_.pItc),
                 Level(g.ibulk), Off(g.ibulk, state_.pIbulk)));
  }
  if (overcharges_.empty()) {
    overcharge_->setText(QStringLiteral("过充电阻：无推荐（需要ROVC1、RS和Ioct）"));
  } else {
    const advisor::OverchargeChoice& o = overcharges_.front();
    overcharge_->setText(QStringLiteral("过充电阻：ROVC2 %1 kΩ → Ioct %2 A（%3）")
                             .arg(Resistor(o.rovc2), Level(o.ioct), Off(o.ioct, state_.pIoct)));
  }
  apply_->setEnabled(!dividers_.empty());
}

AdviceDialog::Picks AdviceDialog::Selected() const {
  Picks picks;
  const QModelIndexList selected = table_->selectionModel()->selectedRows();
  const int row = selected.isEmpty() ? -1 : selected.front().row();
  if (row >= 0 && static_cast<std::size_t>(row) < dividers_.size()) {
    const advisor::DividerChoice& d = dividers_[static_cast<std::size_t>(row)];
    picks.insert(picks.end(), {{engine::Input::FRS1, d.rs1},
                               {engine::Input::FRS2, d.rs2},
                               {engine::Input::FRS3, d.rs3},
                               {engine::Input::FRS4, d.rs4}});
  }
  if (!gains_.empty()) {
    picks.insert(picks.end(), {{engine::Input::FRG1, gains_.front().rg1},
                               {engine::Input::FRG2, gains_.front().rg2}});
  }
  if (!overcharges_.empty()) picks.emplace_back(engine::Input::FROVC2, overcharges_.front().rovc2);
  return picks;
}

}  // namespace ui
