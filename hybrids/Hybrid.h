// A placed world object (a hybrid) and the plugins embedded in it.
//
// One fixed class per kind of object; its parts are plugins held by value and
// described by the class's plugin offset table (hybrids/types). The hybrid
// manager (HybridManager.h) is the only caller of Create, Init, PreUpdate,
// PreDeInit, DeInit, Destroy, the destructor and the plugin Init and DeInit; it
// ticks SimUpdate each running step; game code switches objects with SetOff.
// Objects live in stream-buffer memory and are always destroyed in place: the
// destructor frees nothing. Every per-plugin walk (switching, update, save,
// load) follows the offset table's order. Main thread only.
#pragma once

#include "foundation/core/cTime.h"
#include "foundation/math/Matrix.h"
#include "foundation/services/Mailbox.h"
#include "hybrids/types/HybridTypes.h"
#include "platform/os/OSTypes.h"
#include "streaming/ZoneVisibility.h"

class HybridRef;

// The 80 bytes Save writes and Load reads.
struct HybridSaveData
{
    static constexpr u32 kSize = 80;
    cMatrix mPosition;
    u32 mFlags;
    u32 mPad[3];
};
static_assert(sizeof(HybridSaveData) == HybridSaveData::kSize);

class Hybrid
{
public:
    static constexpr u32 kFlagOff = 1u << 31;
    static constexpr u32 kFlagTargetingRelated = 1u << 1;
    static constexpr u8 kNoBuffer = 255;

    // Identity placement at (0, -10, 0); no name, links or clients; no buffer.
    Hybrid();
    virtual ~Hybrid() = default;

    Hybrid(const Hybrid&) = delete;
    Hybrid& operator=(const Hybrid&) = delete;

    // Clears the flags and the mailbox; no spatial cell.
    virtual void Create();
    // Deletes the mail still queued.
    virtual void Destroy();
    // The seed's placement, flags and entity name (hashed here); true.
    virtual bool Init(HybridSeed* seed);
    // Once, when the object is linked into play.
    virtual void PreUpdate() {}
    // First call of the destruction sequence.
    virtual void PreDeInit() {}
    // Forgets the entity name; true.
    virtual bool DeInit();
    // A live change of one attribute (its code is its index in the table).
    virtual void Tweak(u32 attribute, const void* value);
    // The plugins that update, then the mail (cHybridRender::SimUpdate does
    // both for its one plugin, which reads no mail, the mail first).
    virtual void SimUpdate(const cTime& time)
    {
        PluginsUpdate(time);
        MailboxUpdate(time);
    }
    virtual void PauseUpdate() {}
    // HybridTurnedOn / HybridTurnedOff on every plugin.
    virtual void TurnedOn();
    virtual void TurnedOff();
    // Nothing below 80 bytes of room; else the matrix and flags, then each
    // plugin's own record. Answers the bytes written (read).
    virtual u32 Save(void* buffer, u32 room);
    virtual u32 Load(const void* buffer);
    // Non-zero switches an object that is on off (TurnedOff, to the inactive
    // list); zero switches an object that is off on; else nothing.
    virtual void SetOff(u32 off);

    // Each plugin that updates, in its type's table order.
    void PluginsUpdate(const cTime& time);
    // quirk: the base drops every message each step; classes that act on mail
    // read it in their own SimUpdate first.
    void MailboxUpdate(const cTime&)
    {
        while (mMailBox.mpFirstMessage != nullptr)
            [[unlikely]] mMailBox.SetMailAsReadAndDelete();
    }
    void SetTargetingRelated() { mFlags |= kFlagTargetingRelated; }
    [[nodiscard]] bool IsOff() const { return (mFlags & kFlagOff) != 0; }
    [[nodiscard]] bool IsDeferred() const { return mbIsDeferred_loading || mbIsDeferred_unloading; }

