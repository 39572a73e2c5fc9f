#pragma once
// ProgramCache: linked shader programs as the driver hands them out (glGetProgramBinary), kept
// between runs in one file of the state folder so that a start need not compile them again. The
// file names the driver it came from (vendor, renderer, version); one from another driver, or
// one cut short, damaged or empty, is discarded whole and every program compiled afresh. The
// bytes come and go through the caller: this class reads and writes no file.
//
// The file: "SPGC", format 1, its total size, the driver's identity, the programs (each a key
// of its sources, the driver's binary format and the binary), and an FNV-1a checksum of all
// that comes before it. Numbers are little-endian.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform::gl {

class ProgramCache {
 public:
  struct Binary {
    std::uint32_t format = 0;
    std::vector<std::uint8_t> bytes;
  };

  /// A cache for the driver named `identity` (see DriverIdentity).
  explicit ProgramCache(std::string identity) : identity_(std::move(identity)) {}

  /// The current context's driver: vendor, renderer, version and shading language version.
  static std::string DriverIdentity();
  /// Whether the current context can hand out and take back program binaries at all.
  static bool DriverKeepsBinaries();
  /// The key of a program's sources (what a stored binary is looked up by).
  static std::uint64_t KeyOf(std::initializer_list<std::string_view> sources);

  /// Takes a cache file's contents. Nothing is kept, and the reason is returned in a few words,
  /// when the file is empty, cut short, damaged or made by another driver.
  std::optional<std::string> Load(std::string_view file);
  /// The file's contents for what the cache holds now.
  std::string Serialize() const;

  const Binary* Find(std::uint64_t key) const;
  void Store(std::uint64_t key, Binary binary);
  /// Forgets a binary the driver refused.
  void Drop(std::uint64_t key);
  /// Whether a Store or Drop happened since the last Load or MarkSaved (the file is due).
  bool changed() const { return changed_; }
  void MarkSaved() { changed_ = false; }
  /// Programs taken from the cache by the renderer (for tests and the log).
  int hits = 0;
  std::size_t size() const { return binaries_.size(); }

 private:
  std::string identity_;
  std::unordered_map<std::uint64_t, Binary> binaries_;
  bool changed_ = false;
};

}  // namespace platform::gl
