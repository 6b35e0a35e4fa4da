// Scratch listings read as whole lines, the names the file screens hide,
// and the small string rules of the list loaders.
#include <gtest/gtest.h>

#include "listreader.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

using Names = std::vector<std::string>;

// Feeds a byte string to ReadListLines as a stdio stream; the copy gives fmemopen a writable
// buffer that lives until fclose, and a failed open returns a line no case expects, so that case
// fails instead of reading nothing.
Names LinesOf(const std::string& bytes) {
    std::string copy = bytes;
    FILE* f = fmemopen(copy.data(), copy.size(), "r");
    if (!f) return {"fmemopen failed"};
    Names lines = ReadListLines(f);
    std::fclose(f);
    return lines;
}

TEST(ListReader, WholeLinesWithoutTheirLineEnds) {
    const std::string n60(60, 'a'), n72(72, 'b'), n5000(5000, 'c');
    // The CR of k64's line is the 65536th byte, so its LF starts the second read; n200k's line
    // spans four reads; after z64's NUL line ends at 65534 bytes, the P2 line crosses the 65536
    // boundary.
    const std::string k64(65535, 'k'), n200k(200000, 'n'), z64(65530, 'z');
    const struct {
        const char* name;
        std::string bytes;
        Names lines;
    } cases[] = {
        {"lines", "P1\nP2\n", {"P1", "P2"}},
        {"CR LF", "P1\r\nP2\r\n", {"P1", "P2"}},
        // The last character of a line without its line end is a character.
        {"last line without LF", "P1\nP2", {"P1", "P2"}},
        {"one character, no LF", "x", {"x"}},
        {"empty lines are no names", "\n\nP1\n\r\n\nP2\n\n", {"P1", "P2"}},
        {"only line ends", "\n\r\n\n", {}},
        {"nothing", "", {}},
        {"long names whole", n60 + "\n" + n72 + "\r\n" + n5000 + "\n", {n60, n72, n5000}},
        {"blanks are part of a name", "my file\n \n", {"my file", " "}},
        {"a CR inside a line stays", "a\rb\n", {"a\rb"}},
        {"a line with a NUL names no file", std::string("a\0b\nP1\n", 7), {"P1"}},
        // The listing is read 64 KiB at a time: a line, its CR LF and a NUL
        // across the boundaries.
        {"CR LF across a read", k64 + "\r\nP1\n", {k64, "P1"}},
        {"a line over several reads", n200k + "\nP1", {n200k, "P1"}},
        {"a NUL across a read", z64 + std::string(1, '\0') + "zz\nP2\n", {"P2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LinesOf(c.bytes), c.lines);
    }
    // A null stream is answered with no lines rather than a read.
    EXPECT_TRUE(ReadListLines(nullptr).empty());
}

// Each row gives the answer of the copy, delete, backup and print list, then of the edit list;
// "x.E" is hidden in the first but shown for editing, and "x.e1" shows that case matters.
TEST(ListReader, HiddenNames) {
    const struct {
        const char* name;
        bool dirHidden, editHidden;
    } cases[] = {
        {"a.txt", false, false},     {"x.E1", true, true},
        {"x.E", true, false},        {"x.E12", true, false},
        {"b.R2", true, true},        {"c.L9", true, true},
        {"d.T0", true, true},        {"e.B1", false, true},
        {"x.e1", false, false}, // case-sensitive
        {"my.Report", true, false},  {"status.dat", false, true},
        {"old_buffer", false, true}, {"feature", false, true},
        {"formraw.x", false, true},  {"sub", false, false},
        {".T", true, false},         {"ab", false, false},
        {"a.x.R", true, false},      {"a..T", true, false},
        {"a.", false, false},        {"a.b.c", false, false},
        {"a", false, false},         {"", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(HiddenInDirList(c.name), c.dirHidden);
        EXPECT_EQ(HiddenInEditList(c.name), c.editHidden);
    }
}

// Per the table, HasText skips only spaces: a tab or a byte above 0x7f as the first non-space
// answers false even with text after it, and RemoveBlanks drops spaces but keeps tabs.
TEST(ListReader, StringRules) {
    const struct {
        const char* text;
        bool hasText;
        const char* noBlanks;
    } texts[] = {
        {" a b ", true, "ab"},     {"   ", false, ""},      {"", false, ""},
        {"a\tb", true, "a\tb"},    {"\tP1", false, "\tP1"}, {"  \x7f", true, "\x7f"},
        {"\x80x", false, "\x80x"}, {"  P1", true, "P1"},
    };
    for (const auto& t : texts) {
        SCOPED_TRACE(t.text);
        EXPECT_EQ(HasText(t.text), t.hasText);
        std::string s = t.text;
        RemoveBlanks(s);
        EXPECT_EQ(s, t.noBlanks);
    }

    // The 300 x and X match regardless of case, so 'a' against 'B' decides at byte 301 and gives
    // -1, showing results come back as -1, 0 or 1.
    const std::string longA = std::string(300, 'x') + "a", longB = std::string(300, 'X') + "B";
    const struct {
        std::string a, b;
        int result;
    } compares[] = {
        {"abc", "ABC", 0}, {"a", "b", -1},     {"b", "a", 1},    {"ab", "abc", -1},
        {"", "", 0},       {longA, longB, -1}, {"\xe9", "z", 1}, // bytes above 0x7f are large
    };
    for (const auto& c : compares) {
        SCOPED_TRACE(c.a + " / " + c.b);
        EXPECT_EQ(StrCaseCmp(c.a, c.b), c.result);
    }
    // Only letters change; the hyphen, dot and digit pass through as they are.
    std::string upper = "abc-x.E1";
    StrUpper(upper);
    EXPECT_EQ(upper, "ABC-X.E1");
}

} // namespace
