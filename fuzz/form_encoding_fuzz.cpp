// The form encoder's input: any parameter text is encoded into only the unreserved bytes, '+'
// and '%XX', so no value can add a parameter of its own.
#include "connection/dsm/form_encoding.hpp"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

bool is_form_safe(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~' || c == '*' || c == '+' || c == '%';
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const auto& encoded : {orvane::form_encode(text), orvane::url_form_encode(text)})
        for (char c : encoded)
            if (!is_form_safe(c))
                std::abort();
    const auto split = text.find('\0');
    orvane::DsmParams params{
        {std::string(text.substr(0, split)),
         split == std::string_view::npos ? "" : std::string(text.substr(split + 1))}};
    const auto body = orvane::form_encode(params);
    if (body.find('&') != std::string::npos)
        std::abort();
    return 0;
}
