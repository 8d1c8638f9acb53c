// The PDF a reviewer reads, checked from outside as a reader's tools see it
// (pdfinfo, pdftotext -bbox): its order, its pages' bands, whole lines and
// blocks on one page each, numbers kept with their units; and the export's
// choice of form by the file's name.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <QProcess>
#include <QRawFont>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QThread>

#include <algorithm>
#include <cmath>

#include <map>
#include <optional>

#include "engine/engine.h"
#include "report/picks.h"
#include "report/report.h"
#include "ui/report/export_job.h"
#include "ui/report/report_document.h"
#include "ui/report/report_export.h"
#include "ui/report/report_pages.h"

namespace {

struct Design {
  const char* name;
  int volts, ampHours;
  double vch, voc, vf;  // % of the battery voltage
  double rp, rset, rs, rovc1;
  advisor::Series series;
};
// clang-format off
constexpr Design kDesigns[] = {
    {"12 V 12 Ah",     12,  12, 85, 125, 117,   10, 11.5, 0.1,  10, advisor::Series::Table},
    {"48 V 200 Ah",    48, 200, 85, 121, 113.5, 10, 11.5, 0.01, 10, advisor::Series::Table},
    {"48 V 100 Ah E96", 48, 100, 85, 121, 113.5, 10, 11.5, 0.02, 10, advisor::Series::E96},
};
// clang-format on

const Design& DesignNamed(const QString& name) {
  for (const Design& d : kDesigns) {
    if (name == QLatin1String(d.name)) return d;
  }
  qFatal("no design %s", qPrintable(name));
}

// The report of a design entered, calculated, and its advice taken.
report::Report ReportOf(const Design& d, const std::string& fileName = {}) {
  engine::DesignState s;
  engine::SetBatteryVoltage(s, d.volts);
  engine::SetBatteryCapacity(s, d.ampHours);
  engine::SetSetpointPercent(s, engine::Setpoint::Vch, d.vch);
  engine::SetSetpointPercent(s, engine::Setpoint::Voc, d.voc);
  engine::SetSetpointPercent(s, engine::Setpoint::Vf, d.vf);
  engine::SetInput(s, engine::Input::RP, d.rp);
  engine::SetInput(s, engine::Input::RSET, d.rset);
  engine::SetInput(s, engine::Input::RS, d.rs);
  engine::SetInput(s, engine::Input::ROVC1, d.rovc1);
  if (engine::Calculate(s).refusal) qFatal("%s does not calculate", d.name);
  const report::Advice advice = report::Advise(s, d.series, 1, 0.25);
  const std::optional<report::Picks> picks = report::PicksOf(advice);
  if (!picks || report::ApplyPicks(s, *picks).refusal) qFatal("%s: no picks", d.name);
  report::Settings settings;
  settings.series = d.series;
  // As the window fills them, so the title block is whole.
  settings.date = "2027-01-01";
  settings.version = "1.0.0";
  settings.fileName = fileName;
  report::Built built = report::Build(s, advisor::Judgement{}, settings);
  if (!built.report) qFatal("no report: %s", built.refusal.c_str());
  return std::move(*built.report);
}

QString RunTool(const QString& program, const QStringList& arguments) {
  const QString path = QStandardPaths::findExecutable(program);
  if (path.isEmpty()) qFatal("%s missing: scripts/ensure-deps installs it", qPrintable(program));
  QProcess p;
  p.start(path, arguments);
  if (!p.waitForFinished(60000) || p.exitCode() != 0) qFatal("%s failed", qPrintable(program));
  return QString::fromUtf8(p.readAllStandardOutput());
}

// A word as pdftotext -bbox places it, in points from the page's top left.
struct Word {
  int page;  // from 1
  QRectF box;
  QString text;
};

struct ReadBack {
  QSizeF pageSize;  // in points
  int pages = 0;
  std::vector<Word> words;
  std::vector<QString> pageText;  // each page's body: its words run together, no spaces
  std::vector<QString> footer;    // the same of each page's footer band
};

// A4 is 595.28 x 841.89 pt; the margins are 18 mm (51.02 pt) and the
// footer's band 8 mm (22.68 pt): the body runs from 51.02 to 768.19 pt
// down, the band from there to 790.87 pt.
const QRectF kBody(QPointF(51.02, 51.02), QPointF(544.25, 768.19));
const QRectF kFooter(QPointF(51.02, 768.19), QPointF(544.25, 790.87));
// A glyph's box is its face's ascent and descent, a little taller than the
// line it was laid in.
constexpr double kSlack = 1.5;

ReadBack Read(const QString& pdf) {
  ReadBack r;
  const QString html = RunTool(QStringLiteral("pdftotext"), {"-bbox", "-enc", "UTF-8", pdf, "-"});
  const QRegularExpression page(QStringLiteral("<page width=\"([0-9.]+)\" height=\"([0-9.]+)\">"));
  const QRegularExpression word(
      QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" "
                     "yMax=\"([0-9.]+)\">([^<]*)</word>"));
  const QStringList lines = html.split(QLatin1Char('\n'));
  for (const QString& line : lines) {
    if (const auto m = page.match(line); m.hasMatch()) {
      r.pageSize = {m.captured(1).toDouble(), m.captured(2).toDouble()};
      ++r.pages;
      r.pageText.emplace_back();
      r.footer.emplace_back();
    } else if (const auto w = word.match(line); w.hasMatch()) {
      QString text = w.captured(5);
      text.replace(QLatin1String("&amp;"), QLatin1String("&"))
          .replace(QLatin1String("&lt;"), QLatin1String("<"))
          .replace(QLatin1String("&gt;"), QLatin1String(">"))
          .replace(QLatin1String("&quot;"), QLatin1String("\""));
      r.words.push_back({r.pages,
                         QRectF(QPointF(w.captured(1).toDouble(), w.captured(2).toDouble()),
                                QPointF(w.captured(3).toDouble(), w.captured(4).toDouble())),
                         text});
      (r.words.back().box.top() >= kFooter.top() - kSlack / 2 ? r.footer : r.pageText).back() +=
          text;
    }
  }
  return r;
}

