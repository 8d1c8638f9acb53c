#include "ui/report/report_document.h"

#include <QAbstractTextDocumentLayout>
#include <QFontDatabase>
#include <QPaintDevice>
#include <QPainter>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextObjectInterface>
#include <QTextTable>

#include <cmath>
#include <map>
#include <tuple>

#include "ui/qt_text.h"
#include "ui/report/chart_data.h"

namespace ui {
namespace {

enum ChartKind { kChargeChart = 0, kTemperatureChart = 1 };
constexpr int kChartObject = QTextFormat::UserObject + 1;
constexpr int kChartKindProperty = QTextFormat::UserProperty + 1;
constexpr int kKeepWithNextProperty = QTextFormat::UserProperty + 2;

// Draws the charts where the document holds their object characters: as
// vector drawing, so the PDF's charts are as sharp as its text.
class ChartObject : public QObject, public QTextObjectInterface {
  Q_OBJECT
  Q_INTERFACES(QTextObjectInterface)

 public:
  ChartObject(QObject* parent, const report::Report& report, const QFont& font)
      : QObject(parent),
        charge_(ChargeDataOf(report)),
        temperature_(TemperatureDataOf(report)),
        font_(font) {}

  QSizeF intrinsicSize(QTextDocument* /*doc*/, int /*pos*/, const QTextFormat& format) override {
    return {format.doubleProperty(QTextFormat::ImageWidth),
            format.doubleProperty(QTextFormat::ImageHeight)};
  }

  void drawObject(QPainter* painter, const QRectF& rect, QTextDocument* /*doc*/, int /*pos*/,
                  const QTextFormat& format) override {
    painter->fillRect(rect, Qt::white);
    if (format.intProperty(kChartKindProperty) == kChargeChart) {
      ChargeChart::Draw(*painter, rect, charge_, font_);
    } else {
      TemperatureChart::Draw(*painter, rect, temperature_, font_);
    }
  }

 private:
  ChargeChartData charge_;
  TemperatureChartData temperature_;
  QFont font_;
};

QColor LevelColour(advisor::Level level) {
  switch (level) {
    case advisor::Level::Error:
      return {176, 0, 0};
    case advisor::Level::Warning:
      return {160, 82, 0};
    case advisor::Level::Hint:
      return {0, 70, 150};
    case advisor::Level::Ok:
      break;
  }
  return {70, 70, 70};
}

class Writer {
 public:
  // The whole document is written in one edit: laid out once, at its end,
  // rather than again after every cell.
  Writer(QTextDocument& doc, const DocumentStyle& style) : cursor_(&doc), style_(style) {
    cursor_.beginEditBlock();
    body_.setFont(style.body);
    body_.setForeground(Qt::black);
    bold_ = body_;
    bold_.setFontWeight(QFont::Bold);
    small_ = body_;
    QFont smaller = style.body;
    smaller.setPointSizeF(style.body.pointSizeF() * kSmallScale);
    small_.setFont(smaller);
  }

  // Every block keeps its shaped glyphs: the layout would drop them once a
  // block is laid out, and drawing it would then itemize and shape the
  // whole text again, font lookups and all.
  ~Writer() {
    QTextDocument* doc = cursor_.document();
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) b.layout()->setCacheEnabled(true);
    cursor_.endEditBlock();
  }
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;

  void Heading(const QString& text, double scale, double spaceBefore) {
    QTextBlockFormat block;
    block.setTopMargin(spaceBefore);
    block.setBottomMargin(Line() * 0.3);
    block.setProperty(kKeepWithNextProperty, true);
    QTextCharFormat format = bold_;
    QFont f = style_.body;
    f.setBold(true);
    f.setPointSizeF(style_.body.pointSizeF() * scale);
    format.setFont(f);
    NewBlock(block, format);
    cursor_.insertText(GlueUnits(text), format);
  }

  void Paragraph(const QString& text, const QTextCharFormat& format, double indent = 0,
                 double hanging = 0, bool keepWithNext = false) {
    QTextBlockFormat block;
    block.setLeftMargin(indent + hanging);
    block.setTextIndent(-hanging);
    block.setBottomMargin(Line() * 0.15);
    if (keepWithNext) block.setProperty(kKeepWithNextProperty, true);
    NewBlock(block, format);
    cursor_.insertText(GlueUnits(text), format);
  }

  void Finding(const advisor::Finding& f) {
    QTextCharFormat label = bold_;
    label.setForeground(LevelColour(f.level));
    QTextCharFormat text = body_;
    if (f.level == advisor::Level::Ok) text.setForeground(QColor(70, 70, 70));
    QTextBlockFormat block;
    const QString tag = ToQ(report::LevelLabel(f.level)) + QLatin1Char(' ');
    const double hanging = Measure(label.font()).horizontalAdvance(tag);
    block.setLeftMargin(Line() + hanging);
    block.setTextIndent(-hanging);
    block.setBottomMargin(Line() * 0.2);
    NewBlock(block, text);
    cursor_.insertText(tag, label);
    cursor_.insertText(GlueUnits(ToQ(f.text)), text);
  }

