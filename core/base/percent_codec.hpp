#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <variant>

namespace orvane {

// Percent-encoding for query values: every byte outside A-Z, a-z, 0-9 and "-._~" becomes "%"
// and two upper-case hex digits. The functions take their input by value and hand the same
// string back when nothing changes, so a caller that moves its text in pays for no copy.

std::string percent_encode(std::string text);

// Replaces each well-formed escape by its byte; malformed "%" sequences stay as they are and
// "+" is not a space.
std::string percent_decode_bytes(std::string bytes);

// Decoded bytes that are not valid UTF-8, and the offset of the first invalid sequence.
struct InvalidUtf8 {
    std::string bytes;
    std::size_t position = 0;
};

// The decoded text, or why it is not text. No partial text is handed out on failure.
class [[nodiscard]] PercentDecoded {
  public:
    PercentDecoded(std::string text) : m_state(std::in_place_index<0>, std::move(text)) {}
    PercentDecoded(InvalidUtf8 error) : m_state(std::in_place_index<1>, std::move(error)) {}

    bool ok() const { return m_state.index() == 0; }
    explicit operator bool() const { return ok(); }

    const std::string& value() const& { return std::get<0>(m_state); }
    std::string&& value() && { return std::get<0>(std::move(m_state)); }
    const InvalidUtf8& error() const { return std::get<1>(m_state); }

  private:
    std::variant<std::string, InvalidUtf8> m_state;
};

PercentDecoded percent_decode(std::string text);

} // namespace orvane
