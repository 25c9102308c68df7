// The character registry's references (foundation/services'
// CharacterIdentifierManager) as placed-object references: start-up hands
// CharacterHybridRef::Create to the registry. Main thread only.
#pragma once

#include <memory>

#include "foundation/services/CharacterIdentifierManager.h"
#include "hybrids/HybridRef.h"

class CharacterHybridRef final : public HybridRef, public iCharacterRef
{
public:
    [[nodiscard]] static std::unique_ptr<iCharacterRef> Create();

    void Register(const char* name) override { HybridRef::Register(name); }
    void Register(const iCharacterRef& other) override;
    void UnRegister() override { HybridRef::UnRegister(); }
    [[nodiscard]] u32 GetNameHash() const override { return mNameHash; }
    [[nodiscard]] Hybrid* GetHybrid() const override { return mpHybrid; }
    [[nodiscard]] bool HasNameOf(const Hybrid& object) const override
    {
        return mNameHash == object.mEntityNameHash;
    }
};
