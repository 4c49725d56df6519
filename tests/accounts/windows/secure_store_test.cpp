// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
// The Windows store against the real file system and the real data-protection
// service (Wine's, when run on Linux).
#include "accounts/account_list.h"
#include "accounts/windows/protected_data.h"
#include "accounts/windows/store_folder.h"
#include "accounts/windows/windows_secure_store.h"
#include "tests/lib/windows/damaged_store_files.h"
#include "tests/lib/windows/file_bytes.h"
#include "tests/lib/windows/temporary_folder.h"

#include <algorithm>
#include <array>
#include <exception>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using windows_store::protectForUser;

// The path the store names in UTF-8.
std::filesystem::path pathFromUtf8(const std::string& text) {
    // The char8_t string makes the path constructor read the bytes as UTF-8. On Windows a plain
    // std::string would be read in the process's code page, and a name outside ASCII could come
    // out wrong.
    return {std::u8string(text.begin(), text.end())};
}

// Another process that runs until the object goes: this program, started suspended.
class RunningProcess {
public:
    // When the process cannot be started, the constructor throws and the destructor does not run,
    // so there is no half-filled handle pair to close.
    RunningProcess() {
        std::array<wchar_t, MAX_PATH> self{};
        GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size()));
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        // The path is quoted because it may hold spaces. The string must be writable, since
        // CreateProcessW may change the command line in place. Should the process ever be resumed,
        // it would list the tests and not run them.
        std::wstring commandLine = L"\"" + std::wstring(self.data()) + L"\" --gtest_list_tests";
        if (CreateProcessW(self.data(), commandLine.data(), nullptr, nullptr, FALSE,
                           CREATE_SUSPENDED, nullptr, nullptr, &startup, &process_) == 0) {
            throw std::runtime_error("cannot start a process");
        }
    }
    RunningProcess(const RunningProcess&) = delete;
    RunningProcess& operator=(const RunningProcess&) = delete;
    RunningProcess(RunningProcess&&) = delete;
    RunningProcess& operator=(RunningProcess&&) = delete;
    // TerminateProcess only asks for the end, so the wait makes sure the process has gone before
    // its handles are closed. It was started suspended and would not end by itself.
    ~RunningProcess() {
        TerminateProcess(process_.hProcess, 0);
        WaitForSingleObject(process_.hProcess, INFINITE);
        CloseHandle(process_.hThread);
        CloseHandle(process_.hProcess);
    }

    // Names a live process for as long as this object exists, which is what the temporary-file
    // test needs in a file name.
    [[nodiscard]] DWORD id() const { return process_.dwProcessId; }

private:
    PROCESS_INFORMATION process_{};
};
using windows_store::unprotectForUser;

// Gives bare names, not full paths, in the order the directory iterator yields them. That order is
// unspecified, so a test that compares several names must sort them first. Subfolders would be
// listed as well.
std::vector<std::filesystem::path> filesIn(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename());
    }
    return names;
}

// GoogleTest makes a new fixture object for each test, so each one starts with its own temporary
// folder and a store that has written nothing yet.
class WindowsSecureStoreTest : public testing::Test {
protected:
    // Two levels that do not exist yet: the store makes them.
    [[nodiscard]] std::filesystem::path folder() const {
        return temporary_.path() / L"QORU" / L"Tests";
    }
    [[nodiscard]] std::filesystem::path file() const {
        return folder() / windows_store::kStoreFileName;
    }

    // Puts the given text, encrypted for this user, in place of the store file.
    void storeProtectedText(std::string_view text) {
        // The folder is made here because this goes round the store. It lets a test choose the
        // exact JSON text, including text that writeValue would not produce.
        std::filesystem::create_directories(folder());
        writeBytes(file(), protectForUser(text));
    }

    // Decrypts the file without the store, so that a test can check the exact text, its member
    // order and its spacing. The text is copied into a std::string because the decrypted object is
    // a temporary that ends with this statement.
    [[nodiscard]] std::string decryptedFile() const {
        return std::string(unprotectForUser(readBytes(file())).view());
    }

    WindowsSecureStore& store() { return store_; }

private:
    // Must stay declared before store_: members are initialised in order of declaration, and the
    // initialiser of store_ calls folder(), which reads temporary_.
    TemporaryFolder temporary_;
    WindowsSecureStore store_{folder()};
};

