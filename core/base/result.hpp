#pragma once

#include <string>
#include <utility>
#include <variant>

namespace orvane {

// A failure as the UI sees it: one English text, shown unchanged.
struct Error {
    std::string text;
};

inline Error fail(std::string text) {
    return Error{std::move(text)};
}

// The value of an operation or the text of its failure. Outcomes the code branches on are
// values of this type; exceptions never cross a command's boundary.
template <class T> class [[nodiscard]] Result {
  public:
    Result(T value) : m_state(std::in_place_index<0>, std::move(value)) {}
    Result(Error error) : m_state(std::in_place_index<1>, std::move(error)) {}

    bool ok() const { return m_state.index() == 0; }
    explicit operator bool() const { return ok(); }

    T& value() & { return std::get<0>(m_state); }
    const T& value() const& { return std::get<0>(m_state); }
    T&& value() && { return std::get<0>(std::move(m_state)); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }

    const std::string& error() const { return std::get<1>(m_state).text; }
    Error take_error() && { return std::get<1>(std::move(m_state)); }

  private:
    std::variant<T, Error> m_state;
};

// For operations that yield nothing but may fail.
struct Done {};
using Status = Result<Done>;
inline Status done() {
    return Done{};
}

} // namespace orvane
