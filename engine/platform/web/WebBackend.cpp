#include "engine/platform/web/WebBackend.h"

#include <GLES2/gl2.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/assets/Image.h"
#include "engine/audio/AudioDecoder.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Log.h"
#include "engine/core/PlayerNotices.h"
#include "engine/platform/AudioDevice.h"
#include "engine/platform/FrameClock.h"
#include "engine/platform/InputSource.h"
#include "engine/platform/TestQuestions.h"
#include "engine/platform/TextShare.h"
#include "engine/platform/Window.h"
#include "engine/render/DrawList.h"
#include "engine/render/TextureCache.h"
#include "engine/storage/Storage.h"
#include "engine/ui/ScreenMirror.h"
#include "engine/ui/UIModule.h"
#include "engine/core/RunningEngine.h"

// The page's side, in library_web.js.
extern "C" {
void mm_web_open(const char* title, float r, float g, float b);
int mm_web_next_event(float* out);  // kind, x, y (CSS pixels), wheel
void mm_web_canvas_size(float* out);  // backing width, height, devicePixelRatio
void mm_web_run_frames();  // calls mm_web_step on animation frames from now on
void mm_web_first_frame();
void mm_web_frames_ended();
void mm_web_persist();
void mm_web_wake();  // a frame soon, though the game is idle
char* mm_web_storage_problem();  // malloc'ed, or null when storage opened
int mm_web_share(const char* text);  // 1: the share sheet has it, 2: copied to the clipboard, 0: neither
}

namespace engine {

namespace {

// What library_web.js queues.
enum PageEvent { kDown = 0, kUp = 1, kMove = 2, kWheel = 3, kBack = 4, kResize = 5, kCancel = 6, kShown = 7,
                 kContextRestored = 8, kKey = 9 };

// What a step tells the page (page.js's tick): the run ended, or how many
// milliseconds the next frame may wait (0: the next animation frame;
// infinity: till the next input).
constexpr double kEnded = -1;

// Takes positions in reference units to backing pixels, then to clip space, flipping y because
// GL's axis points up. On a 1080x2400 canvas with scale 1.5 and offset (0, 240), the reference
// origin lands on pixel (0, 240), which is -1 across and 1 - 240 / 2400 * 2 = 0.8 up.
const char* kVertexShader = R"(
attribute vec2 position;
attribute vec2 uv;
attribute vec4 color;
uniform vec4 view;  // scale, offset x, offset y (backing pixels), unused
uniform vec2 size;  // backing pixels
varying vec2 vUv;
varying vec4 vColor;
void main() {
  vec2 pixels = position * view.x + view.yz;
  gl_Position = vec4(pixels.x / size.x * 2.0 - 1.0, 1.0 - pixels.y / size.y * 2.0, 0.0, 1.0);
  vUv = uv;
  vColor = color;
})";

// The texture is multiplied by the vertex colour, so the 1x1 white texture gives the plain vertex
// colour and no second program is needed for solid fills.
const char* kFragmentShader = R"(
precision mediump float;
uniform sampler2D atlas;
varying vec2 vUv;
varying vec4 vColor;
void main() { gl_FragColor = texture2D(atlas, vUv) * vColor; })";

// Returns the shader even when it fails; the caller tells failure by the text in problem, which is
// left untouched on success. The browser's log is cut to fit the 512-byte buffer.
GLuint Compile(GLenum kind, const char* source, std::string* problem) {
  GLuint shader = glCreateShader(kind);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[512] = {};
    glGetShaderInfoLog(shader, sizeof(log), nullptr, log);
    *problem = std::string("a WebGL shader does not compile: ") + log;
  }
  return shader;
}

// Leaves the new texture bound to the active unit. Clamped edges and filters without mipmaps are
// what WebGL 1 demands of textures whose sides are not powers of two.
uint32_t MakeTexture(int width, int height, const void* rgba) {
  GLuint id = 0;
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return id;
}

class WebPlatform;
WebPlatform* running = nullptr;

class WebPlatform : public Platform, Window, FrameClock, InputSource, AudioDevice, TextureCache::Device {
 public:
  WebPlatform() {
    running = this;
    if (char* problem = mm_web_storage_problem()) {
      Log::Warning(std::string("the browser's storage cannot be opened (") + problem +
                   "); the game runs, but nothing is kept after this visit");
      std::free(problem);
      PlayerNotices::Post({PlayerNotice::Kind::NothingKept, ""});
    }
  }
  ~WebPlatform() override {
    textures_.Forget();  // they go with the context
    if (context_ > 0) emscripten_webgl_destroy_context(context_);
    if (running == this) running = nullptr;
  }

