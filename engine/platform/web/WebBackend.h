#pragma once

// The browser backend (emscripten). The page around it (index.html,
// page.js, library_web.js in this folder) loads the data, keeps the
// player's files in IndexedDB and turns the browser's events into the
// engine's.
//  [X] the draw list through WebGL from the same atlas pages, linear
//      filtering and straight-alpha "over" blending, as on the desktop
//  [X] the canvas fills the viewport, its backing store at CSS size x
//      devicePixelRatio; the 720x1280 reference area letterboxed in the
//      program's colour; resizes and orientation changes followed
//  [X] pointer events (touch, mouse, pen) and the wheel; no browser
//      gestures over the game
//  [X] Escape and the page's history (the phone's back gesture) as the
//      engine's back key
//  [X] WebAudio pulling the mixer, started by the first tap, suspended
//      while the page is hidden
//  [X] frames on requestAnimationFrame; an unchanged frame is not redrawn,
//      and an idle game steps only every 50 ms (or at the next input), so
//      routines and fades keep their pace; nothing runs while hidden
//  [X] storage flushed to IndexedDB after every change to the files
//  [X] the engine's suspend when the page is hidden or left, so the game
//      saves before the browser may freeze or discard it
//  [X] the page's test hook (window.matchmaker: ready, screen(), buttons())
//  [ ] text input, gamepads

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/app/FrameStats.h"
#include "engine/platform/Backend.h"

namespace engine {

class AudioMixer;
class DrawList;
class Image;

class WebBackend : public Backend {
 public:
  WebBackend();
  ~WebBackend() override;

  const char* Name() const override { return "web"; }
  bool Open(Engine& engine, const WindowSettings& settings, std::string* problem) override;
  void PollEvents(std::vector<InputEvent>& out) override;
  float FrameDelta(float fixedStep) override;
  void Present(Engine& engine) override;
  void RunFrames(std::function<bool()> frame) override;
  bool FramesOutliveCaller() const override { return true; }
  bool HasTerminal() const override { return false; }

  // Called by the page on an animation frame: 0 when the game has ended,
  // 1 after a frame that drew, 2 after one that showed nothing new (the page
  // then waits a while, or for input, before the next).
  int StepFrame();
  // Called by the page as it goes to the background (hidden, or left): the
  // engine's suspend, at once, since no frame runs while the page is hidden.
  void Suspend();
  // Called by the page. The sound output (started by the first tap) pulls
  // interleaved stereo for `frames` frames, valid until the next call; the
  // first pull attaches the mixer.
  const float* MixAudio(int frames);
  // The buttons a finger can reach now, as JSON for the test hook.
  std::string ButtonsJson() const;
  // How many frames ran and how many of them drew, as JSON.
  std::string FramesJson() const;

 private:
  struct Viewport {
    int width = 1, height = 1;  // backing store pixels
    float pixelRatio = 1;       // backing pixels per CSS pixel
    float scale = 1, x = 0, y = 0;  // reference units to backing pixels
  };

  bool CreateResources(std::string* problem);  // the GL program, buffers and the white texel
  void UpdateViewport();
  Vector2 ToReference(float cssX, float cssY) const;
  uint32_t TextureFor(Image* image);

  Engine* engine_ = nullptr;
  Color letterbox_;
  intptr_t context_ = 0;
  uint32_t program_ = 0, vertexBuffer_ = 0, indexBuffer_ = 0, whiteTexture_ = 0;
  int viewUniform_ = -1, sizeUniform_ = -1;
  struct Texture {
    uint32_t id = 0;
    uint64_t revision = 0;
  };
  std::unordered_map<Image*, Texture> textures_;
  Viewport view_;
  std::function<bool()> frame_;
  std::shared_ptr<AudioMixer> mixer_;
  std::vector<float> audioBuffer_;
  double lastFrameTime_ = -1;  // ms, the page's clock
  bool dirty_ = true;          // something happened that may change the picture
  bool lastUnchanged_ = false;
  uint64_t lastFingerprint_ = 0;
  FrameStats stats_;
};

}  // namespace engine
