// velkor regs: make, list and change register files from the shell, through
// the same four operations the register editor uses.

#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <iterator>
#include <vector>

#include "cli/Command.h"
#include "cli/Json.h"
#include "cli/Print.h"
#include "cli/StopSignals.h"
#include "cli/Terminal.h"
#include "common/Gbk.h"
#include "common/Messages.h"
#include "common/OptionTable.h"
#include "files/RegisterFile.h"
#include "files/RegisterValue.h"

namespace velkor::cli {

namespace {

// The controller holds registers S0000 to S4095 and a parameter download
// sends exactly those, so numbers beyond them are refused on the command line.
constexpr int REGS_HIGHEST_REGISTER = MIN_REGISTER_LINES - 1;
// More digits than this cannot be a register number, and must not overflow.
constexpr std::size_t REGS_MAX_NUMBER_DIGITS = 9;

const char* const REGS_USAGE =
    "velkor regs new FILE [--force]            make a register file of the header line alone\n"
    "                                          (--force: replace a file of that name)\n"
    "velkor regs get FILE [FIRST [COUNT]] [--json]\n"
    "                                          print registers as S0000=value lines, from FIRST\n"
    "                                          (S12, S0012 or 12; default 0), COUNT of them\n"
    "                                          (default: every register line the file holds);\n"
    "                                          --json: one object {\"S0000\": \"value\", ...}\n"
    "velkor regs set FILE Sn=VALUE ...         change registers S0..S4095, page by page;\n"
    "                                          a VALUE has at most 9 characters, each one GBK\n"
    "                                          can hold (the file keeps values in GBK)";

int Usage(const std::string& problem) { return UsageError("regs", problem); }

std::optional<std::int64_t> ParseCount(std::string_view text) {
  if (text.empty() || text.size() > REGS_MAX_NUMBER_DIGITS) return std::nullopt;
  std::int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

// "S12", "S0012" and, where `bareAllowed`, "12": a register of the controller.
std::optional<int> ParseRegister(std::string_view text, bool bareAllowed) {
  if (!text.empty() && text.front() == 'S')
    text.remove_prefix(1);
  else if (!bareAllowed)
    return std::nullopt;
  std::optional<std::int64_t> number = ParseCount(text);
  if (!number || *number > REGS_HIGHEST_REGISTER) return std::nullopt;
  return static_cast<int>(*number);
}

std::string RegisterName(std::int64_t number) {
  char name[32];
  std::snprintf(name, sizeof name, "S%04lld", static_cast<long long>(number));
  return name;
}

// Both get and set need a file that opens and starts with the header.
bool CheckRegisterFile(const CRegisterFile& file, const std::string& path) {
  std::string reason;
  switch (file.HasHeader(path, &reason)) {
    case HEADER_PRESENT:
      return true;
    case HEADER_DIFFERENT:
      Print(stderr, "%s\n", MSG_NOT_REGISTER_FILE);
      return false;
    case HEADER_CANNOT_OPEN:
      Print(stderr, "velkor regs: cannot open %s: %s\n", path.c_str(), reason.c_str());
      return false;
  }
  return false;
}

void ReportFailure(const char* what, const RegisterFileResult& result) {
  Print(stderr, "velkor regs: %s: %s: %s\n", what, result.strFile.c_str(), result.strReason.c_str());
}

int RunNew(const std::vector<std::string>& args) {
  const bool bForce = args.size() == 3 && args[2] == "--force";
  if (args.size() != 2 && !bForce) return Usage("new takes one FILE");
  // A register file full of values is not wiped by a slip of the keyboard.
  RegisterFileResult result = CRegisterFile().Create(args[1], bForce);
  if (result.Ok()) return EXIT_OK;
  if (result.nStatus == REGFILE_EXISTS) {
    Print(stderr, "velkor regs: %s exists already; add --force to replace it\n", args[1].c_str());
    return EXIT_BAD_INPUT;
  }
  ReportFailure("cannot create the register file", result);
  return EXIT_BAD_INPUT;
}

// `regs get --json` gathers the registers as name and value, to print them
// as one object once the whole listing has been read.
using JsonRegisters = std::vector<std::pair<std::string, std::string>>;

// A register as an S0000=value line on stdout, or into `json` when given.
void PrintRegister(std::int64_t number, std::string_view value, JsonRegisters* json) {
  if (json) {
    json->push_back({RegisterName(number), GbkToUtf8(std::string(value)).value_or(std::string(value))});
    return;
  }
  std::string line = RegisterName(number) + "=" + std::string(value) + "\n";
  WriteText(stdout, line);
}

int RunGet(const std::vector<std::string>& args, JsonRegisters* json) {
  if (args.size() < 2 || args.size() > 4) return Usage("get takes FILE [FIRST [COUNT]]");
  std::optional<int> first = args.size() > 2 ? ParseRegister(args[2], true) : 0;
  if (!first) return Usage("FIRST must be a register S0 to S4095");
  std::optional<std::int64_t> count;
  if (args.size() > 3) {
    count = ParseCount(args[3]);
    if (!count || *first + *count > REGS_HIGHEST_REGISTER + 1) return Usage("COUNT must not reach past S4095");
  }
  CRegisterFile file;
  if (!CheckRegisterFile(file, args[1])) return EXIT_BAD_INPUT;

  // Without COUNT the listing ends with the file's last register line.
  RegisterFileResult result =
      file.ReadRegisters(args[1], *first, count,
                         [json](std::int64_t number, std::string_view value) { PrintRegister(number, value, json); });
  if (result.Ok()) return EXIT_OK;
  ReportFailure("cannot read", result);
  return EXIT_FAILED;
}

// Slot values to set, by page start, each page in ascending order.
using PageChanges = std::map<std::int64_t, std::map<int, std::string>>;

bool ParseAssignments(const std::vector<std::string>& args, PageChanges& changes) {
  for (std::size_t i = 2; i < args.size(); ++i) {
    const std::string& assignment = args[i];
    std::size_t equals = assignment.find('=');
    std::optional<int> number =
        equals == std::string::npos ? std::nullopt : ParseRegister(std::string_view(assignment).substr(0, equals), false);
    if (!number) {
      Usage("not an assignment Sn=VALUE with n from 0 to 4095: " + assignment);
      return false;
    }
    const std::string value = assignment.substr(equals + 1);
    // A line end inside a value would split the register's line in two and
    // shift every register after it.
    if (value.find_first_of("\r\n") != std::string::npos) {
      Print(stderr, "velkor regs: the value of %s holds a line break\n", RegisterName(*number).c_str());
      return false;
    }
    // The value as the register dialog would take it: GBK in the file.
    RegisterValueInput input = TakeRegisterValue(value);
    if (!input.Ok()) {
      Print(stderr, "velkor regs: %s=%s: %s\n", RegisterName(*number).c_str(), value.c_str(),
                   input.refusal.c_str());
      return false;
    }
    changes[*number / REGISTERS_PER_PAGE * REGISTERS_PER_PAGE][*number % REGISTERS_PER_PAGE] = std::move(input.bytes);
  }
  return true;
}

// Page starts as "S0000 to S0047, S0096 to S0119": neighbouring pages joined.
std::string PageRanges(const std::vector<std::int64_t>& pageStarts) {
  std::string text;
  for (std::size_t i = 0; i < pageStarts.size(); ++i) {
    std::size_t last = i;
    while (last + 1 < pageStarts.size() && pageStarts[last + 1] == pageStarts[last] + REGISTERS_PER_PAGE) ++last;
    if (!text.empty()) text += ", ";
    text += RegisterName(pageStarts[i]) + " to " + RegisterName(pageStarts[last] + REGISTERS_PER_PAGE - 1);
    i = last;
  }
  return text.empty() ? "none" : text;
}

int ReportInterrupted(int signal, const PageChanges& changes, std::size_t pagesSaved) {
  std::vector<std::int64_t> saved;
  std::vector<std::int64_t> notSaved;
  for (const auto& [pageStart, slots] : changes) (saved.size() < pagesSaved ? saved : notSaved).push_back(pageStart);
  Print(stderr, "velkor regs: interrupted; saved: %s; not saved: %s\n", PageRanges(saved).c_str(),
               PageRanges(notSaved).c_str());
  return EXIT_SIGNAL_BASE + signal;
}

int RunSet(const std::vector<std::string>& args) {
  if (args.size() < 3) return Usage("set takes FILE and at least one Sn=VALUE");
  PageChanges changes;
  if (!ParseAssignments(args, changes)) return EXIT_BAD_INPUT;
  CRegisterFile file;
  if (!CheckRegisterFile(file, args[1])) return EXIT_BAD_INPUT;

  // A stop signal ends a set between two pages: the page being written is
  // finished (it is replaced whole or not at all), no later one is begun.
  CatchStopSignals(SecondStop::NOTED);
  std::size_t pagesSaved = 0;
  for (const auto& [pageStart, slots] : changes) {
    if (StopSignal()) return ReportInterrupted(StopSignal(), changes, pagesSaved);
    velkor::PageChanges values;
    for (const auto& [slot, value] : slots) values[slot] = value;
    // The header is checked again on the very file that is rewritten, under
    // its lock: the file may have been swapped since the check above.
    RegisterFileResult result = file.UpdatePage(args[1], pageStart, values, true);
    if (StopSignal()) return ReportInterrupted(StopSignal(), changes, result.Ok() ? pagesSaved + 1 : pagesSaved);
    if (result.nStatus == REGFILE_NOT_REGISTER_FILE) {
      Print(stderr, "%s\n", MSG_NOT_REGISTER_FILE);
      return EXIT_BAD_INPUT;
    }
    if (!result.Ok()) {
      std::string what = "registers " + RegisterName(pageStart) + " to " +
                         RegisterName(pageStart + REGISTERS_PER_PAGE - 1) + " not saved";
      ReportFailure(what.c_str(), result);
      return EXIT_FAILED;
    }
    ++pagesSaved;
  }
  return EXIT_OK;
}

// {"S0000": "value", ...} in register order, or nothing when the listing failed.
int RunGetJson(const std::vector<std::string>& args) {
  std::vector<std::string> rest;
  for (const std::string& arg : args) {
    if (arg != "--json") rest.push_back(arg);
  }
  JsonRegisters registers;
  const int status = RunGet(rest, &registers);
  if (status != EXIT_OK) return status;
  std::string json = "{";
  for (const auto& [name, value] : registers) json += (json.size() > 1 ? ", " : "") + JsonString(name) + ": " + JsonString(value);
  json += "}\n";
  WriteText(stdout, json);
  return EXIT_OK;
}

// The one option each subcommand takes; each subcommand reads its words
// by their place, so the table only turns away every other option.
const OptionDef NEW_OPTIONS[] = {FlagOption("--force")};
const OptionDef GET_OPTIONS[] = {FlagOption("--json")};

std::span<const OptionDef> OptionsOf(const std::string& subcommand) {
  if (subcommand == "new") return NEW_OPTIONS;
  if (subcommand == "get") return GET_OPTIONS;
  return {};
}

int RunRegs(const std::vector<std::string>& args) {
  if (args.empty()) return Usage("missing new, get or set");
  auto acceptEveryWord = [](const OptionWord&) { return std::string(); };
  const std::string problem = ParseOptions(std::span(args).subspan(1), {OptionsOf(args[0])}, acceptEveryWord);
  if (!problem.empty()) return Usage(problem);
  if (args[0] == "new") return RunNew(args);
  if (args[0] == "get" && std::find(args.begin(), args.end(), "--json") != args.end()) return RunGetJson(args);
  if (args[0] == "get") return RunGet(args, nullptr);
  if (args[0] == "set") return RunSet(args);
  return Usage("unknown subcommand '" + args[0] + "'");
}

}  // namespace

const CliCommand REGS_COMMAND{"regs", REGS_USAGE, RunRegs};

}  // namespace velkor::cli