QString Squeezed(const std::string& s) {
  QString q = QString::fromStdString(s);
  q.remove(QRegularExpression(QStringLiteral("\\s")));
  return q;
}

}  // namespace

class PdfTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void readsAsADesignReview_data();
  void readsAsADesignReview();
  void wordsStayInTheirBands_data();
  void wordsStayInTheirBands();
  void smallTextsAreSetAtTheirSizes_data();
  void smallTextsAreSetAtTheirSizes();
  void pixelSizeIsTheFontDatabases_data();
  void pixelSizeIsTheFontDatabases();
  void faceNamesTheInstalledFacesOnly();
  void embedsTheReportsFaceOnly_data();
  void embedsTheReportsFaceOnly();
  void ownFaceDrawsTheSources();
  void aNameTheFaceLacksStillReads();
  void blocksStandWholeOnOnePage_data();
  void blocksStandWholeOnOnePage();
  void pagesAreCutOnlyForWhatDoesNotFit_data();
  void pagesAreCutOnlyForWhatDoesNotFit();
  void numbersStayWithTheirUnits();
  void wordsAreNotBroken_data();
  void wordsAreNotBroken();
  void nameChoosesTheForm_data();
  void nameChoosesTheForm();
  void writtenSafely();
  void madeOnAWorker();

 private:
  struct Made {
    report::Report report;
    QString path;
    ReadBack read;
  };
  // Each design's PDF is made and read back once for all the tests.
  const Made& PdfOf(const QString& design);
  QTemporaryDir dir_;
  std::map<QString, Made> made_;
};

void PdfTest::initTestCase() {
  QVERIFY(dir_.isValid());
}

const PdfTest::Made& PdfTest::PdfOf(const QString& design) {
  auto found = made_.find(design);
  if (found != made_.end()) return found->second;
  Made m{
      ReportOf(DesignNamed(design)), dir_.filePath(QString(design).replace(' ', '_') + ".pdf"), {}};
  if (ui::WritePdf(m.report, m.path)) qFatal("the PDF of %s is not written", qPrintable(design));
  if (!qEnvironmentVariableIsEmpty("UC3909_SHOT_DIR")) {
    const QString shot =
        QDir(qEnvironmentVariable("UC3909_SHOT_DIR")).filePath(QFileInfo(m.path).fileName());
    QFile::remove(shot);
    QFile::copy(m.path, shot);
  }
  m.read = Read(m.path);
  return made_.emplace(design, std::move(m)).first->second;
}

static void EachDesign() {
  QTest::addColumn<QString>("design");
  for (const Design& d : kDesigns) QTest::newRow(d.name) << QString::fromLatin1(d.name);
}

void PdfTest::readsAsADesignReview_data() {
  EachDesign();
}

