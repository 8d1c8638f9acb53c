#include "cli/report.h"

#include <cstdio>

namespace cli {

// Not written yet: the report is built on the design-advisor library, which
// does not exist yet. Until then the command says so and fails.
int RunReport(const ReportOptions& /*options*/) {
  std::fputs("uc3909-design: --report 尚未可用\n", stderr);
  return 1;
}

}  // namespace cli
