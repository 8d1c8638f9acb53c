// The command line without Qt against the window program's: over a sweep of
// files (parameter files, design files, refused ones) and options, both
// print the same bytes, write the same files and end with the same status;
// their messages differ only in the program's name. A design file's
// settings and picks, and the options over them, are checked in the JSON.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Ran {
  int status = -1;
  std::string out, err;
};

std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void Spit(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Runs `program` with `arguments` in `dir`, `input` on its standard input,
// and no display in its environment.
Ran Spawn(const std::string& program, const std::vector<std::string>& arguments,
          const fs::path& dir, const std::string& input = {}) {
  const fs::path in = dir / ".in", out = dir / ".out", err = dir / ".err";
  Spit(in, input);
  const pid_t child = fork();
  if (child == 0) {
    if (chdir(dir.c_str()) != 0) _exit(127);
    const int fds[] = {open(in.c_str(), O_RDONLY),
                       open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600),
                       open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600)};
    for (int i = 0; i < 3; ++i) dup2(fds[i], i);
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("QT_QPA_PLATFORM");
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  Ran ran;
  ran.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  ran.out = Slurp(out);
  ran.err = Slurp(err);
  return ran;
}

// The message with the program's name at the head of each line taken out.
std::string Unnamed(std::string text, const std::string& name) {
  const std::string prefix = name + ": ";
  for (std::size_t at = 0; (at = text.find(prefix, at)) != std::string::npos;) {
    if (at == 0 || text[at - 1] == '\n') {
      text.erase(at, prefix.size());
    } else {
      at += prefix.size();
    }
  }
  return text;
}

const std::string kTypical =
    "85\r\n125\r\n117\r\n0.4\r\n2\r\n20\r\n12\r\n12\r\n10\r\n11.5\r\n0.1\r\n10\r\n";
const std::string kFortyEight =
    "85\r\n125\r\n117\r\n0.4\r\n2\r\n20\r\n48\r\n200\r\n10\r\n11.5\r\n0.01\r\n20\r\n";
const std::string kDesign =
    "{\"format\": \"uc3909-design\", \"version\": 1,\n"
    " \"inputs\": {\"perVch\": 85, \"perVoc\": 125, \"perVf\": 117, \"perItc\": 0.4, \"perIoct\": "
    "2, \"perIbulk\": 20,\n"
    "            \"pVRALV\": 12, \"pVRALAH\": 12, \"pROVC1\": 10, \"pRSET\": 11.5, \"pRS\": 0.1, "
    "\"pRP\": 10},\n"
    " \"chosen\": {\"RS1\": 51, \"RS2\": 4.7, \"RS3\": 11, \"RS4\": 120, \"RG1\": 2, \"RG2\": 5.1, "
    "\"ROVC2\": 220},\n"
    " \"settings\": {\"series\": \"e24\", \"rp\": \"free\", \"chemistry\": \"gel\", \"tolerance\": "
    "0.02}}\n";

class Twins : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("uc3909_twins_" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    Spit(dir_ / "typical.txt", kTypical);
    Spit(dir_ / "48v.txt", kFortyEight);
    Spit(dir_ / "design.uc3909.json", kDesign);
    std::string unchosen = kDesign;
    unchosen.erase(unchosen.find(" \"chosen\""),
                   unchosen.find(" \"settings\"") - unchosen.find(" \"chosen\""));
    Spit(dir_ / "unchosen.uc3909.json", unchosen);
    Spit(dir_ / "newer.uc3909.json", std::string(kDesign).replace(kDesign.find("1,"), 1, "2"));
    Spit(dir_ / "bad.txt", std::string(kTypical).replace(kTypical.find("117"), 3, "1l7"));
    std::string wide = "\xFF\xFE";
    for (char c : kTypical) wide += std::string{c, '\0'};
    Spit(dir_ / "utf16.txt", wide);
    Spit(dir_ / "zero.txt",
         std::string(kTypical).replace(kTypical.find("\r\n12\r\n12"), 8, "\r\n0\r\n12"));
    Spit(dir_ / "\xff\xfe.txt", kTypical);
    mkfifo((dir_ / "fifo.txt").c_str(), 0600);
    fs::create_directory(dir_ / "folder");
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path dir_;
};

