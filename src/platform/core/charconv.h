#pragma once
// std::to_chars and std::from_chars for every number type, and std::bit_cast, on every standard
// library the game builds with. The web build's library lacks the floating-point conversions
// and bit_cast; there they are made from the C library's, with the standard's results: the
// shortest text that reads back as the same value, and no leading spaces, '+' or hexadecimal
// accepted when reading.

#include <bit>
#include <charconv>
#include <cstring>
#include <type_traits>

namespace platform {

#if defined(__cpp_lib_bit_cast)
template <class To, class From>
To BitCast(const From& from) {
  return std::bit_cast<To>(from);
}
#else
template <class To, class From>
To BitCast(const From& from) {
  static_assert(sizeof(To) == sizeof(From));
  To to;
  std::memcpy(&to, &from, sizeof to);
  return to;
}
#endif

#if defined(__cpp_lib_to_chars)
template <class T>
std::to_chars_result ToChars(char* first, char* last, T value) {
  return std::to_chars(first, last, value);
}
template <class T>
std::from_chars_result FromChars(const char* first, const char* last, T& value) {
  return std::from_chars(first, last, value);
}
template <class T>
std::from_chars_result FromChars(const char* first, const char* last, T& value, std::chars_format format) {
  return std::from_chars(first, last, value, format);
}
#else
std::to_chars_result FloatToChars(char* first, char* last, double value, bool single);
/// `fixed`: no exponent is read (the text stops before an 'e').
std::from_chars_result FloatFromChars(const char* first, const char* last, double& value, bool single,
                                      bool fixed = false);

template <class T>
std::to_chars_result ToChars(char* first, char* last, T value) {
  if constexpr (std::is_floating_point_v<T>)
    return FloatToChars(first, last, static_cast<double>(value), std::is_same_v<T, float>);
  else
    return std::to_chars(first, last, value);
}
template <class T>
std::from_chars_result FromChars(const char* first, const char* last, T& value) {
  if constexpr (std::is_floating_point_v<T>) {
    double read = 0;
    const auto r = FloatFromChars(first, last, read, std::is_same_v<T, float>);
    if (r.ec == std::errc()) value = static_cast<T>(read);
    return r;
  } else {
    return std::from_chars(first, last, value);
  }
}
template <class T>
std::from_chars_result FromChars(const char* first, const char* last, T& value, std::chars_format format) {
  static_assert(std::is_floating_point_v<T>);
  double read = 0;
  const auto r =
      FloatFromChars(first, last, read, std::is_same_v<T, float>, format == std::chars_format::fixed);
  if (r.ec == std::errc()) value = static_cast<T>(read);
  return r;
}
#endif

}  // namespace platform
