/*
 * Keeps one process-wide table of component types and indexes it by name and by C++ type, so both
 * lookups lead to the same stored entry. Entries are only ever added, so a pointer handed out
 * stays good until the process exits.
 */
#include "platform/core/component_registry.h"

#include <algorithm>
#include <deque>

#include "platform/core/log.h"

namespace platform {
namespace {
struct RegistryState {
  std::deque<ComponentType> types;  // stable addresses
  std::unordered_map<std::string, const ComponentType*> byName;
  std::unordered_map<std::type_index, const ComponentType*> byType;
};
RegistryState& State() {
  static RegistryState s;
  return s;
}
}  // namespace

const ComponentType& ComponentRegistry::Add(ComponentType type) {
  RegistryState& s = State();
  // Registering a type again returns its first entry and drops the new description.
  if (auto it = s.byType.find(type.type); it != s.byType.end()) return *it->second;
  if (s.byName.count(type.name)) LogLine("component registry: two component types are named ", type.name);
  s.types.push_back(std::move(type));
  const ComponentType* entry = &s.types.back();
  // emplace leaves an existing key alone: of two types sharing a name, lookup by name keeps
  // finding the first.
  s.byName.emplace(entry->name, entry);
  s.byType.emplace(entry->type, entry);
  return *entry;
}

const ComponentType* ComponentRegistry::Find(std::string_view name) {
  auto& m = State().byName;
  auto it = m.find(std::string(name));
  return it == m.end() ? nullptr : it->second;
}

const ComponentType* ComponentRegistry::Find(std::type_index type) {
  auto& m = State().byType;
  auto it = m.find(type);
  return it == m.end() ? nullptr : it->second;
}

std::vector<std::string> ComponentRegistry::Names() {
  std::vector<std::string> out;
  for (const auto& t : State().types) out.push_back(t.name);
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace platform
