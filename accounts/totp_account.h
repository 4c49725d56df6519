#pragma once

#include "otp/secure_string.h"

#include <nlohmann/json_fwd.hpp>
#include <string>

// One account: a name and its Base32 secret as the user entered it (trimmed). The secret
// lives in wiped memory; the name is shown on screen and is not secret.
struct TotpAccount {
    std::string name;
    otp::SecureString secret;

    // Takes the "name" and "secret" members; both must be strings.
    // Throws AccountListError otherwise. The stored list itself is read and written by
    // account_list.h, which leaves no copies of secrets in the JSON library's buffers.
    static TotpAccount fromJson(const nlohmann::json& object);
    [[nodiscard]] nlohmann::json toJson() const;

    friend bool operator==(const TotpAccount&, const TotpAccount&) = default;
};
