// Containers of the host stand-ins in host memory.
//
// The program's operator new goes to the console's heaps, which have the
// console's sizes and hold only what the game allocates. A stand-in whose own
// bookkeeping grows with the host (the disc folder's index, transfer logs) keeps
// it in the host's memory through this allocator instead.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <functional>
#include <new>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

template <class T> struct HostAllocator
{
    using value_type = T;

    HostAllocator() = default;
    template <class U> constexpr HostAllocator(const HostAllocator<U>&) noexcept {}

    [[nodiscard]] T* allocate(std::size_t n)
    {
        if (n > static_cast<std::size_t>(-1) / sizeof(T))
        {
            std::abort();
        }
        void* block = std::malloc(n * sizeof(T));
        if (block == nullptr)
        {
            std::abort(); // the host is out of memory: nothing sensible is left to do
        }
        return static_cast<T*>(block);
    }
    void deallocate(T* block, std::size_t) noexcept { std::free(block); }

    template <class U> bool operator==(const HostAllocator<U>&) const noexcept { return true; }
};

using HostString = std::basic_string<char, std::char_traits<char>, HostAllocator<char>>;
template <class T> using HostVector = std::vector<T, HostAllocator<T>>;

struct HostStringHash
{
    std::size_t operator()(const HostString& s) const noexcept
    {
        return std::hash<std::string_view>{}(std::string_view(s.data(), s.size()));
    }
};
template <class T>
using HostStringMap = std::unordered_map<HostString, T, HostStringHash, std::equal_to<HostString>,
                                         HostAllocator<std::pair<const HostString, T>>>;
