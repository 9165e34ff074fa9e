#pragma once
// The .qzc file type made known to the desktop, so that a program opens in
// VelkorPC from the file manager. Windows learns it from the program itself
// at each start, for the user who runs it (no administrator needed); Linux
// learns it from the files the package installs (velkorpc.desktop, the MIME
// type), so there is nothing to do at run time there.

class CShellRegistration {
 public:
  // Registers ".qzc" as "Velkor.Document" ("Velkor Document"), with the
  // document icon and the command that opens a file in this program, where
  // it is not so registered already. Failing quietly: the program works
  // without it.
  static void RegisterDocumentType();
};
