#include "publisher/i18n_text.h"

#include "platform/ui/text.h"
#include "publisher/kv_manager.h"

namespace game {

void I18nText::Reflect(platform::FieldVisitor& v) {
  BaseManager::Reflect(v);
  Field(v, "key", key);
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
