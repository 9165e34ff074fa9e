#pragma once
// What the desktop program remembers of the user's work from one start to
// the next: the object file each program source compiles to, the file last
// used of each kind the downloads send and the folder it lay in, and the
// program number and parameter page last downloaded to.
//
// The configuration file keeps it all in the group "[Workflow]": ObjectFile,
// RegisterFile, BitmapFile, ProgramNumber, ParamPage, and Source1/Target1 .. Source16/Target16 for the
// targets the user chose (the most recent first). Paths are UTF-8.

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace velkor {

constexpr const char* WORKFLOW_GROUP = "Workflow";
// Chosen targets kept; the oldest goes first.
constexpr std::size_t CHOSEN_TARGET_LIMIT = 16;

// The kinds of file the program's choosers deal in.
enum FileKind : int { FILE_KIND_OBJECT, FILE_KIND_REGISTERS, FILE_KIND_BITMAP, FILE_KIND_SOURCE, FILE_KIND_COUNT };

struct WorkflowSettings {
  std::array<std::string, FILE_KIND_COUNT> lastFile;  // empty: none yet
  std::string programNo = "001";  // as the download dialogs show it
  std::string pageNo = "001";
  std::vector<std::pair<std::string, std::string>> chosenTargets;  // source, target; most recent first
};

// What the configuration file holds; the defaults above where it holds
// nothing (no file, no group, an empty or a missing entry).
WorkflowSettings ReadWorkflowSettings();
// Replaces the group with `settings`, creating the configuration folder if
// needed. False with a reason when it cannot be written; the file is then
// as it was.
bool WriteWorkflowSettings(const WorkflowSettings& settings, std::string* reason);

// WriteWorkflowSettings for a choice the user just made: one that cannot be
// kept lasts for this run, as the editor font does, with nothing said.
void KeepWorkflowSettings(const WorkflowSettings& settings);

// `source` with its extension replaced by ".qzo", beside it: what
// `velkor compile` writes when no target is named.
std::string DefaultTargetOf(const std::string& source);
// The target the compile dialog proposes for `source`: the one the user
// chose for it, else DefaultTargetOf(source). Empty for an empty source.
std::string ProposedTarget(const WorkflowSettings& settings, const std::string& source);
// The user chose `target` for `source`: it comes first, any older choice
// for the same source goes.
void RememberTarget(WorkflowSettings& settings, const std::string& source, const std::string& target);
// `path` was used (chosen, compiled to): it is offered next time, and its
// folder is where the next chooser of that kind opens.
void RememberFile(WorkflowSettings& settings, FileKind kind, const std::string& path);
// The folder a chooser of `kind` opens in: that of the last file of that
// kind, empty when there was none.
std::string FolderFor(const WorkflowSettings& settings, FileKind kind);

}  // namespace velkor
