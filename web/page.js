// The page around the engine: the loading bar, the WebGL 2 check, the command line from the
// page's address, the service worker, then strandsaur.js.
(function () {
  'use strict';
  var cover = document.getElementById('cover');
  var fill = document.getElementById('fill');
  var status = document.getElementById('status');
  var canvas = document.getElementById('canvas');

  function fail(text) {
    cover.classList.add('failed');
    cover.classList.remove('hidden');
    status.textContent = text;
  }

  var probe = document.createElement('canvas').getContext('webgl2');
  if (!probe) {
    fail('Strandsaur needs WebGL 2, which this browser does not offer (or has turned off). ' +
         'Try a current Chrome, Firefox or Safari, or turn on hardware acceleration.');
    console.log('strandsaur: no WebGL 2 in this browser');
    return;
  }
  var lose = probe.getExtension('WEBGL_lose_context');
  if (lose) lose.loseContext();

  // Only these settings of the address reach the game, each checked: nothing else there can
  // change what the engine is asked to do.
  var query = new URLSearchParams(location.search);
  function whole(name, max) {
    var text = query.get(name);
    if (text === null || !/^[0-9]{1,9}$/.test(text)) return null;
    var value = parseInt(text, 10);
    return value <= max ? value : null;
  }
  var args = ['--content', '/content'];
  if (query.get('autoplay') === '1') {
    args.push('--autoplay');
    var levels = whole('levels', 100000);
    if (levels !== null && levels > 0) args.push('--levels', String(levels));
  }
  // A level template by name (letters, digits and _ only), as --course plays it: the figures
  // script races the heaviest level with it.
  var course = query.get('course');
  if (course !== null && /^[A-Za-z0-9_]{1,32}$/.test(course)) args.push('--course', course);
  var seed = whole('seed', 999999999);
  if (seed !== null) args.push('--seed', String(seed));

  window.strandsaurPage = { started: performance.now(), firstFrameMs: null, ended: null, saves: 0 };

  var Module = {
    canvas: canvas,
    strandsaurArguments: args,
    strandsaurSyncDelay: Math.min(whole('syncdelay', 60000) || 0, 60000),
    print: function (text) {
      console.log(text);
    },
    // The game's log: plain lines, not errors (the console's errors are for faults).
    printErr: function (text) {
      console.log(text);
    },
    setStatus: function (text) {
      var m = /\(([0-9.]+)\/([0-9.]+)\)/.exec(text);
      if (m) {
        var share = Math.min(100, (100 * parseFloat(m[1])) / Math.max(1, parseFloat(m[2])));
        fill.style.width = share.toFixed(1) + '%';
        status.textContent = 'Loading... ' + Math.round(share) + '%';
      } else if (text) {
        status.textContent = text;
      }
    },
    strandsaurFirstFrame: function () {
      window.strandsaurPage.firstFrameMs = performance.now();
      cover.classList.add('hidden');
      canvas.focus();
    },
    // Each save copied whole to IndexedDB.
    onSaveStored: function () {
      window.strandsaurPage.saves++;
    },
    strandsaurEnded: function (code) {
      window.strandsaurPage.ended = code;
      console.log('strandsaur: the run ended with status ' + code);
    },
    onAbort: function (what) {
      fail('The game stopped: ' + what);
    },
  };
  window.Module = Module;
  window.addEventListener('error', function (e) {
    fail('The game could not start: ' + (e.message || 'an error in its script'));
  });

  if ('serviceWorker' in navigator && query.get('offline') !== '0') {
    navigator.serviceWorker.register('sw.js').catch(function (e) {
      console.log('strandsaur: no offline copy (' + e + ')');
    });
  }

  var script = document.createElement('script');
  script.src = 'strandsaur.js';
  script.onerror = function () {
    fail('The game could not be loaded from the server.');
  };
  document.body.appendChild(script);
})();
