/*
 * Keeps named texts for each user, encrypted one by one, in a JSON file whose name comes from the
 * user id. Saving derives the user's key, seals the text, encodes it as base64 and rewrites the
 * whole file with the changed entry; loading runs the same steps backwards for one entry. Master
 * key and entries are read from disk on every call, not held in the object. Changes for one user
 * must not overlap, since each writes back the full set it read earlier.
 */
#include "connection/store/secure_store.hpp"

#include "connection/store/aes_gcm.hpp"
#include "connection/store/base64.hpp"
#include "connection/store/master_key.hpp"
#include "connection/store/private_files.hpp"
#include "connection/store/store_file_name.hpp"
#include "core/base/utf8.hpp"

#include <nlohmann/json.hpp>

namespace orvane {
namespace {

// Fewer bytes than a nonce plus one cannot be a stored value at all.
constexpr std::size_t shortest_sealed_value = gcm_nonce_size + 1;

// Content that is not a JSON object of strings holds no entries: it is replaced by the next
// change rather than refused, so a damaged file cannot block the store for good.
std::map<std::string, std::string> parse_entries(const std::string& content) {
    // The last argument turns exceptions off, so malformed text yields a discarded value, which is
    // tested below.
    const auto document = nlohmann::json::parse(content, nullptr, false);
    std::map<std::string, std::string> entries;
    if (document.is_discarded() || !document.is_object())
        return entries;
    for (const auto& [name, value] : document.items()) {
        // One value of another type drops the whole set: {"a": "x", "b": 1} gives no entries, not
        // just "a".
        if (!value.is_string())
            return {};
        entries.emplace(name, value.get<std::string>());
    }
    return entries;
}

Result<std::string> decrypt_entry(std::string_view user_key, const std::string& stored) {
    auto sealed = decode_base64(stored);
    if (!sealed)
        return fail("Base64 decode error: " + sealed.error());
    // Only a first sieve: 13 to 27 bytes pass here and are then refused by open_aes_gcm, with its
    // decryption error.
    if (sealed->size() < shortest_sealed_value)
        return fail("Data too short");
    auto text = open_aes_gcm(user_key, *sealed);
    if (!text)
        return text;
    // The tag proves that the bytes are those that were sealed, not that they are valid text, so
    // this is checked separately.
    if (const auto invalid_at = first_invalid_utf8(*text))
        return fail("UTF-8 error: invalid UTF-8 sequence at byte offset " +
                    std::to_string(*invalid_at));
    return text;
}

} // namespace

SecureStore::SecureStore(std::filesystem::path folder) : m_folder(std::move(folder)) {}

Status SecureStore::save(std::string_view user_id, const std::string& key, std::string_view text) {
    auto user_key = derive_user_key(user_id);
    if (!user_key)
        return std::move(user_key).take_error();
    // Sealing comes before the entries are read and written, so a failure here leaves the user's
    // file as it was.
    auto sealed = seal_aes_gcm(*user_key, text);
    if (!sealed)
        return std::move(sealed).take_error();
    auto entries = load_entries(user_id);
    if (!entries)
        return std::move(entries).take_error();
    (*entries)[key] = encode_base64(*sealed);
    return save_entries(user_id, *entries);
}

Result<std::optional<std::string>> SecureStore::load(std::string_view user_id,
                                                     const std::string& key) {
    // This also prepares the folder and, on first use, creates the master key, even if the entry
    // turns out not to exist.
    auto user_key = derive_user_key(user_id);
    if (!user_key)
        return std::move(user_key).take_error();
    auto entries = load_entries(user_id);
    if (!entries)
        return std::move(entries).take_error();
    const auto entry = entries->find(key);
    // A missing entry is a normal answer, an empty optional, and not an error.
    if (entry == entries->end())
        return std::optional<std::string>();
    auto text = decrypt_entry(*user_key, entry->second);
    if (!text)
        return std::move(text).take_error();
    return std::optional<std::string>(std::move(*text));
}

Status SecureStore::remove(std::string_view user_id, const std::string& key) {
    // Removing decrypts nothing and so skips derive_user_key, which would otherwise have prepared
    // the folder. An unusable master key therefore does not prevent a removal.
    if (auto prepared = prepare_folder(); !prepared)
        return prepared;
    auto entries = load_entries(user_id);
    if (!entries)
        return std::move(entries).take_error();
    // Erasing an unknown name does nothing, yet the file is still written.
    entries->erase(key);
    return save_entries(user_id, *entries);
}

Status SecureStore::prepare_folder() const {
    if (auto created = create_private_folder(m_folder); !created)
        return fail("Store folder error: " + created.error());
    return done();
}

Result<std::string> SecureStore::derive_user_key(std::string_view user_id) const {
    if (auto prepared = prepare_folder(); !prepared)
        return std::move(prepared).take_error();
    auto master_key = load_or_create_master_key(m_folder);
    if (!master_key)
        return master_key;
    // The 32-byte digest is exactly the key size AES-256 needs. It is computed anew each time and
    // depends on the master key, so values sealed under an earlier master key no longer open.
    return sha256_of({*master_key, user_id, user_key_tag});
}

Result<SecureStore::EntryMap> SecureStore::load_entries(std::string_view user_id) const {
    // An unreadable file is an error rather than an empty store: the change that follows would
    // otherwise replace entries that merely could not be read this time.
    auto content = read_private_file(m_folder, store_file_name(user_id));
    if (!content)
        return fail("Store file error: " + content.error());
    // No file yet means a user without entries, so a first save starts from an empty map.
    if (!content->has_value())
        return EntryMap();
    return parse_entries(**content);
}

Status SecureStore::save_entries(std::string_view user_id, const EntryMap& entries) const {
    // dump throws on strings that are not valid UTF-8. The values written by save are base64, so
    // entry names are what must meet this condition.
    const std::string content = nlohmann::json(entries).dump();
    if (auto written =
            write_private_file(m_folder, store_file_name(user_id), content, ExistingFile::replace);
        !written)
        return fail("Store write error: " + written.error());
    return done();
}

} // namespace orvane
