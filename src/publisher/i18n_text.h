#pragma once
// I18nText: a text label whose string is the current language's text for `key`; it follows every
// language change while it is registered with the language service.

#include <string>

#include "publisher/base_manager.h"
#include "publisher/i18n_manager.h"

namespace game {

class I18nText : public BaseManager, public I18nElement {
 public:
  static constexpr const char* kTypeName = "I18nText";

  /// Key in the language tables ("PLAY").
  std::string key;

  void Reflect(platform::FieldVisitor& v) override;
  void OnCreate() override;
  /// The key is one of the language tables'.
  void CheckContent(platform::ContentChecks& checks) const override;
  /// Writes the text of `key` into the Text on this object.
  void RefreshText() override;
  void OnDestroyNotQuitting() override;

 private:
  I18nManager* Languages() const;
};

}  // namespace game
