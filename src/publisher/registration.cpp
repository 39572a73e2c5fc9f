/*
 * Registers the publisher layer's component types and then its asset loaders, in one call that
 * belongs before any content using them is loaded.
 */
#include "publisher/registration.h"

#include "platform/core/component_registry.h"
#include "publisher/ab_testing_manager.h"
#include "publisher/ads_manager.h"
#include "publisher/cross_promo.h"
#include "publisher/i18n_manager.h"
#include "publisher/i18n_text.h"
#include "publisher/kv_config.h"
#include "publisher/kv_data_manager.h"
#include "publisher/kv_manager.h"
#include "publisher/no_internet_manager.h"
#include "publisher/rate_manager.h"
#include "publisher/sound_manager.h"
#include "publisher/vibration_manager.h"

namespace game {

void RegisterPublisherComponents() {
  using platform::ComponentRegistry;
  // A new component type of this layer needs its own line in this list to be registered here.
  ComponentRegistry::Register<KVManager>();
  ComponentRegistry::Register<KVDataManager>();
  ComponentRegistry::Register<ABTestingManager>();
  ComponentRegistry::Register<AdsManager>();
  ComponentRegistry::Register<I18nManager>();
  ComponentRegistry::Register<I18nResourcesManager>();
  ComponentRegistry::Register<I18nText>();
  ComponentRegistry::Register<NoInternetManager>();
  ComponentRegistry::Register<RateManager>();
  ComponentRegistry::Register<VibrationManager>();
  ComponentRegistry::Register<SoundManager>();
  // SoundManager also adds this component in code when its object lacks one, so content may leave
  // it out.
  ComponentRegistry::Register<SoundResourcesManager>();
  ComponentRegistry::Register<CrossPromo>();
  // KVManager's kvConfig reference points to an asset of this loader's type.
  RegisterKVConfigLoader();
  RegisterI18nTablesLoader();
}

}  // namespace game
