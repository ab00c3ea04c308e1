#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Enum.h"
#include "engine/core/OrderedMap.h"
#include "engine/core/Vector3.h"
#include "engine/scene/Asset.h"
#include "engine/scene/Component.h"
#include "engine/scene/FieldCodecFwd.h"
#include "engine/scene/LoadContext.h"
#include "engine/scene/Ref.h"

namespace engine {

class FieldVisitor;
class SceneObject;
class Component;

// FieldCodec<T> (declared in FieldCodecFwd.h) is specialised below for
// numbers, strings, enums, vectors, colours, lists, maps, records,
// references and assets. A codec has two functions:
//   static void Read(const engine::Json& j, T& v, LoadContext& ctx);
//   static void Write(const T& v, engine::Json& out);
// The JSON values are touched only through the functions of namespace
// detail below, so this header (included by every source that declares
// fields) does without the JSON library.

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
      const engine::Json* j = Take(name);
      if (!j) return;  // the construction default stays
      context_->PushField(name);
      FieldCodec<T>::Read(*j, value, *context_);
      context_->PopField();
    } else if (out_) {
      FieldCodec<T>::Write(value, Slot(name));
    }
  }

  // A whole number an editor may set only within [lowest, highest]: one
  // outside is a load error naming the field, so play never meets a count
  // or a score it cannot handle (an overflow, an empty game).
  void Field(std::string_view name, int& value, int lowest, int highest);

  // Reports every input key that no Field call took.
  void ReportUnknown();

 private:
  // The input value of a field, marked as taken; null when it is absent.
  const engine::Json* Take(std::string_view name);
  // The output value of a field, created null.
  engine::Json& Slot(std::string_view name);

  const engine::Json* in_ = nullptr;
  engine::Json* out_ = nullptr;
  LoadContext* context_ = nullptr;
  std::set<std::string> seen_;
};

// The JSON values the codecs read and write, out of line.
namespace detail {
std::string JsonKind(const engine::Json& j);
// "[3]", the field path of a list element. Out of line: g++ 12 at -O2 warns
// falsely (-Wrestrict) about the literal + std::string&& chain inlined here.
std::string IndexField(size_t index);
void TypeError(LoadContext& ctx, const char* expected, const engine::Json& got);

bool IsNull(const engine::Json& j);
bool IsObject(const engine::Json& j);
// Each of these reports a value of another kind and then returns false.
bool ReadBool(const engine::Json& j, bool& v, LoadContext& ctx);
bool ReadInteger(const engine::Json& j, int64_t min, uint64_t max, int64_t& v, LoadContext& ctx);
bool ReadNumber(const engine::Json& j, double& v, LoadContext& ctx);
bool ReadString(const engine::Json& j, std::string& v, LoadContext& ctx);
// An enum's value: a whole number (number set, true) or a name (name set,
// true); anything else is reported.
bool ReadNameOrNumber(const engine::Json& j, std::string& name, int64_t& number, bool& isNumber, LoadContext& ctx);
// The size of a list; false for a value that is not one.
bool ListSize(const engine::Json& j, size_t& size);
const engine::Json& Item(const engine::Json& list, size_t index);
bool IsPair(const engine::Json& j);
void ForEachMember(const engine::Json& object, const std::function<void(const std::string&, const engine::Json&)>& f);
// The path of {"ref": "path"} or {"asset": "path"}; false for anything else.
bool RefPath(const engine::Json& j, std::string& path);
bool AssetPath(const engine::Json& j, std::string& path);

void WriteNull(engine::Json& out);
void WriteBool(engine::Json& out, bool v);
void WriteInteger(engine::Json& out, int64_t v);
void WriteUnsigned(engine::Json& out, uint64_t v);
void WriteNumber(engine::Json& out, double v);
void WriteString(engine::Json& out, std::string_view v);
void WriteRef(engine::Json& out, const std::string& path);
void WriteAsset(engine::Json& out, const std::string& path);
// Makes out an empty list and returns a new null element at its end.
void MakeList(engine::Json& out);
engine::Json& Append(engine::Json& list);
// Makes out an empty object and returns the (null) value of a new member.
void MakeObject(engine::Json& out);
engine::Json& Member(engine::Json& object, const std::string& key);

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
  static void Read(const engine::Json& j, bool& v, LoadContext& ctx) { detail::ReadBool(j, v, ctx); }
  static void Write(const bool& v, engine::Json& out) { detail::WriteBool(out, v); }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static void Read(const engine::Json& j, T& v, LoadContext& ctx) {
    int64_t n = 0;
    if (detail::ReadInteger(j, int64_t(std::numeric_limits<T>::min()), uint64_t(std::numeric_limits<T>::max()), n, ctx))
      v = T(n);
  }
  static void Write(const T& v, engine::Json& out) {
    if constexpr (std::is_signed_v<T>) detail::WriteInteger(out, v);
    else detail::WriteUnsigned(out, v);
  }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  static void Read(const engine::Json& j, T& v, LoadContext& ctx) {
    double n = 0;
    if (detail::ReadNumber(j, n, ctx)) v = T(n);
  }
  static void Write(const T& v, engine::Json& out) { detail::WriteNumber(out, v); }
};

