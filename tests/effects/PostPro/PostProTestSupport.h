// Post-process fixtures: effect images with a post-process element (written
// from the record layouts), loaded into the runtime with the post-process
// system installed.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "../TarskImageWriter.h"
#include "effects/PostPro/TarskPostPro.h"
#include "effects/TarskFX.h"
#include "foundation/memory/GlobalAllocator.h"

namespace PostProTest
{

using namespace TarskImage;

// One descriptor of an image: its plugin, life and keys (each key's words
// after its next field).
struct sDescriptor
{
    const char* mpPlugin = "TEST";
    u32 mKeySize = 12; // bytes of one behaviour record
    std::vector<std::vector<u32>> mKeys;
    f32 mDuration = 1.0f;
    f32 mFadeIn = 0.0f;
    f32 mFadeOut = 0.0f;
    u32 mFlags = cTarskPostProDescriptor::DO_INFINITE;
    f32 mLoop = 0.0f;
    f32 mPause = 0.0f;
    s32 mPriority = 0;
    u32 mRenderGroup = 143;
    const char* mpLayerGroup = nullptr;
    const char* mpTexture = nullptr;
};

inline u32 Bits(f32 f)
{
    u32 u;
    std::memcpy(&u, &f, 4);
    return u;
}

// An image whose post-process element holds the descriptors; record
// offsets of the descriptors and keys in descriptors/keys, and the
// element's in elementAt.
inline std::vector<u8> PostProImage(const std::vector<sDescriptor>& list,
                                    std::vector<u32>* descriptors = nullptr,
                                    std::vector<std::vector<u32>>* keys = nullptr, u32* elementAt = nullptr)
{
    TarskTest::ImageWriter w;
    const u32 element = w.Add(PostProEffect::kSize);
    if (elementAt != nullptr)
        *elementAt = element;
    w.Link(0, Header::kPostPro, element);
    w.Word(element + 8, static_cast<u32>(list.size()));
    u32 previous = 0;
    for (const sDescriptor& d : list)
    {
        const u32 at = w.Add(PostProDescriptor::kSize);
        if (descriptors != nullptr)
            descriptors->push_back(at);
        if (previous == 0)
            w.Link(element, PostProEffect::kDescriptors, at);
        else
            w.Link(previous, PostProDescriptor::kNext, at);
        previous = at;
        w.Word(at + 0, Bits(d.mDuration));
        w.Word(at + 8, Bits(d.mFadeIn));
        w.Word(at + 12, Bits(d.mFadeOut));
        w.Word(at + 16, d.mFlags);
        w.Word(at + 20, Bits(d.mLoop));
        w.Word(at + 24, Bits(d.mPause));
        w.Word(at + 28, static_cast<u32>(d.mPriority));
        w.Word(at + 32, d.mRenderGroup);
        w.Link(at, PostProDescriptor::kPluginName, w.String(d.mpPlugin));
        if (d.mpLayerGroup != nullptr)
            w.Link(at, PostProDescriptor::kLayerGroupName, w.String(d.mpLayerGroup));
        if (d.mpTexture != nullptr)
            w.Link(at, PostProDescriptor::kTextureName, w.String(d.mpTexture));
        std::vector<u32> keyAt;
        u32 previousKey = 0;
        for (const std::vector<u32>& words : d.mKeys)
        {
            const u32 key = w.Add(d.mKeySize);
            keyAt.push_back(key);
            for (std::size_t i = 0; i < words.size() && 4 * (i + 1) < d.mKeySize; ++i)
                w.Word(key + 4 + static_cast<u32>(4 * i), words[i]);
            // Key offsets count from the descriptor.
            if (previousKey == 0)
                w.Link(at, PostProDescriptor::kBehaviours, key);
            else
                w.Link(previousKey, PluginBehaviour::kNext, key, at);
            previousKey = key;
        }
        if (keys != nullptr)
            keys->push_back(keyAt);
    }
    return w.Data();
}

// The runtime started with the post-process system and the given plugins.
class PostProRuntime : public ::testing::Test
{
protected:
    void StartWith(cTarskPostProPlugin* const* plugins, u32 count)
    {
        cTarskPostProSystem::mSingleton.SetPlugins(plugins, count);
        cTarskFX::SetPostProSystem(&cTarskPostProSystem::mSingleton);
        ASSERT_TRUE(cTarskFX::Init(&KESTRA::GlobalAllocator::GetSingleton(), nullptr, 512, 9600, 2048));
        m_Started = true;
    }
    void TearDown() override
    {
        if (m_Started)
            cTarskFX::DeInit();
        cTarskFX::SetPostProSystem(nullptr);
        cTarskPostProSystem::mSingleton.SetPlugins(nullptr, 0);
    }

    // Loads the image (placed in console memory at the window's offset at).
    cTarskEffectDefinition* Load(const std::vector<u8>& bytes, u32 at = 0)
    {
        const Bytes::ConsoleImage image = at == 0 ? m_Window.Place(bytes) : m_Window.PlaceAt(bytes, at);
        return cTarskFX::BinLoad(image.bytes().data(), image.size());
    }

    // An instance of the definition, its trigger switched on at on seconds.
    cTarskEffectInstance* Play(cTarskEffectDefinition* definition, f32 on, f32 scale = 0.0f,
                               const cVector& at = cVector(0.0f, 0.0f, 0.0f, 1.0f), u32 filterTag = 0)
    {
        cParticleLocator* locator = cTarskFX::LocatorRegister("l");
        cParticleScaler* scaler = cTarskFX::ScalerRegister("s");
        cParticleTrigger* trigger = cTarskFX::TriggerRegister("t");
        cMatrix m;
        m.BuildIdentity();
        m.wa = at;
        cTarskFX::LocatorUpdate(locator, m, Ticks(on));
        cTarskFX::ScalerUpdate(scaler, scale, Ticks(on));
        cTarskFX::TriggerUpdate(trigger, 1, Ticks(on));
        cTarskFX::Update(Ticks(on), filterTag);
        return cTarskFX::EffectCreate(definition, locator, scaler, trigger, filterTag);
    }
    static cTime Ticks(f32 seconds)
    {
        return cTime(static_cast<u32>(seconds * static_cast<f32>(cTime::kTicksPerSecond) + 0.5f));
    }

    TarskTest::ConsoleWindow m_Window;
    bool m_Started = false;
};

} // namespace PostProTest
