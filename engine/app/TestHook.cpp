/*
 * Answers a test's questions from the live screen and the engine's frame counts, as plain text or
 * JSON. Each answer first checks for a running engine and is an empty text, array or object
 * without one, so a question may come before the game is up. The answers are handed to
 * TestQuestions during static initialisation, with no call from elsewhere.
 */
#include "engine/app/TestHook.h"

#include "engine/app/AutomationScript.h"
#include "engine/app/Engine.h"
#include "engine/core/Json.h"
#include "engine/platform/TestQuestions.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/KeyboardFocus.h"
#include "engine/ui/ScreenQuery.h"
#include "engine/ui/UIModule.h"

namespace engine {

std::string TestHook::Screen() { return RunningEngine::IfRunning() ? AutomationScript::Screen() : std::string(); }

std::string TestHook::Buttons() {
  Json out = Json::array();
  RunningEngine::Services* running = RunningEngine::IfRunning();
  UIModule* ui = running ? running->ui : nullptr;
  if (!ui) return out.dump();
  const Viewport& view = running->engine->viewport();
  for (Button* b : ScreenQuery::ReachableButtons()) {
    // The UI gives rectangles in reference units; the viewport turns them into window points.
    const Rect r = view.ReferenceToPoints(ui->VisibleRectOf(b->sceneObject()));
    out.push_back({{"path", b->sceneObject()->GetPath()},
                   {"label", ScreenQuery::LabelOf(b)},
                   {"x", r.x},
                   {"y", r.y},
                   {"width", r.width},
                   {"height", r.height},
                   {"focused", ui->focus().shown() && ui->focus().focused() == b->sceneObject()}});
  }
  return out.dump();
}

std::string TestHook::Frames() {
  RunningEngine::Services* running = RunningEngine::IfRunning();
  if (!running) return "{}";
  const FrameStats& stats = running->engine->frameStats();
  // Drawn is what remains after the unchanged frames: 10 stepped with 4 unchanged gives 6.
  return Json{{"stepped", stats.frames()}, {"drawn", stats.frames() - stats.unchanged()}}.dump();
}

namespace {
// Exists for its initialiser, which does the registering; the value itself carries nothing.
const bool answering = [] {
  using Question = TestQuestions::Question;
  TestQuestions::SetAnswerer(Question::Screen, TestHook::Screen);
  TestQuestions::SetAnswerer(Question::Buttons, TestHook::Buttons);
  TestQuestions::SetAnswerer(Question::Frames, TestHook::Frames);
  return true;
}();
}  // namespace

}  // namespace engine
