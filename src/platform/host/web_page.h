#pragma once
// What the browser gives the game where a desktop has the operating system: the page's save
// storage, its hold on that storage against a second tab, and its being shown or hidden. Outside the web
// build each answers as the desktop does (the storage is the disk, the page is always shown).
//
// The save folder is emscripten's in-memory file system mounted over IndexedDB; the page's
// script (web/engine_pre.js) mounts it, reads it back before main() and takes the Web Lock.

#include <functional>

namespace platform::web {

/// True in the WebAssembly build.
bool InBrowser();

/// False when another tab of the same page holds the save storage's Web Lock: this one must
/// write nothing there. Always true outside the browser.
bool PageOwnsSaves();

/// Starts copying the save folder to IndexedDB (asynchronous; one copy at a time, a request
/// during one runs once it ends). Called after each complete save, in the place where the
/// desktop flushes the folder's entries to the disk. Does nothing outside the browser.
void PersistFiles();

/// `handler(hidden)` runs when the page is hidden (another tab, the phone's home button, the
/// page closing) or shown again. It runs from the browser's event, outside any frame: a hidden
/// page gets no animation frames until it is shown. Pass nullptr to stop. No-op outside the
/// browser.
void OnPageVisibility(std::function<void(bool hidden)> handler);

}  // namespace platform::web
