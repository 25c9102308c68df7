// The registry of the placed objects that play the game's characters.
//
// Each character identifier heads a chain of references to placed objects: its
// fixed entry first, then entries taken from a shared pool of 100. A character
// registered while all pool entries are in use is silently dropped.
// Registration is by entity name, so a character whose object has not streamed
// in yet waits for it. The references are the placed-object library's
// (HybridRef): start-up hands the registry the factory that makes them; a
// registry without one registers nothing. Main thread only.
#pragma once

#include <memory>

#include "foundation/core/Singleton.h"
#include "platform/os/OSTypes.h"

class Hybrid; // a placed world object

namespace CharacterId
{
enum ECharacterId : s32
{
    UNK_UNKNOWN = 0,
    PLAYER = 1,
    AMOUNT = 2,
};
} // namespace CharacterId

// A named reference to a placed world object that survives the object
// streaming in and out: empty (name hash 0), waiting for an object of its name,
// or bound to one.
class iCharacterRef
{
public:
    virtual ~iCharacterRef() = default;

    // Binds to the object of that name or waits for it; a null or empty name
    // keeps the current binding.
    virtual void Register(const char* name) = 0;
    // Takes over other's binding, or its waiting name; an empty other empties
    // this one. other comes from the same factory.
    virtual void Register(const iCharacterRef& other) = 0;
    virtual void UnRegister() = 0;
    [[nodiscard]] virtual u32 GetNameHash() const = 0;
    // The bound object; null while waiting or empty.
    [[nodiscard]] virtual Hybrid* GetHybrid() const = 0;
    // The reference names that object (their name hashes are equal).
    [[nodiscard]] virtual bool HasNameOf(const Hybrid& object) const = 0;
};

// Makes one empty reference (owned by the caller).
using CharacterRefFactory = std::unique_ptr<iCharacterRef> (*)();

struct CharacterIdentifier
{
    std::unique_ptr<iCharacterRef> m_pRef; // none without a factory
    CharacterIdentifier* mpNext = nullptr; // next entry with the same identifier
};

class CharacterIdentifierManager : public BasicSingleton<CharacterIdentifierManager>
{
public:
    static constexpr s32 kExtraCharacters = 100;

    explicit CharacterIdentifierManager(CharacterRefFactory makeRef = nullptr);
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
