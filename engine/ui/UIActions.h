#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/JsonFwd.h"
#include "engine/scene/SceneObject.h"

namespace engine {

// The kind of argument an action takes, checked when data is loaded.
enum class ActionArgument { None, Bool, Number, String };

// The actions that callbacks set in data can name. Engine ones:
//   SceneObject.SetActive (bool), SceneObject.Destroy, Application.Quit,
//   engine.Animator.SetTrigger (string), engine.Text.SetText (string),
//   engine.Button.SetInteractable (bool),
//   engine.AudioSource.Play, engine.AudioSource.Stop
// Other layers add theirs with Register<T>("Method", ...), named
// "<T's full name>.Method"; the component is looked up on the target object.
// A name registered twice is a clash naming both places, and the engine
// refuses to start (Registries::Clashes).
class UIActions {
 public:
  using Action = std::function<void(SceneObject& target, const engine::Json& argument)>;
  struct Entry {
    std::string name;
    ActionArgument argument = ActionArgument::None;
    Action action;
  };

  template <class T>
  static bool Register(std::string_view method, ActionArgument argument,
                       std::function<void(T&, const engine::Json&)> action, const char* file = __builtin_FILE(),
                       int line = __builtin_LINE()) {
    std::string name = std::string(T::StaticTypeName()) + "." + std::string(method);
    return Add(name, argument, [name, action](SceneObject& target, const engine::Json& arg) {
      T* component = target.GetComponent<T>();
      if (!component)
        throw std::runtime_error(name + ": '" + target.GetPath() + "' has no " + std::string(T::StaticTypeName()));
      action(*component, arg);
    }, file, line);
  }
  static bool Add(std::string name, ActionArgument argument, Action action, const char* file = __builtin_FILE(),
                  int line = __builtin_LINE());
  static const Entry* Find(std::string_view name);
  static std::vector<std::string> Names();
  // Whether the JSON value fits the kind ("" when it does, else the problem).
  static std::string CheckArgument(ActionArgument kind, const engine::Json& argument);
};

}  // namespace engine
