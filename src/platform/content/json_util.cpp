/*
 * Supplies the pieces a content error is made of: the JSON pointer to a place, a short wording of
 * the value found there, and a likely spelling for a mistyped name. Hint wraps Nearest, which
 * ranks candidates by EditDistance. Parse turns library exceptions into one message with line and
 * column. The typed_detail functions serve ReadTyped: NumberPastWholeRange runs before the
 * conversion, ExpectedOf reads the exception text after one has failed. Nothing is kept between
 * calls.
 */
#include "platform/content/json_util.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>

#include "platform/content/json_typed.h"
#include "platform/core/charconv.h"

namespace platform::content_json {

// Escapes one character at a time, so a "~" written by an escape is not escaped again: the key
// "a/b~c" under "/x" gives "/x/a~1b~0c".
std::string Pointer(const std::string& base, std::string_view key) {
  std::string out = base;
  out += '/';
  for (char c : key) {
    // A control character would split the one log line a content error makes.
    if (static_cast<unsigned char>(c) < 0x20)
      out += '?';
    else if (c == '~')
      out += "~0";
    else if (c == '/')
      out += "~1";
    else
      out += c;
  }
  return out;
}

std::string Pointer(const std::string& base, std::size_t index) {
  return base + "/" + std::to_string(index);
}

std::string Describe(const Json& value) {
  switch (value.type()) {
    case Json::value_t::object:
      return "an object";
    case Json::value_t::array:
      return "an array of " + std::to_string(value.size());
    case Json::value_t::null:
      return "null";
    default: {
      // The replace handler matters: by default dump throws on a string that is not valid UTF-8,
      // and describing a bad value must not raise a second error.
      std::string s = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
      if (s.size() > 60) s = s.substr(0, 57) + "...";
      return s;
    }
  }
}

namespace {
// Levenshtein distance that ignores case and keeps a single row of the table. Before row i is
// computed, row[j] still holds the distance from the first i-1 characters of a to the first j of
// b.
std::size_t EditDistance(std::string_view a, std::string_view b) {
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    // diag carries the previous row's value at j-1, which row[j-1] has already overwritten; up
    // saves the next one before row[j] changes.
    std::size_t diag = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t up = row[j];
      const bool same = std::tolower(static_cast<unsigned char>(a[i - 1])) ==
                        std::tolower(static_cast<unsigned char>(b[j - 1]));
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diag + (same ? 0 : 1)});
      diag = up;
    }
  }
  return row[b.size()];
}
}  // namespace

std::string Nearest(std::string_view name, const std::vector<std::string>& candidates) {
  std::string best;
  std::size_t bestDistance = static_cast<std::size_t>(-1);
  for (const auto& c : candidates) {
    const std::size_t d = EditDistance(name, c);
    if (d < bestDistance) {
      bestDistance = d;
      best = c;
    }
  }
  // A third of the name's length, at least two edits: "sped" -> "speed", not "x" -> "tag".
  const std::size_t limit = std::max<std::size_t>(2, name.size() / 3);
  // The second test refuses a match in which every character changed: "ab" and "xy" are 2 apart,
  // within the limit, but 2 is not below the longer length 2. With no candidates the distance
  // stays at its maximum and the result is "".
  return bestDistance <= limit && bestDistance < std::max(name.size(), best.size()) ? best : "";
}

std::string Hint(std::string_view name, const std::vector<std::string>& candidates) {
  const std::string n = Nearest(name, candidates);
  return n.empty() ? "" : " (did you mean \"" + n + "\"?)";
}

bool Parse(std::string_view text, Json& out, std::string& error) {
  try {
    out = Json::parse(text.begin(), text.end());
    return true;
  } catch (const Json::parse_error& e) {
    // e.byte is 1-based and points just past the offending character.
    const std::size_t at = std::min<std::size_t>(e.byte > 0 ? e.byte - 1 : 0, text.size());
    std::size_t line = 1, column = 1;
    for (std::size_t i = 0; i < at; ++i) {
      if (text[i] == '\n') {
        ++line;
        column = 1;
      } else {
        ++column;
      }
    }
    std::string what = e.what();
    // Cuts the library's own prefix, which repeats the position; without a match the whole message
    // stays.
    if (const auto colon = what.find(": ", what.find("parse error")); colon != std::string::npos)
      what = what.substr(colon + 2);
    error =
        "invalid JSON at line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + what;
    return false;
  } catch (const nlohmann::json::exception& e) {
    // Reached by errors that are not about syntax, such as a number too large for a double; these
    // carry no byte position.
    error = std::string("invalid JSON: ") + e.what();
    return false;
  }
}

Json Number(float value) {
  if (value == 0.0f) value = 0.0f;  // no "-0.0" in written files
  char buf[32];
  const auto res = platform::ToChars(buf, buf + sizeof(buf), value);
  // Goes through the decimal text because a direct cast to double would keep the float's rounding:
  // 0.1f would be written as 0.10000000149011612.
  return Json(std::strtod(std::string(buf, res.ptr).c_str(), nullptr));
}

namespace typed_detail {
std::string ExpectedOf(const std::string& what) {
  static constexpr std::string_view kLead = "type must be ";
  // What a record's reader says when it is handed something other than an object.
  if (what.find("cannot use value() with ") != std::string::npos) return "an object";
  const auto start = what.find(kLead);
  if (start == std::string::npos) return "";
  const auto from = start + kLead.size();
  const auto end = what.find(',', from);
  const std::string type = what.substr(from, end == std::string::npos ? std::string::npos : end - from);
  if (type.empty()) return "";
  const bool vowel = std::string_view("aeiou").find(type.front()) != std::string_view::npos;
  return (vowel ? "an " : "a ") + type;
}

std::optional<std::string> NumberPastWholeRange(const nlohmann::json& doc) {
  // A stack, not recursion: the document may nest as deep as the parser allows.
  std::vector<std::pair<const nlohmann::json*, std::string>> open = {{&doc, ""}};
  while (!open.empty()) {
    auto [value, pointer] = std::move(open.back());
    open.pop_back();
    if (value->is_number_float()) {
      const double v = value->get<double>();
      // Written as a negated range test so that NaN, which fails every comparison, is refused too.
      if (!(v >= -2147483648.0 && v <= 2147483647.0)) return pointer;
    } else if (value->is_object()) {
      for (const auto& [key, member] : value->items()) open.emplace_back(&member, Pointer(pointer, key));
    } else if (value->is_array()) {
      for (std::size_t i = 0; i < value->size(); ++i) open.emplace_back(&(*value)[i], Pointer(pointer, i));
    }
  }
  return std::nullopt;
}
}  // namespace typed_detail

}  // namespace platform::content_json