  // A table with rules above and below it and beneath its header, none
  // between the columns; the header row repeats on every page it spans.
  void Table(const std::vector<report::Align>& aligns, const std::vector<QString>& header,
             const std::vector<std::vector<QString>>& rows, bool boldFirstColumn, bool compact) {
    // The data tables a little smaller than the text, as a table's figures are.
    const QTextCharFormat& plain = compact ? small_ : body_;
    QTextCharFormat heading = plain;
    heading.setFontWeight(QFont::Bold);
    const int columns = static_cast<int>(aligns.size());
    const int headerRows = header.empty() ? 0 : 1;
    QTextTableFormat format;
    format.setBorderCollapse(true);
    format.setBorder(0);
    format.setCellSpacing(0);
    format.setCellPadding(TableLine() * 0.18);
    format.setHeaderRowCount(headerRows);
    // As wide as the page or the view: the cells wrap between words and
    // CJK characters rather than push the table past the edge. A hair
    // under the whole width, since the layout adds the collapsed rules'
    // pixel to it.
    format.setWidth(QTextLength(QTextLength::PercentageLength, 99.8));
    format.setLeftMargin(0);
    format.setTopMargin(TableLine() * 0.2);
    format.setBottomMargin(TableLine() * 0.3);
    QTextTable* table =
        cursor_.insertTable(static_cast<int>(rows.size()) + headerRows, columns, format);
    const double heavy = std::max(1.0, TableLine() * 0.08);
    const double light = std::max(1.0, TableLine() * 0.04);
    const int last = static_cast<int>(rows.size()) + headerRows - 1;
    // Each cell's format by its rules and its column's padding, made once:
    // a table has a few of them (ruled above, below, neither; first column
    // or not). Setting one keeps the cell's own object index.
    std::map<std::tuple<double, double, bool>, QTextTableCellFormat> cellFormats;
    const auto cellFormat = [&](double top, double bottom, bool first) {
      QTextTableCellFormat cf;
      // Only the ruled edges carry a border: the others take the table's,
      // none. The layout copies a cell's format each time it asks one of
      // its properties, so the fewer the cheaper the view's layout.
      if (top > 0) {
        cf.setTopBorderStyle(QTextFrameFormat::BorderStyle_Solid);
        cf.setTopBorderBrush(Qt::black);
        cf.setTopBorder(top);
      }
      if (bottom > 0) {
        cf.setBottomBorderStyle(QTextFrameFormat::BorderStyle_Solid);
        cf.setBottomBorderBrush(Qt::black);
        cf.setBottomBorder(bottom);
      }
      cf.setLeftPadding(first ? TableLine() * 0.2 : TableLine() * 0.6);
      cf.setRightPadding(TableLine() * 0.2);
      // Mid-height: a cell of Latin text alone has a shorter line than one
      // with Chinese, whose face is taller.
      cf.setVerticalAlignment(QTextCharFormat::AlignMiddle);
      return cf;
    };
    const auto fill = [&](int r, int c, const QString& text, const QTextCharFormat& chars) {
      QTextTableCell cell = table->cellAt(r, c);
      const double top = r == 0 ? heavy : (r == headerRows && headerRows > 0 ? light : 0);
      const double bottom = r == last ? heavy : (r == headerRows - 1 ? light : 0);
      const std::tuple key{top, bottom, c == 0};
      auto made = cellFormats.find(key);
      if (made == cellFormats.end()) {
        made = cellFormats.emplace(key, cellFormat(top, bottom, c == 0)).first;
      }
      cell.setFormat(made->second);
      QTextCursor at = cell.firstCursorPosition();
      QTextBlockFormat block;
      block.setAlignment(aligns[static_cast<std::size_t>(c)] == report::Align::Right
                             ? Qt::AlignRight
                             : Qt::AlignLeft);
      block.setNonBreakableLines(false);
      at.setBlockFormat(block);
      at.insertText(GlueUnits(text), chars);
    };
    for (int c = 0; c < static_cast<int>(header.size()); ++c) {
      fill(0, c, header[static_cast<std::size_t>(c)], heading);
    }
    for (std::size_t r = 0; r < rows.size(); ++r) {
      for (int c = 0; c < columns && c < static_cast<int>(rows[r].size()); ++c) {
        fill(static_cast<int>(r) + headerRows, c, rows[r][static_cast<std::size_t>(c)],
             c == 0 && boldFirstColumn ? heading : plain);
      }
    }
    cursor_.movePosition(QTextCursor::End);
  }

