// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#include "otp/locked_memory.h"

#include "otp/locked_pages.h"
#include "otp/secure_wipe.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <map>
#include <mutex>
#include <new>
#include <string>

namespace otp {

namespace {

// Small blocks (a secret, a name, a short JSON string) share chunks, one size class per
// chunk; larger ones (a whole stored list) get pages of their own, given back when freed.
constexpr std::size_t kSmallestBlock = 16;
constexpr std::size_t kLargestSmallBlock = 4096;
constexpr std::size_t kSizeClasses = 9; // 16, 32, … 4096
constexpr std::size_t kChunkSize = std::size_t{64} << 10U;

// Rounds up to the first class that fits: size 100 passes 16, 32 and 64 and stops at 128, so it
// gives index 3. Sizes 0 to 16 give index 0.
constexpr std::size_t sizeClass(std::size_t size) {
    std::size_t index = 0;
    for (std::size_t block = kSmallestBlock; block < size; block <<= 1U) {
        ++index;
    }
    return index;
}

// Ties the class count to the size limit, since the result indexes free_: 4096 is 16 shifted by 8,
// the last of nine classes.
static_assert(sizeClass(kLargestSmallBlock) == kSizeClasses - 1);

constexpr std::size_t blockSize(std::size_t sizeClassIndex) {
    return kSmallestBlock << sizeClassIndex;
}

// A free small block holds the next free block of its class.
struct FreeBlock {
    FreeBlock* next;
};

// Small blocks are recycled through one free list per class, large ones are mapped and unmapped
// singly, and mappings_ tells both apart from heap blocks on release. One mutex guards all the
// state.
class Arena {
public:
    void* allocate(std::size_t size) {
        // release makes the same adjustment, so a zero-size request returns to the class it came
        // from.
        size = std::max<std::size_t>(size, 1);
        void* block = nullptr;
        std::string refusal;
        {
            const std::lock_guard lock(mutex_);
            if (size <= kLargestSmallBlock) {
                block = takeSmall(sizeClass(size), refusal);
            } else if (size <= kLargestLockedBlock) {
                block = mapLarge(size, refusal);
            }
        }
        // Stays empty when the size is above kLargestLockedBlock, since nothing was asked of the
        // system; such a block goes to the heap without a report.
        if (!refusal.empty()) {
            reportOnce(refusal);
        }
        return block != nullptr ? block : ::operator new(size);
    }

    // The size must be the one passed to allocate: it sets how much is wiped and which free list a
    // small block joins.
    void release(void* block, std::size_t size) noexcept {
        size = std::max<std::size_t>(size, 1);
        // Wiping comes first, because the free-list link is then written into the block's first
        // bytes and a large block's pages go away.
        secureWipe(block, size);
        {
            const std::lock_guard lock(mutex_);
            const auto mapping = mappingOf(block);
            if (mapping != mappings_.end()) {
                if (mapping->second.chunk) {
                    auto* freed = static_cast<FreeBlock*>(block);
                    const std::size_t index = sizeClass(size);
                    freed->next = free_[index];
                    free_[index] = freed;
                } else {
                    // The size comes from the mapping because it was rounded up to whole pages.
                    // The entry is erased last, as that invalidates the iterator.
                    locked_pages::unmap(block, mapping->second.size);
                    lockedBytes_ -= mapping->second.size;
                    mappings_.erase(mapping);
                }
                return;
            }
        }
        ::operator delete(block);
    }

    void setHandler(LockRefusalHandler handler) {
        const std::lock_guard lock(mutex_);
        handler_ = handler;
    }

    SecretMemoryStatus status() {
        const std::lock_guard lock(mutex_);
        return {lockedBytes_, refused_};
    }

private:
    struct Mapping {
        std::size_t size;
        bool chunk; // split into small blocks, else one large block
    };
    using Mappings = std::map<std::uintptr_t, Mapping>;

