/*
 * Answers the save, load and delete commands by opening a SecureStore on the user's data folder
 * anew for each command. The work runs inside a guard that turns a standard exception into an
 * error answer, while errors from the store itself pass on with their own text. Saving and
 * deleting answer null on success; loading answers the text, or null when the entry is absent.
 */
#include "connection/store/secure_store.hpp"
#include "connection/store/store_commands.hpp"
#include "platform/known_folders.hpp"

#include <exception>

namespace orvane {
namespace {

// The store lives under the application identifier inside the user's data folder.
constexpr const char* store_folder_name = "com.orvane.desktop";

// Without a user data folder the store refuses rather than writing secrets somewhere else.
Result<SecureStore> open_secure_store() {
    const auto data_dir = user_data_dir();
    if (!data_dir)
        return fail("Store folder error: no user data folder (neither XDG_DATA_HOME nor HOME "
                    "is an absolute path)");
    return SecureStore(std::filesystem::path(*data_dir) / store_folder_name);
}

// The dispatcher expects an answer, never an exception.
template <class Body> CommandResult answer_guarded(Body body) {
    try {
        return body();
    } catch (const std::exception& exception) {
        return fail(std::string("Secure store error: ") + exception.what());
    }
}

// Saving and deleting have no value to give back, so success becomes a null answer and a failure
// keeps the store's error.
CommandResult null_or_error(Status status) {
    if (!status)
        return std::move(status).take_error();
    return CommandValue(nullptr);
}

} // namespace

CommandResult secure_save(std::string user_uid, std::string key, std::string data) {
    return answer_guarded([&]() -> CommandResult {
        auto store = open_secure_store();
        if (!store)
            return std::move(store).take_error();
        return null_or_error(store->save(user_uid, key, data));
    });
}

CommandResult secure_load(std::string user_uid, std::string key) {
    return answer_guarded([&]() -> CommandResult {
        auto store = open_secure_store();
        if (!store)
            return std::move(store).take_error();
        auto text = store->load(user_uid, key);
        if (!text)
            return std::move(text).take_error();
        // The outer result tells whether the load worked, the inner optional whether the entry
        // exists. An entry saved as "" has a value and is answered as "", not as null.
        if (!text->has_value())
            return CommandValue(nullptr);
        return CommandValue(std::move(**text));
    });
}

CommandResult secure_delete(std::string user_uid, std::string key) {
    return answer_guarded([&]() -> CommandResult {
        auto store = open_secure_store();
        if (!store)
            return std::move(store).take_error();
        return null_or_error(store->remove(user_uid, key));
    });
}

} // namespace orvane
