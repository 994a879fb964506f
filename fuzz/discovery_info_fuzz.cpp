// The information page a device on the network answers, in either of its forms.
#include "connection/discovery/discovery_info.hpp"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    (void)orvane::describe_device(text, "192.168.1.20");
    (void)orvane::normalize_model_name(text);
    (void)orvane::extract_key_value(text, "model");
    return 0;
}
