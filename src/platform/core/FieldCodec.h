#pragma once

#include "platform/core/ContentError.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <limits>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace gp {

class Component;
class SceneObject;

/// What the loader offers a field while it reads one file.
class LoadContext {
public:
    virtual ~LoadContext() = default;
    /// Queues work that needs every object of the file to exist (references between objects).
    virtual void Defer(std::function<void()> fixup) = 0;
    /// The object at a path from the file's root ("Canvas/GamePass"); throws ContentError.
    virtual SceneObject& Resolve(const std::string& path) = 0;
    /// Told of each path a field refers to, so the loader can check it before any object is
    /// made: `type` is the referenced type, `fits` whether a component is one (null: an object).
    virtual void Refer([[maybe_unused]] const std::string& path,
                       [[maybe_unused]] const std::type_info& type,
                       [[maybe_unused]] bool (*fits)(const Component&)) {}
};

/// Assets that fields name by string (sprites, clips, sounds): each asset kind provides a
/// lookup by specialising this.
template <class T> struct AssetCatalog;

/// How one field type is checked, read from content and written to the trace. Specialise it
/// for a new field type.
template <class T, class Enable = void> struct FieldCodec;

template <> struct FieldCodec<bool> {
    static std::string Check(const nlohmann::json& v) {
        return v.is_boolean() ? "" : "true or false";
    }
    static void Read(const nlohmann::json& v, bool& out, LoadContext&) { out = v.get<bool>(); }
    static nlohmann::json Write(bool v) { return v; }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static std::string Check(const nlohmann::json& v) {
        if (!v.is_number_integer())
            return "a whole number";
        if constexpr (std::is_signed_v<T>) {
            const auto n = v.get<long long>();
            if (n < std::numeric_limits<T>::min() || n > std::numeric_limits<T>::max())
                return "a whole number that fits its field";
        }
        return "";
    }
    static void Read(const nlohmann::json& v, T& out, LoadContext&) { out = v.get<T>(); }
    static nlohmann::json Write(T v) { return v; }
};

/// The largest size of any real number a content file gives: far past every length, position,
/// pixel size or speed the game uses, and small enough that the physics and the drawing never
/// meet a number they cannot take.
inline constexpr double kMostAuthoredNumber = 10000.0;

namespace detail {
inline bool IsAuthoredNumber(const nlohmann::json& v) {
    if (!v.is_number())
        return false;
    const double number = v.get<double>();
    return number >= -kMostAuthoredNumber && number <= kMostAuthoredNumber;
}
inline const std::string& AuthoredNumberRange() {
    static const std::string text = "a number from -" + std::to_string(int(kMostAuthoredNumber)) +
                                    " to " + std::to_string(int(kMostAuthoredNumber));
    return text;
}
} // namespace detail

template <class T> struct FieldCodec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static std::string Check(const nlohmann::json& v) {
        return detail::IsAuthoredNumber(v) ? "" : detail::AuthoredNumberRange();
    }
    static void Read(const nlohmann::json& v, T& out, LoadContext&) { out = v.get<T>(); }
    static nlohmann::json Write(T v) { return v; }
};

template <> struct FieldCodec<std::string> {
    static std::string Check(const nlohmann::json& v) { return v.is_string() ? "" : "a string"; }
    static void Read(const nlohmann::json& v, std::string& out, LoadContext&) {
        out = v.get<std::string>();
    }
    static nlohmann::json Write(const std::string& v) { return v; }
};

namespace detail {
inline bool IsNumberArray(const nlohmann::json& v, size_t size) {
    if (!v.is_array() || v.size() != size)
        return false;
    for (const auto& n : v)
        if (!IsAuthoredNumber(n))
            return false;
    return true;
}
} // namespace detail

