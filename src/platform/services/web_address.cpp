#include "platform/services/web_address.h"

namespace platform {

std::string WebAddressProblem(std::string_view url) {
  static constexpr std::string_view kScheme = "https://";
  if (!url.starts_with(kScheme)) return "not an https:// address";
  const std::string_view rest = url.substr(kScheme.size());
  if (rest.empty() || rest.find_first_of("/?#") == 0) return "no host after https://";
  // RFC 3986 allows none of these anywhere in an address; a browser launcher would read them as
  // the address's end or as something else.
  static constexpr std::string_view kRefused = "\"<>\\^`{|}";
  for (std::size_t i = 0; i < url.size(); ++i) {
    const auto c = static_cast<unsigned char>(url[i]);
    if (c == ' ') return "a space at character " + std::to_string(i + 1);
    if (c < 0x20 || c == 0x7f) return "a control character at character " + std::to_string(i + 1);
    if (kRefused.find(static_cast<char>(c)) != std::string_view::npos)
      return std::string("a '") + static_cast<char>(c) + "' at character " + std::to_string(i + 1);
  }
  return "";
}

}  // namespace platform
