#pragma once
// What the fuzz targets share: a scratch folder for the files the libraries
// insist on reading and writing, and one way to report a finding that is not
// a crash (a round trip that changed the bytes, a transfer that did not end).
//
// A finding aborts, so libFuzzer keeps the input as a crash file and the
// message says which rule it broke.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Marks a target's own model of the rules: code that runs over every line or
// pixel of an input to check what the library made of it. It gets no coverage
// hooks: they would cost more than the code under test, and reaching new
// branches of the model teaches the fuzzer nothing.
#define VELKOR_FUZZ_MODEL __attribute__((no_sanitize("coverage")))

namespace velkor::fuzz {

// A private folder of this process, made on first use and removed at exit.
// XDG_DATA_HOME and XDG_CONFIG_HOME point into it, so nothing a target does
// touches the user's own configuration or data.
const std::string& ScratchDir();

// ScratchDir() + "/" + name.
std::string ScratchPath(const std::string& name);

// Replaces the file at `path` with `bytes`; aborts when it cannot (the
// scratch folder is ours, so that is the harness's fault, not a finding).
void WriteScratchFile(const std::string& path, std::string_view bytes);

// The whole file, or an empty string when it cannot be read.
std::string ReadScratchFile(const std::string& path);

// Prints `rule` and `detail` to stderr and aborts.
[[noreturn]] void Finding(const std::string& rule, const std::string& detail = {});

// `bytes` as C escapes, for the detail of a finding.
std::string Escaped(std::string_view bytes);

}  // namespace velkor::fuzz
