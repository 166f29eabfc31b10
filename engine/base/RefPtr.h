#pragma once

#include <utility>

namespace engine {

/// A field that keeps one reference to a `Ref` object: assigning retains the new object before
/// releasing the old one, so assigning the object it already holds is safe.
template <typename T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(T* object) : pointer(object) {  // NOLINT: implicit by design, it reads like a plain pointer
        if (pointer) pointer->retain();
    }
    RefPtr(const RefPtr& other) : RefPtr(other.pointer) {}
    RefPtr(RefPtr&& other) noexcept : pointer(std::exchange(other.pointer, nullptr)) {}
    ~RefPtr() { reset(); }

    RefPtr& operator=(T* object) {
        if (object) object->retain();
        T* old = std::exchange(pointer, object);
        if (old) old->release();
        return *this;
    }
    RefPtr& operator=(const RefPtr& other) { return *this = other.pointer; }
    RefPtr& operator=(RefPtr&& other) noexcept {
        if (this != &other) {
            T* old = std::exchange(pointer, std::exchange(other.pointer, nullptr));
            if (old) old->release();
        }
        return *this;
    }

    void reset() { *this = static_cast<T*>(nullptr); }
    T* get() const { return pointer; }
    T* operator->() const { return pointer; }
    T& operator*() const { return *pointer; }
    explicit operator bool() const { return pointer != nullptr; }
    operator T*() const { return pointer; }  // NOLINT: passes straight to engine calls taking T*

private:
    T* pointer = nullptr;
};

}  // namespace engine
