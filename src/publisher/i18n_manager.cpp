/*
 * Reads the language tables, looks up texts in them with English as fallback, and moves the game
 * from one language to the next. The manager's creation hook has to run before any text is read:
 * it puts the tables on its own object and stores a first language when none is stored. Later
 * reads go from the stored code through CurrentLanguage to the tables, so a code the tables lack
 * is treated as "EN". The content check loads the same tables through the checker's store and
 * compares the languages with each other.
 */
#include "publisher/i18n_manager.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <typeindex>
#include <unordered_map>

#include "platform/content/content_checks.h"
#include "platform/content/json_typed.h"
#include "platform/content/resource_store.h"
#include "platform/content/resources.h"
#include "platform/core/assert.h"
#include "platform/core/scene.h"
#include "platform/render/sprite.h"
#include "platform/services/services.h"
#include "publisher/kv_data_manager.h"
#include "publisher/kv_manager.h"

namespace game {

// A field absent from the JSON keeps its default: a language without "name" gets an empty one,
// which CurrentLanguageName replaces by the code.
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(I18nLanguage, code, name, texts)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(I18nTables, languages)

std::shared_ptr<I18nTablesAsset> ParseI18nTables(const std::string& text, std::string& error) {
  // The first parse is there to fill `error`; its result goes no further. The second, with
  // exceptions turned off, gives the plain nlohmann document that ReadTyped converts.
  platform::content_json::Json checked;
  if (!platform::content_json::Parse(text, checked, error)) return nullptr;
  auto asset = std::make_shared<I18nTablesAsset>();
  if (!platform::content_json::ReadTyped(nlohmann::json::parse(text, nullptr, false), asset->tables, error))
    return nullptr;
  return asset;
}

void RegisterI18nTablesLoader() {
  platform::Resources::RegisterLoader<I18nTablesAsset>(
      {".json"}, [](const platform::AssetFile& file, std::string& error) -> std::shared_ptr<I18nTablesAsset> {
        auto text = file.ReadAll();
        if (!text) {
          error = "cannot be read";
          return nullptr;
        }
        return ParseI18nTables(*text, error);
      });
}

// Collects the union of all keys first, since no single language is the reference. With EN holding
// PLAY and QUIT and FR holding only PLAY, the result is {1, "QUIT"}. An empty text counts as
// present.
std::vector<MissingText> MissingTexts(const I18nTables& tables) {
  std::set<std::string> keys;
  for (const I18nLanguage& l : tables.languages)
    for (const auto& [key, text] : l.texts) keys.insert(key);
  std::vector<MissingText> out;
  for (std::size_t i = 0; i < tables.languages.size(); ++i)
    for (const std::string& key : keys)
      if (!tables.languages[i].texts.contains(key)) out.push_back({i, key});
  return out;
}

// The static cast relies on the type index in the request: the store is asked for exactly this
// asset type. A null result stays null.
std::shared_ptr<I18nTablesAsset> CheckedTables(platform::ContentChecks& checks) {
  return std::static_pointer_cast<I18nTablesAsset>(
      checks.store().LoadAsset(std::type_index(typeid(I18nTablesAsset)), I18nResourcesManager::PATH));
}

void I18nManager::CheckContent(platform::ContentChecks& checks) const {
  const auto asset = CheckedTables(checks);
  if (!asset) return;
  platform::ResourceStore& store = checks.store();
  const std::string file =
      store.Display(std::filesystem::path("Resources") / (std::string(I18nResourcesManager::PATH) + ".json"));
  const auto& languages = asset->tables.languages;
  // With no language MissingTexts returns nothing, so an empty table needs a report of its own.
  if (languages.empty()) store.Report({file, "/languages", "no language: every text would show its key"});
  for (const MissingText& m : MissingTexts(asset->tables))
    store.Report({file, "/languages/" + std::to_string(m.language) + "/texts",
                  "language " + languages[m.language].code + " has no text for key \"" + m.key + "\""});
}

void I18nResourcesManager::LoadTables() {
  _tables = LoadJson<I18nTables>(PATH);
}

// The comparison is exact, case included: "fr" does not match "FR".
bool I18nResourcesManager::Has(const std::string& code) const {
  return std::any_of(_tables.languages.begin(), _tables.languages.end(),
                     [&](const I18nLanguage& l) { return l.code == code; });
}

std::vector<std::string> I18nResourcesManager::Codes() const {
  std::vector<std::string> out;
  for (const I18nLanguage& l : _tables.languages) out.push_back(l.code);
  return out;
}

std::string I18nResourcesManager::Text(const std::string& code, const std::string& key) const {
  // Two passes, the wanted language and then English. A language that lacks the key does not end
  // the search, but an empty text does and is returned as it is. For "EN" itself the second pass
  // merely repeats the first.
  for (const char* c : {code.c_str(), "EN"}) {
    for (const I18nLanguage& l : _tables.languages) {
      if (l.code != c) continue;
      if (auto it = l.texts.find(key); it != l.texts.end()) return it->second;
    }
  }
  return key;
}

// Matches the bare lower-case code only, so "fr-FR" would give "EN". Several languages share one
// table code ("uk" gives "RU", "hr" gives "SH"), and "en" needs no entry because the default
// covers it.
std::string I18nManager::CodeOfSystemLanguage(const std::string& iso) {
  static const std::unordered_map<std::string, std::string> codes = {
      {"af", "AF"}, {"ar", "AR"}, {"eu", "ES"}, {"ca", "ES"}, {"es", "ES"}, {"be", "RU"}, {"ru", "RU"},
      {"uk", "RU"}, {"bg", "BG"}, {"zh", "ZH"}, {"cs", "CS"}, {"da", "DA"}, {"nl", "NL"}, {"et", "ET"},
      {"fo", "FO"}, {"fi", "FI"}, {"fr", "FR"}, {"de", "DE"}, {"el", "EL"}, {"he", "IW"}, {"iw", "IW"},
      {"hu", "HU"}, {"is", "IS"}, {"id", "IN"}, {"in", "IN"}, {"it", "IT"}, {"ja", "JA"}, {"ko", "KO"},
      {"lv", "LV"}, {"lt", "LT"}, {"no", "NO"}, {"nb", "NO"}, {"nn", "NO"}, {"pl", "PL"}, {"pt", "PT"},
      {"ro", "RO"}, {"sh", "SH"}, {"sr", "SH"}, {"hr", "SH"}, {"bs", "SH"}, {"sk", "SK"}, {"sl", "SL"},
      {"sv", "SV"}, {"th", "TH"}, {"tr", "TR"}, {"vi", "VI"}};
  auto it = codes.find(iso);
  return it == codes.end() ? "EN" : it->second;
}

void I18nManager::OnCreate() {
  // Must come first: it looks for the services root that kvManager() returns below.
  BaseManager::OnCreate();
  I18nResourcesManager* rc = sceneObject().GetComponent<I18nResourcesManager>();
  if (!rc) rc = sceneObject().AddComponent<I18nResourcesManager>();
  rc->LoadTables();
  i18NResourcesManager = rc;
  KVManager* root = kvManager().Get();
  KVDataManager* data = root ? root->dataManager.Get() : nullptr;
  // Only a missing language is filled in, so a player's choice survives the next start. The code
  // is stored even if the tables lack it; CurrentLanguage then answers "EN".
  if (data && !data->HasLanguage()) {
    const std::string system = scene().System<platform::Services>().device().SystemLanguage();
    data->SetLanguage(CodeOfSystemLanguage(system));
  }
}

std::string I18nManager::CurrentLanguage() {
  KVManager* root = kvManager().Get();
  KVDataManager* data = root ? root->dataManager.Get() : nullptr;
  I18nResourcesManager* rc = i18NResourcesManager.Get();
  STRANDSAUR_ASSERT(rc, "I18nManager: its tables are read before its creation hook found them");
  if (!data || !rc) return "EN";
  const std::string stored = data->GetLanguage();
  return rc->Has(stored) ? stored : "EN";
}

std::string I18nManager::GetText(const std::string& key) {
  I18nResourcesManager* rc = i18NResourcesManager.Get();
  STRANDSAUR_ASSERT(rc, "I18nManager: its tables are read before its creation hook found them");
  return rc ? rc->Text(CurrentLanguage(), key) : key;
}

// The flag's resource name is the folder plus the code, such as "Sprites/I18n/FR".
std::shared_ptr<platform::Sprite> I18nManager::GetCurrentStrite() {
  return platform::Resources::Load<platform::Sprite>(FLAG_PATH + CurrentLanguage());
}

std::string I18nManager::CurrentLanguageName() {
  const std::string code = CurrentLanguage();
  if (I18nResourcesManager* rc = i18NResourcesManager.Get())
    for (const I18nLanguage& language : rc->tables().languages)
      if (language.code == code && !language.name.empty()) return language.name;
  return code;
}

void I18nManager::NextLanguages() {
  I18nResourcesManager* rc = i18NResourcesManager.Get();
  KVManager* root = kvManager().Get();
  KVDataManager* data = root ? root->dataManager.Get() : nullptr;
  STRANDSAUR_ASSERT(rc, "I18nManager: its tables are read before its creation hook found them");
  if (!rc || !data) return;
  const std::vector<std::string> codes = rc->Codes();
  if (codes.empty()) return;
  // Starts from the language in effect, not the stored one, so an unknown stored code steps on
  // from "EN".
  const std::string current = CurrentLanguage();
  auto it = std::find(codes.begin(), codes.end(), current);
  // With EN, FR, DE: EN gives FR, and DE, the last, wraps to EN. A current code missing from the
  // list also restarts at the front.
  const std::string next =
      (it == codes.end() || std::next(it) == codes.end()) ? codes.front() : *std::next(it);
  // The new code is stored before the refresh, because GetText reads it back through
  // CurrentLanguage.
  data->SetLanguage(next);
  std::erase_if(_elements, [](const platform::Ref<platform::Component>& e) { return !e; });
  // Walks a copy, since a refresh may register or unregister elements and so change `_elements`.
  for (const auto& e : std::vector(_elements))
    if (auto* element = dynamic_cast<I18nElement*>(e.Get())) element->RefreshText();
  onChange.Raise();
}

// The element is kept as a component reference, which can tell when its object is gone; a plain
// I18nElement pointer could not. A second registration is ignored, so each label is refreshed once
// per change.
void I18nManager::Register(I18nElement& element) {
  auto* c = dynamic_cast<platform::Component*>(&element);
  STRANDSAUR_ASSERT(c, "I18nManager::Register: an I18nElement that is not a component");
  if (!c) return;
  for (const auto& e : _elements)
    if (e.Get() == c) return;
  _elements.emplace_back(c);
}

// Sweeps out destroyed elements along with the given one.
void I18nManager::Unregister(I18nElement& element) {
  auto* c = dynamic_cast<platform::Component*>(&element);
  std::erase_if(_elements, [c](const platform::Ref<platform::Component>& e) { return !e || e.Get() == c; });
}

}  // namespace game
