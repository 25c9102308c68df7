// The effects runtime's singly linked lists of records (linked through
// mpNext, the head first).
#pragma once

#include "platform/os/OSTypes.h"

// Unlinks every record of the list at head that match accepts and hands it to
// gone (which may free it), keeping the order of the rest.
template <class T, class Match, class Gone> void TarskUnlinkEach(T*& head, Match match, Gone gone)
{
    for (T** link = &head; *link != nullptr;)
        if (match(**link))
        {
            T* item = *link;
            *link = item->mpNext;
            gone(item);
        }
        else
            link = &(*link)->mpNext;
}

// Appends item to the array of count pointers at list. The array holds at
// least the next power of two of count entries (count 0: none), so it is
// full only at a count of 0 or a power of two: then a new array of twice the
// entries (1 for none) comes from alloc(bytes) and the old one goes to
// release, so that a long list read from data is copied a logarithmic number
// of times, not once per entry. False, with nothing changed, when alloc gives
// nothing or the array would not fit 32 bits.
template <class T, class Alloc, class Release>
bool TarskAppend(T**& list, u32& count, T* item, Alloc alloc, Release release)
{
    if ((count & (count - 1)) == 0)
    {
        if (count > ~u32{0} / 2 / sizeof(T*))
            return false;
        const u32 room = count == 0 ? 1 : 2 * count;
        auto** grown = static_cast<T**>(alloc(static_cast<u32>(room * sizeof(T*))));
        if (grown == nullptr)
            return false;
        for (u32 i = 0; i < count; ++i)
            grown[i] = list[i];
        release(list);
        list = grown;
    }
    list[count++] = item;
    return true;
}

// Takes item out of the array of count pointers at list (the rest keep their
// order); false when it is not there.
template <class T> bool TarskRemove(T** list, u32& count, const T* item)
{
    for (u32 i = 0; i < count; ++i)
        if (list[i] == item)
        {
            for (u32 j = i + 1; j < count; ++j)
                list[j - 1] = list[j];
            --count;
            return true;
        }
    return false;
}
