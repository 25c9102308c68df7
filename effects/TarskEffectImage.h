// The effect definition file: the big-endian memory image of an effect
// definition and of every record it reaches, each stored pointer an offset
// from the first byte of the record that holds it (0 for none). Effect assets
// of both kinds ("LEB" and "LEF") carry it.
//
// Relocate checks the whole image before it changes a byte: every record it
// follows lies wholly inside the image on a 4-byte boundary, every string
// ends inside it, no record is reached twice (so no list loops), and then
// turns every offset into the console address of its target, sets the fields
// the loader fills (a descriptor's current behaviour, a child's parent) and
// clears the run-time fields. A refused image is left exactly as it was.
//
// The image stays big-endian; the runtime reads it through the byte accessors
// and ConsolePtr. Every descriptor's plugin field stays 0 (the element
// systems keep their plugins on the host). The key behaviours of a
// post-process descriptor whose plugin the given sizes know are checked at
// that size and their chain converted; those of any other post-process
// descriptor stay unconverted beyond the first (such a descriptor is never
// played). Geometry behaviours are converted.
#pragma once

#include "foundation/core/ConsolePtr.h"
#include "platform/os/OSTypes.h"

namespace TarskImage
{

constexpr u32 kVersion = 0x00010010;

enum class eStatus : u8
{
    OK,
    NO_IMAGE,       // null, or not in console memory
    BAD_VERSION,    // first word is not kVersion
    TRUNCATED,      // shorter than the header
    BAD_OFFSET,     // a record or string outside the image, or misaligned
    REACHED_TWICE,  // a record reached by two offsets, or a list that loops
    TOO_MANY_FORCES // a force count larger than the image can hold
};

const char* StatusName(eStatus status);

// Record sizes and field offsets, in bytes.
namespace Header
{
constexpr u32 kSize = 36, kVersionField = 0, kNameHash = 4, kParticles = 8, kPostPro = 12, kGeom = 16,
              kForces = 20, kLights = 24, kBindings = 28, kNext = 32;
}
namespace ParticleEffect
{
constexpr u32 kSize = 12, kDescriptors = 4, kNext = 8;
}
namespace ParticleDescriptor
{
constexpr u32 kPauseTime = 4, kPauseTimeVariance = 8, kEmitterLifeBase = 20, kEmitterLifeVariance = 24,
              kEmitterLifeInfinite = 28;
constexpr u32 kSize = 92, kBehaviours = 56, kBehaviourTemp = 60, kBehaviour = 64, kMaterial = 68, kName = 72,
              kDef = 76, kParent = 80, kChild = 84, kNext = 88;
} // namespace ParticleDescriptor
namespace ParticleBehaviour
{
constexpr u32 kLifeBase = 688, kLifeVariance = 692;
constexpr u32 kSize = 1184, kWaveForms = 712, kWaveFormCount = 5, kNext = 732;
} // namespace ParticleBehaviour
namespace WaveForm
{
constexpr u32 kSize = 56;
}
namespace Material
{
constexpr u32 kSize = 160;
constexpr u32 kStrings[] = {16, 20, 24, 72, 96, 100, 104, 108, 112};
} // namespace Material
namespace PostProEffect
{
constexpr u32 kSize = 24, kDescriptors = 16, kNext = 20;
}
namespace PostProDescriptor
{
constexpr u32 kDuration = 0, kFadeInTime = 8, kFadeOutTime = 12, kFlags = 16, kFlagInfinite = 0x2;
constexpr u32 kSize = 76, kTextureName = 36, kLayerGroupName = 40, kBehaviour = 44, kBehaviours = 48,
              kBehaviourTemp = 52, kDef = 56, kPlugin = 60, kPluginName = 64, kNext = 68,
              kRenderGroupNext = 72;
} // namespace PostProDescriptor
// Post-process and geometry behaviours: a next field, then the plugin's data.
namespace PluginBehaviour
{
constexpr u32 kMinSize = 4, kNext = 0;
}
namespace GeomEffect
{
constexpr u32 kSize = 24, kDescriptors = 16, kNext = 20;
}
namespace GeomDescriptor
{
constexpr u32 kDuration = 872, kFadeInTime = 880, kFadeOutTime = 884, kFlags = 892, kPauseTime = 900,
              kFlagInfinite = 0x1;
constexpr u32 kSize = 960, kMaterial = 912, kBehaviour = 916, kBehaviours = 920, kBehaviourTemp = 924,
              kPlugin = 928, kPluginName = 932, kDef = 936, kNext = 940, kRenderGroupNext = 944;
} // namespace GeomDescriptor
namespace LightEffect
{
constexpr u32 kSize = 24, kDescriptors = 12, kEffect = 16, kNext = 20;
}
namespace LightDescriptor
{
constexpr u32 kSize = 176, kBehaviour = 28, kBehaviours = 32, kBehaviourTemp = 48, kDef = 160, kNext = 164;
}
namespace LightBehaviour
{
constexpr u32 kSize = 112, kNext = 108;
}
namespace ForceEffect
{
constexpr u32 kSize = 20, kId = 0, kCount = 4, kForces = 8, kDef = 12, kNext = 16;
}
namespace Force
{
constexpr u32 kSize = 32;
}

// The size in bytes of one behaviour of the post-process plugin of a name;
// 0 when no plugin has it.
class iPostProBehaviourSizes
{
public:
    [[nodiscard]] virtual u32 GetBehaviourSize(const char* pluginName) const = 0;

protected:
    ~iPostProBehaviourSizes() = default;
};

// The size bytes of 32-bit big-endian words at that console address of an
// image into out in host order (a record's plain data); false, with out
// partly written, when they are not all inside.
bool ReadWords(const Bytes::ConsoleImage& image, u32 address, u32 size, void* out);
// The word at address + field; 0 when it is not inside.
[[nodiscard]] u32 ReadWord(const Bytes::ConsoleImage& image, u32 address, u32 field);

// Checks and relocates a freshly loaded image in place (see above).
[[nodiscard]] eStatus Relocate(const Bytes::ConsoleImage& image,
                               const iPostProBehaviourSizes* sizes = nullptr);

} // namespace TarskImage