  void Chart(ChartKind kind) {
    QTextBlockFormat block;
    block.setTopMargin(Line() * 0.5);
    block.setAlignment(Qt::AlignHCenter);
    NewBlock(block, body_);
    QTextCharFormat object;
    object.setObjectType(kChartObject);
    object.setProperty(kChartKindProperty, static_cast<int>(kind));
    object.setProperty(QTextFormat::ImageWidth, style_.chartWidth);
    object.setProperty(QTextFormat::ImageHeight, style_.chartHeight);
    cursor_.insertText(QString(QChar::ObjectReplacementCharacter), object);
  }

  const QTextCharFormat& Body() const { return body_; }
  const QTextCharFormat& Small() const { return small_; }
  const QTextCharFormat& Bold() const { return bold_; }
  // A line's height in the device's units, those of the blocks' margins and
  // indents; the layout takes a table's paddings, borders and margins at
  // 96 dpi instead and scales them to the device itself.
  double Line() const { return Measure().height(); }
  double TableLine() const { return Line() * ToLayout(); }

  QFontMetricsF Measure(const QFont& font) const {
    return style_.device ? QFontMetricsF(font, style_.device) : QFontMetricsF(font);
  }
  QFontMetricsF Measure() const { return Measure(style_.body); }
  double ToLayout() const { return style_.device ? 96.0 / style_.device->logicalDpiY() : 1.0; }

 private:
  // The document starts with one empty block: the first text goes there.
  void NewBlock(const QTextBlockFormat& block, const QTextCharFormat& chars) {
    if (first_) {
      cursor_.setBlockFormat(block);
      cursor_.setBlockCharFormat(chars);
      first_ = false;
    } else {
      cursor_.insertBlock(block, chars);
    }
  }

  QTextCursor cursor_;
  const DocumentStyle& style_;
  QTextCharFormat body_, bold_, small_;
  bool first_ = true;
};

}  // namespace

bool KeepsWithNext(const QTextBlock& block) {
  return block.blockFormat().hasProperty(kKeepWithNextProperty);
}

QString GlueUnits(const QString& text) {
  // A unit is a prefix and a symbol, or a symbol of its own, and no longer
  // word ("2 Vf" is a number and a name, free to break).
  thread_local const QRegularExpression kNumberSpaceUnit(
      QStringLiteral("(?<=\\d) (?=(?:[kMmµ]?(?:Ω|V|A|W)|Ah|°C|%|ppm|h)(?![A-Za-z]))"));
  // A compound unit ("mV/°C") stands whole too: the line may break after a
  // solidus, so a word joiner holds it to the symbol after it.
  thread_local const QRegularExpression kUnitSolidus(
      QStringLiteral("(?<=[VAΩW])/(?=°C|h\\b|[kMm]?(?:V|A|Ω)\\b)"));
  QString glued = text;
  glued.replace(kNumberSpaceUnit, QStringLiteral("\u00A0"));
  glued.replace(kUnitSolidus, QStringLiteral("/\u2060"));
  return glued;
}

int PixelSizeOn(double pointSize, const QPaintDevice& device) {
  // As QFontDatabase rounds it: to hundredths of a pixel, then whole pixels.
  return qRound(std::floor(pointSize * device.logicalDpiY() / 72.0 * 100 + 0.5) / 100);
}

// The report's own face, built into the program (scripts/report-fonts): a
// subset of Noto Sans CJK SC that draws every character the program writes,
// Latin and CJK alike, so that the report looks the same on every machine
// and a PDF embeds two small faces. Qt writes a PDF's text map by looking
// every code point of the plane up in the face, so the full CJK faces cost
// milliseconds on each export, and their Latin digits got no text map at all
// ("UC3909" copied as "UC").
//
// What the face lacks (a file's name in another script, say) comes from the
// first CJK face this machine has, looked up once. Each text run the layout
// and the painter make asks the font database for the whole list, and each
// of its font engines carries the list as fallbacks, so names that are not
// installed cost time on every run for nothing; a character neither face
// draws still goes to the system's own fallback faces.
static const QStringList& ReportFamilies() {
  static const QStringList kFamilies = [] {
    QStringList families;
    for (const char* file : {":/report/fonts/UC3909ReportSans-Regular.otf",
                             ":/report/fonts/UC3909ReportSans-Bold.otf"}) {
      const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(file));
      for (const QString& family : QFontDatabase::applicationFontFamilies(id)) {
        if (!families.contains(family)) families << family;
      }
    }
    const QStringList cjk = {QStringLiteral("Noto Sans CJK SC"),
                             QStringLiteral("Source Han Sans SC"),
                             QStringLiteral("WenQuanYi Micro Hei"),
                             QStringLiteral("Microsoft YaHei"), QStringLiteral("SimSun")};
    // A family that more than one foundry makes is listed once for each,
    // as "Name [Foundry]".
    QStringList installed = QFontDatabase::families();
    for (QString& name : installed) {
      const qsizetype foundry = name.indexOf(QLatin1String(" ["));
      if (foundry > 0) name.truncate(foundry);
    }
    for (const QString& f : cjk) {
      if (installed.contains(f, Qt::CaseInsensitive)) {
        families << f;
        break;
      }
    }
    // No CJK face found under these names (a localised family name, say):
    // the whole list, for the font database to match as it can.
    if (families.size() < 2) families << cjk;
    return families;
  }();
  return kFamilies;
}

