#pragma once

// Addresses as dotted text, so that a failed comparison shows which address differs.

#include "platform/ipv4_address.hpp"

#include <string>
#include <vector>

namespace orvane::test_support {

inline std::vector<std::string> texts_of(const std::vector<Ipv4Address>& addresses) {
    std::vector<std::string> texts;
    for (Ipv4Address address : addresses)
        texts.push_back(to_text(address));
    return texts;
}

} // namespace orvane::test_support
