#pragma once
// CSimFolderStore: keeps what the simulated controller received as files in
// one folder, named by what they are and where the PC sent them:
//
//   program-NNN.bin           the program body (all data blocks, in order)
//   params-page-NNN.txt       the register values, one signed decimal a line
//   params-page-NNN.bin       the same as received: 4 bytes a value, MSB first
//   screen-KIND-NNN.dat       the 1024 screen data bytes (KIND boot, param,
//                             status); NNN is 000 for a boot screen
//   screen-KIND-NNN.txt       the header block's numbers: kind, screen number
//                             and the four registers of a parameter screen
//   screen-KIND-NNN.png       the 128 x 64 display showing that screen
//
// NNN is the number in at least three digits. A later download to the same
// place replaces the files; each is written whole or not at all.

#include <cstdio>
#include <string>

#include "common/FileSystem.h"
#include "sim/SimController.h"

namespace velkor::sim {

class CSimFolderStore : public ISimStore {
 public:
  // Problems (a full disk, a read-only folder) are reported on `errors`.
  // Files are written through `fileSystem`, which must outlive the store.
  CSimFolderStore(std::string folder, std::FILE* errors, IFileSystem& fileSystem = PosixFileSystem())
      : m_folder(std::move(folder)), m_errors(errors), m_fileSystem(fileSystem) {}

  void StoreProgram(int number, const Bytes& body) override;
  void StoreParams(int page, const Bytes& body) override;
  void StoreScreen(const Bytes& header, const Bytes& data) override;

  static std::string ProgramFileName(int number);
  static std::string ParamsFileName(int page, const char* extension);
  // Kinds 0, 1, 2 are boot, param, status; others show as kind<k>.
  static std::string ScreenFileName(int kind, int number, const char* extension);

 private:
  void Write(const std::string& name, const std::string& bytes);
  void Report(const std::string& name, const std::string& reason);

  std::string m_folder;
  std::FILE* m_errors;
  IFileSystem& m_fileSystem;
};

}  // namespace velkor::sim
