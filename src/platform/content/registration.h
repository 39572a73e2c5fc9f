#pragma once
// Component types and asset loaders must be registered before content names them. Each engine
// module and game subsystem offers one registration function (RegisterPhysicsComponents(), ...)
// that registers its component types with ComponentRegistry::Register<T>() and its asset loaders
// with Resources::RegisterLoader<T>(). The application adds every such function once at start-up
// (static libraries drop self-registering globals, so the list is explicit):
//
//   platform::AddComponentRegistration(&platform::RegisterPhysicsComponents);
//
// The content reader and Resources call RegisterAllComponents() before they read a type name, so
// a function added at any time before the first load is enough.

namespace platform {

using RegistrationFn = void (*)();

/// Adds a module's registration function (adding the same function twice runs it once).
void AddComponentRegistration(RegistrationFn fn);
/// Runs every added function that has not run yet. Cheap when nothing is new.
void RegisterAllComponents();

}  // namespace platform
