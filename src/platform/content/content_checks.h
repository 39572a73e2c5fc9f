#pragma once
// ContentChecks: what the content checker hands a component whose values depend on each other or
// on other content (a count of level templates that must exist). The checker calls
// Component::CheckContent once a file's objects and references stand; the run itself never does,
// so a component that must survive such values at run time corrects them in its own hooks.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/content/content_error.h"
#include "platform/content/json_util.h"

namespace platform {

class ResourceStore;

class ContentChecks {
 public:
  /// `pointer` is the component's place in `file`; errors go to `errors`.
  ContentChecks(ResourceStore& store, const std::string& file, std::string pointer,
                std::vector<ContentError>& errors)
      : store_(store), file_(file), pointer_(std::move(pointer)), errors_(errors) {}

  /// The store of the content root being checked (templates and assets are looked up there).
  ResourceStore& store() const { return store_; }
  /// Reports `message` at the component's field `field`, or at the component when it is "".
  void Error(std::string_view field, std::string message) {
    errors_.push_back(
        {file_, field.empty() ? pointer_ : content_json::Pointer(pointer_, field), std::move(message)});
  }

 private:
  ResourceStore& store_;
  const std::string& file_;
  std::string pointer_;
  std::vector<ContentError>& errors_;
};

}  // namespace platform
