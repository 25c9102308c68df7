// The opcode handlers and the helpers they share (interpreter files only).
#pragma once

#include <cstdint>

#include "uiruntime/KyvActionInterpreter.h"
#include "uiruntime/KyvValue/KyvPrimitives.h"

using KyvCtx = KyvActionInterpreter::LocalContextT;
using KyvIn = KyvActionInterpreter;

// KYV_HANDLER(Add) expands to void Op_Add(KyvIn& in, KyvCtx& ctx). It ends without a semicolon, so
// the same macro heads a definition with a body or, followed by a semicolon, makes a declaration.
// Handler bodies use the names in and ctx exactly as they are spelled here.
#define KYV_HANDLER(name) void Op_##name(KyvIn& in, KyvCtx& ctx)

// Operand readers: the next 4-aligned record (advancing past it) and inline
// big-endian operands.
inline const u8* KyvAlignedRecord(KyvCtx& ctx, u32 size)
{
    // The rounding works on the real memory address, not on an offset from the start of the
    // bytecode, so the padding skipped depends on where the code was loaded.
    const auto p = reinterpret_cast<std::uintptr_t>(ctx.pInstruction);
    // Adds 0 to 3 padding bytes. From address 0x1001, (0x1001 + 3) & ~3 gives 0x1004, so 3 bytes
    // are skipped; from 0x1004 the result is 0x1004 again and nothing is skipped.
    const u8* rec = ctx.pInstruction + (((p + 3u) & ~std::uintptr_t{3}) - p);
    // The size is added as given, without rounding: a record of 8 bytes at 0x1004 leaves the
    // pointer at 0x100C, while one of 6 leaves it at 0x100A, and the next call aligns again. Size
    // has to cover the whole record, or the next read starts inside it.
    ctx.pInstruction = rec + size;
    return rec;
}
inline u8 KyvInline1(KyvCtx& ctx)
{
    // Moves the pointer, not the byte: the old position is read and the instruction pointer ends
    // one further. No end of code is known here, so the caller must be sure an operand byte is
    // left.
    return *ctx.pInstruction++;
}
inline u16 KyvInline2(KyvCtx& ctx)
{
    // Built byte by byte, so the operand may start at any address. Bytes 0x12 0x34 give 0x1234;
    // each byte is widened to int before the shift, so the high half is kept.
    const u16 v = static_cast<u16>((ctx.pInstruction[0] << 8) | ctx.pInstruction[1]);
    ctx.pInstruction += 2;
    return v;
}
inline u32 KyvInline4(KyvCtx& ctx)
{
    // The pointer is passed on as it stands, without the rounding that KyvAlignedRecord does,
    // because inline operands follow the preceding byte directly.
    const u32 v = KyvRecordWord(ctx.pInstruction);
    ctx.pInstruction += 4;
    return v;
}

// The value a stack slot must not lose while handlers work on it.
class KyvHeld
{
public:
    // Dereferences v at once, so it must not be null. The added reference belongs to this object:
    // a value with one reference goes to two here, and is still alive at one if its stack slot
    // gives up its own.
    explicit KyvHeld(KyvValue* v) : m_p(v) { m_p->AddRef(); }
    // Runs at the end of the scope, on early returns too, and may drop the last reference.
    // Pointers obtained from get() must not be used after that unless another reference exists.
    ~KyvHeld() { m_p->Release(); }
    // A copy would hold the same pointer without its own AddRef, and the two destructors would
    // then release one reference twice. Declaring these also leaves the class without implicit
    // moves.
    KyvHeld(const KyvHeld&) = delete;
    KyvHeld& operator=(const KyvHeld&) = delete;
    // Lends the pointer without adding a reference; a caller that stores it for longer has to take
    // its own.
    KyvValue* get() const { return m_p; }

private:
    // Set once by the constructor and never reseated, so the Release always matches the AddRef on
    // the same value.
    KyvValue* m_p;
};

// Replaces the top n values by v (a new value: null aborts for memory).
bool KyvReplaceTop(KyvIn& in, s32 n, KyvValue* v);
// Pool item n (undefined, reported, when out of range).
KyvValue* KyvPoolItem(KyvIn& in, s32 n);
// Flushes the deferred-release vector when the value stack is empty.
void KyvFlushIfEmpty(KyvIn& in);
// A value's text (strings directly, others converted into buf).
const JxStringC& KyvTextOf(const KyvValue* v, JxStringC& buf);

// A name that needs no path walk (no byte below "0", no ":").
bool KyvIsSimpleName(const JxStringC& name);

// Calls and the call-and-set forms.
void KyvDoCallFunction(KyvIn& in, KyvCtx& ctx);
// These helpers take the same two parameters as an Op_ handler, so a handler can pass its own in
// and ctx straight on and then run a further step.
void KyvDoCallMethod(KyvIn& in, KyvCtx& ctx);
// Returns nothing, so the signature gives a caller that chains steps no success flag to test.
void KyvDoSetVariable(KyvIn& in, KyvCtx& ctx);
void KyvDoGetMember(KyvIn& in, KyvCtx& ctx);
void KyvDoSetMember(KyvIn& in, KyvCtx& ctx);

