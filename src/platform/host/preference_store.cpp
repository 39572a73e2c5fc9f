#include "platform/host/preference_store.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/core/charconv.h"
#include "platform/core/log.h"
#include "platform/host/safe_file.h"

namespace platform {
namespace {

using nlohmann::json;

constexpr int kFormatVersion = 1;
constexpr const char* kInt = "int";
constexpr const char* kFloat = "float";
constexpr const char* kString = "string";

/// Non-finite floats have no JSON number; they are written as these strings.
constexpr const char* kNaN = "NaN";
constexpr const char* kInfinity = "Infinity";
constexpr const char* kMinusInfinity = "-Infinity";

bool SameValue(const PreferenceStore::Value& a, const PreferenceStore::Value& b) {
  if (a.index() != b.index()) return false;
  if (const float* fa = std::get_if<float>(&a)) {
    // Bitwise, so that NaN equals itself and 0 differs from -0: a re-write of the same bits is
    // no change, any other is.
    const float fb = std::get<float>(b);
    return std::memcmp(fa, &fb, sizeof fb) == 0;
  }
  return a == b;
}

/// The JSON number for a float: its shortest decimal text when that reads back as the same
/// float through a double (what JSON readers do), else the float's exact double value.
json FloatToJson(float f) {
  if (std::isnan(f)) return kNaN;
  if (std::isinf(f)) return f > 0 ? kInfinity : kMinusInfinity;
  char text[64];
  const auto r = platform::ToChars(text, text + sizeof text - 1, f);
  *r.ptr = '\0';
  const double shortest = std::strtod(text, nullptr);
  if (static_cast<float>(shortest) == f) return shortest;
  return static_cast<double>(f);
}

std::optional<float> FloatFromJson(const json& v) {
  if (v.is_string()) {
    const auto& s = v.get_ref<const std::string&>();
    if (s == kNaN) return std::numeric_limits<float>::quiet_NaN();
    if (s == kInfinity) return std::numeric_limits<float>::infinity();
    if (s == kMinusInfinity) return -std::numeric_limits<float>::infinity();
    return std::nullopt;
  }
  if (!v.is_number()) return std::nullopt;
  const double d = v.get<double>();
  // Decimal texts of the largest float (3.4028235e+38) read as a double slightly above it; they
  // still round to it. Only values past the half-way point to the next power of two overflow.
  constexpr double kMax = std::numeric_limits<float>::max();
  constexpr double kRoundsToMax = kMax + 0x1p103;
  if (!std::isfinite(d) || std::fabs(d) >= kRoundsToMax) return std::nullopt;
  if (std::fabs(d) > kMax) return static_cast<float>(std::copysign(kMax, d));
  return static_cast<float>(d);
}

/// One entry, `{"int": 3}`, `{"float": 0.5}` or `{"string": "text"}`; an explanation when the
/// shape is wrong.
std::variant<PreferenceStore::Value, std::string> EntryFromJson(const json& v) {
  if (!v.is_object() || v.size() != 1)
    return std::string("expected an object with exactly one of \"int\", \"float\", \"string\"");
  const auto first = v.begin();
  const std::string& type = first.key();
  const json& value = first.value();
  if (type == kInt) {
    if (value.is_number_integer()) {
      const bool fits = value.is_number_unsigned()
                            ? value.get<std::uint64_t>() <= std::numeric_limits<std::int32_t>::max()
                            : value.get<std::int64_t>() >= std::numeric_limits<std::int32_t>::min() &&
                                  value.get<std::int64_t>() <= std::numeric_limits<std::int32_t>::max();
      if (fits) return PreferenceStore::Value(static_cast<std::int32_t>(value.get<std::int64_t>()));
    }
    return std::string("\"int\" needs a whole number from -2147483648 to 2147483647");
  }
  if (type == kFloat) {
    if (auto f = FloatFromJson(value)) return PreferenceStore::Value(*f);
    return std::string("\"float\" needs a number in float range, \"NaN\", \"Infinity\" or \"-Infinity\"");
  }
  if (type == kString) {
    if (value.is_string()) return PreferenceStore::Value(value.get<std::string>());
    return std::string("\"string\" needs a text");
  }
  return "unknown type \"" + type + "\"";
}

}  // namespace

// ---- the file format --------------------------------------------------------------------------

PreferenceStore::ParseResult PreferenceStore::Parse(std::string_view text) {
  ParseResult result;
  json doc;
  try {
    doc = json::parse(text.begin(), text.end());
  } catch (const json::parse_error& e) {
    result.fatal = text.empty() ? std::string("the file is empty")
                                : "JSON syntax error at byte " + std::to_string(e.byte);
    return result;
  } catch (const json::exception& e) {
    // A number too large for a double, and the like.
    result.fatal = std::string("unreadable JSON: ") + e.what();
    return result;
  }
  if (!doc.is_object()) {
    result.fatal = "the top level is not a JSON object";
    return result;
  }
  const auto version = doc.find("version");
  if (version == doc.end() || !version->is_number_integer() ||
      version->get<std::int64_t>() != kFormatVersion) {
    result.fatal = "\"version\" is not " + std::to_string(kFormatVersion);
    return result;
  }
  const auto entries = doc.find("entries");
  if (entries == doc.end() || !entries->is_object()) {
    result.fatal = "\"entries\" is missing or not an object";
    return result;
  }
  for (const auto& [key, value] : entries->items()) {
    auto entry = EntryFromJson(value);
    if (auto* v = std::get_if<Value>(&entry)) {
      result.entries.emplace(key, std::move(*v));
    } else {
      if (result.badEntries++ == 0)
        result.firstBadEntry = "entry \"" + key + "\": " + std::get<std::string>(entry);
    }
  }
  return result;
}

std::string PreferenceStore::Serialize(const Entries& entries) {
  json out = json::object();
  for (const auto& [key, value] : entries) {
    if (const auto* i = std::get_if<std::int32_t>(&value))
      out[key] = {{kInt, *i}};
    else if (const auto* f = std::get_if<float>(&value))
      out[key] = {{kFloat, FloatToJson(*f)}};
    else
      out[key] = {{kString, std::get<std::string>(value)}};
  }
  const json doc = {{"version", kFormatVersion}, {"entries", std::move(out)}};
  // Text that is not UTF-8 (it can only come from a caller) is written with U+FFFD in its place
  // rather than failing the whole write.
  return doc.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

// ---- the store ----------------------------------------------------------------------------

bool PreferenceStore::Open(const std::string& path, Access access) {
  path_ = path;
  entries_.clear();
  dirty_ = false;
  attemptPending_ = false;
  lastWriteFailed_ = false;
  writesBlocked_ = access == Access::ReadOnly;

  std::string text, error;
  switch (ReadRegularFile(path, kPreferenceFileCap, text, error)) {
    case ReadStatus::Missing:
      return true;
    case ReadStatus::Failed:
      // Something is there that may hold the player's progress (a permission, a disk error, a
      // link loop): writing over it could lose it for good, so it is left exactly as it is.
      writesBlocked_ = true;
      LogLine("prefs: cannot read ", path, " (", error,
              "); playing with preferences in memory only, nothing will be saved");
      return false;
    case ReadStatus::Ok:
      break;
  }

  ParseResult parsed = Parse(text);
  if (!parsed.fatal && parsed.badEntries == 0) {
    entries_ = std::move(parsed.entries);
    return true;
  }

  const std::string where = MoveFileAside();
  if (parsed.fatal) {
    LogLine("prefs: ", path, " is not a preference file (", *parsed.fatal, "); ", where,
            "; starting with empty preferences");
    return false;
  }
  entries_ = std::move(parsed.entries);
  LogLine("prefs: ", path, " has ", parsed.badEntries, " unusable entr", parsed.badEntries == 1 ? "y" : "ies",
          " (first: ", parsed.firstBadEntry, "); ", where, "; keeping the other ", entries_.size());
  // The usable entries go back to prefs.json at the next flush.
  dirty_ = attemptPending_ = true;
  return false;
}

std::string PreferenceStore::MoveFileAside() {
  // Keep the evidence: the file is renamed, never rewritten, before anything is saved again.
  // A read-only store leaves even that to the instance that owns the folder.
  std::string moveError;
  const auto aside = writesBlocked_ ? std::nullopt : MoveAside(path_, ".corrupt-" + UtcStamp(), moveError);
  const std::string where = aside ? "moved it to " + *aside
                            : writesBlocked_
                                ? std::string("left it as it is, nothing will be saved")
                                : "could not move it aside (" + moveError + "), so nothing will be saved";
  if (!aside) writesBlocked_ = true;
  return where;
}

void PreferenceStore::SetAside(std::string_view why) {
  std::error_code ec;
  if (path_.empty() || !std::filesystem::exists(path_, ec)) {
    LogLine("prefs: ", why);
    return;
  }
  const std::string where = MoveFileAside();
  LogLine("prefs: ", path_, ": ", why, "; ", where, "; keeping the entries in memory");
  // Every entry goes back to prefs.json at the next flush, the odd one until it is replaced.
  dirty_ = attemptPending_ = true;
}

template <class T>
const T* PreferenceStore::Find(std::string_view key) const {
  const auto it = entries_.find(key);
  return it == entries_.end() ? nullptr : std::get_if<T>(&it->second);
}

std::int32_t PreferenceStore::GetInt(std::string_view key, std::int32_t defaultValue) const {
  const auto* v = Find<std::int32_t>(key);
  return v ? *v : defaultValue;
}

float PreferenceStore::GetFloat(std::string_view key, float defaultValue) const {
  const auto* v = Find<float>(key);
  return v ? *v : defaultValue;
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view defaultValue) const {
  const auto* v = Find<std::string>(key);
  return v ? *v : std::string(defaultValue);
}

void PreferenceStore::SetInt(std::string_view key, std::int32_t value) {
  Set(key, value);
}
void PreferenceStore::SetFloat(std::string_view key, float value) {
  Set(key, value);
}
void PreferenceStore::SetString(std::string_view key, std::string_view value) {
  Set(key, std::string(value));
}

void PreferenceStore::Set(std::string_view key, Value value) {
  const auto it = entries_.find(key);
  if (it != entries_.end()) {
    if (SameValue(it->second, value)) return;
    it->second = std::move(value);
  } else {
    entries_.emplace(std::string(key), std::move(value));
  }
  dirty_ = attemptPending_ = true;
}

bool PreferenceStore::HasKey(std::string_view key) const {
  return entries_.find(key) != entries_.end();
}

void PreferenceStore::DeleteKey(std::string_view key) {
  const auto it = entries_.find(key);
  if (it == entries_.end()) return;
  entries_.erase(it);
  dirty_ = attemptPending_ = true;
}

void PreferenceStore::DeleteAll() {
  if (entries_.empty()) return;
  entries_.clear();
  dirty_ = attemptPending_ = true;
}

double PreferenceStore::Now() const {
  if (clock_) return clock_();
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

bool PreferenceStore::Flush() {
  if (!attemptPending_) return !dirty_;
  // Each write is two flushes to the disk and a rename: a value that changes every frame would
  // wear the flash and the battery. A change held back stays pending and goes out at the first
  // Flush after its second; a clock that went back (a new run's clock) counts as time passed.
  if (lastWriteAt_) {
    const double since = Now() - *lastWriteAt_;
    if (since >= 0 && since < kMinWriteInterval) return false;
  }
  return Write();
}

bool PreferenceStore::Save() {
  return Write();
}

bool PreferenceStore::Write() {
  attemptPending_ = false;
  if (path_.empty()) {
    dirty_ = false;
    return true;
  }
  if (writesBlocked_) return false;
  lastWriteAt_ = Now();
  std::string error;
  if (!WriteFileAtomically(path_, Serialize(entries_), error)) {
    if (!lastWriteFailed_)
      LogLine("prefs: cannot save preferences (", error,
              "); keeping them in memory, trying again at the next change");
    lastWriteFailed_ = true;
    return false;
  }
  ++writeCount_;
  if (lastWriteFailed_) LogLine("prefs: saved ", path_, " again");
  lastWriteFailed_ = false;
  dirty_ = false;
  return true;
}

}  // namespace platform
