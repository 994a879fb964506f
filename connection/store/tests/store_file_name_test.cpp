/*
 * Checks that store_file_name keeps the letters and digits of a user id, drops everything else and
 * adds ".enc". Each row of the table at the end becomes one test comparing the result with a file
 * name written out in full. The rows also fix two results a caller must expect: different ids can
 * share one name, and an id with nothing to keep gives the bare ".enc".
 */
#include "connection/store/store_file_name.hpp"

#include <gtest/gtest.h>

namespace orvane {
namespace {

struct StemCase {
    const char* name;
    std::string user_id;
    std::string file_name;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// StemCase; without it a failure would print the raw bytes of the struct.
void PrintTo(const StemCase& stem_case, std::ostream* out) {
    *out << stem_case.name;
}

class StoreFileNameTest : public ::testing::TestWithParam<StemCase> {};

TEST_P(StoreFileNameTest, KeepsOnlyLettersAndDigits) {
    EXPECT_EQ(store_file_name(GetParam().user_id), GetParam().file_name);
}

// The explicit length 6 in ControlCharacters keeps the text from ending at its NUL. In
// IllFormedUtf8, \xc3 opens a two-byte sequence that "(" cannot finish, and the "b" after it must
// survive. The closing lambda names the tests, and GoogleTest accepts only unique names of
// letters, digits and underscores there.
INSTANTIATE_TEST_SUITE_P(
    UserIds, StoreFileNameTest,
    ::testing::Values(StemCase{"Hyphen", "local-desktop", "localdesktop.enc"},
                      StemCase{"SharedStem", "localdesktop", "localdesktop.enc"},
                      StemCase{"Punctuation", "a_b.c d!e@f#1$2%3", "abcdef123.enc"},
                      StemCase{"Empty", "", ".enc"}, StemCase{"OnlyHyphens", "---", ".enc"},
                      StemCase{"OnlyDotsAndBlanks", ". .. ", ".enc"},
                      StemCase{"ParentTraversal", "../../x", "x.enc"},
                      StemCase{"AbsolutePath", "/etc/passwd", "etcpasswd.enc"},
                      StemCase{"BackslashTraversal", "..\\..\\x", "x.enc"},
                      StemCase{"ControlCharacters", std::string("a\0b\n\tc", 6), "abc.enc"},
                      StemCase{"Accented", "Zoë-Müller", "ZoëMüller.enc"},
                      StemCase{"Greek", "χρήστης 1", "χρήστης1.enc"},
                      StemCase{"Cyrillic", "Пользователь", "Пользователь.enc"},
                      StemCase{"Chinese", "用户-一", "用户一.enc"},
                      StemCase{"ArabicIndicDigits", "رقم-٣٤", "رقم٣٤.enc"},
                      StemCase{"DevanagariDigits", "१२३", "१२३.enc"},
                      StemCase{"LetterNumberRoman", "Ⅻ", "Ⅻ.enc"},
                      StemCase{"OtherNumbers", "x²½", "x²½.enc"},
                      StemCase{"SymbolsAndEmoji", "€ ✓ 😀 ©", ".enc"},
                      StemCase{"IllFormedUtf8", "a\xff\xc3(b", "ab.enc"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace orvane