TEST_F(Twins, SameBytesStatusesAndMessages) {
  // clang-format off
  const std::vector<std::vector<std::string>> sweep = {
    {"--report", "typical.txt"},
    {"--report", "typical.txt", "--format", "json"},
    {"--report", "typical.txt", "--format", "csv"},
    {"--report", "48v.txt", "--format", "bom", "--series", "e48"},
    {"--report", "design.uc3909.json", "--format", "bom", "--output", "out.txt"},
    {"--report", "48v.txt", "--series", "e96", "--free-rp", "--format", "json"},
    {"--report", "48v.txt", "--series", "e12", "--chemistry", "flooded", "--tolerance", "0.5"},
    {"--report", "typical.txt", "--series", "E192", "--format", "csv", "--tolerance", "5"},
    {"--report", "typical.txt", "--chemistry", "gel", "--fail-on", "warning"},
    {"--report", "48v.txt", "--fail-on", "error", "--format", "json"},
    {"--report", "design.uc3909.json", "--format", "json"},
    {"--report", "design.uc3909.json", "--chemistry", "agm", "--tolerance", "1"},
    {"--report", "unchosen.uc3909.json", "--format", "csv"},
    {"--report", "-", "--format", "json"},
    {"--report", "typical.txt", "--output", "out.txt"},
    {"--report", "typical.txt", "--format", "csv", "--output", "folder"},
    {"--report", "typical.txt", "--output", "fifo.txt"},
    {"--report", "typical.txt", "--output", "missing/out.txt"},
    {"--report", "newer.uc3909.json"},
    {"--report", "bad.txt"},
    {"--report", "utf16.txt"},
    {"--report", "zero.txt"},
    {"--report", "missing.txt"},
    {"--report", "fifo.txt"},
    {"--report", "folder"},
    {"--report", "\xff\xfe.txt", "--format", "json"},
    {"--report", "a\x1b]0;title\x07.txt"},
    {"--bogus"},
    {"--report"},
    {"--report", "typical.txt", "--series", "e6"},
    {"--report", "typical.txt", "--tolerance", "100"},
    {"--help", "--version"},
    {},
  };
  // clang-format on
  for (const std::vector<std::string>& arguments : sweep) {
    std::string line;
    for (const std::string& a : arguments) line += a + " ";
    const Ran window = Spawn(UC3909_DESIGN, arguments, dir_, kTypical);
    const std::string windowFile = Slurp(dir_ / "out.txt");
    fs::remove(dir_ / "out.txt");
    const Ran plain = Spawn(UC3909_PLAIN, arguments, dir_, kTypical);
    const std::string plainFile = Slurp(dir_ / "out.txt");
    fs::remove(dir_ / "out.txt");
    if (arguments.empty()) {
      // The window program opens its window, or says there is no display;
      // without a window of its own the other asks for a report.
      EXPECT_EQ(plain.status, 1);
      EXPECT_EQ(plain.err, "uc3909: 缺少 --report FILE\n");
      continue;
    }
    EXPECT_EQ(plain.status, window.status) << line;
    EXPECT_EQ(plain.out, window.out) << line;
    EXPECT_EQ(plainFile, windowFile) << line;
    EXPECT_EQ(Unnamed(plain.err, "uc3909"), Unnamed(window.err, "uc3909-design")) << line;
    EXPECT_EQ(plain.err.find('\x1b'), std::string::npos) << line;
  }
}

// What each of the sweep's files tells, as the command line says it.
TEST_F(Twins, RefusalsAndWhereTheReportGoes) {
  // clang-format off
  const struct { const char* name; std::vector<std::string> arguments; int status; std::string err; } cases[] = {
    {"newer design file", {"--report", "newer.uc3909.json"},       2, "uc3909: 无法导入 newer.uc3909.json：“version”：本程序只读版本1\n"},
    {"UTF-16 file",       {"--report", "utf16.txt"},               2, "uc3909: 无法导入 utf16.txt：不是UTF-8文本\n"},
    {"a FIFO",            {"--report", "fifo.txt"},                2, "uc3909: 无法导入 fifo.txt：不是普通文件\n"},
    {"not UTF-8, missing",{"--report", "\xfe\xff.txt"},            2, "uc3909: 无法导入 \\xfe\\xff.txt：文件不存在\n"},
    {"terminal escape",   {"--report", "a\x1b]0;t\x07"},           2, "uc3909: 无法导入 a\\x1b]0;t\\x07：文件不存在\n"},
    {"output a folder",   {"--report", "typical.txt", "--output", "folder"},   1, "uc3909: 无法写入 folder：不是普通文件\n"},
    {"output a FIFO",     {"--report", "typical.txt", "--output", "fifo.txt"}, 1, "uc3909: 无法写入 fifo.txt：不是普通文件\n"},
    {"output too long",   {"--report", "typical.txt", "--output", std::string(256, 'n')}, 1, "uc3909: 无法写入 " + std::string(256, 'n') + "：文件名过长\n"},
    {"pdf",               {"--report", "typical.txt", "--format", "pdf", "--output", "r.pdf"}, 1, "uc3909: --format pdf 须用 uc3909-design：uc3909 不含绘制 PDF 的图形库\n"},
  };
  // clang-format on
  for (const auto& c : cases) {
    const Ran ran = Spawn(UC3909_PLAIN, c.arguments, dir_);
    EXPECT_EQ(ran.status, c.status) << c.name;
    EXPECT_EQ(ran.err, c.err) << c.name;
    EXPECT_EQ(ran.out, "") << c.name;
  }
  EXPECT_TRUE(fs::is_fifo(dir_ / "fifo.txt"));
  EXPECT_FALSE(fs::exists(dir_ / "r.pdf"));

  // A name of the longest the folder takes is written, and written over.
  const std::string longest(255, 'n');
  for (int i = 0; i < 2; ++i) {
    const Ran ran = Spawn(UC3909_PLAIN, {"--report", "typical.txt", "--output", longest}, dir_);
    EXPECT_EQ(ran.status, 0) << ran.err;
  }
  EXPECT_EQ(Slurp(dir_ / longest), Spawn(UC3909_PLAIN, {"--report", "typical.txt"}, dir_).out);
}