    // What the manager's step reads of every object (its list link, updating
    // plugins, sleep, deferral and mailbox) is the 32 bytes from offset 16
    // (kStepFields), half a line: of objects 16-aligned (the stream buffers'
    // grain and the heap's) one in four has it straddle two lines, the rest
    // read it from one. The placement follows, then what a name look-up
    // reads at each link of its chain, then what creation, references and
    // the spatial cells read.
    static constexpr u32 kStepFields = 16;
    u32 mTypeID = 0;
    u32 mFlags = 0;
    Hybrid* mpNext = nullptr;
    // Host only: the type's list of updating plugins (their offsets in the
    // object, in table order), set by the manager at creation; the step reads
    // it here, on the line it already reads, rather than through the type.
    const u32* mpStepPlugins = nullptr;
    // Host only: the object's memory came from the global heap, not from its
    // stream buffer (the manager frees it after the destructor).
    u8 mbHostBlock : 1 = 0;
    u8 mbReserved : 3 = 0;
    // Host only: the object's classes declare no SimUpdate of their own
    // (set by ConstructHybrid), so the manager calls the base step directly.
    u8 mbBaseStep : 1 = 0;
    u8 mbIsAsleep : 1 = 0;             // its stream buffer sleeps (not ticked)
    u8 mbIsDeferred_unloading : 1 = 0; // its stream buffer is being unloaded
    u8 mbIsDeferred_loading : 1 = 0;   // created, not yet linked into play
    u8 mbDontSleep = 0;
    u8 mbufferId = kNoBuffer;
    u32 mStepPluginCount = 0;
    cPrivateMailbox mMailBox;
    cMatrix mPosition;
    u32 mEntityNameHash = 0; // ELF hash of the entity name, 0 without a name
    s32 mCellID = -1;
    Hybrid* mpHashNameNext = nullptr;   // chain of the manager's name table
    const char* mpEntityName = nullptr; // into the asset; not owned
    Hybrid* mpPrev = nullptr;
    Hybrid* mNextInCell = nullptr;
    Hybrid* mPrevInCell = nullptr;
    Visibility::CellMask* mpPluginMask = nullptr; // not used
    HybridRef* mpClients = nullptr;               // references bound to this object
};

class HybridPlugin
{
public:
    HybridPlugin() = default;
    virtual ~HybridPlugin() = default;

    HybridPlugin(const HybridPlugin&) = delete;
    HybridPlugin& operator=(const HybridPlugin&) = delete;

    virtual void DeInit() {}
    virtual void Tweak(u32 attribute, const void* value) { (void)attribute, (void)value; }
    virtual void SimUpdate(const cTime& time) { (void)time; }
    // Asked once per plugin slot at pre-initialisation.
    [[nodiscard]] virtual bool HasSimUpdate() const = 0;
    virtual void HybridTurnedOn() {}
    virtual void HybridTurnedOff() {}
    virtual u32 Save(void* buffer, u32 room)
    {
        (void)buffer, (void)room;
        return 0;
    }
    virtual u32 Load(const void* buffer)
    {
        (void)buffer;
        return 0;
    }
    // The run-time id of the plugin's type.
    [[nodiscard]] virtual u32 GetTypeID() const = 0;
    virtual void TweakPosition() {}
    virtual void Init(HybridPluginSeed* seed) { (void)seed; }

    Hybrid* mpHybrid = nullptr; // the owner, set by the manager before Init
};

inline void Hybrid::PluginsUpdate(const cTime& time)
{
    // The list is fixed at creation: read once, not again after each call.
    // A type has few updating plugins (mostly one): an unrolled loop would
    // only add a dispatch on the count.
    u8* const base = reinterpret_cast<u8*>(this);
    const u32* const end = mpStepPlugins + mStepPluginCount;
#pragma GCC unroll 1
    for (const u32* offset = mpStepPlugins; offset != end; ++offset)
        reinterpret_cast<HybridPlugin*>(base + *offset)->SimUpdate(time);
}

// The object's node path on the render-data bridge, for every writer and reader
// of its values: its type name, "//" and 8 lower-case hexadecimal digits of a
// value unique to the object, its 32-bit console address (every object lives in
// console memory) plus addend. The same each run, whatever the host's
// addresses. Cut to fit size (which must hold at least one byte).
void BuildHybridNodePath(const Hybrid& object, u32 addend, char* out, u32 size);
inline constexpr u32 kHybridNodePathSize = 96;

// The colour's four bytes from the most significant down (red, green, blue,
// alpha) as x, y, z and w, each times scale.
[[nodiscard]] cVector HybridColour_To_cVector(u32 colour, f32 scale);

// Builds the default seed chain of the type of that name hash into buffer
// (which must hold kHybridSeedChainSize bytes, 16-aligned): the hybrid seed,
// one plugin seed per offset entry in table order, the end record; plugin seeds
// of one enum numbered 0, 1, ... Answers the type record, or null for an
// unknown type (the buffer untouched).
inline constexpr u32 kHybridSeedChainSize = 16384;
HybridInfo* CreateHybridSeed(u32 typeNameHash, HybridSeed* buffer);
// The plugin seed of that plugin type and occurrence index in the chain, or null.
HybridPluginSeed* FindSeed(HybridSeed* chain, u32 pluginTypeNameHash, u32 index);
