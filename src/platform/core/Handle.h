#pragma once

#include <memory>
#include <stdexcept>
#include <string>

namespace gp {

/// Thrown when code reaches through an empty handle; the engine logs it as an error and goes on
/// with its next call.
class EmptyHandleError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The life of an engine object. Handles watch it; it ends when the object is freed.
class Lifetime {
public:
    std::weak_ptr<const void> Watch() const { return m_token; }

private:
    std::shared_ptr<const void> m_token = std::make_shared<int>(0);
};

/// A checked reference to a scene object or component: it reads as empty once the object it
/// names has been freed, never as a dangling pointer.
template <class T> class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* object) : m_object(object) {
        if (object)
            m_life = object->GetLifetime().Watch();
    }
    template <class U>
    requires std::is_convertible_v<U*, T*> Handle(const Handle<U>& other) : Handle(other.Get()) {}

    /// The object, or nullptr when it has been freed or was never set.
    T* Get() const { return m_life.expired() ? nullptr : m_object; }
    explicit operator bool() const { return Get() != nullptr; }
    T* operator->() const { return &Checked(); }
    T& operator*() const { return Checked(); }
    bool operator==(const Handle& other) const { return Get() == other.Get(); }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }

private:
    T& Checked() const {
        T* object = Get();
        if (!object)
            throw EmptyHandleError("reference to a destroyed or missing object");
        return *object;
    }

    T* m_object = nullptr;
    std::weak_ptr<const void> m_life;
};

} // namespace gp
