// The page around the browser build, run before the game starts (--pre-js): the game's command
// line from the address, the storage that keeps the progress, sound that starts on the first
// touch, the share sheet, and one line for whatever this browser cannot do.
//
// Address parameters, for tests and for a reviewer: ?trace (the trace goes to /trace.jsonl, read
// with Module.FS.readFile), ?script=PATH (a script served beside the page, run first),
// ?scene=NAME, ?seed=N.

(function () {
  'use strict';
  var dataDir = '/data';
  var params = new URLSearchParams(window.location.search);
  var args = ['--prefs', dataDir];
  if (params.has('trace')) args.push('--trace', '/trace.jsonl');
  if (params.has('scene')) args.push('--scene', params.get('scene'));
  if (params.has('seed')) args.push('--seed', params.get('seed'));
  var script = params.get('script');
  if (script) args.push('--script', '/script.txt');
  Module['arguments'] = args;
  Module['canvas'] = document.getElementById('canvas');

  var notices = {};
  // Each kind of notice is one line; a line that is not lasting goes after a few seconds.
  function notice(text, kind, lasting) {
    var box = document.getElementById('notice');
    if (!box) return;
    kind = kind || 'message';
    clearTimeout((notices[kind] || {}).timer);
    notices[kind] = {text: text};
    if (!lasting) {
      notices[kind].timer = setTimeout(function () {
        delete notices[kind];
        show();
      }, 4000);
    }
    show();
    function show() {
      var lines = Object.keys(notices).map(function (k) { return notices[k].text; });
      box.textContent = lines.join('\n');
      box.hidden = lines.length === 0;
    }
  }

  var storage = {ready: false, busy: false, again: false, failed: false};

  function storageFailed(err) {
    storage.failed = true;
    console.warn('giftpin: storage: ' + err);
    notice('This browser keeps no storage for the page: progress is lost when it closes.',
           'storage', true);
  }

  // One write-back at a time; a change made meanwhile is written by one more.
  function persist() {
    if (!storage.ready || storage.failed) return;
    if (storage.busy) {
      storage.again = true;
      return;
    }
    storage.busy = true;
    FS.syncfs(false, function (err) {
      storage.busy = false;
      if (err) {
        storageFailed(err);
        return;
      }
      if (storage.again) {
        storage.again = false;
        persist();
      }
    });
  }

  function copyText(text) {
    if (navigator.clipboard && window.isSecureContext) {
      navigator.clipboard.writeText(text).catch(function () { copyBySelection(text); });
    } else {
      copyBySelection(text);
    }
    notice('Copied: ' + text);
  }

  // The clipboard of a page served without https (a phone on the local network).
  function copyBySelection(text) {
    var field = document.createElement('textarea');
    field.value = text;
    field.setAttribute('readonly', '');
    field.style.position = 'fixed';
    field.style.opacity = '0';
    document.body.appendChild(field);
    field.select();
    try {
      document.execCommand('copy');
    } finally {
      document.body.removeChild(field);
    }
  }

  function share(text) {
    if (navigator.share) {
      // A closed sheet rejects; there is nothing to tell the player then.
      navigator.share({text: text}).catch(function () {});
      return 1;
    }
    copyText(text);
    return 0;
  }

  Module['giftpinPage'] = {notice: notice, persist: persist, share: share};

  function hasIndexedDB() {
    try {
      return !!window.indexedDB;
    } catch (err) {
      return false; // a browser that blocks storage may throw on the mere look
    }
  }

  Module['preRun'] = (Module['preRun'] || []).concat(function () {
    FS.mkdir(dataDir);
    if (hasIndexedDB()) {
      FS.mount(IDBFS, {}, dataDir);
      addRunDependency('giftpin-storage');
      FS.syncfs(true, function (err) {
        if (err) storageFailed(err);
        storage.ready = true;
        removeRunDependency('giftpin-storage');
      });
    } else {
      // The game plays on with its progress in memory only.
      storageFailed('no IndexedDB');
    }
    if (script) {
      addRunDependency('giftpin-script');
      fetch(script).then(function (response) {
        if (!response.ok) throw new Error(script + ': ' + response.status);
        return response.text();
      }).then(function (text) {
        FS.writeFile('/script.txt', text);
        removeRunDependency('giftpin-script');
      }).catch(function (err) {
        notice('giftpin: cannot read the script ' + err.message, 'start', true);
      });
    }
  });

  Module['printErr'] = function (text) {
    console.error(text);
    if (/^giftpin: /.test(text)) notice(text, 'start', true);
  };
  Module['onAbort'] = function (what) {
    notice('GiftPin stopped: ' + what, 'start', true);
  };

  var probe = document.createElement('canvas');
  if (!(probe.getContext('webgl') || probe.getContext('experimental-webgl'))) {
    notice('This browser has no WebGL: the game draws without it and may run slowly.', 'webgl',
           true);
  }

  // Browsers hold sound until the player touches the page; SDL's own unlock listens for
  // touchstart, which phones do not count as a touch that allows sound, so every kind of first
  // touch resumes it here. A hidden page stops its sound until it shows again.
  function audioContext() {
    return Module['SDL2'] && Module['SDL2'].audioContext;
  }
  function unlockAudio() {
    var context = audioContext();
    if (context && context.state !== 'running' && !document.hidden) context.resume();
  }
  ['pointerup', 'touchend', 'mousedown', 'keydown'].forEach(function (type) {
    document.addEventListener(type, unlockAudio, true);
  });
  document.addEventListener('visibilitychange', function () {
    var context = audioContext();
    if (!context) return;
    if (document.hidden) context.suspend();
    else unlockAudio();
  });

  // The game takes every touch: no long-press menu, no pinch zoom, no scrolling.
  var canvas = Module['canvas'];
  canvas.addEventListener('contextmenu', function (event) { event.preventDefault(); });
  document.addEventListener('gesturestart', function (event) { event.preventDefault(); });
  document.addEventListener('touchmove', function (event) { event.preventDefault(); },
                            {passive: false});
})();
