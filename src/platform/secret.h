// Keeping a secret (the manufacturer password as typed) out of reach: its
// buffers are wiped in a way the compiler cannot leave out, queues that may
// hold it wipe every block they give back, and the process keeps its memory
// out of core files and away from the user's other processes.
#pragma once
#include <cstddef>
#include <memory>

namespace platform {

// Overwrites n bytes at p with zeros; never optimised away.
void wipe(void* p, std::size_t n);

// Clears the stack below the caller's frame, where the calls it made kept
// their locals (the raw bytes read from the terminal, a hash's state).
void wipeUsedStack();

// Makes the process not dumpable for the rest of the run: no core file,
// and the user's other processes cannot trace it or read its memory (the
// superuser's still can).
void protectSecrets();

// An allocator that wipes every block before it gives it back, for queues
// that carry typed keys (a queue keeps the bytes of what was taken until
// its block is given back).
template <class T>
struct WipingAllocator {
    using value_type = T;
    WipingAllocator() = default;
    template <class U>
    WipingAllocator(const WipingAllocator<U>&) {}
    T* allocate(std::size_t n) { return std::allocator<T>().allocate(n); }
    void deallocate(T* p, std::size_t n) {
        wipe(p, n * sizeof(T));
        std::allocator<T>().deallocate(p, n);
    }
    template <class U>
    bool operator==(const WipingAllocator<U>&) const { return true; }
};

} // namespace platform
