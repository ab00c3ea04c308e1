#pragma once

#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Json.h"

#include "engine/assets/Asset.h"
#include "engine/core/Color.h"
#include "engine/core/Enum.h"
#include "engine/core/OrderedMap.h"
#include "engine/core/Vector3.h"
#include "engine/scene/FieldCodecFwd.h"
#include "engine/scene/LoadContext.h"
#include "engine/scene/Ref.h"

namespace engine {

class FieldVisitor;
class SceneObject;
class Component;

// FieldCodec<T> (declared in FieldCodecFwd.h) is specialised below for
// numbers, strings, enums, vectors, colours, lists, maps, records,
// references and assets.

// A component's or record's editor-set fields, declared once:
//   void DeclareFields(engine::FieldVisitor& v) override {
//     Base::DeclareFields(v);
//     v.Field("startingClientCount", startingClientCount);
//   }
// The same declaration fills the fields from data (reporting every unknown,
// mistyped or unresolved value) and writes them out.
class FieldVisitor {
 public:
  // Reads from a JSON object of field values.
  FieldVisitor(const engine::Json& fields, LoadContext& context) : in_(&fields), context_(&context) {}
  // Writes into a JSON object.
  explicit FieldVisitor(engine::Json& out) : out_(&out) {}

  bool reading() const { return in_ != nullptr; }
  LoadContext* context() const { return context_; }

  template <class T>
  void Field(std::string_view name, T& value) {
    if (in_) {
      if (!in_->is_object()) return;
      auto it = in_->find(std::string(name));
      if (it == in_->end()) return;  // the construction default stays
      seen_.insert(std::string(name));
      context_->PushField(name);
      FieldCodec<T>::Read(*it, value, *context_);
      context_->PopField();
    } else if (out_) {
      (*out_)[std::string(name)] = FieldCodec<T>::Write(value);
    }
  }

  // Reports every input key that no Field call took.
  void ReportUnknown() {
    if (!in_ || !in_->is_object()) return;
    for (auto it = in_->begin(); it != in_->end(); ++it) {
      if (seen_.count(it.key())) continue;
      context_->PushField(it.key());
      context_->Error("unknown field");
      context_->PopField();
    }
  }

