// The DSM reply envelope as the request layer reads it: the nesting scan, the parse and the
// members the program judges itself.
#include "connection/dsm/dsm_reply.hpp"
#include "core/base/json_nesting.hpp"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    if (orvane::nests_deeper_than(body))
        return 0;
    const auto reply = nlohmann::json::parse(body, nullptr, false);
    if (reply.is_discarded())
        return 0;
    (void)orvane::reply_succeeded(reply);
    (void)orvane::reply_error_code(reply);
    (void)orvane::handed_out_device_token(reply);
    if (const auto* fields = orvane::member(reply, "data")) {
        (void)orvane::text_member(*fields, "sid");
        (void)orvane::text_member(*fields, "synotoken");
    }
    // A reply below the nesting bound is copied and printed without trouble.
    const nlohmann::json copy = reply;
    (void)copy.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return 0;
}
