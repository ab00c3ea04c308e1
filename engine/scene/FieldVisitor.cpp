#include "engine/scene/FieldVisitor.h"

#include "engine/scene/SceneObject.h"

namespace engine {

void DataAsset::DeclareFields(FieldVisitor&) {}

namespace detail {

std::string IndexField(size_t index) {
  std::string field = "[";
  field += std::to_string(index);
  field += ']';
  return field;
}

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

SceneObject* ResolveObjectRef(const engine::Json& j, LoadContext& ctx, std::string* path) {
  *path = j["ref"].get<std::string>();
  SceneObject* target = ctx.resolvePath ? ctx.resolvePath(*path) : nullptr;
  if (!target) ctx.Error("no object at path '" + *path + "'");
  return target;
}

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
  for (size_t i = 0; ok && i < j.size(); ++i) ok = j[i].is_number();
  if (ok) v = {j[0].get<float>(), j[1].get<float>(), j.size() == 3 ? j[2].get<float>() : 0.0f};
  else detail::TypeError(ctx, "[x, y, z]", j);
}

void FieldCodec<Color>::Read(const engine::Json& j, Color& v, LoadContext& ctx) {
  if (j.is_string()) {
    auto c = Color::FromHex(j.get<std::string>());
    if (c) v = *c;
    else ctx.Error("'" + j.get<std::string>() + "' is not a colour (#RRGGBB or #RRGGBBAA)");
    return;
  }
  if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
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
