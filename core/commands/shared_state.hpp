#pragma once

// The program's shared state as handlers see it: the slots the program makes at start-up (the
// session, the proxy's port and target, ...), each found by the type of its value. A handler
// names the slots it needs as its first parameters, and the table supplies them; the program
// checks at compile time that it provides every slot its table's handlers name. So a module
// receives what it needs of the state without knowing the program that holds it.

#include "core/base/async_lock.hpp"

#include <memory>
#include <string_view>
#include <utility>
#include <vector>

namespace orvane {

// Tells slots apart by the type of the value they guard: the type's name as the compiler spells
// it, so that ids compare in constant expressions (addresses of distinct objects do not, in
// every build).
using SlotId = std::string_view;

template <class T> constexpr SlotId slot_id() {
    return __PRETTY_FUNCTION__;
}

template <class T> struct SlotTraits { static constexpr bool is_slot = false; };
template <class T> struct SlotTraits<Slot<T>> {
    static constexpr bool is_slot = true;
    using Value = T;
};

class SharedState {
  public:
    SharedState() = default;

    template <class... T> explicit SharedState(Slot<T>... slots) {
        (m_slots.push_back(Held{slot_id<T>(), std::move(slots)}), ...);
    }

    // The slot of values of type T; null when the program made none.
    template <class T> Slot<T> slot() const {
        for (const auto& held : m_slots) {
            if (held.id == slot_id<T>())
                return std::static_pointer_cast<Guarded<T>>(held.slot);
        }
        return nullptr;
    }

    bool holds(SlotId id) const {
        for (const auto& held : m_slots) {
            if (held.id == id)
                return true;
        }
        return false;
    }

  private:
    struct Held {
        SlotId id;
        std::shared_ptr<void> slot;
    };
    std::vector<Held> m_slots;
};

} // namespace orvane
