#pragma once
// One problem found in a content file: which file, where in it (a JSON pointer), and what was
// expected there. Every content error reads the same way:
//   content/Resources/Maps/Map3.json: /children/4/components/1/speed: expected a number, got "fast"

#include <string>

namespace platform {

struct ContentError {
  /// The file as shown to authors: the content folder's name, then the path inside it.
  std::string file;
  /// JSON pointer of the offending value ("" for the whole file).
  std::string pointer;
  std::string message;

  std::string ToString() const {
    std::string out = file;
    out += ": ";
    if (!pointer.empty()) {
      out += pointer;
      out += ": ";
    }
    out += message;
    return out;
  }
};

}  // namespace platform