template <> struct FieldCodec<Vec2> {
    static std::string Check(const nlohmann::json& v) {
        return detail::IsNumberArray(v, 2) ? "" : "[x, y], each " + detail::AuthoredNumberRange();
    }
    static void Read(const nlohmann::json& v, Vec2& out, LoadContext&) {
        out = {v[0].get<float>(), v[1].get<float>()};
    }
    static nlohmann::json Write(Vec2 v) { return {v.x, v.y}; }
};

template <> struct FieldCodec<Vec3> {
    static std::string Check(const nlohmann::json& v) {
        return detail::IsNumberArray(v, 3) ? ""
                                           : "[x, y, z], each " + detail::AuthoredNumberRange();
    }
    static void Read(const nlohmann::json& v, Vec3& out, LoadContext&) {
        out = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
    }
    static nlohmann::json Write(Vec3 v) { return {v.x, v.y, v.z}; }
};

template <> struct FieldCodec<Color> {
    static std::string Check(const nlohmann::json& v) {
        return detail::IsNumberArray(v, 4) || detail::IsNumberArray(v, 3)
                   ? ""
                   : "[r, g, b, a], each " + detail::AuthoredNumberRange();
    }
    static void Read(const nlohmann::json& v, Color& out, LoadContext&) {
        out = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>(),
               v.size() == 4 ? v[3].get<float>() : 1.0f};
    }
    static nlohmann::json Write(Color c) { return {c.r, c.g, c.b, c.a}; }
};

/// A reference to another object of the same file, by its path from the file's root.
template <> struct FieldCodec<Handle<SceneObject>> {
    static std::string Check(const nlohmann::json& v) {
        return v.is_string() || v.is_null() ? "" : "an object path or null";
    }
    static void Read(const nlohmann::json& v, Handle<SceneObject>& out, LoadContext& context);
    static nlohmann::json Write(const Handle<SceneObject>& v);
};

/// A reference to a component on another object of the same file, by that object's path.
template <class C> struct FieldCodec<Handle<C>, std::enable_if_t<!std::is_same_v<C, SceneObject>>> {
    static std::string Check(const nlohmann::json& v) {
        return v.is_string() || v.is_null() ? "" : "an object path or null";
    }
    static void Read(const nlohmann::json& v, Handle<C>& out, LoadContext& context);
    static nlohmann::json Write(const Handle<C>& v);
};

/// An asset named by a string, looked up in its catalogue.
template <class A> struct FieldCodec<const A*, std::void_t<decltype(AssetCatalog<A>::Find)>> {
    static std::string Check(const nlohmann::json& v) {
        if (v.is_null())
            return "";
        if (!v.is_string())
            return "an asset name or null";
        return AssetCatalog<A>::Find(v.get<std::string>())
                   ? ""
                   : "the name of a known " + std::string(AssetCatalog<A>::kKind);
    }
    static void Read(const nlohmann::json& v, const A*& out, LoadContext&) {
        out = v.is_null() ? nullptr : AssetCatalog<A>::Find(v.get<std::string>());
    }
    static nlohmann::json Write(const A* v) {
        return v ? nlohmann::json(AssetCatalog<A>::NameOf(*v)) : nlohmann::json();
    }
};

template <class T> struct FieldCodec<std::vector<T>> {
    static std::string Check(const nlohmann::json& v) {
        if (!v.is_array())
            return "a list";
        for (size_t i = 0; i < v.size(); ++i) {
            std::string expected = FieldCodec<T>::Check(v[i]);
            if (!expected.empty())
                return "a list whose item " + std::to_string(i) + " is " + expected;
        }
        return "";
    }
    static void Read(const nlohmann::json& v, std::vector<T>& out, LoadContext& context) {
        out.clear();
        out.resize(v.size());
        for (size_t i = 0; i < v.size(); ++i)
            FieldCodec<T>::Read(v[i], out[i], context);
    }
    static nlohmann::json Write(const std::vector<T>& v) {
        nlohmann::json list = nlohmann::json::array();
        for (const auto& item : v)
            list.push_back(FieldCodec<T>::Write(item));
        return list;
    }
};

