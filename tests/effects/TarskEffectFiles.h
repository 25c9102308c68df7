// The effects runtime started for a test, with writer-made effect files
// ("LEF") loaded through the asset manager under name hashes of the test's
// choosing, as the disc's would be; Stop unloads them and stops the runtime.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "effects/TarskInstance.h"
#include "foundation/memory/GlobalAllocator.h"
#include "streaming/PloskAssetManager.h"
#include "streaming/PloskFileIdentifier.h"
#include "tests/effects/TarskImageWriter.h"

namespace TarskTest
{

// A definition without elements: it plays for no time at all.
inline std::vector<u8> EmptyEffect()
{
    return ImageWriter().Data();
}

// A definition whose one particle descriptor emits for ever.
inline std::vector<u8> EndlessEffect()
{
    using namespace TarskImage;
    ImageWriter w;
    const u32 element = w.Add(ParticleEffect::kSize);
    const u32 descriptor = w.Add(ParticleDescriptor::kSize);
    w.Link(0, Header::kParticles, element);
    w.Link(element, ParticleEffect::kDescriptors, descriptor);
    w.Word(descriptor + ParticleDescriptor::kEmitterLifeInfinite, 1);
    return w.Data();
}

class EffectFiles
{
public:
    static constexpr u32 kSlots = 8;
    static constexpr u32 kSlotSize = ConsoleWindow::kSize / kSlots;

    EffectFiles() = default;
    ~EffectFiles() { Stop(); }
    EffectFiles(const EffectFiles&) = delete;
    EffectFiles& operator=(const EffectFiles&) = delete;

    void Start()
    {
        ASSERT_TRUE(cTarskFX::Init(&KESTRA::GlobalAllocator::GetSingleton(), nullptr, 512, 9600, 2048));
        gPloskAssetManager.AssetHandlerAdd(&cTarskLefHandler::mSingleton, "LEF");
        m_Started = true;
    }
    // The file loaded under that name hash (its instances told at once).
    void Load(u32 nameHash, const std::vector<u8>& bytes)
    {
        ASSERT_LT(m_Count, kSlots);
        ASSERT_LE(bytes.size(), kSlotSize);
        const u32 slot = m_Count++;
        File& file = m_Files[slot];
        file.mpData = m_Window.PlaceAt(bytes, slot * kSlotSize).bytes().data();
        file.mId.SetFileName(nameHash, "LEF");
        file.mNameHash = nameHash;
        ASSERT_TRUE(gPloskAssetManager.AssetLoad(file.mpData, static_cast<u32>(bytes.size()), &file.mId));
    }
    // The file loaded under that name hash unloaded (its instances told).
    void Unload(u32 nameHash)
    {
        for (u32 i = 0; i < m_Count; ++i)
            if (m_Files[i].mpData != nullptr && m_Files[i].mNameHash == nameHash)
            {
                gPloskAssetManager.AssetUnLoad(m_Files[i].mpData, 0, &m_Files[i].mId);
                m_Files[i].mpData = nullptr;
            }
    }
    void Stop()
    {
        if (!m_Started)
            return;
        for (u32 i = 0; i < m_Count; ++i)
            if (m_Files[i].mpData != nullptr)
                gPloskAssetManager.AssetUnLoad(m_Files[i].mpData, 0, &m_Files[i].mId);
        m_Count = 0;
        gPloskAssetManager.AssetHandlerRemove(&cTarskLefHandler::mSingleton);
        cTarskFX::DeInit();
        m_Started = false;
    }

private:
    struct File
    {
        u8* mpData = nullptr;
        cPloskFileIdentifier mId;
        u32 mNameHash = 0;
    };
    ConsoleWindow m_Window;
    File m_Files[kSlots];
    u32 m_Count = 0;
    bool m_Started = false;
};

} // namespace TarskTest
