/*
 * Passes the platform and game modules' component registration functions to the platform in a
 * single call, so that the painting and race benchmarks share one list.
 */
#pragma once
// Every component type the shipped game's content names, for a benchmark that loads the game's
// scenes and levels.

#include "dna/dna_components.h"
#include "frame/registration.h"
#include "platform/anim/anim_module.h"
#include "platform/audio/audio_module.h"
#include "platform/content/registration.h"
#include "platform/fx/fx_module.h"
#include "platform/physics/register_physics.h"
#include "platform/render/gl/lighting_components.h"
#include "platform/render/render_module.h"
#include "platform/ui/ui_components.h"
#include "platform/view/view_module.h"
#include "presentation/presentation_components.h"
#include "publisher/registration.h"
#include "run/run_components.h"
#include "summon/summon_components.h"

namespace bench_support {

// Both PaintingScene and RaceScene call this before LoadScene reads "Main". No record of earlier
// calls is kept here, so every scene built passes the same functions to AddComponentRegistration
// again.
inline void RegisterGameComponents() {
  // The braced list compiles only while its entries all have the same function pointer type, so a
  // registration function added here needs the same signature as the others.
  for (platform::RegistrationFn fn :
       {&platform::RegisterRenderComponents, &platform::RegisterUiComponents,
        &platform::RegisterAnimComponents, &platform::RegisterViewComponents, &game::RegisterFrameComponents,
        &game::RegisterPublisherComponents, &game::RegisterPresentationComponents,
        &platform::RegisterLightingComponents, &platform::RegisterPhysicsComponents,
        &platform::RegisterFxComponents, &platform::RegisterAudioComponents, &game::RegisterRunComponents,
        &game::RegisterDnaComponents, &game::RegisterSummonComponents})
    platform::AddComponentRegistration(fn);
}

}  // namespace bench_support
