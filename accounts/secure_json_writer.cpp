#include "accounts/secure_json.h"

#include <cstddef>

namespace secure_json {

bool appendString(otp::SecureString& out, std::string_view text) {
    if (!isUtf8(text)) {
        return false;
    }
    constexpr std::string_view kHex = "0123456789abcdef";
    out += '"';
    for (const char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                out += "\\u00";
                out += kHex[static_cast<std::size_t>((c >> 4) & 0xF)];
                out += kHex[static_cast<std::size_t>(c & 0xF)];
            } else {
                out += c;
            }
        }
    }
    out += '"';
    return true;
}

} // namespace secure_json
