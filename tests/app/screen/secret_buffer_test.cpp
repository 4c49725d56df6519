// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
// Editing a secret as a one-line field edits text, in characters, and its trimmed copy.
#include "app/screen/secret_buffer.h"
#include "app/screen/secret_text.h"

#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace {

using Edit = std::function<void(SecretBuffer&)>;

// The text goes in with a single insert() call, not key by key, at the caret the buffer has when
// the edit runs. The lambda owns its copy, since it runs long after this function has returned.
Edit type(std::string text) {
    return [text = std::move(text)](SecretBuffer& buffer) { buffer.insert(text); };
}
// The flag says whether the move extends the selection: with true the other end stays where it
// was, with false no selection is left.
const Edit kLeft = [](SecretBuffer& b) { b.moveLeft(false); };
const Edit kShiftLeft = [](SecretBuffer& b) { b.moveLeft(true); };
const Edit kRight = [](SecretBuffer& b) { b.moveRight(false); };
const Edit kShiftRight = [](SecretBuffer& b) { b.moveRight(true); };
const Edit kHome = [](SecretBuffer& b) { b.moveTo(0, false); };
const Edit kShiftHome = [](SecretBuffer& b) { b.moveTo(0, true); };
// length() is asked when the edit runs, so this is the end of the text as the earlier edits left
// it, counted in characters.
const Edit kEnd = [](SecretBuffer& b) { b.moveTo(b.length(), false); };
const Edit kShiftEnd = [](SecretBuffer& b) { b.moveTo(b.length(), true); };
const Edit kBackspace = [](SecretBuffer& b) { b.removeBackward(); };
const Edit kDelete = [](SecretBuffer& b) { b.removeForward(); };
// With true, everything from the caret to that end of the text goes, not one character.
const Edit kBackspaceToStart = [](SecretBuffer& b) { b.removeBackward(true); };
const Edit kDeleteToEnd = [](SecretBuffer& b) { b.removeForward(true); };
const Edit kSelectAll = [](SecretBuffer& b) { b.selectAll(); };
// The position is passed on unchecked, because holding it within the text is the buffer's task:
// clickAt(9) on "AB" must end at 2.
Edit clickAt(std::size_t position) {
    return [position](SecretBuffer& b) { b.moveTo(position, false); };
}

// The edits run in order on an empty buffer, and the other fields describe the state after the
// last one. Positions count characters. selectionStart is the lower end whichever way the
// selection was made; with nothing selected, both ends equal the cursor.
struct EditCase {
    // Only printed on failure and not used as the test's name, so it may contain spaces and signs.
    const char* what;
    std::vector<Edit> edits;
    std::string text;
    std::size_t cursor;
    std::size_t selectionStart;
    std::size_t selectionEnd;
};

void PrintTo(const EditCase& editCase, std::ostream* out) {
    *out << editCase.what;
}

class SecretBufferTest : public testing::TestWithParam<EditCase> {};

TEST_P(SecretBufferTest, EditsAsAOneLineField) {
    SecretBuffer buffer;
    for (const Edit& edit : GetParam().edits) {
        edit(buffer);
    }
    EXPECT_EQ(buffer.utf8().view(), GetParam().text);
    EXPECT_EQ(buffer.cursor(), GetParam().cursor);
    EXPECT_EQ(buffer.selectionStart(), GetParam().selectionStart);
    EXPECT_EQ(buffer.selectionEnd(), GetParam().selectionEnd);
    // Derived from the two ends, so a case can't contradict itself: a selection of no width counts
    // as none.
    EXPECT_EQ(buffer.hasSelection(), GetParam().selectionStart != GetParam().selectionEnd);
}

