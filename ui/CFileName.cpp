/*
 * Carries file names from system bytes to wxString and back through one shared conversion, so both
 * directions agree on how invalid bytes are held.
 */
#include "ui/CFileName.h"

#include <wx/strconv.h>

#include "common/Gbk.h"

namespace {

// Invalid UTF-8 bytes map to characters of a private range and back.
wxMBConvUTF8& ByteKeepingConversion() {
  static wxMBConvUTF8 conversion(wxMBConvUTF8::MAP_INVALID_UTF8_TO_PUA);
  return conversion;
}

}  // namespace

wxString CFileName::FromBytes(const std::string& bytes) {
  return wxString(bytes.data(), ByteKeepingConversion(), bytes.size());
}

std::string CFileName::Bytes(const wxString& name) {
  const wxScopedCharBuffer bytes = name.mb_str(ByteKeepingConversion());
  return std::string(bytes.data(), bytes.length());
}

wxString CFileName::Readable(const wxString& name) {
  // ReadableFileName() works on the name's bytes, so the private characters are turned back first.
  return wxString::FromUTF8(velkor::ReadableFileName(Bytes(name)));
}
