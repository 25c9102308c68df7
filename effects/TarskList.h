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