QFont ReportFace(double pointSize) {
  const QStringList& kFamilies = ReportFamilies();
  QFont font(kFamilies.front());
  font.setFamilies(kFamilies);
  font.setStyleHint(QFont::SansSerif);
  // No ligatures: "float" must copy out of a PDF as five letters, not "ﬂoat".
  font.setStyleStrategy(QFont::PreferNoShaping);
  font.setPointSizeF(pointSize);
  return font;
}

std::unique_ptr<QTextDocument> ReportDocument(const report::Report& report,
                                              const DocumentStyle& style) {
  auto doc = std::make_unique<QTextDocument>();
  if (style.device && style.body.pointSizeF() > 0) {
    // The layout, made on the first ask, lays the empty document out at once
    // and for the screen, since it has no device yet: at the pixel size the
    // body takes on the device (rounded as the font database rounds it),
    // that one empty line loads the font engine the document is written in
    // rather than one for the screen that nothing else would use.
    QFont onDevice = style.body;
    onDevice.setPixelSize(PixelSizeOn(style.body.pointSizeF(), *style.device));
    doc->setDefaultFont(onDevice);
    doc->documentLayout()->setPaintDevice(style.device);
  }
  doc->setDefaultFont(style.body);
  // Lines break only where the language allows: between words and between
  // CJK characters, never inside a name or a number.
  QTextOption option = doc->defaultTextOption();
  option.setWrapMode(QTextOption::WordWrap);
  doc->setDefaultTextOption(option);
  doc->setDocumentMargin(0);
  // The device and the width come before the content, so the one layout at
  // the edit's end is the last.
  if (style.device) doc->documentLayout()->setPaintDevice(style.device);
  if (style.width > 0) doc->setTextWidth(style.width);
  if (style.charts) {
    doc->documentLayout()->registerHandler(kChartObject,
                                           new ChartObject(doc.get(), report, style.chartFont));
  }
  {
    Writer w(*doc, style);
    const double line = w.Line();

    w.Heading(ToQ(report.title), 1.6, 0);
    std::vector<std::vector<QString>> block;
    for (const report::TitleLine& t : report.titleBlock)
      block.push_back({ToQ(t.label), ToQ(t.value)});
    w.Table({report::Align::Left, report::Align::Left}, {}, block, true, false);
    if (!report.assumptions.empty()) {
      w.Paragraph(ToQ(report.assumptionsHeading), w.Bold(), 0, 0, true);
      for (const std::string& a : report.assumptions) {
        w.Paragraph(QStringLiteral("· ") + ToQ(a), w.Body(), line, line * 0.7);
      }
    }

    w.Heading(ToQ(report.findingsHeading), 1.25, line * 0.8);
    for (const advisor::Finding& f : report.findings) w.Finding(f);

    for (const report::Table& t : report.tables) {
      w.Heading(ToQ(t.title), 1.25, line * 0.8);
      std::vector<report::Align> aligns;
      std::vector<QString> header;
      for (const report::Column& c : t.columns) {
        aligns.push_back(c.align);
        header.push_back(ToQ(c.heading));
      }
      std::vector<std::vector<QString>> rows;
      for (const report::Row& r : t.rows) {
        std::vector<QString> cells;
        for (const std::string& c : r.cells) cells.push_back(ToQ(c));
        rows.push_back(std::move(cells));
      }
      w.Table(aligns, header, rows, false, true);
      // A note's lines after the first stand clear of its label.
      const QString label = ToQ(report.noteLabel);
      const double hanging = w.Measure(w.Small().font()).horizontalAdvance(label);
      for (const std::string& n : t.notes) w.Paragraph(label + ToQ(n), w.Small(), line, hanging);
    }

    if (style.charts) {
      w.Heading(ToQ(report.chargeChartHeading), 1.25, line * 0.8);
      w.Chart(kChargeChart);
      w.Heading(ToQ(report.temperatureChartHeading), 1.25, line * 0.8);
      w.Chart(kTemperatureChart);
    }
  }
  return doc;
}

}  // namespace ui

#include "report_document.moc"