    static std::uintptr_t address(const void* block) {
        return reinterpret_cast<std::uintptr_t>(block); // NOLINT: addresses are compared
    }

    // upper_bound finds the first mapping that starts after the address, so only the one before it
    // can contain the block. end() means the block came from the heap.
    Mappings::iterator mappingOf(const void* block) {
        auto after = mappings_.upper_bound(address(block));
        if (after == mappings_.begin()) {
            return mappings_.end();
        }
        const auto found = std::prev(after);
        return address(block) < found->first + found->second.size ? found : mappings_.end();
    }

    // Records the pages under their start address, which is what lets release recognise their
    // blocks. The mutex must be held, as for the other private helpers except address and
    // reportOnce.
    void* mapLocked(std::size_t size, bool chunk, std::string& refusal) {
        void* pages = locked_pages::map(size, refusal);
        if (pages != nullptr) {
            mappings_.emplace(address(pages), Mapping{size, chunk});
            lockedBytes_ += size;
        }
        return pages;
    }

    void* takeSmall(std::size_t index, std::string& refusal) {
        // A new chunk is mapped only when this class has no free block; it then serves this class
        // for good, as chunks are not unmapped.
        if (free_[index] == nullptr) {
            auto* chunk = static_cast<std::byte*>(mapLocked(kChunkSize, true, refusal));
            if (chunk == nullptr) {
                return nullptr;
            }
            // Threaded back to front, so blocks are handed out in address order.
            for (std::size_t offset = kChunkSize; offset >= blockSize(index);) {
                offset -= blockSize(index);
                auto* block = reinterpret_cast<FreeBlock*>(chunk + offset); // NOLINT
                block->next = free_[index];
                free_[index] = block;
            }
        }
        FreeBlock* block = free_[index];
        free_[index] = block->next;
        // Clears the link, the only nonzero bytes a free block holds, so the caller receives no
        // stale pointer.
        block->next = nullptr;
        return block;
    }

    void* mapLarge(std::size_t size, std::string& refusal) {
        const std::size_t page = locked_pages::pageSize();
        // Rounds up to whole pages, as map requires: with 4096-byte pages, 5000 bytes become 8192.
        return mapLocked((size + page - 1) / page * page, false, refusal);
    }

    // Must be called without the mutex, which it takes itself. The flag is set under the lock, so
    // of several threads refused at once only one reports.
    void reportOnce(const std::string& refusal) {
        LockRefusalHandler handler = nullptr;
        {
            const std::lock_guard lock(mutex_);
            if (refused_) {
                return;
            }
            // Set even when no handler is installed, so a handler installed after the first
            // refusal is not called.
            refused_ = true;
            handler = handler_;
        }
        // Runs after the lock is released, so a handler that itself allocates secret memory does
        // not deadlock on the non-recursive mutex.
        if (handler != nullptr) {
            handler(refusal);
        }
    }

    std::mutex mutex_;
    Mappings mappings_;
    std::array<FreeBlock*, kSizeClasses> free_{};
    // Counts whole mappings, so freeing small blocks leaves it unchanged.
    std::size_t lockedBytes_ = 0;
    bool refused_ = false;
    LockRefusalHandler handler_ = nullptr;
};

// Never destroyed: secrets held by other objects with static storage may be freed after
// any destructor of this file would have run.
Arena& arena() {
    static auto* const instance = new Arena; // NOLINT(cppcoreguidelines-owning-memory)
    return *instance;
}

} // namespace

void* allocateSecretMemory(std::size_t size) {
    return arena().allocate(size);
}

void freeSecretMemory(void* block, std::size_t size) noexcept {
    if (block != nullptr) {
        arena().release(block, size);
    }
}

void setLockRefusalHandler(LockRefusalHandler handler) {
    arena().setHandler(handler);
}

SecretMemoryStatus secretMemoryStatus() {
    return arena().status();
}

} // namespace otp