  const char* Name() const override { return "web"; }
  Window& window() override { return *this; }
  FrameClock& clock() override { return *this; }
  InputSource& input() override { return *this; }
  AudioDevice* audio() override { return this; }

  bool Open(const WindowSettings& settings, std::string* problem) override {
    letterbox_ = settings.letterbox;
    mm_web_open(settings.title.c_str(), letterbox_.r, letterbox_.g, letterbox_.b);
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.alpha = false;  // the page never shows through
    attributes.depth = false;
    attributes.stencil = false;
    attributes.antialias = false;
    attributes.premultipliedAlpha = false;
    attributes.preserveDrawingBuffer = false;
    attributes.majorVersion = 1;
    // Asking the browser for every extension it has costs tens of
    // milliseconds of the first frame; only one is needed.
    attributes.enableExtensionsByDefault = false;
    context_ = emscripten_webgl_create_context("#game", &attributes);
    if (context_ <= 0) return *problem = "this browser cannot draw the game (WebGL is not available)", false;
    emscripten_webgl_make_context_current(context_);
    if (!emscripten_webgl_enable_extension(context_, "OES_element_index_uint"))
      return *problem = "this browser's WebGL lacks 32-bit indices (OES_element_index_uint)", false;
    return CreateResources(problem);
  }
  bool HasTerminal() const override { return false; }

  Viewport Measure() const override {
    float size[3] = {1, 1, 1};
    mm_web_canvas_size(size);
    return Viewport::Fit(int(size[0]), int(size[1]), size[2], size[2]);
  }

  void Present(const DrawList& list, const Viewport& view) override {
    glViewport(0, 0, view.width, view.height);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(letterbox_.r, letterbox_.g, letterbox_.b, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    glUseProgram(program_);
    glUniform4f(viewUniform_, view.scale, view.x, view.y, 0);
    glUniform2f(sizeUniform_, float(view.width), float(view.height));
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(list.vertices.size() * sizeof(DrawVertex)), list.vertices.data(),
                 GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(list.indices.size() * sizeof(uint32_t)), list.indices.data(),
                 GL_STREAM_DRAW);
    glActiveTexture(GL_TEXTURE0);
    for (const DrawCommand& c : list.commands) {
      const PixelRect clip = view.ClipOf(c.clip);
      if (c.indexCount == 0 || clip.empty()) continue;
      glScissor(clip.x, view.height - clip.y - clip.height, clip.width, clip.height);  // GL counts rows from the bottom
      const uint64_t texture = textures_.TextureFor(c.texture);
      glBindTexture(GL_TEXTURE_2D, texture ? GLuint(texture) : whiteTexture_);
      glDrawElements(GL_TRIANGLES, GLsizei(c.indexCount), GL_UNSIGNED_INT,
                     reinterpret_cast<void*>(uintptr_t(c.firstIndex) * sizeof(uint32_t)));
    }
    if (!shown_) mm_web_first_frame();
    shown_ = true;
  }

  double Seconds() override { return emscripten_get_now() / 1000.0; }
  // The page cannot block: it waits that long before the next frame (Step).
  void Rest(double seconds) override { rest_ = seconds; }
  void RunFrames(FrameLoop loop) override {
    loop_ = std::move(loop);
    mm_web_run_frames();
  }
  bool RunsFramesAfterReturning() const override { return true; }

  void Poll(std::vector<InputEvent>& out) override {
    using Kind = InputEvent::Kind;
    float e[4];
    while (mm_web_next_event(e)) {
      InputEvent in;
      in.position = {e[1], e[2]};
      switch (int(e[0])) {
        case kDown: in.kind = Kind::PointerDown; break;
        case kUp: in.kind = Kind::PointerUp; break;
        case kMove: in.kind = Kind::PointerMove; break;
        case kCancel:
          // The browser took the touch over: let go away from every button,
          // so nothing is clicked.
          in.kind = Kind::PointerUp;
          in.position = {-1e6f, -1e6f};
          break;
        case kWheel:
          in.kind = Kind::Wheel;
          in.wheel = e[3];
          break;
        case kBack:
          in.kind = Kind::Key;
          in.key = InputEvent::KeyCode::Back;
          break;
        case kKey: {
          // The page sends InputEvent::KeyCode's numbers; anything else is no key.
          const int code = int(e[1]);
          if (code <= int(InputEvent::KeyCode::Back) || code > int(InputEvent::KeyCode::Right)) continue;
          in.kind = Kind::Key;
          in.key = InputEvent::KeyCode(code);
          in.shift = e[2] != 0;
          break;
        }
        case kResize: in.kind = Kind::Resize; break;
        case kContextRestored: {
          std::string problem;
          if (!CreateResources(&problem)) Log::Error("WebGL came back unusable: " + problem);
          in.kind = Kind::Redraw;
          break;
        }
        default: in.kind = Kind::Redraw; break;  // shown again
      }
      out.push_back(in);
    }
  }

