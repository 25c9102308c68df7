// What the UI movies' renderer swaps at draw time, and the texture files that
// tell it where: the registries of texture information (by the hash of a
// texture's name: its size and the key colour it stands for) and of
// replacement materials (by key colour: a primary and a secondary material),
// the handler of the "TFO" texture-information files that fill the first, and the material
// every UI texture is drawn with.
//
// The TFO format is in TextureInfoFile.h. The registries persist for the
// whole run; main thread only.
#pragma once

#include <span>

#include "game/world/TextureInfoFile.h"
#include "platform/os/OSTypes.h"
#include "streaming/PloskAssetHandler.h"

namespace Mirel::Kyv
{

class KyvReplacementRegistry
{
public:
    // Inserts or overwrites, under the name's hash.
    static bool RegisterTextureInfoByName(const char* name, const KyvTextureInfo& info);
    static bool RegisterTextureInfo(u32 hash, const KyvTextureInfo& info);
    // Whether an entry went.
    static bool UnregisterTextureInfoByName(const char* name);
    static bool UnregisterTextureInfo(u32 hash);
    [[nodiscard]] static bool IsTextureInfoAvailable(u32 hash, KyvTextureInfo& out);
    [[nodiscard]] static u32 TextureInfoCount();

    static bool RegisterReplacementMaterialByRGB(u32 colour, short material);
    static bool RegisterSecondaryReplacementMaterialByRGB(u32 colour, short material);
    // The primary entry only; whether one went.
    static bool UnregisterReplacementMaterialByRGB(u32 colour);
    // Every colour's secondary entry that names material.
    static void UnregisterSecondaryReplacementMaterial(short material);
    // Nothing switches the replacements off again.
    static void EnableReplacementMaterials();
    [[nodiscard]] static bool AreReplacementMaterialsEnabled();
    // With replacements on: the primary material of the colour, else the
    // secondary one; false when off or neither is registered.
    [[nodiscard]] static bool IsTextureReplacedRGB(u32 colour, short& material);

    // Empties both registries and switches replacements off (tests).
    static void Reset();
};

// The material UI textures are drawn with (front-end layer group, the UI
// shader, blended, depth compared and written, alpha not written); the
// invalid material handle when it cannot be registered.
[[nodiscard]] short RegisterKyvTextureMaterial(long texture);

} // namespace Mirel::Kyv

namespace Entities
{

// The asset handler of "TFO" files: every one is accepted; loading registers
// its lines' texture information, unloading takes the same names out again.
class TextureInfoHandler final : public cPloskAssetHandler
{
public:
    bool IsType(void* data, u32 size, const cPloskFileIdentifier* file) override;
    bool Init(void* data, u32 size, const cPloskFileIdentifier* file) override;
    bool DeInit(void* data, u32 size, const cPloskFileIdentifier* file) override;
};

extern TextureInfoHandler gTextureInfoHandler;

} // namespace Entities
