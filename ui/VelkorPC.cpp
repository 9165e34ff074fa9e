// The desktop program's entry point. --help and wrong arguments are answered
// before the toolkit starts, so neither needs a display.
#include <cstdio>
#include <string>
#include <vector>

#include "common/Arguments.h"
#include "ui/CToolkit.h"
#include "ui/CVelkorApp.h"

wxIMPLEMENT_APP_NO_MAIN(CVelkorApp);

int main(int argc, char** argv) {
  constexpr int EXIT_BAD_ARGUMENTS = 2;
  std::vector<std::string> arguments = velkor::CommandLineArguments(argc, argv);
  const StartOptions options = CVelkorApp::ParseArguments(arguments);
  if (!options.error.empty()) {
    std::fprintf(stderr, "%s\n%s", options.error.c_str(), CVelkorApp::Usage());
    return EXIT_BAD_ARGUMENTS;
  }
  if (options.help) {
    std::fputs(CVelkorApp::Usage(), stdout);
    return 0;
  }
  CVelkorApp::KeepArgumentBytes(std::move(arguments));
  // wxEntry gives -1 when start-up fails; the shell would see 255.
  return CToolkit::RunProgram(argc, argv) == 0 ? 0 : 1;
}
