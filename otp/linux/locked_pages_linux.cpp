// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
// Locked pages on Linux: anonymous mappings, locked with mlock and left out of core dumps.
#include "otp/locked_pages.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace otp::locked_pages {

namespace {

// Straight to the kernel: AddressSanitizer replaces mlock and munlock with calls that do
// nothing, and the sanitizer builds are the ones tested.
int lockPages(void* pages, std::size_t size) {
    return static_cast<int>(syscall(SYS_mlock, pages, size));
}

void unlockPages(void* pages, std::size_t size) {
    syscall(SYS_munlock, pages, size);
}

std::string lockLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_MEMLOCK, &limit) != 0) {
        return "unknown";
    }
    if (limit.rlim_cur == RLIM_INFINITY) {
        return "unlimited";
    }
    return std::to_string(limit.rlim_cur / 1024) + " KiB";
}

} // namespace

std::size_t pageSize() {
    static const auto size = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    return size;
}

void* map(std::size_t size, std::string& refusal) {
    void* pages = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pages == MAP_FAILED) {
        refusal = std::string("mmap: ") + std::strerror(errno);
        return nullptr;
    }
    if (lockPages(pages, size) != 0) {
        const int error = errno;
        munmap(pages, size);
        refusal = std::string("the system refused to lock more memory (") + std::strerror(error) +
                  "; the lock limit, RLIMIT_MEMLOCK, is " + lockLimit() + ")";
        return nullptr;
    }
    // A kernel without it still keeps the pages out of swap; core dumps are off anyway.
    madvise(pages, size, MADV_DONTDUMP);
    return pages;
}

void unmap(void* pages, std::size_t size) noexcept {
    unlockPages(pages, size);
    munmap(pages, size);
}

} // namespace otp::locked_pages
