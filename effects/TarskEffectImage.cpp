#include "effects/TarskEffectImage.h"

#include <cstring>
#include <vector>

namespace TarskImage
{

const char* StatusName(eStatus status)
{
    switch (status)
    {
    case eStatus::OK:
        return "loaded";
    case eStatus::NO_IMAGE:
        return "no image in console memory";
    case eStatus::BAD_VERSION:
        return "not version 0x00010010";
    case eStatus::TRUNCATED:
        return "shorter than its header";
    case eStatus::BAD_OFFSET:
        return "an offset leads outside the image or to a misaligned record";
    case eStatus::REACHED_TWICE:
        return "a record is reached twice (a list loops)";
    case eStatus::TOO_MANY_FORCES:
        return "more forces than the image holds";
    }
    return "unknown";
}

bool ReadWords(const Bytes::ConsoleImage& image, u32 address, u32 size, void* out)
{
    Bytes::ByteReader reader = image.ReaderAt(address, size);
    auto* bytes = static_cast<u8*>(out);
    for (u32 i = 0; i + 4 <= size; i += 4)
    {
        const u32 word = reader.be32();
        std::memcpy(bytes + i, &word, 4);
    }
    return reader.ok();
}

u32 ReadWord(const Bytes::ConsoleImage& image, u32 address, u32 field)
{
    u32 word = 0;
    return ReadWords(image, address + field, 4, &word) ? word : 0;
}

namespace
{

constexpr u32 kNone = 0xFFFFFFFFu; // no target (a zero offset)

// Collects every write of the relocation while checking the image; nothing is
// written until the whole image has passed.
class Relocator
{
public:
    Relocator(const Bytes::ConsoleImage& image, const iPostProBehaviourSizes* sizes)
        : m_Image(image), m_Bytes(image.bytes()), m_Claimed((image.size() + 3) / 4, 0), m_pSizes(sizes)
    {
    }

    eStatus Run()
    {
        using namespace Header;
        u32 target;
        if (!Record(0, kSize))
            return eStatus::TRUNCATED;
        // The version word stays: an offset field lying on it is refused.
        m_Claimed[kVersionField / 4] = 1;
        if (!Follow(0, kParticles, ParticleEffect::kSize, target) ||
            (target != kNone && !ParticleEffectAt(target)))
            return m_Status;
        if (!Follow(0, kPostPro, PostProEffect::kSize, target) ||
            (target != kNone && !PostProEffectAt(target)))
            return m_Status;
        if (!Follow(0, kGeom, GeomEffect::kSize, target) || (target != kNone && !GeomEffectAt(target)))
            return m_Status;
        if (!Follow(0, kForces, ForceEffect::kSize, target) || (target != kNone && !ForceEffectAt(target)))
            return m_Status;
        if (!Follow(0, kLights, LightEffect::kSize, target) || (target != kNone && !LightEffectAt(target)))
            return m_Status;
        if (!Set(0, kBindings, 0) || !Set(0, kNext, 0))
            return m_Status;
        for (const Write& write : m_Writes)
            Bytes::StoreBE32(m_Bytes.data() + write.field, write.value);
        return eStatus::OK;
    }

private:
    struct Write
    {
        u32 field; // offset in the image
        u32 value; // console address, or 0
    };

    bool Fail(eStatus status)
    {
        if (m_Status == eStatus::OK)
            m_Status = status;
        return false;
    }

    // A record of size bytes at offset: inside and 4-byte aligned.
    bool Record(u32 offset, u32 size) const
    {
        return (offset & 3u) == 0 && Bytes::InRange(m_Bytes.size(), offset, size);
    }

    // Claims the word at field of the record at record for one write.
    bool Set(u32 record, u32 field, u32 value)
    {
        const u32 at = record + field;
        if (m_Claimed[at / 4] != 0)
            return Fail(eStatus::REACHED_TWICE);
        m_Claimed[at / 4] = 1;
        m_Writes.push_back({at, value});
        return true;
    }
    u32 Address(u32 offset) const { return m_Image.base() + offset; }

