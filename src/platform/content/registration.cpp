#include "platform/content/registration.h"

#include <algorithm>
#include <vector>

namespace platform {
namespace {
struct Registrations {
  std::vector<RegistrationFn> added;
  std::size_t ran = 0;  // added[0, ran) have run
};
Registrations& State() {
  static Registrations s;
  return s;
}
}  // namespace

void AddComponentRegistration(RegistrationFn fn) {
  auto& s = State();
  if (fn && std::find(s.added.begin(), s.added.end(), fn) == s.added.end()) s.added.push_back(fn);
}

void RegisterAllComponents() {
  auto& s = State();
  // Index loop: a registration function may add further ones.
  while (s.ran < s.added.size()) s.added[s.ran++]();
}

}  // namespace platform
