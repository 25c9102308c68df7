/*
 * Turns a big-endian motion bank image into runtime records and ties them to a character. Loading
 * hooks up the image's offsets, checks the header, then fills the states, the motions and last the
 * trees and rules, whose leaves are matched to motions already read. Registering adds states, then
 * rules, then points the motions at their codec data, and undoes the earlier steps when one fails.
 * The records keep pointers and spans into the image, so it must outlive them. Freeing takes
 * nothing out of a character, so a registered bank has to be unregistered first.
 */
#include "charanim/src/MotionBank.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "charanim/src/AnimView.h"
#include "charanim/src/HighLevel/AnimFrameCache.h"

namespace
{

using Bytes::ConsolePtr;
using Jx::KZV::ArrayInside;
using Jx::KZV::MotionBank_StringAt;
using Jx::KZV::Word;

// Both the boundary ReadMotion demands of a record and the alignment PrepareSka asks for. In an
// image that itself lies on a 16-byte boundary, SKA data sought from offset 52 of a record so
// starts at 52 + 12 = 64, which is kDataOffset.
constexpr u32 kMotionAlignment = 16;

// Entry `index` of a pointer array of the image (the array already checked).
u32 PointerAt(const Bytes::ConsoleImage& image, ConsolePtr<Word> array, s32 index)
{
    Bytes::ByteReader r = Jx::KZV::Character_Element(array, index).Get(image);
    return r.be32();
}

// Must run after the hook-up, when the array words have become console addresses. The 17 words
// read make up the 68 bytes of kSize.
bool ReadHeader(ChrCntl_MotionBankHeader_s& bank)
{
    Bytes::ByteReader r = bank.image.ReaderAt(bank.image.base(), ChrCntl_MotionBankHeader_s::kSize);
    bank.offsetToRelocationTable = r.bes32();
    bank.version = r.bes32();
    bank.sourceCharNameId = r.be32();
    for (u32& word : bank.chrInfoNameID)
        word = r.be32();
    bank.flags = r.bes32();
    bank.maxInstVars = r.be32();
    bank.numStates = r.bes32();
    bank.states = ConsolePtr<Word>::Read(r);
    bank.numMotions = r.bes32();
    bank.motions = ConsolePtr<Word>::Read(r);
    bank.numTransitions = r.bes32();
    bank.transitions = ConsolePtr<Word>::Read(r);
    bank.numBytesShared = r.bes32();
    bank.sharedBuffer = ConsolePtr<Word>::Read(r);
    const Bytes::ConsoleImage& image = bank.image;
    // Later loops index these arrays without checking them again, so their extents are settled
    // here. A negative shared size is refused before the cast to u32 would make it huge.
    return r.ok() && ArrayInside(image, bank.states, bank.numStates) &&
           ArrayInside(image, bank.motions, bank.numMotions) &&
           ArrayInside(image, bank.transitions, bank.numTransitions) && bank.numBytesShared >= 0 &&
           (bank.sharedBuffer.IsNull() || bank.numBytesShared == 0 ||
            bank.image.Contains(bank.sharedBuffer.address(), static_cast<u32>(bank.numBytesShared)));
}

// False fails the whole bank. The name pointer leads into the image and is no copy. Of a tree,
// just the first byte's place is tested; its nodes are left to DecodeTree.
bool ReadState(const Bytes::ConsoleImage& image, u32 address, ChrCntl_StateRef_s& out)
{
    Bytes::ByteReader r = ConsolePtr<ChrCntl_StateRef_s>(address).Get(image);
    const u32 name = r.be32();
    const u32 tree = r.be32();
    out.stateName = MotionBank_StringAt(image, name);
    if (!r.ok() || out.stateName == nullptr || (tree != 0 && !image.Contains(tree, 1)))
        return false;
    out.treeAddress = tree;
    return true;
}

bool ReadMotion(const ChrCntl_MotionBankHeader_s& bank, u32 address, ChrCntl_MotionRef_s& out)
{
    const Bytes::ConsoleImage& image = bank.image;
    // With the base at 0x1000, a record at 0x1040 gives 64 and passes; one at 0x1044 gives 68,
    // remainder 4, and is refused. An address below the base wraps to a large number and is left
    // to r.ok() below.
    if ((address - image.base()) % kMotionAlignment != 0)
        return false;
    Bytes::ByteReader r = ConsolePtr<ChrCntl_MotionRef_s>(address).Get(image);
    out = ChrCntl_MotionRef_s{};
    out.address = address;
    // The motion keeps this address, so the bank passed in must be the allocated record and not
    // the local one MotionBank_Load reads the header into.
    out.bank = &bank;
    out.id = r.bes32();
    out.version = r.bes32();
    out.isLooping = r.bes32();
    out.gameMovementFlags = r.bes32();
    out.gameMovementBone = r.bes32();
    out.skeletonFilterId = r.bes32();
    out.animatedUVFilterId = r.bes32();
    out.motion.numFrames = r.bes32();
    out.motion.modelIndex = r.bes32();
    out.motion.compression = r.be32();
    (void)r.be32(); // compressedData: set when the bank is registered
    // The discarded word above still has to be read, or numEvents and events would each come from
    // the word before their own.
    out.numEvents = r.bes32();
    out.events = ConsolePtr<ChrCntl_EventInfo_s>::Read(r);
    return r.ok() && ArrayInside(image, out.events, out.numEvents);
}

// Null means either a count of 0 or a failure, so callers test the count to tell them apart.
// Records get their member defaults, but the pointers of the rule array stay unset until written.
template <class T> T* AllocRecords(Jx::Allocator::IAllocator* allocator, s32 count, const char* name)
{
    // A count whose records do not fit a 32-bit allocation is refused rather
    // than wrapped round to a small block.
    const u64 bytes = u64{sizeof(T)} * static_cast<u32>(count);
    if (count == 0 || bytes > 0xFFFFFFFFu)
        return nullptr;
    const Jx::TagValuePair tag(Jx::kTagName, static_cast<const void*>(name));
    void* memory = allocator->Alloc(static_cast<u32>(bytes), tag);
    return memory != nullptr ? new (memory) T[static_cast<u32>(count)] : nullptr;
}

// The count must be the one given to AllocRecords: it sets both the number of destructors run and
// the size handed back.
template <class T> void FreeRecords(Jx::Allocator::IAllocator* allocator, T* records, s32 count)
{
    if (records == nullptr)
        return;
    std::destroy_n(records, count);
    allocator->Free(records, static_cast<u32>(sizeof(T) * static_cast<u32>(count)));
}

// The bank's motions by record address (the first of the array's entries
// for an address the array names twice), for the trees' leaves to find theirs
// without a search of the whole array each.
struct MotionIndex
{
    ChrCntl_MotionBankHeader_s* bank = nullptr;
    std::vector<std::pair<u32, s32>> byAddress; // address, array index
};

// Callback for DecodeTree, with the MotionIndex as user. The pairs are sorted by address and then
// index, and 0 is the smallest index, so for an address at entries 2 and 5 the search stops at 2.
// An address that is no motion record of this bank gives null.
ChrCntl_MotionRef_s* OwnMotion(void* user, u32 address)
{
    const MotionIndex& index = *static_cast<const MotionIndex*>(user);
    const auto found =
        std::lower_bound(index.byAddress.begin(), index.byAddress.end(), std::pair<u32, s32>{address, 0});
    return found != index.byAddress.end() && found->first == address ? &index.bank->motionRefs[found->second]
                                                                     : nullptr;
}

// The states' trees and the rules, into the bank's store; false only when
// the store or the rule array cannot be had.
bool DecodeTreesAndRules(ChrCntl_MotionBankHeader_s& bank)
{
    const Jx::TagValuePair tag(Jx::kTagName, static_cast<const void*>("KZV::MotionBank::Trees"));
    void* memory = bank.allocator->Alloc(sizeof(Jx::KZV::TreeStore), tag);
    if (memory == nullptr)
        return false;
    bank.trees = new (memory) Jx::KZV::TreeStore;
    MotionIndex motions{&bank, {}};
    motions.byAddress.reserve(static_cast<std::size_t>(bank.numMotions));
    for (s32 i = 0; i < bank.numMotions; ++i)
        motions.byAddress.emplace_back(bank.motionRefs[i].address, i);
    std::sort(motions.byAddress.begin(), motions.byAddress.end());
    Jx::KZV::TreeStatus status;
    s32 decodes = 0;
    // Asking counts as one decode, so it is asked once before each. Trees and rules share the
    // count: 2000 trees leave room for 48 rules. The record limit looks at what is already stored,
    // so a tree is still tried at 16383 records.
    const auto withinBudget = [&bank, &decodes] {
        return bank.trees->NumRecords() < Jx::KZV::kMaxBankTreeRecords &&
               decodes++ < Jx::KZV::kMaxBankDecodes;
    };
    for (s32 i = 0; i < bank.numStates; ++i)
    {
        ChrCntl_StateRef_s& state = bank.stateRefs[i];
        // The address is tested first so that a state without a tree uses up none of the decodes.
        if (state.treeAddress != 0 && withinBudget())
            state.stateTree =
                bank.trees->DecodeTree(bank.image, state.treeAddress, status, OwnMotion, &motions);
    }
    if (bank.numTransitions == 0)
        return true;
    bank.rules = AllocRecords<ChrCntl_StateTransition_s*>(bank.allocator, bank.numTransitions,
                                                          "KZV::MotionBank::Rules");
    if (bank.rules == nullptr)
        return false;
    // A rule that cannot be read is left out and the rest close up: with the third of five
    // damaged, numRules ends at 4. Entries from numRules on are unset and must not be read.
    for (s32 i = 0; i < bank.numTransitions && withinBudget(); ++i)
    {
        const u32 at = PointerAt(bank.image, bank.transitions, i);
        if (ChrCntl_StateTransition_s* rule = bank.trees->DecodeRule(bank.image, at, status))
            bank.rules[bank.numRules++] = rule;
    }
    return true;
}

// Lays the motion's SKA data out; an image the SKA reader refuses has no frames.
void PrepareSka(const ChrCntl_MotionBankHeader_s& bank, ChrCntl_MotionRef_s& motionRef)
{
    const Bytes::ConsoleImage& image = bank.image;
    const u32 at = motionRef.address - image.base() + ChrCntl_MotionRef_s::kSkaOffset;
    const std::span<const u8> region = image.bytes().subspan(std::min(at, image.size()));
    const std::span<const u8> shared = bank.SharedBytes();
    SKA_Motion prepared;
    const bool refused = SKA_LoadFromMem(region, nullptr, kMotionAlignment,
                                         shared.empty() ? nullptr : shared.data(), &prepared) == nullptr;
    // SKA_LoadFromMem may have filled part of prepared before it gave up, so a refused motion gets
    // a blank SKA_Motion instead.
    motionRef.motion.ska = refused ? SKA_Motion{} : prepared;
    motionRef.motion.skaRefused = refused;
}

// Takes the bank's own entry of the state out: a state of the same name that
// a later bank registered stays.
void RemoveBankState(ChrCntl_ChrInfo_s* chr, const ChrCntl_StateRef_s& state)
{
    Jx::KZV::Character_RemoveState(chr, Jx::KZV::Character_MakeStateId(state.stateName), state.stateName);
}

} // namespace

