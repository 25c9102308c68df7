// A growable array in the runtime's non-collected pool, for the runtime's own
// lists. Growing can fail (the pool is full): insert then answers false and
// the array is as it was.
#pragma once

#include <cstddef>
#include <new>
#include <utility>

#include "uiruntime/KyvValue/HULVA_PoolManager.h"

// T needs a default constructor, copy assignment and moves. Insertion and erasure shift elements
// and growth moves them all, so pointers and iterators do not survive a change.
template <class T> class KyvPoolVector
{
public:
    KyvPoolVector() = default;
    KyvPoolVector(const KyvPoolVector&) = delete;
    KyvPoolVector& operator=(const KyvPoolVector&) = delete;
    ~KyvPoolVector()
    {
        clear();
        if (m_p)
            KyvNonGCFree(m_p, static_cast<u32>(m_nCapacity * sizeof(T)));
    }

    std::size_t size() const { return m_nSize; }
    bool empty() const { return m_nSize == 0; }
    // The index is not checked; it must be below size().
    T& operator[](std::size_t i) { return m_p[i]; }
    const T& operator[](std::size_t i) const { return m_p[i]; }
    T* begin() { return m_p; }
    T* end() { return m_p + m_nSize; }
    const T* begin() const { return m_p; }
    const T* end() const { return m_p + m_nSize; }

    bool insert(std::size_t at, const T& v)
    {
        // at may equal the size, which appends. Growing comes before any element is touched, which
        // keeps the array unchanged on failure.
        if (at > m_nSize || (m_nSize == m_nCapacity && !Grow()))
            return false;
        // The new last slot must hold a live object before the shift can move-assign into it.
        // Inserting x at 1 into a, b, c goes through a, b, b, c to a, x, b, c. v must not refer to
        // an element of this array.
        new (&m_p[m_nSize]) T();
        for (std::size_t i = m_nSize; i > at; --i)
            m_p[i] = std::move(m_p[i - 1]);
        m_p[at] = v;
        ++m_nSize;
        return true;
    }
    bool push_back(const T& v) { return insert(m_nSize, v); }
    void erase(std::size_t at)
    {
        if (at >= m_nSize)
            return;
        for (std::size_t i = at; i + 1 < m_nSize; ++i)
            m_p[i] = std::move(m_p[i + 1]);
        m_p[--m_nSize].~T();
    }
    void clear()
    {
        while (m_nSize > 0)
            m_p[--m_nSize].~T();
    }

private:
    bool Grow()
    {
        // Capacities run 4, 8, 16 and so on.
        const std::size_t capacity = m_nCapacity ? m_nCapacity * 2 : 4;
        T* p = static_cast<T*>(KyvNonGCAlloc(static_cast<u32>(capacity * sizeof(T))));
        if (!p)
            return false;
        for (std::size_t i = 0; i < m_nSize; ++i)
        {
            new (&p[i]) T(std::move(m_p[i]));
            m_p[i].~T();
        }
        if (m_p)
            KyvNonGCFree(m_p, static_cast<u32>(m_nCapacity * sizeof(T)));
        m_p = p;
        m_nCapacity = capacity;
        return true;
    }

    T* m_p = nullptr;
    std::size_t m_nSize = 0;
    std::size_t m_nCapacity = 0;
};
