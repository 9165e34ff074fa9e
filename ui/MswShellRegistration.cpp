#include "ui/CShellRegistration.h"

#include <windows.h>
#include <shlobj.h>

#include <wx/log.h>
#include <wx/msw/registry.h>
#include <wx/stdpaths.h>

namespace {

// HKEY_CURRENT_USER\Software\Classes: Windows merges it into
// HKEY_CLASSES_ROOT for this user, and a user may write it.
const wxString CLASSES = "Software\\Classes\\";

struct DefaultValue {
  const char* key;     // below CLASSES
  wxString value;
};

// Sets `entry`'s default value; true when it was not so before.
bool Set(const DefaultValue& entry) {
  wxRegKey key(wxRegKey::HKCU, CLASSES + entry.key);
  wxString current;
  if (key.Exists() && key.QueryValue(wxString(), current) && current == entry.value) return false;
  return key.Create() && key.SetValue(wxString(), entry.value);
}

}  // namespace

void CShellRegistration::RegisterDocumentType() {
  wxLogNull quiet;
  const wxString program = wxStandardPaths::Get().GetExecutablePath();
  const DefaultValue entries[] = {
      {".qzc", "Velkor.Document"},
      {"Velkor.Document", "Velkor Document"},
      // Resource 129 of the program is the document's icon.
      {"Velkor.Document\\DefaultIcon", program + ",-129"},
      {"Velkor.Document\\shell\\open\\command", "\"" + program + "\" \"%1\""},
  };
  bool changed = false;
  for (const DefaultValue& entry : entries) changed = Set(entry) || changed;
  // Explorer shows the new icon and verb without a new log-on.
  if (changed) SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr);
}
