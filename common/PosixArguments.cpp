/*
 * Copies the command-line words after the program name into strings.
 */
#include "common/Arguments.h"

namespace velkor {

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
  return std::vector<std::string>(argv + 1, argv + argc);
}

}  // namespace velkor
