// The managers a layout font registers its texture and material with, made
// once for a fuzz target.
#pragma once

#include "foundation/memory/GlobalAllocator.h"
#include "renderframework/LayerManager.h"
#include "shadercore/EngineMaterialManager.h"
#include "shadercore/EngineTextureManager.h"

inline bool StartFontManagers()
{
    static const bool s_bStarted = []
    {
        if (!EngineTextureManager::Init(&KESTRA::GlobalAllocator::GetSingleton(),
                                        &KESTRA::GlobalAllocator::GetSingleton()))
        {
            return false;
        }
        EngineMaterialManager::Init(nullptr);
        LayerManager::Init();
        return true;
    }();
    return s_bStarted;
}
