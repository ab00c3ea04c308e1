#include "engine/platform/sdl/SdlBackend.h"

#include <SDL.h>
#include <unistd.h>

#include <fmt/core.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <system_error>
#include <thread>
#include <utility>

#include <fmt/format.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <fmt/format.h>

#include "engine/app/Engine.h"
#include "engine/assets/Image.h"
#include "engine/audio/AudioModule.h"
#include "engine/core/Log.h"
#include "engine/render/DrawList.h"
#include "engine/render/FrameOutput.h"
#include "engine/platform/TextShare.h"

namespace engine {

namespace {

constexpr int kDefaultWidth = 405;
constexpr int kDefaultHeight = 720;

void AudioCallback(void* user, Uint8* stream, int length) {
  auto* mixer = static_cast<AudioMixer*>(user);
  mixer->Mix(reinterpret_cast<float*>(stream), length / int(sizeof(float) * AudioMixer::kChannels));
}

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

// A thread that is waited for when its waiter goes, called or not.
class BesideThread {
 public:
  explicit BesideThread(std::function<void()> work)
      : thread_([this, work = std::move(work)] {
          try {
            work();
          } catch (...) {
            failure_ = std::current_exception();
          }
        }) {}
  ~BesideThread() { Join(); }
  BesideThread(const BesideThread&) = delete;
  BesideThread& operator=(const BesideThread&) = delete;

  void Wait() {
    Join();
    if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
  }

 private:
  void Join() {
    if (thread_.joinable()) thread_.join();
  }
  std::exception_ptr failure_;  // before the thread, which may set it at once
  std::thread thread_;
};

bool registered = Backend::RegisterWindowBackend([] { return std::make_unique<SdlBackend>(); });

}  // namespace

SdlBackend::SdlBackend() {
  (void)registered;
  // X's input method reads the locale's whole table of compose sequences
  // (thousands of lines, read a character at a time) when SDL opens the
  // display: half the time a window takes to open, and twice that once the
  // scene loads on another thread. The game takes no typed text, so it has
  // no use for them: an empty table, unless the player chose one. Set here,
  // before any thread is started.
  setenv("XCOMPOSEFILE", "/dev/null", 0);
#ifdef __GLIBC__
  // Pictures decode on threads of their own, each through buffers of its
  // full size (up to 12 MB, two or three at a time). Mapped afresh and
  // unmapped when freed, they cost their page faults on those threads and
  // leave nothing behind; kept in the heap, they would lie idle beside the
  // textures made from them (5 MB more at the peak, at times 10). One heap
  // for every thread keeps the leftovers of the rest in one place too.
  mallopt(M_MMAP_THRESHOLD, 1024 * 1024);
  mallopt(M_TRIM_THRESHOLD, 128 * 1024 * 1024);
  mallopt(M_ARENA_MAX, 1);
#endif
}

SdlBackend::~SdlBackend() {
  TextShare::SetHandler(nullptr);
  if (std::string summary = stats_.Summary(Name()); !summary.empty()) Log::Info(summary);
  CloseAudio();
  for (auto& [image, t] : textures_) SDL_DestroyTexture(t.texture);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_Quit();
}

RunBeside SdlBackend::Beside() const {
  return [](std::function<void()> work) -> Waiter {
    std::shared_ptr<BesideThread> thread;
    try {
      thread = std::make_shared<BesideThread>(std::move(work));
    } catch (const std::system_error&) {
      return {};  // no thread to be had (the work did not start)
    }
    return [thread] { thread->Wait(); };
  };
}

bool SdlBackend::Open(Engine&, const WindowSettings& settings, std::string* problem) {
  if (!HasDisplay()) {
    *problem = "no display";
    return false;
  }
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // touches arrive once, as fingers
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    *problem = SDL_GetError();
    return false;
  }
  letterbox_ = settings.letterbox;
  window_ = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kDefaultWidth,
                             kDefaultHeight, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
  if (!window_) {
    *problem = SDL_GetError();
    return false;
  }
  SDL_SetWindowMinimumSize(window_, 180, 320);
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer_) {
    *problem = SDL_GetError();
    return false;
  }
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  UpdateViewport();
  // SDL can only poll these every millisecond while "waiting" for events,
  // which costs more than an unchanged frame; nothing but a quit arrives
  // there, so they sleep instead.
  const char* driver = SDL_GetCurrentVideoDriver();
  canWaitForEvents_ = !driver || (std::strcmp(driver, "dummy") != 0 && std::strcmp(driver, "offscreen") != 0);
  lastCounter_ = SDL_GetPerformanceCounter();
  // The desktop has no share sheet: the text goes on the clipboard.
  TextShare::SetHandler([](const std::string& text) {
    if (SDL_SetClipboardText(text.c_str()) == 0) return TextShare::Outcome::Copied;
    Log::Warning(std::string("the text could not be put on the clipboard: ") + SDL_GetError());
    return TextShare::Outcome::Failed;
  });
  return true;
}

