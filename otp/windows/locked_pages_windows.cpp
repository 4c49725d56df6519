// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
// Locked pages on Windows: VirtualAlloc'd pages locked in the working set with VirtualLock.
// Locked pages are never paged out, and a hibernation image is the system's own.
#include "otp/locked_pages.h"
#include "otp/windows/windows_api.h"

#include <string>

namespace otp::locked_pages {

namespace {

// A process may lock only as much as its minimum working set; grows it by `size` (and
// the maximum with it) so that one more chunk fits.
bool growWorkingSet(std::size_t size) {
    SIZE_T minimum = 0;
    SIZE_T maximum = 0;
    const HANDLE process = GetCurrentProcess();
    return GetProcessWorkingSetSize(process, &minimum, &maximum) != 0 &&
           SetProcessWorkingSetSize(process, minimum + size, maximum + size) != 0;
}

} // namespace

std::size_t pageSize() {
    static const std::size_t size = [] {
        SYSTEM_INFO info{};
        GetSystemInfo(&info);
        return static_cast<std::size_t>(info.dwPageSize);
    }();
    return size;
}

void* map(std::size_t size, std::string& refusal) {
    void* pages = VirtualAlloc(nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    if (pages == nullptr) {
        refusal = "VirtualAlloc failed with error " + std::to_string(GetLastError());
        return nullptr;
    }
    bool locked = VirtualLock(pages, size) != 0;
    DWORD error = locked ? ERROR_SUCCESS : GetLastError();
    if (!locked && error == ERROR_WORKING_SET_QUOTA && growWorkingSet(size)) {
        locked = VirtualLock(pages, size) != 0;
        error = locked ? ERROR_SUCCESS : GetLastError();
    }
    if (!locked) {
        refusal = "Windows refused to lock more memory (VirtualLock failed with error " +
                  std::to_string(error) + ": the working-set quota)";
        VirtualFree(pages, 0, MEM_RELEASE);
        return nullptr;
    }
    return pages;
}

void unmap(void* pages, std::size_t size) noexcept {
    VirtualUnlock(pages, size);
    VirtualFree(pages, 0, MEM_RELEASE);
}

} // namespace otp::locked_pages
