// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#include "app/desktop/windows/windows_messages.h"

#include "otp/windows_api.h"

#include <cstdio>
#include <fcntl.h>
#include <io.h>
#include <string>
#include <string_view>
#include <thread>

namespace {

bool hasStandardError() {
    const HANDLE handle = GetStdHandle(STD_ERROR_HANDLE);
    return handle != nullptr && handle != INVALID_HANDLE_VALUE &&
           GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

void sendToDebugger(std::string_view line) {
    const int size =
        MultiByteToWideChar(CP_UTF8, 0, line.data(), static_cast<int>(line.size()), nullptr, 0);
    std::wstring text(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, line.data(), static_cast<int>(line.size()), text.data(), size);
    OutputDebugStringW(text.c_str());
}

// Makes `descriptor` the one behind stderr. A GUI program's stderr has none (-2) yet.
bool giveStandardError(int descriptor) {
#ifdef _UCRT
    FILE* reopened = nullptr;
    return freopen_s(&reopened, "NUL", "w", stderr) == 0 && _dup2(descriptor, _fileno(stderr)) == 0;
#else
    // msvcrt's freopen refuses a stream without a descriptor: give the stream its usual one.
    if (_dup2(descriptor, 2) != 0) {
        return false;
    }
    stderr->_file = 2;
    return true;
#endif
}

// Makes standard error the writing end of a pipe whose lines go to the debugger output.
void sendStandardErrorToDebugger() {
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    if (CreatePipe(&readEnd, &writeEnd, nullptr, 0) == 0) {
        return;
    }
    const int descriptor =
        _open_osfhandle(reinterpret_cast<intptr_t>(writeEnd), _O_WRONLY | _O_BINARY);
    if (descriptor < 0 || !giveStandardError(descriptor)) {
        CloseHandle(readEnd);
        if (descriptor < 0) {
            CloseHandle(writeEnd);
        } else {
            _close(descriptor);
        }
        return;
    }
    SetStdHandle(STD_ERROR_HANDLE, reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stderr))));
    std::setvbuf(stderr, nullptr, _IONBF, 0);
    // Lives as long as the program: it ends with the process.
    std::thread([readEnd] {
        std::string pending;
        char buffer[512];
        DWORD count = 0;
        while (ReadFile(readEnd, buffer, sizeof buffer, &count, nullptr) != 0 && count != 0) {
            pending.append(buffer, count);
            for (auto end = pending.find('\n'); end != std::string::npos;
                 end = pending.find('\n')) {
                sendToDebugger(std::string_view(pending).substr(0, end + 1));
                pending.erase(0, end + 1);
            }
        }
    }).detach();
}

} // namespace

void routeMessagesOnWindows() {
    if (hasStandardError()) {
        // Redirected to a file or a pipe, the C runtime would hold the lines back until the
        // program ends, and lose them if it never ends normally.
        std::setvbuf(stderr, nullptr, _IONBF, 0);
        return;
    }
    if (AttachConsole(ATTACH_PARENT_PROCESS) != 0) {
        FILE* reopened = nullptr;
        freopen_s(&reopened, "CONOUT$", "w", stdout);
        freopen_s(&reopened, "CONOUT$", "w", stderr);
        return;
    }
    sendStandardErrorToDebugger();
}
