#include "hybrids/CharacterHybridRef.h"

std::unique_ptr<iCharacterRef> CharacterHybridRef::Create()
{
    return std::make_unique<CharacterHybridRef>();
}

void CharacterHybridRef::Register(const iCharacterRef& other)
{
    // Every reference of one registry comes from this factory.
    HybridRef::Register(static_cast<const CharacterHybridRef&>(other));
}