// A first start, with no file yet, is no error: the read gives nullopt. By then both folder levels
// exist, and nothing has been put in them.
TEST_F(WindowsSecureStoreTest, MissingFileReadsAsNothingAndWritesNothing) {
    EXPECT_EQ(store().readValue("totp_accounts"), std::nullopt);
    EXPECT_TRUE(std::filesystem::is_directory(folder()));
    EXPECT_TRUE(filesIn(folder()).empty());
}

// The name becomes the suffix of the test's name, so it must be unique in its suite and hold
// letters, digits and underscores only.
struct RoundTripCase {
    std::string name;
    std::string key;
    std::string value;
};

// GoogleTest finds this by argument-dependent lookup. A failure then shows the case's name in
// place of the raw bytes of the struct.
void PrintTo(const RoundTripCase& c, std::ostream* os) {
    *os << c.name;
}

// WithParamInterface adds just the parameter. TestWithParam would bring in a second testing::Test
// base next to the one from the fixture.
class WindowsSecureStoreRoundTrip : public WindowsSecureStoreTest,
                                    public testing::WithParamInterface<RoundTripCase> {};

TEST_P(WindowsSecureStoreRoundTrip, ValueComesBackByteForByte) {
    const auto& c = GetParam();
    store().writeValue(c.key, c.value);

    // A new store reads the file, as the program does at its next start.
    WindowsSecureStore later(folder());
    // Reading through a second object proves that the value came from the disk and not from
    // anything the first store holds in memory.
    EXPECT_EQ(later.readValue(c.key), c.value);
}

// The values go through JSON escaping and encryption, so the cases aim at what either could spoil:
// multi-byte UTF-8 in value and key, quotes, backslashes, control characters, an empty string that
// must not read as an absent key, and 700 * 1024 = 716,800 characters. In the control case the
// space after \x01 matters: without it the e of "end" would be taken as another hex digit.
INSTANTIATE_TEST_SUITE_P(
    Values, WindowsSecureStoreRoundTrip,
    testing::Values(
        RoundTripCase{"account_list", "totp_accounts",
                      R"([{"name":"mail","secret":"JBSWY3DPEHPK3PXP"}])"},
        RoundTripCase{"non_ascii", "totp_accounts",
                      "[{\"name\":\"Z\xC3\xBCrich \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x94\x91\"}]"},
        RoundTripCase{"non_ascii_key", "cl\xC3\xA9", "value"},
        RoundTripCase{"quotes_backslashes_controls", "totp_accounts", "\"\\\n\t\x01 end"},
        RoundTripCase{"empty", "totp_accounts", ""},
        RoundTripCase{"large", "totp_accounts", std::string(std::size_t{700} * 1024, 'x')}),
    [](const auto& param) { return param.param.name; });

// Unlike the first test, the file exists and decrypts here, and just the key is absent. Both give
// nullopt.
TEST_F(WindowsSecureStoreTest, AbsentKeyReadsAsNothing) {
    store().writeValue("other", "1");
    EXPECT_EQ(store().readValue("totp_accounts"), std::nullopt);
}

TEST_F(WindowsSecureStoreTest, WriteKeepsOtherKeys) {
    store().writeValue("a", "1");
    store().writeValue("b", "2");
    // Writing "a" again replaces its value, while "b", written in between, must survive the
    // rewrite of the whole map.
    store().writeValue("a", "3");
    EXPECT_EQ(store().readValue("a"), "3");
    EXPECT_EQ(store().readValue("b"), "2");
}

