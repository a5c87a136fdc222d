// memory/zeroed.h: large fixed arrays whose every byte starts as zero.
// A run touches a few pages of the emulated megabyte and of the caches, so
// writing zeros over all of them cost more than the whole of a short run.
// Fresh anonymous pages are zeroed by the system on first touch, so what a
// run never reaches is never written or even mapped. (calloc does this only
// above its mapping threshold; below it, it clears the bytes itself.) Under
// AddressSanitizer the arrays come from calloc, so that it sees their bounds.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <new>
#include <type_traits>

#if defined(__SANITIZE_ADDRESS__) || !__has_include(<sys/mman.h>)
#define ZB_ZEROED_BY_CALLOC 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZB_ZEROED_BY_CALLOC 1
#endif
#endif
#ifndef ZB_ZEROED_BY_CALLOC
#include <sys/mman.h>
#endif

namespace memory {

// N elements of T, each of all-zero bytes: a plain record, whose owner reads
// a zero key, generation or stamp as "never filled".
template <typename T>
class ZeroedArray {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>,
                  "zeroed storage holds plain records only");

public:
    explicit ZeroedArray(std::size_t n) : m_data(allocate(n * sizeof(T))), m_size(n) {}
    ~ZeroedArray() { release(m_data, m_size * sizeof(T)); }
    ZeroedArray(const ZeroedArray&) = delete;
    ZeroedArray& operator=(const ZeroedArray&) = delete;

    [[nodiscard]] T& operator[](std::size_t i) { return m_data[i]; }
    [[nodiscard]] const T& operator[](std::size_t i) const { return m_data[i]; }
    [[nodiscard]] std::size_t size() const { return m_size; }
    [[nodiscard]] T* begin() { return m_data; }
    [[nodiscard]] T* end() { return m_data + m_size; }
    [[nodiscard]] const T* begin() const { return m_data; }
    [[nodiscard]] const T* end() const { return m_data + m_size; }

private:
#ifdef ZB_ZEROED_BY_CALLOC
    static T* allocate(std::size_t bytes) {
        void* p = std::calloc(bytes, 1);
        if (p == nullptr) throw std::bad_alloc();
        return static_cast<T*>(p);
    }
    static void release(T* p, std::size_t) { std::free(p); }
#else
    static T* allocate(std::size_t bytes) {
        void* p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED) throw std::bad_alloc();
        return static_cast<T*>(p);
    }
    static void release(T* p, std::size_t bytes) { ::munmap(p, bytes); }
#endif

    T* m_data;
    std::size_t m_size;
};

}  // namespace memory
