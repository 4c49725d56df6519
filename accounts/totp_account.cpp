#include "accounts/totp_account.h"

#include "accounts/account_list.h"

#include <nlohmann/json.hpp>
#include <string>

namespace {

// Messages name the member and the JSON type found, never a value: the value
// may be a secret.
std::string stringMember(const nlohmann::json& object, const std::string& member) {
    const auto found = object.find(member);
    if (found == object.end()) {
        throw AccountListError("account has no string \"" + member + "\" (member missing)");
    }
    if (!found->is_string()) {
        throw AccountListError("account has no string \"" + member + "\" (found " +
                               found->type_name() + ")");
    }
    return found->get<std::string>();
}

} // namespace

TotpAccount TotpAccount::fromJson(const nlohmann::json& object) {
    if (!object.is_object()) {
        throw AccountListError(std::string("account is not a JSON object (found ") +
                               object.type_name() + ")");
    }
    return TotpAccount{stringMember(object, "name"), otp::SecureString(stringMember(object, "secret"))};
}

nlohmann::json TotpAccount::toJson() const {
    return nlohmann::json{{"name", name}, {"secret", std::string(secret.view())}};
}
