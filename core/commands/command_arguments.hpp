#pragma once

#include "core/base/result.hpp"
#include "core/commands/arg_reader.hpp"

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <variant>

namespace orvane {

enum class PayloadForm {
    json,  // the arguments are the JSON text of one object
    bytes, // the page sent raw bytes, which no command reads
};

// The arguments of one call, read by key in the handler's parameter order. Every failure text
// names the key and the command, so the page can tell which argument was refused.
class CommandArguments {
  public:
    CommandArguments(std::string_view command, std::string_view text, PayloadForm form);

    template <class T> Result<T> read(std::string_view key) const {
        auto found = find(key);
        if (!found)
            return std::move(found).take_error();
        const nlohmann::json* value = *found;
        if constexpr (is_optional_v<T>) {
            if (value == nullptr || value->is_null())
                return T();
        } else {
            if (value == nullptr)
                return missing(key);
        }
        auto read = ArgReader<T>::read(*value);
        if (!read)
            return refused(key, read.error());
        return read;
    }

  private:
    // The member under `key`, or nullptr when there is none.
    Result<const nlohmann::json*> find(std::string_view key) const;
    Error missing(std::string_view key) const;
    Error refused(std::string_view key, std::string_view reason) const;

    std::string_view m_command;
    PayloadForm m_form;
    std::variant<nlohmann::json, ParseFailure> m_document;
};

} // namespace orvane
