// The model asset manager: a static render module that connects the asset
// registry with model blocks. Its initialisation registers the model handler
// under "Jx3" and the pass-through handlers under "TGA", "PSH" and "VSH";
// its de-initialisation removes them, the model handler last.
//
// The model handler relocates a block in place when it loads; a refused
// block is not loaded (no client hears of it), costs one line on the
// program's report (world: "NAME" refused: <check>) and is counted. The
// world trace channel adds where in the block the check failed.
// Its module name finds its place in start-up's name order, which gives
// the framework's call order at pre-initialisation.
#pragma once

#include "foundation/modules/Module.h"
#include "streaming/PloskAssetHandler.h"

class cModelAssetHandler final : public cPloskAssetHandler
{
public:
    bool IsType(void*, u32, const cPloskFileIdentifier*) override { return true; }
    bool Relocate(void* data, u32 size, const cPloskFileIdentifier* file) override;
    bool Delocate(void*, u32, const cPloskFileIdentifier*) override { return true; }
    bool Init(void* data, u32 size, const cPloskFileIdentifier* file) override;
    bool DeInit(void* data, u32 size, const cPloskFileIdentifier* file) override;

    // Blocks refused so far.
    static u32 GetRefusedCount() { return s_Refused; }

private:
    static inline u32 s_Refused = 0;
};

extern cModelAssetHandler gModelAssetHandler;

class cModelAssetManager final : public iModule
{
public:
    static cModelAssetManager* GetSingleton();

    const char* GetpModuleName() const override { return "ModelAssetManager"; }
    eCallResult PreInit(Jx::Allocator::ITaggedAllocator* allocator) override;
    eCallResult PostDeInit() override;
    eCallResult Init() override;
    eCallResult DeInit() override;

private:
    cModelAssetManager() = default;
    static cModelAssetManager s_Singleton;
    Jx::Allocator::ITaggedAllocator* mpAllocator = nullptr;
};
