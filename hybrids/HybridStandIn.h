// The shape of the hybrid and plugin classes whose behaviour is built later:
// each has its real name, plugin enum, members in offset-table order and seed
// record, its class's has-update answer and an Init that keeps the seed (so
// what an asset set can be read back), and nothing else. Constructors have no
// side effects, as every hybrid class's must (pre-initialisation constructs each
// type once in scratch memory).
#pragma once

#include <cstring>
#include <new>
#include <type_traits>

#include "hybrids/Hybrid.h"

template <class Seed> class HybridStandIn : public Hybrid
{
public:
    bool Init(HybridSeed* seed) override
    {
        (void)Hybrid::Init(seed);
        std::memcpy(static_cast<void*>(&mSeed), seed, sizeof(Seed));
        return true;
    }

    Seed mSeed{};
};

template <class Seed, bool kHasSimUpdate> class HybridPluginStandIn : public HybridPlugin
{
public:
    [[nodiscard]] bool HasSimUpdate() const override { return kHasSimUpdate; }
    void Init(HybridPluginSeed* seed) override
    {
        if (seed != nullptr)
            std::memcpy(static_cast<void*>(&mSeed), seed, sizeof(Seed));
    }

    Seed mSeed{};
};

// A hybrid class's construct function: in place, then its type id and whether
// its classes keep the base step (declare no SimUpdate of their own).
template <class T> Hybrid* ConstructHybrid(void* memory)
{
    T* object = ::new (memory) T();
    object->mTypeID = T::mBaseID;
    object->mbBaseStep = std::is_same_v<decltype(&T::SimUpdate), void (Hybrid::*)(const cTime&)> ? 1 : 0;
    return object;
}
