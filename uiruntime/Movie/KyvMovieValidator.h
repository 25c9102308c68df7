// The movie validator: decides whether a movie image and its constant file may
// be fixed up, before a single byte of either is written.
//
// Movie files are untrusted disc data. The validator walks every structure the
// fix-up, link and unresolve steps will reach, in the order they reach it:
// magics, offsets inside their file with room for their record, counts times
// sizes in 64-bit arithmetic, strings terminated inside, kinds and ids in
// range, every action stream by the resolver's own walk (operands inside,
// bodies inside their parent, with-ends on instruction boundaries of their
// body, branch targets on instruction boundaries of their function or top
// level, the walk's End at top level after everything),
// constant items numbered in stream order and of a kind that makes a value,
// and every structure the fix-up writes reached once, overlapping no other.
// An accepted pair survives resolve, link and unresolve and comes back byte
// for byte; a refused pair is left untouched, with the first reason found.
#pragma once

#include <span>

#include "platform/os/OSTypes.h"

enum class KyvMovieStatus : u8
{
    Ok,
    Misaligned,
    ImageMagic,
    ConstMagic,
    Version,
    OffsetOutside,
    CountOverflow,
    CharacterKind,
    CharacterId,
    CharacterHeader,
    UnterminatedString,
    ControlKind,
    PlaceCharacter,
    FrameTime,
    HitTestIndex,
    FilterKind,
    MainCharacter,
    Overlap,
    OperandOutside,
    BodyOutside,
    BranchTarget,
    WithEnd,
    EndInBody,
    ConstantIndex,
    ConstantKind,
    RegisterRange,
    LookupRange,
    NegativeId,
    FrameCount,
};

const char* KyvMovieStatusText(KyvMovieStatus status);

struct KyvMovieCheck
{
    KyvMovieStatus status = KyvMovieStatus::Ok;
    u32 offset = 0; // where in its file the fault was found
    bool inConstFile = false;
    bool ok() const { return status == KyvMovieStatus::Ok; }
};

// The most frames a sprite or movie timeline may have: a clip keeps the frame
// it was created on in 14 signed bits.
inline constexpr u32 kMaxTimelineFrames = 8191;

// Sizes of the arrays constant values index (the runtime's start-up sizes).
struct KyvMovieLimits
{
    u32 nRegisters = 128;
    u32 nLookups = 1024;
};

[[nodiscard]] KyvMovieCheck KyvValidateMovie(std::span<const u8> image, std::span<const u8> constFile,
                                             const KyvMovieLimits& limits = {});

// The script version the image header gives: the digit after ':' at byte 10,
// otherwise 6.
s32 KyvMovieVersionOf(std::span<const u8> image);