// The title, its block, the findings, the tables and the charts in that
// order; A4 pages; "第 n 页 共 m 页" beneath each; no radical in place of
// an ideograph (Qt 6.4 alone would name 大 by the Kangxi radical ⼤).
void PdfTest::readsAsADesignReview() {
  QFETCH(QString, design);
  const Made& m = PdfOf(design);
  const report::Report& r = m.report;
  QVERIFY2(RunTool("pdfinfo", {m.path}).contains(QStringLiteral("(A4)")), "not A4");
  QVERIFY(m.read.pages >= 2);
  QString all;
  for (int p = 0; p < m.read.pages; ++p) {
    const QString& footer = m.read.footer[static_cast<std::size_t>(p)];
    QCOMPARE(footer, QStringLiteral("第%1页共%2页").arg(p + 1).arg(m.read.pages));
    all += m.read.pageText[static_cast<std::size_t>(p)];
  }
  // No number in exponent form, in the text or on the charts' axes.
  QVERIFY2(!all.contains(QRegularExpression(QStringLiteral("\\d[eE][+-]?\\d"))), qPrintable(all));
  // Nor a wave dash for the report's full-width tilde.
  QVERIFY(!all.contains(QRegularExpression(QStringLiteral("[\\x{2e80}-\\x{2fdf}\\x{301c}]"))));
  qsizetype at = 0;
  const auto next = [&](const std::string& what) {
    const qsizetype i = all.indexOf(Squeezed(what), at);
    if (i < 0) qWarning("not in order in the PDF: %s", what.c_str());
    at = i;
    return i >= 0;
  };
  QVERIFY(next(r.title));
  for (const report::TitleLine& t : r.titleBlock) QVERIFY(next(t.value));
  QVERIFY(next(r.findingsHeading));
  for (const advisor::Finding& f : r.findings) QVERIFY(next(f.text));
  for (const report::Table& t : r.tables) {
    QVERIFY(next(t.title));
    // The header row's cells in the reading order pdftotext gives them.
    for (const report::Column& c : t.columns) QVERIFY(all.indexOf(Squeezed(c.heading), at) > 0);
    for (const std::string& n : t.notes) QVERIFY(next(n));
  }
  QVERIFY(next(r.chargeChartHeading));
  for (const char* label : {"涓流", "大电流", "过充", "浮充"}) QVERIFY(next(label));
  QVERIFY(next(r.temperatureChartHeading));
}

void PdfTest::wordsStayInTheirBands_data() {
  EachDesign();
}

// Every word inside the body or inside the footer's band beneath it, none
// under the band or past an edge.
void PdfTest::wordsStayInTheirBands() {
  QFETCH(QString, design);
  const Made& m = PdfOf(design);
  QCOMPARE(qRound(m.read.pageSize.width()), 595);
  QCOMPARE(qRound(m.read.pageSize.height()), 842);
  const QRegularExpression pageNumber(QStringLiteral("^(第|页|共|\\d+|第\\d+页|共\\d+页)$"));
  for (const Word& w : m.read.words) {
    const auto inside = [&](const QRectF& band) {
      return w.box.left() >= band.left() - kSlack && w.box.right() <= band.right() + kSlack &&
             w.box.top() >= band.top() - kSlack && w.box.bottom() <= band.bottom() + kSlack;
    };
    const QString where = QStringLiteral("page %1: \"%2\" at %3,%4-%5,%6")
                              .arg(w.page)
                              .arg(w.text)
                              .arg(w.box.left())
                              .arg(w.box.top())
                              .arg(w.box.right())
                              .arg(w.box.bottom());
    if (w.box.top() >= kFooter.top() - kSlack / 2) {
      QVERIFY2(inside(kFooter) && pageNumber.match(w.text).hasMatch(), qPrintable(where));
    } else {
      QVERIFY2(inside(kBody), qPrintable(where));
    }
  }
}

void PdfTest::smallTextsAreSetAtTheirSizes_data() {
  QTest::addColumn<QString>("design");
  QTest::addColumn<QString>("words");  // which of the PDF's CJK words
  QTest::addColumn<double>("size");    // against the body's
  // In whole pixels at 300 dpi, as the font database sets them: the body
  // 9.5 pt is 40, the footer 8.075 pt 34, the charts' 7.5 pt 31.
  for (const Design& d : kDesigns) {
    QTest::addRow("%s, footer", d.name) << QString::fromLatin1(d.name) << "footer" << 34.0 / 40;
    QTest::addRow("%s, charts", d.name) << QString::fromLatin1(d.name) << "charts" << 31.0 / 40;
  }
}