    // The image offset of the target of the offset field, which must hold
    // size bytes (kNone for a zero offset); false when outside. aligned: the
    // target is a record the relocation walks.
    bool Resolve(u32 base, u32 fieldAt, u32 size, bool aligned, u32& target)
    {
        u32 raw = 0;
        if (!Bytes::be32(m_Bytes, fieldAt, raw))
            return Fail(eStatus::BAD_OFFSET);
        if (raw == 0)
        {
            target = kNone;
            return true;
        }
        const s64 at = s64{base} + static_cast<s32>(raw);
        if (at < 0 || !Bytes::InRange(m_Bytes.size(), static_cast<u64>(at), size) ||
            (aligned && (at & 3) != 0))
            return Fail(eStatus::BAD_OFFSET);
        target = static_cast<u32>(at);
        return true;
    }
    // Converts the offset field at record + field (relative to base) into the
    // address of a target of size bytes.
    bool Convert(u32 record, u32 field, u32 size, bool aligned, u32& target, u32 base)
    {
        return Resolve(base, record + field, size, aligned, target) &&
               Set(record, field, target == kNone ? 0 : Address(target));
    }
    // A field relative to its own record, leading to a record the walk follows.
    bool Follow(u32 record, u32 field, u32 size, u32& target)
    {
        return Convert(record, field, size, true, target, record);
    }
    // A field leading to bytes the walk does not follow (a back-reference,
    // a wave form, a sibling element).
    bool Point(u32 record, u32 field, u32 size)
    {
        u32 target;
        return Convert(record, field, size, false, target, record);
    }
    bool String(u32 record, u32 field)
    {
        u32 target;
        return String(record, field, target);
    }
    // As above; target is the string's offset (kNone for none).
    bool String(u32 record, u32 field, u32& target)
    {
        if (!Resolve(record, record + field, 1, false, target))
            return false;
        if (target != kNone && std::memchr(m_Bytes.data() + target, 0, m_Bytes.size() - target) == nullptr)
            return Fail(eStatus::BAD_OFFSET);
        return Set(record, field, target == kNone ? 0 : Address(target));
    }

    bool ParticleEffectAt(u32 at)
    {
        u32 first;
        if (!Follow(at, ParticleEffect::kDescriptors, ParticleDescriptor::kSize, first) ||
            !Set(at, ParticleEffect::kNext, 0))
            return false;
        // Descriptors waiting to be walked, with their parents (kNone at the
        // top): a work list, so that deep families cannot exhaust the stack.
        std::vector<std::pair<u32, u32>> lists;
        if (first != kNone)
            lists.push_back({first, kNone});
        while (!lists.empty())
        {
            auto [descriptor, parent] = lists.back();
            lists.pop_back();
            while (descriptor != kNone)
            {
                u32 next, child;
                if (!ParticleDescriptorAt(descriptor, parent, child) ||
                    !Follow(descriptor, ParticleDescriptor::kNext, ParticleDescriptor::kSize, next))
                    return false;
                if (child != kNone)
                    lists.push_back({child, descriptor});
                descriptor = next;
            }
        }
        return true;
    }

    bool ParticleDescriptorAt(u32 at, u32 parent, u32& child)
    {
        using namespace ParticleDescriptor;
        u32 behaviours, temp, material;
        if (!Follow(at, kBehaviours, ParticleBehaviour::kSize, behaviours) ||
            !Follow(at, kBehaviourTemp, ParticleBehaviour::kSize, temp) ||
            !Set(at, kBehaviour, behaviours == kNone ? 0 : Address(behaviours)) ||
            !Follow(at, kMaterial, Material::kSize, material) || !String(at, kName) ||
            !Follow(at, kChild, kSize, child))
            return false;
        if (parent != kNone ? !Set(at, kParent, Address(parent)) : !Point(at, kParent, kSize))
            return false;
        for (u32 behaviour = behaviours; behaviour != kNone;)
            if (!ParticleBehaviourAt(behaviour, behaviour))
                return false;
        u32 none;
        if (temp != kNone && !ParticleBehaviourAt(temp, none))
            return false;
        return material == kNone || MaterialAt(material);
    }

    // Relocates the behaviour at at; at becomes its next behaviour.
    bool ParticleBehaviourAt(u32 at, u32& next)
    {
        using namespace ParticleBehaviour;
        for (u32 i = 0; i < kWaveFormCount; ++i)
            if (!Point(at, kWaveForms + 4 * i, WaveForm::kSize))
                return false;
        return Follow(at, kNext, kSize, next);
    }

    bool MaterialAt(u32 at)
    {
        for (u32 field : Material::kStrings)
            if (!String(at, field))
                return false;
        return true;
    }

    bool PostProEffectAt(u32 at)
    {
        using namespace PostProDescriptor;
        u32 descriptor;
        if (!Follow(at, PostProEffect::kDescriptors, kSize, descriptor) || !Set(at, PostProEffect::kNext, 0))
            return false;
        while (descriptor != kNone)
        {
            u32 name, behaviours, temp;
            if (!String(descriptor, kPluginName, name))
                return false;
            const u32 known = PluginBehaviourSize(name);
            const u32 size = known != 0 ? known : PluginBehaviour::kMinSize;
            if (!String(descriptor, kTextureName) || !String(descriptor, kLayerGroupName) ||
                !Follow(descriptor, kBehaviours, size, behaviours) ||
                !Follow(descriptor, kBehaviourTemp, size, temp) || !Point(descriptor, kDef, Header::kSize) ||
                !Set(descriptor, kRenderGroupNext, 0) || !Set(descriptor, kPlugin, 0) ||
                !Set(descriptor, kBehaviour, behaviours == kNone ? 0 : Address(behaviours)))
                return false;
            // Without a known plugin the behaviours' data stays as stored;
            // with one each key's next offset counts from the descriptor.
            if (known != 0)
                for (u32 behaviour = behaviours; behaviour != kNone;)
                    if (!Convert(behaviour, PluginBehaviour::kNext, size, true, behaviour, descriptor))
                        return false;
            if (!Follow(descriptor, kNext, kSize, descriptor))
                return false;
        }
        return true;
    }

