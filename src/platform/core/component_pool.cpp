// Block pools for components. One free list per 16-byte size class; blocks are carved from 64 KiB
// chunks that live as long as the process (they are reused, never returned). The engine runs on
// one thread, so there is no locking. Under AddressSanitizer every component gets its own
// allocation, so that use after free is still caught.
#include <cstdlib>
#include <new>
#include <vector>

#include "platform/core/component.h"

namespace convoy {

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif

constexpr std::size_t kGrain = 16;
constexpr std::size_t kLargest = 1024;  // larger components are allocated one by one
constexpr std::size_t kChunk = 64 * 1024;
constexpr std::size_t kClasses = kLargest / kGrain;

struct FreeBlock {
    FreeBlock* next;
};

struct Pools {
    FreeBlock* free[kClasses] = {};
    char* cursor[kClasses] = {};
    char* end[kClasses] = {};
};

Pools& P() {
    static Pools* pools = new Pools();  // never destroyed: components may outlive statics
    return *pools;
}

std::size_t ClassOf(std::size_t size) {
    return (size + kGrain - 1) / kGrain - 1;
}

}  // namespace

void* Component::operator new(std::size_t size) {
    if (!kPooled || size > kLargest || size == 0) return ::operator new(size);
    Pools& p = P();
    std::size_t c = ClassOf(size);
    if (FreeBlock* b = p.free[c]) {
        p.free[c] = b->next;
        return b;
    }
    const std::size_t block = (c + 1) * kGrain;
    if (p.cursor[c] == nullptr || p.cursor[c] + block > p.end[c]) {
        char* chunk = static_cast<char*>(::operator new(kChunk));
        p.cursor[c] = chunk;
        p.end[c] = chunk + kChunk;
    }
    void* out = p.cursor[c];
    p.cursor[c] += block;
    return out;
}

void Component::operator delete(void* ptr, std::size_t size) noexcept {
    if (!ptr) return;
    if (!kPooled || size > kLargest || size == 0) {
        ::operator delete(ptr);
        return;
    }
    Pools& p = P();
    std::size_t c = ClassOf(size);
    auto* b = static_cast<FreeBlock*>(ptr);
    b->next = p.free[c];
    p.free[c] = b;
}

}  // namespace convoy
