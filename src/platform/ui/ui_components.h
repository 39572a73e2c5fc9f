#pragma once
// Registers every interface component type by name, for the content loader.

namespace platform {

void RegisterUiComponents();

}  // namespace platform
