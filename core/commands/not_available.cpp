/*
 * Builds the error text from the command's name and fixed words.
 */
#include "core/commands/not_available.hpp"

#include <string>

namespace orvane {

Error not_available(std::string_view command) {
    return Error{std::string(command) + " is not available in this version"};
}

} // namespace orvane
