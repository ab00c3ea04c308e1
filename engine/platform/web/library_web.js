// What WebBackend.cpp calls on the page (emscripten --js-library); the page's
// side itself is in page.js, reached as Module.mmPage.

mergeInto(LibraryManager.library, {
  mm_web_open: function (title, r, g, b) {
    function hex(c) { return ('0' + Math.round(Math.max(0, Math.min(1, c)) * 255).toString(16)).slice(-2); }
    Module.mmPage.open(UTF8ToString(title), '#' + hex(r) + hex(g) + hex(b));
  },

  mm_web_next_event: function (out) {
    var e = Module.mmPage.events.shift();
    if (!e) return 0;
    for (var i = 0; i < 4; i++) HEAPF32[(out >> 2) + i] = e[i];
    return 1;
  },

  mm_web_has_events: function () {
    return Module.mmPage.events.length > 0 ? 1 : 0;
  },

  mm_web_canvas_size: function (out) {
    var size = Module.mmPage.sizeCanvas();
    for (var i = 0; i < 3; i++) HEAPF32[(out >> 2) + i] = size[i];
  },

  mm_web_run_frames: function () {
    Module.mmPage.runFrames();
  },

  mm_web_first_frame: function () {
    Module.mmPage.firstFrame();
  },

  mm_web_frames_ended: function () {
    Module.mmPage.ended();
  },

  mm_web_wake: function () {
    Module.mmPage.wake();
  },

  mm_web_persist: function () {
    Module.mmPage.persist();
  },

  mm_web_share: function (text) {
    return Module.mmPage.share(UTF8ToString(text));
  },

  mm_web_storage_problem: function () {
    var problem = Module.mmPage.storageProblem;
    return problem ? allocateUTF8(problem) : 0;
  },
});