bool SdlBackend::HasTerminal() const { return isatty(STDIN_FILENO) && isatty(STDOUT_FILENO); }

void SdlBackend::ShowStartErrors(const std::string& title, const std::string& heading,
                                 const std::vector<std::string>& errors) {
  if (!HasDisplay()) return;  // nobody would see it; standard error has it all
  // A box a player can read: the first errors, and how many more there are.
  constexpr size_t kShown = 12;
  std::string text = title + " " + heading + "\n";
  for (size_t i = 0; i < errors.size() && i < kShown; ++i) text += "\n\u2022 " + errors[i];
  if (errors.size() > kShown) text += fmt::format("\n\n... and {} more (see the terminal's output)", errors.size() - kShown);
  if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, (title + " cannot start").c_str(), text.c_str(), nullptr) != 0)
    Log::Warning(std::string("the start errors could not be shown in a message box: ") + SDL_GetError());
}

void SdlBackend::OpenAudio(Engine& engine) {
  AudioModule* module = engine.Module<AudioModule>();
  if (!module) return;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Log::Warning(std::string("no sound device (") + SDL_GetError() + "); the game runs silent");
    return;
  }
  SDL_AudioSpec want{};
  want.freq = AudioMixer::kSampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = AudioMixer::kChannels;
  want.samples = 512;
  want.callback = AudioCallback;
  want.userdata = &module->mixer();
  SDL_AudioSpec have{};
  audioDevice_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (audioDevice_ == 0) {
    Log::Warning(std::string("no sound device (") + SDL_GetError() + "); the game runs silent");
    return;
  }
  uint32_t device = audioDevice_;
  mixer_ = module->AttachDevice([device] { SDL_LockAudioDevice(device); }, [device] { SDL_UnlockAudioDevice(device); },
                               AudioModule::Decoding::OnThread);
  SDL_PauseAudioDevice(audioDevice_, 0);
}

void SdlBackend::CloseAudio() {
  if (audioDevice_ == 0) return;
  SDL_CloseAudioDevice(audioDevice_);  // stops the callback before the mixer goes
  audioDevice_ = 0;
  // A backend may close after its engine's modules are gone.
  if (RunningEngine::Services* running = RunningEngine::Find())
    if (auto* module = running->engine->Module<AudioModule>()) module->DetachDevice();
  mixer_.reset();
}

void SdlBackend::Hide() {
  if (!window_ || !shown_) return;
  // Closing the sound device alone takes some 30 ms; a player should see
  // the game gone the moment they asked, not wait for it.
  if (audioDevice_) SDL_PauseAudioDevice(audioDevice_, 1);
  SDL_HideWindow(window_);
  shown_ = false;
  Log::Info(fmt::format("{}: window closed", Name()));
}

void SdlBackend::UpdateViewport() {
  int outW = 0, outH = 0, winW = 0, winH = 0;
  SDL_GetRendererOutputSize(renderer_, &outW, &outH);
  SDL_GetWindowSize(window_, &winW, &winH);
  float scale = std::min(float(outW) / DrawList::kReferenceWidth, float(outH) / DrawList::kReferenceHeight);
  view_.scale = scale;
  view_.x = (float(outW) - DrawList::kReferenceWidth * scale) * 0.5f;
  view_.y = (float(outH) - DrawList::kReferenceHeight * scale) * 0.5f;
  view_.pointScaleX = winW > 0 ? float(outW) / float(winW) : 1.0f;
  view_.pointScaleY = winH > 0 ? float(outH) / float(winH) : 1.0f;
  dirty_ = true;
}

Vector2 SdlBackend::ToReference(float windowX, float windowY) const {
  float px = windowX * view_.pointScaleX, py = windowY * view_.pointScaleY;
  return {(px - view_.x) / view_.scale, (py - view_.y) / view_.scale};
}

