// The model targets' world and the fuzzer's bytes as a model block.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "bench/BenchScene.h"
#include "effects/Vraners/Vraner.h"
#include "foundation/core/ByteReader.h"
#include "foundation/memory/GlobalAllocator.h"
#include "platform/os/OSTypes.h"
#include "renderframework/FogMapRender.h"
#include "renderframework/Models/ModelRender.h"
#include "renderframework/Vraners/VranerRender_SC.h"
#include "shadercore/EngineMaterialManager.h"
#include "shadercore/EngineTextureManager.h"
#include "shadercore/Scene.h"

// The texture and material managers, a host scene of sceneBytes (frames on
// the stepped clock, the graphics processor recording only), the fog maps,
// the animated materials and the model renderer preparing at once; false when
// a part cannot start.
inline bool StartModelWorld(u32 sceneBytes)
{
    KESTRA::GlobalAllocator& heap = KESTRA::GlobalAllocator::GetSingleton();
    if (!EngineTextureManager::Init(&heap, &heap))
    {
        return false;
    }
    EngineMaterialManager::Init(nullptr);
    if (!OpenHostScene(sceneBytes, 2, "scene", false))
    {
        return false;
    }
    Scene::SetWaitStep(&StepOneMillisecond);
    cFogMapRender::GetSingleton()->Init();
    VRANERS::AppInit(&heap);
    VRANERS::SetpRenderer(&gVranerRender_SC);
    cModelRender::AppInit(&heap);
    cModelRender::gbShouldPrepareAsync = false;
    return true;
}

// The fuzzer's bytes as a model block: copied into a 32-byte aligned block of
// the global heap (console memory, as a stream buffer holds it), the size word
// set to the input's length so that mutations reach past that check. Freed
// with the object.

class FuzzedModelBlock
{
public:
    FuzzedModelBlock(const uint8_t* data, size_t size, const char* tag) : mSize(static_cast<u32>(size))
    {
        mData = static_cast<u8*>(Heap().Alloc(mSize == 0 ? 32 : mSize, tag, 0, 32, 0));
        if (mData != nullptr && mSize != 0)
        {
            std::memcpy(mData, data, mSize);
        }
        if (mData != nullptr && mSize >= 8)
        {
            Bytes::StoreBE32(mData + 4, mSize);
        }
    }
    FuzzedModelBlock(const FuzzedModelBlock&) = delete;
    FuzzedModelBlock& operator=(const FuzzedModelBlock&) = delete;
    ~FuzzedModelBlock()
    {
        if (mData != nullptr)
        {
            Heap().Free(mData, mSize == 0 ? 32 : mSize);
        }
    }

    u8* data() const { return mData; }
    u32 size() const { return mSize; }

private:
    static KESTRA::GlobalAllocator& Heap() { return KESTRA::GlobalAllocator::GetSingleton(); }

    u8* mData = nullptr;
    u32 mSize = 0;
};