// The page's number and the charts' texts at their own sizes, smaller than
// the body's, whichever font engine draws them (the footer's is the
// tables' one, scaled): their CJK words stand that
// much shorter than the first page's usual ones, which are the body's (its
// title block, assumptions and findings).
void PdfTest::smallTextsAreSetAtTheirSizes() {
  QFETCH(QString, design);
  QFETCH(QString, words);
  QFETCH(double, size);
  const Made& m = PdfOf(design);
  const QRegularExpression cjk(QStringLiteral("^[\\x{4e00}-\\x{9fff}]+$"));
  // The charge chart's four states, over its panels, on the last page
  // (where both charts stand).
  const QStringList states = {"涓流", "大电流", "过充", "浮充"};
  std::map<long, int> bodyHeights;  // in hundredths of a point: how many words
  std::vector<double> heights;
  for (const Word& w : m.read.words) {
    if (!cjk.match(w.text).hasMatch()) continue;
    const bool inFooter = w.box.top() >= kFooter.top() - kSlack / 2;
    if (w.page == 1 && !inFooter) ++bodyHeights[std::lround(w.box.height() * 100)];
    if (words == QLatin1String("footer") ? inFooter
                                         : states.contains(w.text) && w.page == m.read.pages) {
      heights.push_back(w.box.height());
    }
  }
  QVERIFY(!heights.empty() && !bodyHeights.empty());
  const auto usual =
      std::max_element(bodyHeights.begin(), bodyHeights.end(),
                       [](const auto& a, const auto& b) { return a.second < b.second; });
  const double body = static_cast<double>(usual->first) / 100;
  for (const double h : heights) {
    QVERIFY2(std::abs(h / body - size) < 0.02,
             qPrintable(QStringLiteral("%1 pt against the body's %2 pt").arg(h).arg(body)));
  }
}

void PdfTest::pixelSizeIsTheFontDatabases_data() {
  QTest::addColumn<double>("points");
  QTest::addColumn<int>("dpi");
  // The report's sizes on paper, and ones that land on and about a half
  // pixel, where rounding up or down tells.
  QTest::newRow("chart 7.5 pt") << 7.5 << 300;
  QTest::newRow("footer 8.075 pt") << 8.075 << 300;
  QTest::newRow("tables 8.55 pt") << 8.55 << 300;
  QTest::newRow("body 9.5 pt") << 9.5 << 300;
  QTest::newRow("heading 15.2 pt") << 15.2 << 300;
  QTest::newRow("35.5 px") << 8.52 << 300;
  // 35.497 px: the font database rounds it to 35.50 first, then up.
  QTest::newRow("35.497 px") << 8.51928 << 300;
  QTest::newRow("35.494 px") << 8.5186 << 300;
  QTest::newRow("12.5 px on a screen") << 9.375 << 96;
  QTest::newRow("13.33 px on a screen") << 10.0 << 96;
}

// What the footer's scale and the first layout's font are worked out from:
// the whole pixels the font database itself gives a point size on a
// device, that is the pixel size of the engine it loads.
void PdfTest::pixelSizeIsTheFontDatabases() {
  QFETCH(double, points);
  QFETCH(int, dpi);
  QImage device(1, 1, QImage::Format_RGB32);
  device.setDotsPerMeterX(qRound(dpi / 0.0254));
  device.setDotsPerMeterY(qRound(dpi / 0.0254));
  const QFont font(ui::ReportFace(points), &device);
  QCOMPARE(ui::PixelSizeOn(points, device), QFontInfo(font).pixelSize());
}

// The report's own face first, then the first CJK face of the list that
// this machine has, for what the own face lacks (a file's name in another
// script), and none of the names that are not there.
void PdfTest::faceNamesTheInstalledFacesOnly() {
  QStringList installed;
  for (QString name : QFontDatabase::families()) {
    if (const qsizetype foundry = name.indexOf(QLatin1String(" [")); foundry > 0) {
      name.truncate(foundry);
    }
    installed << name;
  }
  const QStringList cjk = {"Noto Sans CJK SC", "Source Han Sans SC", "WenQuanYi Micro Hei",
                           "Microsoft YaHei", "SimSun"};
  const auto first = std::find_if(cjk.begin(), cjk.end(), [&](const QString& f) {
    return installed.contains(f, Qt::CaseInsensitive);
  });
  if (first == cjk.end()) QSKIP("no CJK face of the list is installed here");
  QCOMPARE(ui::ReportFace(9).families(),
           QStringList({QStringLiteral("UC3909 Report Sans"), *first}));
}

void PdfTest::embedsTheReportsFaceOnly_data() {
  EachDesign();
}

