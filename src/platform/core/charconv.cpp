#include "platform/core/charconv.h"

#if !defined(__cpp_lib_to_chars)
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace platform {

std::to_chars_result FloatToChars(char* first, char* last, double value, bool single) {
  char text[40];
  int length = 0;
  if (std::isnan(value)) {
    length = std::snprintf(text, sizeof text, std::signbit(value) ? "-nan" : "nan");
  } else if (std::isinf(value)) {
    length = std::snprintf(text, sizeof text, value < 0 ? "-inf" : "inf");
  } else {
    // The fewest significant digits that read back as the same value.
    for (int digits = 1; digits <= 17; ++digits) {
      length = std::snprintf(text, sizeof text, "%.*g", digits, value);
      const double back = std::strtod(text, nullptr);
      if (single ? static_cast<float>(back) == static_cast<float>(value) : back == value) break;
    }
    // %g writes "1e+20"; the standard's shortest form is "1e+20" too, and "1e-05" as "1e-05".
  }
  if (length < 0 || length > last - first) return {last, std::errc::value_too_large};
  std::memcpy(first, text, static_cast<std::size_t>(length));
  return {first + length, std::errc()};
}

std::from_chars_result FloatFromChars(const char* first, const char* last, double& value, bool single,
                                      bool fixed) {
  // What std::from_chars takes: an optional '-', then digits, a point, an exponent, or inf/nan.
  const char* p = first;
  if (p < last && *p == '-') ++p;
  if (p == last || !(std::isdigit(static_cast<unsigned char>(*p)) || *p == '.' || *p == 'i' || *p == 'I' ||
                     *p == 'n' || *p == 'N'))
    return {first, std::errc::invalid_argument};
  std::string text(first, last);
  // No hexadecimal: "0x1" reads as the 0 before the x.
  const std::size_t x = text.find_first_of("xX");
  if (x != std::string::npos && x > 0 && text[x - 1] == '0') text.resize(x);
  if (fixed) text.resize(std::min(text.size(), text.find_first_of("eE")));
  char* end = nullptr;
  errno = 0;
  const double read =
      single ? static_cast<double>(std::strtof(text.c_str(), &end)) : std::strtod(text.c_str(), &end);
  if (end == text.c_str()) return {first, std::errc::invalid_argument};
  const char* stop = first + (end - text.c_str());
  if (errno == ERANGE) return {stop, std::errc::result_out_of_range};
  value = read;
  return {stop, std::errc()};
}

}  // namespace platform
#endif
