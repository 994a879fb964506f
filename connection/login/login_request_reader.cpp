#include "connection/login/login_request.hpp"

namespace orvane {

Result<LoginRequest> ArgReader<LoginRequest>::read(const nlohmann::json& value) {
    // The array form predates the certificate pin: five elements stay valid, as a request
    // without a pin.
    if (value.is_array() && value.size() == 5) {
        auto with_pin = value;
        with_pin.push_back(nullptr);
        return read(with_pin);
    }
    return read_record<LoginRequest>(value, "LoginRequest", fields);
}

} // namespace orvane
