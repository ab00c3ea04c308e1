#include "engine/ui/PersistentCall.h"

#include <stdexcept>

#include "engine/scene/SceneObject.h"
#include "engine/ui/UIActions.h"

namespace engine {

namespace {
std::string KnownActions() {
  std::string out;
  for (auto& name : UIActions::Names()) out += (out.empty() ? "" : ", ") + name;
  return out;
}
}  // namespace

void PersistentCall::DeclareFields(FieldVisitor& v) {
  v.Field("target", target);
  v.Field("call", call);
  v.Field("argument", argument);
  if (!v.reading() || !v.context()) return;
  LoadContext& ctx = *v.context();
  if (call.empty()) {
    ctx.Error("a callback needs \"call\": the action to run (one of " + KnownActions() + ")");
    return;
  }
  const UIActions::Entry* entry = UIActions::Find(call);
  if (!entry) {
    ctx.Error("'" + call + "' is not an action (known: " + KnownActions() + ")");
    return;
  }
  std::string problem = UIActions::CheckArgument(entry->argument, argument);
  if (!problem.empty()) ctx.Error(call + ": " + problem);
}

void PersistentCall::Run(SceneObject* self) const {
  const UIActions::Entry* entry = UIActions::Find(call);
  if (!entry) throw std::runtime_error("'" + call + "' is not an action");
  SceneObject* on = self;
  if (target.id() != 0) {
    on = target.get();
    if (!on) throw std::runtime_error(call + ": its target object has been destroyed");
  }
  if (!on) throw std::runtime_error(call + ": no object to run on");
  entry->action(*on, argument);
}

}  // namespace engine
