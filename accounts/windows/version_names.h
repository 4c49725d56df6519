// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace windows_store {

// The two names from a program's version resource; nothing when absent.
struct ProgramNames {
    std::optional<std::wstring> company;
    std::optional<std::wstring> product;
};

// CompanyName and ProductName from the string table of a program's version
// resource, language 0409 (US English), code page 04e4 tried before 04b0 for
// each name. A program without a version resource has neither name.
ProgramNames readProgramNames(const std::filesystem::path& executable);

} // namespace windows_store
