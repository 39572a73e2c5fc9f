#pragma once
// Small helpers shared by the content reader, writer and checker.

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace platform::content_json {

using Json = nlohmann::ordered_json;

/// `base` + "/" + `key`, with "~" and "/" escaped as JSON pointers require.
std::string Pointer(const std::string& base, std::string_view key);
std::string Pointer(const std::string& base, std::size_t index);

/// How a value reads in a message: "fast" with quotes, 3, true, null, an object, an array of 2.
std::string Describe(const Json& value);

/// The candidate closest to `name` by edit distance when it is close enough to be a likely typo,
/// else "".
std::string Nearest(std::string_view name, const std::vector<std::string>& candidates);
/// " (did you mean "x"?)" or "".
std::string Hint(std::string_view name, const std::vector<std::string>& candidates);

/// Parses `text`; on failure returns false and sets `error` to "invalid JSON at line L, column C:
/// <what>".
bool Parse(std::string_view text, Json& out, std::string& error);

/// A float as the shortest decimal that reads back as the same float (0.1f is written 0.1).
Json Number(float value);

}  // namespace platform::content_json