/// A plain record authored inside a component (a list entry with fields of its own). The record
/// type lists its fields with `static void Describe(RecordFields<R>&)`.
template <class R> class RecordFields {
public:
    template <class M> RecordFields& Field(const std::string& name, M R::*member) {
        m_fields.push_back({name, [](const nlohmann::json& v) { return FieldCodec<M>::Check(v); },
                            [member](R& r, const nlohmann::json& v, LoadContext& c) {
                                FieldCodec<M>::Read(v, r.*member, c);
                            },
                            [member](const R& r) { return FieldCodec<M>::Write(r.*member); }});
        return *this;
    }
    struct Entry {
        std::string name;
        std::function<std::string(const nlohmann::json&)> check;
        std::function<void(R&, const nlohmann::json&, LoadContext&)> read;
        std::function<nlohmann::json(const R&)> write;
    };
    const std::vector<Entry>& Entries() const { return m_fields; }

private:
    std::vector<Entry> m_fields;
};

template <class R> struct FieldCodec<R, std::void_t<decltype(&R::Describe)>> {
    static const RecordFields<R>& Fields() {
        static const RecordFields<R> fields = [] {
            RecordFields<R> f;
            R::Describe(f);
            return f;
        }();
        return fields;
    }
    static std::string Check(const nlohmann::json& v) {
        if (!v.is_object())
            return "an object with fields";
        for (auto& [key, value] : v.items()) {
            const auto* entry = Find(key);
            if (!entry)
                return "no field \"" + key + "\" (not a field of the record)";
            std::string expected = entry->check(value);
            if (!expected.empty())
                return "\"" + key + "\" to be " + expected;
        }
        return "";
    }
    static void Read(const nlohmann::json& v, R& out, LoadContext& context) {
        for (auto& [key, value] : v.items())
            Find(key)->read(out, value, context);
    }
    static nlohmann::json Write(const R& r) {
        nlohmann::json object = nlohmann::json::object();
        for (const auto& entry : Fields().Entries())
            object[entry.name] = entry.write(r);
        return object;
    }

private:
    static const typename RecordFields<R>::Entry* Find(const std::string& key) {
        for (const auto& entry : Fields().Entries())
            if (entry.name == key)
                return &entry;
        return nullptr;
    }
};

} // namespace gp

#include "platform/core/SceneObject.h"

inline void gp::FieldCodec<gp::Handle<gp::SceneObject>>::Read(const nlohmann::json& v,
                                                              Handle<SceneObject>& out,
                                                              LoadContext& context) {
    out = nullptr;
    if (v.is_null())
        return;
    std::string path = v.get<std::string>();
    context.Refer(path, typeid(SceneObject), nullptr);
    context.Defer([&out, &context, path = std::move(path)] { out = &context.Resolve(path); });
}

inline nlohmann::json
gp::FieldCodec<gp::Handle<gp::SceneObject>>::Write(const Handle<SceneObject>& v) {
    return v ? nlohmann::json(v->Path()) : nlohmann::json();
}

template <class C>
void gp::FieldCodec<gp::Handle<C>, std::enable_if_t<!std::is_same_v<C, gp::SceneObject>>>::Read(
    const nlohmann::json& v, Handle<C>& out, LoadContext& context) {
    out = nullptr;
    if (v.is_null())
        return;
    std::string path = v.get<std::string>();
    context.Refer(path, typeid(C),
                  [](const Component& c) { return dynamic_cast<const C*>(&c) != nullptr; });
    context.Defer([&out, &context, path = std::move(path)] {
        SceneObject& object = context.Resolve(path);
        C* component = object.GetComponent<C>();
        if (!component)
            throw ContentError("the object \"" + path +
                               "\" has no component of the referenced type");
        out = component;
    });
}

template <class C>
nlohmann::json
gp::FieldCodec<gp::Handle<C>, std::enable_if_t<!std::is_same_v<C, gp::SceneObject>>>::Write(
    const Handle<C>& v) {
    return v ? nlohmann::json(v->Object().Path()) : nlohmann::json();
}
