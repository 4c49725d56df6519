// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
// Whom a later start lets take the focus: only the process that holds the lock. Built into
// the Linux tests and, under Wine, the Windows ones.
#include "app/single_instance/pipe_server_check.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <string>

namespace {

struct PipeServerCase {
    const char* name;
    std::optional<std::uint64_t> server;
    std::optional<std::int64_t> lockHolder;
    PipeServer verdict;
};
void PrintTo(const PipeServerCase& pipeCase, std::ostream* out) {
    *out << pipeCase.name;
}

class PipeServerCheckTest : public ::testing::TestWithParam<PipeServerCase> {};

TEST_P(PipeServerCheckTest, OnlyTheLockHolderIsTheRunningCopy) {
    EXPECT_EQ(judgePipeServer(GetParam().server, GetParam().lockHolder), GetParam().verdict);
}

INSTANTIATE_TEST_SUITE_P(
    , PipeServerCheckTest,
    ::testing::Values(
        PipeServerCase{"LockHolder", 4242, 4242, PipeServer::RunningCopy},
        PipeServerCase{"AnotherProcess", 4243, 4242, PipeServer::Stranger},
        // Windows process IDs are 32 bits; the lock's are read as 64.
        PipeServerCase{"SameLowBitsOnly", 4242, std::int64_t{4242} + (std::int64_t{1} << 32),
                       PipeServer::Stranger},
        PipeServerCase{"ServerNotKnown", std::nullopt, 4242, PipeServer::Unknown},
        PipeServerCase{"LockUnreadable", 4242, std::nullopt, PipeServer::Unknown},
        PipeServerCase{"LockNamesNoProcess", 0, 0, PipeServer::Unknown},
        PipeServerCase{"LockNamesANegativeProcess", 4242, -4242, PipeServer::Unknown}),
    [](const auto& named) { return std::string(named.param.name); });

} // namespace
