/*
 * Holds the process-wide table that maps an action's name to its function, so that data can name a
 * call. Registration goes through Add into Table, and the engine's own actions are entered while
 * static objects are initialised. CheckArgument tests the JSON type beforehand, since the actions
 * read their argument with a typed get.
 */
#include "engine/ui/UIActions.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Json.h"
#include "engine/core/Registry.h"
#include "engine/scene/World.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {
// Built on first use, so a static initialiser in another source file can register before this
// file's own globals exist.
Registry<std::string, UIActions::Entry>& Table() {
  static Registry<std::string, UIActions::Entry> table("UI actions");
  return table;
}

// The value is unused; initialising it runs the registrations.
const bool engineActions = [] {
  UIActions::Add("SceneObject.SetActive", ActionArgument::Bool,
                 [](SceneObject& o, const Json& arg) { o.SetActive(arg.get<bool>()); });
  UIActions::Add("SceneObject.Destroy", ActionArgument::None, [](SceneObject& o, const Json&) {
    World::Current().Destroy(&o);
  });
  UIActions::Register<Animator>("SetTrigger", ActionArgument::String,
                                [](Animator& a, const Json& arg) { a.SetTrigger(arg.get<std::string>()); });
  UIActions::Register<Text>("SetText", ActionArgument::String,
                            [](Text& t, const Json& arg) { t.SetText(arg.get<std::string>()); });
  UIActions::Register<Button>("SetInteractable", ActionArgument::Bool,
                              [](Button& b, const Json& arg) { b.interactable = arg.get<bool>(); });
  UIActions::Register<AudioSource>("Play", ActionArgument::None, [](AudioSource& s, const Json&) { s.Play(); });
  UIActions::Register<AudioSource>("Stop", ActionArgument::None, [](AudioSource& s, const Json&) { s.Stop(); });
  return true;
}();
}  // namespace

bool UIActions::Add(std::string name, ActionArgument argument, Action action, const char* file, int line) {
  // The entry takes its copy of the name here, before the next statement moves the name away as
  // the key.
  Entry entry{name, argument, std::move(action)};
  return Table().Add(std::move(name), std::move(entry), Registries::Site(file, line));
}

const UIActions::Entry* UIActions::Find(std::string_view name) { return Table().Find(name); }

std::vector<std::string> UIActions::Names() {
  std::vector<std::string> out;
  for (auto& [name, entry] : Table().entries()) out.push_back(name);
  return out;
}

// Nothing is converted: 1 or "true" does not pass as a Bool, and None accepts null but not false.
std::string UIActions::CheckArgument(ActionArgument kind, const Json& arg) {
  switch (kind) {
    case ActionArgument::None:
      return arg.is_null() ? "" : "takes no argument";
    case ActionArgument::Bool:
      return arg.is_boolean() ? "" : "needs \"argument\": true or false";
    case ActionArgument::Number:
      return arg.is_number() ? "" : "needs \"argument\": a number";
    case ActionArgument::String:
      return arg.is_string() ? "" : "needs \"argument\": a string";
  }
  return "";
}

}  // namespace engine
