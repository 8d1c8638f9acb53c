// uc3909: the command line without Qt. It answers the same options with the
// same bytes and exit statuses as the window program's command line, less
// the PDF, which needs the window toolkit's drawing.

#include "cli/console.h"
#include "cli/run.h"

int main(int argc, char* argv[]) {
  cli::SetUpConsole(false);
  return cli::Run(cli::ArgumentsOf(argc, argv), cli::Program{"uc3909", false, {}});
}
