#pragma once
// The one rule for the web addresses the game opens (the privacy page): https only, a host, and
// none of the characters an address cannot hold (spaces, controls, quotes, angle brackets), so that
// what reaches the browser is the page and nothing else. The content check applies the same rule.

#include <string>
#include <string_view>

namespace platform {

/// Why `url` is not an address the game opens ("not an https:// address", "a space at 12"), or ""
/// when it is one.
std::string WebAddressProblem(std::string_view url);

}  // namespace platform
