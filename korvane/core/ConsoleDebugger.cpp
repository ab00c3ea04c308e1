/*
 * Holds the parts of the logging facade that need no template: the report of a faulty format, and
 * the text that names an engine object.
 */
#include "korvane/core/ConsoleDebugger.h"

#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"

namespace Korvane {

// The faulty format is passed as an argument, so its braces are printed and not parsed a second
// time.
void ConsoleDebugger::WriteBadFormat(engine::LogLevel level, std::string_view format, const char* reason) {
  engine::Log::Write(level, fmt::format("ConsoleDebugger: faulty message format ({0}): {1}", reason, format));
}

std::string ConsoleDebugger::DebugSource(std::string_view debug, const engine::Object* source) {
  if (!source) return std::string(debug);
  return "(Source: " + ObjectText(*source) + ") " + std::string(debug);
}

// A component has no name of its own here and borrows its scene object's; without one the name
// stays empty and only the kind in brackets follows.
std::string ObjectText(const engine::Object& object) {
  std::string name;
  if (auto* sceneObject = dynamic_cast<const engine::SceneObject*>(&object))
    name = sceneObject->name();
  else if (auto* component = dynamic_cast<const engine::Component*>(&object); component && component->sceneObject())
    name = component->sceneObject()->name();
  return name + " (" + std::string(object.TypeName()) + ")";
}

}  // namespace Korvane