// The report's own face draws all of it, Latin and CJK: the PDF embeds its
// two weights and no other face. A character it lacked would bring the
// system's full CJK face in, and with it the slow text maps that miss the
// Latin digits.
void PdfTest::embedsTheReportsFaceOnly() {
  QFETCH(QString, design);
  const Made& m = PdfOf(design);
  QStringList faces;
  for (const QString& line : RunTool("pdffonts", {m.path}).split('\n').mid(2)) {
    const QString name = line.section(' ', 0, 0, QString::SectionSkipEmpty);
    if (!name.isEmpty()) faces << name;
  }
  faces.sort();
  QCOMPARE(faces, QStringList({"UC3909ReportSans-Bold", "UC3909ReportSans-Regular"}));
}

// Every character the program's sources spell, which is all the text a
// report can show but a file's name: scripts/report-fonts makes the face
// from them, and must be run again when new text is added.
void PdfTest::ownFaceDrawsTheSources() {
  const QRawFont face = QRawFont::fromFont(ui::ReportFace(9));
  QVERIFY(face.isValid());
  QCOMPARE(face.familyName(), QStringLiteral("UC3909 Report Sans"));
  QStringList lacking;
  for (const char* top : {"advisor", "app", "appinfo", "cli", "engine", "fileio", "paramfile",
                          "report", "stdvalues", "ui"}) {
    QDirIterator it(QStringLiteral(UC3909_SOURCE_DIR "/") + QLatin1String(top),
                    {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
      QFile file(it.next());
      QVERIFY(file.open(QIODevice::ReadOnly));
      const QString text = QString::fromUtf8(file.readAll());
      for (const QChar c : text) {
        if (c.unicode() > 0x7F && !face.supportsCharacter(c) && !lacking.contains(c)) {
          lacking << QString(c) + QStringLiteral(" (") + file.fileName() + QLatin1Char(')');
        }
      }
    }
  }
  QVERIFY2(lacking.isEmpty(), qPrintable(lacking.join(QStringLiteral(", "))));
}

// A file's name in a script the report's face lacks still reads whole in
// the PDF, from the installed CJK face beside the own one.
void PdfTest::aNameTheFaceLacksStillReads() {
  if (!QFontDatabase::families().contains(QStringLiteral("Noto Sans CJK SC"))) {
    QSKIP("no face for the name's scripts here");
  }
  const QString name = QStringLiteral("Дизайн-ファイル.txt");
  const report::Report r = ReportOf(kDesigns[0], name.toStdString());
  const QString path = dir_.filePath(QStringLiteral("named.pdf"));
  QVERIFY(!ui::WritePdf(r, path));
  QVERIFY(RunTool("pdftotext", {"-enc", "UTF-8", path, "-"}).contains(name));
  const QString faces = RunTool("pdffonts", {path});
  QVERIFY2(faces.contains(QStringLiteral("UC3909ReportSans-Regular")) &&
               faces.contains(QStringLiteral("NotoSansCJK")),
           qPrintable(faces));
}

void PdfTest::blocksStandWholeOnOnePage_data() {
  EachDesign();
}

// A finding and a note each stand whole on one page, and on one only: the
// text layer holds each line once. Table rows of one cell's text: the title
// block's values.
void PdfTest::blocksStandWholeOnOnePage() {
  QFETCH(QString, design);
  const Made& m = PdfOf(design);
  std::vector<QString> blocks;
  for (const advisor::Finding& f : m.report.findings) blocks.push_back(Squeezed(f.text));
  for (const report::Table& t : m.report.tables) {
    for (const std::string& n : t.notes) blocks.push_back(Squeezed(n));
  }
  for (const std::string& a : m.report.assumptions) blocks.push_back(Squeezed(a));
  QVERIFY(blocks.size() > 10);
  for (const QString& b : blocks) {
    int pages = 0, times = 0;
    for (const QString& page : m.read.pageText) {
      const int here = static_cast<int>(page.count(b));
      times += here;
      pages += here > 0;
    }
    // Its first half elsewhere too would be a torn copy.
    int halves = 0;
    for (const QString& page : m.read.pageText)
      halves += static_cast<int>(page.count(b.left(b.size() / 2)));
    QVERIFY2(pages == 1 && times == 1 && halves == 1, qPrintable(b));
  }
}

void PdfTest::pagesAreCutOnlyForWhatDoesNotFit_data() {
  EachDesign();
}

// The pagination itself: a page ends early only where what must come next
// together (a heading with its block, a header row with a row), with the
// space the document sets above it, is taller than the room left; no
// block crosses the page's foot; and a table that runs on repeats its
// header row at the top of the next page. Over a range of page heights, so
// that the checks meet many cuts and some of them inside a table.
void PdfTest::pagesAreCutOnlyForWhatDoesNotFit() {
  QFETCH(QString, design);
  const report::Report r = ReportOf(DesignNamed(design));
  ui::DocumentStyle style;
  style.body = ui::ReportFace(10);
  style.width = 900;
  style.charts = true;
  style.chartWidth = 880;
  style.chartHeight = 380;
  style.chartFont = ui::ReportFace(8);
  const std::unique_ptr<QTextDocument> doc = ui::ReportDocument(r, style);
  int runsOn = 0;  // tables that run on to another page
  for (double kHeight = 700; kHeight <= 1300; kHeight += 50) {
    const ui::ReportPages pages(*doc, kHeight);
    const std::vector<ui::ReportPages::Placed> placed = pages.Placements();
    QVERIFY(pages.PageCount() >= 2);
    for (std::size_t i = 0; i < placed.size(); ++i) {
      QVERIFY(placed[i].rect.top() >= -0.01 && placed[i].rect.bottom() <= kHeight + 0.01);
      if (i + 1 == placed.size() || placed[i + 1].page == placed[i].page) continue;
      QVERIFY2(!placed[i].keepsWithNext, "a heading or a header row alone at a page's foot");
      // The first group of the next page, up to its first block that keeps
      // with nothing; a repeated header row is not of it.
      std::size_t j = i + 1;
      if (placed[j].repeated) ++j;
      while (j + 1 < placed.size() && placed[j].keepsWithNext) ++j;
      const ui::ReportPages::Placed& opening = placed[placed[i + 1].repeated ? i + 2 : i + 1];
      const double group = placed[j].rect.bottom() - opening.rect.top() + opening.gapAbove;
      const double left = kHeight - placed[i].rect.bottom();
      const auto hasHeader = [&](int table) {
        return std::any_of(placed.begin(), placed.end(), [&](const ui::ReportPages::Placed& p) {
          return p.table == table && p.header;
        });
      };
      if (placed[i].table >= 0 && placed[i].table == placed[i + 1].table &&
          hasHeader(placed[i].table)) {
        QVERIFY2(placed[i + 1].repeated && placed[i + 1].header,
                 "a table runs on without its header");
        ++runsOn;
      }
      QVERIFY2(group > left, qPrintable(QStringLiteral("page %1 of %2 pt ends %3 early")
                                            .arg(placed[i].page + 1)
                                            .arg(kHeight)
                                            .arg(left)));
    }
  }
  QVERIFY(runsOn > 0);
}

// "每节2.275 V", "2 W": what the document writes keeps a number and its unit
// on one line, in the PDF's paragraphs and cells alike; a number beside a
// name is free to break.
void PdfTest::numbersStayWithTheirUnits() {
  // A unit torn from its number opens a line: no word stands just before it
  // on its line. (pdftotext reads a table's cells in no reliable order, so
  // the word before is looked for by place, not by order.)
  // (A word is what lies between spaces: a unit, then punctuation and
  // whatever follows it unspaced, "°C；0".)
  const QRegularExpression unit(QStringLiteral("^([kMm]?(Ω|V|A|W)|Ah|°C|%)([）)，。；：、]|$)"));
  constexpr double kSpace = 12;  // in points: wider than a space, narrower than a column's gap
  for (const Design& d : kDesigns) {
    const std::vector<Word>& words = PdfOf(QString::fromLatin1(d.name)).read.words;
    for (const Word& w : words) {
      if (!unit.match(w.text).hasMatch()) continue;
      const bool led = std::any_of(words.begin(), words.end(), [&](const Word& v) {
        // One line: the boxes' middles within half a box of each other (a
        // CJK face's box is taller than a Latin one's on the same line).
        const double across = std::min(w.box.height(), v.box.height()) / 2;
        return v.page == w.page && std::abs(v.box.center().y() - w.box.center().y()) < across &&
               v.box.right() <= w.box.left() + 0.5 && v.box.right() > w.box.left() - kSpace;
      });
      QVERIFY2(led, qPrintable(QStringLiteral("%1, page %2: \"%3\" opens a line")
                                   .arg(QLatin1String(d.name))
                                   .arg(w.page)
                                   .arg(w.text)));
    }
  }
  // clang-format off
  const struct { const char* text; const char* glued; } kCases[] = {
      {"每节2.275 V",           "每节2.275\u00a0V"},
      {"功耗 2 W",               "功耗 2\u00a0W"},
      {"放电0.5 mA，12 Ah",      "放电0.5\u00a0mA，12\u00a0Ah"},
      {"1.5 kΩ 与 2 MΩ",         "1.5\u00a0kΩ 与 2\u00a0MΩ"},
      {"-4 mV/°C，25 °C，5 %",   "-4\u00a0mV/\u2060°C，25\u00a0°C，5\u00a0%"},
      {"1 V/h 与 RS1/RS2",       "1\u00a0V/\u2060h 与 RS1/RS2"},
      {"Vf 13.95 V",             "Vf 13.95\u00a0V"},
      {"2 Vf 与 3 VA",           "2 Vf 与 3 VA"},
  };
  // clang-format on
  for (const auto& c : kCases) {
    QCOMPARE(ui::GlueUnits(QString::fromUtf8(c.text)), QString::fromUtf8(c.glued));
  }
}

void PdfTest::wordsAreNotBroken_data() {
  EachDesign();
}

// Lines break between words and between CJK characters, never inside a
// name or a number: each Latin word of the report's sentences stands whole
// on a line of the PDF as often as in the page's lines run together. A
// line is rebuilt from the words' places: one page, middles level.
void PdfTest::wordsAreNotBroken() {
  QFETCH(QString, design);
  const Made& m = PdfOf(design);
  std::vector<Word> words = m.read.words;
  std::stable_sort(words.begin(), words.end(), [](const Word& a, const Word& b) {
    if (a.page != b.page) return a.page < b.page;
    if (std::abs(a.box.center().y() - b.box.center().y()) >= 2) return a.box.top() < b.box.top();
    return a.box.left() < b.box.left();
  });
  QStringList lines;
  QString runTogether;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const bool sameLine = i > 0 && words[i].page == words[i - 1].page &&
                          std::abs(words[i].box.center().y() - words[i - 1].box.center().y()) <
                              std::min(words[i].box.height(), words[i - 1].box.height()) / 2;
    if (!sameLine) lines << QString();
    lines.back() += words[i].text;
    runTogether += words[i].text;
  }
  QStringList tokens;
  const QRegularExpression token(QStringLiteral("[A-Za-z0-9][A-Za-z0-9.%/+\\-]*[A-Za-z0-9%]"));
  const auto collect = [&](const std::string& s) {
    auto it = token.globalMatch(QString::fromStdString(s));
    while (it.hasNext()) tokens << it.next().captured();
  };
  for (const advisor::Finding& f : m.report.findings) collect(f.text);
  for (const report::TitleLine& l : m.report.titleBlock) collect(l.value);
  for (const std::string& a : m.report.assumptions) collect(a);
  for (const report::Table& t : m.report.tables) {
    for (const std::string& n : t.notes) collect(n);
  }
  tokens.removeDuplicates();
  QVERIFY(tokens.size() > 20);
  for (const QString& t : tokens) {
    // Shorter ones join by chance: a line's "…1.9" over the next's "40".
    if (t.size() < 4) continue;
    qsizetype inLines = 0;
    for (const QString& l : lines) inLines += l.count(t);
    QVERIFY2(runTogether.count(t) == inLines, qPrintable(QStringLiteral("broken: ") + t));
  }
}

