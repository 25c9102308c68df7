// The "Entity" asset: one placed object as a small relocatable big-endian
// image, and its loader.
//
// An image names the hybrid type, the entity name, the placement, the values
// of the type's seed attributes and of its plugins' seed attributes, and named
// references to other objects. Loading checks the whole image before it writes
// anything: the magic, every count, offset and size against the size the
// handler is given, the fix-ups (4-aligned, inside, their targets inside, none
// twice, none on a word the loader reads as structure), the records (inside,
// each value no longer than what is left) and every text the seeds will point
// at (inside and terminated, after its fix-up). A refused image answers false,
// is left exactly as it was (so it stays unloaded and is never de-initialised)
// and gets one line naming it and the reason: on the "hybrids" trace when that
// is on, else on the host output. An image of an unknown type is refused the
// same way.
//
// An accepted image is fixed up in place, its references are registered (the
// live references sit in a side array the image owns; the records keep only
// their name hash) and the object is created from the seed chain. A map from
// image to object and references serves the unload, which destroys what that
// image created (not an object found by the asset's name), and refuses a second
// load of one image. Unload calls carry no size: the map remembers it. Main
// thread only.
#pragma once

#include <span>

#include "hybrids/Hybrid.h"
#include "hybrids/HybridRef.h"
#include "platform/os/OSTypes.h"
#include "streaming/PloskAssetHandler.h"

namespace EntityAsset
{
inline constexpr u32 kMagic = 0x66600001u;
inline constexpr u32 kFixUpCount = 0x04;
inline constexpr u32 kFixUpTable = 0x08;
inline constexpr u32 kReferenceCount = 0x0C;
inline constexpr u32 kReferenceTable = 0x10;
inline constexpr u32 kEntityName = 0x18;
inline constexpr u32 kTypeHash = 0x1C;
inline constexpr u32 kMatrix = 0x20;
inline constexpr u32 kAttributeCount = 0x60;
inline constexpr u32 kFirstRecord = 0x64;
inline constexpr u32 kReferenceSize = 20;
inline constexpr u32 kRecordHeaderSize = 12;
} // namespace EntityAsset

class HybridAssetHandler final : public cPloskAssetHandler
{
public:
    bool IsType(void*, u32, const cPloskFileIdentifier*) override { return true; }
    bool Init(void* data, u32 size, const cPloskFileIdentifier* file) override;
    bool DeInit(void* data, u32 size, const cPloskFileIdentifier* file) override;
};

extern HybridAssetHandler g_HybridAssetHandler;

// Registers (removes) the handler for the asset type "Entity".
void HybridAssetHandlerAdd();
void HybridAssetHandlerRemove();

// 1 when the image created an object, else 0.
u32 HybridLoader_HybridCreate(void* data, u32 size, const cPloskFileIdentifier* file);
// 1 when the object the image created was found and destroyed, else 0 (a debug
// line names the asset's hash).
u32 HybridLoader_HybridDelete(void* data, const cPloskFileIdentifier* file);

// The manager tells the loader that an object goes, so no image keeps it.
void HybridLoader_OnHybridDestroy(const Hybrid* object);

// Whether the image was loaded and not yet unloaded.
[[nodiscard]] bool HybridLoader_IsImageLoaded(const void* data);
// What a loaded image holds: its object (null once destroyed) and its live
// references, in record order; nothing for an image that is not loaded.
[[nodiscard]] Hybrid* HybridLoader_GetImageObject(const void* data);
[[nodiscard]] std::span<HybridRef> HybridLoader_GetImageReferences(const void* data);