  // The page pulls between frames, on the one thread: nothing to lock.
  bool Open(std::shared_ptr<AudioMixer> mixer, std::function<void()> pulling, std::string*) override {
    mixer_ = std::move(mixer);
    pulling_ = std::move(pulling);
    return true;
  }
  void Close() override { mixer_.reset(); }

  uint64_t Make(int, int, const Image&) override {
    GLuint id = MakeTexture(1, 1, nullptr);
    return id;
  }
  void Upload(uint64_t texture, int width, int height, const std::vector<uint8_t>& rgba) override {
    glBindTexture(GL_TEXTURE_2D, GLuint(texture));
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  }
  void Free(uint64_t texture) override {
    GLuint id = GLuint(texture);
    glDeleteTextures(1, &id);
  }

  // The page's calls.
  double Step() {
    rest_ = 0;
    const FrameResult result = loop_.frame ? loop_.frame() : FrameResult::Ended;
    if (result == FrameResult::Ended) {
      loop_ = {};
      mm_web_frames_ended();
      return kEnded;
    }
    return rest_ * 1000;
  }
  // The page goes to the background (hidden, or left): the engine's suspend,
  // at once, since no frame runs while the page is hidden. Only while the
  // game runs: before its first frame or after its end there is nothing to
  // keep. What it saves reaches IndexedDB through the storage's change hook.
  void Suspend() {
    if (loop_.suspend) loop_.suspend();
  }
  // `frames` frames of the left channel, then as many of the right (the
  // page copies each whole into its output), valid until the next call.
  const float* Mix(int frames) {
    if (!mixer_ || frames <= 0) return nullptr;
    if (pulling_) std::exchange(pulling_, nullptr)();
    buffer_.resize(size_t(frames) * AudioMixer::kChannels);
    mixer_->Mix(buffer_.data(), frames);
    planar_.resize(buffer_.size());
    for (size_t i = 0; i < size_t(frames); ++i) {
      planar_[i] = buffer_[2 * i];
      planar_[size_t(frames) + i] = buffer_[2 * i + 1];
    }
    // No thread decodes ahead here, and an idle game runs no frame to do it
    // in: what the mixer asked for next is decoded now, after this pull, on
    // the page's one thread as the frame would.
    AudioDecoder::Shared().DecodeWanted();
    return planar_.data();
  }

 private:
  bool CreateResources(std::string* problem) {  // the GL program, buffers and the white texel
    textures_.Forget();  // a lost context took them with it
    GLuint vs = Compile(GL_VERTEX_SHADER, kVertexShader, problem);
    GLuint fs = Compile(GL_FRAGMENT_SHADER, kFragmentShader, problem);
    if (!problem->empty()) return false;
    program_ = glCreateProgram();
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    glBindAttribLocation(program_, 0, "position");
    glBindAttribLocation(program_, 1, "uv");
    glBindAttribLocation(program_, 2, "color");
    glLinkProgram(program_);
    GLint linked = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &linked);
    if (!linked) return *problem = "the WebGL program does not link", false;
    glUseProgram(program_);
    viewUniform_ = glGetUniformLocation(program_, "view");
    sizeUniform_ = glGetUniformLocation(program_, "size");
    glUniform1i(glGetUniformLocation(program_, "atlas"), 0);
    glGenBuffers(1, &vertexBuffer_);
    glGenBuffers(1, &indexBuffer_);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    static_assert(sizeof(DrawVertex) == 20, "DrawVertex layout");
    for (GLuint i = 0; i < 3; ++i) glEnableVertexAttribArray(i);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(DrawVertex), reinterpret_cast<void*>(0));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(DrawVertex), reinterpret_cast<void*>(8));
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(DrawVertex), reinterpret_cast<void*>(16));
    // Straight-alpha "over", as SDL's blend mode on the desktop.
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    const uint8_t white[4] = {255, 255, 255, 255};
    whiteTexture_ = MakeTexture(1, 1, white);
    return true;
  }

  Color letterbox_;
  intptr_t context_ = 0;
  GLuint program_ = 0, vertexBuffer_ = 0, indexBuffer_ = 0, whiteTexture_ = 0;
  GLint viewUniform_ = -1, sizeUniform_ = -1;
  TextureCache textures_{*this};
  FrameLoop loop_;
  std::shared_ptr<AudioMixer> mixer_;
  std::function<void()> pulling_;
  std::vector<float> buffer_, planar_;
  bool shown_ = false;
  double rest_ = 0;  // what the last frame left to wait, in seconds
};

