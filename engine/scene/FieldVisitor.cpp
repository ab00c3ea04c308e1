/*
 * Moves field values between JSON and objects. On reading, a member is looked up and its name
 * noted, its kind is checked and its value converted, and members whose names were not noted can
 * then be reported as unknown, which therefore has to come after the fields are declared. Problems
 * go to the load context, and a codec here that refuses a value leaves the old one in place. On
 * writing, a slot is made first and then filled.
 */
#include "engine/scene/FieldVisitor.h"

#include "engine/core/Json.h"
#include "engine/scene/SceneObject.h"

namespace engine {

void DataAsset::DeclareFields(FieldVisitor&) {}

// The default refuses the bytes and changes nothing in the asset. The problem pointer must not be
// null.
bool Asset::TakeLateFile(std::string, const std::string& file, std::string* problem) {
  *problem = file + ": a " + std::string(TypeName()) + " cannot wait for its file";
  return false;
}

// Null means the member is absent or the input is no object; neither is reported here. The pointer
// leads into the input document, so it is good only while that stays unchanged.
const engine::Json* FieldVisitor::Take(std::string_view name) {
  if (!in_->is_object()) return nullptr;
  std::string key(name);
  auto it = in_->find(key);
  if (it == in_->end()) return nullptr;
  // Noted before the value is checked, so a member of the wrong kind is not also reported as
  // unknown.
  seen_.insert(std::move(key));
  return &*it;
}

// A missing member is created, and the caller fills it through the reference.
engine::Json& FieldVisitor::Slot(std::string_view name) { return (*out_)[std::string(name)]; }

// Reads first, then checks the inclusive range. A value outside it is reported but stays in the
// field.
void FieldVisitor::Field(std::string_view name, int& value, int lowest, int highest) {
  const size_t before = context_ ? context_->ErrorCount() : 0;
  Field(name, value);
  // An absent member keeps its default unchecked, and one that already failed to read is not
  // reported twice. Testing in_ first matters, since context_ may be null when nothing is being
  // read.
  if (!in_ || !seen_.count(std::string(name)) || context_->ErrorCount() != before) return;
  if (value >= lowest && value <= highest) return;
  // The error is raised between push and pop so that it is tied to this field; the two must stay
  // paired.
  context_->PushField(name);
  context_->Error(std::to_string(value) + " is outside the range " + std::to_string(lowest) + " to " +
                  std::to_string(highest));
  context_->PopField();
}

void FieldVisitor::ReportUnknown() {
  if (!in_ || !in_->is_object()) return;
  for (auto it = in_->begin(); it != in_->end(); ++it) {
    if (seen_.count(it.key())) continue;
    context_->PushField(it.key());
    context_->Error("unknown field");
    context_->PopField();
  }
}

namespace detail {

std::string IndexField(size_t index) {
  std::string field = "[";
  field += std::to_string(index);
  field += ']';
  return field;
}

// Words for the "got" half of a message: 5 where a bool belongs gives "expected true or false, got
// a whole number".
std::string JsonKind(const engine::Json& j) {
  switch (j.type()) {
    case engine::Json::value_t::null: return "null";
    case engine::Json::value_t::boolean: return "true or false";
    case engine::Json::value_t::number_integer:
    case engine::Json::value_t::number_unsigned: return "a whole number";
    case engine::Json::value_t::number_float: return "a number";
    case engine::Json::value_t::string: return "a string";
    case engine::Json::value_t::array: return "a list";
    case engine::Json::value_t::object: return "an object";
    default: return "something else";
  }
}

void TypeError(LoadContext& ctx, const char* expected, const engine::Json& got) {
  ctx.Error(std::string("expected ") + expected + ", got " + JsonKind(got));
}

bool IsNull(const engine::Json& j) { return j.is_null(); }
bool IsObject(const engine::Json& j) { return j.is_object(); }

bool ReadBool(const engine::Json& j, bool& v, LoadContext& ctx) {
  if (j.is_boolean()) {
    v = j.get<bool>();
    return true;
  }
  TypeError(ctx, "true or false", j);
  return false;
}

bool ReadInteger(const engine::Json& j, int64_t min, uint64_t max, int64_t& v, LoadContext& ctx) {
  // Goes by the JSON kind, not the value, so 3.0 is refused.
  if (!j.is_number_integer()) {
    TypeError(ctx, "a whole number", j);
    return false;
  }
  auto n = j.get<int64_t>();
  // Only a positive n is compared as unsigned: -1 would turn into 18446744073709551615 and fail a
  // max of 127 even where min allows it.
  if (n < min || (n > 0 && uint64_t(n) > max)) {
    ctx.Error("number " + std::to_string(n) + " is out of range");
    return false;
  }
  v = n;
  return true;
}

bool ReadNumber(const engine::Json& j, double& v, LoadContext& ctx) {
  // Whole numbers pass too: 2 reads as 2.0.
  if (j.is_number()) {
    v = j.get<double>();
    return true;
  }
  TypeError(ctx, "a number", j);
  return false;
}

bool ReadString(const engine::Json& j, std::string& v, LoadContext& ctx) {
  if (j.is_string()) {
    v = j.get<std::string>();
    return true;
  }
  TypeError(ctx, "a string", j);
  return false;
}

bool ReadNameOrNumber(const engine::Json& j, std::string& name, int64_t& number, bool& isNumber, LoadContext& ctx) {
  // Set even on failure; on success it tells which of name and number was filled, the other being
  // untouched.
  isNumber = j.is_number_integer();
  if (isNumber) {
    number = j.get<int64_t>();
    return true;
  }
  if (!j.is_string()) {
    TypeError(ctx, "a name", j);
    return false;
  }
  name = j.get<std::string>();
  return true;
}

bool ListSize(const engine::Json& j, size_t& size) {
  // Reports nothing, so the caller has to when a list was required.
  if (!j.is_array()) return false;
  size = j.size();
  return true;
}

// The index must be below the size from ListSize, as this access is not checked.
const engine::Json& Item(const engine::Json& list, size_t index) { return list[index]; }

bool IsPair(const engine::Json& j) { return j.is_array() && j.size() == 2; }

void ForEachMember(const engine::Json& object, const std::function<void(const std::string&, const engine::Json&)>& f) {
  for (auto it = object.begin(); it != object.end(); ++it) f(it.key(), it.value());
}

namespace {
// Accepts an object with a string under the key, such as {"ref": "UIRoot/ok"}, and ignores other
// members. Other shapes give false without an error and leave path alone.
bool PathOf(const engine::Json& j, const char* key, std::string& path) {
  if (!j.is_object()) return false;
  auto it = j.find(key);
  if (it == j.end() || !it->is_string()) return false;
  path = it->get<std::string>();
  return true;
}
}  // namespace

bool RefPath(const engine::Json& j, std::string& path) { return PathOf(j, "ref", path); }
bool AssetPath(const engine::Json& j, std::string& path) { return PathOf(j, "asset", path); }

void WriteNull(engine::Json& out) { out = nullptr; }
void WriteBool(engine::Json& out, bool v) { out = v; }
void WriteInteger(engine::Json& out, int64_t v) { out = v; }
void WriteUnsigned(engine::Json& out, uint64_t v) { out = v; }
void WriteNumber(engine::Json& out, double v) { out = v; }
void WriteString(engine::Json& out, std::string_view v) { out = std::string(v); }
// The inner braces are one key and value pair, so this makes an object that RefPath can read back,
// not a list.
void WriteRef(engine::Json& out, const std::string& path) { out = engine::Json{{"ref", path}}; }
void WriteAsset(engine::Json& out, const std::string& path) { out = engine::Json{{"asset", path}}; }

void MakeList(engine::Json& out) { out = engine::Json::array(); }

// Appending again may move the items, so fill the returned one before adding the next.
engine::Json& Append(engine::Json& list) {
  list.push_back(nullptr);
  return list.back();
}

void MakeObject(engine::Json& out) { out = engine::Json::object(); }
engine::Json& Member(engine::Json& object, const std::string& key) { return object[key]; }

SceneObject* ResolveObjectRef(const std::string& path, LoadContext& ctx) {
  // With no resolver set, the reference fails just like an unknown path, with an error and null.
  SceneObject* target = ctx.resolvePath ? ctx.resolvePath(path) : nullptr;
  if (!target) ctx.Error("no object at path '" + path + "'");
  return target;
}

std::string RefTargetPath(const SceneObject* object) { return object ? object->GetPath() : std::string(); }
std::string RefTargetPath(const Component* component) {
  // A null component gives an empty path, but one passed here must be attached to an object.
  return component ? component->sceneObject()->GetPath() : std::string();
}

// The first match in the object's component order wins. The object must not be null.
Object* ComponentOn(SceneObject* object, const std::function<bool(Object*)>& matches) {
  for (auto& c : object->components())
    if (matches(c.get())) return c.get();
  return nullptr;
}

}  // namespace detail

void FieldCodec<Vector2>::Read(const engine::Json& j, Vector2& v, LoadContext& ctx) {
  if (j.is_array() && j.size() == 2 && j[0].is_number() && j[1].is_number()) v = {j[0].get<float>(), j[1].get<float>()};
  else detail::TypeError(ctx, "[x, y]", j);
}

void FieldCodec<Vector3>::Read(const engine::Json& j, Vector3& v, LoadContext& ctx) {
  bool ok = j.is_array() && (j.size() == 2 || j.size() == 3);
  // Starts only when the size fits and stops at the first item that is not a number. Two items are
  // enough: [3, 4] becomes (3, 4, 0).
  for (size_t i = 0; ok && i < j.size(); ++i) ok = j[i].is_number();
  if (ok) v = {j[0].get<float>(), j[1].get<float>(), j.size() == 3 ? j[2].get<float>() : 0.0f};
  else detail::TypeError(ctx, "[x, y, z]", j);
}

void FieldCodec<Vector2>::Write(const Vector2& v, engine::Json& out) { out = engine::Json::array({v.x, v.y}); }
void FieldCodec<Vector3>::Write(const Vector3& v, engine::Json& out) { out = engine::Json::array({v.x, v.y, v.z}); }
// Written as text whichever form it was read from.
void FieldCodec<Color>::Write(const Color& v, engine::Json& out) { out = v.ToHex(); }

void FieldCodec<Color>::Read(const engine::Json& j, Color& v, LoadContext& ctx) {
  if (j.is_string()) {
    auto c = Color::FromHex(j.get<std::string>());
    if (c) v = *c;
    else ctx.Error("'" + j.get<std::string>() + "' is not a colour (#RRGGBB or #RRGGBBAA)");
    return;
  }
  if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
    // Alpha starts at 1, so [1, 0.5, 0] is opaque. Channels gather here first, so a bad last item
    // leaves the colour unchanged.
    float ch[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < j.size(); ++i) {
      if (!j[i].is_number()) {
        detail::TypeError(ctx, "a colour", j);
        return;
      }
      ch[i] = j[i].get<float>();
    }
    v = Color(ch[0], ch[1], ch[2], ch[3]);
    return;
  }
  detail::TypeError(ctx, "a colour (#RRGGBB or [r, g, b, a])", j);
}

}  // namespace engine
