#include <algorithm>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <thread>

#include "app/app.h"
#include "app/autoplay.h"
#include "app/balance.h"
#include "app/dev_race.h"
#include "app/game_life.h"
#include "app/random_input.h"
#include "app/soak.h"
#include "app/windowed_host.h"
#include "dna/dna_components.h"
#include "frame/playable_content.h"
#include "frame/registration.h"
#include "frame/shown_texts.h"
#include "platform/anim/anim_module.h"
#include "platform/audio/audio_module.h"
#include "platform/audio/audio_system.h"
#include "platform/content/content_check.h"
#include "platform/content/prefab_reader.h"
#include "platform/content/registration.h"
#include "platform/content/resource_store.h"
#include "platform/content/resources.h"
#include "platform/core/log.h"
#include "platform/core/read_file.h"
#include "platform/core/scene.h"
#include "platform/fx/fx_module.h"
#include "platform/host/window.h"
#include "platform/physics/ground_probe.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/register_physics.h"
#include "platform/render/gl/lighting_components.h"
#include "platform/render/gl/render_system.h"
#include "platform/render/render_module.h"
#include "platform/services/services.h"
#include "platform/ui/ui_components.h"
#include "platform/view/view_module.h"
#include "presentation/menu_collection.h"
#include "presentation/presentation_components.h"
#include "publisher/i18n_manager.h"
#include "publisher/kv_config.h"
#include "publisher/registration.h"
#include "run/ghost_runner.h"
#include "run/run_components.h"
#include "summon/roster_table.h"
#include "summon/summon_components.h"
#include "summon/summon_manager.h"

