/*
 * Tests SecureStore through its calls and through the files it leaves on disk. Each test gets its
 * own folder, and many change the key file, the store file or the folder between calls to see what
 * the store then answers and what it keeps. Parameterised suites run one such scenario over
 * damaged files, altered values, wrong-size keys and foreign folders.
 */
#include "connection/store/aes_gcm.hpp"
#include "connection/store/base64.hpp"
#include "connection/store/secure_store.hpp"
#include "tests/support/temp_folder.hpp"

#include <algorithm>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/resource.h>
#include <sys/stat.h>

namespace orvane {
namespace {

namespace fs = std::filesystem;
using testing::read_bytes;
using testing::write_bytes;

// One text covers a wrong key and altered data, because a failed GCM tag check cannot tell the two
// apart.
const std::string decryption_failed = "Decryption failed (wrong key or corrupted data)";

// The store folder lies two levels below the temporary folder and the fixture creates neither
// level, so tests that need a folder in advance make it themselves.
class SecureStoreTest : public ::testing::Test {
  protected:
    fs::path folder() const { return m_temp.path() / "data" / "com.orvane.desktop"; }
    fs::path key_file() const { return folder() / ".master.key"; }
    fs::path store_file(const std::string& name = "localdesktop.enc") const {
        return folder() / name;
    }

    nlohmann::json stored_object(const std::string& name = "localdesktop.enc") const {
        return nlohmann::json::parse(read_bytes(store_file(name)));
    }
    std::string stored_value(const std::string& key) const {
        return stored_object().at(key).get<std::string>();
    }
    // Swaps one value and keeps the file valid JSON, so that a following load gets as far as
    // decoding that value.
    void replace_stored_value(const std::string& key, const std::string& value) {
        auto object = stored_object();
        object[key] = value;
        write_bytes(store_file(), object.dump());
    }

    void save(const std::string& key, const std::string& text,
              const std::string& user = "local-desktop") {
        auto saved = store.save(user, key, text);
        ASSERT_TRUE(saved.ok()) << saved.error();
    }
    // The ASSERT macros return without a value and so fit only void functions such as save(). Here
    // a failed load is recorded with EXPECT and answered as nullopt.
    std::optional<std::string> load(const std::string& key,
                                    const std::string& user = "local-desktop") {
        auto loaded = store.load(user, key);
        EXPECT_TRUE(loaded.ok()) << loaded.error();
        return loaded.ok() ? *loaded : std::nullopt;
    }
    std::string load_error(const std::string& key, const std::string& user = "local-desktop") {
        auto loaded = store.load(user, key);
        EXPECT_FALSE(loaded.ok());
        return loaded.ok() ? std::string() : loaded.error();
    }

    std::vector<std::string> folder_names() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder()))
            names.push_back(entry.path().filename().string());
        // Directory iteration has no fixed order; sorting lets tests compare whole lists and use
        // positions.
        std::sort(names.begin(), names.end());
        return names;
    }

    // Must stand before store, whose initialiser calls folder() and so reads m_temp.
    testing::TempFolder m_temp;
    SecureStore store{folder()};
};

// A load sets up the folder and the master key even when there is nothing to decrypt, while the
// store file appears only with the first change.
TEST_F(SecureStoreTest, FirstLoadCreatesFolderAndKeyButNoStoreFile) {
    EXPECT_EQ(load("nas_connections"), std::nullopt);
    EXPECT_EQ(folder_names(), std::vector<std::string>{".master.key"});
    EXPECT_EQ(fs::file_size(key_file()), 32u);
}

TEST_F(SecureStoreTest, SavedTextLoadsBackFromOneMemberFile) {
    const std::string text = R"([{"name":"Büro NAS","password":"p\"w ✓"}])";
    save("nas_connections", text);
    EXPECT_EQ(load("nas_connections"), text);
    EXPECT_EQ(stored_object().size(), 1u);
    EXPECT_EQ(folder_names(), (std::vector<std::string>{".master.key", "localdesktop.enc"}));
}

TEST_F(SecureStoreTest, EachSaveUsesAFreshNonce) {
    save("entry", "same text");
    const std::string first = stored_value("entry");
    save("entry", "same text");
    const std::string second = stored_value("entry");
    EXPECT_NE(first, second);
    // The first 12 decoded bytes are the nonce. Using one twice under the same key would break
    // GCM's protection, so even the same text must get a new one.
    EXPECT_NE(decode_base64(first)->substr(0, 12), decode_base64(second)->substr(0, 12));
    EXPECT_EQ(load("entry"), "same text");
}

