#include "ui/report/report_dialog.h"

#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QStringList>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>

#include <array>
#include <string_view>

#include "paramfile/messages.h"
#include "paramfile/param_file.h"
#include "ui/dialog_geometry.h"
#include "ui/file_dialog.h"
#include "ui/qt_text.h"
#include "ui/report/chart_data.h"
#include "ui/report/charge_chart.h"
#include "ui/report/report_document.h"
#include "ui/report/report_export.h"
#include "ui/report/temperature_chart.h"
#include "ui/tool_lists.h"
#include "ui/warning_box.h"

namespace ui {
namespace {

// The resistor tolerances to judge the design by; RS and the reference keep
// the advisor's defaults.
struct ToleranceItem {
  std::string_view text;
  double fraction;
};
constexpr std::array kTolerances{ToleranceItem{"0.05%", 0.0005}, ToleranceItem{"0.1%", 0.001},
                                 ToleranceItem{"0.25%", 0.0025}, ToleranceItem{"0.5%", 0.005},
                                 ToleranceItem{"1%", 0.01},      ToleranceItem{"2%", 0.02},
                                 ToleranceItem{"5%", 0.05}};
constexpr int kDefaultTolerance = 4;  // 1 %, what ordinary metal-film resistors are

QLabel* BuddyLabel(const QString& text, QWidget* buddy, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setTextFormat(Qt::PlainText);
  label->setBuddy(buddy);
  return label;
}

}  // namespace

ReportDialog::ReportDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("ReportDialog"));
  setWindowTitle(QStringLiteral("设计报告"));
  setSizeGripEnabled(true);

  tolerance_ = new QComboBox(this);
  tolerance_->setObjectName(QStringLiteral("ReportTolerance"));
  tolerance_->setAccessibleName(QStringLiteral("电阻容差"));
  for (const ToleranceItem& t : kTolerances) tolerance_->addItem(ToQ(t.text));
  tolerance_->setCurrentIndex(kDefaultTolerance);
  chemistry_ = new QComboBox(this);
  chemistry_->setObjectName(QStringLiteral("ReportChemistry"));
  chemistry_->setAccessibleName(QStringLiteral("电池类型"));
  AddChemistryItems(chemistry_);

  // Both buttons press on Enter while they have the focus, as on Space;
  // neither is the default, so Enter elsewhere presses nothing.
  export_ = new QPushButton(QStringLiteral("导出…"), this);
  export_->setObjectName(QStringLiteral("ReportExport"));
  export_->setAccessibleName(QStringLiteral("导出设计报告"));
  export_->setAutoDefault(true);
  auto* close = new QPushButton(QStringLiteral("关闭"), this);
  close->setObjectName(QStringLiteral("ReportClose"));
  close->setAccessibleName(QStringLiteral("关闭"));
  close->setAutoDefault(true);

  view_ = new QTextEdit(this);
  view_->setObjectName(QStringLiteral("ReportView"));
  view_->setAccessibleName(QStringLiteral("设计报告正文"));
  view_->setReadOnly(true);
  view_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  view_->setLineWrapMode(QTextEdit::WidgetWidth);
  view_->setWordWrapMode(QTextOption::WordWrap);
  view_->setTabChangesFocus(true);
  const QFontMetrics fm(font());
  view_->setMinimumSize(fm.horizontalAdvance(QLatin1Char('0')) * 36, fm.lineSpacing() * 10);

  chart_ = new ChargeChart(this);
  temperature_ = new TemperatureChart(this);

  // The text and the charts share the room; the user may move the borders.
  auto* charts = new QSplitter(Qt::Vertical, this);
  charts->setObjectName(QStringLiteral("ReportCharts"));
  charts->addWidget(chart_);
  charts->addWidget(temperature_);
  charts->setChildrenCollapsible(false);
  charts->setStretchFactor(0, 3);
  charts->setStretchFactor(1, 2);
  auto* body = new QSplitter(Qt::Horizontal, this);
  body->setObjectName(QStringLiteral("ReportBody"));
  body->addWidget(view_);
  body->addWidget(charts);
  body->setChildrenCollapsible(false);
  body->setStretchFactor(0, 1);
  body->setStretchFactor(1, 1);

  auto* top = new QHBoxLayout;
  top->addWidget(BuddyLabel(QStringLiteral("电阻容差："), tolerance_, this));
  top->addWidget(tolerance_);
  top->addSpacing(fm.horizontalAdvance(QLatin1Char('0')) * 2);
  top->addWidget(BuddyLabel(QStringLiteral("电池类型："), chemistry_, this));
  top->addWidget(chemistry_);
  top->addStretch();
  top->addWidget(export_);
  top->addWidget(close);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(body, 1);

  // Tab in reading order: the two lists, the buttons, the text.
  setTabOrder(tolerance_, chemistry_);
  setTabOrder(chemistry_, export_);
  setTabOrder(export_, close);
  setTabOrder(close, view_);

  connect(tolerance_, &QComboBox::currentIndexChanged, this, &ReportDialog::Rebuild);
  connect(chemistry_, &QComboBox::currentIndexChanged, this, &ReportDialog::Rebuild);
  connect(export_, &QPushButton::clicked, this, &ReportDialog::Export);
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

