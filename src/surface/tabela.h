// A table of one value per point for millions of points: a std::vector whose resize leaves new
// elements of a trivial or aggregate type unwritten (each is to be assigned), so that the
// threads that compute its values are the first to touch its pages, each its own part, instead
// of one thread zeroing the whole table first; a table of 2 MiB or more is given huge pages
// where the kernel offers them (fewer page faults to fill it, fewer pages to free), all but a
// last one its values fill only in part (which would be resident whole: 2 MiB a table).
#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include <sys/mman.h>

template <class T>
struct SemIniciar {
    using value_type = T;
    static constexpr std::size_t GRANDE = std::size_t(2) << 20;  // a huge page's bytes

    SemIniciar() = default;
    template <class U>
    SemIniciar(const SemIniciar<U>&) noexcept
    {
    }

    T* allocate(std::size_t n)
    {
        // (a count too large for the bytes is refused by std::allocator's own check)
        if (n > std::size_t(-1) / sizeof(T) - GRANDE || n * sizeof(T) < GRANDE) return std::allocator<T>().allocate(n);
        const std::size_t bytes = (n * sizeof(T) + GRANDE - 1) / GRANDE * GRANDE;
        void* p = ::operator new(bytes, std::align_val_t(GRANDE));
        madvise(p, n * sizeof(T) / GRANDE * GRANDE, MADV_HUGEPAGE);  // advice: refused, the table has small pages
        return static_cast<T*>(p);
    }
    void deallocate(T* p, std::size_t n) noexcept
    {
        if (n > std::size_t(-1) / sizeof(T) - GRANDE || n * sizeof(T) < GRANDE) std::allocator<T>().deallocate(p, n);
        else ::operator delete(p, std::align_val_t(GRANDE));
    }

    // Value-less construction writes nothing for a type whose objects the allocation itself
    // brings to life (an aggregate or trivial type with a trivial destructor, whose default
    // member initializers are left for the thread that fills it); others are default-initialized.
    template <class U>
    void construct(U* p) noexcept(std::is_nothrow_default_constructible_v<U>)
    {
        if constexpr (!((std::is_aggregate_v<U> || std::is_trivially_default_constructible_v<U>) && std::is_trivially_destructible_v<U>))
            ::new (static_cast<void*>(p)) U;
        else
            (void)p;
    }
    template <class U, class... A>
    void construct(U* p, A&&... a)
    {
        ::new (static_cast<void*>(p)) U(std::forward<A>(a)...);
    }

    template <class U>
    bool operator==(const SemIniciar<U>&) const noexcept
    {
        return true;
    }
};

template <class T>
using Tabela = std::vector<T, SemIniciar<T>>;