void PdfTest::nameChoosesTheForm_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("filter");
  QTest::addColumn<QString>("file");
  QTest::addColumn<int>("kind");
  const int pdf = static_cast<int>(ui::ExportKind::Pdf),
            csv = static_cast<int>(ui::ExportKind::Csv),
            json = static_cast<int>(ui::ExportKind::Json),
            txt = static_cast<int>(ui::ExportKind::Text),
            bom = static_cast<int>(ui::ExportKind::Bom);
  // clang-format off
  QTest::newRow("a typed .bom.csv under PDF") << "/d/r.bom.csv" << "PDF文件(*.pdf)"   << "/d/r.bom.csv"   << bom;
  QTest::newRow("a typed .BOM.CSV under CSV") << "/d/r.BOM.CSV" << "CSV文件(*.csv)"   << "/d/r.BOM.CSV"   << bom;
  QTest::newRow("a typed .csv under bom")    << "/d/bom.csv"   << "物料清单 CSV(*.bom.csv)" << "/d/bom.csv" << csv;
  QTest::newRow("no suffix under bom")       << "/d/r"         << "物料清单 CSV(*.bom.csv)" << "/d/r.bom.csv" << bom;
  QTest::newRow("a typed .json under PDF")   << "/d/r.json"    << "PDF文件(*.pdf)"   << "/d/r.json"      << json;
  QTest::newRow("a typed .pdf under text")   << "/d/r.pdf"     << "文本文件(*.txt)"  << "/d/r.pdf"       << pdf;
  QTest::newRow("a typed .CSV under JSON")   << "/d/r.CSV"     << "JSON文件(*.json)" << "/d/r.CSV"       << csv;
  QTest::newRow("a typed .txt under CSV")    << "/d/r.txt"     << "CSV文件(*.csv)"   << "/d/r.txt"       << txt;
  QTest::newRow("no suffix under JSON")      << "/d/r"         << "JSON文件(*.json)" << "/d/r.json"      << json;
  QTest::newRow("no suffix under PDF")       << "/d/r"         << "PDF文件(*.pdf)"   << "/d/r.pdf"       << pdf;
  QTest::newRow("another suffix is kept")    << "/d/r.v2"      << "文本文件(*.txt)"  << "/d/r.v2.txt"    << txt;
  QTest::newRow("a trailing point")          << "/d/r."        << "CSV文件(*.csv)"   << "/d/r.csv"       << csv;
  QTest::newRow("a suffix alone is a name")  << "/d/.pdf"      << "文本文件(*.txt)"  << "/d/.pdf.txt"    << txt;
  QTest::newRow("a folder's point")          << "/d.pdf/r"     << "CSV文件(*.csv)"   << "/d.pdf/r.csv"   << csv;
  // clang-format on
}

