// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
// Where the Windows program's messages go: through Qt's handler to the debugger output,
// line by line, when it has no standard error and no console (started from a shortcut), and
// to its standard error when that leads somewhere; with the program's prefix either way, on
// its own messages (a category of its own) and on the default category's alike.
#include "otp/windows/windows_api.h"

#include <array>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

std::filesystem::path probe() {
    std::array<wchar_t, MAX_PATH> self{};
    GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size()));
    return std::filesystem::path(self.data()).parent_path() / L"qoru_messages_probe.exe";
}

// Runs the probe under this process as its debugger, with no standard handles and no
// console to attach to (as when started from a shortcut), and returns the debugger
// output it gave.
std::vector<std::string> debuggerOutputOfProbe() {
    // The probe would otherwise write to this test's console. The test's own output
    // goes on through its standard handles.
    FreeConsole();
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    std::wstring commandLine = L"\"" + probe().native() + L"\"";
    if (CreateProcessW(probe().c_str(), commandLine.data(), nullptr, nullptr, FALSE,
                       DEBUG_ONLY_THIS_PROCESS | DETACHED_PROCESS, nullptr, nullptr, &startup,
                       &process) == 0) {
        ADD_FAILURE() << "cannot start the probe";
        return {};
    }
    std::vector<std::string> output;
    for (;;) {
        DEBUG_EVENT event{};
        if (WaitForDebugEvent(&event, 30000) == 0) {
            ADD_FAILURE() << "the probe went silent";
            TerminateProcess(process.hProcess, 1);
            break;
        }
        if (event.dwDebugEventCode == OUTPUT_DEBUG_STRING_EVENT) {
            const auto& text = event.u.DebugString;
            const std::size_t unit = text.fUnicode != 0 ? sizeof(wchar_t) : 1;
            std::vector<char> bytes(text.nDebugStringLength * unit);
            SIZE_T read = 0;
            ReadProcessMemory(process.hProcess, text.lpDebugStringData, bytes.data(), bytes.size(),
                              &read);
            std::string line;
            for (std::size_t i = 0; i + unit <= read; i += unit) {
                if (bytes[i] != '\0') {
                    line += bytes[i]; // the lines are ASCII
                }
            }
            output.push_back(line);
        }
        if (event.dwDebugEventCode == LOAD_DLL_DEBUG_EVENT && event.u.LoadDll.hFile != nullptr) {
            CloseHandle(event.u.LoadDll.hFile);
        }
        if (event.dwDebugEventCode == CREATE_PROCESS_DEBUG_EVENT &&
            event.u.CreateProcessInfo.hFile != nullptr) {
            CloseHandle(event.u.CreateProcessInfo.hFile);
        }
        ContinueDebugEvent(event.dwProcessId, event.dwThreadId, DBG_CONTINUE);
        if (event.dwDebugEventCode == EXIT_PROCESS_DEBUG_EVENT) {
            break;
        }
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return output;
}

// Runs the probe with its standard error leading to a pipe and returns what came out.
std::string standardErrorOfProbe() {
    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    if (CreatePipe(&readEnd, &writeEnd, &inheritable, 0) == 0) {
        ADD_FAILURE() << "CreatePipe failed";
        return {};
    }
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdError = writeEnd;
    PROCESS_INFORMATION process{};
    std::wstring commandLine = L"\"" + probe().native() + L"\"";
    const BOOL started = CreateProcessW(probe().c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                                        DETACHED_PROCESS, nullptr, nullptr, &startup, &process);
    CloseHandle(writeEnd);
    std::string output;
    if (started == 0) {
        ADD_FAILURE() << "cannot start the probe";
    } else {
        std::array<char, 512> buffer{};
        DWORD read = 0;
        while (ReadFile(readEnd, buffer.data(), static_cast<DWORD>(buffer.size()), &read,
                        nullptr) != 0 &&
               read != 0) {
            output.append(buffer.data(), read);
        }
        WaitForSingleObject(process.hProcess, INFINITE);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    CloseHandle(readEnd);
    return output;
}

TEST(WindowsMessages, WithoutStandardErrorEachLineGoesToTheDebugger) {
    const std::vector<std::string> output = debuggerOutputOfProbe();
    const std::vector<std::string> expected = {"qoru-authenticator: first line\n",
                                               "qoru-authenticator: second line\n"};
    EXPECT_EQ(output, expected);
}

TEST(WindowsMessages, RedirectedStandardErrorIsKept) {
    // In text mode, as C programs on Windows write it.
    EXPECT_EQ(standardErrorOfProbe(),
              "qoru-authenticator: first line\r\nqoru-authenticator: second line\r\n");
}

} // namespace