template <>
struct FieldCodec<std::string> {
  static void Read(const engine::Json& j, std::string& v, LoadContext& ctx) { detail::ReadString(j, v, ctx); }
  static void Write(const std::string& v, engine::Json& out) { detail::WriteString(out, v); }
};

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E> && HasEnumTraits<E>::value>> {
  static void Read(const engine::Json& j, E& v, LoadContext& ctx) {
    std::string name;
    int64_t number = 0;
    bool isNumber = false;
    if (!detail::ReadNameOrNumber(j, name, number, isNumber, ctx)) return;
    if (isNumber) {
      v = E(number);
      return;
    }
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
  static void Write(const E& v, engine::Json& out) { detail::WriteString(out, EnumName(v)); }
};

template <>
struct FieldCodec<Vector2> {
  static void Read(const engine::Json& j, Vector2& v, LoadContext& ctx);
  static void Write(const Vector2& v, engine::Json& out);
};

template <>
struct FieldCodec<Vector3> {
  static void Read(const engine::Json& j, Vector3& v, LoadContext& ctx);
  static void Write(const Vector3& v, engine::Json& out);
};

template <>
struct FieldCodec<Color> {
  static void Read(const engine::Json& j, Color& v, LoadContext& ctx);
  static void Write(const Color& v, engine::Json& out);
};

template <class T>
struct FieldCodec<std::vector<T>> {
  static void Read(const engine::Json& j, std::vector<T>& v, LoadContext& ctx) {
    size_t size = 0;
    if (!detail::ListSize(j, size)) {
      detail::TypeError(ctx, "a list", j);
      return;
    }
    v.clear();
    v.resize(size);
    for (size_t i = 0; i < size; ++i) {
      ctx.PushField(detail::IndexField(i));
      FieldCodec<T>::Read(detail::Item(j, i), v[i], ctx);
      ctx.PopField();
    }
  }
  static void Write(const std::vector<T>& v, engine::Json& out) {
    detail::MakeList(out);
    for (auto& e : v) FieldCodec<T>::Write(e, detail::Append(out));
  }
};

template <class T, size_t N>
struct FieldCodec<std::array<T, N>> {
  static void Read(const engine::Json& j, std::array<T, N>& v, LoadContext& ctx) {
    size_t size = 0;
    if (!detail::ListSize(j, size) || size != N) {
      ctx.Error("expected a list of " + std::to_string(N) + " values, got " + detail::JsonKind(j));
      return;
    }
    for (size_t i = 0; i < N; ++i) {
      ctx.PushField(detail::IndexField(i));
      FieldCodec<T>::Read(detail::Item(j, i), v[i], ctx);
      ctx.PopField();
    }
  }
  static void Write(const std::array<T, N>& v, engine::Json& out) {
    detail::MakeList(out);
    for (auto& e : v) FieldCodec<T>::Write(e, detail::Append(out));
  }
};

// Maps keep their authored order. String keys are a JSON object; any other
// key type a list of [key, value] pairs.
template <class K, class V, class H>
struct FieldCodec<OrderedMap<K, V, H>> {
  static void Read(const engine::Json& j, OrderedMap<K, V, H>& m, LoadContext& ctx) {
    m.clear();
    if constexpr (std::is_same_v<K, std::string>) {
      if (!detail::IsObject(j)) {
        detail::TypeError(ctx, "an object of named entries", j);
        return;
      }
      detail::ForEachMember(j, [&](const std::string& key, const engine::Json& item) {
        ctx.PushField("[" + key + "]");
        V value{};
        FieldCodec<V>::Read(item, value, ctx);
        if (!m.insert(key, std::move(value))) ctx.Error("duplicate key");
        ctx.PopField();
      });
    } else {
      size_t size = 0;
      if (!detail::ListSize(j, size)) {
        detail::TypeError(ctx, "a list of [key, value] pairs", j);
        return;
      }
      for (size_t i = 0; i < size; ++i) {
        ctx.PushField(detail::IndexField(i));
        const engine::Json& pair = detail::Item(j, i);
        if (!detail::IsPair(pair)) {
          ctx.Error("expected a [key, value] pair, got " + detail::JsonKind(pair));
        } else {
          K key{};
          V value{};
          size_t before = ctx.ErrorCount();
          FieldCodec<K>::Read(detail::Item(pair, 0), key, ctx);
          FieldCodec<V>::Read(detail::Item(pair, 1), value, ctx);
          if (ctx.ErrorCount() == before && !m.insert(key, std::move(value))) ctx.Error("duplicate key");
        }
        ctx.PopField();
      }
    }
  }
  static void Write(const OrderedMap<K, V, H>& m, engine::Json& out) {
    if constexpr (std::is_same_v<K, std::string>) {
      detail::MakeObject(out);
      for (auto& [k, v] : m) FieldCodec<V>::Write(v, detail::Member(out, k));
    } else {
      detail::MakeList(out);
      for (auto& [k, v] : m) {
        engine::Json& pair = detail::Append(out);
        detail::MakeList(pair);
        FieldCodec<K>::Write(k, detail::Append(pair));
        FieldCodec<V>::Write(v, detail::Append(pair));
      }
    }
  }
};

// A nested record (PerkData, SceneToLoad): a plain type with DeclareFields.
template <class T>
struct FieldCodec<T, std::enable_if_t<detail::HasDeclareFields<T>::value && !std::is_base_of_v<Object, T> &&
                                      !std::is_base_of_v<Asset, T>>> {
  static void Read(const engine::Json& j, T& v, LoadContext& ctx) {
    if (!detail::IsObject(j)) {
      detail::TypeError(ctx, "an object of fields", j);
      return;
    }
    FieldVisitor visitor(j, ctx);
    v.DeclareFields(visitor);
    visitor.ReportUnknown();
  }
  static void Write(const T& v, engine::Json& out) {
    detail::MakeObject(out);
    FieldVisitor visitor(out);
    const_cast<T&>(v).DeclareFields(visitor);
  }
};

namespace detail {
// The object at a reference's path in the batch being built (reported when
// there is none).
SceneObject* ResolveObjectRef(const std::string& path, LoadContext& ctx);
Object* ComponentOn(SceneObject* object, const std::function<bool(Object*)>& matches);
// The path of the object a referenced object or component is on; empty for
// an object of another kind.
std::string RefTargetPath(const SceneObject* object);
std::string RefTargetPath(const Component* component);
}  // namespace detail

// {"ref": "Card/closeButton"}: an object, or a component of the field's type
// on that object, inside the same template (or scene).
template <class T>
struct FieldCodec<Ref<T>> {
  static void Read(const engine::Json& j, Ref<T>& v, LoadContext& ctx) {
    if (detail::IsNull(j)) {
      v = nullptr;
      return;
    }
    std::string path;
    if (!detail::RefPath(j, path)) {
      detail::TypeError(ctx, "a reference {\"ref\": \"path\"}", j);
      return;
    }
    std::string location = ctx.FieldPath();
    std::string file = ctx.file, objectPath = ctx.objectPath;
    // Runs once the file's objects all exist, with the file's own resolver.
    ctx.Defer([&v, path, &ctx, location, file, objectPath] {
      std::string savedFile = ctx.file, savedPath = ctx.objectPath;
      ctx.file = file;
      ctx.objectPath = objectPath;
      ctx.PushField(location);
      if (SceneObject* target = detail::ResolveObjectRef(path, ctx)) {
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
  static void Write(const Ref<T>& v, engine::Json& out) {
    T* target = v.get();
    std::string path;
    if constexpr (std::is_same_v<T, SceneObject> || std::is_base_of_v<Component, T>) {
      if (target) path = detail::RefTargetPath(target);
    } else if (auto* c = dynamic_cast<Component*>(target)) {
      path = detail::RefTargetPath(c);
    }
    if (path.empty()) detail::WriteNull(out);
    else detail::WriteRef(out, path);
  }
};

// {"asset": "perks/Kindness"}: a data asset, atlas, image or clip by path.
template <class T>
struct FieldCodec<T*, std::enable_if_t<std::is_base_of_v<Asset, T>>> {
  static void Read(const engine::Json& j, T*& v, LoadContext& ctx) {
    if (detail::IsNull(j)) {
      v = nullptr;
      return;
    }
    std::string path;
    if (!detail::AssetPath(j, path)) {
      detail::TypeError(ctx, "an asset {\"asset\": \"path\"}", j);
      return;
    }
    Asset* asset = ctx.LoadAsset(path);
    if (!asset) return;
    v = dynamic_cast<T*>(asset);
    if (!v) ctx.Error("'" + path + "' is a " + std::string(asset->TypeName()) + ", not the field's type");
  }
  static void Write(T* const& v, engine::Json& out) {
    if (!v) detail::WriteNull(out);
    else detail::WriteAsset(out, v->path());
  }
};

}  // namespace engine
