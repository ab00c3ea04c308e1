#pragma once

// The desktop backend on SDL2.
//  [X] resizable portrait window, the 720x1280 reference area scaled to fit
//      with letterboxing at any size and pixel density
//  [X] the draw list through SDL_RenderGeometry, linear filtering, vsync;
//      a frame that shows nothing new is not redrawn; what is drawn from a
//      white texel (plain colour) is drawn untextured, and unblended where
//      opaque, which the software renderer fills many times faster
//  [X] mouse and touch as pointer events, the wheel as scrolling, Escape
//      (and Android's back key) as the engine's back key
//  [X] a sound device pulling the engine's mixer (F32 stereo 44.1 kHz),
//      opened with the first frame; silence with one warning when none
//      opens; paused while minimised
//  [X] the program's title and letterbox colour (WindowSettings)
//  [X] a log line with the first frame's delay, and one at the end with
//      the main thread's CPU time per drawn and per unchanged frame
//      (engine/app/FrameStats.h)
//  [X] threads beside the main one (Beside): the main scene loads on one
//      while the window opens, and each picture decodes on one of its own;
//      the window stays hidden until its first frame is ready
//  [X] the window's close button ends the program; at the end the window
//      goes from sight first and the rest (saves, the sound device) finishes
//      unseen
//  [X] no compose table for X's input method (nothing is typed; see the
//      constructor)
//  [ ] text input (it would want that table back), gamepads

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/app/FrameStats.h"
#include "engine/platform/Backend.h"
#include "engine/render/Rect.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

class Image;
class AudioMixer;
class DrawList;

class SdlBackend : public Backend {
 public:
  SdlBackend();
  ~SdlBackend() override;

  const char* Name() const override { return "sdl"; }
  bool Open(Engine& engine, const WindowSettings& settings, std::string* problem) override;
  void PollEvents(std::vector<InputEvent>& out) override;
  float FrameDelta(float fixedStep) override;
  void Present(Engine& engine) override;
  bool CloseRequested() const override { return closeRequested_; }
  void Hide() override;
  RunBeside Beside() const override;
  // Standard input and output both on a terminal: not so when started from
  // a desktop menu, where the text mode would have nobody to play with.
  bool HasTerminal() const override;
  void ShowStartErrors(const std::string& title, const std::string& heading,
                       const std::vector<std::string>& errors) override;

 private:
  struct Texture {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
    uint64_t revision = 0;  // of the pixels uploaded (0: none yet)
  };
  // How a triangle is drawn: from its texture, or (sampling only white)
  // in its vertex colours, blended or, where opaque, not.
  enum class Fill { Textured, Blended, Opaque };
  // The last white test, which solid fills repeat all frame.
  struct WhiteTexel {
    const Image* image = nullptr;
    uint64_t revision = 0;
    float u = 0, v = 0;
    bool white = false;
  };
  struct Viewport {
    float scale = 1, x = 0, y = 0;  // reference units to output pixels
    float pointScaleX = 1, pointScaleY = 1;  // window points to output pixels
  };

  void OpenAudio(Engine& engine);
  void CloseAudio();
  void UpdateViewport();
  Vector2 ToReference(float windowX, float windowY) const;
  SDL_Texture* TextureFor(Image* image);  // made and uploaded as the picture changes
  bool MakeTexture(Texture& t, Image& image);  // one of the picture's size
  Fill FillOf(const DrawList& list, uint32_t firstIndex, Image& image);
  bool IsWhiteAt(Image& image, float u, float v);
  void WaitForEvents(int milliseconds);

  Color letterbox_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  uint32_t audioDevice_ = 0;
  std::shared_ptr<AudioMixer> mixer_;
  std::unordered_map<Image*, Texture> textures_;
  Viewport view_;
  bool closeRequested_ = false;
  bool minimized_ = false;
  bool shown_ = false;  // the window appears with its first frame
  bool dirty_ = true;  // something happened that may change the picture
  bool canWaitForEvents_ = true;
  uint64_t lastFingerprint_ = 0;
  uint64_t lastCounter_ = 0;
  std::vector<int> indexScratch_;
  WhiteTexel white_;
  FrameStats stats_;
};

}  // namespace engine