std::span<const u8> ChrCntl_MotionBankHeader_s::SharedBytes() const
{
    // A flags word of 0 means no shared bytes even when a buffer is named. ReadHeader has checked
    // the range, so the subspan needs no test here.
    if (flags == 0 || numBytesShared <= 0 || sharedBuffer.IsNull())
        return {};
    return image.bytes().subspan(sharedBuffer.address() - image.base(), static_cast<u32>(numBytesShared));
}

int ChrCntl_Motion_HookUpBankPointers(void* bank, const unsigned int size)
{
    // A bank's relocation table has the form of a character's: the same
    // all-or-nothing hook-up serves both.
    Bytes::ConsoleImage image(bank, size);
    return Character_HookUpPointers(image) ? 1 : 0;
}

namespace Jx::KZV
{

const char* MotionBank_StringAt(const Bytes::ConsoleImage& image, u32 address)
{
    return address != 0 ? image.StringAt(address) : nullptr;
}

ChrCntl_MotionBankHeader_s* MotionBank_Load(void* data, u32 size, Jx::Allocator::IAllocator* allocator)
{
    Bytes::ConsoleImage image(data, size);
    u32 version = 0;
    // The hook-up writes to the image, so it comes last: an image of another version is left as it
    // was. The version is the word at byte 4.
    if (allocator == nullptr || !image.valid() || image.size() < ChrCntl_MotionBankHeader_s::kSize ||
        !Bytes::be32(image.bytes(), 4, version) ||
        static_cast<s32>(version) != ChrCntl_MotionBankHeader_s::kVersion ||
        ChrCntl_Motion_HookUpBankPointers(data, size) == 0)
    {
        return nullptr;
    }
    ChrCntl_MotionBankHeader_s probe;
    probe.image = image;
    if (!ReadHeader(probe))
        return nullptr;
    const Jx::TagValuePair tag(Jx::kTagName, static_cast<const void*>("KZV::MotionBank"));
    void* memory = allocator->Alloc(sizeof(ChrCntl_MotionBankHeader_s), tag);
    if (memory == nullptr)
        return nullptr;
    auto* bank = new (memory) ChrCntl_MotionBankHeader_s(probe);
    bank->allocator = allocator;
    bank->stateRefs = AllocRecords<ChrCntl_StateRef_s>(allocator, bank->numStates, "KZV::MotionBank::States");
    bank->motionRefs =
        AllocRecords<ChrCntl_MotionRef_s>(allocator, bank->numMotions, "KZV::MotionBank::Motions");
    bool ok = (bank->numStates == 0 || bank->stateRefs != nullptr) &&
              (bank->numMotions == 0 || bank->motionRefs != nullptr);
    for (s32 i = 0; ok && i < bank->numStates; ++i)
        ok = ReadState(image, PointerAt(image, bank->states, i), bank->stateRefs[i]);
    for (s32 i = 0; ok && i < bank->numMotions; ++i)
        ok = ReadMotion(*bank, PointerAt(image, bank->motions, i), bank->motionRefs[i]);
    ok = ok && DecodeTreesAndRules(*bank);
    if (!ok)
    {
        // Copes with a half-built bank, as arrays and a tree store not yet made are still null.
        // The image stays hooked up.
        MotionBank_Free(bank);
        return nullptr;
    }
    // Decoded frames are keyed by their data's address: frames of a bank that
    // lay here before are not this bank's. A motion's data starts a fixed way
    // past its record, which lies in the image, so this bank's keys are the
    // image's addresses moved by that much (a record at the image's end has
    // its key past it, and a bank just before keeps its keys).
    if (AnimFrameCache* cache = AnimFrameCache::GetSingleton())
        cache->ForgetData(image.base() + ChrCntl_MotionRef_s::kDataOffset, image.size());
    return bank;
}

void MotionBank_Free(ChrCntl_MotionBankHeader_s* bank)
{
    if (bank == nullptr)
        return;
    // Copied out because the bank record is destroyed before its own memory is handed back.
    Jx::Allocator::IAllocator* allocator = bank->allocator;
    // Views that still play the bank's trees or motions let go of them first.
    std::vector<ChrCntl_AnimNode_s*> trees;
    for (s32 i = 0; bank->stateRefs != nullptr && i < bank->numStates; ++i)
        trees.push_back(bank->stateRefs[i].stateTree);
    ChrCntl_AnimView_ForgetRecords(
        trees, std::span<const ChrCntl_MotionRef_s>(bank->motionRefs,
                                                    bank->motionRefs != nullptr ? bank->numMotions : 0));
    FreeRecords(allocator, bank->stateRefs, bank->numStates);
    FreeRecords(allocator, bank->motionRefs, bank->numMotions);
    // Freed by numTransitions, the count it was allocated with, and not by numRules.
    FreeRecords(allocator, bank->rules, bank->numTransitions);
    if (bank->trees != nullptr)
    {
        bank->trees->~TreeStore();
        allocator->Free(bank->trees, sizeof(Jx::KZV::TreeStore));
    }
    bank->~ChrCntl_MotionBankHeader_s();
    allocator->Free(bank, sizeof(ChrCntl_MotionBankHeader_s));
}

ChrCntl_MotionRef_s* MotionBank_FindMotion(const ChrCntl_MotionBankHeader_s* bank, u32 address)
{
    if (bank == nullptr)
        return nullptr;
    for (s32 i = 0; i < bank->numMotions; ++i)
    {
        if (bank->motionRefs[i].address == address)
            return &bank->motionRefs[i];
    }
    return nullptr;
}

} // namespace Jx::KZV

