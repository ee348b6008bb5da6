#pragma once
// Memory for the components a hot loop visits by the thousand (the board's
// pieces). Each is carved from large blocks kept for its size alone, so that
// thousands of them lie side by side instead of between the many other
// allocations of their objects: a pass over a big board then touches a few
// hundred pages, not one page a piece. Freed places are reused; the blocks
// stay for the life of the process.
#include <cstddef>
#include <memory>
#include <mutex>
#include <new>
#include <utility>

namespace engine {

class DenseStore {
public:
    // The process's store for places of this size and alignment.
    static DenseStore& For(std::size_t size, std::size_t align);
    void* Take();
    void Give(void* place);

    DenseStore(std::size_t size, std::size_t align);
    DenseStore(const DenseStore&) = delete;
    DenseStore& operator=(const DenseStore&) = delete;

private:
    void AddBlock();
    static void* NewBlock(std::size_t bytes, std::size_t alignment);

    std::mutex mutex_;
    std::size_t align_; // before size_, which is worked out from it
    std::size_t size_;
    void* freed_ = nullptr; // the last place given back
    char* next_ = nullptr;
    char* end_ = nullptr;
};

// An allocator over the store for T (single objects; arrays go to the heap).
template <class T>
struct DenseAllocator {
    using value_type = T;
    DenseAllocator() = default;
    template <class U>
    DenseAllocator(const DenseAllocator<U>&) {} // NOLINT(google-explicit-constructor): rebinding

    static DenseStore& Store() {
        static DenseStore& store = DenseStore::For(sizeof(T), alignof(T));
        return store;
    }
    T* allocate(std::size_t n) {
        if (n != 1) return static_cast<T*>(::operator new (n * sizeof(T), std::align_val_t{alignof(T)}));
        return static_cast<T*>(Store().Take());
    }
    void deallocate(T* place, std::size_t n) {
        if (n != 1) ::operator delete (place, std::align_val_t{alignof(T)});
        else Store().Give(place);
    }
    template <class U>
    bool operator==(const DenseAllocator<U>&) const {
        return true;
    }
};

// A component of class T, in the dense store when T asks for it (a static
// kDenseAllocation member). Under AddressSanitizer every component comes from
// the ordinary heap, so that a use after free is still caught.
template <class T, class... Args>
std::shared_ptr<T> MakeComponent(Args&&... args) {
#if defined(__SANITIZE_ADDRESS__)
    return std::make_shared<T>(std::forward<Args>(args)...);
#else
    if constexpr (requires { T::kDenseAllocation; })
        return std::allocate_shared<T>(DenseAllocator<T>{}, std::forward<Args>(args)...);
    else return std::make_shared<T>(std::forward<Args>(args)...);
#endif
}

} // namespace engine
