#pragma once
// Texts with blanks: the language tables write "{0} of {1}" where the game puts numbers or names,
// so that each language orders the words its own way ("Найдено {0} из {1}").

#include <string>
#include <string_view>
#include <vector>

namespace game {

/// `pattern` with every "{i}" replaced by args[i]; a blank without an argument stays as written.
inline std::string FillPattern(std::string_view pattern, const std::vector<std::string>& args) {
  std::string out;
  out.reserve(pattern.size() + 16);
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const std::size_t close = pattern[i] == '{' ? pattern.find('}', i) : std::string_view::npos;
    if (close != std::string_view::npos && close > i + 1 && close - i <= 3) {
      const std::string_view digits = pattern.substr(i + 1, close - i - 1);
      if (digits.find_first_not_of("0123456789") == std::string_view::npos) {
        const std::size_t n = static_cast<std::size_t>(std::stoul(std::string(digits)));
        if (n < args.size()) {
          out += args[n];
          i = close;
          continue;
        }
      }
    }
    out += pattern[i];
  }
  return out;
}

}  // namespace game
