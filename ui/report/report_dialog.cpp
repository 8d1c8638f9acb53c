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
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <string_view>

#include "advisor/limits.h"
#include "fileio/reasons.h"
#include "ui/dialog_geometry.h"
#include "ui/file_dialog.h"
#include "ui/focus_frame.h"
#include "ui/qt_text.h"
#include "ui/report/charge_chart.h"
#include "ui/report/chart_data.h"
#include "ui/report/export_job.h"
#include "ui/report/report_document.h"
#include "ui/report/report_export.h"
#include "ui/report/report_numbers.h"
#include "ui/report/temperature_chart.h"
#include "ui/tool_lists.h"
#include "ui/warning_box.h"

namespace ui {
namespace {

// The resistor tolerances to judge the design by, the advisor's grades
// finest first; RS and the reference keep the advisor's defaults.
double GradeAt(int index) {
  const auto& grades = advisor::kToleranceGrades;
  const auto i = static_cast<std::size_t>(std::clamp(index, 0, int(grades.size()) - 1));
  return grades[grades.size() - 1 - i];
}

// The width, in digits, from which the charts stand beside the text.
constexpr int kSideBySideChars = 150;

// The height it would like, in lines of text.
constexpr int kPreferredLines = 46;

// Enough digits for the finest grade, 0.05 %.
constexpr int kGradeDigits = 3;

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
  // By default the advisor's own resistor tolerance: 1 %, ordinary metal film.
  const double usual = advisor::Tolerances{}.resistor;
  for (int i = 0; i < int(advisor::kToleranceGrades.size()); ++i) {
    tolerance_->addItem(SignificantText(GradeAt(i) * 100, kGradeDigits) + QLatin1Char('%'));
    if (GradeAt(i) == usual) tolerance_->setCurrentIndex(i);
  }
  chemistry_ = new QComboBox(this);
  chemistry_->setObjectName(QStringLiteral("ReportChemistry"));
  chemistry_->setAccessibleName(QStringLiteral("电池类型"));
  AddChemistryItems(chemistry_);

  // Both buttons press on Enter while they have the focus, as on Space;
  // elsewhere Enter presses 关闭, the default, never the export.
  export_ = new QPushButton(QStringLiteral("导出…"), this);
  export_->setObjectName(QStringLiteral("ReportExport"));
  export_->setAccessibleName(QStringLiteral("导出设计报告"));
  export_->setAutoDefault(true);
  auto* close = new QPushButton(QStringLiteral("关闭"), this);
  close->setObjectName(QStringLiteral("ReportClose"));
  close->setAccessibleName(QStringLiteral("关闭"));
  close->setAutoDefault(true);
  close->setDefault(true);
  ShowFocusFrame(export_);
  ShowFocusFrame(close);
  exporting_ = new QLabel(QStringLiteral("正在导出…"), this);
  exporting_->setObjectName(QStringLiteral("ReportExportProgress"));
  exporting_->hide();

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
  charts_ = new QSplitter(Qt::Vertical, this);
  auto* charts = charts_;
  charts->setObjectName(QStringLiteral("ReportCharts"));
  charts->addWidget(chart_);
  charts->addWidget(temperature_);
  charts->setChildrenCollapsible(false);
  charts->setStretchFactor(0, 3);
  charts->setStretchFactor(1, 2);
  body_ = new QSplitter(Qt::Horizontal, this);
  auto* body = body_;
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
  top->addWidget(exporting_);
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

QSize ReportDialog::sizeHint() const {
  const QFontMetrics fm(font());
  return QSize(fm.horizontalAdvance(QLatin1Char('0')) * (kSideBySideChars + 10),
               fm.lineSpacing() * kPreferredLines)
      .expandedTo(minimumSizeHint());
}

// Wide, the charts stand in a column beside the text; narrower, in a row
// beneath it, so the tables keep the whole width.
void ReportDialog::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  const QFontMetrics fm(font());
  const bool wide = width() >= fm.horizontalAdvance(QLatin1Char('0')) * kSideBySideChars;
  const Qt::Orientation body = wide ? Qt::Horizontal : Qt::Vertical;
  if (body_->orientation() == body && shared_) return;
  shared_ = true;
  body_->setOrientation(body);
  charts_->setOrientation(wide ? Qt::Vertical : Qt::Horizontal);
  // Beside each other the two halves share the width; one above the other,
  // the text takes a little more of the height.
  const int length = wide ? body_->width() : body_->height();
  body_->setSizes({length * (wide ? 50 : 55) / 100, length * (wide ? 50 : 45) / 100});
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
  judgement.tolerances.resistor = GradeAt(tolerance_->currentIndex());
  report::Built built = report::Build(state_, judgement, settings_);
  if (!built.report) {
    report_.reset();
    ShowWarning(isVisible() ? static_cast<QWidget*>(this) : parentWidget(), ToQ(built.refusal));
    if (isVisible()) reject();
    return false;
  }
  report_ = std::move(built.report);
  DocumentStyle style;
  style.body = ReportFace(font().pointSizeF() > 0 ? font().pointSizeF() : 9);
  std::unique_ptr<QTextDocument> doc = ReportDocument(*report_, style);
  // The view deletes only the document it made itself; the earlier reports
  // are the dialog's to delete.
  QTextDocument* old = view_->document();
  const bool ours = old && old->parent() == view_;
  doc->setParent(view_);
  view_->setDocument(doc.release());
  if (ours) delete old;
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
  // Made and written on a worker; a progress line once it takes longer
  // than a moment; the button back once it is done or told.
  export_->setEnabled(false);
  auto* job = new ExportJob(*report_, target, this);
  QTimer::singleShot(200, job, [this] { exporting_->show(); });
  job->Start([this, job](const fileio::Error& error) {
    exporting_->hide();
    if (error) ShowWarning(this, fileio::SaveFailedText(error), fileio::Reason(error));
    export_->setEnabled(report_.has_value());
    job->deleteLater();
  });
}

}  // namespace ui
