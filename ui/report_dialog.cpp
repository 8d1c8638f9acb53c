#include "ui/report_dialog.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>

#include <array>
#include <string>
#include <string_view>

#include "fileio/reasons.h"
#include "fileio/save_file.h"
#include "ui/charge_chart.h"
#include "ui/file_dialog.h"
#include "ui/qt_text.h"
#include "ui/report_export.h"
#include "ui/warning_box.h"

namespace ui {
namespace {

// Resistor tolerances to judge the design by; RS and the reference keep the
// advisor's defaults (RS 1 %, reference 1.5 %).
struct ToleranceItem {
  std::string_view text;
  double fraction;
};
constexpr std::array kTolerances{ToleranceItem{"0.1%", 0.001}, ToleranceItem{"0.5%", 0.005},
                                 ToleranceItem{"1%", 0.01}, ToleranceItem{"2%", 0.02},
                                 ToleranceItem{"5%", 0.05}};
constexpr int kDefaultTolerance = 2;  // 1 %, what ordinary metal-film resistors are

}  // namespace

ReportDialog::ReportDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("ReportDialog"));
  setWindowTitle(QStringLiteral("设计报告"));

  tolerance_ = new QComboBox(this);
  tolerance_->setObjectName(QStringLiteral("ReportTolerance"));
  tolerance_->setAccessibleName(QStringLiteral("电阻容差"));
  for (const ToleranceItem& t : kTolerances) tolerance_->addItem(ToQ(t.text));
  tolerance_->setCurrentIndex(kDefaultTolerance);
  auto* toleranceLabel = new QLabel(QStringLiteral("电阻容差："), this);
  toleranceLabel->setTextFormat(Qt::PlainText);
  toleranceLabel->setBuddy(tolerance_);

  export_ = new QPushButton(QStringLiteral("导出…"), this);
  export_->setObjectName(QStringLiteral("ReportExport"));
  export_->setAccessibleName(QStringLiteral("导出设计报告"));
  export_->setAutoDefault(false);
  auto* close = new QPushButton(QStringLiteral("关闭"), this);
  close->setObjectName(QStringLiteral("ReportClose"));
  close->setAccessibleName(QStringLiteral("关闭"));
  close->setAutoDefault(false);

  view_ = new QPlainTextEdit(this);
  view_->setObjectName(QStringLiteral("ReportView"));
  view_->setAccessibleName(QStringLiteral("设计报告正文"));
  view_->setReadOnly(true);
  view_->setLineWrapMode(QPlainTextEdit::NoWrap);
  view_->setFont(ReportFont(font().pointSize() > 0 ? font().pointSize() : 10));
  const QFontMetrics fm(view_->font());
  view_->setMinimumSize(fm.horizontalAdvance(QLatin1Char('0')) * 96, fm.lineSpacing() * 30);

  chart_ = new ChargeChart(this);

  auto* top = new QHBoxLayout;
  top->addWidget(toleranceLabel);
  top->addWidget(tolerance_);
  top->addStretch();
  top->addWidget(export_);
  top->addWidget(close);
  auto* body = new QHBoxLayout;
  body->addWidget(view_, 3);
  body->addWidget(chart_, 2);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addLayout(body);

  connect(tolerance_, &QComboBox::currentIndexChanged, this, &ReportDialog::Rebuild);
  connect(export_, &QPushButton::clicked, this, &ReportDialog::Export);
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

void ReportDialog::Present(const engine::DesignState& state) {
  state_ = state;
  Rebuild();
  exec();
}

void ReportDialog::Rebuild() {
  advisor::Tolerances tolerances;
  tolerances.resistor = kTolerances[static_cast<std::size_t>(tolerance_->currentIndex())].fraction;
  report_ = report::Build(state_, tolerances);
  view_->setPlainText(QString::fromStdString(report::Text(report_)));
  chart_->SetReport(report_);
}

void ReportDialog::Export() {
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
  const QByteArray bytes = ExportBytes(report_, target.kind);
  const fileio::Error error = fileio::WriteSafely(target.path, bytes);
  if (error) ShowWarning(this, fileio::SaveFailedText(error), fileio::Reason(error));
}

}  // namespace ui
