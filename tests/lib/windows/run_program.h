// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#pragma once

#include "otp/windows/windows_api.h"

#include <array>
#include <filesystem>
#include <stdexcept>
#include <string>

// Starts a child process with its standard output on a pipe and returns what it wrote together
// with its exit code. The pipe is drained to its end before the wait: a child that writes more
// than the pipe holds would otherwise block while the parent waits for it.
struct ProgramRun {
    DWORD exitCode = 0;
    std::string output; // what it wrote to its standard output
};

// Runs a program without arguments and waits for it to end.
inline ProgramRun runProgram(const std::filesystem::path& program) {
    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    if (CreatePipe(&readEnd, &writeEnd, &inheritable, 0) == 0) {
        throw std::runtime_error("CreatePipe failed");
    }
    // Both ends were created inheritable; the child needs only the write end.
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = writeEnd;
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION process{};
    // CreateProcessW may change the command line in place, hence a writable string; the quotes
    // keep a path with spaces one argument.
    std::wstring commandLine = L"\"" + program.native() + L"\"";
    const BOOL started = CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                                        0, nullptr, nullptr, &startup, &process);
    // ReadFile meets the end of the pipe only once no write handle is open, so the parent's own
    // copy must go before the loop.
    CloseHandle(writeEnd);
    if (started == 0) {
        CloseHandle(readEnd);
        throw std::runtime_error("cannot start " + program.string());
    }

    ProgramRun run;
    std::array<char, 4096> buffer{};
    DWORD read = 0;
    while (ReadFile(readEnd, buffer.data(), static_cast<DWORD>(buffer.size()), &read, nullptr) !=
               0 &&
           read != 0) {
        run.output.append(buffer.data(), read);
    }
    CloseHandle(readEnd);
    WaitForSingleObject(process.hProcess, INFINITE);
    GetExitCodeProcess(process.hProcess, &run.exitCode);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return run;
}
