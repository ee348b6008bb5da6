#include "engine/DenseStore.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <utility>
#ifdef __linux__
#include <sys/mman.h>
#endif

namespace engine {

namespace {
constexpr std::size_t kBlockBytes = std::size_t{2} << 20; // one large page
constexpr std::size_t kPageBytes = 4096;
} // namespace

// The stores are never destroyed: a piece held by some other static object may
// be freed after the end of main, and its place must still have a store to go to.
DenseStore& DenseStore::For(std::size_t size, std::size_t align) {
    static auto* mutex = new std::mutex;
    static auto* stores = new std::map<std::pair<std::size_t, std::size_t>, std::unique_ptr<DenseStore>>;
    const std::lock_guard lock(*mutex);
    auto& store = (*stores)[{size, align}];
    if (!store) store = std::make_unique<DenseStore>(size, align);
    return *store;
}

// A place is big enough, and aligned enough, to hold the next freed place.
DenseStore::DenseStore(std::size_t size, std::size_t align)
    : align_(std::max(align, alignof(void*))), size_((std::max(size, sizeof(void*)) + align_ - 1) / align_ * align_) {}

// A freed place holds the next freed one: giving a place back never allocates.
void* DenseStore::Take() {
    const std::lock_guard lock(mutex_);
    if (freed_) {
        void* place = freed_;
        freed_ = *static_cast<void**>(place);
        return place;
    }
    if (static_cast<std::size_t>(end_ - next_) < size_) AddBlock();
    void* place = next_;
    next_ += size_;
    return place;
}

void DenseStore::Give(void* place) {
    const std::lock_guard lock(mutex_);
    *static_cast<void**>(place) = freed_;
    freed_ = place;
}

// Fresh memory for a block, aligned to the block's size where that is a large
// page's size. On Linux the block is mapped untouched and marked before its
// first use, so the system can back it with one large page where it offers
// them; memory taken back from the heap would already be in small pages.
void* DenseStore::NewBlock(std::size_t bytes, std::size_t alignment) {
#ifdef __linux__
    const std::size_t mapped = bytes + alignment;
    void* map = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (map == MAP_FAILED) throw std::bad_alloc();
    char* const base = static_cast<char*>(map);
    const std::uintptr_t address = reinterpret_cast<std::uintptr_t>(base);
    char* const block = base + (alignment - address % alignment) % alignment;
    if (block > base) munmap(base, static_cast<std::size_t>(block - base));
    if (block + bytes < base + mapped) munmap(block + bytes, static_cast<std::size_t>(base + mapped - (block + bytes)));
    madvise(block, bytes, MADV_HUGEPAGE);
    return block;
#else
    void* block = std::aligned_alloc(alignment, (bytes + alignment - 1) / alignment * alignment);
    if (!block) throw std::bad_alloc();
    return block;
#endif
}

void DenseStore::AddBlock() {
    const std::size_t bytes = std::max(kBlockBytes, (size_ + kPageBytes - 1) / kPageBytes * kPageBytes);
    const std::size_t alignment = std::max(align_, bytes == kBlockBytes ? kBlockBytes : kPageBytes);
    next_ = static_cast<char*>(NewBlock(bytes, alignment));
    end_ = next_ + bytes;
}

} // namespace engine
