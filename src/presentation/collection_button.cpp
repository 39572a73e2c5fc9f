/*
 * Opens the collection from a button and shows its count on a label. The press is bound in
 * OnStart, while the count is rewritten at each OnEnable, so finds made while the button was off
 * show when it returns.
 */
#include "presentation/collection_button.h"

#include "platform/content/content_checks.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "presentation/menu_collection.h"
#include "presentation/menu_step.h"

namespace game {

void CollectionButton::Reflect(platform::FieldVisitor& v) {
  KVBehaviour::Reflect(v);
  Field(v, "bOpen", bOpen);
  Field(v, "tCount", tCount);
  Field(v, "collection", collection);
}

void CollectionButton::CheckContent(platform::ContentChecks& checks) const {
  if (!bOpen || !collection) checks.Error("", "expected the button (bOpen) and the collection it opens");
}

void CollectionButton::OnStart() {
  OnMenuPress(bOpen.Get(), *this, [this] {
    if (MenuCollection* c = collection.Get()) c->Display();
  });
}

void CollectionButton::OnEnable() {
  KVBehaviour::OnEnable();
  Refresh();
}

void CollectionButton::Refresh() {
  platform::Text* t = tCount.Get();
  const MenuCollection* c = collection.Get();
  // CountText reads the stored data, so the collection need not have been opened first.
  if (t && c) t->text = c->CountText();
}

}  // namespace game
