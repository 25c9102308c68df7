/*
 * Tracks which placed objects play each character by keeping named references in linked entries.
 * There is no free list: a pool entry counts as free while its reference has name hash 0, so
 * registering a name claims it and unregistering gives it back. Registration and removal both walk
 * the chain of an id and compare names, while lookup reads the fixed entry alone. Removal
 * therefore keeps the fixed entry filled as long as the chain has a follower.
 */
#include "foundation/services/CharacterIdentifierManager.h"

CharacterIdentifierManager::CharacterIdentifierManager(CharacterRefFactory makeRef)
    : BasicSingleton<CharacterIdentifierManager>(this)
{
    if (makeRef == nullptr)
    {
        return;
    }
    for (CharacterIdentifier& entry : m_Characters)
    {
        entry.m_pRef = makeRef();
    }
    for (CharacterIdentifier& entry : m_ExtraCharacters)
    {
        entry.m_pRef = makeRef();
    }
}

namespace
{
// A registry without references registers nothing.
bool HasRef(const CharacterIdentifier& entry)
{
    return entry.m_pRef != nullptr;
}
} // namespace

// Only links and the cursor are reset, so a pool entry whose reference still holds a name stays in
// use until that reference is unregistered.
void CharacterIdentifierManager::Initialise()
{
    for (CharacterIdentifier& entry : m_Characters)
    {
        entry.mpNext = nullptr;
    }
    for (CharacterIdentifier& entry : m_ExtraCharacters)
    {
        entry.mpNext = nullptr;
    }
    m_NextFreeCharacter = 0;
}

void CharacterIdentifierManager::Deinitialise()
{
    for (CharacterIdentifier& entry : m_Characters)
    {
        if (HasRef(entry))
        {
            entry.m_pRef->UnRegister();
        }
        entry.mpNext = nullptr;
    }
    for (CharacterIdentifier& entry : m_ExtraCharacters)
    {
        if (HasRef(entry))
        {
            entry.m_pRef->UnRegister();
        }
        entry.mpNext = nullptr;
    }
}

void CharacterIdentifierManager::RegisterCharacter(s32 id, const char* name, Hybrid* hybrid)
{
    // Testing the fixed entry's reference stands for the whole chain, because the constructor runs
    // the factory for both arrays or for neither.
    if (!IsValidId(id) || hybrid == nullptr || !HasRef(m_Characters[id]))
    {
        return;
    }
    CharacterIdentifier* fixed = &m_Characters[id];
    CharacterIdentifier* last = fixed;
    // Besides looking for a duplicate, the walk leaves last at the tail, where a new pool entry is
    // linked.
    for (CharacterIdentifier* entry = fixed; entry != nullptr; entry = entry->mpNext)
    {
        if (entry->m_pRef->HasNameOf(*hybrid))
        {
            return;
        }
        last = entry;
    }
    if (fixed->m_pRef->GetNameHash() == 0)
    {
        fixed->m_pRef->Register(name);
        return;
    }
    for (s32 tries = 0; tries < kExtraCharacters; ++tries)
    {
        // The cursor moves before it is used, so a search from 0 tries 1, 2 and so on to 99, then
        // wraps to 0. The 100 tries thus visit each pool entry once.
        if (++m_NextFreeCharacter == kExtraCharacters)
        {
            m_NextFreeCharacter = 0;
        }
        CharacterIdentifier* extra = &m_ExtraCharacters[m_NextFreeCharacter];
        if (extra->m_pRef->GetNameHash() == 0)
        {
            extra->m_pRef->Register(name);
            // An entry that stayed free (no name) is not linked, so that it
            // cannot later be handed out into a second chain.
            if (extra->m_pRef->GetNameHash() != 0)
            {
                last->mpNext = extra;
            }
            return;
        }
    }
}

void CharacterIdentifierManager::UnregisterCharacter(s32 id, Hybrid* hybrid)
{
    if (!IsValidId(id) || hybrid == nullptr || !HasRef(m_Characters[id]))
    {
        return;
    }
    CharacterIdentifier* fixed = &m_Characters[id];
    CharacterIdentifier* previous = nullptr;
    for (CharacterIdentifier* entry = fixed; entry != nullptr; previous = entry, entry = entry->mpNext)
    {
        if (!entry->m_pRef->HasNameOf(*hybrid))
        {
            continue;
        }
        if (entry != fixed)
        {
            // previous cannot be null here, since the walk has already passed the fixed entry.
            previous->mpNext = entry->mpNext;
            entry->mpNext = nullptr;
            entry->m_pRef->UnRegister();
        }
        else if (CharacterIdentifier* follower = fixed->mpNext)
        {
            // The fixed entry is an array slot and cannot be unlinked, so its follower moves into
            // it. Removing A from A, B, C leaves B in the fixed entry, followed by C, and frees
            // B's pool entry. The reference and the link must be copied before the follower is
            // cleared.
            fixed->m_pRef->Register(*follower->m_pRef);
            fixed->mpNext = follower->mpNext;
            follower->m_pRef->UnRegister();
            follower->mpNext = nullptr;
        }
        else
        {
            fixed->m_pRef->UnRegister();
        }
        return;
    }
}

Hybrid* CharacterIdentifierManager::FindCharacter(s32 id) const
{
    // Followers are not consulted: while the fixed entry waits for its object the answer is null,
    // even if a later entry is bound.
    return IsValidId(id) && HasRef(m_Characters[id]) ? m_Characters[id].m_pRef->GetHybrid() : nullptr;
}
