#pragma once
// Same-sized blocks carved from large chunks, in the order they are asked for; a freed block is
// the next one handed out. Records that a frame visits in the order they were made (a crowd's
// physics bodies, its broadphase entries) then lie side by side in memory, where one allocation
// each would scatter them. Chunks are kept until the pool goes. One thread only. Under
// AddressSanitizer every block is an allocation of its own, so that use after free is caught.
#include <cstddef>
#include <memory>
#include <new>
#include <vector>

namespace convoy {

class BlockPool {
  public:
    // size and align of the objects the blocks hold; perChunk blocks are carved at a time.
    BlockPool(std::size_t size, std::size_t align, std::size_t perChunk = 256)
        : block_((size + align - 1) / align * align), align_(align), perChunk_(perChunk) {}
    BlockPool(const BlockPool&) = delete;
    BlockPool& operator=(const BlockPool&) = delete;
    ~BlockPool() {
        for (void* c : chunks_) ::operator delete(c, std::align_val_t(align_));
    }

    void* Alloc() {
#if defined(__SANITIZE_ADDRESS__)
        return ::operator new(block_, std::align_val_t(align_));
#else
        if (!free_.empty()) {
            void* p = free_.back();
            free_.pop_back();
            return p;
        }
        if (chunks_.empty() || used_ == perChunk_) {
            chunks_.push_back(::operator new(block_* perChunk_, std::align_val_t(align_)));
            used_ = 0;
        }
        return static_cast<char*>(chunks_.back()) + block_ * used_++;
#endif
    }

    // p must have come from this pool, and what it held must have been destroyed.
    void Free(void* p) {
        if (!p) return;
#if defined(__SANITIZE_ADDRESS__)
        ::operator delete(p, std::align_val_t(align_));
#else
        free_.push_back(p);
#endif
    }

  private:
    std::size_t block_, align_, perChunk_;
    std::vector<void*> chunks_;
    std::size_t used_ = 0;
    std::vector<void*> free_;
};

}  // namespace convoy
