/*
 * Connects loaded asset blocks to the character runtime. The two asset handlers pass blocks to the
 * manager, which lists characters and keeps motion banks in two lists: registered with a character
 * of their name, or waiting for one. Loading or unloading either kind can move banks between the
 * lists or change which banks a character shares. Two counters, compared with stamps kept in each
 * character, tell whether banks were registered or unloaded since it last caught up. A view's step
 * uses the unload stamp to fetch its tree again before advancing.
 */
#include <cstring>

#include "charanim/ChrCntl.h"
#include "charanim/KZV.h"
#include "charanim/src/Character.h"
#include "charanim/src/MotionBank.h"
#include "streaming/PloskAssetManager.h"
#include "streaming/PloskFileIdentifier.h"

namespace PELK::Framework::Animation
{

namespace
{

// Load allocates this much beyond the stream size, and a motion bank is parsed from this offset
// into its block.
constexpr unsigned long kRecordArea = 16;
// Each shared bank has one bit in a u32 mask, so the limit keeps the shifts within range. A
// character that lists more is treated as sharing none.
constexpr s32 kMaxSharedBanks = 30;

// Tells apart two loads of a character with the same name: nameID[0] is equal for both, this
// number differs.
u32& UniqueNumber(ChrCntl_ChrInfo_s* chr)
{
    return chr->nameID[1];
}
// Bit i is set while a bank is registered for entry i of the character's shared-bank ids.
u32& SharedMask(ChrCntl_ChrInfo_s* chr)
{
    return chr->nameID[2];
}
// Two 16-bit stamps in one word: the low half for registered banks, the high half for unloaded
// ones.
u32& Stamps(ChrCntl_ChrInfo_s* chr)
{
    return chr->nameID[3];
}

// The character's entry i of its shared-bank ids (0 when it cannot be read).
u32 SharedBankId(const ChrCntl_ChrInfo_s* chr, s32 i)
{
    Bytes::ByteReader r = Jx::KZV::Character_Element(chr->referencedContainerIds, i).Get(chr->image);
    const u32 id = r.be32();
    return r.ok() ? id : 0;
}

bool HasSharedBanks(const ChrCntl_ChrInfo_s* chr)
{
    return chr->numReferencedContainers >= 1 && chr->numReferencedContainers <= kMaxSharedBanks;
}

const char* FileName(const cPloskFileIdentifier* file)
{
    return file != nullptr ? file->GetpShortFileName() : nullptr;
}

} // namespace

cKZVRCBHandler gKZVRCBHandler;
cKZVBNKHandler gKZVBNKHandler;

namespace
{

using LoadFn = void (KZVDataManager::*)(void* block, unsigned long size, const char* name);
using UnLoadFn = void (KZVDataManager::*)(void* block);

// Answers true even when there is no manager or the manager ignores the block, so the result does
// not show that the data was taken.
bool HandOver(LoadFn load, void* data, u32 size, const cPloskFileIdentifier* file)
{
    if (KZVDataManager* manager = KZVDataManager::GetSingleton())
        (manager->*load)(data, size, FileName(file));
    return true;
}

bool TakeBack(UnLoadFn unload, void* data)
{
    if (KZVDataManager* manager = KZVDataManager::GetSingleton())
        (manager->*unload)(data);
    return true;
}

} // namespace

// Accepts any data here; a block that cannot be read as a character is dropped later, in
// CharacterBankLoad.
bool cKZVRCBHandler::IsType(void*, u32, const cPloskFileIdentifier*)
{
    return true;
}

bool cKZVRCBHandler::Init(void* data, u32 size, const cPloskFileIdentifier* file)
{
    return HandOver(&KZVDataManager::CharacterBankLoad, data, size, file);
}

bool cKZVRCBHandler::DeInit(void* data, u32, const cPloskFileIdentifier*)
{
    return TakeBack(&KZVDataManager::CharacterBankUnLoad, data);
}

bool cKZVBNKHandler::IsType(void*, u32, const cPloskFileIdentifier*)
{
    return true;
}

bool cKZVBNKHandler::Init(void* data, u32 size, const cPloskFileIdentifier* file)
{
    return HandOver(&KZVDataManager::MotionBankLoad, data, size, file);
}

bool cKZVBNKHandler::DeInit(void* data, u32, const cPloskFileIdentifier*)
{
    return TakeBack(&KZVDataManager::MotionBankUnLoad, data);
}

KZVDataManager::KZVDataManager(Jx::Allocator::IAllocator* allocator, unsigned int capacity)
    : BasicSingleton<KZVDataManager>(this), m_pAllocator(allocator), m_Capacity(capacity)
{
    // A null allocator is allowed (start-up passes the character runtime's,
    // which may be absent), so the reference is taken only when there is one.
    if (m_pAllocator)
        m_pAllocator->AddRef();
    gPloskAssetManager.AssetHandlerAdd(&gKZVBNKHandler, "BNK");
    gPloskAssetManager.AssetHandlerAdd(&gKZVRCBHandler, "RCB");
}

KZVDataManager::~KZVDataManager()
{
    // The handlers go first, so that no further block is handed over while the lists are being
    // emptied.
    gPloskAssetManager.AssetHandlerRemove(&gKZVBNKHandler);
    gPloskAssetManager.AssetHandlerRemove(&gKZVRCBHandler);
    // What is still listed goes with the manager: the banks first, while the
    // characters they are registered with are there to let them go. Waiting
    // banks go before registered ones, so none is registered on the way out.
    while (m_NumBanks[kRegistered] + m_NumBanks[kUnregistered] > 0)
    {
        const BankList list = m_NumBanks[kUnregistered] > 0 ? kUnregistered : kRegistered;
        MotionBankUnLoad(m_Banks[list][m_NumBanks[list] - 1].block);
    }
    while (m_NumCharacters > 0)
        CharacterBankUnLoad(m_characterArray[m_NumCharacters - 1].block);
    // Last, because the banks freed above were loaded with this allocator.
    if (m_pAllocator)
        m_pAllocator->Release();
}

bool KZVDataManager::IsHandled(const char* type)
{
    return type != nullptr && (std::strcmp(type, "BNK") == 0 || std::strcmp(type, "RCB") == 0);
}

// Gives room for the stream plus the record area, while resourceSize reports the stream size alone
// and is set even when null is returned. The largest stream accepted is 0xFFFFFFEF bytes, which
// with the 16 added just fits in 32 bits.
void* KZVDataManager::Load(const char* type, unsigned int streamSize, unsigned int& resourceSize)
{
    resourceSize = streamSize;
    if (!IsHandled(type) || streamSize == 0 || streamSize > 0xFFFFFFFFu - kRecordArea ||
        m_pAllocator == nullptr)
        return nullptr;
    const Jx::TagValuePair align(Jx::kTagAlignment, 16u);
    const char* name = std::strcmp(type, "BNK") == 0 ? "KZV::Data::MotionBank" : "KZV::Data::Character";
    // The tags form a chain, with the name tag pointing at the alignment tag, so both must live
    // until Alloc returns.
    const Jx::TagValuePair tag(Jx::kTagName, static_cast<const void*>(name), &align);
    return m_pAllocator->Alloc(static_cast<u32>(streamSize + kRecordArea), tag);
}

void KZVDataManager::CharacterBankLoad(void* block, unsigned long size, const char*)
{
    if (block == nullptr || m_NumCharacters == kMaxCharacters || size > 0xFFFFFFFFu)
        return;
    ChrCntl_ChrInfo_s* chr = Jx::KZV::Character_FromLoadedAsset(block, static_cast<u32>(size));
    if (chr == nullptr)
        return;
    // Has to be set before any bank is registered, because RegisterOwn copies this number into the
    // bank.
    UniqueNumber(chr) = ++m_CharacterUnique;
    m_characterArray[m_NumCharacters++] = CharacterResource{block, chr};
    // Waiting banks come before shared ones: each bank registered here raises the counter, and the
    // shared step ends by stamping the character with it. The other way round, the character would
    // at once seem to have new banks waiting.
    FindAndRegisterUnregisteredBanks(chr);
    FindAndRegisterSharedBanks(chr);
}

void KZVDataManager::CharacterBankUnLoad(void* block)
{
    u32 at = 0;
    while (at < m_NumCharacters && m_characterArray[at].block != block)
        ++at;
    if (block == nullptr || at == m_NumCharacters)
        return;
    ChrCntl_ChrInfo_s* chr = m_characterArray[at].chr;
    // Kept apart for the scan below, which runs after the character has left the array. That order
    // matters: FindMostRecentCharacter would otherwise find the character being unloaded.
    const u32 id[2] = {chr->nameID[0], UniqueNumber(chr)};
    std::memmove(&m_characterArray[at], &m_characterArray[at + 1],
                 (m_NumCharacters - at - 1) * sizeof(CharacterResource));
    m_characterArray[--m_NumCharacters] = CharacterResource{};
    // The banks registered with this very character wait for another of its
    // name when none is left.
    for (u32 i = 0; i < m_NumBanks[kRegistered];)
    {
        const BnkResource record = m_Banks[kRegistered][i];
        const bool own = record.bank->chrInfoNameID[0] == id[0] && record.bank->chrInfoNameID[1] == id[1];
        if (own && FindMostRecentCharacter(id) == nullptr)
        {
            RemoveBank(kRegistered, i);
            AppendBank(kUnregistered, record);
            // The next record has moved into slot i, so i stays as it is.
            continue;
        }
        ++i;
    }
    Jx::KZV::Character_ReleaseLoadedAsset(block);
}

// A bank is wanted only if it has states and the character does not yet know the first of them;
// the other states are not compared. A null character takes nothing, which sends the bank to the
// waiting list.
bool KZVDataManager::Takes(const ChrCntl_ChrInfo_s* chr, const ChrCntl_MotionBankHeader_s* bank)
{
    return chr != nullptr && bank->numStates > 0 &&
           !Jx::KZV::Character_IsValidStateId(chr,
                                              Jx::KZV::Character_MakeStateId(bank->stateRefs[0].stateName));
}

void KZVDataManager::RegisterOwn(ChrCntl_ChrInfo_s* chr, ChrCntl_MotionBankHeader_s* bank)
{
    (void)Character_RegisterMotionBank(bank, chr);
    // Ties the bank to this one load of the character, so that FindUniqueCharacter does not
    // confuse it with another of the same name.
    bank->chrInfoNameID[1] = UniqueNumber(chr);
}

void KZVDataManager::MotionBankLoad(void* block, unsigned long size, const char*)
{
    // A bank past the lists' room is ignored, as a damaged one is.
    if (block == nullptr || size <= kRecordArea || size > 0xFFFFFFFFu || m_pAllocator == nullptr ||
        m_NumBanks[kRegistered] + m_NumBanks[kUnregistered] >= kMaxBanks)
    {
        return;
    }
    // The test above guarantees at least one byte after the record area, so the subtraction cannot
    // wrap. The record below keeps the start of the block, not the parsed address, because
    // unloading searches by block.
    ChrCntl_MotionBankHeader_s* bank = Jx::KZV::MotionBank_Load(
        static_cast<u8*>(block) + kRecordArea, static_cast<u32>(size - kRecordArea), m_pAllocator);
    if (bank == nullptr)
        return;
    const BnkResource record{block, bank};
    ChrCntl_ChrInfo_s* chr = FindMostRecentCharacter(bank->chrInfoNameID);
    if (Takes(chr, bank))
    {
        RegisterOwn(chr, bank);
        BankRegistered(record);
    }
    else
    {
        // A waiting bank does not raise the registered counter, but it can still be shared, as the
        // search for shared banks reads both lists.
        AppendBank(kUnregistered, record);
    }
}

// Works in a fixed order: find the bank, choose a replacement, detach the bank from its owner and
// from each sharer, and only then unlist and free it, so that no character is left registered with
// freed memory.
void KZVDataManager::MotionBankUnLoad(void* block)
{
    BankList list = kRegistered;
    u32 at = 0;
    bool found = false;
    for (BankList l : {kUnregistered, kRegistered})
    {
        for (u32 i = 0; !found && i < m_NumBanks[l]; ++i)
        {
            if (m_Banks[l][i].block == block)
                list = l, at = i, found = true;
        }
    }
    if (block != nullptr && found)
    {
        ChrCntl_MotionBankHeader_s* bank = m_Banks[list][at].bank;
        // Another loaded bank of the same name takes its place with the
        // characters that share it.
        ChrCntl_MotionBankHeader_s* replacement = nullptr;
        // Waiting banks are looked at first, so one of them is preferred to a registered bank of
        // the same name.
        for (BankList l : {kUnregistered, kRegistered})
        {
            for (u32 i = 0; replacement == nullptr && i < m_NumBanks[l]; ++i)
            {
                ChrCntl_MotionBankHeader_s* other = m_Banks[l][i].bank;
                if (other != bank && other->sourceCharNameId == bank->sourceCharNameId)
                    replacement = other;
            }
        }
        ChrCntl_ChrInfo_s* owner = FindUniqueCharacter(bank->chrInfoNameID);
        if (owner != nullptr)
            Character_UnregisterMotionBank(bank, owner);
        for (u32 c = 0; c < m_NumCharacters; ++c)
        {
            ChrCntl_ChrInfo_s* chr = m_characterArray[c].chr;
            if (!HasSharedBanks(chr))
                continue;
            for (s32 i = 0; i < chr->numReferencedContainers; ++i)
            {
                // The mask is tested before the id, so a character that lists this bank but never
                // had it registered is passed over.
                if ((SharedMask(chr) & (1u << i)) == 0 || SharedBankId(chr, i) != bank->sourceCharNameId)
                    continue;
                Character_UnregisterMotionBank(bank, chr);
                if (replacement != nullptr)
                    (void)Character_RegisterMotionBank(replacement, chr);
                else
                    SharedMask(chr) &= ~(1u << i);
                break;
            }
        }
        RemoveBank(list, at);
        Jx::KZV::MotionBank_Free(bank);
        // Must follow the removal. If banks A and B start with the same state and A was
        // registered, B had to wait; once A is gone, its owner can take B.
        if (owner != nullptr)
            FindAndRegisterUnregisteredBanks(owner);
    }
    // Raised on each call, even when the block was not found, so characters may be told to check
    // although nothing changed.
    ++m_TimestampUnregisteredBanks;
}

ChrCntl_ChrInfo_s* KZVDataManager::FindUniqueCharacter(const u32* id) const
{
    for (u32 i = 0; id != nullptr && i < m_NumCharacters; ++i)
    {
        ChrCntl_ChrInfo_s* chr = m_characterArray[i].chr;
        if (chr->nameID[0] == id[0] && chr->nameID[1] == id[1])
            return chr;
    }
    return nullptr;
}

ChrCntl_ChrInfo_s* KZVDataManager::FindMostRecentCharacter(const u32* id) const
{
    // Characters are appended as they load and removal keeps their order, so the search runs
    // backwards to meet the newest first. The test comes before the decrement: with three
    // characters i takes 2, 1 and 0, and the unsigned index ends the loop without being used after
    // wrapping.
    for (u32 i = m_NumCharacters; id != nullptr && i-- > 0;)
    {
        if (m_characterArray[i].chr->nameID[0] == id[0])
            return m_characterArray[i].chr;
    }
    return nullptr;
}

void KZVDataManager::FindAndRegisterUnregisteredBanks(ChrCntl_ChrInfo_s* chr)
{
    for (u32 i = 0; i < m_NumBanks[kUnregistered];)
    {
        // Copied, not referenced: RemoveBank shifts the array, and a reference would then name the
        // next record or a cleared slot.
        const BnkResource record = m_Banks[kUnregistered][i];
        // Asked afresh for each bank, so states registered earlier in this loop count: of two
        // waiting banks with the same first state, the second keeps waiting.
        if (record.bank->chrInfoNameID[0] == chr->nameID[0] && Takes(chr, record.bank))
        {
            RegisterOwn(chr, record.bank);
            RemoveBank(kUnregistered, i);
            BankRegistered(record);
            continue;
        }
        ++i;
    }
}

void KZVDataManager::FindAndRegisterSharedBanks(ChrCntl_ChrInfo_s* chr)
{
    if (chr == nullptr)
        return;
    if (HasSharedBanks(chr))
    {
        const s32 n = chr->numReferencedContainers;
        // One bit for each entry: three shared banks give 7, and the search ends as soon as the
        // mask reaches it.
        const u32 full = (1u << n) - 1u;
        for (BankList l : {kRegistered, kUnregistered})
        {
            for (u32 b = 0; b < m_NumBanks[l] && SharedMask(chr) < full; ++b)
            {
                ChrCntl_MotionBankHeader_s* bank = m_Banks[l][b].bank;
                for (s32 i = 0; i < n; ++i)
                {
                    if ((SharedMask(chr) & (1u << i)) == 0 && SharedBankId(chr, i) == bank->sourceCharNameId)
                    {
                        (void)Character_RegisterMotionBank(bank, chr);
                        SharedMask(chr) |= 1u << i;
                        // One bank fills at most one entry, the first open one with its id.
                        break;
                    }
                }
            }
        }
    }
    // Done even for a character that shares no banks, so that IsNewBankAvailable turns false. Only
    // the low half changes: 0x00020005 with the counter at 7 becomes 0x00020007.
    Stamps(chr) = (Stamps(chr) & 0xFFFF0000u) | m_TimestampRegisteredBanks;
}

bool KZVDataManager::IsNewBankAvailable(const ChrCntl_ChrInfo_s* chr) const
{
    return chr != nullptr && (chr->nameID[3] & 0xFFFFu) < m_TimestampRegisteredBanks;
}

bool KZVDataManager::HasBankBeenUnloaded(const ChrCntl_ChrInfo_s* chr) const
{
    return chr != nullptr && (chr->nameID[3] >> 16) < m_TimestampUnregisteredBanks;
}

// Records that the character has caught up with unloads by replacing the high half only:
// 0x00020007 with the counter at 3 becomes 0x00030007.
void KZVDataManager::UnloadBankChecked(ChrCntl_ChrInfo_s* chr)
{
    if (chr != nullptr)
        Stamps(chr) = (Stamps(chr) & 0xFFFFu) | (u32{m_TimestampUnregisteredBanks} << 16);
}

u32 KZVDataManager::GetCharacterTimestamp(const ChrCntl_ChrInfo_s* chr) const
{
    return chr != nullptr ? chr->nameID[3] : 0;
}

// Raises the counter that IsNewBankAvailable compares with; banks put on the registered list must
// come through here, or characters would not notice them.
void KZVDataManager::BankRegistered(const BnkResource& record)
{
    AppendBank(kRegistered, record);
    ++m_TimestampRegisteredBanks;
}

void KZVDataManager::AppendBank(BankList list, const BnkResource& record)
{
    // Loading keeps the two lists together within one list's room.
    m_Banks[list][m_NumBanks[list]++] = record;
}

void KZVDataManager::RemoveBank(BankList list, u32 index)
{
    BnkResource* banks = m_Banks[list];
    // The ranges overlap, hence memmove, which also keeps the load order. Removing index 1 of four
    // moves two records down and clears slot 3; removing the last moves none.
    std::memmove(&banks[index], &banks[index + 1], (m_NumBanks[list] - index - 1) * sizeof(BnkResource));
    banks[--m_NumBanks[list]] = BnkResource{};
}

// Advances a view by one step, with two ways to recover. After an unload, the tree is fetched
// again by state id. If a plain advance fails, the current state is entered again at its current
// frame and advanced once more; that second result is not looked at.
GameViewStep StepGameView(ChrCntl_AnimViewInfo_s* view, KZVDataManager* banks, f32 seconds,
                          const std::function<bool(f32)>& advance)
{
    ChrCntl_ChrInfo_s* chr = const_cast<ChrCntl_ChrInfo_s*>(view->character);
    if (banks != nullptr && banks->HasBankBeenUnloaded(chr))
    {
        ChrCntl_AnimNode_s* tree = Jx::KZV::Character_GetStateNode(chr, view->stateId);
        // The unload is not marked as checked here, so the next step comes this way again and
        // succeeds once a bank with the state is back.
        if (tree == nullptr)
            return GameViewStep::kBankGone;
        // The old pointer may lead into the unloaded bank's data, so it is replaced before
        // anything advances the view.
        view->animTree = tree;
        (void)advance(seconds);
        banks->UnloadBankChecked(chr);
        return GameViewStep::kAdvanced;
    }
    if (advance(seconds))
        return GameViewStep::kAdvanced;
    if (!ChrCntl_Extensions_TransitionToStateByIdDynamic(view, view->stateId, view->frameNum, -1.0f,
                                                         CHRCNTL_PLAY_TILL_LAST, CHRCNTL_PLAY_LOOP, false))
        return GameViewStep::kNotAdvanced;
    (void)advance(seconds);
    return GameViewStep::kAdvanced;
}

} // namespace PELK::Framework::Animation
