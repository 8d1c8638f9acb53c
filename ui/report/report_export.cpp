#include "ui/report/report_export.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextDocument>

#include <string>

#include "appinfo/app_info.h"
#include "ui/qt_text.h"
#include "ui/report/pdf_text_map.h"
#include "ui/report/report_document.h"

namespace ui {
namespace {

QByteArray Bytes(const std::string& text) {
  return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

// Sizes on paper, in points and millimetres.
constexpr double kBodyPoints = 9.5;
constexpr double kChartPoints = 7.5;
constexpr double kMarginMm = 18;
constexpr int kDotsPerInch = 300;

// The document paged down A4 sheets, its charts on a page of their own, and
// beneath each page its number and the count.
QByteArray Pdf(const report::Report& report) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  {
    QPdfWriter writer(&buffer);
    writer.setTitle(ToQ(report.title));
    writer.setCreator(ToQ(appinfo::kProgramName));
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm),
                                     QPageLayout::Millimeter));
    writer.setResolution(kDotsPerInch);
    QPainter painter(&writer);
    const QFont footerFont = ReportFace(kBodyPoints * 0.85);
    const double footerHeight = QFontMetricsF(footerFont, &writer).height() * 2;
    const QSizeF body(writer.width(), writer.height() - footerHeight);

    DocumentStyle style;
    style.body = ReportFace(kBodyPoints);
    style.device = &writer;
    style.charts = true;
    style.chartWidth = body.width() * 0.98;
    // Both charts and their headings on one page.
    style.chartHeight = (body.height() - QFontMetricsF(style.body, &writer).height() * 10) / 2;
    // The charts' texts are smaller than the body's, as a figure's are.
    style.chartFont = ReportFace(kChartPoints);
    const std::unique_ptr<QTextDocument> doc = ReportDocument(report, style);
    doc->setPageSize(body);
    // A heading keeps at least its table's header and two rows with it.
    KeepHeadingsWithText(*doc, QFontMetricsF(style.body, &writer).height() * 6);
    const int pages = doc->pageCount();
    for (int i = 0; i < pages; ++i) {
      if (i > 0) writer.newPage();
      painter.save();
      const QRectF view(0, i * body.height(), body.width(), body.height());
      painter.translate(0, -view.top());
      // The layout leaves a line that crosses the page's foot on this page
      // too, wholly below the visible part but its text still written into
      // the page, where a search or a copy finds it twice: the page clipped
      // a hair short of its foot skips it.
      doc->drawContents(&painter, view.adjusted(0, 0, 0, -1));
      painter.restore();
      painter.setFont(footerFont);
      painter.setPen(QColor(60, 60, 60));
      painter.drawText(QRectF(0, body.height(), body.width(), footerHeight), Qt::AlignCenter,
                       QStringLiteral("第 %1 页 共 %2 页").arg(i + 1).arg(pages));
    }
  }
  QByteArray pdf = buffer.data();
  FixRadicalTextMap(pdf);
  return pdf;
}

}  // namespace

ExportTarget TargetOf(const QString& path, const QString& chosenFilter) {
  const QString suffix = QFileInfo(path).suffix().toLower();
  for (const ExportType& t : kExportTypes) {
    if (suffix == ToQ(t.suffix)) return {path, t.kind};
  }
  const ExportType* chosen = &kExportTypes[0];
  for (const ExportType& t : kExportTypes) {
    if (chosenFilter == ToQ(t.filter)) chosen = &t;
  }
  QString target = path;
  if (suffix.isEmpty() && !target.endsWith(QLatin1Char('.'))) {
    target += QLatin1Char('.') + ToQ(chosen->suffix);
  }
  return {target, chosen->kind};
}

QByteArray ExportBytes(const report::Report& report, ExportKind kind) {
  switch (kind) {
    case ExportKind::Pdf:
      return Pdf(report);
    case ExportKind::Csv:
      return Bytes(report::Csv(report));
    case ExportKind::Text:
      return Bytes(report::Text(report));
  }
  return {};
}

}  // namespace ui