// In "shift+right back over the anchor" the caret goes from 4 to 2, which becomes the anchor.
// Shift+left takes it to 1, the first shift+right back to 2 with nothing selected, the second to
// 3, so 2 to 3 is selected. In "wide characters" backspace removes the whole four-byte emoji, then
// Ä is selected and deleted, which leaves "€B" with the caret at 0. Where left or right collapses
// a selection, the caret stops at its edge and goes no further.
INSTANTIATE_TEST_SUITE_P(
    Edits, SecretBufferTest,
    testing::Values(
        EditCase{"typing appends", {type("JBSW"), type("Y3DP")}, "JBSWY3DP", 8, 8, 8},
        EditCase{
            "typing at the caret", {type("JBDP"), kLeft, kLeft, type("SWY3")}, "JBSWY3DP", 6, 6, 6},
        EditCase{"backspace and delete", {type("ABCD"), kLeft, kBackspace, kDelete}, "AB", 2, 2, 2},
        EditCase{"backspace at the start and delete at the end do nothing",
                 {type("AB"), kDelete, kHome, kBackspace},
                 "AB",
                 0,
                 0,
                 0},
        EditCase{"home and end", {type("BC"), kHome, type("A"), kEnd, type("D")}, "ABCD", 4, 4, 4},
        EditCase{"moves stop at both ends", {type("AB"), kRight, kHome, kLeft}, "AB", 0, 0, 0},
        EditCase{"shift+left selects", {type("ABCD"), kShiftLeft, kShiftLeft}, "ABCD", 2, 2, 4},
        EditCase{"shift+right back over the anchor",
                 {type("ABCD"), kLeft, kLeft, kShiftLeft, kShiftRight, kShiftRight},
                 "ABCD",
                 3,
                 2,
                 3},
        EditCase{"shift+home and shift+end", {type("ABCD"), kLeft, kShiftHome}, "ABCD", 0, 0, 3},
        EditCase{
            "shift+end from the start", {type("ABCD"), kHome, kRight, kShiftEnd}, "ABCD", 4, 1, 4},
        EditCase{"left collapses a selection to its start",
                 {type("ABCD"), kShiftLeft, kShiftLeft, kLeft},
                 "ABCD",
                 2,
                 2,
                 2},
        EditCase{"right collapses a selection to its end",
                 {type("ABCD"), kHome, kShiftRight, kRight},
                 "ABCD",
                 1,
                 1,
                 1},
        EditCase{"typing replaces the selection",
                 {type("ABCD"), kShiftLeft, kShiftLeft, type("X")},
                 "ABX",
                 3,
                 3,
                 3},
        EditCase{"backspace removes the selection",
                 {type("ABCD"), kHome, kShiftRight, kBackspace},
                 "BCD",
                 0,
                 0,
                 0},
        EditCase{"delete removes the selection", {type("ABCD"), kShiftHome, kDelete}, "", 0, 0, 0},
        EditCase{"select all, then type", {type("ABCD"), kSelectAll, type("Z")}, "Z", 1, 1, 1},
        EditCase{"select all of nothing", {kSelectAll}, "", 0, 0, 0},
        EditCase{
            "a click places the caret", {type("ABCD"), clickAt(1), type("X")}, "AXBCD", 2, 2, 2},
        EditCase{"a click past the end goes to the end", {type("AB"), clickAt(9)}, "AB", 2, 2, 2},
        EditCase{"backspace to the start", {type("ABCD"), kLeft, kBackspaceToStart}, "D", 0, 0, 0},
        EditCase{"delete to the end", {type("ABCD"), kHome, kRight, kDeleteToEnd}, "A", 1, 1, 1},
        // Positions count characters, however many bytes each takes.
        EditCase{"wide characters",
                 {type("Ä€😀B"), kLeft, kBackspace, kLeft, kShiftLeft, kDelete},
                 "€B",
                 0,
                 0,
                 0},
        EditCase{
            "clear", {type("ABCD"), kShiftLeft, [](SecretBuffer& b) { b.clear(); }}, "", 0, 0, 0}));

// Both texts are UTF-8, so the white space to remove may itself take several bytes.
struct TrimCase {
    const char* what;
    std::string typed;
    std::string trimmed;
};

void PrintTo(const TrimCase& trimCase, std::ostream* out) {
    *out << trimCase.what;
}

class TrimmedUtf8Test : public testing::TestWithParam<TrimCase> {};

// Space between other characters stays, as in "GEZD GNBV", and a text of white space alone becomes
// empty.
TEST_P(TrimmedUtf8Test, RemovesWhiteSpaceAtBothEndsOnly) {
    EXPECT_EQ(trimmedUtf8(GetParam().typed).view(), GetParam().trimmed);
}

// U+00A0 takes two bytes, U+2003 and U+3000 three, so the ends have to be judged by whole
// characters. The cases ending in "€" and "😀" would show a last character that lost some of its
// bytes.
INSTANTIATE_TEST_SUITE_P(
    Trims, TrimmedUtf8Test,
    testing::Values(TrimCase{"nothing", "", ""}, TrimCase{"spaces only", " \t ", ""},
                    TrimCase{"padded", "\tGEZD GNBV  ", "GEZD GNBV"},
                    TrimCase{"no-break and ideographic spaces", "\u00a0\u3000JBSW\u2003", "JBSW"},
                    TrimCase{"wide characters kept", " Äb€ ", "Äb€"},
                    TrimCase{"a wide last character", "ab😀", "ab😀"}));

} // namespace
