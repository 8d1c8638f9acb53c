#include "ui/report/report_export.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRawFont>
#include <QTextDocument>

#include <bitset>
#include <string>

#include "appinfo/app_info.h"
#include "fileio/save_file.h"
#include "ui/qt_text.h"
#include "ui/report/pdf_text_map.h"
#include "ui/report/report_document.h"
#include "ui/report/report_pages.h"

namespace ui {
namespace {

QByteArray Bytes(const std::string& text) {
  return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

// Sizes on paper, in points.
constexpr double kBodyPoints = 9.5;
constexpr double kChartPoints = 7.5;
constexpr int kDotsPerInch = 300;

// Whether the report's own face draws every character of the report (its
// text form holds every string the document shows), which holds but where
// a file's name is in a script the face lacks.
//
// Asked of the face at the body's size on the page, whose font engine the
// layout then takes over rather than load another.
bool OwnFaceDrawsAll(const report::Report& report, const QPaintDevice& page) {
  QFont body = ReportFace(kBodyPoints);
  body.setHintingPreference(QFont::PreferNoHinting);
  body.setPixelSize(PixelSizeOn(kBodyPoints, page));
  const QRawFont face = QRawFont::fromFont(body);
  if (!face.isValid()) return false;
  const QString text = ToQ(report::Text(report));
  std::bitset<0x10000> checked, drawn;  // of the plane's code points, once each
  for (const QChar c : text) {
    if (c.isSurrogate()) return false;  // beyond the plane: the face has none
    const char16_t u = c.unicode();
    if (u < 0x20) continue;
    if (!checked[u]) {
      checked[u] = true;
      drawn[u] = face.supportsCharacter(QChar(u));
    }
    if (!drawn[u]) return false;
  }
  return true;
}

// The report's face on paper: unhinted, since a PDF's outlines are scaled
// by its reader, not fitted to the writer's grid. The layout's advances are
// the face's design widths either way; unhinted, the glyphs are not put
// through the TrueType hinting program for each size only to be measured.
//
// Where the own face draws all of the report, without fallbacks: each font
// engine the layout loads would otherwise have the font database sort every
// installed face for the fallbacks that no character needs.
QFont PaperFace(double pointSize, bool ownFaceOnly) {
  QFont font = ReportFace(pointSize);
  font.setHintingPreference(QFont::PreferNoHinting);
  if (ownFaceOnly)
    font.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() | QFont::NoFontMerging));
  return font;
}

// The document paged down A4 sheets and beneath each page its number and
// the count. The document is built and laid out once, for the writer and
// the page's width, and cut into pages whole block by whole block.

QByteArray Pdf(const report::Report& report) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  {
    QPdfWriter writer(&buffer);
    writer.setTitle(ToQ(report.title));
    writer.setCreator(ToQ(appinfo::kProgramName));
    writer.setPageLayout(
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                    QMarginsF(kPdfMarginMm, kPdfMarginMm, kPdfMarginMm, kPdfMarginMm),
                    QPageLayout::Millimeter));
    writer.setResolution(kDotsPerInch);
    const bool own = OwnFaceDrawsAll(report, writer);
    // The footer's size drawn in the tables' face, scaled down to it: the
    // same outlines at the same size on the page, from a font engine the
    // tables have loaded already rather than another, a font match and its
    // glyphs' metrics loaded anew.
    const QFont footerFont = PaperFace(kBodyPoints * kSmallScale, own);
    const double footerScale = PixelSizeOn(kBodyPoints * 0.85, writer) /
                               static_cast<double>(PixelSizeOn(kBodyPoints * kSmallScale, writer));
    const double footerHeight = kPdfFooterMm / 25.4 * kDotsPerInch;
    const QSizeF body(writer.width(), writer.height() - footerHeight);

    DocumentStyle style;
    style.body = PaperFace(kBodyPoints, own);
    style.device = &writer;
    style.width = body.width();
    style.charts = true;
    style.chartWidth = body.width() * 0.98;
    // Both charts and their headings on one page.
    style.chartHeight = (body.height() - QFontMetricsF(style.body, &writer).height() * 10) / 2;
    // The charts' texts are smaller than the body's, as a figure's are.
    style.chartFont = PaperFace(kChartPoints, own);
    const std::unique_ptr<QTextDocument> doc = ReportDocument(report, style);
    const ReportPages pages(*doc, body.height());
    QPainter painter(&writer);
    for (int i = 0; i < pages.PageCount(); ++i) {
      if (i > 0) writer.newPage();
      pages.Draw(painter, i);
      painter.save();
      painter.scale(footerScale, footerScale);
      painter.setFont(footerFont);
      painter.setPen(QColor(60, 60, 60));
      painter.drawText(QRectF(0, body.height() / footerScale, body.width() / footerScale,
                              footerHeight / footerScale),
                       Qt::AlignCenter,
                       QStringLiteral("第 %1 页 共 %2 页").arg(i + 1).arg(pages.PageCount()));
      painter.restore();
    }
  }
  QByteArray pdf = buffer.data();
  FixRadicalTextMap(pdf);
  return pdf;
}

}  // namespace

ExportTarget TargetOf(const QString& path, const QString& chosenFilter) {
  const QString name = QFileInfo(path).fileName().toLower();
  const ExportType* typed = nullptr;
  for (const ExportType& t : kExportTypes) {
    const QString suffix = QLatin1Char('.') + ToQ(t.suffix);
    if (name.size() > suffix.size() && name.endsWith(suffix) &&
        (!typed || t.suffix.size() > typed->suffix.size())) {
      typed = &t;
    }
  }
  if (typed) return {path, typed->kind};
  const ExportType* chosen = &kExportTypes[0];
  for (const ExportType& t : kExportTypes) {
    if (chosenFilter == ToQ(t.filter)) chosen = &t;
  }
  QString target = path;
  if (!target.endsWith(QLatin1Char('.'))) target += QLatin1Char('.');
  return {target + ToQ(chosen->suffix), chosen->kind};
}

QByteArray ExportBytes(const report::Report& report, ExportKind kind) {
  switch (kind) {
    case ExportKind::Pdf:
      return Pdf(report);
    case ExportKind::Csv:
      return Bytes(report::Csv(report));
    case ExportKind::Json:
      return Bytes(report::Json(report));
    case ExportKind::Text:
      return Bytes(report::Text(report));
    case ExportKind::Bom:
      return Bytes(report::BomCsv(report));
  }
  return {};
}

fileio::Error WritePdf(const report::Report& report, const QString& path) {
  return fileio::WriteSafely(path, Pdf(report));
}

}  // namespace ui
