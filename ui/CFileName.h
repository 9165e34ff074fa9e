#pragma once
// File names between the system and the program. A name is bytes, whatever
// the locale: a file made on a Chinese Windows system has GBK bytes in its
// name, which are not UTF-8. Inside the program a name is a wxString that
// keeps every byte (bytes that are not UTF-8 become characters of a private
// range), so the file opens and saves under exactly the name it has; what a
// person sees of it is the readable form.

#include <string>

#include <wx/string.h>

class CFileName {
 public:
  // The name as the program holds it, from the bytes the system gave.
  static wxString FromBytes(const std::string& bytes);
  // The bytes of the name, to hand to the system.
  static std::string Bytes(const wxString& name);
  // The name for titles, menus and messages (ReadableFileName, Gbk.h).
  static wxString Readable(const wxString& name);
};