TEST_F(SecureStoreTest, EmptyTextIsKeptAndIsNotNull) {
    save("entry", "");
    const std::string value = stored_value("entry");
    // An empty text still stores a 12-byte nonce and a 16-byte tag. These 28 bytes make nine
    // groups of three and one byte over, so ten groups of four characters, the last ending in
    // "==".
    EXPECT_EQ(value.size(), 40u);
    EXPECT_TRUE(value.ends_with("=="));
    EXPECT_EQ(load("entry"), "");
}

// Both ids reduce to the stem "localdesktop" and share one JSON object, but the key is derived
// from the full id. Each user therefore fails to decrypt the other's entry.
TEST_F(SecureStoreTest, UsersSharingAFileStemKeepApartByKey) {
    save("a", "written by local-desktop", "local-desktop");
    save("b", "written by localdesktop", "localdesktop");
    EXPECT_EQ(stored_object().size(), 2u);
    EXPECT_EQ(load("a", "local-desktop"), "written by local-desktop");
    EXPECT_EQ(load("b", "localdesktop"), "written by localdesktop");
    EXPECT_EQ(load_error("b", "local-desktop"), decryption_failed);
    EXPECT_EQ(load_error("a", "localdesktop"), decryption_failed);
}

// Removing an entry edits the JSON object without decrypting anything, so no key file is made.
// Even a missing entry leaves a file holding "{}".
TEST_F(SecureStoreTest, DeleteRemovesOneEntryAndNeedsNoKey) {
    ASSERT_TRUE(store.remove("local-desktop", "missing").ok());
    EXPECT_EQ(read_bytes(store_file()), "{}");
    EXPECT_FALSE(fs::exists(key_file()));

    save("keep", "1");
    save("drop", "2");
    ASSERT_TRUE(store.remove("local-desktop", "drop").ok());
    EXPECT_EQ(load("drop"), std::nullopt);
    EXPECT_EQ(load("keep"), "1");
}

// A damaged file holds no entries and is replaced by the next change.
class DamagedStoreFileTest : public SecureStoreTest,
                             public ::testing::WithParamInterface<std::string> {};

// The object's size of 1 after the second save shows that nothing of the damaged content was
// carried over.
TEST_P(DamagedStoreFileTest, ReadsAsEmptyAndIsReplacedByNextSave) {
    save("old", "text");
    write_bytes(store_file(), GetParam());
    EXPECT_EQ(load("old"), std::nullopt);
    save("new", "text");
    EXPECT_EQ(stored_object().size(), 1u);
    EXPECT_EQ(load("new"), "text");
}

// In turn: JSON that is not an object, an object cut off, a value that is not a string, an empty
// file, a string with a byte that is not UTF-8, and no JSON at all.
INSTANTIATE_TEST_SUITE_P(Contents, DamagedStoreFileTest,
                         ::testing::Values("[]", R"({"old":"AAAA)", R"({"old":1})", "",
                                           "{\"old\":\"\xff\"}", "not json"));

// The tamper function takes the stored base64 text and returns its replacement. error_is_prefix is
// set where only the start of the message is fixed.
struct TamperCase {
    const char* name;
    std::function<std::string(const std::string& stored)> tamper;
    std::string expected_error;
    bool error_is_prefix;
};

// Counts decoded bytes and encodes the rest again, so the base64 stays well-formed and the refusal
// has to come from a later step.
std::string cut_to(const std::string& stored, std::size_t bytes) {
    return encode_base64(decode_base64(stored)->substr(0, bytes));
}

// XOR with 1 changes the byte whatever its value. Offset 0 lies in the nonce, and offset 12 is the
// first byte of ciphertext.
std::string flip_byte(const std::string& stored, std::size_t offset) {
    std::string bytes = *decode_base64(stored);
    bytes.at(offset) ^= 0x01;
    return encode_base64(bytes);
}

// The tag closes the stored bytes, so the last byte belongs to it.
std::string flip_last_byte(const std::string& stored) {
    return flip_byte(stored, decode_base64(stored)->size() - 1);
}

void PrintTo(const TamperCase& tamper_case, std::ostream* out) {
    *out << tamper_case.name;
}

class TamperTest : public SecureStoreTest, public ::testing::WithParamInterface<TamperCase> {};

TEST_P(TamperTest, AlteredValueIsRefusedWithItsText) {
    save("entry", "a secret worth keeping");
    replace_stored_value("entry", GetParam().tamper(stored_value("entry")));
    const std::string error = load_error("entry");
    if (GetParam().error_is_prefix)
        EXPECT_TRUE(error.starts_with(GetParam().expected_error)) << error;
    else
        EXPECT_EQ(error, GetParam().expected_error);
}

