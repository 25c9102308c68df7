#include "hybrids/HybridManager.h"

#include <cstring>

#include "foundation/core/ElfHash.h"

HybridManager gHybridManager;

u32 HybridManager::NameBucket(u32 nameHash)
{
    return (nameHash ^ (nameHash >> 8) ^ (nameHash >> 16) ^ (nameHash >> 24)) & 0xFFu;
}

void HybridManager::Hybrid_NameHashAdd(Hybrid* hybrid)
{
    if (hybrid == nullptr)
    {
        return;
    }
    Hybrid*& head = HashNameTable[NameBucket(hybrid->mEntityNameHash)];
    hybrid->mpHashNameNext = head;
    head = hybrid;
}

void HybridManager::Hybrid_NameHashRemove(Hybrid* hybrid)
{
    if (hybrid == nullptr)
    {
        return;
    }
    for (Hybrid** link = &HashNameTable[NameBucket(hybrid->mEntityNameHash)]; *link != nullptr;
         link = &(*link)->mpHashNameNext)
    {
        if (*link == hybrid)
        {
            *link = hybrid->mpHashNameNext;
            hybrid->mpHashNameNext = nullptr;
            return;
        }
    }
}

Hybrid* HybridManager::GetpHybridFromEntityNameHash(u32 nameHash) const
{
    for (Hybrid* h = HashNameTable[NameBucket(nameHash)]; h != nullptr; h = h->mpHashNameNext)
    {
        if (h->mEntityNameHash == nameHash)
        {
            return h;
        }
    }
    return nullptr;
}

Hybrid* HybridManager::GetpHybridFromEntityName(const char* name, u32 nameHash) const
{
    if (name == nullptr || name[0] == '\0')
    {
        return nullptr;
    }
    if (nameHash == 0)
    {
        nameHash = ELFHASH::BuildHash(name, 0, 0);
    }
    for (Hybrid* h = HashNameTable[NameBucket(nameHash)]; h != nullptr; h = h->mpHashNameNext)
    {
        if (h->mpEntityName != nullptr && h->mEntityNameHash == nameHash &&
            std::strcmp(h->mpEntityName, name) == 0)
        {
            return h;
        }
    }
    return nullptr;
}
