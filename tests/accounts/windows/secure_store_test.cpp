// The Windows store against the real file system and the real data-protection
// service (Wine's, when run on Linux).
#include "accounts/windows/protected_data.h"
#include "accounts/windows/store_folder.h"
#include "accounts/windows/windows_secure_store.h"
#include "tests/lib/windows/file_bytes.h"
#include "tests/lib/windows/temporary_folder.h"

#include <algorithm>
#include <exception>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace {

using windows_store::protectForUser;
using windows_store::unprotectForUser;

std::vector<std::filesystem::path> filesIn(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename());
    }
    return names;
}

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
        std::filesystem::create_directories(folder());
        writeBytes(file(), protectForUser(text));
    }

    [[nodiscard]] std::string decryptedFile() const {
        return std::string(unprotectForUser(readBytes(file())).view());
    }

    WindowsSecureStore& store() { return store_; }

private:
    TemporaryFolder temporary_;
    WindowsSecureStore store_{folder()};
};

TEST_F(WindowsSecureStoreTest, MissingFileReadsAsNothingAndWritesNothing) {
    EXPECT_EQ(store().readValue("totp_accounts"), std::nullopt);
    EXPECT_TRUE(std::filesystem::is_directory(folder()));
    EXPECT_TRUE(filesIn(folder()).empty());
}

struct RoundTripCase {
    std::string name;
    std::string key;
    std::string value;
};

void PrintTo(const RoundTripCase& c, std::ostream* os) {
    *os << c.name;
}

class WindowsSecureStoreRoundTrip : public WindowsSecureStoreTest,
                                    public testing::WithParamInterface<RoundTripCase> {};

TEST_P(WindowsSecureStoreRoundTrip, ValueComesBackByteForByte) {
    const auto& c = GetParam();
    store().writeValue(c.key, c.value);

    // A new store reads the file, as the program does at its next start.
    WindowsSecureStore later(folder());
    EXPECT_EQ(later.readValue(c.key), c.value);
}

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

TEST_F(WindowsSecureStoreTest, AbsentKeyReadsAsNothing) {
    store().writeValue("other", "1");
    EXPECT_EQ(store().readValue("totp_accounts"), std::nullopt);
}

TEST_F(WindowsSecureStoreTest, WriteKeepsOtherKeys) {
    store().writeValue("a", "1");
    store().writeValue("b", "2");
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
        EXPECT_EQ(std::search(bytes.begin(), bytes.end(), plain.begin(), plain.end()), bytes.end())
            << plain << " is readable in the file";
    }
    EXPECT_EQ(
        decryptedFile(),
        R"({"other":"x","totp_accounts":"[{\"name\":\"bank\",\"secret\":\"GEZDGNBVGY3TQOJQ\"}]"})");
}

TEST_F(WindowsSecureStoreTest, MembersThatAreNotTextAreIgnored) {
    storeProtectedText(
        R"({"number":1,"object":{"a":"b"},"array":["c"],"null":null,"flag":true,"text":"kept"})");

    for (const std::string key : {"number", "object", "array", "null", "flag"}) {
        EXPECT_EQ(store().readValue(key), std::nullopt) << key;
    }
    EXPECT_EQ(store().readValue("text"), "kept");

    store().writeValue("new", "v");
    EXPECT_EQ(decryptedFile(), R"({"new":"v","text":"kept"})");
}

// Contents that the store cannot use. Each holds kPlainMarker, which no
// error message may quote.
constexpr std::string_view kPlainMarker = "PLAIN-MARKER";

struct UnusableFileCase {
    std::string name;
    std::function<std::vector<std::uint8_t>()> content;
};

void PrintTo(const UnusableFileCase& c, std::ostream* os) {
    *os << c.name;
}

std::vector<std::uint8_t> protectedText(std::string_view text) {
    return protectForUser(text);
}

class WindowsSecureStoreUnusableFile : public WindowsSecureStoreTest,
                                       public testing::WithParamInterface<UnusableFileCase> {};

