// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
// While an account is on screen, every copy of its secret in the process is in memory that
// is locked, so never swapped out. Once it is deleted and its undo time has passed, no copy
// of its secret may stay anywhere in the process's memory: not in freed blocks, not in the
// store's buffers, not in the JSON that carried it. The account comes from the real Secret
// Service (scripts/with-keyring), is shown, deleted and forgotten as in the program; then
// the test reads its own memory through /proc/self/mem.
//
// The test itself never holds the secret in the clear: it keeps it XOR-masked and compares
// byte by byte, so a match can only be a copy the program made.

#include "accounts/account_list.h"
#include "accounts/secure_store.h"
#include "app/screen/totp_screen_state.h"

#include <QCoreApplication>
#include <QTest>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace std::chrono_literals;

constexpr std::size_t kSecretLength = 32;
// Any run of this many characters of the secret counts as a copy (half the key is 16).
constexpr std::size_t kWindow = 10;
// Mappings larger than this are the sanitizer's shadow, not the program's data.
constexpr std::size_t kLargestScanned = std::size_t{1} << 30;

struct MaskedSecret {
    std::array<unsigned char, kSecretLength> masked{};
    std::array<unsigned char, kSecretLength> mask{};

    [[nodiscard]] unsigned char at(std::size_t i) const {
        return static_cast<unsigned char>(masked[i] ^ mask[i]);
    }
};

// A random Base32 secret no other code could hold.
MaskedSecret makeSecret() {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ234567";
    std::random_device device;
    MaskedSecret secret;
    for (std::size_t i = 0; i < kSecretLength; ++i) {
        secret.mask[i] = static_cast<unsigned char>(device() | 1U);
        secret.masked[i] = static_cast<unsigned char>(kAlphabet[device() % 32] ^ secret.mask[i]);
    }
    return secret;
}

// Stores a one-account list holding the secret, from a child process, so that this
// process never builds the stored text itself.
bool storeInChild(const MaskedSecret& secret) {
    const pid_t child = fork();
    if (child == 0) {
        std::string text = R"([{"name":"memory probe","secret":")";
        for (std::size_t i = 0; i < kSecretLength; ++i) {
            text += static_cast<char>(secret.at(i));
        }
        text += "\"}]";
        try {
            makeSecureStore()->writeValue(std::string(kAccountsKey), text);
        } catch (const std::exception& error) {
            std::fprintf(stderr, "storing the probe failed: %s\n", error.what());
            _exit(1);
        }
        _exit(0);
    }
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

bool matchesAt(const unsigned char* bytes, const MaskedSecret& secret, std::size_t start) {
    for (std::size_t k = 1; k < kWindow; ++k) {
        if (bytes[k] != secret.at(start + k)) {
            return false;
        }
    }
    return true;
}

// Where in this process's readable memory a run of kWindow characters of the secret lies.
std::vector<std::string> copiesOf(const MaskedSecret& secret) {
    std::vector<std::string> found;
    std::ifstream maps("/proc/self/maps");
    std::ifstream memory("/proc/self/mem", std::ios::binary);
    std::vector<unsigned char> buffer;
    std::string line;
    while (std::getline(maps, line)) {
        std::istringstream fields(line);
        std::string range;
        std::string permissions;
        fields >> range >> permissions;
        const auto dash = range.find('-');
        const std::size_t begin = std::stoull(range.substr(0, dash), nullptr, 16);
        const std::size_t end = std::stoull(range.substr(dash + 1), nullptr, 16);
        if (permissions[0] != 'r' || end - begin > kLargestScanned ||
            line.find("[vvar]") != std::string::npos ||
            line.find("[vsyscall]") != std::string::npos) {
            continue;
        }
        buffer.assign(end - begin, 0);
        memory.clear();
        memory.seekg(static_cast<std::streamoff>(begin));
        // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): bytes read as chars
        memory.read(reinterpret_cast<char*>(buffer.data()),
                    static_cast<std::streamsize>(buffer.size()));
        const auto size = static_cast<std::size_t>(memory.gcount());
        for (std::size_t start = 0; start + kWindow <= kSecretLength; ++start) {
            const unsigned char first = secret.at(start);
            for (std::size_t at = 0; at + kWindow <= size; ++at) {
                const void* hit = std::memchr(buffer.data() + at, first, size - kWindow + 1 - at);
                if (hit == nullptr) {
                    break;
                }
                at = static_cast<std::size_t>(static_cast<const unsigned char*>(hit) -
                                              buffer.data());
                if (matchesAt(buffer.data() + at, secret, start)) {
                    found.push_back(line + " +" + std::to_string(at));
                }
            }
        }
    }
    std::fill(buffer.begin(), buffer.end(), 0);
    return found;
}

// Whether every page of the mapping described by `mapsLine` (a line of /proc/self/maps) is
// locked in memory, as /proc/self/smaps shows it.
bool isLockedMapping(const std::string& mapsLine) {
    const std::string range = mapsLine.substr(0, mapsLine.find(' '));
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    bool inside = false;
    long size = -1;
    while (std::getline(smaps, line)) {
        if (line.rfind(range + ' ', 0) == 0) {
            inside = true;
        } else if (inside && line.rfind("Size:", 0) == 0) {
            size = std::stol(line.substr(5));
        } else if (inside && line.rfind("Locked:", 0) == 0) {
            return std::stol(line.substr(7)) == size;
        }
    }
    return false;
}

TEST(SecretMemory, EveryCopyOfALoadedSecretIsInLockedMemory) {
    const MaskedSecret secret = makeSecret();
    ASSERT_TRUE(storeInChild(secret));
    TotpScreenState screen(makeSecureStore, watchStoreReadiness);
    screen.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen.accounts()->rowCount() == 1; }, 30000));
    EXPECT_EQ(screen.accounts()->index(0).data(AccountListModel::CodeRole).toString().size(), 6);

    const std::vector<std::string> copies = copiesOf(secret);
    EXPECT_FALSE(copies.empty()) << "the scan misses what is there";
    for (const std::string& where : copies) {
        EXPECT_TRUE(isLockedMapping(where)) << "a copy of the secret may be swapped out: " << where;
    }
}

TEST(SecretMemory, NoCopyOfADeletedSecretRemainsOnceItsUndoTimeIsOver) {
    const MaskedSecret secret = makeSecret();
    ASSERT_TRUE(storeInChild(secret));
    {
        TotpScreenState screen(makeSecureStore, watchStoreReadiness);
        screen.setUndoTime(100ms);
        screen.start();
        ASSERT_TRUE(QTest::qWaitFor([&] { return screen.accounts()->rowCount() == 1; }, 30000));
        const QModelIndex card = screen.accounts()->index(0);
        EXPECT_EQ(card.data(AccountListModel::CodeRole).toString().size(), 6);
        // The scan does see the secret while the account is on screen.
        EXPECT_FALSE(copiesOf(secret).empty()) << "the scan misses what is there";

        std::optional<bool> saved;
        QObject::connect(&screen, &TotpScreenState::saveFinished,
                         [&](int /*ticket*/, bool ok) { saved = ok; });
        screen.deleteAccount(0);
        ASSERT_TRUE(QTest::qWaitFor([&] { return saved.has_value(); }, 30000));
        EXPECT_TRUE(saved.value_or(false));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !screen.canUndoDelete(); }, 5000));

        for (const std::string& where : copiesOf(secret)) {
            ADD_FAILURE() << "a copy of the deleted secret remains at " << where;
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
