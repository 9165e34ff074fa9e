/*
 * Prepares the console before any output, then returns the command line's result.
 */
#include "cli/Command.h"
#include "cli/Terminal.h"
#include "common/Arguments.h"

int main(int argc, char** argv) {
  velkor::cli::PrepareConsole();
  return velkor::cli::RunCommandLine(velkor::CommandLineArguments(argc, argv), VELKOR_VERSION);
}
