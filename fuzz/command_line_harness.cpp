#include "fuzz/command_line_harness.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "cli/arguments.h"
#include "cli/printable.h"
#include "cli/report_command.h"
#include "report/design_file.h"

namespace uc3909fuzz {
namespace {

void Require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "broken property: %s\n", what);
  std::abort();
}

// Nothing that reaches a terminal may act on it.
void RequirePrintable(const std::string& text) {
  for (const char c : text) Require(static_cast<unsigned char>(c) >= 0x20, "a raw control byte");
  Require(cli::Printable(text) == text, "printable text changes when made printable");
}

const cli::Program kPlain{"uc3909", false, {}};
const cli::Program kWindow{"uc3909-design", true,
                           [](const report::Report&, std::string&) { return std::string("%PDF"); }};

}  // namespace

void CommandLineOnce(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t split = input.find(std::string_view("\0\0", 2));
  const std::string_view line = input.substr(0, split);
  const std::string_view file =
      split == std::string_view::npos ? std::string_view() : input.substr(split + 2);

  std::vector<std::string> arguments{"uc3909"};
  for (std::size_t at = 0; at < line.size();) {
    const std::size_t end = std::min(line.find('\0', at), line.size());
    arguments.emplace_back(line.substr(at, end - at));
    at = end + 1;
  }
  const cli::Request plain = cli::ParseArguments(arguments, kPlain);
  const cli::Request window = cli::ParseArguments(arguments, kWindow);
  // Both programs read the same options alike, but for the PDF and the
  // message that names them.
  Require(plain.kind == window.kind || window.report.format == cli::Format::Pdf,
          "the two programs read the arguments differently");
  if (plain.kind == cli::Request::Kind::UsageError) {
    RequirePrintable(plain.message);
    RequirePrintable(window.message);
  }

  // A design file that reads writes back as itself.
  const report::DesignFileRead design = report::ParseDesignFile(file);
  Require(design.file.has_value() != !design.refusal.empty(), "a read both refused and taken");
  if (design.file && report::UnwritableKey(*design.file).empty()) {
    const report::DesignFileRead again =
        report::ParseDesignFile(report::WriteDesignFile(*design.file));
    Require(again.file.has_value(), "a written design file is refused");
    Require(again.file->inputs == design.file->inputs, "the inputs change in a round trip");
  }

  if (plain.kind != cli::Request::Kind::Report) return;
  cli::ReportOptions options = plain.report;
  options.output.clear();
  fileio::BytesRead read;
  read.bytes = std::string(file);
  const cli::Made made = cli::MakeReport(options, kPlain, read);
  Require(made.status >= cli::kExitOk && made.status <= cli::kExitRefused, "an unknown status");
  Require((made.status == cli::kExitOk) == !made.bytes.empty(), "a report without bytes");
  Require(made.status == cli::kExitOk || !made.message.empty(), "a refusal without words");
  Require(cli::ValidUtf8(made.bytes) == made.bytes, "a report that is not UTF-8");
  RequirePrintable(cli::Printable(made.message));
}

}  // namespace uc3909fuzz
