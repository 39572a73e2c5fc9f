#pragma once
// Registers the physics component types (Rigidbody, BoxCollider, SphereCollider,
// CapsuleCollider) so that content can name them. The application adds it once at start-up with
// the other modules' registration functions.

namespace platform {

void RegisterPhysicsComponents();

}  // namespace platform
