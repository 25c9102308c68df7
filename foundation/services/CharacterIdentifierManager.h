// The registry of the placed objects that play the game's characters.
//
// Each character identifier heads a chain of references to placed objects: its
// fixed entry first, then entries taken from a shared pool of 100. A character
// registered while all pool entries are in use is silently dropped.
// Registration is by entity name, so a character whose object has not streamed
// in yet waits for it (HybridRef). Main thread only.
#pragma once

#include "foundation/core/Singleton.h"
#include "hybrids/HybridRef.h"
#include "platform/os/OSTypes.h"

namespace CharacterId
{
enum ECharacterId : s32
{
    UNK_UNKNOWN = 0,
    PLAYER = 1,
    AMOUNT = 2,
};
} // namespace CharacterId

struct CharacterIdentifier
{
    HybridRef m_Ref;
    CharacterIdentifier* mpNext = nullptr; // next entry with the same identifier
};

class CharacterIdentifierManager : public BasicSingleton<CharacterIdentifierManager>
{
public:
    static constexpr s32 kExtraCharacters = 100;

    CharacterIdentifierManager();
    ~CharacterIdentifierManager() = default;

    // Clears every chain link and the pool cursor (references are kept).
    void Initialise();
    // Unregisters every reference and clears every link.
    void Deinitialise();

    // Adds hybrid (registered by name) to the chain of id, unless an entry of
    // the chain already has its name hash. Ids outside the enumeration are
    // ignored.
    void RegisterCharacter(s32 id, const char* name, Hybrid* hybrid);
    // Takes the entry of hybrid out of the chain of id; the fixed entry takes
    // over its follower's reference.
    void UnregisterCharacter(s32 id, Hybrid* hybrid);
    // The object bound to the fixed entry of id; null when unbound or for ids
    // outside the enumeration.
    [[nodiscard]] Hybrid* FindCharacter(s32 id) const;

    // The fixed entry of id and the pool entry at index; null out of range.
    const CharacterIdentifier* GetCharacter(s32 id) const
    {
        return IsValidId(id) ? &m_Characters[id] : nullptr;
    }
    const CharacterIdentifier* GetExtraCharacter(s32 index) const
    {
        return index >= 0 && index < kExtraCharacters ? &m_ExtraCharacters[index] : nullptr;
    }

private:
    static bool IsValidId(s32 id) { return id >= 0 && id < CharacterId::AMOUNT; }

    CharacterIdentifier m_Characters[CharacterId::AMOUNT];
    CharacterIdentifier m_ExtraCharacters[kExtraCharacters];
    s32 m_NextFreeCharacter = 0;
};
