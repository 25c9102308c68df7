/*
 * Keeps the maps and the switch that decide which material is drawn in place of a key colour.
 * Loading a texture-information file parses it line by line into the texture map, and unloading
 * parses the same bytes again to take the names out. The material maps are filled separately, by
 * colour, and a lookup in them finds nothing until replacements have been enabled.
 */
#include "game/world/KyvReplacementTextures.h"

#include <map>

#include "foundation/core/ElfHash.h"
#include "renderframework/LayerManager.h"
#include "shadercore/EngineMaterialManager.h"

namespace Mirel::Kyv
{
namespace
{

struct Registries
{
    std::map<u32, KyvTextureInfo> textureInfo;
    std::map<u32, short> primary;
    std::map<u32, short> secondary;
    bool enabled = false;
};

Registries& Registry()
{
    // Built on the first call, so a registration made during another file's static initialisation
    // still finds constructed maps.
    static Registries s_Registries;
    return s_Registries;
}

constexpr short kTextureLayer = 2;
constexpr unsigned long kMaterialFlags = 1;
} // namespace

bool KyvReplacementRegistry::RegisterTextureInfoByName(const char* name, const KyvTextureInfo& info)
{
    // A null name is refused before it is hashed; otherwise the result is that of the overload
    // taking the hash.
    return name != nullptr && RegisterTextureInfo(ELFHASH::BuildHash(name), info);
}

bool KyvReplacementRegistry::RegisterTextureInfo(u32 hash, const KyvTextureInfo& info)
{
    Registry().textureInfo[hash] = info;
    return true;
}

bool KyvReplacementRegistry::UnregisterTextureInfoByName(const char* name)
{
    return name != nullptr && UnregisterTextureInfo(ELFHASH::BuildHash(name));
}

bool KyvReplacementRegistry::UnregisterTextureInfo(u32 hash)
{
    return Registry().textureInfo.erase(hash) != 0;
}

bool KyvReplacementRegistry::IsTextureInfoAvailable(u32 hash, KyvTextureInfo& out)
{
    const auto it = Registry().textureInfo.find(hash);
    if (it == Registry().textureInfo.end())
        return false;
    out = it->second;
    return true;
}

u32 KyvReplacementRegistry::TextureInfoCount()
{
    return static_cast<u32>(Registry().textureInfo.size());
}

bool KyvReplacementRegistry::RegisterReplacementMaterialByRGB(u32 colour, short material)
{
    // A second registration for the same colour replaces the first.
    Registry().primary[colour] = material;
    return true;
}

bool KyvReplacementRegistry::RegisterSecondaryReplacementMaterialByRGB(u32 colour, short material)
{
    Registry().secondary[colour] = material;
    return true;
}

bool KyvReplacementRegistry::UnregisterReplacementMaterialByRGB(u32 colour)
{
    return Registry().primary.erase(colour) != 0;
}

void KyvReplacementRegistry::UnregisterSecondaryReplacementMaterial(short material)
{
    // The search goes by value, not by key, because one material may stand under several colours;
    // each of those entries goes.
    std::erase_if(Registry().secondary, [material](const auto& entry) { return entry.second == material; });
}

void KyvReplacementRegistry::EnableReplacementMaterials()
{
    Registry().enabled = true;
}

bool KyvReplacementRegistry::AreReplacementMaterialsEnabled()
{
    return Registry().enabled;
}

bool KyvReplacementRegistry::IsTextureReplacedRGB(u32 colour, short& material)
{
    const Registries& r = Registry();
    if (!r.enabled)
        return false;
    // The order of the list gives the primary map precedence. With material 5 as primary and 9 as
    // secondary for one colour, the answer is 5; once the primary entry is unregistered, it is 9.
    // When neither map has the colour, the output keeps its old value.
    for (const std::map<u32, short>* map : {&r.primary, &r.secondary})
        if (const auto it = map->find(colour); it != map->end())
        {
            material = it->second;
            return true;
        }
    return false;
}

void KyvReplacementRegistry::Reset()
{
    Registry() = Registries{};
}

short RegisterKyvTextureMaterial(long texture)
{
    const short m =
        LayerManager::_Register_Material(texture, LayerManager::GROUP_DEFAULT_FE, kTextureLayer, 0,
                                         kMaterialFlags, LayerManager::LT_TRANSPARENT, "shadertype_kyv");
    // A negative result and the invalid handle are folded into one value, so callers have a single
    // failure to test for, and no state is set on a material that does not exist.
    if (m < 0 || m == EngineMaterialManager::INVALID_MATERIAL_HANDLE)
        return EngineMaterialManager::INVALID_MATERIAL_HANDLE;
    EngineMaterialManager::SetAlphaMode(m, BLENDMODE_SRCALPHA_KEEP);
    EngineMaterialManager::SetZCompareEnable(m, true);
    EngineMaterialManager::SetZWriteEnable(m, true);
    EngineMaterialManager::SetIsWrapping(m, 3, 0);
    EngineMaterialManager::SetFramemask(m, 0xFF000000u);
    EngineMaterialManager::SetTexturingEnable(m, true);
    return m;
}

} // namespace Mirel::Kyv

namespace Entities
{

TextureInfoHandler gTextureInfoHandler;

bool TextureInfoHandler::IsType(void*, u32, const cPloskFileIdentifier*)
{
    return true;
}

bool TextureInfoHandler::Init(void* data, u32 size, const cPloskFileIdentifier*)
{
    // Missing data counts as success with nothing registered.
    if (data == nullptr)
        return true;
    Mirel::Kyv::ForEachTfoLine(
        std::span<const u8>(static_cast<const u8*>(data), size), [](const Mirel::Kyv::TfoLine& line)
        { Mirel::Kyv::KyvReplacementRegistry::RegisterTextureInfoByName(line.name, line.info); });
    return true;
}

bool TextureInfoHandler::DeInit(void* data, u32 size, const cPloskFileIdentifier*)
{
    if (data == nullptr)
        return true;
    // The names come from the data itself, so it must still hold what Init parsed.
    Mirel::Kyv::ForEachTfoLine(std::span<const u8>(static_cast<const u8*>(data), size),
                               [](const Mirel::Kyv::TfoLine& line) {
                                   Mirel::Kyv::KyvReplacementRegistry::UnregisterTextureInfoByName(line.name);
                               });
    return true;
}

} // namespace Entities
