/*
 * Builds or bends whole replies for the fault switches before they are sent. A reply comes in by
 * value and goes out changed, so the caller's own copy stays as it was. The wrong-types path
 * parses the body, overwrites `success` or sends `data` through one of three recursive walkers,
 * and serializes the result again.
 */
#include "tests/fake_dsm/fault_replies.hpp"

#include <nlohmann/json.hpp>

namespace orvane::fake_dsm {

namespace {

using nlohmann::json;

// Each number or boolean becomes its JSON spelling as a text: 5 turns into "5" and true into
// "true". Texts and nulls stay.
void numbers_to_text(json& value) {
    if (value.is_number() || value.is_boolean()) {
        value = value.dump();
        return;
    }
    if (value.is_structured())
        for (auto& item : value)
            numbers_to_text(item);
}

// A list is replaced whole, without a visit to its items: {"a":[[1]]} becomes {"a":{}}.
void lists_to_objects(json& value) {
    if (value.is_array()) {
        value = json::object();
        return;
    }
    if (value.is_object())
        for (auto& item : value)
            lists_to_objects(item);
}

// Every value becomes null, except objects, whose members are nulled in turn; list items
// become null whatever they were.
void values_to_null(json& value) {
    if (value.is_object()) {
        for (auto& item : value)
            values_to_null(item);
        return;
    }
    if (value.is_array()) {
        for (auto& item : value)
            item = nullptr;
        // An empty list gets one null, so that it too holds an item of the wrong type.
        if (value.empty())
            value.push_back(nullptr);
        return;
    }
    value = nullptr;
}

} // namespace

HttpReply deep_json_reply(std::size_t depth) {
    HttpReply reply;
    reply.body =
        R"({"success":true,"data":)" + std::string(depth, '[') + std::string(depth, ']') + "}";
    return reply;
}

HttpReply with_many_headers(HttpReply reply, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i)
        reply.headers.emplace_back("X-Padding-" + std::to_string(i), "padding");
    return reply;
}

HttpReply with_wrong_types(HttpReply reply, const std::string& shape) {
    // With exceptions off, bad JSON parses to a discarded value, which fails the object test
    // below.
    auto body = json::parse(reply.body, nullptr, false);
    if (!body.is_object())
        return reply;
    auto data = body.find("data");
    if (shape == "success_text")
        body["success"] = "true";
    else if (shape == "success_number")
        body["success"] = 1;
    else if (data != body.end() && shape == "text_for_numbers")
        numbers_to_text(*data);
    else if (data != body.end() && shape == "object_for_lists")
        lists_to_objects(*data);
    else if (data != body.end() && shape == "nulls")
        values_to_null(*data);
    // An unknown shape, or a data shape on a body without `data`, also gets here with its values
    // unchanged.
    reply.body = body.dump();
    return reply;
}

} // namespace orvane::fake_dsm
