/*
 * Keeps intrusive lists in which head, tail, count and the neighbours' pointers change together.
 * Nothing is allocated or freed here, so a record must stay alive while its link is on a list.
 */
#include "movies/SndList.h"

void SNDLINKI_init(SNDLIST* list)
{
    *list = SNDLIST{};
}

void SNDLINKI_push(SNDLIST* list, SNDLINK* link)
{
    link->prev = nullptr;
    link->next = list->head;
    // In an empty list the new link becomes the tail as well as the head.
    if (list->head != nullptr)
        list->head->prev = link;
    else
        list->tail = link;
    list->head = link;
    ++list->count;
}

void SNDLINKI_pushtail(SNDLIST* list, SNDLINK* link)
{
    link->next = nullptr;
    link->prev = list->tail;
    if (list->tail != nullptr)
        list->tail->next = link;
    else
        list->head = link;
    list->tail = link;
    ++list->count;
}

SNDLINK* SNDLINKI_pop(SNDLIST* list)
{
    SNDLINK* link = list->head;
    // Going through SNDLINKI_remove keeps the tail and count right when the last link leaves.
    if (link != nullptr)
        SNDLINKI_remove(list, link);
    return link;
}

void SNDLINKI_remove(SNDLIST* list, SNDLINK* link)
{
    // A link without neighbours is on this list only as its single entry.
    if (link->prev == nullptr && list->head != link)
        return;
    if (link->next == nullptr && list->tail != link)
        return;
    if (link->prev != nullptr)
        link->prev->next = link->next;
    else
        list->head = link->next;
    if (link->next != nullptr)
        link->next->prev = link->prev;
    else
        list->tail = link->prev;
    // Cleared pointers are what let the tests above turn away a second removal of the same link.
    link->next = nullptr;
    link->prev = nullptr;
    --list->count;
}