bool Character_RegisterMotionBank(ChrCntl_MotionBankHeader_s* bank, ChrCntl_ChrInfo_s* chr)
{
    if (bank == nullptr || chr == nullptr || chr->m_nameNodeHash == nullptr)
        return false;
    for (s32 i = 0; i < bank->numStates; ++i)
    {
        const ChrCntl_StateRef_s& state = bank->stateRefs[i];
        if (!Jx::KZV::Character_AddState(chr, state.stateName, state.stateTree))
        {
            // If state 3 fails, i counts down through 2, 1 and 0, taking out just the states that
            // were added.
            while (i-- > 0)
                RemoveBankState(chr, bank->stateRefs[i]);
            return false;
        }
    }
    // The block is later removed by the address of bank->rules, so the array must stay in place
    // while registered.
    if (bank->numRules > 0 &&
        (chr->transitionRulesList == nullptr ||
         !chr->transitionRulesList->AddTransitionBlock(static_cast<u32>(bank->numRules), bank->rules)))
    {
        for (s32 i = bank->numStates; i-- > 0;)
            RemoveBankState(chr, bank->stateRefs[i]);
        return false;
    }
    // Last because it reports no failure and needs no undoing. The data belongs to the bank's
    // motions, so registering a second character finds it set.
    Character_ResolveMotionBank(bank);
    return true;
}

