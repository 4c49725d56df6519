#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>

// One account: a name and its Base32 secret as the user entered it (trimmed).
struct TotpAccount {
    std::string name;
    std::string secret;

    // Takes the "name" and "secret" members; both must be strings.
    // Throws AccountListError otherwise.
    static TotpAccount fromJson(const nlohmann::json& object);
    [[nodiscard]] nlohmann::json toJson() const;

    friend bool operator==(const TotpAccount&, const TotpAccount&) = default;
};
