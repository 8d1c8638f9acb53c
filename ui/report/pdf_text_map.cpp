#include "ui/report/pdf_text_map.h"

#include <QChar>
#include <QString>

namespace ui {
namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The ideograph a radical stands for, or 0 when `code` is none of the
// radicals that have one.
char16_t Ideograph(char16_t code) {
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
      for (qsizetype i = bracket; i < next; ++i) {
        if (pdf[i] == '<') FixToken(pdf, i + 1);
      }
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