void SdlBackend::PollEvents(std::vector<InputEvent>& out) {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    InputEvent in;
    switch (e.type) {
      case SDL_QUIT:
        closeRequested_ = true;
        break;
      case SDL_APP_WILLENTERBACKGROUND:
        in.kind = InputEvent::Kind::Suspend;
        out.push_back(in);
        break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_SIZE_CHANGED:
            UpdateViewport();
            break;
          case SDL_WINDOWEVENT_MINIMIZED:
            minimized_ = true;
            if (audioDevice_) SDL_PauseAudioDevice(audioDevice_, 1);
            in.kind = InputEvent::Kind::Suspend;
            out.push_back(in);
            break;
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_MAXIMIZED:
            if (minimized_ && audioDevice_) SDL_PauseAudioDevice(audioDevice_, 0);
            minimized_ = false;
            dirty_ = true;
            break;
          case SDL_WINDOWEVENT_EXPOSED:
            dirty_ = true;
            break;
          default:
            break;
        }
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (e.button.button != SDL_BUTTON_LEFT) break;
        in.kind = e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Kind::PointerDown : InputEvent::Kind::PointerUp;
        in.position = ToReference(float(e.button.x), float(e.button.y));
        out.push_back(in);
        break;
      case SDL_MOUSEMOTION:
        in.kind = InputEvent::Kind::PointerMove;
        in.position = ToReference(float(e.motion.x), float(e.motion.y));
        out.push_back(in);
        break;
      case SDL_MOUSEWHEEL: {
        int x = 0, y = 0;
        SDL_GetMouseState(&x, &y);
        in.kind = InputEvent::Kind::Wheel;
        in.position = ToReference(float(x), float(y));
        in.wheel = e.wheel.preciseY != 0 ? e.wheel.preciseY : float(e.wheel.y);
        if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) in.wheel = -in.wheel;
        out.push_back(in);
        break;
      }
      case SDL_FINGERDOWN:
      case SDL_FINGERUP:
      case SDL_FINGERMOTION: {
        int winW = 0, winH = 0;
        SDL_GetWindowSize(window_, &winW, &winH);
        in.kind = e.type == SDL_FINGERDOWN ? InputEvent::Kind::PointerDown
                  : e.type == SDL_FINGERUP ? InputEvent::Kind::PointerUp
                                           : InputEvent::Kind::PointerMove;
        in.position = ToReference(e.tfinger.x * float(winW), e.tfinger.y * float(winH));
        out.push_back(in);
        break;
      }
      case SDL_KEYDOWN:
        if (e.key.repeat == 0 && (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK)) {
          in.kind = InputEvent::Kind::Key;
          in.key = InputEvent::KeyCode::Back;
          out.push_back(in);
        }
        break;
      default:
        break;
    }
    dirty_ = true;
  }
}

void SdlBackend::WaitForEvents(int milliseconds) {
  if (canWaitForEvents_)
    SDL_WaitEventTimeout(nullptr, milliseconds);
  else
    SDL_Delay(Uint32(milliseconds));
}

float SdlBackend::FrameDelta(float) {
  stats_.FrameStarts();  // a frame starts here and ends at the next one's start
  uint64_t now = SDL_GetPerformanceCounter();
  double seconds = double(now - lastCounter_) / double(SDL_GetPerformanceFrequency());
  lastCounter_ = now;
  // A long stall (a dragged window, a debugger) must not jump animations.
  return float(std::clamp(seconds, 0.0, 0.1));
}

SDL_Texture* SdlBackend::TextureFor(Image* image) {
  if (!image) return nullptr;
  Texture& t = textures_[image];
  if (t.texture && image->decoded() && t.revision == image->revision()) return t.texture;
  // The texture is made before the pixels are asked for (the size is known
  // from the picture's header), so that a picture still decoding on its
  // thread gets that much longer to finish.
  if (!MakeTexture(t, *image)) return nullptr;
  const auto& pixels = image->pixels();  // waits for the decoding, or decodes now
  if (!MakeTexture(t, *image)) return nullptr;  // one that failed is 1 x 1
  SDL_UpdateTexture(t.texture, nullptr, pixels.data(), image->width() * 4);
  t.revision = image->revision();
  return t.texture;
}

bool SdlBackend::MakeTexture(Texture& t, Image& image) {
  if (t.texture && t.width == image.width() && t.height == image.height()) return true;
  if (t.texture) SDL_DestroyTexture(t.texture);
  t.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, image.width(),
                                image.height());
  if (!t.texture) {
    Log::Error(std::string("cannot make a texture for '") + image.path() + "': " + SDL_GetError());
    return false;
  }
  t.width = image.width();
  t.height = image.height();
  t.revision = 0;
  SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(t.texture, SDL_ScaleModeLinear);
  return true;
}

SdlBackend::Fill SdlBackend::FillOf(const DrawList& list, uint32_t firstIndex, Image& image) {
  const DrawVertex& a = list.vertices[list.indices[firstIndex]];
  const DrawVertex& b = list.vertices[list.indices[firstIndex + 1]];
  const DrawVertex& c = list.vertices[list.indices[firstIndex + 2]];
  if (a.u != b.u || a.u != c.u || a.v != b.v || a.v != c.v || !IsWhiteAt(image, a.u, a.v)) return Fill::Textured;
  const bool opaque = (a.color >> 24) == 0xFF && (b.color >> 24) == 0xFF && (c.color >> 24) == 0xFF;
  return opaque ? Fill::Opaque : Fill::Blended;
}