// Nonce and tag alone take 28 bytes. Lengths of 0 and 12 are refused as too short, while 20 and 27
// pass that check and fail in decryption. PaddingRemoved cuts to 20 bytes first because that
// length surely ends in one '='. LineBreakInside drops the last character to make room for the
// break, which keeps the length a multiple of four and leaves the break itself as the cause. In
// NonZeroUnusedBits the 'B' before "==" sets a bit that carries no data.
INSTANTIATE_TEST_SUITE_P(
    Alterations, TamperTest,
    ::testing::Values(
        TamperCase{"Empty", [](auto&) { return std::string(); }, "Data too short", false},
        TamperCase{"CutTo12Bytes", [](auto& s) { return cut_to(s, 12); }, "Data too short", false},
        TamperCase{"CutTo20Bytes", [](auto& s) { return cut_to(s, 20); }, decryption_failed, false},
        TamperCase{"CutTo27Bytes", [](auto& s) { return cut_to(s, 27); }, decryption_failed, false},
        TamperCase{"FlippedCiphertextByte", [](auto& s) { return flip_byte(s, 12); },
                   decryption_failed, false},
        TamperCase{"FlippedTagByte", [](auto& s) { return flip_last_byte(s); }, decryption_failed,
                   false},
        TamperCase{"FlippedNonceByte", [](auto& s) { return flip_byte(s, 0); }, decryption_failed,
                   false},
        TamperCase{"PaddingRemoved",
                   [](auto& s) { return cut_to(s, 20).substr(0, cut_to(s, 20).find('=')); },
                   "Base64 decode error: ", true},
        TamperCase{"CharacterOutsideAlphabet", [](auto& s) { return "*" + s.substr(1); },
                   "Base64 decode error: ", true},
        TamperCase{"LineBreakInside",
                   [](auto& s) { return s.substr(0, 8) + "\n" + s.substr(8, s.size() - 9); },
                   "Base64 decode error: ", true},
        TamperCase{"NonZeroUnusedBits", [](auto&) { return std::string("AAAAAAAAAAAAAAAAAB=="); },
                   "Base64 decode error: ", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SecureStoreTest, PlaintextThatIsNotUtf8IsRefused) {
    save("entry", "placeholder");
    // Repeats the store's own derivation: SHA-256 over master key, user id and tag, in this order.
    const std::string user_key = sha256_of({read_bytes(key_file()), "local-desktop", user_key_tag});
    // Sealed under the right key, so decryption succeeds and only the text check can refuse. The
    // byte C3 opens a two-byte sequence, but 28 cannot continue it.
    auto sealed = seal_aes_gcm(user_key, "bad \xc3\x28 byte");
    ASSERT_TRUE(sealed.ok());
    replace_stored_value("entry", encode_base64(*sealed));
    EXPECT_TRUE(load_error("entry").starts_with("UTF-8 error: "));
}

// A key made anew on the second save would leave the first entry unreadable.
TEST_F(SecureStoreTest, MasterKeyIsMadeOnceAndReused) {
    save("entry", "text");
    const std::string key = read_bytes(key_file());
    ASSERT_EQ(key.size(), 32u);
    save("other", "text");
    EXPECT_EQ(load("entry"), "text");
    EXPECT_EQ(read_bytes(key_file()), key);
}

class WrongSizeKeyTest : public SecureStoreTest,
                         public ::testing::WithParamInterface<std::size_t> {};

TEST_P(WrongSizeKeyTest, IsMovedAsideAndReplaced) {
    save("entry", "text");
    const std::string wrong(GetParam(), 'k');
    write_bytes(key_file(), wrong);

    // The load has already put a fresh key in place, and that key cannot open an entry sealed
    // under the old one.
    EXPECT_EQ(load_error("entry"), decryption_failed);
    const std::string new_key = read_bytes(key_file());
    EXPECT_EQ(new_key.size(), 32u);
    EXPECT_NE(new_key, std::string(32, 'k'));

    const auto names = folder_names();
    // '.' sorts before 'l' and a name before its longer forms, so the key comes first, the moved
    // key second and the store file last.
    ASSERT_EQ(names.size(), 3u);
    EXPECT_TRUE(names[1].starts_with(".master.key.wrong-size-")) << names[1];
    EXPECT_EQ(read_bytes(folder() / names[1]), wrong);

    save("entry", "again");
    EXPECT_EQ(load("entry"), "again");
}

// An empty file, and one byte either side of the required 32.
INSTANTIATE_TEST_SUITE_P(Sizes, WrongSizeKeyTest, ::testing::Values(0u, 31u, 33u));

// Neither content is 32 bytes long, so each load moves one key aside. The two differ, so the final
// list shows whether both survived.
TEST_F(SecureStoreTest, SecondWrongSizeKeyDoesNotReplaceTheFirstMovedAside) {
    save("entry", "text");
    write_bytes(key_file(), "first");
    ASSERT_FALSE(store.load("local-desktop", "entry").ok());
    write_bytes(key_file(), "second");
    ASSERT_FALSE(store.load("local-desktop", "entry").ok());

    std::vector<std::string> aside;
    for (const auto& name : folder_names())
        if (name.starts_with(".master.key."))
            aside.push_back(read_bytes(folder() / name));
    std::sort(aside.begin(), aside.end());
    EXPECT_EQ(aside, (std::vector<std::string>{"first", "second"}));
}

TEST_F(SecureStoreTest, UnreadableKeyFileFailsAndChangesNothing) {
    save("entry", "text");
    const std::string file_before = read_bytes(store_file());
    fs::remove(key_file());
    // A directory in the key's place makes reading fail even for root, whom access rights would
    // not stop.
    fs::create_directory(key_file());

    auto saved = store.save("local-desktop", "entry", "new text");
    ASSERT_FALSE(saved.ok());
    EXPECT_TRUE(saved.error().starts_with("Master key error: ")) << saved.error();
    EXPECT_TRUE(load_error("entry").starts_with("Master key error: "));
    // A key that cannot be read must not be handled like one of the wrong size: replacing it would
    // make the stored entries unreadable.
    EXPECT_TRUE(fs::is_directory(key_file()));
    EXPECT_EQ(read_bytes(store_file()), file_before);
    EXPECT_EQ(folder_names(), (std::vector<std::string>{".master.key", "localdesktop.enc"}));
}

TEST_F(SecureStoreTest, UnreadableStoreFileFailsEveryCallAndIsKept) {
    // Another user's save creates the folder, which must exist before a directory can take the
    // place of this user's store file.
    save("other", "text", "someone");
    fs::create_directory(store_file());
    // Both calls run while the list is built, before the first check.
    for (auto status :
         {store.save("local-desktop", "entry", "text"), store.remove("local-desktop", "entry")}) {
        ASSERT_FALSE(status.ok());
        EXPECT_TRUE(status.error().starts_with("Store file error: ")) << status.error();
    }
    EXPECT_TRUE(load_error("entry").starts_with("Store file error: "));
    EXPECT_TRUE(fs::is_directory(store_file()));
}

// A plain file stands where the folder should be, so the folder cannot be created.
TEST_F(SecureStoreTest, FolderThatCannotBeMadeFailsTheCall) {
    fs::create_directories(folder().parent_path());
    write_bytes(folder(), "a file in the folder's place");
    auto saved = store.save("local-desktop", "entry", "text");
    ASSERT_FALSE(saved.ok());
    EXPECT_TRUE(saved.error().starts_with("Store folder error: ")) << saved.error();
}

// The mask drops the file type and keeps the permission bits together with set-user-id,
// set-group-id and sticky. stat follows a link, so for one this is the mode of its target.
mode_t mode_of(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0);
    return info.st_mode & 07777;
}

TEST_F(SecureStoreTest, FolderIsPrivateAndFilesAreOwnerOnlyWhateverTheUmask) {
    // With no umask, any rights the store failed to withhold would show up in the modes below. The
    // old mask is restored before the checks, as it belongs to the whole process.
    const mode_t previous = ::umask(0);
    save("entry", "text");
    ::umask(previous);
    EXPECT_EQ(mode_of(folder()), 0700u);
    EXPECT_EQ(mode_of(folder().parent_path()), 0700u);
    EXPECT_EQ(mode_of(key_file()), 0600u);
    EXPECT_EQ(mode_of(store_file()), 0600u);
}

// The folder starts with mode 0755, and the save must bring it to 0700 and still work.
TEST_F(SecureStoreTest, FolderMadeFirstByAnotherProgramIsNarrowedToOwnerOnly) {
    fs::create_directories(folder());
    ::chmod(folder().c_str(), 0755);
    save("entry", "text");
    EXPECT_EQ(mode_of(folder()), 0700u);
    EXPECT_EQ(load("entry"), "text");
}

// A folder the store does not own, or a link in its place, is never used: nothing is read from
// it or written into it.
struct ForeignFolderCase {
    const char* name;
    // False when this machine cannot set the case up (only root can give a folder away).
    std::function<bool(const fs::path& folder, const fs::path& elsewhere)> prepare;
    // Text that must occur somewhere in the error, so that a refusal for another reason does not
    // pass.
    const char* cause;
};

void PrintTo(const ForeignFolderCase& value, std::ostream* out) {
    *out << value.name;
}

class ForeignFolderTest : public SecureStoreTest,
                          public ::testing::WithParamInterface<ForeignFolderCase> {};

TEST_P(ForeignFolderTest, IsRefusedAndLeftUntouched) {
    const fs::path elsewhere = m_temp.path() / "elsewhere";
    fs::create_directories(elsewhere);
    fs::create_directories(folder().parent_path());
    if (!GetParam().prepare(folder(), elsewhere))
        GTEST_SKIP() << "cannot give a folder to another user here";
    // In the link case this is the mode of elsewhere, so narrowing rights through the link would
    // be noticed as well.
    const mode_t mode_before = mode_of(folder());

    std::vector<std::string> errors;
    if (auto saved = store.save("local-desktop", "entry", "text"); !saved)
        errors.push_back(saved.error());
    if (auto loaded = store.load("local-desktop", "entry"); !loaded)
        errors.push_back(loaded.error());
    if (auto removed = store.remove("local-desktop", "entry"); !removed)
        errors.push_back(removed.error());
    // Each of the three calls must fail, since only failures add to the list.
    ASSERT_EQ(errors.size(), 3u);
    for (const auto& error : errors) {
        EXPECT_TRUE(error.starts_with("Store folder error: ")) << error;
        EXPECT_NE(error.find(GetParam().cause), std::string::npos) << error;
    }
    EXPECT_EQ(mode_of(folder()), mode_before);
    EXPECT_TRUE(fs::is_empty(elsewhere));
    // For a link, the check on elsewhere has already covered the contents.
    if (!fs::is_symlink(folder())) {
        EXPECT_TRUE(fs::is_empty(folder()));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ForeignFolderTest,
    ::testing::Values(ForeignFolderCase{"LinkToAFolder",
                                        [](const fs::path& folder, const fs::path& elsewhere) {
                                            fs::create_directory_symlink(elsewhere, folder);
                                            return true;
                                        },
                                        "symbolic link"},
                      ForeignFolderCase{"OwnedByAnotherUser",
                                        [](const fs::path& folder, const fs::path&) {
                                            // Mode 0755 differs from the 0700 the store gives its
                                            // own folder, so an attempt to narrow this one would
                                            // show.
                                            fs::create_directory(folder);
                                            ::chmod(folder.c_str(), 0755);
                                            return ::chown(folder.c_str(), 65534, 65534) == 0;
                                        },
                                        "belongs to another user"}),
    [](const auto& info) { return std::string(info.param.name); });

// A file-size limit makes the write itself fail part-way, as a full disk would; it binds root
// too, unlike access rights.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        // By default SIGXFSZ ends the process. When it is ignored, a write beyond the limit fails
        // with an error that the store can report.
        m_previous_handler = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &m_previous);
        rlimit limited = m_previous;
        // Only the soft limit is lowered, because a process without privileges could not raise the
        // hard limit again.
        limited.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limited);
    }
    // Lifts the limit before bringing back the signal handler, so no write can meet the limit
    // while the default action is in force.
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_previous_handler);
    }

  private:
    rlimit m_previous{};
    void (*m_previous_handler)(int) = nullptr;
};

