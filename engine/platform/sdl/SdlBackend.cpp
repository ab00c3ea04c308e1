#include "engine/platform/sdl/SdlBackend.h"

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <fmt/core.h>

#include "engine/assets/Image.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Log.h"
#include "engine/core/SystemThreads.h"
#include "engine/platform/AudioDevice.h"
#include "engine/platform/FrameClock.h"
#include "engine/platform/InputSource.h"
#include "engine/platform/TextShare.h"
#include "engine/platform/Window.h"
#include "engine/render/DrawList.h"
#include "engine/render/SolidFill.h"
#include "engine/render/TextureCache.h"

namespace engine {

namespace {

// SDL falls back to an invisible offscreen window when there is no display;
// a player would then see nothing, so that counts as no window unless a
// driver was asked for explicitly.
bool HasDisplay() {
  if (std::getenv("SDL_VIDEODRIVER")) return true;
  auto set = [](const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
  };
  return set("DISPLAY") || set("WAYLAND_DISPLAY");
}

Uint8 Channel(float c) { return Uint8(std::clamp(c, 0.0f, 1.0f) * 255.0f + 0.5f); }

class SdlAudio : public AudioDevice {
 public:
  ~SdlAudio() override { Close(); }
  bool Open(std::shared_ptr<AudioMixer> mixer, std::function<void()> pulling, std::string* problem) override {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return *problem = SDL_GetError(), false;
    SDL_AudioSpec want{}, have{};
    want.freq = AudioMixer::kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = AudioMixer::kChannels;
    want.samples = 512;
    want.callback = [](void* user, Uint8* stream, int length) {
      static_cast<AudioMixer*>(user)->Mix(reinterpret_cast<float*>(stream), length / int(sizeof(float) * AudioMixer::kChannels));
    };
    want.userdata = mixer.get();
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) return *problem = SDL_GetError(), false;
    mixer_ = std::move(mixer);
    pulling();
    SDL_PauseAudioDevice(device_, 0);
    return true;
  }
  void Close() override {
    if (device_ != 0) SDL_CloseAudioDevice(device_);  // stops the callback before the mixer goes
    device_ = 0;
    mixer_.reset();
  }
  void Lock() override { SDL_LockAudioDevice(device_); }
  void Unlock() override { SDL_UnlockAudioDevice(device_); }
  void Pause(bool paused) override {
    if (device_ != 0) SDL_PauseAudioDevice(device_, paused ? 1 : 0);
  }

 private:
  SDL_AudioDeviceID device_ = 0;
  std::shared_ptr<AudioMixer> mixer_;  // kept while the callback may use it
};

class SdlWindow : public Platform, Window, FrameClock, InputSource, TextureCache::Device {
 public:
  SdlWindow() {
    // X's input method reads the locale's whole table of compose sequences
    // (thousands of lines, read a character at a time) when SDL opens the
    // display: half the time a window takes to open, and twice that once the
    // scene loads on another thread. The game takes no typed text, so it has
    // no use for them: an empty table, unless the player chose one. Set here,
    // before any thread is started.
    setenv("XCOMPOSEFILE", "/dev/null", 0);
  }
  ~SdlWindow() override {
    TextShare::SetHandler(nullptr);
    audio_.Close();
    textures_.Clear();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_Quit();
  }

  const char* Name() const override { return "sdl"; }
  Window& window() override { return *this; }
  FrameClock& clock() override { return *this; }
  InputSource& input() override { return *this; }
  AudioDevice* audio() override { return &audio_; }
  ThreadStarter Threads() const override { return SystemThreads(); }

  bool Open(const WindowSettings& settings, std::string* problem) override {
    if (!HasDisplay()) return *problem = "no display", false;
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // touches arrive once, as fingers
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return *problem = SDL_GetError(), false;
    letterbox_ = settings.letterbox;
    window_ = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 405, 720,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
    if (!window_) return *problem = SDL_GetError(), false;
    SDL_SetWindowMinimumSize(window_, 180, 320);
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) return *problem = SDL_GetError(), false;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    // SDL can only poll these every millisecond while "waiting" for events,
    // which costs more than an unchanged frame; nothing but a quit arrives
    // there, so they sleep instead.
    const char* driver = SDL_GetCurrentVideoDriver();
    canWaitForEvents_ = !driver || (std::strcmp(driver, "dummy") != 0 && std::strcmp(driver, "offscreen") != 0);
    // The desktop has no share sheet: the text goes on the clipboard.
    TextShare::SetHandler([](const std::string& text) {
      if (SDL_SetClipboardText(text.c_str()) == 0) return TextShare::Outcome::Copied;
      Log::Warning(std::string("the text could not be put on the clipboard: ") + SDL_GetError());
      return TextShare::Outcome::Failed;
    });
    return true;
  }

