/*
 * Keeps the definitions that carry forces in a singly linked list threaded through their own
 * mpForcesNext, and adds up their force vectors by reading the big-endian records straight from
 * each image. Because the link lives inside the definition, a definition has to be removed before
 * it is destroyed. The rectangle code at the end is independent of the list and works only on
 * fractions.
 */
#include "effects/TarskForceManager.h"

#include "effects/TarskEffectImage.h"
#include "effects/TarskFX.h"

cTarskForceManager cTarskForceManager::mSingleton;
cTarskState gTarskState;

void cTarskForceManager::DefinitionAttach(cTarskEffectDefinition* definition)
{
    if (definition == nullptr || definition->mForces == 0)
        return;
    // Unlinking first keeps a repeated attach from pointing the definition at itself, which would
    // make every later walk endless.
    DefinitionRemove(definition);
    definition->mpForcesNext = mpForces;
    mpForces = definition;
}

void cTarskForceManager::DefinitionRemove(cTarskEffectDefinition* definition)
{
    for (cTarskEffectDefinition** link = &mpForces; *link != nullptr; link = &(*link)->mpForcesNext)
        if (*link == definition)
        {
            *link = definition->mpForcesNext;
            definition->mpForcesNext = nullptr;
            return;
        }
}

u32 cTarskForceManager::CollectForces(const cVector&, f32 mass, cVector& result) const
{
    using namespace TarskImage;
    result = cVector(0.0f, 0.0f, 0.0f, 0.0f);
    if (mass == 0.0f)
        return 0;
    for (const cTarskEffectDefinition* definition = mpForces; definition != nullptr;
         definition = definition->mpForcesNext)
    {
        // The element was checked when its image loaded: its forces lie inside.
        const Bytes::ConsoleImage& image = definition->GetImage();
        Bytes::ByteReader element = Bytes::ConsolePtr<u8>(definition->mForces).Get(image, ForceEffect::kSize);
        element.skip(ForceEffect::kCount);
        const u32 count = element.be32();
        const auto forces = Bytes::ConsolePtr<u8>(element.be32());
        Bytes::ByteReader reader = forces.Get(image, count * Force::kSize);
        for (u32 i = 0; i < count && reader.ok(); ++i)
        {
            const f32 x = reader.befloat(), y = reader.befloat(), z = reader.befloat();
            reader.skip(Force::kSize - 12);
            result.x += x * mass;
            result.y += y * mass;
            result.z += z * mass;
        }
    }
    return 0;
}

void cTarskState::CalculateRect(f32& x0, f32& x1, f32& y0, f32& y1) const
{
    // The old corner is saved because x0 and y0 are overwritten before the far edges are computed.
    // With x 0 to 640 and fractions 0.25 and 0.75 the result is 160 to 480; starting from the new
    // x0 would give 520.
    const f32 left = x0, top = y0;
    x0 = CalculateX0(left, x1);
    x1 = CalculateX1(left, x1);
    y0 = CalculateY0(top, y1);
    y1 = CalculateY1(top, y1);
}
