// Motion banks: the states, motions and transition rules of one character.
//
// A bank reaches the runtime as a big-endian image (a bank asset past the
// loader's 16-byte record) used where it lies. Hooking it up turns its stored
// offsets into console addresses once, from its relocation table; reading it
// checks every count and offset against the image and builds the runtime's
// records of its states and motions beside it (the image itself is only ever
// written by the hook-up). Registering a bank with a character links its
// states into the character's state table and points each motion at its codec
// data, which starts 64 bytes into the motion's record (SKA data is laid out
// first). Main thread only.
#pragma once

#include <span>

#include "charanim/src/AnimTreeData.h"
#include "charanim/src/Character.h"
#include "charanim/src/Ska/Ska.h"
#include "foundation/core/ConsolePtr.h"
#include "foundation/memory/Allocator.h"
#include "platform/os/OSTypes.h"

// The kinds of an event parameter's value.
enum ChrCntl_EventParamTypes : s32
{
    CHRCNTL_EVENT_PARAM_INT = 0,
    CHRCNTL_EVENT_PARAM_FLOAT = 1,
    CHRCNTL_EVENT_PARAM_STRING = 2,
    CHRCNTL_EVENT_PARAM_ENUM = 3,
};

// One parameter of an event (8 bytes in the image): its kind and its value
// (a string's where it lies, null when it does not end inside the image).
struct ChrCntl_EventParam
{
    static constexpr u32 kSize = 8;
    s32 type = CHRCNTL_EVENT_PARAM_INT;
    u32 bits = 0; // the value as stored
    const char* string = nullptr;

    s32 AsInt() const { return static_cast<s32>(bits); }
    f32 AsFloat() const { return Bytes::BitsToFloat(bits); }
};

// An event's parameters and how it is kept from repeating: the index of the
// parameter holding its exclusion time in frames, and the view's history slot
// (0-3) it uses; negative for none.
struct ChrCntl_EventParamBlock
{
    static constexpr s32 kMaxParams = 255;
    u8 numParams = 0;
    s8 exclusionTimeIdx = -1;
    s8 exclusionHistoryIdx = -1;
    ChrCntl_EventParam params[kMaxParams];
};

// One event of a motion (16 bytes in the image), as read when it fires.
struct ChrCntl_EventInfo_s
{
    static constexpr u32 kSize = 16;
    f32 frameNum = 0.0f; // the data frame it fires at
    const char* eventName = nullptr;
    ChrCntl_EventParamBlock paramBlock;
};

// The codecs of a motion's data (the low half of its compression word).
enum ChrCntl_Codec : u32
{
    CHRCNTL_CODEC_SKA = 0,
    CHRCNTL_CODEC_TRICKY = 1,
    CHRCNTL_CODEC_NONE = 2,
    CHRCNTL_CODEC_UNCOMPRESSED = 3,
    CHRCNTL_CODEC_MORDANVEL = 4,
};

// A motion's data as the decoders read it.
struct ChrCntl_Motion_s
{
    s32 numFrames = 0;
    s32 modelIndex = 0;
    u32 compression = 0; // low half: codec; high half: frame flags
    // The console address of the codec data once registered, 0 before.
    u32 compressedData = 0;
    // The codec data, from its start to the bank image's end (empty until registered).
    std::span<const u8> data;
    // The laid-out SKA data (codec 0); unused for other codecs.
    SKA_Motion ska;
    // The SKA reader refused the data (codec 0): no frame comes of it, where a
    // motion of no frames expands nothing.
    bool skaRefused = false;

    u32 Codec() const { return compression & 0xFFFFu; }
};

// One motion record of a bank (52 bytes, on a 16-byte boundary of the image).
struct ChrCntl_MotionRef_s
{
    static constexpr u32 kSize = 52;
    // Codec data starts this far into the record.
    static constexpr u32 kDataOffset = 64;
    // SKA data is laid out from here, rounded up to 16 bytes.
    static constexpr u32 kSkaOffset = 52;

    u32 address = 0; // the record's console address in its bank
    s32 id = 0;
    s32 version = 0;
    s32 isLooping = 0;
    s32 gameMovementFlags = 0;
    s32 gameMovementBone = -1;
    s32 skeletonFilterId = 0;
    s32 animatedUVFilterId = 0;
    ChrCntl_Motion_s motion;
    s32 numEvents = 0;
    Bytes::ConsolePtr<ChrCntl_EventInfo_s> events;
    const struct ChrCntl_MotionBankHeader_s* bank = nullptr;
};

// One state of a bank: its name (inside the image, zero-terminated) and its
// tree, decoded from the root node the bank names.
struct ChrCntl_StateRef_s
{
    static constexpr u32 kSize = 8;
    const char* stateName = nullptr;
    ChrCntl_AnimNode_s* stateTree = nullptr; // null when the bank names none or it is damaged
    u32 treeAddress = 0;                     // the root's console address, 0 for none
};

