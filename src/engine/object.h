#pragma once
// Every engine object (entity, component, shared asset) has an instance id and a
// liveness flag. `Ref<T>` is the weak handle game code keeps to objects that may be
// destroyed: it reads as empty once the object is gone, even before its memory is freed.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <typeinfo>

namespace engine {

using InstanceId = std::int32_t;

class Object {
  public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    InstanceId GetInstanceID() const { return id_; }
    bool IsAlive() const { return *alive_; }
    // The type's full name, for messages that name the type of an object.
    virtual std::string TypeName() const;

    const std::shared_ptr<bool>& AliveFlag() const { return alive_; }

  protected:
    // Marks the object destroyed; every Ref to it reads as empty from now on.
    void MarkDestroyed() { *alive_ = false; }

  private:
    InstanceId id_;
    std::shared_ptr<bool> alive_;
};

// True when `o` is null or refers to a destroyed object.
inline bool IsNullOrDestroyed(const Object* o) {
    return o == nullptr || !o->IsAlive();
}

template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) { Reset(object); }
    template <class U>
    Ref(const Ref<U>& other) : ptr_(other.ptr_), alive_(other.alive_) {}

    void Reset(T* object = nullptr) {
        ptr_ = object;
        alive_.reset();
        if (object)
            alive_ = static_cast<const Object*>(object)->AliveFlag();
    }
    T* Get() const { return (ptr_ && alive_ && *alive_) ? ptr_ : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    bool operator==(const T* o) const { return Get() == o; }

  private:
    template <class U>
    friend class Ref;
    T* ptr_ = nullptr;
    std::shared_ptr<bool> alive_;
};

std::string DemangledName(const std::type_info& type);

// A small number per C++ type, for tables that keep something per type (the world's
// components by type, an entity's remembered look-ups).
std::size_t NextTypeSlot();
template <class T>
std::size_t TypeSlot() {
    static const std::size_t slot = NextTypeSlot();
    return slot;
}

}  // namespace engine
