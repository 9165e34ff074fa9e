/*
 * Gives the fuzz targets a private folder, file helpers that abort on a failed write, and the
 * report that ends a run. The first ScratchDir call creates the folder and points the XDG
 * variables into it, so code that looks them up must run after that call. The folder is removed
 * when the static object is destroyed; abort skips this, so a finding leaves its files in place.
 */
#include "FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <unistd.h>

namespace velkor::fuzz {

namespace {

class ScratchFolder {
 public:
  ScratchFolder() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/velkor-fuzz-XXXXXX";
    // mkdtemp fills in the X characters within pattern itself, which then holds the real path.
    if (::mkdtemp(pattern.data()) == nullptr) {
      std::perror("velkor fuzz: mkdtemp");
      std::abort();
    }
    m_path = pattern;
    ::setenv("XDG_DATA_HOME", (m_path + "/data").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (m_path + "/config").c_str(), 1);
  }
  ~ScratchFolder() {
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(m_path, ignored);
  }
  const std::string& Path() const { return m_path; }

 private:
  std::string m_path;
};

}  // namespace

const std::string& ScratchDir() {
  static ScratchFolder folder;
  return folder.Path();
}

std::string ScratchPath(const std::string& name) { return ScratchDir() + "/" + name; }

void WriteScratchFile(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closed before the test, so that a failed final flush counts as well.
  out.close();
  if (!out) {
    std::fprintf(stderr, "velkor fuzz: cannot write %s\n", path.c_str());
    std::abort();
  }
}

// A file that cannot be opened reads as empty.
std::string ReadScratchFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}


void Finding(const std::string& rule, const std::string& detail) {
  std::fprintf(stderr, "\n*** FINDING: %s\n%s\n", rule.c_str(), detail.c_str());
  std::fflush(stderr);
  std::abort();
}

std::string Escaped(std::string_view bytes) {
  std::string text;
  // unsigned, or bytes from 0x80 up could print as negative numbers with extra digits. The
  // backslash is escaped too, which keeps the output unambiguous.
  for (unsigned char c : bytes) {
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      text += static_cast<char>(c);
    } else {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      text += hex;
    }
  }
  return text;
}

}  // namespace velkor::fuzz