TEST_F(WindowsSecureStoreTest, FileHoldsOnlyTheEncryptedJsonObject) {
    const std::string list = R"([{"name":"bank","secret":"GEZDGNBVGY3TQOJQ"}])";
    store().writeValue("totp_accounts", list);
    store().writeValue("other", "x");

    const auto bytes = readBytes(file());
    for (const std::string_view plain : {"GEZDGNBVGY3TQOJQ", "bank"}) {
        // std::search returns the end of the bytes when the text does not occur, so equality with
        // end() means that it was not found.
        EXPECT_EQ(std::search(bytes.begin(), bytes.end(), plain.begin(), plain.end()), bytes.end())
            << plain << " is readable in the file";
    }
    // The members come out sorted by key with no spaces between them, so "other" stands first
    // although it was written second. The list is stored as a JSON string, not as a nested array,
    // hence the escaped quotes.
    EXPECT_EQ(
        decryptedFile(),
        R"({"other":"x","totp_accounts":"[{\"name\":\"bank\",\"secret\":\"GEZDGNBVGY3TQOJQ\"}]"})");
}

// Values that are not strings are not read, but they are written back as they stand; one
// under the key written moves to a key of its own rather than be written over.
TEST_F(WindowsSecureStoreTest, MembersThatAreNotTextAreIgnoredAndWrittenBackAsTheyStand) {
    // The odd spacing inside "object" and the form -1.5e3 show whether the raw text is kept or is
    // parsed and printed anew. "totp_accounts.replaced" is taken from the start, so that the
    // displaced array has to find another name.
    storeProtectedText(R"({"number":-1.5e3,"object":{ "a" : ["b", {}] },"array":["c"],)"
                       R"("null":null,"flag":true,"text":"kept","totp_accounts":[{"x":1}],)"
                       R"("totp_accounts.replaced":0})");

    for (const std::string key : {"number", "object", "array", "null", "flag", "totp_accounts"}) {
        EXPECT_EQ(store().readValue(key), std::nullopt) << key;
    }
    EXPECT_EQ(store().readValue("text"), "kept");

    // The first write touches an unrelated key and must leave the array under "totp_accounts"
    // alone. The second write is the one that displaces it.
    store().writeValue("new", "v");
    store().writeValue("totp_accounts", "[]");
    // The array [{"x":1}] has moved to "totp_accounts.replaced.2", because
    // "totp_accounts.replaced" already holds 0. Spaces within a kept value stay, while those
    // between members go.
    EXPECT_EQ(decryptedFile(),
              R"({"array":["c"],"flag":true,"new":"v","null":null,"number":-1.5e3,)"
              R"("object":{ "a" : ["b", {}] },"text":"kept","totp_accounts":"[]",)"
              R"("totp_accounts.replaced":0,"totp_accounts.replaced.2":[{"x":1}]})");
}

// A key given twice reads as its last string, as when the members that are not strings
// are ignored.
TEST_F(WindowsSecureStoreTest, ARepeatedKeyReadsAsItsLastString) {
    // For "a" the later 7 does not hide "second", the last string. "b" has no string at all, so
    // its last raw value, [8], is the one written back. After the rewrite each key stands once.
    storeProtectedText(R"({"a":"first","a":"second","a":7,"b":7,"b":[8]})");
    EXPECT_EQ(store().readValue("a"), "second");
    store().writeValue("c", "v");
    EXPECT_EQ(decryptedFile(), R"({"a":"second","b":[8],"c":"v"})");
}

// Contents that the store can never use. Each holds kPlainMarker, which no
// error message may quote.
constexpr std::string_view kPlainMarker = "PLAIN-MARKER";
// A well-formed map that the store could read if it were encrypted whole. The cases that damage or
// re-key it therefore fail because of the encryption and not because of the JSON.
constexpr std::string_view kMarkerMap = R"({"totp_accounts":"PLAIN-MARKER"})";

// The content is a function, so that the encryption and the large buffers are made when a test
// asks for them and not while the list of cases is built.
struct UnusableFileCase {
    std::string name;
    std::function<std::vector<std::uint8_t>()> content;
};

// Without this, a failure would print the bytes of the std::function, which say nothing about the
// case.
void PrintTo(const UnusableFileCase& c, std::ostream* os) {
    *os << c.name;
}

std::vector<std::uint8_t> protectedText(std::string_view text) {
    return protectForUser(text);
}

class WindowsSecureStoreUnusableFile : public WindowsSecureStoreTest,
                                       public testing::WithParamInterface<UnusableFileCase> {};

// Reads and writes fail, naming the file, until the file is kept aside; then the store is
// empty and writes work. The file kept aside holds the bytes it held.
TEST_P(WindowsSecureStoreUnusableFile, ReadAndWriteFailUntilTheFileIsKeptAside) {
    std::filesystem::create_directories(folder());
    const auto content = GetParam().content();
    writeBytes(file(), content);

    // A try block in place of EXPECT_THROW, because the message has to be examined too. An
    // exception of an unrelated type is not caught here and fails the test.
    try {
        (void)store().readValue("totp_accounts");
        ADD_FAILURE() << "read did not fail";
    } catch (const UnreadableStore& error) {
        const std::string_view message = error.what();
        EXPECT_EQ(message.find(kPlainMarker), std::string_view::npos) << message;
        EXPECT_NE(message.find("secure_store.dat"), std::string_view::npos) << message;
    }
    // A write has to read the old map first, so it must fail as well. Going on with an empty map
    // would destroy contents that could still be of use, which the next line checks byte for byte.
    EXPECT_THROW(store().writeValue("totp_accounts", "[]"), UnreadableStore);
    EXPECT_EQ(readBytes(file()), content);

    const auto kept = store().keepUnreadable();
    // ASSERT and not EXPECT, since the lines below dereference the optional.
    ASSERT_TRUE(kept);
    const std::filesystem::path keptFile(pathFromUtf8(*kept));
    EXPECT_EQ(keptFile.parent_path(), folder());
    EXPECT_TRUE(keptFile.filename().native().starts_with(L"secure_store.dat.unreadable-")) << *kept;
    EXPECT_EQ(readBytes(keptFile), content);
    // The kept file being the only entry shows that the store file was renamed and not copied, and
    // that no temporary file stayed behind.
    EXPECT_EQ(filesIn(folder()), std::vector<std::filesystem::path>{keptFile.filename()});

    EXPECT_EQ(store().readValue("totp_accounts"), std::nullopt);
    store().writeValue("totp_accounts", "[]");
    EXPECT_EQ(WindowsSecureStore(folder()).readValue("totp_accounts"), "[]");
    // The new store file must be a separate one: writing it leaves the kept bytes as they were.
    EXPECT_EQ(readBytes(keptFile), content);
}

INSTANTIATE_TEST_SUITE_P(
    Contents, WindowsSecureStoreUnusableFile,
    testing::Values(
        UnusableFileCase{"last_byte_changed",
                         [] { return withLastByteChanged(protectedText(kMarkerMap)); }},
        UnusableFileCase{"middle_byte_changed",
                         [] { return withMiddleByteChanged(protectedText(kMarkerMap)); }},
        UnusableFileCase{"truncated", [] { return truncated(protectedText(kMarkerMap)); }},
        UnusableFileCase{"another_key", [] { return protectedUnderAnotherKey(kMarkerMap); }},
        UnusableFileCase{"not_encrypted",
                         [] {
                             // The text is a valid map and lacks only the encryption, so a store
                             // that fell back to reading plain JSON would be caught by this case.
                             const std::string_view text = R"({"totp_accounts":"PLAIN-MARKER"})";
                             return std::vector<std::uint8_t>(text.begin(), text.end());
                         }},
        UnusableFileCase{"empty", [] { return std::vector<std::uint8_t>(); }},
        UnusableFileCase{"json_array", [] { return protectedText(R"(["PLAIN-MARKER"])"); }},
        UnusableFileCase{"json_string", [] { return protectedText(R"("PLAIN-MARKER")"); }},
        UnusableFileCase{"truncated_json",
                         [] { return protectedText(R"({"totp_accounts":"PLAIN-MARKER)"); }},
        UnusableFileCase{"invalid_utf8",
                         [] { return protectedText("{\"PLAIN-MARKER\":\"\xFF\"}"); }},
        // Past the size limit, the file is not read, and what it decrypts to is not parsed.
        UnusableFileCase{"file_past_the_size_limit",
                         [] {
                             // One MiB above the list limit. The marker is copied over the first
                             // bytes, so that a message quoting the start of the file would show
                             // it.
                             std::vector<std::uint8_t> bytes(kMaxAccountListSize + 1024 * 1024,
                                                             'x');
                             std::copy(kPlainMarker.begin(), kPlainMarker.end(), bytes.begin());
                             return bytes;
                         }},
        UnusableFileCase{"text_past_the_size_limit",
                         [] {
                             std::string text = R"({"totp_accounts":"PLAIN-MARKER)";
                             // Fills the open string with x up to the limit exactly. The closing
                             // quote and brace then make the text two bytes longer than
                             // kMaxAccountListSize. It is still valid JSON, so its size is the one
                             // reason to refuse it.
                             text.resize(kMaxAccountListSize, 'x');
                             return protectedText(text + "\"}");
                         }}),
    [](const auto& param) { return param.param.name; });

TEST_F(WindowsSecureStoreTest, FilesKeptAsideNeverOverwriteOneAnother) {
    std::filesystem::create_directories(folder());
    std::vector<std::filesystem::path> kept;
    // The rounds follow one another at once, so a kept name built from the time alone could
    // repeat. The first byte tells the three files apart, and the bytes are no encrypted map, so
    // each round has something to keep aside.
    for (std::uint8_t first = 1; first <= 3; ++first) {
        writeBytes(file(), std::vector<std::uint8_t>{first, 0, 0});
        // value() throws if nothing was kept aside, which ends the test here with an error.
        kept.emplace_back(pathFromUtf8(store().keepUnreadable().value()));
    }
    for (std::uint8_t first = 1; first <= 3; ++first) {
        EXPECT_EQ(readBytes(kept[first - 1]), (std::vector<std::uint8_t>{first, 0, 0}));
    }
    // Three kept files and no store file: each round's rename took it away.
    EXPECT_EQ(filesIn(folder()).size(), 3U);
}

TEST_F(WindowsSecureStoreTest, AReadableOrMissingFileIsNotKeptAside) {
    // With no file there is nothing to rename, and the call returns nullopt instead of throwing.
    // The second call below does the same for a file that reads well.
    EXPECT_EQ(store().keepUnreadable(), std::nullopt);
    store().writeValue("totp_accounts", "[]");
    const auto before = readBytes(file());
    EXPECT_EQ(store().keepUnreadable(), std::nullopt);
    EXPECT_EQ(readBytes(file()), before);
    EXPECT_EQ(filesIn(folder()), std::vector<std::filesystem::path>{windows_store::kStoreFileName});
}

// Another program holding the file open without sharing it, as a backup or
// antivirus program may.
TEST_F(WindowsSecureStoreTest, FileHeldByAnotherProgramFailsReadAndWrite) {
    store().writeValue("totp_accounts", "before");
    const auto before = readBytes(file());
    {
        // Share mode 0 makes other attempts to open the file fail with a sharing violation until
        // the handle is closed.
        HANDLE holder = CreateFileW(file().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(holder, INVALID_HANDLE_VALUE);
        try {
            (void)store().readValue("totp_accounts");
            ADD_FAILURE() << "read did not fail";
        } catch (const SecureStoreError& error) {
            // The kind matters, not just the failure: Busy sets a passing obstacle apart from
            // contents that cannot be read, which would call for keeping the file aside.
            EXPECT_EQ(error.kind(), SecureStoreError::Kind::Busy) << error.what();
        }
        try {
            store().writeValue("totp_accounts", "after");
            ADD_FAILURE() << "write did not fail";
        } catch (const SecureStoreError& error) {
            EXPECT_EQ(error.kind(), SecureStoreError::Kind::Busy) << error.what();
        }
        // Nothing is wrong with the file: it is not moved aside.
        EXPECT_THROW((void)store().keepUnreadable(), SecureStoreError);
        // The handle has to be closed before the checks below, because they open the same file
        // themselves.
        CloseHandle(holder);
    }
    EXPECT_EQ(readBytes(file()), before);
    EXPECT_EQ(filesIn(folder()), std::vector<std::filesystem::path>{windows_store::kStoreFileName});
    EXPECT_EQ(store().readValue("totp_accounts"), "before");
}

TEST_F(WindowsSecureStoreTest, FolderInPlaceOfTheFileFailsReadAndWrite) {
    // Makes a folder that bears the store file's own name. Reads and writes must both report it,
    // and the write must not remove it to make room.
    std::filesystem::create_directories(file());
    EXPECT_THROW((void)store().readValue("totp_accounts"), SecureStoreError);
    EXPECT_THROW(store().writeValue("totp_accounts", "[]"), SecureStoreError);
    EXPECT_TRUE(std::filesystem::is_directory(file()));
}

TEST_F(WindowsSecureStoreTest, WritesLeaveNoTemporaryFile) {
    // The first write creates the file and the other two replace an existing one, so both ways are
    // covered.
    for (const char* value : {"1", "2", "3"}) {
        store().writeValue("totp_accounts", value);
    }
    EXPECT_EQ(filesIn(folder()), std::vector<std::filesystem::path>{windows_store::kStoreFileName});
}

// A process that ends while it writes leaves its new file behind; the next write removes
// it, unless its process still runs.
TEST_F(WindowsSecureStoreTest, WritesRemoveTemporaryFilesThatEndedProcessesLeft) {
    std::filesystem::create_directories(folder());
    // Has to outlive the write below: its file is kept for the reason that its process still
    // exists.
    RunningProcess other;
    // Appends to the file name without a separator, giving for example
    // secure_store.dat.4000000000-1.tmp, and returns the bare name for comparison with filesIn.
    const auto temporary = [this](const std::wstring& name) {
        auto path = file();
        path += name;
        writeBytes(path, std::vector<std::uint8_t>{1});
        return path.filename();
    };
    // No process has an id this high; the next one had this process's id before.
    temporary(L".4000000000-1.tmp");
    // This id belongs to a running process, yet the file must go: the process is the test itself,
    // and it did not make this file through its store.
    temporary(L"." + std::to_wstring(GetCurrentProcessId()) + L"-99.tmp");
    // These must survive: the file of a live process, one whose last part is no number, and two
    // with other endings. The cleaning has to match the full name pattern and not just the
    // beginning.
    const std::vector<std::filesystem::path> kept = {
        temporary(L"." + std::to_wstring(other.id()) + L"-1.tmp"), temporary(L".1-x.tmp"),
        temporary(L".backup"), temporary(L".unreadable-20261216T113000Z")};

    store().writeValue("totp_accounts", "[]");

    auto expected = kept;
    expected.emplace_back(windows_store::kStoreFileName);
    auto found = filesIn(folder());
    // Both lists are sorted because the directory order is unspecified.
    std::sort(expected.begin(), expected.end());
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, expected);
}

// A reader that does not let the file be replaced makes the final move fail:
// the old file stays whole and the new bytes are cleaned away.
TEST_F(WindowsSecureStoreTest, FailedReplaceKeepsTheOldFileAndNoTemporaryFile) {
    store().writeValue("totp_accounts", "before");
    const auto before = readBytes(file());
    {
        // Sharing for reading but not for deletion lets the store read the old map, so the write
        // gets as far as replacing the file and fails there.
        HANDLE reader = CreateFileW(file().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(reader, INVALID_HANDLE_VALUE);
        EXPECT_THROW(store().writeValue("totp_accounts", "after"), SecureStoreError);
        CloseHandle(reader);
    }
    EXPECT_EQ(readBytes(file()), before);
    EXPECT_EQ(filesIn(folder()), std::vector<std::filesystem::path>{windows_store::kStoreFileName});
}

// Each write reads, changes and rewrites the whole map: writers in parallel
// must not undo each other's keys.
TEST_F(WindowsSecureStoreTest, ParallelWritersKeepEveryKey) {
    constexpr int kWritesPerThread = 15;
    // Each thread opens a store of its own on the same folder, so the writers cannot rely on state
    // held in one object. An exception leaving a thread would end the whole program, so it is
    // handed back through the reference.
    auto writeKeys = [this](const std::string& prefix, std::exception_ptr& failure) {
        try {
            WindowsSecureStore own(folder());
            for (int i = 0; i < kWritesPerThread; ++i) {
                own.writeValue(prefix + std::to_string(i), "v");
            }
        } catch (...) {
            failure = std::current_exception();
        }
    };
    std::exception_ptr firstFailure;
    std::exception_ptr secondFailure;
    // std::ref is needed because std::thread copies its arguments, and the copy would take the
    // exception in place of the variable here.
    std::thread first(writeKeys, "first-", std::ref(firstFailure));
    std::thread second(writeKeys, "second-", std::ref(secondFailure));
    first.join();
    second.join();
    // Read after both joins, when the threads can no longer write to them. Rethrowing lets the
    // test report the store's own message.
    for (const auto& failure : {firstFailure, secondFailure}) {
        if (failure) {
            std::rethrow_exception(failure);
        }
    }

    // The prefixes keep the two sets apart, so 2 * 15 = 30 keys must be there. A writer that
    // worked from an outdated map would show up as an absent key.
    for (const std::string prefix : {"first-", "second-"}) {
        for (int i = 0; i < kWritesPerThread; ++i) {
            EXPECT_EQ(store().readValue(prefix + std::to_string(i)), "v") << prefix << i;
        }
    }
}

} // namespace
