/*
 * Turns each received download into files in one folder. Each Store method works out the file
 * names from the numbers the PC sent, then hands the bytes to Write, which replaces the file. The
 * screen picture takes its own path through the PNG writer. A failure ends in Report as one line
 * on the error stream and is not passed back to the caller, so the other files of the same
 * download are still tried.
 */
#include "sim/SimStore.h"

#include "common/Png.h"
#include "common/SafeReplace.h"
#include "files/ScreenData.h"

namespace velkor::sim {

namespace {

// Pads to three digits without cutting longer numbers: 7 gives "007", 1234 gives "1234". The
// buffer holds any int with its sign.
std::string Numbered(const std::string& prefix, int number, const char* extension) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%03d", number);
  return prefix + digits + extension;
}

// No bounds check: `at + 1` must lie inside `bytes`. The bytes 01 02 give 258.
int Big16(const Bytes& bytes, std::size_t at) { return bytes[at] << 8 | bytes[at + 1]; }

// Assembled unsigned, so a high top byte is not shifted into a sign bit; the cast then gives the
// signed value. FF FF FF FE becomes -2.
std::int32_t Big32(const Bytes& bytes, std::size_t at) {
  std::uint32_t value = static_cast<std::uint32_t>(bytes[at]) << 24 | static_cast<std::uint32_t>(bytes[at + 1]) << 16 |
                        static_cast<std::uint32_t>(bytes[at + 2]) << 8 | bytes[at + 3];
  return static_cast<std::int32_t>(value);
}

constexpr const char* SCREEN_KIND_NAMES[] = {"boot", "param", "status"};

}  // namespace

std::string CSimFolderStore::ProgramFileName(int number) { return Numbered("program-", number, ".bin"); }

std::string CSimFolderStore::ParamsFileName(int page, const char* extension) {
  return Numbered("params-page-", page, extension);
}

std::string CSimFolderStore::ScreenFileName(int kind, int number, const char* extension) {
  std::string kindName = kind >= 0 && kind < 3 ? SCREEN_KIND_NAMES[kind] : "kind" + std::to_string(kind);
  return Numbered("screen-" + kindName + "-", number, extension);
}

void CSimFolderStore::StoreProgram(int number, const Bytes& body) {
  Write(ProgramFileName(number), std::string(body.begin(), body.end()));
}

void CSimFolderStore::StoreParams(int page, const Bytes& body) {
  std::string values;
  // One to three bytes left over at the end get no line here, though the .bin file keeps them: 10
  // bytes give two values.
  for (std::size_t at = 0; at + 4 <= body.size(); at += 4) values += std::to_string(Big32(body, at)) + "\n";
  Write(ParamsFileName(page, ".txt"), values);
  Write(ParamsFileName(page, ".bin"), std::string(body.begin(), body.end()));
}

// Reads header bytes 0 to 11, so the caller must pass at least 12.
void CSimFolderStore::StoreScreen(const Bytes& header, const Bytes& data) {
  int kind = Big16(header, 0);
  int number = Big16(header, 2);
  std::string numbers = "kind " + std::to_string(kind) + "\nscreen " + std::to_string(number) + "\nregisters";
  for (std::size_t at = 4; at < 12; at += 2) numbers += " " + std::to_string(Big16(header, at));
  Write(ScreenFileName(kind, number, ".txt"), numbers + "\n");
  Write(ScreenFileName(kind, number, ".dat"), std::string(data.begin(), data.end()));
  std::string pngName = ScreenFileName(kind, number, ".png");
  // The picture conversion gets only a pointer and cannot check the length itself. By now .txt and
  // .dat are stored with whatever arrived; an earlier .png stays.
  if (data.size() != static_cast<std::size_t>(SCREEN_DATA_SIZE)) {
    Report(pngName, "received " + std::to_string(data.size()) + " screen bytes instead of 1024");
    return;
  }
  std::string reason;
  if (!WriteGreyPng(m_folder + "/" + pngName, DISPLAY_WIDTH, DISPLAY_HEIGHT, ScreenDataToDisplayGrey(data.data()),
                    &reason, m_fileSystem, LinkPolicy::REPLACE))
    Report(pngName, reason);
}

// Replaced as a whole, so a reader never sees half a file and a failed write
// leaves the previous one alone; a link planted in the store is replaced,
// not followed.
void CSimFolderStore::Write(const std::string& name, const std::string& bytes) {
  if (int error = ReplaceFileContents(m_fileSystem, m_folder + "/" + name, bytes, LinkPolicy::REPLACE))
    Report(name, ErrorText(error));
}

void CSimFolderStore::Report(const std::string& name, const std::string& reason) {
  std::fprintf(m_errors, "velkor-sim: cannot store %s/%s: %s\n", m_folder.c_str(), name.c_str(), reason.c_str());
  std::fflush(m_errors);
}

}  // namespace velkor::sim
