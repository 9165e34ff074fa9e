#include <string>
#include <vector>

#include "cli/Command.h"

int main(int argc, char** argv) {
  return velkor::cli::RunCommandLine(std::vector<std::string>(argv + 1, argv + argc), VELKOR_VERSION);
}
