// The page's side of the browser backend, run before the program starts
// (emscripten --pre-js): the loading screen, the player's files in
// IndexedDB, the browser's events queued for WebBackend, the sound output
// and the test hook (window.matchmaker). WebBackend.cpp reaches it through
// library_web.js.

var Module = typeof Module != 'undefined' ? Module : {};

(function () {
  'use strict';
  var saveDir = '/save';
  var query = new URLSearchParams(location.search);
  var args = ['--assets', '/assets', '--data-dir', saveDir];
  // A shared game: ?seed=N deals the game of that seed, ?daily=YYYY-MM-DD a
  // day's daily game (the program refuses a day to come). ?draws=N seeds
  // the random draws as a whole, as --seed does, for a run to replay.
  var whole = /^[0-9]{1,20}$/, date = /^[0-9]{4}-[0-9]{2}-[0-9]{2}$/;
  if (whole.test(query.get('seed') || '')) args.push('--game-seed', query.get('seed'));
  else if (date.test(query.get('daily') || '')) args.push('--daily', query.get('daily'));
  if (whole.test(query.get('draws') || '')) args.push('--seed', query.get('draws'));
  Module.arguments = args;

  var page = {
    events: [],          // [kind, x, y, wheel], drained each frame
    canvas: null,
    storageProblem: null,
    started: false,      // frames are running
    shown: false,        // the first frame is on screen
    errors: [],          // the log's error lines, for the message on failure
    audio: null,        // the AudioContext, from the first tap on
    mixedFrames: 0,     // sound frames pulled from the mixer so far
  };
  Module.mmPage = page;

  // The loading screen (index.html): progress while the data downloads,
  // a message when something goes wrong.
  function element(id) { return document.getElementById(id); }
  page.showProblem = function (text) {
    var box = element('loading');
    if (!box) return;
    box.classList.add('failed');
    box.hidden = false;
    element('status').textContent = text;
  };
  Module.setStatus = function (text) {
    var m = /\((\d+(\.\d+)?)\/(\d+)\)/.exec(text || '');
    if (m && element('bar')) element('bar').style.width = (100 * Number(m[1]) / Number(m[3])).toFixed(1) + '%';
  };
  Module.onAbort = function (what) {
    page.showProblem('The game stopped: ' + (what || 'an unknown failure') + '. Reloading the page may help.');
  };
  window.addEventListener('error', function (e) {
    if (!page.shown) page.showProblem('The game could not start: ' + (e.message || 'a file did not load') + '.');
  });
  (window.mmEarlyErrors || []).forEach(function (message) {
    page.showProblem('The game could not start: ' + message + '.');
  });

  // The log's lines by level, so the browser's console shows errors as errors.
  Module.print = function (line) { console.log(line); };
  Module.printErr = function (line) {
    if (/^error: /.test(line) || /^Aborted\(/.test(line)) {
      page.errors.push(line.slice(7));
      console.error(line);
    } else if (/^warning: /.test(line)) {
      console.warn(line);
    } else {
      console.log(line);
      // The runner's own reasons for not starting ("matchmaker: ...").
      if (!page.started && /^[a-z]+: /.test(line) && !/^info: /.test(line)) page.errors.push(line.replace(/^[a-z]+: /, ''));
    }
  };
  Module.postRun = [function () {
    if (page.started) return;
    var why = page.errors.length ? page.errors.join('; ') : 'it stopped before its first frame';
    page.showProblem('The game could not start: ' + why);
  }];

  // The player's files. The game reads and writes them in the page's memory
  // (MEMFS at the data directory); IndexedDB keeps them between visits, one
  // record a file, in the database and layout emscripten's IDBFS used, so
  // the files of earlier builds load as they are. Every file a save changed
  // is written in a transaction of its own, and every transaction has an
  // outcome: a write that fails (a full quota, an abort) is told to the game
  // as a failed save of that file and tried again at the next save, and no
  // write waits for another. A tab deletes only the records of files it
  // deleted itself, never one it did not know of. Without IndexedDB (private
  // browsing, no quota at all) the files stay in memory for this visit, and
  // the game says so once.
  var store = { name: 'FILE_DATA', version: 21, db: null, asked: false };
  var known = {};   // path -> the bytes IndexedDB holds for it, as far as this tab knows
  var queued = {};  // path -> the bytes of the newest write in flight, or null for a delete
  page.storageWrites = { done: 0, failed: 0 };

  function openStore(done) {
    var request;
    try {
      request = window.indexedDB.open(saveDir, store.version);
    } catch (e) {
      return done(String(e && e.message || e));
    }
    request.onupgradeneeded = function () {
      var files = request.result.objectStoreNames.contains(store.name)
        ? request.transaction.objectStore(store.name)
        : request.result.createObjectStore(store.name);
      if (!files.indexNames.contains('timestamp')) files.createIndex('timestamp', 'timestamp', { unique: false });
    };
    request.onsuccess = function () {
      store.db = request.result;
      // Another tab or a new build asking for a newer layout: step aside.
      store.db.onversionchange = function () { store.db.close(); store.db = null; };
      done(null);
    };
    request.onerror = function () { done(String(request.error && request.error.message || request.error)); };
    request.onblocked = function () { done('the storage is held by an older copy of the game in another tab'); };
  }

  function loadFiles(done) {
    var entries = [];
    var transaction;
    try {
      transaction = store.db.transaction([store.name], 'readonly');
    } catch (e) {
      return done(String(e && e.message || e));
    }
    transaction.objectStore(store.name).openCursor().onsuccess = function (e) {
      var cursor = e.target.result;
      if (!cursor) return;
      entries.push([String(cursor.primaryKey), cursor.value]);
      cursor.continue();
    };
    transaction.oncomplete = function () {
      entries.sort(function (a, b) { return a[0] < b[0] ? -1 : a[0] > b[0] ? 1 : 0; });
      entries.forEach(function (entry) {
        var path = entry[0], value = entry[1];
        if (path.indexOf(saveDir + '/') !== 0 || !value) return;
        try {
          if (FS.isDir(value.mode)) {
            if (!FS.analyzePath(path).exists) FS.mkdir(path);
          } else if (value.contents) {
            var bytes = new Uint8Array(value.contents);
            FS.writeFile(path, bytes);
            known[path] = bytes;
          }
        } catch (e) {
          console.warn('warning: a stored file could not be put back (' + path + ': ' + (e.message || e) + ')');
        }
      });
      done(null);
    };
    transaction.onabort = transaction.onerror = function () {
      done(String(transaction.error && transaction.error.message || transaction.error || 'the read was aborted'));
    };
  }

  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    FS.mkdir(saveDir);
    var available = false;
    try { available = !!window.indexedDB; } catch (e) {}  // some browsers throw here in private mode
    if (!available) {
      page.storageProblem = 'this browser offers no IndexedDB here';
      return;
    }
    addRunDependency('mm-save');
    holdFiles(function () {
      openStore(function (problem) {
        if (problem) {
          page.storageProblem = problem;
          return removeRunDependency('mm-save');
        }
        loadFiles(function (problem) {
          if (problem) page.storageProblem = problem;
          removeRunDependency('mm-save');
        });
      });
    });
  });

  // One tab or window owns the player's files at a time (a Web Lock the
  // browser drops with its tab). A second one does not start the game on
  // files the first is changing: it says "The game is open in another tab
  // or window", and its Play here button asks the first to save and step
  // aside; the first then says the same and runs no more, and the second
  // starts with the files as the first left them. Either may take the game
  // back the same way. Without Web Locks (older browsers) every tab plays.
  var lockName = 'matchmaker-player-files';
  var channel = typeof BroadcastChannel === 'function' ? new BroadcastChannel(lockName) : null;
  page.owner = false;
  page.steppedAside = false;
  function showElsewhere(shown) {
    var card = element('elsewhere');
    if (card) card.hidden = !shown;
    var box = element('loading');
    if (box && shown) box.hidden = true;
  }
  function holdFiles(start) {
    if (!navigator.locks || !channel) {
      page.owner = true;
      return start();
    }
    function own(lock) {
      if (!lock) return null;
      page.owner = true;
      showElsewhere(false);
      start();
      return new Promise(function (release) { page.releaseFiles = release; });
    }
    navigator.locks.request(lockName, { ifAvailable: true }, function (lock) {
      if (lock) return own(lock);
      showElsewhere(true);
      element('playHereButton').addEventListener('click', function () {
        element('playHereButton').disabled = true;
        channel.postMessage('step-aside');
        navigator.locks.request(lockName, own);
      }, { once: true });
      return null;
    });
  }
  if (channel) channel.onmessage = function (e) {
    if (e.data !== 'step-aside' || !page.owner || page.steppedAside) return;
    // Another tab takes the game: save, let the browser hold the files,
    // then give them up and stop here.
    if (page.started) Module._mm_web_suspend();
    page.afterWrites(function () {
      page.steppedAside = true;
      page.owner = false;
      showElsewhere(true);
      var button = element('playHereButton');
      button.disabled = false;
      // Back here: a fresh start on the files as the other tab left them.
      button.addEventListener('click', function () {
        button.disabled = true;
        channel.postMessage('step-aside');
        navigator.locks.request(lockName, function () { location.reload(); return new Promise(function () {}); });
      }, { once: true });
      if (page.releaseFiles) page.releaseFiles();
    });
  };

  // Every regular file under the data directory, by path. Temporary files
  // are halves of a write still under way, never the player's data.
  function listFiles(dir, out) {
    FS.readdir(dir).forEach(function (name) {
      if (name === '.' || name === '..') return;
      var path = dir + '/' + name;
      var stat = FS.stat(path);
      if (FS.isDir(stat.mode)) listFiles(path, out);
      else if (FS.isFile(stat.mode) && !/\.tmp$/.test(name)) out[path] = stat;
    });
    return out;
  }
  function same(a, b) {
    if (!a || !b || a.length !== b.length) return false;
    for (var i = 0; i < a.length; i++) if (a[i] !== b[i]) return false;
    return true;
  }
  function failed(path, error) {
    page.storageWrites.failed++;
    queued[path] = undefined;  // so the next save writes it again
    console.warn('warning: the browser did not keep ' + path + ' (' + (error && (error.name + ': ' + error.message) || 'aborted') + ')');
    var top = stackSave();
    Module._mm_web_save_failed(allocateUTF8OnStack(path.slice(saveDir.length + 1)));
    stackRestore(top);
  }
  function send(path, value) {
    var transaction;
    try {
      transaction = store.db.transaction([store.name], 'readwrite');
      var files = transaction.objectStore(store.name);
      if (value) files.put(value, path); else files.delete(path);
    } catch (e) {
      return failed(path, e);
    }
    queued[path] = value ? value.contents : null;
    var outcome = false;
    transaction.oncomplete = function () {
      outcome = true;
      page.storageWrites.done++;
      if (value) known[path] = value.contents; else delete known[path];
      if (queued[path] === (value ? value.contents : null)) queued[path] = undefined;
    };
    transaction.onabort = function () {
      if (outcome) return;
      outcome = true;
      failed(path, transaction.error);
    };
  }
  // Calls back once no write is in flight (at most two seconds later: a
  // write the browser never answers does not hold the page).
  page.afterWrites = function (callback) {
    var end = Date.now() + 2000;
    (function wait() {
      var busy = Object.keys(queued).some(function (path) { return queued[path] !== undefined; });
      if (!busy || Date.now() > end) callback(); else setTimeout(wait, 50);
    })();
  };
  // After every change to the player's files: writes what differs from
  // what IndexedDB holds or is being given, and deletes what this tab had
  // and no longer has.
  // A text the player passes on: the system's share sheet where the browser
  // has one (phones), the clipboard otherwise; 1 and 2 say which, 0 neither.
  // Both finish later, within the tap's grace; a failure is told in the
  // console.
  function copy(text) {
    if (navigator.clipboard && navigator.clipboard.writeText) {
      navigator.clipboard.writeText(text).catch(function (e) {
        console.warn('warning: the text could not be copied (' + (e && e.message || e) + ')');
      });
      return true;
    }
    var area = document.createElement('textarea');
    area.value = text;
    area.setAttribute('readonly', '');
    area.style.position = 'fixed';
    area.style.opacity = '0';
    document.body.appendChild(area);
    area.select();
    var copied = false;
    try { copied = document.execCommand('copy'); } catch (e) {}
    document.body.removeChild(area);
    return copied;
  }
  page.share = function (text) {
    if (navigator.share) {
      navigator.share({ text: text }).catch(function (e) {
        if (e && e.name === 'AbortError') return;  // the player closed the sheet
        console.warn('warning: the share sheet failed (' + (e && e.message || e) + '); the text is copied instead');
        copy(text);
      });
      return 1;
    }
    return copy(text) ? 2 : 0;
  };

  page.persist = function () {
    if (page.storageProblem || !store.db || page.steppedAside) return;
    if (!store.asked && navigator.storage && navigator.storage.persist) {
      store.asked = true;
      navigator.storage.persist().catch(function () {});
    }
    var now = listFiles(saveDir, {});
    Object.keys(now).forEach(function (path) {
      var bytes = FS.readFile(path);
      var pending = queued[path];
      if (pending !== undefined ? same(pending, bytes) : same(known[path], bytes)) return;
      send(path, { timestamp: new Date(now[path].mtime), mode: now[path].mode, contents: bytes });
    });
    var gone = {};
    Object.keys(known).forEach(function (path) { gone[path] = true; });
    Object.keys(queued).forEach(function (path) { if (queued[path]) gone[path] = true; });
    Object.keys(gone).forEach(function (path) {
      if (!now[path] && queued[path] !== null) send(path, null);
    });
  };

  // Sound: browsers allow it only after a tap, so the first one starts it.
  // A ScriptProcessor pulls the engine's mixer on the page's thread (the
  // game has no other). Suspended while the page is hidden.
  function startAudio() {
    if (page.audio) {
      if (page.audio.state === 'suspended' && !document.hidden) page.audio.resume();
      return;
    }
    var Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return;
    var context;
    try {
      context = new Context({ sampleRate: 44100 });
    } catch (e) {
      console.warn('warning: no sound output (' + e.message + '); the game runs silent');
      return;
    }
    var node = context.createScriptProcessor(2048, 0, 2);
    node.onaudioprocess = function (e) {
      var left = e.outputBuffer.getChannelData(0), right = e.outputBuffer.getChannelData(1);
      var frames = left.length;
      page.mixedFrames += frames;
      var at = Module._mm_web_mix(frames);
      if (!at) { left.fill(0); right.fill(0); return; }
      left.set(HEAPF32.subarray(at >> 2, (at >> 2) + frames));
      right.set(HEAPF32.subarray((at >> 2) + frames, (at >> 2) + 2 * frames));
    };
    node.connect(context.destination);
    page.audio = context;
    page.audioNode = node;  // kept, or it may be collected
  }

  // Called by WebBackend::Open: the canvas and its events.
  page.open = function (title, letterbox) {
    document.title = title;
    document.documentElement.style.background = letterbox;
    document.body.style.background = letterbox;
    var canvas = page.canvas = element('game');
    Module.canvas = canvas;
    var queue = {
      push: function (e) {
        page.events.push(e);
        page.wake();
      },
    };
    function at(e, kind) {
      var r = canvas.getBoundingClientRect();
      queue.push([kind, e.clientX - r.left, e.clientY - r.top, 0]);
    }
    var pressed = null;
    canvas.addEventListener('pointerdown', function (e) {
      e.preventDefault();
      startAudio();
      if (!e.isPrimary || pressed !== null) return;
      pressed = e.pointerId;
      try { canvas.setPointerCapture(e.pointerId); } catch (_) {}
      at(e, 0);
    });
    canvas.addEventListener('pointermove', function (e) {
      if (e.isPrimary) at(e, 2);
    });
    canvas.addEventListener('pointerup', function (e) {
      if (e.pointerId !== pressed) return;
      pressed = null;
      at(e, 1);
    });
    canvas.addEventListener('pointercancel', function (e) {
      if (e.pointerId !== pressed) return;
      pressed = null;
      at(e, 6);
    });
    canvas.addEventListener('wheel', function (e) {
      e.preventDefault();
      var lines = e.deltaMode === 1 ? e.deltaY / 3 : e.deltaMode === 2 ? e.deltaY * 10 : e.deltaY / 100;
      var r = canvas.getBoundingClientRect();
      queue.push([3, e.clientX - r.left, e.clientY - r.top, -lines]);
    }, { passive: false });
    // No browser gestures over the game: no pinch or double-tap zoom,
    // pull-to-refresh, selection or long-press menu.
    ['touchstart', 'touchmove', 'touchend', 'gesturestart', 'dblclick'].forEach(function (name) {
      canvas.addEventListener(name, function (e) { e.preventDefault(); }, { passive: false });
    });
    document.addEventListener('contextmenu', function (e) { e.preventDefault(); });
    // Keyboard play: the keys go to the game's own focus (a page control
    // of ours, such as "Update", keeps its keys). The numbers are
    // InputEvent::KeyCode's; only the moving keys repeat.
    var keys = { Tab: 2, Enter: 3, ' ': 4, ArrowUp: 5, ArrowDown: 6, ArrowLeft: 7, ArrowRight: 8 };
    window.addEventListener('keydown', function (e) {
      startAudio();
      if (e.altKey || e.ctrlKey || e.metaKey) return;
      if (e.key === 'Escape') {
        e.preventDefault();
        if (!e.repeat) { mirrorAction(); queue.push([4, 0, 0, 0]); }
        return;
      }
      var code = keys[e.key];
      var ours = e.target && e.target.closest && e.target.closest('.notice, #update');
      if (!code || ours) return;
      e.preventDefault();
      if (e.repeat && (code === 3 || code === 4)) return;
      if (code === 3 || code === 4) mirrorAction();
      queue.push([9, code, e.shiftKey ? 1 : 0, 0]);
    });
    // The phone's back gesture or button goes back in the page's history:
    // an entry of our own catches it and is put back each time it meant
    // something in the game. On the title it means nothing there, so it goes
    // on out of the site (with no earlier page, in an installed app, the
    // next back closes it). Left without its entry so, the page gets it back
    // at the player's next touch or key, or when the browser brings the
    // page back from its cache.
    function keepBackEntry() {
      if (!history.state || !history.state.matchmaker) history.pushState({ matchmaker: true }, '');
    }
    keepBackEntry();
    ['pointerdown', 'keydown'].forEach(function (name) { window.addEventListener(name, keepBackEntry, true); });
    window.addEventListener('pageshow', function (e) { if (e.persisted) keepBackEntry(); });
    window.addEventListener('popstate', function () {
      if (history.state && history.state.matchmaker) return;  // forward again, onto our entry
      if (!Module._mm_web_back_acts()) {
        history.back();
        return;
      }
      queue.push([4, 0, 0, 0]);
      keepBackEntry();
    });
    function resized() {
      page.checkUpright();
      page.sizeCanvas();
      queue.push([5, 0, 0, 0]);
    }
    window.addEventListener('resize', resized);
    window.addEventListener('orientationchange', resized);
    function watchPixelRatio() {
      var media = matchMedia('(resolution: ' + devicePixelRatio + 'dppx)');
      media.addEventListener('change', function () { resized(); watchPixelRatio(); }, { once: true });
    }
    watchPixelRatio();
    // Hidden or left, the page may be frozen or discarded without another
    // word, and no frame runs meanwhile: the game saves now, from the event
    // itself. Once per trip to the background (hiding, then leaving, sends
    // both events).
    var suspended = false;
    function suspend() {
      if (suspended) return;
      suspended = true;
      Module._mm_web_suspend();
    }
    document.addEventListener('visibilitychange', function () {
      if (page.audio) {
        if (document.hidden) page.audio.suspend(); else page.audio.resume();
      }
      if (document.hidden) {
        suspend();
      } else {
        suspended = false;
        queue.push([7, 0, 0, 0]);
      }
    });
    window.addEventListener('pagehide', suspend);
    window.addEventListener('pageshow', function () { suspended = false; });
    canvas.addEventListener('webglcontextlost', function (e) { e.preventDefault(); });
    canvas.addEventListener('webglcontextrestored', function () { queue.push([8, 0, 0, 0]); });
    page.sizeCanvas();
  };
  // A phone held sideways would show the upright layout in a narrow column
  // with tiny text: the page asks for it to be turned, and the game waits
  // (no frame runs) till it is. A screen tall enough for the layout at a
  // readable size (a tablet, a desktop browser) plays sideways too.
  page.upright = true;
  page.checkUpright = function () {
    var sideways = window.innerWidth > window.innerHeight && window.innerHeight < 600;
    page.upright = !sideways;
    var note = element('upright');
    if (note) note.hidden = !sideways || !page.shown;
    if (page.upright) page.wake();
  };

  // The mirror for screen readers: the canvas is one picture to them, so an
  // offscreen copy of what the screen says (engine/ui/ScreenMirror.h) is
  // kept beside it: headings and paragraphs for its texts and real buttons
  // for what a finger could reach, in reading order, with the page's focus
  // on the game's. A button pressed there (a screen reader's click) presses
  // the game's; what an action brought up is said in the live region.
  var mirror = { root: null, live: null, json: '', at: 0, stale: true, nodes: {}, texts: [],
                 actedAt: -1e9, before: null, syncing: false };
  function mirrorAction() {
    mirror.actedAt = performance.now();
    mirror.before = mirror.texts.slice();
  }
  function makeMirror() {
    mirror.root = document.createElement('main');
    mirror.root.id = 'mirror';
    mirror.root.className = 'reader';
    mirror.live = document.createElement('div');
    mirror.live.id = 'announce';
    mirror.live.className = 'reader';
    mirror.live.setAttribute('role', 'status');
    mirror.live.setAttribute('aria-live', 'polite');
    document.body.appendChild(mirror.root);
    document.body.appendChild(mirror.live);
  }
  function mirrorButton(item) {
    var b = document.createElement('button');
    b.type = 'button';
    b.addEventListener('click', function () {
      mirrorAction();
      Module._mm_web_mirror_press(item.id, item.step || 0);
      page.wake();
    });
    b.addEventListener('focus', function () {
      if (mirror.syncing) return;
      Module._mm_web_mirror_focus(item.id);
      page.wake();
    });
    return b;
  }
  page.updateMirror = function () {
    mirror.stale = false;
    mirror.at = performance.now();
    var json = UTF8ToString(Module._mm_web_mirror());
    if (!json || json === mirror.json) return;
    mirror.json = json;
    if (!mirror.root) makeMirror();
    var seen = JSON.parse(json);
    var nodes = [], kept = {}, texts = [];
    seen.items.forEach(function (item, i) {
      var key, node;
      if (item.id) {
        key = 'b' + item.id + ':' + (item.step || 0);
        node = mirror.nodes[key] || mirrorButton(item);
        node.dataset.id = item.id;
      } else {
        key = (item.heading ? 'h' : 'p') + i + ':' + item.text;
        node = mirror.nodes[key] || document.createElement(item.heading ? 'h2' : 'p');
        texts.push(item.text);
      }
      var text = item.id ? item.name : item.text;
      if (node.textContent !== text) node.textContent = text;
      kept[key] = node;
      nodes.push(node);
    });
    mirror.nodes = kept;
    var current = Array.prototype.slice.call(mirror.root.children);
    var same = current.length === nodes.length && current.every(function (n, i) { return n === nodes[i]; });
    if (!same) mirror.root.replaceChildren.apply(mirror.root, nodes);
    // What an action brought up (a result card, a toast), said once it is there.
    if (mirror.before && performance.now() - mirror.actedAt < 5000) {
      var said = texts.filter(function (t) { return mirror.before.indexOf(t) < 0; }).join('\n');
      if (said && mirror.live.textContent !== said) mirror.live.textContent = said;
    }
    mirror.texts = texts;
    // The page's focus follows the game's, unless one of the page's own
    // controls has it.
    var active = document.activeElement;
    var free = !active || active === document.body || active === page.canvas || mirror.root.contains(active);
    if (seen.focused && free) {
      var target = nodes.filter(function (n) { return n.tagName === 'BUTTON' && Number(n.dataset.id) === seen.focused; })[0];
      if (target && target !== active) {
        mirror.syncing = true;
        target.focus({ preventScroll: true });
        mirror.syncing = false;
      }
    }
  };

  // The frame loop: a step on every animation frame while the picture
  // changes or something is under way; otherwise the step says how long
  // the game may sleep (a timer it set), or that it sleeps till the next
  // input, and the page's thread stays quiet till then. Browsers run no
  // animation frame while the page is hidden, so a hidden game does nothing.
  var resting = false;     // no frame asked for: a timer, or the next input
  var restTimer = null;
  var waitingUpright = false;
  function tick() {
    if (page.steppedAside) return;  // another tab has the game now
    if (!page.upright) {
      waitingUpright = true;
      return;
    }
    var wait = Module._mm_web_step();
    if (wait < 0) return;  // the run ended
    // Something under way may have changed the screen; once the game rests
    // (or every 100 ms while it moves), the mirror is brought up to date.
    if (wait === 0) mirror.stale = true;
    if (mirror.stale && (wait > 0 || performance.now() - mirror.at > 100)) page.updateMirror();
    if (wait === 0 || page.events.length) return requestAnimationFrame(tick);
    resting = true;
    if (isFinite(wait)) restTimer = setTimeout(page.wake, wait);
  }
  page.runFrames = function () {
    page.started = true;
    requestAnimationFrame(tick);
  };
  page.wake = function () {
    if (waitingUpright && page.upright) {
      waitingUpright = false;
      requestAnimationFrame(tick);
      return;
    }
    if (!resting) return;
    resting = false;
    if (restTimer !== null) clearTimeout(restTimer);
    restTimer = null;
    requestAnimationFrame(tick);
  };

  // Crisp on phones: the backing store at CSS size x devicePixelRatio.
  page.sizeCanvas = function () {
    var canvas = page.canvas, ratio = window.devicePixelRatio || 1;
    var w = Math.max(1, Math.round(canvas.clientWidth * ratio)), h = Math.max(1, Math.round(canvas.clientHeight * ratio));
    if (canvas.width !== w) canvas.width = w;
    if (canvas.height !== h) canvas.height = h;
    return [w, h, ratio];
  };

  // The test hook. Taps go through the real input path (touch events at
  // these positions); this only tells where things are.
  var settle;
  var hook = window.matchmaker = {
    ready: new Promise(function (resolve) { settle = resolve; }),
    firstFrameMs: null,
    screen: function () { return UTF8ToString(Module._mm_web_screen()); },
    // Where each reachable button is, in the page's CSS pixels (the canvas
    // may sit inside the safe area, away from the page's corner).
    buttons: function () {
      var r = page.canvas ? page.canvas.getBoundingClientRect() : { left: 0, top: 0 };
      return JSON.parse(UTF8ToString(Module._mm_web_buttons())).map(function (b) {
        b.x += r.left;
        b.y += r.top;
        return b;
      });
    },
    // Frames the engine stepped and frames that drew a new picture, and
    // whether the game sleeps (till the next input or a timer it set).
    frames: function () {
      var counts = JSON.parse(UTF8ToString(Module._mm_web_frames()));
      counts.resting = resting;
      return counts;
    },
  };
  page.firstFrame = function () {
    page.shown = true;
    hook.firstFrameMs = performance.now();
    var box = element('loading');
    if (box) box.hidden = true;
    settle();
    page.checkUpright();
    watchForUpdates();
  };

  // The offline copy is made once the game is up, from what the page has
  // just downloaded (the worker's install finds it in the HTTP cache). A
  // newer build found later (at a visit, when the page comes back to the
  // front, and every half hour) installs beside this one and is offered: the
  // button saves the game, waits for the browser to hold the files and
  // reloads into the new build.
  function watchForUpdates() {
    if (!('serviceWorker' in navigator)) return;
    // A page the worker already serves asks nothing of the network here (it
    // may have none); the worker itself looks for a new build whenever it
    // fetched the page from the network.
    var registered = navigator.serviceWorker.controller
      ? navigator.serviceWorker.getRegistration().then(function (r) { return r || navigator.serviceWorker.register('sw.js'); })
      : navigator.serviceWorker.register('sw.js');
    registered.then(function (registration) {
      function offer(worker) {
        if (!worker) return;
        var ready = function () {
          // Offered once the new worker has taken over (it does at once), so
          // the reload never waits on a worker still starting.
          if (worker.state === 'activated') {
            // A worker of the build this page already runs (the page came
            // from the network, the worker after it) is no news.
            if (navigator.serviceWorker.controller)
              fetch('sw.js', { cache: 'no-cache' }).then(function (r) { return r.text(); }).then(function (text) {
                if (text.indexOf(Module.mmBuild) < 0) element('update').hidden = false;
              }).catch(function () {});
            return true;
          }
          return false;
        };
        if (!ready()) worker.addEventListener('statechange', ready);
      }
      if (registration.waiting) offer(registration.waiting);
      registration.addEventListener('updatefound', function () { offer(registration.installing); });
      document.addEventListener('visibilitychange', function () {
        if (!document.hidden) registration.update().catch(function () {});
      });
      setInterval(function () { registration.update().catch(function () {}); }, 30 * 60 * 1000);
    }).catch(function () {});
    element('updateButton').addEventListener('click', function () {
      element('update').hidden = true;
      Module._mm_web_suspend();
      page.afterWrites(function () { location.reload(); });
    });
  }
  // Quit ends the program (its quit save done). A page has nowhere to quit
  // to, and an installed app no way back from a dead page: the game starts
  // again on its title.
  page.ended = function () {
    page.afterWrites(function () { location.reload(); });
  };
})();
