// Text from outside echoed on a terminal: controls and bytes that are not
// UTF-8 shown as \xNN, everything else as it is; and a name in a report
// made valid UTF-8 as a Qt string would read it.

#include "cli/printable.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Case {
  const char* name;
  std::string in;
  std::string printable;
  std::string valid;
};

TEST(Printable, EscapesWhatWouldActOnATerminal) {
  // clang-format off
  const Case cases[] = {
    {"plain",          "design.txt",            "design.txt",            "design.txt"},
    {"Chinese",        "设计.txt",              "设计.txt",              "设计.txt"},
    {"escape",         "a\x1b[31mb",            "a\\x1b[31mb",           "a\x1b[31mb"},
    {"tab and return", "a\tb\r",                "a\\x09b\\x0d",          "a\tb\r"},
    {"DEL",            "a\x7f",                 "a\\x7f",                "a\x7f"},
    {"C1 CSI",         "a\xc2\x9b" "2J",        "a\\xc2\\x9b2J",         "a\xc2\x9b" "2J"},
    {"NBSP kept",      "a\xc2\xa0" "b",         "a\xc2\xa0" "b",         "a\xc2\xa0" "b"},
    {"Latin-1 bytes",  "\xff\xfe.txt",          "\\xff\\xfe.txt",        "\xef\xbf\xbd\xef\xbf\xbd.txt"},
    {"cut character",  "\xe8\xae",              "\\xe8\\xae",            "\xef\xbf\xbd\xef\xbf\xbd"},
    {"overlong slash", "\xc0\xaf",              "\\xc0\\xaf",            "\xef\xbf\xbd\xef\xbf\xbd"},
    {"surrogate",      "\xed\xa0\x80",          "\\xed\\xa0\\x80",       "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},
    {"emoji",          "\xf0\x9f\x94\x8b",      "\xf0\x9f\x94\x8b",      "\xf0\x9f\x94\x8b"},
  };
  // clang-format on
  for (const Case& c : cases) {
    EXPECT_EQ(cli::Printable(c.in), c.printable) << c.name;
    EXPECT_EQ(cli::ValidUtf8(c.in), c.valid) << c.name;
  }
}

}  // namespace