void PdfTest::nameChoosesTheForm() {
  QFETCH(QString, typed);
  QFETCH(QString, filter);
  QFETCH(QString, file);
  QFETCH(int, kind);
  const ui::ExportTarget target = ui::TargetOf(typed, filter);
  QCOMPARE(target.path, file);
  QCOMPARE(static_cast<int>(target.kind), kind);
}

// Each form's bytes are its writer's, and the PDF goes through the safe
// write: a folder in the way is refused and stays a folder.
void PdfTest::writtenSafely() {
  const report::Report r = ReportOf(kDesigns[0]);
  QCOMPARE(ui::ExportBytes(r, ui::ExportKind::Json), QByteArray::fromStdString(report::Json(r)));
  QCOMPARE(ui::ExportBytes(r, ui::ExportKind::Csv), QByteArray::fromStdString(report::Csv(r)));
  QCOMPARE(ui::ExportBytes(r, ui::ExportKind::Text), QByteArray::fromStdString(report::Text(r)));
  QCOMPARE(ui::ExportBytes(r, ui::ExportKind::Bom), QByteArray::fromStdString(report::BomCsv(r)));
  QVERIFY(ui::ExportBytes(r, ui::ExportKind::Pdf).startsWith("%PDF-"));
  const QString folder = dir_.filePath(QStringLiteral("a-folder.pdf"));
  QVERIFY(QDir().mkpath(folder));
  QVERIFY(ui::WritePdf(r, folder));
  QVERIFY(QFileInfo(folder).isDir());
}