    // The behaviour size of the plugin whose name is at offset name; 0 when
    // no plugin has it (or it claims less than a behaviour's next field).
    u32 PluginBehaviourSize(u32 name) const
    {
        if (name == kNone || m_pSizes == nullptr)
            return 0;
        const u32 size = m_pSizes->GetBehaviourSize(reinterpret_cast<const char*>(m_Bytes.data() + name));
        return size >= PluginBehaviour::kMinSize ? size : 0;
    }

    bool GeomEffectAt(u32 at)
    {
        using namespace GeomDescriptor;
        u32 descriptor;
        if (!Follow(at, GeomEffect::kDescriptors, kSize, descriptor) ||
            !Point(at, GeomEffect::kNext, GeomEffect::kSize))
            return false;
        while (descriptor != kNone)
        {
            u32 material, behaviours, temp;
            if (!Follow(descriptor, kMaterial, Material::kSize, material) ||
                !Follow(descriptor, kBehaviours, PluginBehaviour::kMinSize, behaviours) ||
                !Follow(descriptor, kBehaviourTemp, PluginBehaviour::kMinSize, temp) ||
                !Point(descriptor, kDef, Header::kSize) || !Set(descriptor, kRenderGroupNext, 0) ||
                !String(descriptor, kPluginName) || !Set(descriptor, kPlugin, 0) ||
                !Set(descriptor, kBehaviour, behaviours == kNone ? 0 : Address(behaviours)))
                return false;
            // Each behaviour's next offset counts from the descriptor.
            for (u32 behaviour = behaviours; behaviour != kNone;)
                if (!Convert(behaviour, PluginBehaviour::kNext, PluginBehaviour::kMinSize, true, behaviour,
                             descriptor))
                    return false;
            if ((material != kNone && !MaterialAt(material)) || !Follow(descriptor, kNext, kSize, descriptor))
                return false;
        }
        return true;
    }

    bool LightEffectAt(u32 at)
    {
        using namespace LightDescriptor;
        u32 descriptor;
        if (!Follow(at, LightEffect::kDescriptors, kSize, descriptor) ||
            !Point(at, LightEffect::kEffect, Header::kSize) ||
            !Point(at, LightEffect::kNext, LightEffect::kSize))
            return false;
        while (descriptor != kNone)
        {
            u32 behaviours, none;
            const u32 temp = descriptor + kBehaviourTemp;
            if (!Follow(descriptor, kBehaviours, LightBehaviour::kSize, behaviours) ||
                !Set(descriptor, kBehaviour, behaviours == kNone ? 0 : Address(behaviours)) ||
                !Point(descriptor, kDef, Header::kSize) ||
                !Follow(temp, LightBehaviour::kNext, LightBehaviour::kSize, none))
                return false;
            for (u32 behaviour = behaviours; behaviour != kNone;)
                if (!Follow(behaviour, LightBehaviour::kNext, LightBehaviour::kSize, behaviour))
                    return false;
            if (!Follow(descriptor, kNext, kSize, descriptor))
                return false;
        }
        return true;
    }

    bool ForceEffectAt(u32 at)
    {
        using namespace ForceEffect;
        u32 count = 0;
        if (!Bytes::be32(m_Bytes, at + kCount, count))
            return Fail(eStatus::BAD_OFFSET);
        if (u64{count} * Force::kSize > m_Bytes.size())
            return Fail(eStatus::TOO_MANY_FORCES);
        u32 forces;
        if (!Resolve(at, at + kForces, count * Force::kSize, true, forces))
            return false;
        if (forces == kNone && count != 0)
            return Fail(eStatus::BAD_OFFSET);
        return Set(at, kForces, forces == kNone ? 0 : Address(forces)) && Point(at, kDef, Header::kSize) &&
               Set(at, kNext, 0);
    }

    const Bytes::ConsoleImage& m_Image;
    std::span<u8> m_Bytes;
    std::vector<u8> m_Claimed; // per word of the image: written by the relocation
    std::vector<Write> m_Writes;
    const iPostProBehaviourSizes* m_pSizes;
    eStatus m_Status = eStatus::OK;
};

} // namespace

eStatus Relocate(const Bytes::ConsoleImage& image, const iPostProBehaviourSizes* sizes)
{
    u32 version = 0;
    if (!image.valid())
        return eStatus::NO_IMAGE;
    if (!Bytes::be32(image.bytes(), Header::kVersionField, version))
        return eStatus::TRUNCATED;
    if (version != kVersion)
        return eStatus::BAD_VERSION;
    return Relocator(image, sizes).Run();
}

} // namespace TarskImage
