/*
 * Gives each test an engine of its own, a temporary data directory and a captured log. SetUp
 * starts the capture before the first engine, so lines logged at startup are in it, and TearDown
 * ends the engine before it checks the errors. The log capture is static state of engine::Log,
 * shared by whatever runs in the process, which is why each test starts and stops it.
 */
#include "tests/support/EngineFixture.h"

#include <cstdlib>
#include <filesystem>
#include <map>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "engine/render/FontAtlas.h"

namespace fs = std::filesystem;

namespace testsupport {

engine::EngineOptions EngineTest::Options() {
  engine::EngineOptions o;
  o.seed = 12345;
  return o;
}

std::string EngineTest::ShippedAssets() {
  const char* dir = std::getenv("MM_TEST_ASSETS");
  return dir ? dir : "assets";
}

std::string EngineTest::ClearPng(int width, int height) {
  return Png(width, height, std::vector<unsigned char>(size_t(width) * size_t(height) * 4, 0));
}

std::string EngineTest::Png(int width, int height, const std::vector<unsigned char>& rgba) {
  int length = 0;
  // The encoder returns a buffer it allocated, so the bytes are copied into the string before it
  // is freed. The row stride is width * 4, for four tightly packed channels.
  unsigned char* png = stbi_write_png_to_mem(rgba.data(), width * 4, width, height, 4, &length);
  std::string bytes(reinterpret_cast<const char*>(png), size_t(length));
  STBIW_FREE(png);
  return bytes;
}

void EngineTest::SetUp() {
  engine::Log::SetEcho(std::getenv("MM_TEST_LOG") != nullptr);
  engine::Log::StartCapture();
  // mkdtemp overwrites the six X characters in place, so it needs this writable string.
  std::string pattern = (fs::temp_directory_path() / "mm-test-XXXXXX").string();
  char* made = mkdtemp(pattern.data());
  ASSERT_NE(made, nullptr);
  dataDir_ = made;
  RestartEngine();
}

void EngineTest::RestartEngine() {
  // The old engine goes first; assigning over it would build the new one while the old still
  // lived.
  StopEngine();
  engine::EngineOptions o = Options();
  // A directory set by Options wins. Otherwise a restart reuses the same temporary one, so files
  // saved there are seen by the next engine.
  if (o.dataDir.empty()) o.dataDir = dataDir_;
  engine_ = std::make_unique<engine::Engine>(o);
  // An engine of in-memory files draws its texts with the game's own font,
  // as the game does.
  if (o.assetRoot.empty()) {
    // Both statics last for the whole process, so each font is read once however many engines
    // start. An empty read is remembered too, and that font is then skipped.
    static const engine::ResourceStore shipped(ShippedAssets());
    for (const char* font : engine::FontAtlas::kFontFiles) {
      static std::map<std::string, std::string> bytes;
      auto [it, added] = bytes.try_emplace(font);
      if (added) it->second = shipped.Read(font).bytes;
      if (!it->second.empty()) engine_->resources().AddFile(font, it->second);
    }
  }
}

void EngineTest::StopEngine() { engine_.reset(); }

void EngineTest::TearDown() {
  // Errors logged while the engine shuts down still count, as the check comes after it.
  StopEngine();
  CheckErrors();
  engine::Log::StopCapture();
  engine::Log::SetEcho(true);
  std::error_code ec;
  // With the error code, a failed removal is ignored instead of throwing.
  fs::remove_all(dataDir_, ec);
}

void EngineTest::CheckErrors() {
  for (auto& r : engine::Log::Captured()) {
    if (r.level != engine::LogLevel::Error) continue;
    bool expected = false;
    // A substring is enough, and one announced part covers any number of lines. A part that never
    // shows up is not a failure.
    for (auto& part : expectedErrors_)
      if (r.text.find(part) != std::string::npos) expected = true;
    if (!expected) ADD_FAILURE() << "unexpected error in the host log: " << r.text;
  }
}

std::vector<std::string> EngineTest::LogLines() const {
  std::vector<std::string> out;
  for (auto& r : engine::Log::Captured()) out.push_back(engine::Log::Line(r.level, r.text));
  return out;
}

std::vector<std::string> EngineTest::LogTexts(engine::LogLevel level) const {
  std::vector<std::string> out;
  for (auto& r : engine::Log::Captured())
    if (r.level == level) out.push_back(r.text);
  return out;
}

bool EngineTest::Logged(engine::LogLevel level, const std::string& text) const {
  for (auto& r : engine::Log::Captured())
    if (r.level == level && r.text == text) return true;
  return false;
}

}  // namespace testsupport
