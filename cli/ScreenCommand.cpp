// velkor screen convert: the screen download's checks and conversion without
// a controller, for looking at what a bitmap will become before sending it.

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "cli/Command.h"
#include "cli/Console.h"
#include "common/Messages.h"
#include "common/OptionTable.h"
#include "common/Png.h"
#include "common/SafeReplace.h"
#include "files/ScreenData.h"

namespace velkor::cli {

namespace {

const char* const SCREEN_USAGE =
    "velkor screen convert BMP OUT.dat [--preview OUT.png]\n"
    "                                          check a 64 x 128 one-bit bitmap and write the\n"
    "                                          1024 bytes of LCD screen data the controller gets;\n"
    "                                          --preview: the 128 x 64 picture the display will\n"
    "                                          show, drawn from those bytes";

int Usage(const std::string& problem) { return UsageError("screen", problem); }

const OptionDef CONVERT_OPTIONS[] = {ValueOption("--preview").SayingWhenMissing("--preview needs a file name")};

// Works in a fixed order: sort the words, compare the names, read the bitmap, write the data file,
// then the preview. Nothing is written until the names and the bitmap have passed.
int RunConvert(const std::vector<std::string>& args) {
  std::vector<std::string> files;
  std::string preview;
  auto take = [&](const OptionWord& word) {
    // A word without an option is a file name, kept in the order given: files[0] is the bitmap,
    // files[1] the data file. A repeated --preview replaces the earlier name.
    if (word.option)
      preview = word.text;
    else
      files.emplace_back(word.text);
    return std::string();
  };
  // Skips the word "convert". RunScreen has made sure it is there; with empty `args` subspan(1)
  // would be undefined.
  const std::string problem = ParseOptions(std::span(args).subspan(1), {CONVERT_OPTIONS}, take);
  if (!problem.empty()) return Usage(problem);
  if (files.size() != 2) return Usage("convert takes BMP and OUT.dat");

  CConsoleMessageSink messages;
  // Writing an output over the bitmap, or one output over the other, would
  // lose a file the user still has: each must be a file of its own.
  const std::pair<const std::string*, const std::string*> overlaps[] = {
      {&files[1], &files[0]}, {&preview, &files[0]}, {&preview, &files[1]}};
  for (const auto& [output, other] : overlaps) {
    // An empty output name can only be the preview that was not asked for, as nothing is to be
    // written there.
    if (output->empty() || !NameTheSameFile(PosixFileSystem(), *output, *other)) continue;
    messages.ShowMessage(FillMessage(MSG_OUTPUT_IS_INPUT, {*output}));
    return EXIT_BAD_INPUT;
  }
  BitmapReadResult bitmap = ReadBitmapScreen(files[0]);
  if (!bitmap.ok) {
    messages.ShowMessage(bitmap.message);
    return EXIT_BAD_INPUT;
  }
  // A warning does not stop the conversion; the bitmap was read and its data is used.
  if (!bitmap.warning.empty()) messages.ShowMessage(bitmap.warning);
  std::string message;
  if (!WriteScreenDataFile(files[1], bitmap.data, &message)) {
    messages.ShowMessage(message);
    return EXIT_BAD_INPUT;
  }
  // The data file is already written here, so a preview that fails ends in EXIT_BAD_INPUT but
  // leaves OUT.dat in place.
  if (!preview.empty()) {
    std::string reason;
    if (!WriteGreyPng(preview, DISPLAY_WIDTH, DISPLAY_HEIGHT, ScreenDataToDisplayGrey(bitmap.data.data()), &reason)) {
      messages.ShowMessage(FillMessage(MSG_CANNOT_CREATE, {preview}));
      messages.NoteDetail(reason);
      return EXIT_BAD_INPUT;
    }
  }
  return EXIT_OK;
}

int RunScreen(const std::vector<std::string>& args) {
  // Tests for empty first, since args[0] does not exist then.
  if (args.empty() || args[0] != "convert") return Usage("the one screen command is convert");
  return RunConvert(args);
}

}  // namespace

const CliCommand SCREEN_COMMAND{"screen", SCREEN_USAGE, RunScreen};

}  // namespace velkor::cli
