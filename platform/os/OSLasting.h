// Host only: a holder for an object that lives for the whole process. The
// object is built in the holder's own storage when the holder is (a
// function-local static on first use, a namespace-scope one at start-up) and
// never destroyed: the holder is trivially destructible, so nothing runs for
// it at exit, and threads that go on until the process ends, or destructors
// of other statics, still find the object whole. It is never taken from a
// heap. A type whose constructor is private names the holder a friend.
#pragma once

#include <new>

template <typename T> class OSLasting
{
public:
    OSLasting() { ::new (static_cast<void*>(m_Storage)) T(); }
    OSLasting(const OSLasting&) = delete;
    OSLasting& operator=(const OSLasting&) = delete;

    T* Get() { return std::launder(reinterpret_cast<T*>(m_Storage)); }
    T& operator*() { return *Get(); }
    T* operator->() { return Get(); }

private:
    alignas(T) unsigned char m_Storage[sizeof(T)];
};
