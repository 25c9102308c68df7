// The effects runtime's singly linked lists of records (linked through
// mpNext, the head first).
#pragma once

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

// Appends item to the array of count pointers at list: a new array of
// count + 1 from alloc(bytes), the old one handed to release. False, with
// nothing changed, when alloc gives nothing.
template <class T, class Alloc, class Release>
bool TarskAppend(T**& list, u32& count, T* item, Alloc alloc, Release release)
{
    auto** grown = static_cast<T**>(alloc((count + 1) * sizeof(T*)));
    if (grown == nullptr)
        return false;
    for (u32 i = 0; i < count; ++i)
        grown[i] = list[i];
    grown[count++] = item;
    release(list);
    list = grown;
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