void Character_UnregisterMotionBank(ChrCntl_MotionBankHeader_s* bank, ChrCntl_ChrInfo_s* chr)
{
    if (bank == nullptr)
        return;
    if (bank->numRules > 0 && chr != nullptr && chr->transitionRulesList != nullptr)
        chr->transitionRulesList->RemoveTransitionBlock(bank->rules);
    for (s32 i = 0; i < bank->numStates; ++i)
        RemoveBankState(chr, bank->stateRefs[i]);
    for (s32 i = 0; i < bank->numMotions; ++i)
    {
        // Resolving fills the motions in array order, so the first without data marks the end of
        // those set.
        if (Character_UnregisterCompressedData(&bank->motionRefs[i]) == 0)
            break;
    }
}

void Character_ResolveMotionBank(ChrCntl_MotionBankHeader_s* bank)
{
    if (bank == nullptr)
        return;
    for (s32 i = 0; i < bank->numMotions; ++i)
    {
        ChrCntl_MotionRef_s& motionRef = bank->motionRefs[i];
        if (motionRef.motion.compressedData != 0)
            return;
        // The codec is the low half of the word: 0x00030000 has codec 0 and is laid out as SKA.
        if (motionRef.motion.Codec() == CHRCNTL_CODEC_SKA)
            PrepareSka(*bank, motionRef);
        (void)Character_RegisterCompressedData(&motionRef);
    }
}

