#pragma once

#include <functional>
#include <utility>

namespace engine {

/// Finishes the two-phase creation of a reference-counted object: runs the set-up `setUp` on `fresh`
/// with `args` (a member function such as `&Label::initWithFont`, or a callable taking `fresh` first),
/// hands the object to the autorelease pool when the set-up returns true, and deletes it and returns
/// nullptr when it returns false. The caller allocates, because only the class itself may reach its
/// constructor; naming the set-up inside the class lets a private one be used too. Main-thread only.
///
///     Home* Home::create() { return createWith(new Home(), &Home::init); }
template <class T, class SetUp, class... Args>
T* createWith(T* fresh, SetUp&& setUp, Args&&... args) {
    if (!fresh) return nullptr;
    if (!std::invoke(std::forward<SetUp>(setUp), fresh, std::forward<Args>(args)...)) {
        delete fresh;
        return nullptr;
    }
    fresh->autorelease();
    return fresh;
}

}  // namespace engine
