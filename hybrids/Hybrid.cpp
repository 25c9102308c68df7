/*
 * Carries a placed object from cleared state through its seed data to switching, saving and
 * loading, and builds the seed chains objects are made from. Switching, saving and loading walk
 * the type's offset table, found in gHybridManager by mTypeID, so an object of an unknown type has
 * no plugins to visit. Save and Load depend on that shared order, as the base writes nothing that
 * names the plugins. CreateHybridSeed lays records back to back, and FindSeed later picks a
 * plugin's record by enum and occurrence.
 */
#include "hybrids/Hybrid.h"

#include <cassert>
#include <cstring>
#include <initializer_list>

#include "foundation/core/ElfHash.h"
#include "hybrids/HybridManager.h"
#include "platform/os/OSMemory.h"

namespace
{

HybridPlugin* PluginAt(Hybrid* object, const HybridPluginOffset& entry)
{
    return reinterpret_cast<HybridPlugin*>(reinterpret_cast<u8*>(object) + entry.mOffset);
}

// The object's offset table and its entry count; none for an unknown type.
std::span<HybridPluginOffset> PluginEntries(const Hybrid& object)
{
    const HybridInfo* info = gHybridManager.GetHybridInfo(object.mTypeID);
    if (info == nullptr || info->mpOffsets == nullptr)
        return {};
    return {info->mpOffsets, info->mPlugInCount};
}

} // namespace

Hybrid::Hybrid()
{
    mPosition.BuildIdentity();
    mPosition.SetTrans(0.0f, -10.0f, 0.0f);
}

void Hybrid::Create()
{
    mFlags = 0;
    // The links are dropped, not deleted, so Create must come before any mail is queued.
    mMailBox.mpFirstMessage = nullptr;
    mMailBox.mpLastMessage = nullptr;
    mCellID = -1;
}

void Hybrid::Destroy()
{
    (void)mMailBox.Deinit();
}

bool Hybrid::Init(HybridSeed* seed)
{
    mPosition = seed->mPosition;
    mFlags = seed->mFlags;
    if (seed->mpEntityName != nullptr)
    {
        // Only the pointer is kept, so the text must stay in place while the object uses the name.
        mpEntityName = seed->mpEntityName;
        mEntityNameHash = ELFHASH::BuildHash(seed->mpEntityName);
    }
    else
    {
        mpEntityName = nullptr;
        mEntityNameHash = 0;
    }
    mpPluginMask = nullptr;
    return true;
}

bool Hybrid::DeInit()
{
    mpEntityName = nullptr;
    return true;
}

void Hybrid::Tweak(u32 attribute, const void* value)
{
    (void)attribute, (void)value;
}

void Hybrid::TurnedOn()
{
    for (const HybridPluginOffset& entry : PluginEntries(*this))
        PluginAt(this, entry)->HybridTurnedOn();
}

void Hybrid::TurnedOff()
{
    for (const HybridPluginOffset& entry : PluginEntries(*this))
        PluginAt(this, entry)->HybridTurnedOff();
}

u32 Hybrid::Save(void* buffer, u32 room)
{
    if (room < HybridSaveData::kSize)
        return 0;
    HybridSaveData record{};
    record.mPosition = mPosition;
    record.mFlags = mFlags;
    std::memcpy(buffer, &record, sizeof(record));
    // Each plugin is offered what is left: with room 100 the first gets 20 bytes, and if it writes
    // 8 the next gets 12 at offset 88. An answer above the room given would wrap room - used to a
    // huge value.
    u32 used = HybridSaveData::kSize;
    for (const HybridPluginOffset& entry : PluginEntries(*this))
        used += PluginAt(this, entry)->Save(static_cast<u8*>(buffer) + used, room - used);
    return used;
}

u32 Hybrid::Load(const void* buffer)
{
    HybridSaveData record;
    std::memcpy(&record, buffer, sizeof(record));
    mPosition = record.mPosition;
    mFlags = record.mFlags;
    // Each plugin's Load must answer exactly what its Save wrote, or the plugins after it read
    // from the wrong place.
    u32 used = HybridSaveData::kSize;
    for (const HybridPluginOffset& entry : PluginEntries(*this))
        used += PluginAt(this, entry)->Load(static_cast<const u8*>(buffer) + used);
    return used;
}

void Hybrid::SetOff(u32 off)
{
    if (off != 0 && !IsOff())
    {
        // The flag changes first, so IsOff already gives the new state while the plugins are told;
        // the move between lists comes last.
        mFlags |= kFlagOff;
        TurnedOff();
        gHybridManager.HybridMoveToInactive(this);
    }
    else if (off == 0 && IsOff())
    {
        mFlags &= ~kFlagOff;
        TurnedOn();
        gHybridManager.HybridMoveToActive(this);
    }
}

