// The page's side of the engine, run inside strandsaur.js before the engine starts. The page
// (page.js) has already put on Module what it asks for: the canvas, the command line, the
// log's outlets and the progress bar.
//
// The save folder /save is the in-memory file system mounted over IndexedDB. It is read back
// before main() runs. Each complete save copies it to IndexedDB again (Module.strandsaurPersist,
// called by the engine): one IndexedDB transaction that replaces the stored files together, so
// a page closed while it runs keeps the previous save whole.

Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdir('/save');
  FS.mount(IDBFS, {}, '/save');
  ENV.STRANDSAUR_DATA_DIR = '/save';
  // The log stays in memory (the console has it): only the save goes to the storage.
  ENV.XDG_STATE_HOME = '/tmp/state';
  ENV.LANG = (navigator.language || 'en').replace('-', '_') + '.UTF-8';
  addRunDependency('strandsaur-save');
  FS.syncfs(true, function (err) {
    if (err) {
      Module.strandsaurStorageFailed('cannot read the saved game (' + err + '); starting from a fresh save');
    }
    removeRunDependency('strandsaur-save');
  });
});

Module.strandsaurStorageFailed = function (why) {
  // Told once: the game plays on, its progress kept in memory only.
  if (Module.strandsaurStorageBroken) return;
  Module.strandsaurStorageBroken = true;
  console.warn('save storage: ' + why + '; the game plays on without saving');
};

(function () {
  var syncing = false;
  var again = false;
  function sync() {
    syncing = true;
    FS.syncfs(false, function (err) {
      syncing = false;
      if (err) Module.strandsaurStorageFailed('cannot write to IndexedDB (' + err + ')');
      else if (Module.onSaveStored) Module.onSaveStored();
      if (again) {
        again = false;
        sync();
      }
    });
  }
  Module.strandsaurPersist = function () {
    if (!Module.strandsaurOwnsSaves || Module.strandsaurStorageBroken) return;
    if (syncing) {
      again = true;
      return;
    }
    // A test may hold the copy back, to close the page between a save and its copy.
    if (Module.strandsaurSyncDelay > 0) {
      syncing = true;
      setTimeout(sync, Module.strandsaurSyncDelay);
      return;
    }
    sync();
  };
})();

// One tab owns the save; another plays on without writing (the desktop's lock file).
function strandsaurTakeSaveLock() {
  if (!navigator.locks) return Promise.resolve(true);
  return new Promise(function (resolve) {
    navigator.locks
      .request('strandsaur-save', { ifAvailable: true }, function (lock) {
        resolve(lock !== null);
        // Held for as long as the page lives.
        return lock ? new Promise(function () {}) : undefined;
      })
      .catch(function () {
        resolve(true);
      });
  });
}

Module.onRuntimeInitialized = function () {
  strandsaurTakeSaveLock().then(function (owns) {
    Module.strandsaurOwnsSaves = owns;
    if (!owns) console.log('another tab of the game holds the save: this one plays without saving');
    Module.callMain(Module.strandsaurArguments || []);
  });
};

// Browsers start sound only from a gesture: OpenAL's contexts are resumed on the first touch
// released, click or key (touchstart alone does not count as a gesture on phones).
(function () {
  function resume() {
    if (typeof AL === 'undefined' || !AL.contexts) return;
    var stillSuspended = false;
    for (var id in AL.contexts) {
      var ctx = AL.contexts[id];
      if (ctx && ctx.audioCtx && ctx.audioCtx.state === 'suspended') {
        ctx.audioCtx.resume();
        stillSuspended = true;
      }
    }
    if (!stillSuspended) {
      ['touchend', 'pointerup', 'keydown'].forEach(function (type) {
        document.removeEventListener(type, resume, true);
      });
    }
  }
  if (typeof document !== 'undefined') {
    ['touchend', 'pointerup', 'keydown'].forEach(function (type) {
      document.addEventListener(type, resume, true);
    });
  }
})();
