// Writes effect images with particle elements for the tests: descriptors,
// behaviours, materials and waveforms written with their records' defaults,
// fields set by their byte offsets.
#pragma once

#include <bit>
#include <map>
#include <vector>

#include "tests/effects/TarskImageWriter.h"

namespace TarskTest
{

// Byte offsets of the particle records' fields.
namespace Des
{
constexpr u32 kPause = 4, kRepeat = 12, kLife = 20, kLifeVariance = 24, kInfinite = 28, kFlags = 32,
              kShape = 44;
}
namespace Beh
{
constexpr u32 kAccBase = 0, kPivot = 240, kPosBase = 256, kSizeBase = 304, kVelBase = 400, kRGBA0 = 528,
              kRGBA1 = 532, kColour = 544, kColourTime = 560, kVarianceMode = 612, kFadeIn = 632,
              kFadeOut = 636, kCellSize = 640, kCloneScaleIn = 644, kMass = 652, kSizeScalars = 656,
              kRate = 680, kRateVariance = 684, kLifeBase = 688, kLifeVariance = 692, kScale = 700,
              kClamp = 704, kFlags = 708, kWaveX = 712, kWaveAlpha = 724, kEndOnAlphaFade = 1128,
              kEndOnEndAngle = 1140, kTimeScale = 1144, kVelWeight = 1152, kRibbonCount = 1160;
}
namespace Mat
{
constexpr u32 kTexture = 16, kLayerGroup = 24, kFlags = 28, kFrameBase = 36, kBytes = 48, kLayer = 60,
              kStretch = 64, kDistortion = 68, kMeshNames = 96, kPercent = 116;
}

class ParticleImage
{
public:
    ParticleImage()
    {
        m_Element = m_Writer.Add(TarskImage::ParticleEffect::kSize);
        m_Writer.Link(0, TarskImage::Header::kParticles, m_Element);
    }

    // A descriptor with behaviours and a material, appended to the element's
    // list (or to parent's children); a finite emitter of 1 s by default.
    u32 Descriptor(u32 behaviours = 1, u32 parent = 0)
    {
        using namespace TarskImage;
        const u32 d = m_Writer.Add(ParticleDescriptor::kSize);
        Float(d, Des::kRepeat, 1.0f);
        Float(d, Des::kLife, 1.0f);
        const u32 owner = parent != 0 ? parent : m_Element;
        if (const auto last = m_Last.find(owner); last != m_Last.end())
            m_Writer.Link(last->second, ParticleDescriptor::kNext, d);
        else
            m_Writer.Link(owner, parent != 0 ? ParticleDescriptor::kChild : ParticleEffect::kDescriptors, d);
        m_Last[owner] = d;
        u32 holder = d, field = ParticleDescriptor::kBehaviours;
        for (u32 i = 0; i < behaviours; ++i)
        {
            const u32 b = Behaviour();
            m_Writer.Link(holder, field, b);
            m_Behaviours[d].push_back(b);
            holder = b;
            field = ParticleBehaviour::kNext;
        }
        m_Materials[d] = Material();
        m_Writer.Link(d, ParticleDescriptor::kMaterial, m_Materials[d]);
        return d;
    }
    u32 BehaviourOf(u32 d, u32 n = 0) { return m_Behaviours[d][n]; }
    u32 MaterialOf(u32 d) { return m_Materials[d]; }
    // A waveform of that type in slot field (an offset of the behaviour).
    u32 WaveForm(u32 behaviour, u32 field, u32 type)
    {
        const u32 w = m_Writer.Add(TarskImage::WaveForm::kSize);
        Set(w, 4, type);
        Float(w, 16, 1.0f); // frequency
        Float(w, 20, 1.0f); // amplitude
        Float(w, 28, 1.0f); // clamp maximum
        m_Writer.Link(behaviour, field, w);
        return w;
    }

    // The string field at record + field leads to a copy of text.
    void Text(u32 record, u32 field, const char* text)
    {
        m_Writer.Link(record, field, m_Writer.String(text));
    }
    void Set(u32 record, u32 field, u32 value) { m_Writer.Word(record + field, value); }
    void Float(u32 record, u32 field, f32 value) { Set(record, field, std::bit_cast<u32>(value)); }
    void Vector(u32 record, u32 field, f32 x, f32 y, f32 z, f32 w = 0.0f)
    {
        for (const f32 v : {x, y, z, w})
        {
            Float(record, field, v);
            field += 4;
        }
    }
    std::vector<u8>& Data() { return m_Writer.Data(); }

private:
    u32 Behaviour()
    {
        using namespace TarskImage;
        const u32 b = m_Writer.Add(ParticleBehaviour::kSize);
        Vector(b, Beh::kPivot, 0.5f, 0.5f, 0.5f);
        Vector(b, Beh::kSizeBase, 0.5f, 0.5f, 0.0f);
        Vector(b, Beh::kVelBase, 0.0f, 1.0f, 0.0f);
        Set(b, Beh::kRGBA0, 0x80808080u);
        Set(b, Beh::kRGBA1, 0x80808080u);
        for (u32 i = 0; i < 4; ++i)
            Set(b, Beh::kColour + 4 * i, 0xFFFFFFFFu);
        Float(b, Beh::kCellSize, 1.0f);
        Float(b, Beh::kSizeScalars, 1.0f);
        Float(b, Beh::kRate, 7.0f);
        Float(b, Beh::kLifeBase, 1.0f);
        Float(b, Beh::kScale, 1.0f);
        Float(b, Beh::kEndOnAlphaFade, 1.0f);
        Float(b, Beh::kEndOnEndAngle, 1.0f);
        Float(b, Beh::kTimeScale, 1.0f);
        Float(b, Beh::kVelWeight, 1.0f);
        return b;
    }
    u32 Material()
    {
        const u32 m = m_Writer.Add(TarskImage::Material::kSize);
        Set(m, Mat::kFlags, 0x14);
        Set(m, Mat::kBytes, 0x01010F01u); // 1 x 1 frames, 15 frames a second, blend 1
        Set(m, Mat::kBytes + 4, 0x06000200u);
        Float(m, Mat::kStretch, 1.0f);
        Float(m, Mat::kDistortion, 0.9f);
        return m;
    }

    ImageWriter m_Writer;
    u32 m_Element = 0;
    std::map<u32, u32> m_Last; // the last descriptor of each list, by the list's owner
    std::map<u32, std::vector<u32>> m_Behaviours;
    std::map<u32, u32> m_Materials;
};

} // namespace TarskTest
