#include "engine/platform/web/WebBackend.h"

#include <GLES2/gl2.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/app/AutomationScript.h"
#include "engine/app/Engine.h"
#include "engine/app/TextMode.h"
#include "engine/assets/Image.h"
#include "engine/audio/AudioModule.h"
#include "engine/core/Log.h"
#include "engine/core/PlayerNotices.h"
#include "engine/render/DrawList.h"
#include "engine/render/FrameOutput.h"
#include "engine/platform/TextShare.h"
#include "engine/scene/SceneObject.h"
#include "engine/storage/Storage.h"
#include "engine/ui/Button.h"
#include "engine/ui/UIModule.h"

// The page's side, in library_web.js.
extern "C" {
void mm_web_open(const char* title, float r, float g, float b);
int mm_web_next_event(float* out);  // kind, x, y (CSS pixels), wheel
int mm_web_has_events();
void mm_web_canvas_size(float* out);  // backing width, height, devicePixelRatio
void mm_web_run_frames();  // calls mm_web_step on animation frames from now on
void mm_web_first_frame();
void mm_web_frames_ended();
void mm_web_persist();
char* mm_web_storage_problem();  // malloc'ed, or null when storage opened
int mm_web_share(const char* text);  // 1: the share sheet has it, 2: copied to the clipboard, 0: neither
}

namespace engine {

namespace {

// What library_web.js queues.
enum PageEvent { kDown = 0, kUp = 1, kMove = 2, kWheel = 3, kBack = 4, kResize = 5, kCancel = 6, kShown = 7,
                 kContextRestored = 8 };

WebBackend* running = nullptr;

bool registered = [] {
  Backend::RegisterWindowBackend([] { return std::make_unique<WebBackend>(); });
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

const char* kFragmentShader = R"(
precision mediump float;
uniform sampler2D atlas;
varying vec2 vUv;
varying vec4 vColor;
void main() { gl_FragColor = texture2D(atlas, vUv) * vColor; })";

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

}  // namespace

WebBackend::WebBackend() {
  (void)registered;
  running = this;
  if (char* problem = mm_web_storage_problem()) {
    Log::Warning(std::string("the browser's storage cannot be opened (") + problem +
                 "); the game runs, but nothing is kept after this visit");
    std::free(problem);
    PlayerNotices::Post({PlayerNotice::Kind::NothingKept, ""});
  }
}

WebBackend::~WebBackend() {
  if (std::string summary = stats_.Summary(Name()); !summary.empty()) Log::Info(summary);
  // A backend may close after its engine's modules are gone, or with no engine.
  if (mixer_)
    if (RunningEngine::Services* running = RunningEngine::Find())
      if (auto* module = running->engine->Module<AudioModule>()) module->DetachDevice();
  if (context_ > 0) emscripten_webgl_destroy_context(context_);
  if (running == this) running = nullptr;
}

bool WebBackend::Open(Engine& engine, const WindowSettings& settings, std::string* problem) {
  engine_ = &engine;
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
  if (context_ <= 0) {
    *problem = "this browser cannot draw the game (WebGL is not available)";
    return false;
  }
  emscripten_webgl_make_context_current(context_);
  if (!emscripten_webgl_enable_extension(context_, "OES_element_index_uint")) {
    *problem = "this browser's WebGL lacks 32-bit indices (OES_element_index_uint)";
    return false;
  }
  return CreateResources(problem);
}

bool WebBackend::CreateResources(std::string* problem) {
  textures_.clear();  // a lost context took them with it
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
  if (!linked) {
    *problem = "the WebGL program does not link";
    return false;
  }
  glUseProgram(program_);
  viewUniform_ = glGetUniformLocation(program_, "view");
  sizeUniform_ = glGetUniformLocation(program_, "size");
  glUniform1i(glGetUniformLocation(program_, "atlas"), 0);
  glGenBuffers(1, &vertexBuffer_);
  glGenBuffers(1, &indexBuffer_);
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
  static_assert(sizeof(DrawVertex) == 20, "DrawVertex layout");
  glEnableVertexAttribArray(0);
  glEnableVertexAttribArray(1);
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(DrawVertex), reinterpret_cast<void*>(0));
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(DrawVertex), reinterpret_cast<void*>(8));
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(DrawVertex), reinterpret_cast<void*>(16));
  // Straight-alpha "over", as SDL's blend mode on the desktop.
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  const uint8_t white[4] = {255, 255, 255, 255};
  whiteTexture_ = MakeTexture(1, 1, white);
  UpdateViewport();
  return true;
}