// The export's job returns at once and tells its end later, on the thread
// that started it, the file written; a refusal is told the same way.
void PdfTest::madeOnAWorker() {
  const report::Report r = ReportOf(kDesigns[0]);
  // clang-format off
  const struct { const char* name; bool refused; } kCases[] = {
      {"job.pdf",         false},
      {"missing/job.pdf", true},
  };
  // clang-format on
  for (const auto& c : kCases) {
    const QString path = dir_.filePath(QString::fromLatin1(c.name));
    ui::ExportJob job(r, {path, ui::ExportKind::Pdf}, nullptr);
    bool returned = false, told = false, toldBeforeReturn = false, onItsThread = false;
    fileio::Error error;
    job.Start([&](const fileio::Error& e) {
      told = true;
      toldBeforeReturn = !returned;
      onItsThread = QThread::currentThread() == thread();
      error = e;
    });
    returned = true;
    QVERIFY(job.Running());
    QTRY_VERIFY_WITH_TIMEOUT(told, 30000);
    QVERIFY(!toldBeforeReturn);
    QVERIFY(onItsThread);
    QVERIFY(!job.Running());
    QCOMPARE(static_cast<bool>(error), c.refused);
    QCOMPARE(QFileInfo::exists(path), !c.refused);
    if (!c.refused) {
      QFile f(path);
      QVERIFY(f.open(QIODevice::ReadOnly));
      QVERIFY(f.readAll().startsWith("%PDF-"));
    }
  }
}

QTEST_MAIN(PdfTest)
#include "pdf_test.moc"