// A hooked-up bank image and the runtime's records of it.
struct ChrCntl_MotionBankHeader_s
{
    static constexpr u32 kSize = 68;
    static constexpr s32 kVersion = 11;

    s32 offsetToRelocationTable = 0;
    s32 version = 0;
    u32 sourceCharNameId = 0;
    u32 chrInfoNameID[4] = {};
    s32 flags = 0;
    u32 maxInstVars = 0;
    s32 numStates = 0;
    Bytes::ConsolePtr<Jx::KZV::Word> states;
    s32 numMotions = 0;
    Bytes::ConsolePtr<Jx::KZV::Word> motions;
    s32 numTransitions = 0;
    Bytes::ConsolePtr<Jx::KZV::Word> transitions;
    s32 numBytesShared = 0;
    Bytes::ConsolePtr<Jx::KZV::Word> sharedBuffer;

    Bytes::ConsoleImage image;
    ChrCntl_StateRef_s* stateRefs = nullptr;   // numStates of them
    ChrCntl_MotionRef_s* motionRefs = nullptr; // numMotions of them
    // The decoded trees, rules and conditions; the rules that could be read
    // (numRules of the numTransitions the bank lists, in its order).
    Jx::KZV::TreeStore* trees = nullptr;
    ChrCntl_StateTransition_s** rules = nullptr;
    s32 numRules = 0;
    Jx::Allocator::IAllocator* allocator = nullptr;

    // The bytes the bank's SKA motions share, or none.
    std::span<const u8> SharedBytes() const;
};

// Relocates the bank image (`size` bytes at `bank`, in console memory) in
// place from its relocation table: 1 on success, 0 when an entry or the word it
// names lies outside the image, in which case nothing is changed. A second
// hook-up of the same image changes nothing.
int ChrCntl_Motion_HookUpBankPointers(void* bank, const unsigned int size);

namespace Jx::KZV
{

// Checks the version, hooks the image up and reads it into a record made from
// allocator. Null when the version is not 11, the hook-up fails, a count is
// negative, a state, motion or event array, a record, a state name or a tree
// root lies outside the image, a motion record is not on a 16-byte boundary,
// or the records cannot be allocated. The states' trees and the rules are
// decoded (a tree's motion leaves play the bank's own motions); a damaged
// tree or rule costs only itself (its state has no tree, the rule is left
// out), and so does every tree or rule past kMaxBankTreeRecords decoded
// records or kMaxBankDecodes trees and rules (each decoded tree holds memory
// of its own, so the count bounds what one bank can make the runtime hold).
inline constexpr std::size_t kMaxBankTreeRecords = 16384;
inline constexpr s32 kMaxBankDecodes = 2048;
ChrCntl_MotionBankHeader_s* MotionBank_Load(void* image, u32 size, Jx::Allocator::IAllocator* allocator);
// Frees the records (not the image); nothing for null.
void MotionBank_Free(ChrCntl_MotionBankHeader_s* bank);
// The zero-terminated string at the address, or null when the address is 0 or
// the string does not end inside the image.
const char* MotionBank_StringAt(const Bytes::ConsoleImage& image, u32 address);
// The bank's motion whose record lies at the console address, or null.
ChrCntl_MotionRef_s* MotionBank_FindMotion(const ChrCntl_MotionBankHeader_s* bank, u32 address);

} // namespace Jx::KZV

// Adds the bank's states to the character (in front of older states of the
// same names), resolves its motions and adds its rules to the character's
// rules as one block. False, and the character unchanged, when it has no
// state table or a state or the rules cannot be added.
bool Character_RegisterMotionBank(ChrCntl_MotionBankHeader_s* bank, ChrCntl_ChrInfo_s* chr);
// Takes the bank's rules and states out of the character (its own entries,
// so states of the same names that other banks registered stay) and
// unregisters its motions' data, stopping at the first that has none.
void Character_UnregisterMotionBank(ChrCntl_MotionBankHeader_s* bank, ChrCntl_ChrInfo_s* chr);
// Lays out each motion's SKA data and registers its codec data, in array
// order, stopping at the first motion already registered (the bank was
// resolved before). An SKA motion whose data is damaged is registered with no
// frames. Nothing for null.
void Character_ResolveMotionBank(ChrCntl_MotionBankHeader_s* bank);
// Points the motion at its codec data, or clears that: 1 when the field
// changed, 0 when it already was so (or for null).
int Character_RegisterCompressedData(ChrCntl_MotionRef_s* motionRef);
int Character_UnregisterCompressedData(ChrCntl_MotionRef_s* motionRef);

ChrCntl_Motion_s* ChrCntl_Motion_FromRef(ChrCntl_MotionRef_s* motionRef);
int ChrCntl_Motion_ModelIndex(ChrCntl_MotionRef_s* motionRef);
f32 ChrCntl_Motion_NumDataFrames(const ChrCntl_MotionRef_s* motionRef);