void WebBackend::UpdateViewport() {
  float size[3] = {1, 1, 1};
  mm_web_canvas_size(size);
  view_.width = std::max(1, int(size[0]));
  view_.height = std::max(1, int(size[1]));
  view_.pixelRatio = size[2] > 0 ? size[2] : 1;
  view_.scale = std::min(float(view_.width) / DrawList::kReferenceWidth, float(view_.height) / DrawList::kReferenceHeight);
  view_.x = (float(view_.width) - DrawList::kReferenceWidth * view_.scale) * 0.5f;
  view_.y = (float(view_.height) - DrawList::kReferenceHeight * view_.scale) * 0.5f;
  dirty_ = true;
}

Vector2 WebBackend::ToReference(float cssX, float cssY) const {
  return {(cssX * view_.pixelRatio - view_.x) / view_.scale, (cssY * view_.pixelRatio - view_.y) / view_.scale};
}

void WebBackend::PollEvents(std::vector<InputEvent>& out) {
  float e[4];
  while (mm_web_next_event(e)) {
    dirty_ = true;
    InputEvent in;
    in.position = ToReference(e[1], e[2]);
    switch (int(e[0])) {
      case kDown: in.kind = InputEvent::Kind::PointerDown; break;
      case kUp: in.kind = InputEvent::Kind::PointerUp; break;
      case kMove: in.kind = InputEvent::Kind::PointerMove; break;
      case kCancel:
        // The browser took the touch over: let go away from every button,
        // so nothing is clicked.
        in.kind = InputEvent::Kind::PointerUp;
        in.position = {-1e6f, -1e6f};
        break;
      case kWheel:
        in.kind = InputEvent::Kind::Wheel;
        in.wheel = e[3];
        break;
      case kBack:
        in.kind = InputEvent::Kind::Key;
        in.key = InputEvent::KeyCode::Back;
        break;
      case kResize:
        UpdateViewport();
        continue;
      case kContextRestored: {
        std::string problem;
        if (!CreateResources(&problem)) Log::Error("WebGL came back unusable: " + problem);
        continue;
      }
      default:  // shown again: redraw
        continue;
    }
    out.push_back(in);
  }
}

float WebBackend::FrameDelta(float) {
  stats_.FrameStarts();  // a frame starts here and ends at the next one's start
  const double now = emscripten_get_now();
  const double seconds = lastFrameTime_ < 0 ? 0.0 : (now - lastFrameTime_) / 1000.0;
  lastFrameTime_ = now;
  // The page was hidden, or the tab throttled: animations must not jump.
  return float(std::clamp(seconds, 0.0, 0.1));
}

uint32_t WebBackend::TextureFor(Image* image) {
  if (!image) return whiteTexture_;
  Texture& t = textures_[image];
  const auto& pixels = image->pixels();  // decodes on first use
  if (t.id && t.revision == image->revision()) return t.id;
  if (t.id) glDeleteTextures(1, &t.id);
  t.id = MakeTexture(image->width(), image->height(), pixels.data());
  t.revision = image->revision();
  return t.id;
}

void WebBackend::Present(Engine&) {
  const DrawList* list = FrameOutput::Latest();
  if (!list) {
    lastUnchanged_ = true;
    return;
  }
  const uint64_t fingerprint = list->Fingerprint();
  if (!dirty_ && fingerprint == lastFingerprint_) {
    lastUnchanged_ = true;  // the canvas keeps showing the last picture
    return;
  }
  lastUnchanged_ = false;
  lastFingerprint_ = fingerprint;
  dirty_ = false;

  glViewport(0, 0, view_.width, view_.height);
  glDisable(GL_SCISSOR_TEST);
  glClearColor(letterbox_.r, letterbox_.g, letterbox_.b, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glEnable(GL_SCISSOR_TEST);
  glUseProgram(program_);
  glUniform4f(viewUniform_, view_.scale, view_.x, view_.y, 0);
  glUniform2f(sizeUniform_, float(view_.width), float(view_.height));
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(list->vertices.size() * sizeof(DrawVertex)), list->vertices.data(),
               GL_STREAM_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(list->indices.size() * sizeof(uint32_t)), list->indices.data(),
               GL_STREAM_DRAW);
  glActiveTexture(GL_TEXTURE0);
  for (const DrawCommand& c : list->commands) {
    if (c.indexCount == 0) continue;
    // The clip in backing pixels, rounded outwards as on the desktop; GL
    // counts rows from the bottom.
    const int x0 = int(view_.x + c.clip.x * view_.scale);
    const int y0 = int(view_.y + c.clip.y * view_.scale);
    const int x1 = int(view_.x + (c.clip.x + c.clip.width) * view_.scale + 0.999f);
    const int y1 = int(view_.y + (c.clip.y + c.clip.height) * view_.scale + 0.999f);
    if (x1 <= x0 || y1 <= y0) continue;
    glScissor(x0, view_.height - y1, x1 - x0, y1 - y0);
    glBindTexture(GL_TEXTURE_2D, TextureFor(c.texture));
    glDrawElements(GL_TRIANGLES, GLsizei(c.indexCount), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(uintptr_t(c.firstIndex) * sizeof(uint32_t)));
  }
  const bool first = !stats_.firstShown();
  stats_.Drawn(Name());
  if (first) mm_web_first_frame();
}

