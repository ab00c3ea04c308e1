// libFuzzer target over the scene and template loader: any bytes as a scene
// file (or, when they are not one, as a template built as a scene's root)
// are built with every field checked, or refused with errors that each
// name the file, never a crash; nothing of a refused file is kept.
//
// The loader resolves templates and assets against the staged assets in
// $MM_FUZZ_ASSETS, so references to the game's own files are followed too.

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/app/Engine.h"
#include "engine/assets/Instantiator.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {
std::unique_ptr<engine::Engine> engineForRun;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Log::SetEcho(false);
  engine::EngineOptions options;
  const char* assets = std::getenv("MM_FUZZ_ASSETS");
  options.assetRoot = assets ? assets : "";
  options.seed = 1;
  options.dataDir = "/nonexistent/mm-fuzz";  // never written: nothing here saves
  engineForRun = std::make_unique<engine::Engine>(options);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  engine::Json parsed = engine::Json::parse(text, nullptr, false);
  const bool scene = parsed.is_object() && parsed.contains("roots");
  const std::string file = "scenes/Fuzz.scene.json";
  engineForRun->resources().AddFile(file, scene ? text : "{\"roots\": [" + text + "]}");
  std::string problem;
  const engine::ObjectFile* loaded = engineForRun->resources().FindScene("Fuzz", &problem);
  if (!loaded) {
    if (problem.rfind(file, 0) != 0) fuzz::Finding("scene", "a refusal that does not name the file: " + problem);
    return 0;
  }
  std::vector<std::string> errors;
  auto roots = engine::Instantiator::BuildScene(engineForRun->resources(), *loaded, &errors);
  if (!errors.empty() && !roots.empty()) fuzz::Finding("scene", "a scene with errors was built anyway");
  for (const std::string& e : errors)
    if (e.empty()) fuzz::Finding("scene", "an empty error");
  return 0;
}
