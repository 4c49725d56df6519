// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#include "accounts/secure_json_number.h"

#include <charconv>
#include <cstddef>
#include <system_error>

namespace secure_json {

namespace {

// Whether the number's magnitude is at least 1 (an out-of-range one is then too large).
bool magnitudeAtLeastOne(std::string_view number) {
    if (number.front() == '-') {
        number.remove_prefix(1);
    }
    const std::size_t exponentAt = number.find_first_of("eE");
    std::string_view mantissa = number.substr(0, exponentAt);
    long exponent = 0;
    if (exponentAt != std::string_view::npos) {
        std::string_view digits = number.substr(exponentAt + 1);
        const bool negative = digits.front() == '-';
        if (digits.front() == '+' || digits.front() == '-') {
            digits.remove_prefix(1);
        }
        const auto [end, error] =
            std::from_chars(digits.data(), digits.data() + digits.size(), exponent);
        if (error == std::errc::result_out_of_range) {
            return !negative;
        }
        exponent = negative ? -exponent : exponent;
    }
    // The decimal position of the first significant digit.
    const std::size_t point = mantissa.find('.');
    const std::string_view whole = mantissa.substr(0, point);
    if (whole != "0") {
        return exponent + static_cast<long>(whole.size()) > 0;
    }
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view() : mantissa.substr(point + 1);
    const std::size_t firstDigit = fraction.find_first_not_of('0');
    if (firstDigit == std::string_view::npos) {
        return false; // zero
    }
    return exponent - static_cast<long>(firstDigit) > 0;
}

} // namespace

bool tooLargeForDouble(std::string_view number) {
    double value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    // Out of range is also how a value too small to tell from zero is reported.
    return error == std::errc::result_out_of_range && magnitudeAtLeastOne(number);
}

} // namespace secure_json