void WebBackend::RunFrames(std::function<bool()> frame) {
  frame_ = std::move(frame);
  mm_web_run_frames();
}

int WebBackend::StepFrame() {
  if (!frame_ || !frame_()) {
    frame_ = nullptr;
    mm_web_frames_ended();
    return 0;
  }
  return lastUnchanged_ && !dirty_ ? 2 : 1;
}

void WebBackend::Suspend() {
  // Only while the game runs: before its first frame or after its end
  // there is nothing to keep. What it saves reaches IndexedDB through the
  // storage's change hook, started before this returns.
  if (engine_ && frame_) engine_->Suspend();
}

const float* WebBackend::MixAudio(int frames) {
  if (!engine_ || frames <= 0) return nullptr;
  if (!mixer_) {
    AudioModule* module = engine_->Module<AudioModule>();
    if (!module) return nullptr;
    // One thread: the page calls in between frames, so nothing to lock.
    mixer_ = module->AttachDevice([] {}, [] {});
  }
  audioBuffer_.resize(size_t(frames) * AudioMixer::kChannels);
  mixer_->Mix(audioBuffer_.data(), frames);
  return audioBuffer_.data();
}

std::string WebBackend::FramesJson() const {
  return nlohmann::json{{"stepped", stats_.frames()}, {"drawn", stats_.frames() - stats_.unchanged()}}.dump();
}

std::string WebBackend::ButtonsJson() const {
  nlohmann::json out = nlohmann::json::array();
  UIModule* ui = UIModule::Current();
  if (!ui) return out.dump();
  for (Button* b : TextMode::PressableButtons()) {
    Rect r = ui->VisibleRectOf(b->sceneObject());
    const float k = view_.scale / view_.pixelRatio;  // reference units to CSS pixels
    out.push_back({{"path", b->sceneObject()->GetPath()},
                   {"label", TextMode::LabelOf(b)},
                   {"x", (view_.x / view_.pixelRatio) + r.x * k},
                   {"y", (view_.y / view_.pixelRatio) + r.y * k},
                   {"width", r.width * k},
                   {"height", r.height * k}});
  }
  return out.dump();
}

}  // namespace engine

// The page's calls into the game.
extern "C" {

EMSCRIPTEN_KEEPALIVE int mm_web_step() { return engine::running ? engine::running->StepFrame() : 0; }

// The page could not keep a file it was given (IndexedDB refused or dropped
// the write): a failed save, as on the desktop. The page tries it again at
// the next save.
EMSCRIPTEN_KEEPALIVE void mm_web_save_failed(const char* file) {
  engine::Log::Warning(std::string("the browser did not keep ") + file + "; it is written again at the next save");
  engine::PlayerNotices::Post({engine::PlayerNotice::Kind::FileNotSaved, file});
}

EMSCRIPTEN_KEEPALIVE void mm_web_suspend() {
  if (engine::running) engine::running->Suspend();
}

EMSCRIPTEN_KEEPALIVE const float* mm_web_mix(int frames) {
  return engine::running ? engine::running->MixAudio(frames) : nullptr;
}

EMSCRIPTEN_KEEPALIVE const char* mm_web_screen() {
  static std::string text;
  text = engine::AutomationScript::Screen();
  return text.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* mm_web_frames() {
  static std::string text;
  text = engine::running ? engine::running->FramesJson() : "{}";
  return text.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* mm_web_buttons() {
  static std::string text;
  text = engine::running ? engine::running->ButtonsJson() : "[]";
  return text.c_str();
}
}