bool SdlBackend::IsWhiteAt(Image& image, float u, float v) {
  if (white_.image == &image && white_.revision == image.revision() && white_.u == u && white_.v == v) return white_.white;
  // Every texel a linear filter may blend there.
  const int width = image.width(), height = image.height();
  const auto& pixels = image.pixels();
  const float x = u * float(width) - 0.5f, y = v * float(height) - 0.5f;
  bool white = std::isfinite(x) && std::isfinite(y);
  for (int dy = 0; white && dy < 2; ++dy)
    for (int dx = 0; white && dx < 2; ++dx) {
      const int tx = std::clamp(int(std::floor(x)) + dx, 0, width - 1);
      const int ty = std::clamp(int(std::floor(y)) + dy, 0, height - 1);
      const uint8_t* p = &pixels[(size_t(ty) * size_t(width) + size_t(tx)) * 4];
      white = p[0] == 0xFF && p[1] == 0xFF && p[2] == 0xFF && p[3] == 0xFF;
    }
  white_ = {&image, image.revision(), u, v, white};
  return white;
}

void SdlBackend::Present(Engine& engine) {
  const DrawList* list = FrameOutput::Latest();
  if (!list || minimized_) {
    WaitForEvents(50);
    return;
  }
  uint64_t fingerprint = list->Fingerprint();
  if (!dirty_ && fingerprint == lastFingerprint_) {
    // Nothing new to show: sleep until something happens (or a short while,
    // so routines and music fades keep their pace).
    WaitForEvents(50);
    return;
  }
  lastFingerprint_ = fingerprint;
  dirty_ = false;
  if (!shown_) {
    SDL_ShowWindow(window_);
    shown_ = true;
  }

  SDL_SetRenderDrawColor(renderer_, Channel(letterbox_.r), Channel(letterbox_.g), Channel(letterbox_.b), 0xFF);
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_RenderClear(renderer_);

  // Reference coordinates to output pixels, once per vertex.
  static_assert(sizeof(SDL_Vertex) == 20, "SDL_Vertex layout");
  std::vector<SDL_Vertex> vertices(list->vertices.size());
  for (size_t i = 0; i < list->vertices.size(); ++i) {
    const DrawVertex& v = list->vertices[i];
    SDL_Vertex& o = vertices[i];
    o.position = {view_.x + v.x * view_.scale, view_.y + v.y * view_.scale};
    std::memcpy(&o.color, &v.color, sizeof(o.color));
    o.tex_coord = {v.u, v.v};
  }
  indexScratch_.assign(list->indices.begin(), list->indices.end());

  for (const DrawCommand& c : list->commands) {
    if (c.indexCount == 0) continue;
    SDL_Rect clip;
    clip.x = int(view_.x + c.clip.x * view_.scale);
    clip.y = int(view_.y + c.clip.y * view_.scale);
    clip.w = int(view_.x + (c.clip.x + c.clip.width) * view_.scale + 0.999f) - clip.x;
    clip.h = int(view_.y + (c.clip.y + c.clip.height) * view_.scale + 0.999f) - clip.y;
    if (clip.w <= 0 || clip.h <= 0) continue;
    SDL_RenderSetClipRect(renderer_, &clip);
    SDL_Texture* texture = TextureFor(c.texture);
    // Consecutive triangles of one kind of fill go to SDL together.
    uint32_t runStart = 0;
    Fill runFill = Fill::Textured;
    auto draw = [&](uint32_t end) {
      if (end == runStart) return;
      SDL_SetRenderDrawBlendMode(renderer_, runFill == Fill::Opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
      SDL_RenderGeometry(renderer_, runFill == Fill::Textured ? texture : nullptr, vertices.data(),
                         int(vertices.size()), indexScratch_.data() + c.firstIndex + runStart, int(end - runStart));
      runStart = end;
    };
    for (uint32_t k = 0; k + 3 <= c.indexCount; k += 3) {
      const Fill fill = texture ? FillOf(*list, c.firstIndex + k, *c.texture) : Fill::Blended;
      if (fill != runFill) {
        draw(k);
        runFill = fill;
      }
    }
    draw(c.indexCount);
  }
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  SDL_RenderPresent(renderer_);
  const bool first = !stats_.firstShown();
  stats_.Drawn(Name());
  if (first) {
    // The sound device opens with the first picture, not before: a device
    // plays (or, on the disk driver, writes) silence until it is fed, so
    // opened any earlier the game would start with a gap, and the music the
    // first frame starts would lag the picture.
    OpenAudio(engine);
  }
}

}  // namespace engine
