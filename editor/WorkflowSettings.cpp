/*
 * Moves a WorkflowSettings value between memory and one group of the configuration file, and
 * answers from it which file, folder or target to offer. The functions hold no state of their own:
 * a change made through RememberFile or RememberTarget stays in the caller's object until that
 * object is written. Reading and writing share the same key names, and both treat an empty text as
 * no entry.
 */
#include "editor/WorkflowSettings.h"

#include <algorithm>
#include <filesystem>
#include <optional>

#include "common/IniGroup.h"
#include "common/Paths.h"
#include "common/Utf8Path.h"

namespace velkor {

namespace {

// Indexed by FileKind, so the order must follow the enum; reordering either one alone would swap
// the stored paths.
const char* const FILE_KEYS[FILE_KIND_COUNT] = {"ObjectFile", "RegisterFile", "BitmapFile", "SourceFile"};
constexpr const char* PROGRAM_NUMBER_KEY = "ProgramNumber";
constexpr const char* PARAM_PAGE_KEY = "ParamPage";
constexpr const char* SOURCE_KEY = "Source";
constexpr const char* TARGET_KEY = "Target";

std::string Read(const std::string& key, const std::string& fallback = {}) {
  const std::optional<std::string> value = ReadConfigValue(WORKFLOW_GROUP, key);
  return value && !value->empty() ? *value : fallback;
}

void Add(IniEntries& entries, const std::string& key, const std::string& value) {
  // The write replaces the whole group, so a key left out here loses its old value as well.
  if (!value.empty()) entries.emplace_back(key, value);
}

}  // namespace

WorkflowSettings ReadWorkflowSettings() {
  WorkflowSettings settings;
  for (int kind = 0; kind < FILE_KIND_COUNT; ++kind) {
    settings.lastFile[kind] = Read(FILE_KEYS[kind]);
  }
  settings.programNo = Read(PROGRAM_NUMBER_KEY, settings.programNo);
  settings.pageNo = Read(PARAM_PAGE_KEY, settings.pageNo);
  // A pair lacking either half is skipped without ending the loop: with Target2 missing,
  // Source3/Target3 becomes the second choice in memory.
  for (std::size_t i = 1; i <= CHOSEN_TARGET_LIMIT; ++i) {
    const std::string source = Read(SOURCE_KEY + std::to_string(i));
    const std::string target = Read(TARGET_KEY + std::to_string(i));
    if (!source.empty() && !target.empty()) settings.chosenTargets.emplace_back(source, target);
  }
  return settings;
}

bool WriteWorkflowSettings(const WorkflowSettings& settings, std::string* reason) {
  IniEntries entries;
  for (int kind = 0; kind < FILE_KIND_COUNT; ++kind) {
    Add(entries, FILE_KEYS[kind], settings.lastFile[kind]);
  }
  Add(entries, PROGRAM_NUMBER_KEY, settings.programNo);
  Add(entries, PARAM_PAGE_KEY, settings.pageNo);
  for (std::size_t i = 0; i < settings.chosenTargets.size() && i < CHOSEN_TARGET_LIMIT; ++i) {
    Add(entries, SOURCE_KEY + std::to_string(i + 1), settings.chosenTargets[i].first);
    Add(entries, TARGET_KEY + std::to_string(i + 1), settings.chosenTargets[i].second);
  }
  return WriteConfigGroup(WORKFLOW_GROUP, entries, reason);
}

void KeepWorkflowSettings(const WorkflowSettings& settings) {
  std::string reason;
  WriteWorkflowSettings(settings, &reason);
}

std::string DefaultTargetOf(const std::string& source) {
  return Utf8Of(Utf8Path(source).replace_extension(".qzo"));
}

std::string ProposedTarget(const WorkflowSettings& settings, const std::string& source) {
  if (source.empty()) return {};
  // Paths are compared as plain text, so another spelling of the same file finds no match.
  for (const auto& [chosenSource, target] : settings.chosenTargets) {
    if (chosenSource == source) return target;
  }
  return DefaultTargetOf(source);
}

void RememberTarget(WorkflowSettings& settings, const std::string& source, const std::string& target) {
  auto& targets = settings.chosenTargets;
  // Erasing first keeps one entry per source and makes room: choosing a known source again takes a
  // full list from 16 to 15 and back to 16, while a new source makes it 17 and costs the last
  // entry.
  targets.erase(std::remove_if(targets.begin(), targets.end(), [&](const auto& entry) { return entry.first == source; }),
                targets.end());
  targets.insert(targets.begin(), {source, target});
  if (targets.size() > CHOSEN_TARGET_LIMIT) targets.resize(CHOSEN_TARGET_LIMIT);
}

void RememberFile(WorkflowSettings& settings, FileKind kind, const std::string& path) {
  settings.lastFile[kind] = path;
}

std::string FolderFor(const WorkflowSettings& settings, FileKind kind) {
  return Utf8Of(Utf8Path(settings.lastFile[kind]).parent_path());
}

}  // namespace velkor
