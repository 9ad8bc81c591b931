#pragma once

#include "platform/core/Component.h"
#include "platform/core/FieldCodec.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

namespace gp {

/// One authored field of a component type: how the loader fills it and how the trace shows it.
struct FieldInfo {
    std::string name;
    /// Returns what was expected when the value does not fit, empty when it does.
    std::function<std::string(const nlohmann::json&)> check;
    std::function<void(Component&, const nlohmann::json&, LoadContext&)> read;
    std::function<nlohmann::json(const Component&)> write;
};

/// A component type as content, trace and tools see it: its name, how to make one, its
/// authored fields and the methods that buttons and delayed calls may name.
struct TypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> create;
    std::vector<FieldInfo> fields;
    std::map<std::string, std::function<void(Component&)>> methods;
    /// Methods that take one scene object or a component of it (a button's argument).
    std::map<std::string, std::function<void(Component&, SceneObject&)>> objectMethods;
    /// For single registered instances: the live instance, shown in state dumps.
    std::function<Component*()> instance;
    /// The engine calls the type overrides (ComponentCalls).
    uint16_t calls = ComponentCalls::kAll;

    const FieldInfo* FindField(const std::string& field) const;
};

/// Every component type, registered once at start-up by GIFTPIN_COMPONENT blocks.
class TypeRegistry {
public:
    static TypeRegistry& Get();

    TypeInfo& Add(TypeInfo info);
    const TypeInfo* Find(const std::string& name) const;
    const TypeInfo* Find(std::type_index type) const;
    const std::vector<std::unique_ptr<TypeInfo>>& All() const { return m_types; }

private:
    std::vector<std::unique_ptr<TypeInfo>> m_types;
    std::map<std::string, TypeInfo*> m_byName;
    std::map<std::type_index, TypeInfo*> m_byType;
};

/// Describes a component type T: `type.Field("speed", &T::speed).Method("Go", &T::Go);`.
template <class T> class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : m_info(info) {}

    template <class M> TypeBuilder& Field(const std::string& name, M T::*member) {
        m_info.fields.push_back(
            FieldInfo{name, [](const nlohmann::json& value) { return FieldCodec<M>::Check(value); },
                      [member](Component& c, const nlohmann::json& value, LoadContext& context) {
                          FieldCodec<M>::Read(value, static_cast<T&>(c).*member, context);
                      },
                      [member](const Component& c) {
                          return FieldCodec<M>::Write(static_cast<const T&>(c).*member);
                      }});
        return *this;
    }
    /// A field that only the trace shows (derived or static state).
    TypeBuilder& State(const std::string& name, std::function<nlohmann::json(const T&)> write) {
        m_info.fields.push_back(FieldInfo{
            name, [](const nlohmann::json&) { return std::string("a value the game computes"); },
            nullptr, [write](const Component& c) { return write(static_cast<const T&>(c)); }});
        return *this;
    }
    TypeBuilder& Method(const std::string& name, void (T::*method)()) {
        m_info.methods[name] = [method](Component& c) { (static_cast<T&>(c).*method)(); };
        return *this;
    }
    /// A method taking an object, or a component found on it: `void CanvasOff(Canvas&)`. Calling
    /// it with an object that lacks the component throws.
    template <class A> TypeBuilder& Method(const std::string& name, void (T::*method)(A&)) {
        m_info.objectMethods[name] = [method, name](Component& c, SceneObject& argument) {
            if constexpr (std::is_same_v<A, SceneObject>) {
                (static_cast<T&>(c).*method)(argument);
            } else {
                A* component = argument.GetComponent<A>();
                if (!component)
                    throw std::invalid_argument("\"" + argument.Path() +
                                                "\" has no component of the type " + name +
                                                " takes");
                (static_cast<T&>(c).*method)(*component);
            }
        };
        return *this;
    }
    /// Marks T as a single registered instance whose fields the state dump shows.
    TypeBuilder& Instance(std::function<T*()> live) {
        m_info.instance = [live]() -> Component* { return live(); };
        return *this;
    }

private:
    TypeInfo& m_info;
};

namespace detail {
template <class T> struct TypeRegistrar {
    TypeRegistrar(const char* name, void (*describe)(TypeBuilder<T>&)) {
        TypeInfo info;
        info.name = name;
        info.type = typeid(T);
        info.create = [] { return std::make_unique<T>(); };
        info.calls = ComponentCalls::Of<T>();
        TypeBuilder<T> builder(TypeRegistry::Get().Add(std::move(info)));
        describe(builder);
    }
};
} // namespace detail

} // namespace gp

/// Registers a component type under its class name, with a block that describes its fields:
///   GIFTPIN_COMPONENT(keyTrigger) { type.Field("isAction", &keyTrigger::isAction); }
#define GIFTPIN_COMPONENT(T)                                                                       \
    static void GiftPinDescribe_##T(::gp::TypeBuilder<T>& type);                                   \
    static const ::gp::detail::TypeRegistrar<T> g_giftPinRegistrar_##T(#T, &GiftPinDescribe_##T);  \
    static void GiftPinDescribe_##T([[maybe_unused]] ::gp::TypeBuilder<T>& type)
