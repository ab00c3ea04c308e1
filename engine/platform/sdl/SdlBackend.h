#pragma once

// The desktop backend on SDL2: a window that draws draw lists, its events,
// a clock and a sound device. What is the same everywhere (the letterbox,
// clips, skipping unchanged frames, textures, sound's start and end, the
// frame statistics) is the engine's.
//  [X] resizable portrait window, hidden until its first frame, at any size
//      and pixel density; the program's title and letterbox colour
//  [X] the draw list through SDL_RenderGeometry, linear filtering, vsync;
//      plain colour (engine/render/SolidFill.h) drawn untextured, and
//      unblended where opaque, which the software renderer fills many
//      times faster
//  [X] mouse and touch as pointer events, the wheel as scrolling, Escape
//      (and Android's back key) as the engine's back key, Tab, Enter,
//      Space and the arrows as its focus keys
//  [X] minimising (or the background) as the engine's suspend
//  [X] a sound device (F32 stereo 44.1 kHz) pulling the mixer on SDL's thread
//  [X] threads beside the main one (engine/core/SystemThreads.h)
//  [X] idle frames sleep in SDL's event wait, woken by input
//  [X] the window's close button ends the program; at the end the window
//      goes from sight first (its sound stopped) and the rest (saves, the
//      sound device) finishes unseen
//  [X] a message box with the start errors
//  [X] no compose table for X's input method (nothing is typed; see the
//      constructor)
//  [ ] text input (it would want that table back), gamepads

#include <memory>

#include "engine/platform/Platform.h"

namespace engine {

// Made through Platform::Make when this backend is linked in.
std::unique_ptr<Platform> MakeSdlPlatform();

}  // namespace engine
