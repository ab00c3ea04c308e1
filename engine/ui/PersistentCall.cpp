/*
 * Loads, saves and runs callbacks that name a registered action. DeclareFields passes the fields
 * through the visitor and, when reading with a load context, checks the action name and its
 * argument so that mistakes are reported at load time. Run looks the name up again on each call
 * and throws if it cannot go ahead.
 */
#include "engine/ui/PersistentCall.h"

#include <stdexcept>

#include "engine/core/Json.h"
#include "engine/scene/FieldVisitor.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/UIActions.h"

namespace engine {

// Any JSON value, kept as written (an action's argument).
template <>
struct FieldCodec<engine::Json> {
  static void Read(const engine::Json& j, engine::Json& v, LoadContext&) { v = j; }
  static void Write(const engine::Json& v, engine::Json& out) { out = v; }
};

namespace {
const engine::Json kNoArgument;

std::string KnownActions() {
  std::string out;
  for (auto& name : UIActions::Names()) out += (out.empty() ? "" : ", ") + name;
  return out;
}
}  // namespace

void PersistentCall::DeclareFields(FieldVisitor& v) {
  v.Field("target", target);
  v.Field("call", call);
  // The visitor gets a mutable copy because the stored argument is shared and const; after a read,
  // SetArgument replaces it.
  engine::Json value = argument();
  v.Field("argument", value);
  if (!v.reading()) return;
  SetArgument(value);
  // Without a context the values are still stored, but there is nowhere to report errors, so the
  // checks are skipped.
  if (!v.context()) return;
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
  std::string problem = UIActions::CheckArgument(entry->argument, argument());
  if (!problem.empty()) ctx.Error(call + ": " + problem);
}

const engine::Json& PersistentCall::argument() const { return argument_ ? *argument_ : kNoArgument; }

void PersistentCall::SetArgument(const engine::Json& value) {
  // An explicit null and a missing argument end up the same: no stored value, and argument()
  // returns kNoArgument.
  argument_ = value.is_null() ? nullptr : std::make_shared<const engine::Json>(value);
}

void PersistentCall::ReadList(const engine::Json& j, std::vector<PersistentCall>& calls, LoadContext& ctx) {
  FieldCodec<std::vector<PersistentCall>>::Read(j, calls, ctx);
}

void PersistentCall::WriteList(const std::vector<PersistentCall>& calls, engine::Json& out) {
  FieldCodec<std::vector<PersistentCall>>::Write(calls, out);
}

void PersistentCall::Run(SceneObject* self) const {
  const UIActions::Entry* entry = UIActions::Find(call);
  if (!entry) throw std::runtime_error("'" + call + "' is not an action");
  SceneObject* on = self;
  // Id 0 means no target was set. A target that was set but no longer resolves throws rather than
  // falling back to self.
  if (target.id() != 0) {
    on = target.get();
    if (!on) throw std::runtime_error(call + ": its target object has been destroyed");
  }
  if (!on) throw std::runtime_error(call + ": no object to run on");
  entry->action(*on, argument());
}

}  // namespace engine
