#pragma once
// LateRefField: reflects a reference to a component type that is declared but defined in a
// subsystem built on top of the frame (the frame holds it, others use it). The field resolves to
// the component registered under `typeName`, so the frame needs no definition of the type.

#include <cstring>
#include <string>

#include "platform/core/component.h"
#include "platform/core/component_registry.h"
#include "platform/core/reflect.h"

namespace game {

template <class T>
void LateRefField(platform::FieldVisitor& v, const char* name, platform::Ref<T>& ref, const char* typeName) {
  static const std::string registered = typeName;
  static const platform::RefTypeInfo info{typeName, platform::RefTypeInfo::Target::Component,
                                          [](platform::Object* o) {
                                            auto* c = dynamic_cast<platform::Component*>(o);
                                            return c && c->type() && c->type()->name == registered;
                                          }};
  platform::FieldInfo f{name, platform::FieldKind::Ref, static_cast<platform::RefBase*>(&ref)};
  f.ref = &info;
  v.Visit(f);
}

}  // namespace game
