// The binary images of animated materials ("GPR") and binding groups
// ("GBS"): big-endian, header at offset 0, every pointer field an offset in
// bytes (0 for none) from the record named below, records and strings
// placed freely. An animated material's header counts from itself; every
// offset inside a pass, its UV animators' included, counts from the start of
// that pass. A binding group's header counts from itself; a binding's
// variable name, its states and their material names count from the start of
// the binding.
//
// Loading checks the whole image before a byte changes: every record and
// count inside it, every string ending inside it, at most 8 textures a pass;
// then it fixes the offsets up in place into console addresses and reads the
// records out. A refused image is left as it was.
#pragma once

#include "platform/os/OSTypes.h"

namespace VranerImage
{

namespace Header
{
constexpr u32 kSize = 24, kVersion = 0, kName = 4, kNameHash = 8, kPassCount = 12, kPasses = 16, kNext = 20;
}
namespace Pass
{
constexpr u32 kSize = 208, kRGBAVec0 = 0, kRGBAVar = 16, kTextureNames = 32, kTextureHandles = 64,
              kFlags = 96, kBaseTextureFlags = 100, kDuration = 104, kFadeInTime = 108, kFadeOutTime = 112,
              kLoopTime = 116, kPauseTime = 120, kAnimSpeed = 124, kWaveForms = 128, kUVs = 144, kRGBA0 = 148,
              kRGBA1 = 152, kCullType = 156, kShaderType = 157, kTextureCount = 158, kUVCount = 159,
              kRGBVrane = 160, kAlphaVrane = 161, kMipMapBiasVrane = 162, kAlphaTestVrane = 163,
              kSettingsFlags = 164, kLayer = 168, kMipMapBias = 172, kSurface = 176, kZBias = 180,
              kRenderRegionName = 184, kLayerGroupName = 188, kBlendMode = 192, kRegion = 194,
              kBindWidth = 196, kBindHeight = 198, kTextureMode = 200, kAlphaTestMode = 201,
              kAlphaTestValue = 202, kZTestMode = 203;
}
namespace UV
{
constexpr u32 kSize = 112, kWaveForm = 0, kMatrix = 16, kBaseU = 80, kBaseV = 84, kSpeedU = 88, kSpeedV = 92,
              kQuantiseU = 96, kQuantiseV = 100, kType = 104;
}
namespace WaveForm
{
constexpr u32 kSize = 56, kID = 0, kType = 4, kBase = 8, kPhase = 12, kFreq = 16, kAmp = 20, kClampMin = 24,
              kClampMax = 28, kBaseVariance = 32, kPhaseVariance = 36, kFreqVariance = 40, kAmpVariance = 44,
              kClampMinVariance = 48, kClampMaxVariance = 52;
}
namespace GroupHeader
{
constexpr u32 kSize = 44, kVersion = 0, kBaseTextureName = 4, kPruvoNodeName = 8, kBaseTextureHash = 12,
              kPruvoNodeHash = 16, kFlags = 20, kBindingCount = 24, kInstanceTemplate = 28, kBindings = 32,
              kInstances = 36, kNext = 40;
}
namespace Binding
{
constexpr u32 kSize = 32, kFlags = 0, kCrossFadeTime = 4, kPruvoVarName = 8, kPruvoVarHash = 12,
              kStateCount = 16, kStates = 20, kAttachedBone = 24, kAttachedBoneParent = 28;
}
namespace State
{
constexpr u32 kSize = 12, kVranerName = 0, kVraner = 4, kVranerHash = 8;
}

// Why the last image was refused (null after one that loaded).
const char* GetLastRefusal();

} // namespace VranerImage
