// The character animation runtime's start-up and its data manager.
//
// Jx::KZV::Initialise starts the runtime over the global allocator: it becomes
// the character allocator, and the skeleton-filter cache, the decoded-frame
// cache and the blend stack are made from it for the program's life, and the
// trees' motion leaves sample their banks' motions and fire their events. The
// callback is called once the runtime has started. The data manager (below)
// pairs loaded motion banks with their characters and adds a reference to its
// allocator when it has one. Main thread only.
//
// A loaded character asset is hooked up and initialised once, when it is
// first asked for; the runtime keeps its record until the asset is released.
#pragma once

#include <functional>

#include "foundation/core/Singleton.h"
#include "foundation/memory/Allocator.h"
#include "platform/os/OSTypes.h"
#include "streaming/PloskAssetHandler.h"

struct ChrCntl_ChrInfo_s;

namespace Jx::KZV
{

using InitCallback = void (*)();

// Starts the runtime (once; later calls only install the motion side in the
// trees' hooks again and call the callback).
void Initialise(InitCallback callback);
bool IsInitialised();
// The runtime's allocator (the global allocator's option-list face), or null
// before Initialise.
Jx::Allocator::IAllocator* GetAllocator();

// The character of a loaded character asset (`size` bytes at `data`, the
// loader's 16-byte record first, the block in console memory): hooked up and
// initialised on the first call for the block, the same record on later ones.
// Each call that gives a record is one take, to be paired with one release.
// Null when the block is too small, outside console memory, of a version other
// than 25 or 26, damaged (a relocation entry or a record outside the image, a
// count out of range), or when the runtime's table of characters (kMaxLoadedCharacters) is full.
inline constexpr u32 kMaxLoadedCharacters = 64;
ChrCntl_ChrInfo_s* Character_FromLoadedAsset(void* data, u32 size);
// Gives back one take of the asset's character: the last take's release
// forgets it (its run-time tables are freed), so a client releases only what
// it took, after its views are released, and always before the block's memory
// goes. Nothing for another block.
void Character_ReleaseLoadedAsset(const void* data);
// The characters the runtime holds.
u32 LoadedCharacterCount();

} // namespace Jx::KZV

struct ChrCntl_MotionBankHeader_s;
struct ChrCntl_AnimViewInfo_s;

namespace PELK::Framework::Animation
{

// The asset handlers of character definitions ("RCB") and motion banks
// ("BNK"): they take every asset of their type and pass its whole block, its
// size and its file's name to the data manager as it loads, and the block as
// it unloads (nothing while there is no manager). The manager registers them
// with the asset manager while it lives.
class cKZVRCBHandler final : public cPloskAssetHandler
{
public:
    bool IsType(void* data, u32 size, const cPloskFileIdentifier* file) override;
    bool Init(void* data, u32 size, const cPloskFileIdentifier* file) override;
    bool DeInit(void* data, u32 size, const cPloskFileIdentifier* file) override;
};
class cKZVBNKHandler final : public cPloskAssetHandler
{
public:
    bool IsType(void* data, u32 size, const cPloskFileIdentifier* file) override;
    bool Init(void* data, u32 size, const cPloskFileIdentifier* file) override;
    bool DeInit(void* data, u32 size, const cPloskFileIdentifier* file) override;
};
extern cKZVRCBHandler gKZVRCBHandler;
extern cKZVBNKHandler gKZVBNKHandler;

// Receives the streamed character assets ("RCB") and motion banks ("BNK"),
// each a block of the loader's 16-byte record area and then the image, and
// wires them together as they come and go in any order: a bank is registered
// with the newest character it belongs to as soon as both are loaded (or kept
// until one is), and a character's shared banks (the bank name ids it lists)
// with every character that lists them. Per-character stamps (kept in the
// character's name-id words) let the animation users notice that banks came or
// went. The manager does not own the blocks. Main thread only.
class KZVDataManager final : public BasicSingleton<KZVDataManager>
{
public:
    // allocator may be null (no character runtime): no reference is taken
    // then, and no asset can be loaded. The capacity is not used. The asset
    // handlers are registered from construction to destruction.
    KZVDataManager(Jx::Allocator::IAllocator* allocator, unsigned int capacity);
    ~KZVDataManager();
    KZVDataManager(const KZVDataManager&) = delete;
    KZVDataManager& operator=(const KZVDataManager&) = delete;

