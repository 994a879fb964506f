#pragma once

#include "core/result.hpp"

#include <string_view>

namespace orvane {

// Done when the bytes are well-formed UTF-8 (no overlong forms, no surrogates); otherwise an
// error naming the offset of the first ill-formed sequence.
Status check_utf8(std::string_view bytes);

} // namespace orvane
