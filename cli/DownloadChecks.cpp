/*
 * Checks a download's numbers and input file from the command's side and puts the findings on
 * stderr. CheckTargetNumbers runs first and needs only the options: it stops the download when a
 * number is out of range. WarnAboutInput then reads the file itself and only warns, so its
 * findings don't hold up the transfer; what it returns is the block count for the closing summary.
 */
#include "cli/DownloadChecks.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "cli/Print.h"
#include "common/Gbk.h"
#include "common/Messages.h"
#include "common/Utf8Path.h"
#include "compiler/Disassembler.h"
#include "compiler/ObjectFile.h"
#include "files/RegisterFormat.h"
#include "files/ScreenData.h"
#include "link/ParamDownload.h"
#include "link/ScreenHeader.h"

namespace velkor::cli {

namespace {

long NumberOf(const std::string& text) { return std::strtol(text.c_str(), nullptr, 10); }

bool Refuse(const std::optional<std::string>& message, const std::string& problem) {
  if (message) Print(stderr, "%s\n", message->c_str());
  Print(stderr, "velkor download: %s\n", problem.c_str());
  return false;
}

bool CheckScreenNumbers(const DownloadTarget& target) {
  if (target.screenKind == "boot") {
    if (target.number) return Refuse(std::nullopt, "a boot screen has no number; --number goes with --kind param or status");
    return true;
  }
  // The controller's own checks know only the upper limits.
  ScreenTarget screen;
  // The screen is filled in step by step so that CheckScreenTarget can supply its own message for
  // the same values; the range text below is printed either way.
  screen.kind = target.screenKind == "param" ? SCREEN_KIND_PARAM : SCREEN_KIND_STATUS;
  screen.screenNo = target.number.value_or("0");
  const long number = TargetNumber(target);
  if (number < 0 || number > SCREEN_NUMBER_MAX) {
    return Refuse(CheckScreenTarget(screen), "--number of a " + target.screenKind + " screen is 0 to " +
                                                 std::to_string(SCREEN_NUMBER_MAX) + ", not " + *target.number);
  }
  // Registers matter only for a parameter screen, so --regs given with a status screen is not
  // checked.
  if (screen.kind != SCREEN_KIND_PARAM) return true;
  for (std::size_t i = 0; i < target.regs.size() && i < screen.reg.size(); ++i) {
    screen.reg[i] = target.regs[i];
    const long reg = NumberOf(target.regs[i]);
    if (reg < 0 || reg > SCREEN_REGISTER_MAX) {
      return Refuse(CheckScreenTarget(screen), "--regs are registers 0 to " + std::to_string(SCREEN_REGISTER_MAX) +
                                                   ", not " + target.regs[i]);
    }
  }
  return true;
}

// A value the controller reads exactly as written: digits with an optional
// sign, white space around them, inside the 32-bit range.
bool IsWholeNumber(std::string_view text) {
  // White space is skipped first because strtoll below skips it too. " +7 " passes, while "12abc"
  // and "1.5" stop at a character that is neither digit nor blank.
  std::size_t at = text.find_first_not_of(" \t");
  if (at == std::string_view::npos) return false;
  if (text[at] == '+' || text[at] == '-') ++at;
  const std::size_t digitsEnd = text.find_first_not_of("0123456789", at);
  if (digitsEnd == at) return false;
  if (digitsEnd != std::string_view::npos && text.find_first_not_of(" \t", digitsEnd) != std::string_view::npos) {
    return false;
  }
  const long long value = std::strtoll(std::string(text).c_str(), nullptr, 10);
  // Comparing the wide reading with the value that would be sent catches overflow: 3000000000 fits
  // a long long but not 32 bits, so the two differ and the user gets a warning.
  return value == ParseRegisterValue(text);
}

// Line k after the header holds register k; lines are cut as the parameter
// download cuts them.
void WarnAboutRegisterValues(const std::string& path) {
  std::ifstream file(Utf8Path(path), std::ios::in | std::ios::binary);
  std::string line;
  // The header is read and dropped here, so the first line in the loop is S0.
  if (!std::getline(file, line)) return;
  for (int registers = 0; std::getline(file, line); ++registers) {
    // The file is opened in binary mode, so a CRLF ending leaves its carriage return on the line.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::string_view value = RegisterValueText(line);
    // A line without a value gets no warning but still counts, which keeps the register numbers in
    // step with the lines.
    if (value.empty() || IsWholeNumber(value)) continue;
    const std::string shown = GbkToUtf8(std::string(value)).value_or(std::string(value));
    Print(stderr, "velkor download: warning: S%d=%s is sent as %d\n", registers, shown.c_str(),
                 ParseRegisterValue(value));
  }
}

void WarnAboutProgram(const std::string& path) {
  std::ifstream file(Utf8Path(path), std::ios::in | std::ios::binary);
  std::stringstream bytes;
  bytes << file.rdbuf();
  const std::string object = bytes.str();
  // Anything shorter than the header gets no END warning.
  if (object.size() < OBJ_HEADER_SIZE) return;
  if (!HasEndRecord(object)) {
    Print(stderr,
                 "velkor download: warning: %s has no END record (a compile that failed leaves such a file); "
                 "it is sent as it is (--force)\n",
                 path.c_str());
  }
}

}  // namespace

bool CheckTargetNumbers(const DownloadTarget& target) {
  if (target.kind == "screen") return CheckScreenNumbers(target);
  const long number = TargetNumber(target);
  if (number >= 0 && number <= WIRE_NUMBER_MAX) return true;
  const bool page = target.kind == "params";
  const std::string option = page ? "--page" : "--number";
  return Refuse(page ? MSG_PAGE_NUMBER_RANGE : MSG_PROGRAM_NUMBER_RANGE,
                option + " is 0 to " + std::to_string(WIRE_NUMBER_MAX) + ", not " + *target.number);
}

int WarnAboutInput(const std::string& kind, const std::string& path) {
  if (kind == "program") WarnAboutProgram(path);
  if (kind == "params") WarnAboutRegisterValues(path);
  return DownloadBlockCount(kind, path);
}

}  // namespace velkor::cli