int Character_RegisterCompressedData(ChrCntl_MotionRef_s* motionRef)
{
    if (motionRef == nullptr || motionRef->bank == nullptr || motionRef->motion.compressedData != 0)
        return 0;
    const Bytes::ConsoleImage& image = motionRef->bank->image;
    // For a 52-byte record at offset 0x100 of a 0x134-byte image, the data would start at 0x140,
    // past the end, and the clamp gives an empty span. The motion still counts as registered,
    // because compressedData is the mark and not data.
    const u32 at = motionRef->address - image.base() + ChrCntl_MotionRef_s::kDataOffset;
    motionRef->motion.compressedData = motionRef->address + ChrCntl_MotionRef_s::kDataOffset;
    motionRef->motion.data = image.bytes().subspan(std::min(at, image.size()));
    return 1;
}

int Character_UnregisterCompressedData(ChrCntl_MotionRef_s* motionRef)
{
    if (motionRef == nullptr || motionRef->motion.compressedData == 0)
        return 0;
    // The SKA layout and its refused flag stay as they are; the next resolve makes them anew.
    motionRef->motion.compressedData = 0;
    motionRef->motion.data = {};
    return 1;
}

ChrCntl_Motion_s* ChrCntl_Motion_FromRef(ChrCntl_MotionRef_s* motionRef)
{
    return motionRef != nullptr ? &motionRef->motion : nullptr;
}

int ChrCntl_Motion_ModelIndex(ChrCntl_MotionRef_s* motionRef)
{
    return motionRef != nullptr ? motionRef->motion.modelIndex : 0;
}

f32 ChrCntl_Motion_NumDataFrames(const ChrCntl_MotionRef_s* motionRef)
{
    // This is the stored count even when the SKA data was refused, as PrepareSka leaves numFrames
    // alone.
    return motionRef != nullptr ? static_cast<f32>(motionRef->motion.numFrames) : 0.0f;
}
