#pragma once
// PreferenceStore: the game's persistent key-value record (progress, settings, counters).
//
// A flat map from string keys to typed values: int, float or string. Types are kept apart: a
// key holding an int reads as absent to GetFloat and GetString (the default comes back), and a
// Set of another type replaces the entry and its type.
//
// With a file path (Open) the store mirrors `prefs.json`; without one it lives in memory only
// (tests, tools). Reading never creates anything. Changes are written by Flush (when something
// changed, at most once a second) and Save (always); each write replaces the file atomically,
// so a crash or a power cut leaves either the previous or the new set of values. See README.md
// for the file format.
//
// Bad files never stop the game: an unparseable file is moved aside as
// `prefs.json.corrupt-<UTC timestamp>` (never overwriting earlier evidence) and the store starts
// empty; a file that exists but cannot be read (or is not a regular file, or is past
// kPreferenceFileCap) is never written over: the store plays on in memory and saves nothing. A
// failed write logs one line, keeps the values in memory and is tried again by the next Flush
// after a change.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace platform {

class PreferenceStore {
 public:
  using Value = std::variant<std::int32_t, float, std::string>;
  using Entries = std::map<std::string, Value, std::less<>>;

  PreferenceStore() = default;
  ~PreferenceStore() = default;
  PreferenceStore(const PreferenceStore&) = delete;
  PreferenceStore& operator=(const PreferenceStore&) = delete;

  enum class Access { ReadWrite, ReadOnly };
  /// Binds the store to `path` and loads it, replacing every entry held in memory. A missing
  /// file is an empty store. Returns false when the file was present but unusable (logged).
  /// ReadOnly (another instance owns the folder) loads the values and never writes, renames or
  /// creates anything there.
  bool Open(const std::string& path, Access access = Access::ReadWrite);
  /// The bound file, empty for a memory-only store.
  const std::string& path() const { return path_; }

  std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0) const;
  float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
  std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
  void SetInt(std::string_view key, std::int32_t value);
  void SetFloat(std::string_view key, float value);
  void SetString(std::string_view key, std::string_view value);

  /// For a value the caller finds unusable (an entry of the wrong type for its key): the file is
  /// set aside as a corrupt one is, with one log line giving `why`, and every entry is written
  /// back at the next flush. Nothing is moved for a memory-only store or a missing file.
  void SetAside(std::string_view why);

  /// True when an entry of any type exists under `key`.
  bool HasKey(std::string_view key) const;
  void DeleteKey(std::string_view key);
  void DeleteAll();

  /// Writes the file when something changed since the last write attempt (a failed write is
  /// tried again after the next change, not every frame), at most once in kMinWriteInterval:
  /// a change within the interval waits for the first Flush after it. Returns false while the
  /// file lags behind memory.
  bool Flush();
  /// Writes the file now, changed or not (quit, a stop signal, an explicit save). Returns false
  /// when the write failed (logged).
  bool Save();

  /// Something changed that the file does not hold yet.
  bool dirty() const { return dirty_; }
  /// Files written so far (successful writes).
  std::uint64_t writeCount() const { return writeCount_; }

  /// Seconds on a clock that only goes forward; the spacing of writes is measured on it.
  using Clock = std::function<double()>;
  /// Replaces the clock (the default is the system's steady clock).
  void SetClock(Clock clock) { clock_ = std::move(clock); }
  /// Flush writes at most once in this many seconds of the clock.
  static constexpr double kMinWriteInterval = 1.0;
  const Entries& entries() const { return entries_; }

  // ---- the file format, for the reader's tests and fuzzing ----
  struct ParseResult {
    Entries entries;
    /// Set when the text is not a preference file at all (the store then starts empty).
    std::optional<std::string> fatal;
    /// Entries of the wrong shape, skipped: the first one's description and how many.
    std::string firstBadEntry;
    int badEntries = 0;
  };
  static ParseResult Parse(std::string_view text);
  static std::string Serialize(const Entries& entries);

 private:
  void Set(std::string_view key, Value value);
  template <class T>
  const T* Find(std::string_view key) const;
  bool Write();
  double Now() const;
  /// Renames the file to prefs.json.corrupt-<stamp> unless writes are blocked (then, or when the
  /// rename fails, writes stay blocked); says what was done, for a log line.
  std::string MoveFileAside();

  std::string path_;
  Entries entries_;
  bool dirty_ = false;           // memory differs from the file
  bool attemptPending_ = false;  // changed since the last write attempt
  bool lastWriteFailed_ = false;
  std::uint64_t writeCount_ = 0;
  Clock clock_;
  std::optional<double> lastWriteAt_;  // on clock_, of the last write attempt
  // An unreadable file is there, or could not be moved aside, or another instance owns the
  // folder: never overwrite it.
  bool writesBlocked_ = false;
};

}  // namespace platform
