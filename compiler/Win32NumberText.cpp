#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

#include "compiler/NumberText.h"

namespace velkor {

namespace {

// Past this many decimal places any value is out of every type's range;
// a longer exponent is counted no further.
constexpr long EXPONENT_CAP = 100000;

// The decimal exponent of the first significant digit, the number's written
// exponent included: >= 0 for a magnitude of 1 or more.
long MagnitudeOf(std::string_view number) {
  std::size_t pos = number.empty() || number[0] != '-' ? 0 : 1;
  long magnitude = -1;
  bool significant = false;
  for (; pos < number.size() && number[pos] != '.' && number[pos] != 'e'; ++pos) {
    significant = significant || number[pos] != '0';
    if (significant) ++magnitude;
  }
  if (pos < number.size() && number[pos] == '.') {
    for (++pos; pos < number.size() && number[pos] != 'e'; ++pos) {
      if (significant) continue;
      significant = number[pos] != '0';
      --magnitude;
    }
  }
  long exponent = 0;
  bool negative = false;
  if (pos < number.size() && number[pos] == 'e') {
    ++pos;
    if (pos < number.size() && (number[pos] == '-' || number[pos] == '+')) negative = number[pos++] == '-';
    for (; pos < number.size() && exponent < EXPONENT_CAP; ++pos) exponent = exponent * 10 + (number[pos] - '0');
  }
  return magnitude + (negative ? -exponent : exponent);
}

template <typename Real>
Real Read(const std::string& number) {
  Real value = 0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
  (void)end;
  if (error != std::errc::result_out_of_range) return value;
  // from_chars leaves the value alone where strtod gives +-HUGE_VAL or +-0.
  const Real limit = MagnitudeOf(number) >= 0 ? std::numeric_limits<Real>::infinity() : Real(0);
  return !number.empty() && number[0] == '-' ? -limit : limit;
}

}  // namespace

double ReadCDouble(const std::string& number) { return Read<double>(number); }

float ReadCFloat(const std::string& number) { return Read<float>(number); }

}  // namespace velkor
