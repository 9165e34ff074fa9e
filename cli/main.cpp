#include "cli/Command.h"
#include "cli/Terminal.h"

int main(int argc, char** argv) {
  velkor::cli::PrepareConsole();
  return velkor::cli::RunCommandLine(velkor::cli::CommandLineArguments(argc, argv), VELKOR_VERSION);
}