TEST_F(SecureStoreTest, FailedWriteAnswersAnErrorAndKeepsThePreviousFile) {
    save("entry", "short text");
    save("second", "another text");
    const std::string before = read_bytes(store_file());
    {
        // Lets part of the new content reach the disk before the write fails.
        FileSizeLimit limit(16);
        auto saved = store.save("local-desktop", "other", "a text that no longer fits");
        ASSERT_FALSE(saved.ok());
        EXPECT_TRUE(saved.error().starts_with("Store write error: ")) << saved.error();
        // Removing "second" still has to write "entry". Its ten characters of text make 38 stored
        // bytes, which is 52 characters in base64 and well over the limit of 16.
        auto removed = store.remove("local-desktop", "second");
        ASSERT_FALSE(removed.ok());
        EXPECT_TRUE(removed.error().starts_with("Store write error: ")) << removed.error();
    }
    // Read after the limit is lifted. Equal bytes show that the failed writes never touched the
    // existing file.
    EXPECT_EQ(read_bytes(store_file()), before);
    EXPECT_EQ(load("entry"), "short text");
    EXPECT_EQ(load("second"), "another text");
    // No partly written file may stay behind in the folder either.
    EXPECT_EQ(folder_names(), (std::vector<std::string>{".master.key", "localdesktop.enc"}));
}

} // namespace
} // namespace orvane
