#include "ui/report/pdf_text_map.h"

#include <QChar>
#include <QString>

#include <algorithm>
#include <iterator>

namespace ui {
namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

struct Equivalent {
  char16_t radical, ideograph;
};
// The radicals of the CJK Radicals Supplement that the Simplified Chinese
// faces draw with an ideograph's glyph (Unicode's EquivalentUnifiedIdeograph
// data; read from Noto Sans CJK SC, regular and bold alike): "页" and "长"
// came out as "⻚" and "⻓". They have no compatibility decomposition, so
// they are listed; so is the one Kangxi radical whose glyph in these faces
// is the simplified form (⼾ drawn as 户, not as its decomposition 戶).
// clang-format off
constexpr Equivalent kEquivalents[] = {
    {0x2E82, 0x4E5B}, {0x2E83, 0x4E5A}, {0x2E85, 0x4EBB}, {0x2E89, 0x5202}, {0x2E8F, 0x5C23},
    {0x2E90, 0x5C22}, {0x2E92, 0x5DF3}, {0x2E93, 0x5E7A}, {0x2E94, 0x5F51}, {0x2E95, 0x5F50},
    {0x2E96, 0x5FC4}, {0x2E98, 0x624C}, {0x2E99, 0x6535}, {0x2E9B, 0x65E1}, {0x2E9E, 0x6B7A},
    {0x2EA0, 0x6C11}, {0x2EA1, 0x6C35}, {0x2EA3, 0x706C}, {0x2EA4, 0x722B}, {0x2EA6, 0x4E2C},
    {0x2EA8, 0x72AD}, {0x2EAD, 0x793B}, {0x2EAF, 0x7CF9}, {0x2EB0, 0x7E9F}, {0x2EB1, 0x7F53},
    {0x2EB9, 0x8002}, {0x2EBA, 0x8080}, {0x2EBE, 0x8279}, {0x2EC2, 0x8864}, {0x2EC5, 0x89C1},
    {0x2EC6, 0x89D2}, {0x2EC8, 0x8BA0}, {0x2EC9, 0x8D1D}, {0x2ECB, 0x8F66}, {0x2ECC, 0x8FB6},
    {0x2ED0, 0x9485}, {0x2ED1, 0x9577}, {0x2ED2, 0x9578}, {0x2ED3, 0x957F}, {0x2ED4, 0x95E8},
    {0x2ED6, 0x961D}, {0x2ED8, 0x9752}, {0x2ED9, 0x97E6}, {0x2EDA, 0x9875}, {0x2EDB, 0x98CE},
    {0x2EDC, 0x98DE}, {0x2EDD, 0x98DF}, {0x2EDF, 0x98E0}, {0x2EE0, 0x9963}, {0x2EE2, 0x9A6C},
    {0x2EE3, 0x9AA8}, {0x2EE4, 0x9B3C}, {0x2EE5, 0x9C7C}, {0x2EE6, 0x9E1F}, {0x2EE7, 0x5364},
    {0x2EE8, 0x9EA6}, {0x2EE9, 0x9EC4}, {0x2EEA, 0x9EFE}, {0x2EEB, 0x6589}, {0x2EEC, 0x9F50},
    {0x2EEE, 0x9F7F}, {0x2EEF, 0x7ADC}, {0x2EF0, 0x9F99}, {0x2EF1, 0x9F9C}, {0x2EF2, 0x4E80},
    {0x2F3E, 0x6237},
    // Not a radical: the faces draw the wave dash and the full-width tilde
    // the report writes its ranges with ("2.250～2.300 V") with one glyph.
    {0x301C, 0xFF5E},
};
// clang-format on

// The ideograph a radical stands for (or the character the report writes
// for one that shares its glyph), or 0 when `code` is none of those.
char16_t Ideograph(char16_t code) {
  const auto listed =
      std::lower_bound(std::begin(kEquivalents), std::end(kEquivalents), code,
                       [](const Equivalent& e, char16_t c) { return e.radical < c; });
  if (listed != std::end(kEquivalents) && listed->radical == code) return listed->ideograph;
  if (code < 0x2E80 || code > 0x2FDF) return 0;
  const QString folded = QString(QChar(code)).normalized(QString::NormalizationForm_KC);
  if (folded.size() != 1 || folded.front().unicode() == code) return 0;
  return folded.front().unicode();
}

// Replaces the four hex digits at `at` (after a '<') when they name a radical.
void FixToken(QByteArray& pdf, qsizetype at) {
  if (at + 5 > pdf.size() || pdf[at + 4] != '>') return;
  int code = 0;
  for (int k = 0; k < 4; ++k) {
    const int d = HexDigit(pdf[at + k]);
    if (d < 0) return;
    code = code * 16 + d;
  }
  const char16_t ideograph = Ideograph(static_cast<char16_t>(code));
  if (ideograph == 0) return;
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (int k = 0; k < 4; ++k) pdf[at + k] = kHex[(ideograph >> (12 - 4 * k)) & 0xF];
}

// In a map's range section, each line is "<from> <to> [<u> <u> ...]" or
// "<from> <to> <u>"; only the Unicode side is touched, and a single <u> only
// when the range is one glyph (a longer one counts upwards from it).
void FixRanges(QByteArray& pdf, qsizetype begin, qsizetype end) {
  qsizetype line = begin;
  while (line < end) {
    qsizetype next = pdf.indexOf('\n', line);
    if (next < 0 || next > end) next = end;
    const qsizetype bracket = pdf.indexOf('[', line);
    if (bracket >= 0 && bracket < next) {
      // An array may run on over several lines, up to its ']'.
      qsizetype close = pdf.indexOf(']', bracket);
      if (close < 0 || close > end) close = end;
      for (qsizetype i = bracket; i < close; ++i) {
        if (pdf[i] == '<') FixToken(pdf, i + 1);
      }
      next = std::max(next, close);
    } else {
      const qsizetype first = pdf.indexOf('<', line);
      const qsizetype second = first < 0 ? -1 : pdf.indexOf('<', first + 1);
      const qsizetype third = second < 0 ? -1 : pdf.indexOf('<', second + 1);
      if (third >= 0 && third < next && pdf.mid(first, 6) == pdf.mid(second, 6)) {
        FixToken(pdf, third + 1);
      }
    }
    line = next + 1;
  }
}

// In a map's character section each line is "<from> <u>".
void FixChars(QByteArray& pdf, qsizetype begin, qsizetype end) {
  qsizetype line = begin;
  while (line < end) {
    qsizetype next = pdf.indexOf('\n', line);
    if (next < 0 || next > end) next = end;
    const qsizetype first = pdf.indexOf('<', line);
    const qsizetype second = first < 0 ? -1 : pdf.indexOf('<', first + 1);
    if (second >= 0 && second < next) FixToken(pdf, second + 1);
    line = next + 1;
  }
}

void FixSections(QByteArray& pdf, const char* open, const char* close,
                 void (*fix)(QByteArray&, qsizetype, qsizetype)) {
  qsizetype at = 0;
  while ((at = pdf.indexOf(open, at)) >= 0) {
    const qsizetype end = pdf.indexOf(close, at);
    if (end < 0) return;
    fix(pdf, at, end);
    at = end;
  }
}

}  // namespace

void FixRadicalTextMap(QByteArray& pdf) {
  FixSections(pdf, "beginbfrange", "endbfrange", FixRanges);
  FixSections(pdf, "beginbfchar", "endbfchar", FixChars);
}

}  // namespace ui