 private:
  const engine::Json* in_ = nullptr;
  engine::Json* out_ = nullptr;
  LoadContext* context_ = nullptr;
  std::set<std::string> seen_;
};

namespace detail {
std::string JsonKind(const engine::Json& j);
// "[3]", the field path of a list element. Out of line: g++ 12 at -O2 warns
// falsely (-Wrestrict) about the literal + std::string&& chain inlined here.
std::string IndexField(size_t index);
void TypeError(LoadContext& ctx, const char* expected, const engine::Json& got);

template <class T, class = void>
struct HasDeclareFields : std::false_type {};
template <class T>
struct HasDeclareFields<T, std::void_t<decltype(std::declval<T&>().DeclareFields(std::declval<FieldVisitor&>()))>>
    : std::true_type {};

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
}  // namespace detail

template <>
struct FieldCodec<bool> {
  static void Read(const engine::Json& j, bool& v, LoadContext& ctx) {
    if (j.is_boolean()) v = j.get<bool>();
    else detail::TypeError(ctx, "true or false", j);
  }
  static engine::Json Write(const bool& v) { return v; }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static void Read(const engine::Json& j, T& v, LoadContext& ctx) {
    if (j.is_number_integer()) {
      auto n = j.get<int64_t>();
      if (n < int64_t(std::numeric_limits<T>::min()) || (n > 0 && uint64_t(n) > uint64_t(std::numeric_limits<T>::max())))
        ctx.Error("number " + std::to_string(n) + " is out of range");
      else
        v = T(n);
    } else {
      detail::TypeError(ctx, "a whole number", j);
    }
  }
  static engine::Json Write(const T& v) { return v; }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  static void Read(const engine::Json& j, T& v, LoadContext& ctx) {
    if (j.is_number()) v = j.get<T>();
    else detail::TypeError(ctx, "a number", j);
  }
  static engine::Json Write(const T& v) { return v; }
};

template <>
struct FieldCodec<std::string> {
  static void Read(const engine::Json& j, std::string& v, LoadContext& ctx) {
    if (j.is_string()) v = j.get<std::string>();
    else detail::TypeError(ctx, "a string", j);
  }
  static engine::Json Write(const std::string& v) { return v; }
};

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E> && HasEnumTraits<E>::value>> {
  static void Read(const engine::Json& j, E& v, LoadContext& ctx) {
    if (j.is_number_integer()) {
      v = E(j.get<int64_t>());
      return;
    }
    if (!j.is_string()) {
      detail::TypeError(ctx, "a name", j);
      return;
    }
    const std::string& name = j.get_ref<const std::string&>();
    if (auto parsed = EnumParse<E>(name)) {
      v = *parsed;
      return;
    }
    // Appended piece by piece: g++ 12 at -O2 warns falsely (-Wrestrict)
    // about a literal + std::string&& chain here.
    std::string message = "'";
    message += name;
    message += "' is not a ";
    message += EnumTypeName<E>();
    ctx.Error(message);
  }
  static engine::Json Write(const E& v) { return EnumName(v); }
};

template <>
struct FieldCodec<Vector2> {
  static void Read(const engine::Json& j, Vector2& v, LoadContext& ctx);
  static engine::Json Write(const Vector2& v) { return engine::Json::array({v.x, v.y}); }
};

template <>
struct FieldCodec<Vector3> {
  static void Read(const engine::Json& j, Vector3& v, LoadContext& ctx);
  static engine::Json Write(const Vector3& v) { return engine::Json::array({v.x, v.y, v.z}); }
};

template <>
struct FieldCodec<Color> {
  static void Read(const engine::Json& j, Color& v, LoadContext& ctx);
  static engine::Json Write(const Color& v) { return v.ToHex(); }
};

template <class T>
struct FieldCodec<std::vector<T>> {
  static void Read(const engine::Json& j, std::vector<T>& v, LoadContext& ctx) {
    if (!j.is_array()) {
      detail::TypeError(ctx, "a list", j);
      return;
    }
    v.clear();
    v.resize(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
      ctx.PushField(detail::IndexField(i));
      FieldCodec<T>::Read(j[i], v[i], ctx);
      ctx.PopField();
    }
  }
  static engine::Json Write(const std::vector<T>& v) {
    auto out = engine::Json::array();
    for (auto& e : v) out.push_back(FieldCodec<T>::Write(e));
    return out;
  }
};

template <class T, size_t N>
struct FieldCodec<std::array<T, N>> {
  static void Read(const engine::Json& j, std::array<T, N>& v, LoadContext& ctx) {
    if (!j.is_array() || j.size() != N) {
      ctx.Error("expected a list of " + std::to_string(N) + " values, got " + detail::JsonKind(j));
      return;
    }
    for (size_t i = 0; i < N; ++i) {
      ctx.PushField(detail::IndexField(i));
      FieldCodec<T>::Read(j[i], v[i], ctx);
      ctx.PopField();
    }
  }
  static engine::Json Write(const std::array<T, N>& v) {
    auto out = engine::Json::array();
    for (auto& e : v) out.push_back(FieldCodec<T>::Write(e));
    return out;
  }
};

// Maps keep their authored order. String keys are a JSON object; any other
// key type a list of [key, value] pairs.
template <class K, class V, class H>
struct FieldCodec<OrderedMap<K, V, H>> {
  static void Read(const engine::Json& j, OrderedMap<K, V, H>& m, LoadContext& ctx) {
    m.clear();
    if constexpr (std::is_same_v<K, std::string>) {
      if (!j.is_object()) {
        detail::TypeError(ctx, "an object of named entries", j);
        return;
      }
      for (auto it = j.begin(); it != j.end(); ++it) {
        ctx.PushField("[" + it.key() + "]");
        V value{};
        FieldCodec<V>::Read(it.value(), value, ctx);
        if (!m.insert(it.key(), std::move(value))) ctx.Error("duplicate key");
        ctx.PopField();
      }
    } else {
      if (!j.is_array()) {
        detail::TypeError(ctx, "a list of [key, value] pairs", j);
        return;
      }
      for (size_t i = 0; i < j.size(); ++i) {
        ctx.PushField(detail::IndexField(i));
        if (!j[i].is_array() || j[i].size() != 2) {
          ctx.Error("expected a [key, value] pair, got " + detail::JsonKind(j[i]));
        } else {
          K key{};
          V value{};
          size_t before = ctx.ErrorCount();
          FieldCodec<K>::Read(j[i][0], key, ctx);
          FieldCodec<V>::Read(j[i][1], value, ctx);
          if (ctx.ErrorCount() == before && !m.insert(key, std::move(value))) ctx.Error("duplicate key");
        }
        ctx.PopField();
      }
    }
  }
  static engine::Json Write(const OrderedMap<K, V, H>& m) {
    if constexpr (std::is_same_v<K, std::string>) {
      auto out = engine::Json::object();
      for (auto& [k, v] : m) out[k] = FieldCodec<V>::Write(v);
      return out;
    } else {
      auto out = engine::Json::array();
      for (auto& [k, v] : m) out.push_back(engine::Json::array({FieldCodec<K>::Write(k), FieldCodec<V>::Write(v)}));
      return out;
    }
  }
};

// A nested record (PerkData, SceneToLoad): a plain type with DeclareFields.
template <class T>
struct FieldCodec<T, std::enable_if_t<detail::HasDeclareFields<T>::value && !std::is_base_of_v<Object, T> &&
                                      !std::is_base_of_v<Asset, T>>> {
  static void Read(const engine::Json& j, T& v, LoadContext& ctx) {
    if (!j.is_object()) {
      detail::TypeError(ctx, "an object of fields", j);
      return;
    }
    FieldVisitor visitor(j, ctx);
    v.DeclareFields(visitor);
    visitor.ReportUnknown();
  }
  static engine::Json Write(const T& v) {
    engine::Json out = engine::Json::object();
    FieldVisitor visitor(out);
    const_cast<T&>(v).DeclareFields(visitor);
    return out;
  }
};

namespace detail {
// Resolves {"ref": "path"} to the object at that path in the batch being built.
SceneObject* ResolveObjectRef(const engine::Json& j, LoadContext& ctx, std::string* path);
Object* ComponentOn(SceneObject* object, const std::function<bool(Object*)>& matches);
}  // namespace detail

// {"ref": "Card/closeButton"}: an object, or a component of the field's type
// on that object, inside the same template (or scene).
template <class T>
struct FieldCodec<Ref<T>> {
  static void Read(const engine::Json& j, Ref<T>& v, LoadContext& ctx) {
    if (j.is_null()) {
      v = nullptr;
      return;
    }
    if (!j.is_object() || !j.contains("ref") || !j["ref"].is_string()) {
      detail::TypeError(ctx, "a reference {\"ref\": \"path\"}", j);
      return;
    }
    std::string location = ctx.FieldPath();
    std::string file = ctx.file, objectPath = ctx.objectPath;
    // Runs once the file's objects all exist, with the file's own resolver.
    ctx.Defer([&v, j, &ctx, location, file, objectPath] {
      std::string savedFile = ctx.file, savedPath = ctx.objectPath;
      ctx.file = file;
      ctx.objectPath = objectPath;
      ctx.PushField(location);
      std::string path;
      if (SceneObject* target = detail::ResolveObjectRef(j, ctx, &path)) {
        if constexpr (std::is_same_v<T, SceneObject>) {
          v = target;
        } else {
          Object* found = detail::ComponentOn(target, [](Object* o) { return dynamic_cast<T*>(o) != nullptr; });
          if (found) v = dynamic_cast<T*>(found);
          else ctx.Error("'" + path + "' has no component of the field's type");
        }
      }
      ctx.PopField();
      ctx.file = savedFile;
      ctx.objectPath = savedPath;
    });
  }
  static engine::Json Write(const Ref<T>& v);
};

// {"asset": "perks/Kindness"}: a data asset, atlas, image or clip by path.
template <class T>
struct FieldCodec<T*, std::enable_if_t<std::is_base_of_v<Asset, T>>> {
  static void Read(const engine::Json& j, T*& v, LoadContext& ctx) {
    if (j.is_null()) {
      v = nullptr;
      return;
    }
    if (!j.is_object() || !j.contains("asset") || !j["asset"].is_string()) {
      detail::TypeError(ctx, "an asset {\"asset\": \"path\"}", j);
      return;
    }
    std::string path = j["asset"].get<std::string>();
    Asset* asset = ctx.LoadAsset(path);
    if (!asset) return;
    v = dynamic_cast<T*>(asset);
    if (!v) ctx.Error("'" + path + "' is a " + std::string(asset->TypeName()) + ", not the field's type");
  }
  static engine::Json Write(T* const& v) {
    if (!v) return nullptr;
    return engine::Json{{"asset", v->path()}};
  }
};

}  // namespace engine

#include "engine/scene/SceneObject.h"

template <class T>
engine::Json engine::FieldCodec<engine::Ref<T>>::Write(const engine::Ref<T>& v) {
  T* target = v.get();
  if (!target) return nullptr;
  if constexpr (std::is_same_v<T, SceneObject>) return engine::Json{{"ref", target->GetPath()}};
  else if constexpr (std::is_base_of_v<Component, T>) return engine::Json{{"ref", target->sceneObject()->GetPath()}};
  else {
    auto* c = dynamic_cast<Component*>(target);
    return c ? engine::Json{{"ref", c->sceneObject()->GetPath()}} : engine::Json(nullptr);
  }
}
