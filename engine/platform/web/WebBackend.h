#pragma once

// The browser backend (emscripten): the canvas as the window, the page's
// events, requestAnimationFrame as the clock and WebAudio as the sound
// device. The page around it (page.js and library_web.js in this folder,
// site/index.html.in) loads the data, keeps the player's files in IndexedDB and turns
// the browser's events into the engine's. What is the same everywhere (the
// letterbox, clips, skipping unchanged frames, textures, sound's start and
// end, the frame statistics, the test hook's answers) is the engine's.
//  [X] the draw list through WebGL from the same atlas pages, linear
//      filtering and straight-alpha "over" blending, as on the desktop
//  [X] the canvas fills the viewport, its backing store at CSS size x
//      devicePixelRatio; resizes, orientation changes and a lost WebGL
//      context followed
//  [X] pointer events (touch, mouse, pen) and the wheel; no browser
//      gestures over the game
//  [X] Escape and the page's history (the phone's back gesture) as the
//      engine's back key
//  [X] WebAudio pulling the mixer, started by the first tap, suspended
//      while the page is hidden
//  [X] frames on requestAnimationFrame; after a frame that showed nothing
//      new the page waits 50 ms (or for the next input); nothing runs
//      while hidden
//  [X] what the title needs loads first (the data package); the music,
//      portraits and rooms download after the first frame, stood in for
//      until they arrive (ResourceStore::Later)
//  [X] storage flushed to IndexedDB after every change to the files
//  [X] the engine's suspend when the page is hidden or left, so the game
//      saves before the browser may freeze or discard it
//  [X] an offscreen mirror of the screen for screen readers (buttons,
//      headings and paragraphs, a live region; engine/ui/ScreenMirror.h)
//  [X] the page's test hook (window.matchmaker: ready, screen(), buttons(),
//      frames(); engine/platform/TestQuestions.h)
//  [ ] text input, gamepads, threads

#include <memory>

#include "engine/platform/Platform.h"

namespace engine {

// Made through Platform::Make when this backend is linked in.
std::unique_ptr<Platform> MakeWebPlatform();

}  // namespace engine