// clang-format off
#define KYV_OPCODES(X) \
    X(0x00, End) X(0x08, Nop) X(0x09, Nop) X(0x29, Nop) X(0x31, Nop) X(0x32, Nop) X(0x35, Nop) \
    X(0x36, Nop) X(0x37, Nop) X(0x65, Nop) X(0x8A, Nop) X(0x0A, Add) X(0x0B, Subtract) \
    X(0x0C, Multiply) X(0x0D, Divide) X(0x0E, Equals) X(0x0F, LessThan) X(0x10, And) X(0x11, Or) \
    X(0x12, Not) X(0x13, StringEquals) X(0x14, StringLength) X(0x15, SubString) X(0x17, Pop) \
    X(0x18, ToInteger) X(0x1C, GetVariable) X(0x1D, SetVariable) X(0x20, SetTarget2) \
    X(0x21, StringAdd) X(0x22, GetProperty) X(0x23, SetProperty) X(0x26, Trace) X(0x2A, Throw) \
    X(0x30, Random) X(0x33, AsciiToChar) X(0x34, GetTimer) X(0x3A, Delete) X(0x3B, Delete2) \
    X(0x3C, DefineLocal) X(0x3D, CallFunction) X(0x3E, Return) X(0x3F, Modulo) X(0x41, DefineLocal2) \
    X(0x44, TypeOf) X(0x45, TargetPath) X(0x47, Add2) X(0x48, LessThan2) X(0x49, Equals2) \
    X(0x4A, ToNumber) X(0x4B, ToString) X(0x4C, PushDuplicate) X(0x4D, StackSwap) X(0x4E, GetMember) \
    X(0x4F, SetMember) X(0x50, Increment) X(0x51, Decrement) X(0x52, CallMethod) X(0x56, PushThis) \
    X(0x58, PushGlobal) X(0x59, Push0) X(0x5A, Push1) X(0x5B, CallFuncAndPop) \
    X(0x5C, CallFuncSetVar) X(0x5D, CallMethodPop) X(0x5E, CallMethodSetVar) X(0x60, BitAnd) \
    X(0x61, BitOr) X(0x62, BitXor) X(0x63, BitLShift) X(0x64, BitRShift) X(0x66, StrictEquals) \
    X(0x67, Greater) X(0x70, PushThisVariable) X(0x71, PushGlobalVariable) X(0x72, PushZeroSetVar) \
    X(0x73, PushTrue) X(0x74, PushFalse) X(0x75, PushUndefined) X(0x76, PushUndefined) \
    X(0x77, TraceStart) X(0x87, StoreRegister) X(0x88, DefineDictionary) X(0x8B, SetTarget) \
    X(0x8E, DefineFunction2) X(0x8F, Try) X(0x94, With) X(0x96, Push) X(0x99, BranchAlways) \
    X(0x9B, DefineFunction) X(0x9D, BranchIfTrue) X(0xA1, PushString) X(0xA2, PushStringDictByte) \
    X(0xA3, PushStringDictWord) X(0xA4, PushStringGetVar) X(0xA5, PushStringGetMember) \
    X(0xA6, PushStringSetVar) X(0xA7, PushStringSetMember) X(0xAE, StringDictByteGetVar) \
    X(0xAF, StringDictByteGetMember) X(0xB0, DictCallFuncPop) X(0xB1, DictCallFuncSetVar) \
    X(0xB2, DictCallMethodPop) X(0xB3, DictCallMethodSetVar) X(0xB4, PushFloat) X(0xB5, PushByte) \
    X(0xB6, PushWord) X(0xB7, PushDWord) X(0xB8, BranchIfFalse) X(0xB9, PushRegister)

// Object creation and classes (KyvActionObjects.cpp), global functions and
// URL actions, clip control.
#define KYV_OBJECT_AND_CLIP_OPCODES(X)                                                                       \
    X(0x2B, CastOp)                                                                                          \
    X(0x2C, ImplementsOp)                                                                                    \
    X(0x40, NewObject)                                                                                       \
    X(0x42, InitArray)                                                                                       \
    X(0x43, InitObject)                                                                                      \
    X(0x46, Enumerate)                                                                                       \
    X(0x53, NewMethod)                                                                                       \
    X(0x54, InstanceOf)                                                                                      \
    X(0x55, Enumerate2)                                                                                      \
    X(0x69, Extends)                                                                                         \
    X(0x83, GetUrl)                                                                                          \
    X(0x9A, GetUrl2)                                                                                         \
    X(0x04, NextFrame)                                                                                       \
    X(0x05, PrevFrame)                                                                                       \
    X(0x06, Play)                                                                                            \
    X(0x07, Stop)                                                                                            \
    X(0x24, CloneSprite)                                                                                     \
    X(0x25, RemoveSprite)                                                                                    \
    X(0x27, StartDragMovie)                                                                                  \
    X(0x28, StopDragMovie)                                                                                   \
    X(0x81, GotoFrame)                                                                                       \
    X(0x8C, GotoLabel)                                                                                       \
    X(0x9E, CallFrame)                                                                                       \
    X(0x9F, GotoFrame2)

// clang-format on

// Redeclaring a handler listed twice is harmless.
#define KYV_DECLARE(code, name) KYV_HANDLER(name);
// Each X(code, name) row turns into one declaration and the code is dropped here: X(0x0A, Add)
// becomes void Op_Add(KyvIn& in, KyvCtx& ctx). Several codes may share a handler, as 0x75 and 0x76
// do with PushUndefined. A row added to either list is declared without further edits, but its
// name must match the one given to KYV_HANDLER at the definition.
KYV_OPCODES(KYV_DECLARE)
KYV_OBJECT_AND_CLIP_OPCODES(KYV_DECLARE)
#undef KYV_DECLARE