void BuildHybridNodePath(const Hybrid& object, u32 addend, char* out, u32 size)
{
    // "%s//%08x" by hand: every placed model asks for its path while a bundle
    // loads, and the formatter was a tenth of an object's creation.
    if (size == 0)
        return;
    char tail[] = "//00000000";
    // Digits are filled from the last one, index 9, back to index 2: a value of 0x1a2b gives
    // //00001a2b.
    u32 value = OSHostToConsole(&object) + addend;
    for (u32 i = sizeof(tail) - 2; i >= 2; --i, value >>= 4)
        tail[i] = "0123456789abcdef"[value & 15u];
    const char* type = gHybridManager.GetpHybridName(object.mTypeID);
    u32 at = 0;
    for (const char* part : {type != nullptr ? type : "", static_cast<const char*>(tail)})
    {
        // One byte stays free for the terminator, so size 5 cuts a path starting with Door// to
        // Door.
        for (; *part != '\0' && at + 1 < size; ++part)
            out[at++] = *part;
    }
    out[at] = '\0';
}

cVector HybridColour_To_cVector(u32 colour, f32 scale)
{
    // 0xFF804000 with scale 1/255 gives about (1, 0.5, 0.25, 0).
    return cVector(static_cast<f32>((colour >> 24) & 0xFFu) * scale,
                   static_cast<f32>((colour >> 16) & 0xFFu) * scale,
                   static_cast<f32>((colour >> 8) & 0xFFu) * scale, static_cast<f32>(colour & 0xFFu) * scale);
}

HybridInfo* CreateHybridSeed(u32 typeNameHash, HybridSeed* buffer)
{
    HybridInfo* info = gHybridManager.GetpHybridInfoByNameHash(typeNameHash);
    if (info == nullptr)
        return nullptr;
    HybridSeedHeader& header = buffer->mHeader;
    header.mType = HYBRIDSEED_HYBRID;
    header.mID = *info->mpBaseID;
    header.mIndex = 0;
    header.mSize = HybridSeedRecordSize(info->mSeedSize);
    info->mfSeedInit(buffer);
    // The size is read back after mfSeedInit, so an initialiser must leave the record's header as
    // it was; the same holds for the plugin seeds below.
    u8* at = reinterpret_cast<u8*>(buffer) + header.mSize;
    for (u32 i = 0; i < info->mPlugInCount; ++i)
    {
        const HybridPluginOffset& entry = info->mpOffsets[i];
        const HybridPluginInfo* plugin = gHybridManager.GetPluginInfo(entry.PluginTypeID());
        assert(plugin != nullptr); // pre-initialisation keeps only types whose plugins are numbered
        auto* seed = reinterpret_cast<HybridPluginSeed*>(at);
        seed->mHeader.mType = HYBRIDSEED_PLUGIN;
        seed->mHeader.mID = entry.Enum();
        seed->mHeader.mIndex = 0;
        seed->mHeader.mSize = HybridSeedRecordSize(plugin->mSeedSize);
        HybridPluginSeed_Init(seed);
        if (plugin->mfPluginSeedInit != nullptr)
            plugin->mfPluginSeedInit(seed);
        at += seed->mHeader.mSize;
    }
    assert(at + sizeof(HybridSeedHeader) <= reinterpret_cast<u8*>(buffer) + kHybridSeedChainSize);
    reinterpret_cast<HybridSeedHeader*>(at)->mType = HYBRIDSEED_END;

    // Occurrences: the k-th plugin seed of an enum gets index k - 1.
    for (HybridSeedIterator s(&header); s.Next();)
    {
        // Copying s makes t visit only later records. Of three seeds with one enum, the first pass
        // raises the second and third to 1 and the second pass raises the third to 2, giving 0, 1,
        // 2.
        HybridSeedIterator t = s;
        while (t.Next())
        {
            if (t.mpCurrent->mID == s.mpCurrent->mID)
                ++t.mpCurrent->mIndex;
        }
    }
    return info;
}

HybridPluginSeed* FindSeed(HybridSeed* chain, u32 pluginTypeNameHash, u32 index)
{
    const HybridPluginInfo* plugin = gHybridManager.GetpPluginInfoByNameHash(pluginTypeNameHash);
    if (plugin == nullptr)
        return nullptr;
    for (HybridSeedIterator it(&chain->mHeader); it.Next();)
    {
        const HybridSeedHeader& record = *it.mpCurrent;
        if (record.mType == HYBRIDSEED_PLUGIN && record.mID == plugin->mEnum && record.mIndex == index)
            return reinterpret_cast<HybridPluginSeed*>(it.mpCurrent);
    }
    return nullptr;
}
