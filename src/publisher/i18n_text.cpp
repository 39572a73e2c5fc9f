/*
 * Keeps a label's string in step with the current language. OnCreate reaches the I18nManager
 * through the shared root, registers this element and fills the label once; later language changes
 * come back through RefreshText. Destruction while the application keeps running unregisters it.
 * Without a root or language service, the label keeps the text it already had.
 */
#include "publisher/i18n_text.h"

#include <algorithm>

#include "platform/content/content_checks.h"
#include "platform/ui/text.h"
#include "publisher/kv_manager.h"

namespace game {

void I18nText::Reflect(platform::FieldVisitor& v) {
  BaseManager::Reflect(v);
  Field(v, "key", key);
}

void I18nText::CheckContent(platform::ContentChecks& checks) const {
  if (key.empty()) {
    checks.Error("key", "empty: the label would show no text");
    return;
  }
  const auto asset = CheckedTables(checks);
  if (!asset) return;
  const auto& languages = asset->tables.languages;
  // One language holding the key is enough here; gaps in the other languages are reported by
  // I18nManager::CheckContent.
  const bool known = std::any_of(languages.begin(), languages.end(),
                                 [&](const I18nLanguage& l) { return l.texts.contains(key); });
  if (!known) checks.Error("key", "\"" + key + "\" is in no language of the tables");
}

I18nManager* I18nText::Languages() const {
  KVManager* root = kvManager().Get();
  return root ? root->i18nManager.Get() : nullptr;
}

void I18nText::OnCreate() {
  BaseManager::OnCreate();
  if (I18nManager* languages = Languages()) {
    languages->Register(*this);
    RefreshText();
  }
}

void I18nText::RefreshText() {
  I18nManager* languages = Languages();
  platform::Text* label = sceneObject().GetComponent<platform::Text>();
  if (languages && label) label->text = languages->GetText(key);
}

void I18nText::OnDestroyNotQuitting() {
  if (I18nManager* languages = Languages()) languages->Unregister(*this);
}

}  // namespace game