TEST_P(WindowsSecureStoreUnusableFile, ReadAndWriteFailAndLeaveTheFile) {
    std::filesystem::create_directories(folder());
    const auto content = GetParam().content();
    writeBytes(file(), content);

    try {
        (void)store().readValue("totp_accounts");
        ADD_FAILURE() << "read did not fail";
    } catch (const SecureStoreError& error) {
        EXPECT_EQ(std::string_view(error.what()).find(kPlainMarker), std::string_view::npos)
            << error.what();
    }
    EXPECT_THROW(store().writeValue("totp_accounts", "[]"), SecureStoreError);

    EXPECT_EQ(readBytes(file()), content);
    EXPECT_EQ(filesIn(folder()).size(), 1U);
}

INSTANTIATE_TEST_SUITE_P(
    Contents, WindowsSecureStoreUnusableFile,
    testing::Values(
        // Wine accepts some changed bytes inside the header; the last byte is
        // part of the authentication code on every implementation.
        UnusableFileCase{"last_byte_changed",
                         [] {
                             auto bytes = protectedText(R"({"totp_accounts":"PLAIN-MARKER"})");
                             bytes.back() ^= 0x01U;
                             return bytes;
                         }},
        UnusableFileCase{"not_encrypted",
                         [] {
                             const std::string_view text = R"({"totp_accounts":"PLAIN-MARKER"})";
                             return std::vector<std::uint8_t>(text.begin(), text.end());
                         }},
        UnusableFileCase{"empty", [] { return std::vector<std::uint8_t>(); }},
        UnusableFileCase{"json_array", [] { return protectedText(R"(["PLAIN-MARKER"])"); }},
        UnusableFileCase{"json_string", [] { return protectedText(R"("PLAIN-MARKER")"); }},
        UnusableFileCase{"truncated_json",
                         [] { return protectedText(R"({"totp_accounts":"PLAIN-MARKER)"); }},
        UnusableFileCase{"invalid_utf8",
                         [] { return protectedText("{\"PLAIN-MARKER\":\"\xFF\"}"); }}),
    [](const auto& param) { return param.param.name; });

// Another program holding the file open without sharing it, as a backup or
// antivirus program may.
TEST_F(WindowsSecureStoreTest, FileHeldByAnotherProgramFailsReadAndWrite) {
    store().writeValue("totp_accounts", "before");
    const auto before = readBytes(file());
    {
        HANDLE holder = CreateFileW(file().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(holder, INVALID_HANDLE_VALUE);
        try {
            (void)store().readValue("totp_accounts");
            ADD_FAILURE() << "read did not fail";
        } catch (const SecureStoreError& error) {
            EXPECT_EQ(error.kind(), SecureStoreError::Kind::Locked) << error.what();
        }
        EXPECT_THROW(store().writeValue("totp_accounts", "after"), SecureStoreError);
        CloseHandle(holder);
    }
    EXPECT_EQ(readBytes(file()), before);
    EXPECT_EQ(store().readValue("totp_accounts"), "before");
}

TEST_F(WindowsSecureStoreTest, FolderInPlaceOfTheFileFailsReadAndWrite) {
    std::filesystem::create_directories(file());
    EXPECT_THROW((void)store().readValue("totp_accounts"), SecureStoreError);
    EXPECT_THROW(store().writeValue("totp_accounts", "[]"), SecureStoreError);
    EXPECT_TRUE(std::filesystem::is_directory(file()));
}

TEST_F(WindowsSecureStoreTest, WritesLeaveNoTemporaryFile) {
    for (const char* value : {"1", "2", "3"}) {
        store().writeValue("totp_accounts", value);
    }
    EXPECT_EQ(filesIn(folder()), std::vector<std::filesystem::path>{windows_store::kStoreFileName});
}

// A reader that does not let the file be replaced makes the final move fail:
// the old file stays whole and the new bytes are cleaned away.
TEST_F(WindowsSecureStoreTest, FailedReplaceKeepsTheOldFileAndNoTemporaryFile) {
    store().writeValue("totp_accounts", "before");
    const auto before = readBytes(file());
    {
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
    std::thread first(writeKeys, "first-", std::ref(firstFailure));
    std::thread second(writeKeys, "second-", std::ref(secondFailure));
    first.join();
    second.join();
    for (const auto& failure : {firstFailure, secondFailure}) {
        if (failure) {
            std::rethrow_exception(failure);
        }
    }

    for (const std::string prefix : {"first-", "second-"}) {
        for (int i = 0; i < kWritesPerThread; ++i) {
            EXPECT_EQ(store().readValue(prefix + std::to_string(i)), "v") << prefix << i;
        }
    }
}

} // namespace
