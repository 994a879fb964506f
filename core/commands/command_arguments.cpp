/*
 * Parses a call's payload once, in the constructor, and serves lookups by key from the stored
 * result. A parse failure is kept and reported when a key is asked for, so a command that reads no
 * key never meets it.
 */
#include "core/commands/command_arguments.hpp"

namespace orvane {

namespace {

std::variant<nlohmann::json, ParseFailure> parse_payload(std::string_view text, PayloadForm form) {
    // The empty object merely fills the variant; find refuses the bytes form before looking at it.
    if (form == PayloadForm::bytes)
        return nlohmann::json::object();
    return parse_arguments(text);
}

} // namespace

CommandArguments::CommandArguments(std::string_view command, std::string_view text,
                                   PayloadForm form)
    : m_command(command), m_form(form), m_document(parse_payload(text, form)) {}

Result<const nlohmann::json*> CommandArguments::find(std::string_view key) const {
    if (m_form == PayloadForm::bytes)
        return refused(key, "command " + std::string(m_command) + " expected a value for key " +
                                std::string(key) + " but the IPC call used a bytes payload");
    // The member at fault is named even when another key was asked for.
    if (const auto* failure = std::get_if<ParseFailure>(&m_document))
        return refused(failure->top_level_key.empty() ? key : failure->top_level_key,
                       failure->message);
    const auto& document = std::get<nlohmann::json>(m_document);
    if (!document.is_object())
        return static_cast<const nlohmann::json*>(nullptr);
    auto member = document.find(key);
    if (member == document.end())
        return static_cast<const nlohmann::json*>(nullptr);
    // Points into m_document, so it is valid no longer than this object.
    return &*member;
}

Error CommandArguments::missing(std::string_view key) const {
    return refused(key, "command " + std::string(m_command) + " missing required key " +
                            std::string(key));
}

Error CommandArguments::refused(std::string_view key, std::string_view reason) const {
    return Error{"invalid args `" + std::string(key) + "` for command `" + std::string(m_command) +
                 "`: " + std::string(reason)};
}

} // namespace orvane
