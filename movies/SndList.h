// The stream sound library's doubly linked lists: links embedded in the
// records, a list with head, tail and count. A link belongs to one list at a
// time; a removed or popped link has both pointers cleared.
#pragma once

#include "platform/os/OSTypes.h"

struct SNDLINK
{
    SNDLINK* next = nullptr;
    SNDLINK* prev = nullptr;
};

struct SNDLIST
{
    SNDLINK* head = nullptr;
    SNDLINK* tail = nullptr;
    s32 count = 0;
};

void SNDLINKI_init(SNDLIST* list);
// At the head.
void SNDLINKI_push(SNDLIST* list, SNDLINK* link);
void SNDLINKI_pushtail(SNDLIST* list, SNDLINK* link);
// The head, taken off; null for an empty list.
[[nodiscard]] SNDLINK* SNDLINKI_pop(SNDLIST* list);
// Takes the link off the list; a link that is not on it is left alone.
void SNDLINKI_remove(SNDLIST* list, SNDLINK* link);
