#pragma once

#include "accounts/totp_account.h"
#include "otp/secure_string.h"

#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The key under which the whole account list is stored.
inline constexpr std::string_view kAccountsKey = "totp_accounts";

// Says what is wrong with a stored list; never quotes the stored text or a secret.
class AccountListError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A name or secret that cannot be written: it is not valid UTF-8. Names the member.
class InvalidAccountText : public AccountListError {
public:
    explicit InvalidAccountText(std::string member)
        : AccountListError("the " + member + " is not valid UTF-8")
        , member_(std::move(member)) {}

    [[nodiscard]] const std::string& member() const noexcept { return member_; }

private:
    std::string member_;
};

// Compact JSON array of the accounts' objects (TotpAccount::toJson, {"name":…,"secret":…})
// in list order; "[]" when empty. Throws AccountListError, naming the element, when a name
// or secret is not valid UTF-8, rather than storing altered text. The text, like every
// intermediate copy, lives in wiped memory.
otp::SecureString encodeAccountList(const std::vector<TotpAccount>& accounts);
// Throws AccountListError when the text is not such an array (a NUL byte or invalid
// UTF-8 anywhere makes it one that is not) or an element is not an account
// (TotpAccount::fromJson; other members of an account are ignored).
std::vector<TotpAccount> decodeAccountList(std::string_view text);
