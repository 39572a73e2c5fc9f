#pragma once
// I18nManager: the current language, its tables and flag, and the cycle through the languages.
// The tables are the resource "I18n", a JSON text asset:
//   {"languages": [{"code": "EN", "name": "English", "texts": {"PLAY": "Play", ...}}, ...]}
// in the order the settings panel cycles through them.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/event.h"
#include "publisher/a_resources_manager.h"
#include "publisher/base_manager.h"

namespace platform {
class ContentChecks;
class Sprite;
}  // namespace platform

namespace game {

struct I18nLanguage {
  std::string code;
  std::string name;
  std::map<std::string, std::string> texts;
};

struct I18nTables {
  std::vector<I18nLanguage> languages;
};

/// The language tables as a content asset, so that the content checker reads the file with the
/// same conversion as the game.
class I18nTablesAsset : public platform::Asset {
 public:
  static constexpr const char* kTypeName = "I18nTables";
  I18nTables tables;
};

/// Parses the JSON text of the language tables; on an error returns nullptr and sets `error` to
/// the place and what was expected there.
std::shared_ptr<I18nTablesAsset> ParseI18nTables(const std::string& text, std::string& error);
/// Registers the loader of language tables (".json") with Resources.
void RegisterI18nTablesLoader();

/// One text a language lacks: every language must hold every key that any language holds.
struct MissingText {
  std::size_t language;  // index in tables.languages
  std::string key;
};
std::vector<MissingText> MissingTexts(const I18nTables& tables);
/// The tables of the content root being checked (nullptr when the file is missing or broken; the
/// store reports why).
std::shared_ptr<I18nTablesAsset> CheckedTables(platform::ContentChecks& checks);

/// The language tables, loaded through the shared resource loader.
class I18nResourcesManager : public AResourcesManager {
 public:
  static constexpr const char* kTypeName = "I18nResourcesManager";
  static constexpr const char* PATH = "I18n";

  void LoadTables();
  const I18nTables& tables() const { return _tables; }
  bool Has(const std::string& code) const;
  std::vector<std::string> Codes() const;
  /// The text of `key` in `code`, else in "EN", else `key` itself.
  std::string Text(const std::string& code, const std::string& key) const;

 private:
  I18nTables _tables;
};

/// A localised text that follows language changes (implemented by the interface's text labels).
class I18nElement {
 public:
  virtual void RefreshText() = 0;

 protected:
  ~I18nElement() = default;
};

class I18nManager : public BaseManager {
 public:
  static constexpr const char* kTypeName = "I18nManager";
  static constexpr const char* FLAG_PATH = "Sprites/I18n/";

  platform::Ref<I18nResourcesManager> i18NResourcesManager;
  /// Raised after a language change, once every registered text is refreshed.
  platform::Event<> onChange;

  void OnCreate() override;
  /// Every language holds every key; each text a language lacks is an error at the tables.
  void CheckContent(platform::ContentChecks& checks) const override;

  /// The stored language when the tables hold it, else "EN".
  std::string CurrentLanguage();
  std::string GetText(const std::string& key);
  /// The flag of the current language.
  std::shared_ptr<platform::Sprite> GetCurrentStrite();
  /// The current language's name in that language ("English", "Русский"); its code when the
  /// tables give it no name.
  std::string CurrentLanguageName();
  /// Stores the next language of the tables (wrapping), refreshes the texts, raises onChange.
  void NextLanguages();

  /// `element` must be a component; it is dropped once destroyed.
  void Register(I18nElement& element);
  void Unregister(I18nElement& element);
  std::size_t registeredCount() const { return _elements.size(); }

  /// The language code of a system language (ISO 639-1, "fr"): "FR"; "EN" for anything unknown.
  static std::string CodeOfSystemLanguage(const std::string& iso);

 private:
  std::vector<platform::Ref<platform::Component>> _elements;
};

}  // namespace game