[[maybe_unused]] const bool registered = [] {
  Platform::Register([] { return std::make_unique<WebPlatform>(); });
  // The files live in the browser's memory; IndexedDB keeps them once
  // written out, which the page does after every change.
  Storage::SetChangeHook([] { mm_web_persist(); });
  TextShare::SetHandler([](const std::string& text) {
    switch (mm_web_share(text.c_str())) {
      case 1: return TextShare::Outcome::Shared;
      case 2: return TextShare::Outcome::Copied;
      default: return TextShare::Outcome::Failed;
    }
  });
  return true;
}();

}  // namespace

std::unique_ptr<Platform> MakeWebPlatform() { return std::make_unique<WebPlatform>(); }

}  // namespace engine

// The page's calls into the game.
extern "C" {

EMSCRIPTEN_KEEPALIVE double mm_web_step() { return engine::running ? engine::running->Step() : engine::kEnded; }

// The page could not keep a file it was given (IndexedDB refused or dropped
// the write): a failed save, as on the desktop. The page tries it again at
// the next save.
EMSCRIPTEN_KEEPALIVE void mm_web_save_failed(const char* file) {
  engine::Log::Warning(std::string("the browser did not keep ") + file + "; it is written again at the next save");
  engine::PlayerNotices::Post({engine::PlayerNotice::Kind::FileNotSaved, file});
  mm_web_wake();  // told in the next frame, idle or not
}

EMSCRIPTEN_KEEPALIVE void mm_web_suspend() {
  if (engine::running) engine::running->Suspend();
}

EMSCRIPTEN_KEEPALIVE const float* mm_web_mix(int frames) {
  return engine::running ? engine::running->Mix(frames) : nullptr;
}

// A test's questions (engine/platform/TestQuestions.h); each answer is valid
// until the next question.
EMSCRIPTEN_KEEPALIVE const char* mm_web_screen() {
  static std::string text;
  return (text = engine::TestQuestions::Ask(engine::TestQuestions::Question::Screen)).c_str();
}

EMSCRIPTEN_KEEPALIVE const char* mm_web_frames() {
  static std::string text;
  return (text = engine::TestQuestions::Ask(engine::TestQuestions::Question::Frames)).c_str();
}

EMSCRIPTEN_KEEPALIVE const char* mm_web_buttons() {
  static std::string text;
  return (text = engine::TestQuestions::Ask(engine::TestQuestions::Question::Buttons)).c_str();
}

// The page's mirror for screen readers (engine/ui/ScreenMirror.h): what the
// screen reads, and a control pressed or focused from it. The answer is
// valid until the next call; with no engine running there is nothing.
EMSCRIPTEN_KEEPALIVE const char* mm_web_mirror() {
  static std::string text;
  text = engine::RunningEngine::IfRunning() && engine::RunningEngine::IfRunning()->ui ? engine::ScreenMirror::Describe() : "";
  return text.c_str();
}

EMSCRIPTEN_KEEPALIVE int mm_web_mirror_press(int id, int step) {
  return engine::RunningEngine::IfRunning() && engine::RunningEngine::IfRunning()->ui && engine::ScreenMirror::Press(id, step);
}

EMSCRIPTEN_KEEPALIVE int mm_web_mirror_focus(int id) {
  return engine::RunningEngine::IfRunning() && engine::RunningEngine::IfRunning()->ui && engine::ScreenMirror::Focus(id);
}

// Whether the phone's back gesture means something in the game now (a
// screen to go back from); on the title it does not, and the page lets the
// gesture leave the site.
EMSCRIPTEN_KEEPALIVE int mm_web_back_acts() {
  auto* running = engine::RunningEngine::IfRunning();
  return running && running->ui && running->ui->BackActs();
}
}
