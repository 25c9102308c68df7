#include "foundation/services/CharacterIdentifierManager.h"

CharacterIdentifierManager::CharacterIdentifierManager() : BasicSingleton<CharacterIdentifierManager>(this) {}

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
        entry.m_Ref.UnRegister();
        entry.mpNext = nullptr;
    }
    for (CharacterIdentifier& entry : m_ExtraCharacters)
    {
        entry.m_Ref.UnRegister();
        entry.mpNext = nullptr;
    }
}

void CharacterIdentifierManager::RegisterCharacter(s32 id, const char* name, Hybrid* hybrid)
{
    if (!IsValidId(id) || hybrid == nullptr)
    {
        return;
    }
    CharacterIdentifier* fixed = &m_Characters[id];
    CharacterIdentifier* last = fixed;
    for (CharacterIdentifier* entry = fixed; entry != nullptr; entry = entry->mpNext)
    {
        if (entry->m_Ref.mNameHash == hybrid->mEntityNameHash)
        {
            return;
        }
        last = entry;
    }
    if (fixed->m_Ref.mNameHash == 0)
    {
        fixed->m_Ref.Register(name);
        return;
    }
    for (s32 tries = 0; tries < kExtraCharacters; ++tries)
    {
        if (++m_NextFreeCharacter == kExtraCharacters)
        {
            m_NextFreeCharacter = 0;
        }
        CharacterIdentifier* extra = &m_ExtraCharacters[m_NextFreeCharacter];
        if (extra->m_Ref.mNameHash == 0)
        {
            extra->m_Ref.Register(name);
            // An entry that stayed free (no name) is not linked, so that it
            // cannot later be handed out into a second chain.
            if (extra->m_Ref.mNameHash != 0)
            {
                last->mpNext = extra;
            }
            return;
        }
    }
}

void CharacterIdentifierManager::UnregisterCharacter(s32 id, Hybrid* hybrid)
{
    if (!IsValidId(id) || hybrid == nullptr)
    {
        return;
    }
    CharacterIdentifier* fixed = &m_Characters[id];
    CharacterIdentifier* previous = nullptr;
    for (CharacterIdentifier* entry = fixed; entry != nullptr; previous = entry, entry = entry->mpNext)
    {
        if (entry->m_Ref.mNameHash != hybrid->mEntityNameHash)
        {
            continue;
        }
        if (entry != fixed)
        {
            previous->mpNext = entry->mpNext;
            entry->mpNext = nullptr;
            entry->m_Ref.UnRegister();
        }
        else if (CharacterIdentifier* follower = fixed->mpNext)
        {
            fixed->m_Ref.Register(follower->m_Ref);
            fixed->mpNext = follower->mpNext;
            follower->m_Ref.UnRegister();
            follower->mpNext = nullptr;
        }
        else
        {
            fixed->m_Ref.UnRegister();
        }
        return;
    }
}

Hybrid* CharacterIdentifierManager::FindCharacter(s32 id) const
{
    return IsValidId(id) ? m_Characters[id].m_Ref.mpHybrid : nullptr;
}
