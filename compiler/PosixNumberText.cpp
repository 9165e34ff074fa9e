/*
 * Turns number text into a double or float under one "C" locale, created once, so the process
 * locale cannot change the decimal point.
 */
#include <locale.h>
#include <stdlib.h>

#include "compiler/NumberText.h"

namespace velkor {

namespace {

locale_t CLocale() {
  static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return locale;
}

}  // namespace

double ReadCDouble(const std::string& number) { return strtod_l(number.c_str(), nullptr, CLocale()); }

float ReadCFloat(const std::string& number) { return strtof_l(number.c_str(), nullptr, CLocale()); }

}  // namespace velkor
