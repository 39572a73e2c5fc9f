#include "platform/host/web_page.h"

#include <utility>

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>

// The page's script defines these on Module (web/engine_pre.js); a page without them (node,
// running the tests) owns its storage and has nothing to copy it to.
// clang-format off
EM_JS(int, strandsaur_page_owns_saves, (), {
  return (typeof Module.strandsaurOwnsSaves === 'undefined' || Module.strandsaurOwnsSaves) ? 1 : 0;
});
EM_JS(void, strandsaur_persist_files, (), {
  if (typeof Module.strandsaurPersist === 'function') Module.strandsaurPersist();
});
EM_JS(void, strandsaur_watch_visibility, (int on), {
  if (typeof document === 'undefined') return;
  if (!Module.strandsaurVisibility) {
    // pagehide comes alone when the page closes or goes into the back-forward cache without
    // having been hidden first; each change is told once.
    var last = document.hidden;
    var tell = function(hidden) {
      if (hidden === last) return;
      last = hidden;
      if (Module.strandsaurVisibilityOn) Module._strandsaur_page_visibility(hidden ? 1 : 0);
    };
    Module.strandsaurVisibility = true;
    last = false;
    document.addEventListener('visibilitychange', function() { tell(document.hidden); });
    window.addEventListener('pagehide', function() { tell(true); });
    window.addEventListener('pageshow', function() { tell(document.hidden); });
  }
  Module.strandsaurVisibilityOn = on !== 0;
});
// clang-format on
#endif

namespace platform::web {
namespace {

std::function<void(bool)>& VisibilityHandler() {
  static std::function<void(bool)> handler;
  return handler;
}

}  // namespace

#if defined(__EMSCRIPTEN__)
bool InBrowser() {
  return true;
}
bool PageOwnsSaves() {
  return strandsaur_page_owns_saves() != 0;
}
void PersistFiles() {
  strandsaur_persist_files();
}
void OnPageVisibility(std::function<void(bool hidden)> handler) {
  VisibilityHandler() = std::move(handler);
  strandsaur_watch_visibility(VisibilityHandler() ? 1 : 0);
}
#else
bool InBrowser() {
  return false;
}
bool PageOwnsSaves() {
  return true;
}
void PersistFiles() {}
void OnPageVisibility(std::function<void(bool hidden)> handler) {
  VisibilityHandler() = std::move(handler);
}
#endif

}  // namespace platform::web

// The browser's side calls in here.
#if defined(__EMSCRIPTEN__)
extern "C" EMSCRIPTEN_KEEPALIVE void strandsaur_page_visibility(int hidden) {
#else
extern "C" void strandsaur_page_visibility(int hidden) {
#endif
  if (auto& handler = platform::web::VisibilityHandler()) handler(hidden != 0);
}