  Viewport Measure() const override {
    int outW = 0, outH = 0, winW = 0, winH = 0;
    if (renderer_) SDL_GetRendererOutputSize(renderer_, &outW, &outH);
    if (window_) SDL_GetWindowSize(window_, &winW, &winH);
    return Viewport::Fit(outW, outH, winW > 0 ? float(outW) / float(winW) : 1, winH > 0 ? float(outH) / float(winH) : 1);
  }

  void ShowStartErrors(const std::string& title, const std::string& heading,
                       const std::vector<std::string>& errors) override {
    if (!HasDisplay()) return;  // nobody would see it; standard error has it all
    // A box a player can read: the first errors, and how many more there are.
    constexpr size_t kShown = 12;
    std::string text = title + " " + heading + "\n";
    for (size_t i = 0; i < errors.size() && i < kShown; ++i) text += "\n\u2022 " + errors[i];
    if (errors.size() > kShown) text += fmt::format("\n\n... and {} more (see the terminal's output)", errors.size() - kShown);
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, (title + " cannot start").c_str(), text.c_str(), nullptr) != 0)
      Log::Warning(std::string("the start errors could not be shown in a message box: ") + SDL_GetError());
  }

  bool CloseRequested() const override { return closeRequested_; }
  void Hide() override {
    if (!window_ || !shown_) return;
    SDL_HideWindow(window_);
    shown_ = false;
    Log::Info(fmt::format("{}: window closed", Name()));
  }
  // Standard input and output both on a terminal: not so when started from
  // a desktop menu, where the text mode would have nobody to play with.
  bool HasTerminal() const override { return isatty(STDIN_FILENO) && isatty(STDOUT_FILENO); }
  double Seconds() override { return double(SDL_GetPerformanceCounter()) / double(SDL_GetPerformanceFrequency()); }
  void Rest(double seconds) override {
    // Nothing wakes SDL's wait for a stop signal (the runner's handler only
    // sets a flag): it is looked at again after a quarter second at most.
    const double slice = std::min(seconds, 0.25);
    if (canWaitForEvents_) SDL_WaitEventTimeout(nullptr, int(slice * 1000));
    else SDL_Delay(Uint32(slice * 1000));
  }

  void Poll(std::vector<InputEvent>& out) override {
    using Kind = InputEvent::Kind;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      InputEvent in;
      in.kind = Kind::Redraw;  // whatever happened, the picture may have changed
      switch (e.type) {
        case SDL_QUIT: closeRequested_ = true; break;
        case SDL_APP_WILLENTERBACKGROUND: in.kind = Kind::Suspend; break;
        case SDL_APP_DIDENTERFOREGROUND: in.kind = Kind::Resume; break;
        case SDL_WINDOWEVENT:
          if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) in.kind = Kind::Resize;
          if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) in.kind = Kind::Suspend;
          if (e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_MAXIMIZED) in.kind = Kind::Resume;
          break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
          if (e.button.button != SDL_BUTTON_LEFT) break;
          in.kind = e.type == SDL_MOUSEBUTTONDOWN ? Kind::PointerDown : Kind::PointerUp;
          in.position = {float(e.button.x), float(e.button.y)};
          break;
        case SDL_MOUSEMOTION:
          in.kind = Kind::PointerMove;
          in.position = {float(e.motion.x), float(e.motion.y)};
          break;
        case SDL_MOUSEWHEEL: {
          int x = 0, y = 0;
          SDL_GetMouseState(&x, &y);
          in.kind = Kind::Wheel;
          in.position = {float(x), float(y)};
          in.wheel = e.wheel.preciseY != 0 ? e.wheel.preciseY : float(e.wheel.y);
          if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) in.wheel = -in.wheel;
          break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: {
          int winW = 0, winH = 0;
          SDL_GetWindowSize(window_, &winW, &winH);
          in.kind = e.type == SDL_FINGERDOWN ? Kind::PointerDown : e.type == SDL_FINGERUP ? Kind::PointerUp : Kind::PointerMove;
          in.position = {e.tfinger.x * float(winW), e.tfinger.y * float(winH)};
          break;
        }
        case SDL_KEYDOWN: {
          using Key = InputEvent::KeyCode;
          Key key = Key::None;
          switch (e.key.keysym.sym) {
            case SDLK_ESCAPE:
            case SDLK_AC_BACK: key = Key::Back; break;
            case SDLK_TAB: key = Key::Tab; break;
            case SDLK_RETURN:
            case SDLK_KP_ENTER: key = Key::Enter; break;
            case SDLK_SPACE: key = Key::Space; break;
            case SDLK_UP: key = Key::Up; break;
            case SDLK_DOWN: key = Key::Down; break;
            case SDLK_LEFT: key = Key::Left; break;
            case SDLK_RIGHT: key = Key::Right; break;
            default: break;
          }
          // Held down, only the moving keys repeat; a press or a back is one.
          const bool moves = key != Key::Back && key != Key::Enter && key != Key::Space;
          if (key != Key::None && (e.key.repeat == 0 || moves)) {
            in.kind = Kind::Key;
            in.key = key;
            in.shift = (e.key.keysym.mod & KMOD_SHIFT) != 0;
          }
          break;
        }
        default: break;
      }
      out.push_back(in);
    }
  }

  uint64_t Make(int width, int height, const Image& image) override {
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, width, height);
    if (!t) {
      Log::Error("cannot make a texture for '" + image.path() + "': " + SDL_GetError());
      return 0;
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    return reinterpret_cast<uintptr_t>(t);
  }
  void Upload(uint64_t texture, int width, int, const std::vector<uint8_t>& rgba) override {
    SDL_UpdateTexture(Texture(texture), nullptr, rgba.data(), width * 4);
  }
  void Free(uint64_t texture) override { SDL_DestroyTexture(Texture(texture)); }

  void Present(const DrawList& list, const Viewport& view) override {
    if (!shown_) SDL_ShowWindow(window_);
    shown_ = true;
    SDL_SetRenderDrawColor(renderer_, Channel(letterbox_.r), Channel(letterbox_.g), Channel(letterbox_.b), 0xFF);
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_RenderClear(renderer_);
    // Reference coordinates to output pixels, once per vertex.
    static_assert(sizeof(SDL_Vertex) == 20, "SDL_Vertex layout");
    vertices_.resize(list.vertices.size());
    for (size_t i = 0; i < list.vertices.size(); ++i) {
      const DrawVertex& v = list.vertices[i];
      const Vector2 p = view.ToPixels({v.x, v.y});
      vertices_[i].position = {p.x, p.y};
      std::memcpy(&vertices_[i].color, &v.color, sizeof(v.color));
      vertices_[i].tex_coord = {v.u, v.v};
    }
    indices_.assign(list.indices.begin(), list.indices.end());
    for (const DrawCommand& c : list.commands) {
      const PixelRect clip = view.ClipOf(c.clip);
      if (c.indexCount == 0 || clip.empty()) continue;
      const SDL_Rect rect{clip.x, clip.y, clip.width, clip.height};
      SDL_RenderSetClipRect(renderer_, &rect);
      SDL_Texture* texture = Texture(textures_.TextureFor(c.texture));
      // Consecutive triangles of one kind of fill go to SDL together.
      uint32_t runStart = 0;
      SolidFill::Fill runFill = SolidFill::Fill::Textured;
      auto draw = [&](uint32_t end) {
        if (end == runStart) return;
        SDL_SetRenderDrawBlendMode(renderer_, runFill == SolidFill::Fill::Opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_RenderGeometry(renderer_, runFill == SolidFill::Fill::Textured ? texture : nullptr, vertices_.data(),
                           int(vertices_.size()), indices_.data() + c.firstIndex + runStart, int(end - runStart));
        runStart = end;
      };
      for (uint32_t k = 0; k + 3 <= c.indexCount; k += 3) {
        const SolidFill::Fill fill = texture ? solid_.Of(list, c.firstIndex + k, *c.texture) : SolidFill::Fill::Blended;
        if (fill != runFill) draw(k);
        runFill = fill;
      }
      draw(c.indexCount);
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_RenderPresent(renderer_);
  }

 private:
  static SDL_Texture* Texture(uint64_t handle) { return reinterpret_cast<SDL_Texture*>(uintptr_t(handle)); }

  Color letterbox_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SdlAudio audio_;
  TextureCache textures_{*this};
  SolidFill solid_;
  std::vector<SDL_Vertex> vertices_;
  std::vector<int> indices_;
  bool closeRequested_ = false;
  bool shown_ = false;  // the window appears with its first frame
  bool canWaitForEvents_ = true;
};

}  // namespace

std::unique_ptr<Platform> MakeSdlPlatform() { return std::make_unique<SdlWindow>(); }

namespace {
[[maybe_unused]] const bool registered = Platform::Register(MakeSdlPlatform);
}  // namespace

}  // namespace engine
