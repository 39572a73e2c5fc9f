#pragma once
// ReadTyped: a JSON document into a type with an nlohmann conversion (configuration records,
// language tables), with a type error reported as a content error: the place that is wrong and
// what was expected there, "/adverts/loadSeconds: expected a number, got "soon"".

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/content/json_util.h"

namespace platform::content_json {

namespace typed_detail {
/// "a number" for nlohmann's "type must be number, but is string"; "" when the text is another.
std::string ExpectedOf(const std::string& what);
/// The JSON pointer of the first number with a fraction or an exponent outside the range of a
/// 32-bit whole number ("" for the root), or nullopt when there is none.
std::optional<std::string> NumberPastWholeRange(const nlohmann::json& doc);
}  // namespace typed_detail

/// Reads `doc` into `out`. On an error returns false and sets `error` to the deepest place that
/// fails on its own (a JSON pointer) and what was expected there.
template <class T>
bool ReadTyped(const nlohmann::json& doc, T& out, std::string& error) {
  // The conversion casts a number with a fraction or an exponent into a whole-number field
  // unchecked, which is undefined beyond the field's range; no setting read this way is that
  // large, so such a number is refused wherever it stands.
  if (const auto place = typed_detail::NumberPastWholeRange(doc)) {
    error = (place->empty() ? "" : *place + ": ") + "expected a number from -2147483648 to 2147483647";
    return false;
  }
  try {
    doc.get_to(out);
    return true;
  } catch (const nlohmann::json::exception&) {
  }
  // A step from the root down to the value at fault: an object key or an array index.
  struct Step {
    std::string key;
    std::size_t index;
    bool isIndex;
  };
  std::vector<Step> path;
  // The document cut down to the path and `leaf` at its end: does it still fail on its own?
  auto failsAlone = [&](const nlohmann::json& leaf, std::string& what) {
    nlohmann::json probe = leaf;
    for (auto it = path.rbegin(); it != path.rend(); ++it)
      probe = it->isIndex ? nlohmann::json::array({std::move(probe)})
                          : nlohmann::json::object({{it->key, std::move(probe)}});
    try {
      T scratch;
      probe.get_to(scratch);
      return false;
    } catch (const nlohmann::json::exception& e) {
      what = e.what();
      return true;
    }
  };
  std::string what;
  failsAlone(doc, what);
  const nlohmann::json* at = &doc;
  for (bool deeper = true; deeper;) {
    deeper = false;
    // A container is looked into only where a container of its kind is welcome: else the
    // container itself is what is wrong.
    std::string ignored;
    if (at->is_object() && !failsAlone(nlohmann::json::object(), ignored)) {
      for (const auto& [key, value] : at->items()) {
        path.push_back({key, 0, false});
        std::string inner;
        if (failsAlone(value, inner)) {
          at = &value;
          what = inner;
          deeper = true;
          break;
        }
        path.pop_back();
      }
    } else if (at->is_array() && !failsAlone(nlohmann::json::array(), ignored)) {
      for (std::size_t i = 0; i < at->size(); ++i) {
        path.push_back({"", i, true});
        std::string inner;
        if (failsAlone((*at)[i], inner)) {
          at = &(*at)[i];
          what = inner;
          deeper = true;
          break;
        }
        path.pop_back();
      }
    }
  }
  std::string pointer;
  for (const Step& s : path) pointer = s.isIndex ? Pointer(pointer, s.index) : Pointer(pointer, s.key);
  const std::string expected = typed_detail::ExpectedOf(what);
  error = (pointer.empty() ? "" : pointer + ": ") +
          (expected.empty() ? what : "expected " + expected + ", got " + Describe(Json(*at)));
  return false;
}

}  // namespace platform::content_json
