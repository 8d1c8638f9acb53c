#include "paramfile/param_file.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "engine/design_state.h"
#include "tests/fileio/files.h"

namespace paramfile {
namespace {

using namespace testfiles;

// A design as it stands after "反推": inputs and results both set.
engine::DesignState SavedDesign() {
  engine::DesignState s;
  s.perVch = 86.0f;
  s.perItc = 0.5f;
  s.pVRALV = 24;
  s.pVRALAH = 48;
  s.pROVC1 = 10.0f;
  s.pRSET = 11.5f;
  s.pRS = 0.1f;
  s.pRP = 4.7f;
  s.pVch = 20.64f;
  s.pRS1 = 123.0f;
  s.perFVch = 85.9f;
  return s;
}

// The file SavedDesign() must produce, written out by hand.
const std::string kSavedText =
    "86\r\n125\r\n117\r\n0.5\r\n2\r\n20\r\n24\r\n48\r\n10\r\n11.5\r\n0.1\r\n4.7\r\n";

// What an earlier save left behind; a failed save must not touch it.
const std::string kOldText =
    "85\r\n125\r\n117\r\n0.4\r\n2\r\n20\r\n12\r\n12\r\n1\r\n2\r\n3\r\n4\r\n";

const std::string kTypicalText =
    "85\r\n125\r\n117\r\n0.4\r\n2\r\n20\r\n12\r\n12\r\n10\r\n11.5\r\n0.1\r\n30\r\n";

bool SameRecord(const engine::DesignState& a, const engine::DesignState& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// ---------------------------------------------------------------- import

class ImportFileTest : public TempFolderTest {};

TEST_F(ImportFileTest, ReadsStoresAndRecomputes) {
  const fs::path path = Path("design.txt");
  ASSERT_TRUE(Spit(path, kTypicalText));
  engine::DesignState record;
  record.pRS1 = 9.0f;
  const ImportFileResult r = ImportFile(Q(path), record);
  ASSERT_TRUE(r.ok()) << r.detail();
  EXPECT_EQ(record.pVRALAH, 12);
  EXPECT_EQ(record.perItc, 0.4f);
  EXPECT_EQ(record.pItc, 48.0f);
  EXPECT_EQ(record.pRP, 30.0f);
  EXPECT_EQ(record.pRS1, 9.0f);
  // Every input back on screen, in the order the window refreshes them.
  // clang-format off
  const engine::DisplayUpdates shown{
    {"VchInitVal", "10.2"},  {"VchInitPer", "85"},  {"VfInitVal", "14.0"},   {"VfInitPer", "117"},
    {"VocInitVal", "15.0"},  {"VocInitPer", "125"}, {"IoctInitVal", "0.24"}, {"IoctInitPer", "2"},
    {"ItcInitVal", "48"},    {"ItcInitPer", "0.4"}, {"IbulkInitVal", "2.40"}, {"IbulkInitPer", "20"},
    {"VBatParaCom", "12"},   {"AHBatParaCom", "12"}, {"RSETVal", "11.5"},    {"ROVC1Val", "10"},
    {"RSVal", "0.1"},        {"RPVal", "30"}};
  // clang-format on
  EXPECT_EQ(r.updates, shown);
}

struct ImportRefusal {
  const char* name;
  std::string bytes;
  ErrorKind kind;
  int line;
};

class ImportRefuses : public ImportFileTest, public testing::WithParamInterface<ImportRefusal> {};

TEST_P(ImportRefuses, NamesTheLineAndChangesNothing) {
  const ImportRefusal& c = GetParam();
  const fs::path path = Path("design.txt");
  ASSERT_TRUE(Spit(path, c.bytes));
  engine::DesignState record = SavedDesign();
  const ImportFileResult r = ImportFile(Q(path), record);
  EXPECT_FALSE(r.ok());
  EXPECT_FALSE(r.file) << r.file.detail;
  EXPECT_EQ(r.error.kind, c.kind) << r.error.detail;
  EXPECT_EQ(r.error.line, c.line) << r.error.detail;
  EXPECT_TRUE(r.updates.empty());
  EXPECT_TRUE(SameRecord(record, SavedDesign()));
}

std::string Replace(std::string text, const std::string& from, const std::string& to) {
  text.replace(text.find(from), from.size(), to);
  return text;
}

// The text in a wider encoding, little-endian: each ASCII byte followed by
// `width` - 1 NUL bytes, after a byte-order mark if one is given.
std::string Widened(const std::string& text, std::size_t width, const std::string& mark) {
  std::string out = mark;
  for (const char c : text) out += c + std::string(width - 1, '\0');
  return out;
}

// Valid twelve lines padded with blanks after the first number to `size` bytes.
std::string PaddedTo(std::size_t size) {
  return Replace(kTypicalText, "85\r\n",
                 "85" + std::string(size - kTypicalText.size(), ' ') + "\r\n");
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Files, ImportRefuses,
    testing::Values(
        ImportRefusal{"EmptyFile",             "",                                                       ErrorKind::BadLine,          1},
        ImportRefusal{"MissingLastLine",       Replace(kTypicalText, "30\r\n", ""),                      ErrorKind::BadLine,          12},
        ImportRefusal{"EmptyThirteenthLine",   kTypicalText + "\r\n",                                    ErrorKind::TooManyLines,     13},
        ImportRefusal{"BlankLine",             Replace(kTypicalText, "2\r\n20", "  \r\n20"),             ErrorKind::BadLine,          5},
        ImportRefusal{"NotANumber",            Replace(kTypicalText, "117", "1l7"),                      ErrorKind::BadLine,          3},
        ImportRefusal{"CapacityFortyThousand", Replace(kTypicalText, "12\r\n12\r\n", "12\r\n40000\r\n"), ErrorKind::OutOfRange,       8},
        ImportRefusal{"ResistorTooLarge",      Replace(kTypicalText, "30\r\n", std::string(40, '9')),    ErrorKind::OutOfRange,       12},
        ImportRefusal{"SetpointTooLarge",      Replace(Replace(kTypicalText, "125", "300000000000000000000000000000000000000"),
                                                       "12\r\n12\r\n", "200\r\n12\r\n"),                 ErrorKind::SetpointOverflow, 0},
        ImportRefusal{"Utf16WithMark",         Widened(kTypicalText, 2, "\xFF\xFE"),                     ErrorKind::NotText,          0},
        ImportRefusal{"Utf16BigEndianMark",    "\xFE\xFF" + Widened(kTypicalText, 2, "").substr(1),       ErrorKind::NotText,          0},
        ImportRefusal{"Utf32WithoutMark",      Widened(kTypicalText, 4, ""),                             ErrorKind::NotText,          0}),
    [](const testing::TestParamInfo<ImportRefusal>& row) { return std::string(row.param.name); });
// clang-format on

// The file itself is read by fileio; these show that the import refuses
// through it, with the parameter file's cap, and changes nothing.
struct FileRefusal {
  const char* name;
  const char* file;  // created in the test folder: "fifo", "padded", or nothing
  std::size_t size;  // for "padded"
  fileio::ErrorKind kind;
};

class ImportFileRefused : public ImportFileTest, public testing::WithParamInterface<FileRefusal> {};

TEST_P(ImportFileRefused, ChangesNothing) {
  const FileRefusal& c = GetParam();
  std::optional<PipeWithoutWriter> fifo;
  fs::path path = Path(c.file);
  if (std::string(c.file) == "fifo") {
    fifo.emplace(path);
    ASSERT_TRUE(fifo->ok());
    path = fifo->path();
  } else if (std::string(c.file) == "padded") {
    ASSERT_TRUE(Spit(path, PaddedTo(c.size)));
  }
  engine::DesignState record = SavedDesign();
  const ImportFileResult r = ImportFile(Q(path), record);
  EXPECT_EQ(r.file.kind, c.kind) << r.detail();
  EXPECT_EQ(r.error.kind, ErrorKind::None);
  EXPECT_EQ(r.ok(), c.kind == fileio::ErrorKind::None);
  if (c.kind != fileio::ErrorKind::None) {
    EXPECT_TRUE(r.updates.empty());
    EXPECT_TRUE(SameRecord(record, SavedDesign()));
  } else {
    EXPECT_EQ(record.perVch, 85.0f);
  }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Files, ImportFileRefused,
    testing::Values(
        FileRefusal{"ExactlyTheCap",     "padded",  64 * 1024,     fileio::ErrorKind::None},
        FileRefusal{"OneByteOverTheCap", "padded",  64 * 1024 + 1, fileio::ErrorKind::TooLarge},
        FileRefusal{"Missing",           "missing", 0,             fileio::ErrorKind::Read},
        FileRefusal{"FifoWithoutWriter", "fifo",    0,             fileio::ErrorKind::NotRegular}),
    [](const testing::TestParamInfo<FileRefusal>& row) { return std::string(row.param.name); });
// clang-format on

// ---------------------------------------------------------------- save

class SaveFileTest : public ImportFileTest {};

TEST_F(SaveFileTest, WritesTheInputsAndImportsThemBack) {
  const fs::path path = Path("design.txt");
  const SaveFileResult saved = SaveFile(Q(path), SavedDesign());
  ASSERT_TRUE(saved.ok()) << saved.detail();
  EXPECT_EQ(Slurp(path), kSavedText);
  EXPECT_EQ(Listing(path.parent_path()), std::vector<std::string>{"design.txt"});

  engine::DesignState record;
  const ImportFileResult r = ImportFile(Q(path), record);
  ASSERT_TRUE(r.ok()) << r.detail();
  EXPECT_EQ(FromState(record), FromState(SavedDesign()));
}

TEST_F(SaveFileTest, ReplacesALongerFileWhole) {
  const fs::path path = Path("design.txt");
  ASSERT_TRUE(Spit(path, std::string(5000, 'x')));
  ASSERT_TRUE(SaveFile(Q(path), SavedDesign()).ok());
  EXPECT_EQ(Slurp(path), kSavedText);
}

// A failed save leaves the old file byte for byte and nothing beside it.
class FailedSave : public SaveFileTest {
 protected:
  void ExpectNothingTouched() const {
    EXPECT_EQ(Slurp(Path("design.txt")), kOldText);
    EXPECT_EQ(Listing(Path("")), std::vector<std::string>{"design.txt"});
  }
};

TEST_F(FailedSave, FolderMissing) {
  ASSERT_TRUE(Spit(Path("design.txt"), kOldText));
  const SaveFileResult r = SaveFile(Q(Path("missing") / "design.txt"), SavedDesign());
  EXPECT_FALSE(r.ok());
  EXPECT_EQ(r.file.kind, fileio::ErrorKind::Write) << r.detail();
  EXPECT_EQ(r.file.cause, fileio::Cause::Missing) << r.detail();
  ExpectNothingTouched();
}

TEST_F(FailedSave, ValueWithoutAText) {
  ASSERT_TRUE(Spit(Path("design.txt"), kOldText));
  engine::DesignState state = SavedDesign();
  state.pRS = std::numeric_limits<float>::infinity();
  const SaveFileResult r = SaveFile(Q(Path("design.txt")), state);
  EXPECT_FALSE(r.ok());
  EXPECT_FALSE(r.file);
  EXPECT_EQ(r.error.kind, ErrorKind::OutOfRange);
  EXPECT_EQ(r.error.line, 11);
  ExpectNothingTouched();
}

}  // namespace
}  // namespace paramfile