// The game's parts join the run here: the scene setup (the main scene from content), the
// content checker and the windowed host.
int main(int argc, char** argv) {
  // Every module's component types and asset loaders, before any content names them.
  for (platform::RegistrationFn fn :
       {&platform::RegisterRenderComponents, &platform::RegisterUiComponents,
        &platform::RegisterAnimComponents, &platform::RegisterViewComponents, &game::RegisterFrameComponents,
        &game::RegisterPublisherComponents, &game::RegisterPresentationComponents,
        &platform::RegisterLightingComponents, &platform::RegisterPhysicsComponents,
        &platform::RegisterFxComponents, &platform::RegisterAudioComponents})
    platform::AddComponentRegistration(fn);
  platform::AddComponentRegistration(&game::RegisterRunComponents);
  platform::AddComponentRegistration(&game::RegisterDnaComponents);
  platform::AddComponentRegistration(&game::RegisterSummonComponents);

  // A shipping build's log keeps to what a player's report needs.
  platform::Log::SetDevelopmentLines(game::DEVELOPMENT_BUILD);

  app::AppHooks hooks;
  hooks.setupScene = [](platform::Scene& scene, const app::RunContext& context) {
    platform::Resources::SetContentRoot(context.contentDir);
    // The outside services: level reports beside prefs.json; adverts and popups wait for the
    // player only where there is a window to close them in.
    auto& services = scene.System<platform::Services>();
    if (context.ownsDataFolder) services.localAnalytics().SetDirectory(context.directories.data);
    services.SetHeadless(!scene.FindSystem<platform::RenderSystem>() ||
                         context.options.screenshot.has_value());
    if (context.options.localAdverts) services.UseLocalAdverts();
    if (!services.headless()) services.SetPageOpener(&platform::OpenUrlInBrowser);
    // Blob shadows lie on the colliders below the bodies, or on the flat ground of a scene
    // without any.
    if (auto* render = scene.FindSystem<platform::RenderSystem>()) {
      render->settings.textSources = game::ShownTextSources();
      render->groundProbe = [&scene, render](const platform::Vec3& point) -> std::optional<float> {
        auto* physics = scene.FindSystem<platform::PhysicsWorld>();
        if (!physics || physics->colliderCount() == 0) return render->settings.groundHeight;
        return platform::GroundHeightBelow(*physics, point, platform::RenderSystem::kShadowProbeDistance);
      };
    }
    platform::LoadScene(platform::kMainScene, scene);
    // Ghost files live beside prefs.json, only where this instance owns the folder.
    if (auto* ghosts = scene.FindComponent<game::GhostRunner>()) {
      if (context.ownsDataFolder) ghosts->SetDataFolder(context.directories.data);
      ghosts->SetAllowed(!context.options.autoplay || context.options.ghosts);
    }
    if (context.options.raceCourse || context.options.raceDino) {
      auto* race = scene.CreateObject("DevRace")->AddComponent<game::DevRace>();
      race->course = context.options.raceCourse.value_or("");
      race->dino = context.options.raceDino.value_or("");
    }
  };
  hooks.checkContent = [](const app::RunContext& context) {
    // The checker reads through its own store; anything it reaches through the process's store
    // must see the same folder.
    platform::Resources::SetContentRoot(context.contentDir);
    std::ostringstream report;
    const int status = platform::RunContentCheck(context.contentDir, report);
    // Clean content may still lack what the game needs to start (no game in the main scene, a
    // first level without its Map): the run would refuse it, so the check does too.
    if (status == 0)
      if (const auto problem = game::UnplayableContent(context.contentDir)) {
        std::cout << *problem << "\n";
        return 1;
      }
    std::cout << report.str();
    return status;
  };
  hooks.printRoster = [](const app::RunContext& context) {
    platform::Resources::SetContentRoot(context.contentDir);
    return game::PrintRoster(std::cout);
  };
  hooks.balance = [](const app::RunContext& context) {
    platform::Resources::SetContentRoot(context.contentDir);
    app::BalanceSetup setup;
    setup.executable = std::filesystem::read_symlink("/proc/self/exe").string();
    setup.contentDir = context.contentDir;
    setup.seed = context.seed;
    setup.jobs = static_cast<int>(std::clamp(std::thread::hardware_concurrency() / 4, 1u, 4u));
    return app::RunBalance(setup, *context.options.balance, std::cerr);
  };
  hooks.contentProblem = [](const app::RunContext& context) -> std::optional<std::string> {
    if (auto bad = platform::CheckContentRoot(context.contentDir)) return bad->ToString();
    return game::UnplayableContent(context.contentDir);
  };
  hooks.unknownName = [](const app::RunContext& context) -> std::optional<std::string> {
    const app::RunOptions& o = context.options;
    if (!o.raceCourse && !o.raceDino && !o.autoplayDino) return std::nullopt;
    platform::Resources::SetContentRoot(context.contentDir);
    auto joined = [](const std::vector<std::string>& names) {
      std::string out;
      for (const std::string& n : names) out += (out.empty() ? "" : ", ") + n;
      return out;
    };
    if (o.raceCourse) {
      std::vector<std::string> courses;
      for (const std::string& t : platform::Resources::Store().ListTemplates("Maps"))
        courses.push_back(t.substr(t.find('/') + 1));
      // Map2 before Map10: the trailing number counts as a number.
      std::sort(courses.begin(), courses.end(), [](const std::string& a, const std::string& b) {
        auto split = [](const std::string& s) {
          const std::size_t digits = s.find_last_not_of("0123456789") + 1;
          return std::pair{s.substr(0, digits), s.size() - digits};
        };
        const auto [stemA, numberA] = split(a);
        const auto [stemB, numberB] = split(b);
        if (stemA != stemB) return stemA < stemB;
        return numberA != numberB ? numberA < numberB : a < b;
      });
      // No level at all is the content check's to say, in its own words.
      if (!courses.empty() && std::find(courses.begin(), courses.end(), *o.raceCourse) == courses.end())
        return "--course '" + *o.raceCourse + "': no level template Maps/" + *o.raceCourse +
               "; the courses: " + joined(courses);
    }
    if (!o.raceDino && !o.autoplayDino) return std::nullopt;
    const std::vector<std::string> roster = game::RosterNames();
    if (roster.empty()) return std::nullopt;
    for (const auto& [option, name] :
         {std::pair{"--race", o.raceDino}, std::pair{"--autoplay-dino", o.autoplayDino}})
      if (name && std::find(roster.begin(), roster.end(), *name) == roster.end())
        return std::string(option) + " '" + *name +
               "': no roster entry of that name; the roster: " + joined(roster);
    return std::nullopt;
  };
  hooks.makeWindowedHost = [](const app::RunContext& context) {
    // Sound goes to the sound card only with a window; headless runs (tests, autoplay) stay silent.
    platform::AudioSystem::SetDefaultOutput(platform::AudioOutput::Device);
    return app::MakeWindowedHost(context);
  };
  hooks.appLife = [](platform::Scene& /*scene*/) { return app::GameAppLife(); };
  hooks.makeInputDriver = [](platform::Scene& scene,
                             const app::RunContext& context) -> std::unique_ptr<app::InputDriver> {
    app::AutoplayOptions bot;
    bot.dino = context.options.autoplayDino.value_or("");
    bot.levels = context.options.levels.value_or(0);
    if (context.options.randomInput) {
      app::RandomInputOptions random;
      random.events = *context.options.randomInput;
      random.seed = context.seed;
      // The languages a stored choice may name: the shipped tables'.
      std::string text, error;
      if (platform::ReadRegularFile(context.contentDir + "/Resources/I18n.json", platform::kContentFileCap,
                                    text, error) == platform::ReadStatus::Ok)
        if (const auto tables = game::ParseI18nTables(text, error))
          for (const game::I18nLanguage& l : tables->tables.languages) random.languages.push_back(l.code);
      random.roster = game::MenuCollection::RosterNames(scene.FindComponent<game::SummonManager>());
      bot.levels = 0;
      return std::make_unique<app::RandomInput>(scene, std::move(bot), std::move(random), std::cout);
    }
    if (context.options.soak) {
      app::SoakOptions soak;
      soak.baselineLevel = context.options.soakBaseline.value_or(soak.baselineLevel);
      return std::make_unique<app::Soak>(scene, std::move(bot), soak, std::cout);
    }
    return std::make_unique<app::Autoplay>(scene, std::move(bot), std::cout);
  };
  return app::Main(argc, argv, hooks);
}
