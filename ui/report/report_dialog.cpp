#include "ui/report/report_dialog.h"

#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStringList>
#include <QTextDocument>
#include <QTextEdit>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <string_view>

#include "advisor/limits.h"
#include "fileio/reasons.h"
#include "ui/dialog_geometry.h"
#include "ui/file_dialog.h"
#include "ui/focus_frame.h"
#include "ui/qt_text.h"
#include "ui/report/charge_chart.h"
#include "ui/report/chart_data.h"
#include "ui/report/chart_picture.h"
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

// The view's margin around the report, in pixels: the tables' collapsed
// rules add a pixel or two to a table as wide as the page, which would
// otherwise lie under a horizontal scroll bar.
constexpr int kViewMargin = 3;

// How long the dialog waits for its first report before it opens without.
constexpr int kOpeningWaitMs = 300;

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

ReportDialog::ReportDialog(QWidget* parent, report::DesignSettings* design)
    : QDialog(parent), design_(design), title_(QStringLiteral("设计报告")) {
  setObjectName(QStringLiteral("ReportDialog"));
  setWindowTitle(title_);
  setSizeGripEnabled(true);

  tolerance_ = new QComboBox(this);
  tolerance_->setObjectName(QStringLiteral("ReportTolerance"));
  tolerance_->setAccessibleName(QStringLiteral("电阻容差"));
  for (int i = 0; i < int(advisor::kToleranceGrades.size()); ++i) {
    tolerance_->addItem(SignificantText(GradeAt(i) * 100, kGradeDigits) + QLatin1Char('%'));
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

  // Each change is the design's, and asks the report again.
  connect(tolerance_, &QComboBox::currentIndexChanged, this, [this](int index) {
    design_->tolerance = GradeAt(index);
    Rebuild();
  });
  connect(chemistry_, &QComboBox::currentIndexChanged, this, [this] {
    design_->chemistry = ChemistryAt(chemistry_);
    Rebuild();
  });
  connect(this, &QDialog::finished, this, [this] { job_.Forget(); });
  connect(export_, &QPushButton::clicked, this, &ReportDialog::Export);
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

QSize ReportDialog::sizeHint() const {
  const QFontMetrics fm(font());
  // Room for the report's widest table in each half, the charts beside it.
  const int half =
      textWidth_ + 2 * view_->frameWidth() + view_->verticalScrollBar()->sizeHint().width();
  const int sideBySide = 2 * half + body_->handleWidth() + layout()->contentsMargins().left() +
                         layout()->contentsMargins().right();
  return QSize(
             std::max(fm.horizontalAdvance(QLatin1Char('0')) * (kSideBySideChars + 10), sideBySide),
             fm.lineSpacing() * kPreferredLines)
      .expandedTo(minimumSizeHint());
}

// Wide enough for the report's widest table, the charts stand in a column
// beside the text; narrower, in a row beneath it, so the tables keep the
// whole width.
void ReportDialog::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  Share(false);
}

void ReportDialog::Share(bool again) {
  const QFontMetrics fm(font());
  // The text's half of the width, less the splitter's handle and the view's
  // frame and scroll bar, holds the widest table.
  const int half = (width() - layout()->contentsMargins().left() -
                    layout()->contentsMargins().right() - body_->handleWidth()) /
                   2;
  const int textRoom =
      half - 2 * view_->frameWidth() - view_->verticalScrollBar()->sizeHint().width();
  const bool wide = width() >= fm.horizontalAdvance(QLatin1Char('0')) * kSideBySideChars &&
                    textRoom >= textWidth_;
  const Qt::Orientation body = wide ? Qt::Horizontal : Qt::Vertical;
  if (body_->orientation() == body && shared_ && !again) return;
  shared_ = true;
  body_->setOrientation(body);
  charts_->setOrientation(wide ? Qt::Vertical : Qt::Horizontal);
  // Beside each other the two halves share the width; one above the other,
  // the text takes a little more of the height.
  const int length = wide ? body_->width() : body_->height();
  body_->setSizes({length * (wide ? 50 : 55) / 100, length * (wide ? 50 : 45) / 100});
}

// The design's settings into the lists, quietly: opening is no change. A
// tolerance between the grades shows the nearest and is judged as it is.
void ReportDialog::LoadSettings() {
  const QSignalBlocker a(tolerance_), b(chemistry_);
  int nearest = 0;
  for (int i = 0; i < tolerance_->count(); ++i) {
    if (std::abs(GradeAt(i) - design_->tolerance) < std::abs(GradeAt(nearest) - design_->tolerance))
      nearest = i;
  }
  tolerance_->setCurrentIndex(nearest);
  const auto& chemistries = kChemistryChoices;
  chemistry_->setCurrentIndex(static_cast<int>(std::distance(
      chemistries.begin(), std::find(chemistries.begin(), chemistries.end(), design_->chemistry))));
}

// Asks the first report; false when the back-calculation refused (its
// warning told).
bool ReportDialog::Open(const engine::DesignState& state, const report::Settings& settings) {
  state_ = state;
  settings_ = settings;
  report_.reset();
  LoadSettings();
  Rebuild();
  // Opened with its report where the worker has it soon, so it opens at the
  // size the report needs; else it fills in when ready.
  job_.Settle(kOpeningWaitMs);
  if (!job_.Busy() && !report_) return false;
  if (!placed_) {
    FitIntoScreen(this);
    placed_ = true;
  }
  return true;
}

void ReportDialog::Present(const engine::DesignState& state, const report::Settings& settings) {
  if (!Open(state, settings)) return;
  tolerance_->setFocus();
  exec();
}

void ReportDialog::Show(const engine::DesignState& state, const report::Settings& settings) {
  if (Open(state, settings)) show();
}

// What the worker hands back: the report, or the refusal, and its document
// made for the view.
struct ReportDialog::Result {
  report::Built built;
  std::unique_ptr<QTextDocument> doc;
  int textWidth = 0;
  // The charts' data, and their pictures for the charts' keys where fonts
  // may be used on the worker.
  ChargeChartData charge;
  TemperatureChartData temperature;
  ChartPicture::Key chargeKey, temperatureKey;
  QImage chargeDrawn, temperatureDrawn;
};

void ReportDialog::Rebuild() {
  export_->setEnabled(false);
  setWindowTitle(title_ + QStringLiteral("（更新中…）"));
  advisor::Judgement judgement;
  judgement.chemistry = ChemistryAt(chemistry_);
  judgement.tolerances.resistor = design_->tolerance;
  DocumentStyle style;
  style.body = ReportFace(font().pointSizeF() > 0 ? font().pointSizeF() : 9);
  const engine::DesignState state = state_;
  const report::Settings settings = settings_;
  QThread* home = thread();
  // The charts drawn at the size they have now; a chart resized meanwhile
  // draws itself.
  const ChartPicture::Key chargeKey = ChartPicture::Detached(ChartPicture::KeyOf(*chart_));
  const ChartPicture::Key temperatureKey =
      ChartPicture::Detached(ChartPicture::KeyOf(*temperature_));
  job_.Post<Result>(
      [=] {
        Result r;
        r.built = report::Build(state, judgement, settings);
        if (!r.built.report) return r;
        r.charge = ChargeDataOf(*r.built.report);
        r.temperature = TemperatureDataOf(*r.built.report);
        // Where fonts may not be used off the window's thread, the document
        // is made there once the report is back, and the charts drawn there.
        if (kFontsOnWorker) {
          MakeDocument(r, style);
          r.doc->moveToThread(home);
          r.chargeKey = chargeKey;
          r.chargeDrawn = ChargeChart::Picture(chargeKey, r.charge);
          r.temperatureKey = temperatureKey;
          r.temperatureDrawn = TemperatureChart::Picture(temperatureKey, r.temperature);
        }
        return r;
      },
      [this, style](Result r) {
        if (r.built.report && !r.doc) MakeDocument(r, style);
        Show(std::move(r));
      });
}

void ReportDialog::MakeDocument(Result& r, const DocumentStyle& style) {
  r.doc = ReportDocument(*r.built.report, style);
  r.doc->setDocumentMargin(kViewMargin);
  // Laid out as narrow as it goes: the widest table's least width.
  r.doc->setTextWidth(1);
  r.textWidth = static_cast<int>(std::ceil(r.doc->size().width()));
  // That layout's timers belong to the thread that made it: it goes with
  // them, and the view lays the document out afresh for its own width.
  // With no page size the view's first look at the document's size lays
  // out nothing; only its own width does, once.
  r.doc->setDocumentLayout(nullptr);
  r.doc->setPageSize(QSizeF(0, 0));
}

void ReportDialog::Show(Result result) {
  setWindowTitle(title_);
  if (!result.built.report) {
    report_.reset();
    ShowWarning(isVisible() ? static_cast<QWidget*>(this) : parentWidget(),
                ToQ(result.built.refusal));
    if (isVisible()) reject();
    return;
  }
  report_ = std::move(result.built.report);
  // The view deletes only the document it made itself; the earlier reports
  // are the dialog's to delete.
  QTextDocument* old = view_->document();
  const bool ours = old && old->parent() == view_;
  result.doc->setParent(view_);
  view_->setDocument(result.doc.release());
  if (ours) delete old;
  chart_->SetData(result.charge, std::move(result.chargeDrawn), result.chargeKey);
  temperature_->SetData(result.temperature, std::move(result.temperatureDrawn),
                        result.temperatureKey);
  export_->setEnabled(true);
  if (result.textWidth != textWidth_) {
    textWidth_ = result.textWidth;
    Share(true);
  }
  emit resultShown();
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