// The JSON without its blanks, for finding its members as they are written.
std::string Compact(std::string json) {
  std::erase_if(json, [](char c) { return c == ' ' || c == '\n'; });
  return json;
}

// A design file's settings and picks are the report's; an option overrides
// a setting; without picks the program chooses under the file's settings.
TEST_F(Twins, DesignFileSettingsAndPicks) {
  const std::string design = Compact(
      Spawn(UC3909_PLAIN, {"--report", "design.uc3909.json", "--format", "json"}, dir_).out);
  for (const char* part :
       {"\"series\":\"e24\"", "\"rp\":\"free\"", "\"chemistry\":\"gel\"", "\"resistor\":0.02",
        "\"chosen\":{\"RS1\":51,\"RS2\":4.7,\"RS3\":11,\"RS4\":120,\"RG1\":2,\"RG2\":5.1,\"ROVC2\":"
        "220}"}) {
    EXPECT_NE(design.find(part), std::string::npos) << part << " in " << design;
  }
  const std::string overridden =
      Compact(Spawn(UC3909_PLAIN,
                    {"--report", "design.uc3909.json", "--format", "json", "--chemistry", "flooded",
                     "--tolerance", "0.5", "--series", "table"},
                    dir_)
                  .out);
  for (const char* part : {"\"series\":\"table\"", "\"rp\":\"free\"", "\"chemistry\":\"flooded\"",
                           "\"resistor\":0.005", "\"RS1\":51,"}) {
    EXPECT_NE(overridden.find(part), std::string::npos) << part << " in " << overridden;
  }
  // Without picks: chosen from E24, RS3//RS4 free, as the file's settings say.
  const std::string unchosen = Compact(
      Spawn(UC3909_PLAIN, {"--report", "unchosen.uc3909.json", "--format", "json"}, dir_).out);
  const std::string asOptions =
      Compact(Spawn(UC3909_PLAIN,
                    {"--report", "typical.txt", "--format", "json", "--series", "e24", "--free-rp",
                     "--chemistry", "gel", "--tolerance", "2"},
                    dir_)
                  .out);
  const auto chosen = [](const std::string& json) {
    const std::size_t at = json.find("\"chosen\"");
    return at == std::string::npos ? std::string() : json.substr(at, json.find('}', at) - at);
  };
  EXPECT_FALSE(chosen(unchosen).empty()) << unchosen;
  EXPECT_EQ(chosen(unchosen), chosen(asOptions));
  EXPECT_EQ(chosen(unchosen).find("\"RS1\":51,"), std::string::npos);
}

// The window program draws the window's PDF with no display at all: it
// picks the offscreen platform itself, and says nothing on the way.
TEST_F(Twins, PdfWithoutADisplay) {
  const Ran ran = Spawn(UC3909_DESIGN,
                        {"--report", "48v.txt", "--format", "pdf", "--output", "report.pdf"}, dir_);
  EXPECT_EQ(ran.status, 0) << ran.err;
  EXPECT_EQ(ran.err, "");
  EXPECT_EQ(ran.out, "");
  const std::string pdf = Slurp(dir_ / "report.pdf");
  EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
  EXPECT_NE(pdf.find("%%EOF"), std::string::npos);
  const Ran refused = Spawn(UC3909_DESIGN, {"--report", "48v.txt", "--format", "pdf"}, dir_);
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err, "uc3909-design: --format pdf 须与 --output PATH 一起使用\n");
}

}  // namespace