void ReportDialog::Present(const engine::DesignState& state, const report::Settings& settings) {
  state_ = state;
  settings_ = settings;
  if (!Rebuild()) return;
  if (!placed_) {
    FitIntoScreen(this);
    placed_ = true;
  }
  tolerance_->setFocus();
  exec();
}

bool ReportDialog::Rebuild() {
  advisor::Judgement judgement;
  judgement.chemistry = ChemistryAt(chemistry_);
  judgement.tolerances.resistor =
      kTolerances[static_cast<std::size_t>(std::max(tolerance_->currentIndex(), 0))].fraction;
  report::Built built = report::Build(state_, judgement, settings_);
  if (!built.report) {
    report_.reset();
    ShowWarning(isVisible() ? static_cast<QWidget*>(this) : parentWidget(), ToQ(built.refusal));
    if (isVisible()) reject();
    return false;
  }
  report_ = std::move(built.report);
  DocumentStyle style;
  style.body = font();
  std::unique_ptr<QTextDocument> doc = ReportDocument(*report_, style);
  QTextDocument* old = view_->document();
  doc->setParent(view_);
  view_->setDocument(doc.release());
  if (old && old->parent() == view_) old->deleteLater();
  chart_->SetData(ChargeDataOf(*report_));
  temperature_->SetData(TemperatureDataOf(*report_));
  export_->setEnabled(true);
  return true;
}

void ReportDialog::Export() {
  if (!report_) return;
  if (!saveDialog_) {
    saveDialog_ = new QFileDialog(this);
    saveDialog_->setObjectName(QStringLiteral("ReportSaveDialog"));
    saveDialog_->setWindowTitle(QStringLiteral("导出设计报告"));
    saveDialog_->setAcceptMode(QFileDialog::AcceptSave);
    saveDialog_->setFileMode(QFileDialog::AnyFile);
    QStringList filters;
    for (const ExportType& t : kExportTypes) filters << ToQ(t.filter);
    saveDialog_->setNameFilters(filters);
    saveDialog_->setDirectory(QDir::homePath());
  }
  const int result = ExecFileDialog(saveDialog_);
  if (result != QDialog::Accepted || saveDialog_->selectedFiles().isEmpty()) return;
  const ExportTarget target =
      TargetOf(saveDialog_->selectedFiles().front(), saveDialog_->selectedNameFilter());
  const QByteArray bytes = ExportBytes(*report_, target.kind);
  const paramfile::Error error = paramfile::SaveBytes(
      target.path, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
  if (error.kind == paramfile::ErrorKind::None) return;
  ShowWarning(this, ToQ(paramfile::kSaveFailed), paramfile::SaveFailureReason(error));
}

}  // namespace ui
