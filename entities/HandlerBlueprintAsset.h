// The asset handlers of blueprint files ("Blueprint", 'BLUP') and placed-entity
// files ("Construct", 'CONT'), registered by the entity manager while it is
// initialised.
//
// Loading a blueprint file registers its blueprint; loading a placed-entity
// file creates its entity from the named blueprint, or from a clone named
// "blueprint@@entity" when the file overrides module attributes. Unloading
// reverses that. A damaged file is refused (Init answers false) and costs only
// that file: whatever its reading built is deleted and nothing is registered
// or created, and one line names the file of the bundle and why (an image
// handed in without a file name is refused quietly). A placed entity whose
// blueprint is absent is not damaged: the first file that names an absent
// blueprint says so in one line naming both, unless the blueprint's own file
// was refused, which said it; the others are traced on "entities". Unload calls
// carry size 0: each handler remembers the size of every image it accepted
// and re-reads within it; an image it does not know answers false (traced on
// "entities"). Main thread only.
#pragma once

#include "entities/detail/ImageSizes.h"
#include "foundation/services/SmallString.h"
#include "platform/os/OSTypes.h"
#include "streaming/PloskAssetHandler.h"

namespace Entities
{

class HandlerBlueprintAsset final : public cPloskAssetHandler
{
public:
    static constexpr u32 kMagic = 0x424C5550u; // 'BLUP'

    bool IsType(void*, u32, const cPloskFileIdentifier*) override { return true; }
    bool Init(void* data, u32 size, const cPloskFileIdentifier* file) override;
    bool DeInit(void* data, u32 size, const cPloskFileIdentifier* file) override;
    // Forgets every image it took (the handler is being unregistered).
    void ForgetImages() { m_Sizes.Clear(); }

private:
    // Registers the blueprint of an image; false when the image is damaged.
    // name is the blueprint's name once it was read.
    bool Read(void* data, u32 size, const char*& name);

    detail::ImageSizes m_Sizes;
};

class HandlerConstructAsset final : public cPloskAssetHandler
{
public:
    static constexpr u32 kMagic = 0x434F4E54u; // 'CONT'
    static constexpr u32 kExposeNameLength = 95;

    bool IsType(void*, u32, const cPloskFileIdentifier*) override { return true; }
    bool Init(void* data, u32 size, const cPloskFileIdentifier* file) override;
    bool DeInit(void* data, u32 size, const cPloskFileIdentifier* file) override;

    // out = "blueprint@@entity" as an owned copy, cut to 95 characters (traced
    // when cut; two long pairs can then share one name).
    static void MakeExposeBlueprintName(SmallString& out, const char* blueprintName, const char* entityName);
    void ForgetImages() { m_Sizes.Clear(); }

private:
    // Creates the entity of an image; null, or why it is refused.
    const char* Read(void* data, u32 size, const cPloskFileIdentifier* file);

    detail::ImageSizes m_Sizes;
};

extern HandlerBlueprintAsset g_HandlerBlueprintAsset;
extern HandlerConstructAsset g_HandlerConstructAsset;

} // namespace Entities