    Jx::Allocator::IAllocator* GetAllocator() const { return m_pAllocator; }
    unsigned int GetCapacity() const { return m_Capacity; }

    // The two asset types this manager takes.
    static bool IsHandled(const char* type);
    // A block for an asset of the type: its size plus the 16-byte record
    // area, 16-aligned, from the allocator; null for another type, a size of 0
    // or no allocator. resourceSize is the stream's size.
    void* Load(const char* type, unsigned int streamSize, unsigned int& resourceSize);

    // The asset handlers' calls: the whole block and its size.
    void CharacterBankLoad(void* block, unsigned long size, const char* name);
    void CharacterBankUnLoad(void* block);
    void MotionBankLoad(void* block, unsigned long size, const char* name);
    void MotionBankUnLoad(void* block);

    // The character with this name id and unique number (id[0], id[1]),
    // searching from the oldest; the newest with the name id id[0]; or null.
    ChrCntl_ChrInfo_s* FindUniqueCharacter(const u32* id) const;
    ChrCntl_ChrInfo_s* FindMostRecentCharacter(const u32* id) const;
    void FindAndRegisterUnregisteredBanks(ChrCntl_ChrInfo_s* chr);
    // Registers the shared banks the character lists (1 to 30 of them) that
    // it does not have yet, and marks the registrations it has seen.
    void FindAndRegisterSharedBanks(ChrCntl_ChrInfo_s* chr);

    // What the animation users poll each update.
    bool IsNewBankAvailable(const ChrCntl_ChrInfo_s* chr) const;
    bool HasBankBeenUnloaded(const ChrCntl_ChrInfo_s* chr) const;
    void UnloadBankChecked(ChrCntl_ChrInfo_s* chr);
    u32 GetCharacterTimestamp(const ChrCntl_ChrInfo_s* chr) const;

    u32 NumCharacters() const { return m_NumCharacters; }
    u32 NumRegisteredBanks() const { return m_NumBanks[kRegistered]; }
    u32 NumUnregisteredBanks() const { return m_NumBanks[kUnregistered]; }

    static constexpr u32 kMaxCharacters = Jx::KZV::kMaxLoadedCharacters;
    static constexpr u32 kMaxBanks = 256;

private:
    struct CharacterResource
    {
        void* block = nullptr;
        ChrCntl_ChrInfo_s* chr = nullptr;
    };
    struct BnkResource
    {
        void* block = nullptr;
        ChrCntl_MotionBankHeader_s* bank = nullptr;
    };
    enum BankList
    {
        kRegistered,
        kUnregistered,
    };

    void BankRegistered(const BnkResource& record);
    void AppendBank(BankList list, const BnkResource& record);
    void RemoveBank(BankList list, u32 index);
    // Whether the character should take the bank as its own.
    static bool Takes(const ChrCntl_ChrInfo_s* chr, const ChrCntl_MotionBankHeader_s* bank);
    void RegisterOwn(ChrCntl_ChrInfo_s* chr, ChrCntl_MotionBankHeader_s* bank);

    Jx::Allocator::IAllocator* m_pAllocator;
    unsigned int m_Capacity;
    // Oldest first; records are removed from anywhere.
    CharacterResource m_characterArray[kMaxCharacters];
    u32 m_NumCharacters = 0;
    BnkResource m_Banks[2][kMaxBanks];
    u32 m_NumBanks[2] = {};
    u32 m_CharacterUnique = 1;
    u16 m_TimestampRegisteredBanks = 0;
    u16 m_TimestampUnregisteredBanks = 0;
};

// One step of a game object's primary view, as the game's animation users
// take it. When a bank went since the character last looked: a state whose
// bank is gone is not stepped (kBankGone); otherwise the view's tree is
// looked up again, the view advanced and the unload acknowledged. Else the
// view is advanced, and when no pose came out its state is entered again at
// its frame (no blend) and, if that works, advanced once more. advance steps
// the view (and its chain) by the seconds and answers whether a pose came
// out; banks may be null (no manager).
enum class GameViewStep
{
    kBankGone,
    kAdvanced,
    kNotAdvanced,
};
GameViewStep StepGameView(ChrCntl_AnimViewInfo_s* view, KZVDataManager* banks, f32 seconds,
                          const std::function<bool(f32)>& advance);

} // namespace PELK::Framework::Animation
