// Action streams: the operand table and the stored <-> run-time conversion.
//
// A stream is a run of instructions, each an opcode byte and an operand whose
// form the opcode alone fixes (KyvOperandOf). Aligned records start at the
// next multiple of 4 of the image offset; function and try records are
// followed by their bodies, which the walk steps through in line. One table
// serves the validator, the resolver, the interpreter and the assembler.
//
// resolveStream and unresolveStream work in place on a validated image (the
// validator has proved every operand, record and constant index sound); they
// still stop at the image's end rather than read past it.
#pragma once

#include <span>
#include <string_view>

#include "platform/os/OSTypes.h"

enum class KyvOperand : u8
{
    None,
    Inline1,
    Inline2,
    Inline4,
    Record,          // aligned 4-byte record, no reference
    RecordString,    // aligned 4-byte record holding one string reference
    RecordWith,      // aligned 4-byte record: distance to the end of the with-body
    RecordUrl,       // aligned 8-byte record, two string references
    RecordItems,     // aligned 8-byte record: item count, item array
    RecordFunction,  // aligned 24-byte record, body follows
    RecordFunction2, // aligned 28-byte record, body follows
    RecordTry,       // aligned 20-byte record, three bodies follow
};

namespace KyvStream
{
inline constexpr u8 kEnd = 0x00;
inline constexpr u8 kTraceStart = 0x77;
inline constexpr u8 kGetUrl = 0x83;
inline constexpr u8 kDefineDictionary = 0x88;
inline constexpr u8 kDefineFunction2 = 0x8E;
inline constexpr u8 kTry = 0x8F;
inline constexpr u8 kWith = 0x94;
inline constexpr u8 kPush = 0x96;
inline constexpr u8 kBranchAlways = 0x99;
inline constexpr u8 kDefineFunction = 0x9B;
inline constexpr u8 kBranchIfTrue = 0x9D;
inline constexpr u8 kBranchIfFalse = 0xB8;
inline constexpr u8 kLastOpcode = 0xB9;
inline constexpr u32 kPoolPlaceholder0 = 0x98765432u;
inline constexpr u32 kPoolPlaceholder1 = 0x12345678u;

// Field offsets inside the records.
inline constexpr u32 kFuncName = 0;
inline constexpr u32 kFuncParamCount = 4;
inline constexpr u32 kFuncParams = 8;
inline constexpr u32 kFuncCodeSize = 12;
inline constexpr u32 kFuncPool = 16;
inline constexpr u32 kFunc2ParamCount = 4;
inline constexpr u32 kFunc2Params = 12;
inline constexpr u32 kFunc2CodeSize = 16;
inline constexpr u32 kFunc2Pool = 20;
inline constexpr u32 kRegisterParamSize = 8;
inline constexpr u32 kRegisterParamName = 4;
inline constexpr u32 kTryFlags = 12;
inline constexpr u32 kTryCaughtName = 16;
inline constexpr u8 kTryCatchInRegister = 0x04;

bool IsBranch(u8 opcode);
} // namespace KyvStream

KyvOperand KyvOperandOf(u8 opcode);
// Byte size of an operand record (0 for the inline and empty forms).
u32 KyvRecordSize(KyvOperand operand);
// Byte size of an inline operand (0 for records and none).
u32 KyvInlineSize(KyvOperand operand);
// The opcode's name ("Push", "BranchIfFalse"), or null for an empty entry.
const char* KyvOpcodeName(u8 opcode);
// The opcode named so, or -1.
int KyvOpcodeByName(std::string_view name);

// An image being converted: its bytes, its console base address and the
// constant file (stored form, needed only while resolving).
struct KyvStreamImage
{
    std::span<u8> image;
    u32 base = 0;
    std::span<const u8> constFile;
};

// Converts the stored stream at image offset stream to run-time form. Each
// constant item becomes a value (one extra reference, pooled strings through
// the string pool); *pnCurrentConstantIndex counts the items across the movie.
void resolveStream(const KyvStreamImage& img, u32 stream, long* pnCurrentConstantIndex);
// The inverse: releases the values, numbers the items in stream order from
// *pnCurrentConstantIndex and writes the constant-pool placeholders back.
void unresolveStream(const KyvStreamImage& img, u32 stream, long* pnCurrentConstantIndex);
