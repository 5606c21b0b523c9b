#pragma once

#include <memory>

namespace engine {

/// The end of an object that others point at without owning it: a data session, a cursor, a
/// connection. The owner ends it first thing in its destructor (or lets the member go), and
/// every `Watch` of the object reads null from then on.
///
/// The rule of this code base: whatever keeps a pointer to a data session, cursor or connection
/// owned elsewhere keeps it as a `Watch` (QObjects as a QPointer) and asks it before each use,
/// so no destruction order between windows, controls and sessions can leave a dangling pointer.
class Lifetime {
public:
    Lifetime() : alive_(std::make_shared<char>(0)) {}
    ~Lifetime() = default;
    /// A copy is another object with a life of its own.
    Lifetime(const Lifetime &) : Lifetime() {}
    Lifetime &operator=(const Lifetime &) { return *this; }

    /// Ends the object's life now: every watch of it reads null.
    void end() { alive_.reset(); }
    bool alive() const { return bool(alive_); }
    std::weak_ptr<const char> token() const { return alive_; }

private:
    std::shared_ptr<const char> alive_;
};

/// A non-owning pointer to an object with a `Lifetime` (reached through its `lifetime()`); it
/// reads null once the object has ended, whoever ended it and in whatever order.
template <class T>
class Watch {
public:
    Watch() = default;
    Watch(T *object) { reset(object); }
    Watch &operator=(T *object)
    {
        reset(object);
        return *this;
    }

    void reset(T *object = nullptr)
    {
        object_ = object;
        token_ = object ? object->lifetime().token() : std::weak_ptr<const char>();
    }
    /// The object, or null when none was given or it has ended since.
    T *get() const { return object_ && !token_.expired() ? object_ : nullptr; }
    /// Reads as the plain pointer (null once the object has ended), so a watch stands wherever
    /// a pointer did.
    operator T *() const { return get(); }
    T *operator->() const { return get(); }
    T &operator*() const { return *get(); }
    /// Whether an object was given and has ended since.
    bool ended() const { return object_ && token_.expired(); }
    /// Whether a watch and a plain pointer name the same living object.
    bool is(const T *object) const { return object && get() == object; }

private:
    T *object_ = nullptr;
    std::weak_ptr<const char> token_;
};

} // namespace engine
