/*
 * Describes the action opcodes and converts action streams in place between their stored and
 * running forms. One opcode table gives every code its name and operand form, and the form decides
 * how many bytes the walk steps over and which fields it changes. Resolving turns image offsets
 * into addresses and constant indexes into live values; unresolving turns both back and gives up
 * the values. Both directions share one walker, told apart by whether a constant file is present,
 * and both advance the caller's constant counter for every item.
 */
#include "uiruntime/Movie/KyvActionStream.h"

#include <cstring>

#include "foundation/core/ByteReader.h"
#include "platform/os/OSMemory.h"
#include "uiruntime/KyvValue/KyvPrimitives.h"
#include "uiruntime/Movie/KyvMovieLayout.h"
#include "uiruntime/String/StringPool.h"

namespace
{

// One row of the opcode list. The operand form is what keeps the walk in step: a wrong one makes
// it read operand bytes as opcodes.
struct OpcodeInfo
{
    u8 code;
    const char* name;
    KyvOperand operand;
};

// The form must be taken from this list and not from the code's range: 0x9A and 0x9E lie among the
// codes with records yet carry none, and 0x77 lies among the plain ones yet has four inline bytes.
constexpr OpcodeInfo kOpcodes[] = {
    {0x00, "End", KyvOperand::None},
    {0x04, "NextFrame", KyvOperand::None},
    {0x05, "PrevFrame", KyvOperand::None},
    {0x06, "Play", KyvOperand::None},
    {0x07, "Stop", KyvOperand::None},
    {0x08, "ToggleQuality", KyvOperand::None},
    {0x09, "StopSounds", KyvOperand::None},
    {0x0A, "Add", KyvOperand::None},
    {0x0B, "Subtract", KyvOperand::None},
    {0x0C, "Multiply", KyvOperand::None},
    {0x0D, "Divide", KyvOperand::None},
    {0x0E, "Equals", KyvOperand::None},
    {0x0F, "LessThan", KyvOperand::None},
    {0x10, "And", KyvOperand::None},
    {0x11, "Or", KyvOperand::None},
    {0x12, "Not", KyvOperand::None},
    {0x13, "StringEquals", KyvOperand::None},
    {0x14, "StringLength", KyvOperand::None},
    {0x15, "SubString", KyvOperand::None},
    {0x17, "Pop", KyvOperand::None},
    {0x18, "ToInteger", KyvOperand::None},
    {0x1C, "GetVariable", KyvOperand::None},
    {0x1D, "SetVariable", KyvOperand::None},
    {0x20, "SetTarget2", KyvOperand::None},
    {0x21, "StringAdd", KyvOperand::None},
    {0x22, "GetProperty", KyvOperand::None},
    {0x23, "SetProperty", KyvOperand::None},
    {0x24, "CloneSprite", KyvOperand::None},
    {0x25, "RemoveSprite", KyvOperand::None},
    {0x26, "Trace", KyvOperand::None},
    {0x27, "StartDragMovie", KyvOperand::None},
    {0x28, "StopDragMovie", KyvOperand::None},
    {0x29, "StringLessThan", KyvOperand::None},
    {0x2A, "Throw", KyvOperand::None},
    {0x2B, "CastOp", KyvOperand::None},
    {0x2C, "ImplementsOp", KyvOperand::None},
    {0x30, "Random", KyvOperand::None},
    {0x31, "MBLength", KyvOperand::None},
    {0x32, "CharToAscii", KyvOperand::None},
    {0x33, "AsciiToChar", KyvOperand::None},
    {0x34, "GetTimer", KyvOperand::None},
    {0x35, "MBSubString", KyvOperand::None},
    {0x36, "MBCharToAscii", KyvOperand::None},
    {0x37, "MBAsciiToChar", KyvOperand::None},
    {0x3A, "Delete", KyvOperand::None},
    {0x3B, "Delete2", KyvOperand::None},
    {0x3C, "DefineLocal", KyvOperand::None},
    {0x3D, "CallFunction", KyvOperand::None},
    {0x3E, "Return", KyvOperand::None},
    {0x3F, "Modulo", KyvOperand::None},
    {0x40, "NewObject", KyvOperand::None},
    {0x41, "DefineLocal2", KyvOperand::None},
    {0x42, "InitArray", KyvOperand::None},
    {0x43, "InitObject", KyvOperand::None},
    {0x44, "TypeOf", KyvOperand::None},
    {0x45, "TargetPath", KyvOperand::None},
    {0x46, "Enumerate", KyvOperand::None},
    {0x47, "Add2", KyvOperand::None},
    {0x48, "LessThan2", KyvOperand::None},
    {0x49, "Equals2", KyvOperand::None},
    {0x4A, "ToNumber", KyvOperand::None},
    {0x4B, "ToString", KyvOperand::None},
    {0x4C, "PushDuplicate", KyvOperand::None},
    {0x4D, "StackSwap", KyvOperand::None},
    {0x4E, "GetMember", KyvOperand::None},
    {0x4F, "SetMember", KyvOperand::None},
    {0x50, "Increment", KyvOperand::None},
    {0x51, "Decrement", KyvOperand::None},
    {0x52, "CallMethod", KyvOperand::None},
    {0x53, "NewMethod", KyvOperand::None},
    {0x54, "InstanceOf", KyvOperand::None},
    {0x55, "Enumerate2", KyvOperand::None},
    {0x56, "PushThis", KyvOperand::None},
    {0x58, "PushGlobal", KyvOperand::None},
    {0x59, "Push0", KyvOperand::None},
    {0x5A, "Push1", KyvOperand::None},
    {0x5B, "CallFuncAndPop", KyvOperand::None},
    {0x5C, "CallFuncSetVar", KyvOperand::None},
    {0x5D, "CallMethodPop", KyvOperand::None},
    {0x5E, "CallMethodSetVar", KyvOperand::None},
    {0x60, "BitAnd", KyvOperand::None},
    {0x61, "BitOr", KyvOperand::None},
    {0x62, "BitXor", KyvOperand::None},
    {0x63, "BitLShift", KyvOperand::None},
    {0x64, "BitRShift", KyvOperand::None},
    {0x65, "BitURShift", KyvOperand::None},
    {0x66, "StrictEquals", KyvOperand::None},
    {0x67, "Greater", KyvOperand::None},
    {0x69, "Extends", KyvOperand::None},
    {0x70, "PushThisVariable", KyvOperand::None},
    {0x71, "PushGlobalVariable", KyvOperand::None},
    {0x72, "PushZeroSetVar", KyvOperand::None},
    {0x73, "PushTrue", KyvOperand::None},
    {0x74, "PushFalse", KyvOperand::None},
    {0x75, "PushNULL", KyvOperand::None},
    {0x76, "PushUndefined", KyvOperand::None},
    {0x77, "TraceStart", KyvOperand::Inline4},
    {0x81, "GotoFrame", KyvOperand::Record},
    {0x83, "GetUrl", KyvOperand::RecordUrl},
    {0x87, "StoreRegister", KyvOperand::Record},
    {0x88, "DefineDictionary", KyvOperand::RecordItems},
    {0x8A, "WaitForFrame", KyvOperand::None},
    {0x8B, "SetTarget", KyvOperand::RecordString},
    {0x8C, "GotoLabel", KyvOperand::RecordString},
    {0x8E, "DefineFunction2", KyvOperand::RecordFunction2},
    {0x8F, "Try", KyvOperand::RecordTry},
    {0x94, "With", KyvOperand::RecordWith},
    {0x96, "Push", KyvOperand::RecordItems},
    {0x99, "BranchAlways", KyvOperand::Record},
    {0x9A, "GetUrl2", KyvOperand::None},
    {0x9B, "DefineFunction", KyvOperand::RecordFunction},
    {0x9D, "BranchIfTrue", KyvOperand::Record},
    {0x9E, "CallFrame", KyvOperand::None},
    {0x9F, "GotoFrame2", KyvOperand::Record},
    {0xA1, "PushString", KyvOperand::RecordString},
    {0xA2, "PushStringDictByte", KyvOperand::Inline1},
    {0xA3, "PushStringDictWord", KyvOperand::Inline2},
    {0xA4, "PushStringGetVar", KyvOperand::RecordString},
    {0xA5, "PushStringGetMember", KyvOperand::RecordString},
    {0xA6, "PushStringSetVar", KyvOperand::RecordString},
    {0xA7, "PushStringSetMember", KyvOperand::RecordString},
    {0xAE, "StringDictByteGetVar", KyvOperand::Inline1},
    {0xAF, "StringDictByteGetMember", KyvOperand::Inline1},
    {0xB0, "DictCallFuncPop", KyvOperand::Inline1},
    {0xB1, "DictCallFuncSetVar", KyvOperand::Inline1},
    {0xB2, "DictCallMethodPop", KyvOperand::Inline1},
    {0xB3, "DictCallMethodSetVar", KyvOperand::Inline1},
    {0xB4, "PushFloat", KyvOperand::Inline4},
    {0xB5, "PushByte", KyvOperand::Inline1},
    {0xB6, "PushWord", KyvOperand::Inline2},
    {0xB7, "PushDWord", KyvOperand::Inline4},
    {0xB8, "BranchIfFalse", KyvOperand::Record},
    {0xB9, "PushRegister", KyvOperand::Inline1},
};

// Spreads the list over all 256 codes at compile time, so a lookup is a single index. A code that
// isn't listed keeps a null name and the operand form whose value is zero.
struct Table
{
    const char* names[256] = {};
    KyvOperand operands[256] = {};
    constexpr Table()
    {
        for (const OpcodeInfo& o : kOpcodes)
        {
            names[o.code] = o.name;
            operands[o.code] = o.operand;
        }
    }
};
constexpr Table kTable;

// The in-place walk of _parseStream. constFile empty: unresolve.
class StreamWalk
{
public:
    // Only a reference to the image and the counter pointer are kept, so both must outlive the
    // walk.
    StreamWalk(const KyvStreamImage& img, long* counter) : m_Img(img), m_pCounter(counter) {}

    // Steps through the stream in address order and follows no branch, so function bodies and
    // skipped code are converted as well. It ends at the end opcode, at the end of the image or at
    // a record that doesn't fit.
    void Run(u32 pos)
    {
        const bool resolving = Resolving();
        if (resolving)
            KyvReleaseDeferredValues();
        const u32 size = static_cast<u32>(m_Img.image.size());
        while (pos < size)
        {
            const u8 op = m_Img.image[pos++];
            if (op == KyvStream::kEnd)
                return;
            const KyvOperand form = KyvOperandOf(op);
            // Inline operands follow the opcode directly, with no padding, and hold nothing to
            // convert. PushWord, for example, moves pos on by 2.
            if (const u32 n = KyvInlineSize(form))
            {
                pos += n;
                continue;
            }
            if (form == KyvOperand::None)
                continue;
            // Records start on a multiple of four counted from the start of the image. An opcode
            // at 5 leaves pos at 6, so its record is at 8, and a four-byte record puts the next
            // opcode at 12; a pos already at 8 stays there.
            const u32 rec = (pos + 3u) & ~3u;
            const u32 recSize = KyvRecordSize(form);
            // Checked before Convert, which reads the record's fields, one of them straight from
            // the image without a check of its own.
            if (!Bytes::InRange(size, rec, recSize))
                return;
            pos = rec + recSize;
            Convert(form, rec, recSize);
            if (resolving)
                KyvReleaseDeferredValues();
        }
    }

private:
    // An empty constant file is the only sign of the reverse direction, so a resolve must always
    // be given a non-empty one.
    bool Resolving() const { return !m_Img.constFile.empty(); }
    // A word outside the image reads as 0, which the reference code treats as a null reference and
    // the loops as a count of none.
    u32 Word(u32 off) const
    {
        u32 v = 0;
        return Bytes::be32(m_Img.image, off, v) ? v : 0;
    }
    // A write outside the image is dropped, so a bad offset can't change memory beyond it.
    void SetWord(u32 off, u32 v)
    {
        if (Bytes::InRange(m_Img.image.size(), off, 4))
            Bytes::StoreBE32(m_Img.image.data() + off, v);
    }
    // An offset field to an address and back; 0 stays 0.
    void Ref(u32 off)
    {
        const u32 v = Word(off);
        // With base 0x1000 a stored 0x40 becomes 0x1040 on resolving, and unresolving takes it
        // back to 0x40. Converting the same field twice would add the base twice.
        if (v != 0)
            SetWord(off, Resolving() ? v + m_Img.base : v - m_Img.base);
    }
    // The stored offset a reference field names, in either form.
    u32 OffsetOf(u32 off) const
    {
        // Must be called before Ref changes the field: it expects an offset when resolving and an
        // address when unresolving. With base 0x1000 it gives 0x40 for a stored 0x40 in the first
        // case and for 0x1040 in the second.
        const u32 v = Word(off);
        return v == 0 ? 0 : (Resolving() ? v : v - m_Img.base);
    }

    // Rewrites the reference fields of one record. Plain records, such as branches, fall to the
    // default and keep their contents, so branch operands are the same in both forms.
    void Convert(KyvOperand form, u32 rec, u32 recSize)
    {
        switch (form)
        {
        case KyvOperand::RecordString:
            Ref(rec);
            break;
        case KyvOperand::RecordUrl:
            Ref(rec);
            Ref(rec + 4);
            break;
        case KyvOperand::RecordWith:
        {
            // Distance from the record's end <-> address of the body's end.
            const u32 end = m_Img.base + rec + recSize;
            // With base 0x1000, a four-byte record at 8 ends at 0x100C, so a stored distance of
            // 0x20 becomes 0x102C. Ref can't be used, because 0 is a real distance here and must
            // be converted too.
            const u32 v = Word(rec);
            SetWord(rec, Resolving() ? end + v : v - end);
            break;
        }
        case KyvOperand::RecordItems:
            Items(rec);
            break;
        case KyvOperand::RecordFunction:
        {
            // Taken as an offset before any Ref, so the loop below finds the parameter list the
            // same way in both directions.
            const u32 params = OffsetOf(rec + KyvStream::kFuncParams);
            const u32 n = Word(rec + KyvStream::kFuncParamCount);
            Ref(rec + KyvStream::kFuncName);
            if (Resolving())
                Ref(rec + KyvStream::kFuncParams);
            // The index is widened to 64 bits for the range test: in 32 bits, 4 * 0x40000000 would
            // wrap to 0 and pass. A null list or a count larger than the image ends the loop
            // early.
            for (u32 i = 0; params && i < n && Bytes::InRange(m_Img.image.size(), params + 4ull * i, 4); ++i)
                Ref(params + 4 * i);
            if (!Resolving())
            {
                Ref(rec + KyvStream::kFuncParams);
                // Resolving leaves the two pool words as they are; unresolving overwrites them
                // whatever they hold, so no run-time contents stay in the stored form.
                SetWord(rec + KyvStream::kFuncPool, KyvStream::kPoolPlaceholder0);
                SetWord(rec + KyvStream::kFuncPool + 4, KyvStream::kPoolPlaceholder1);
            }
            break;
        }
        case KyvOperand::RecordFunction2:
        {
            const u32 params = OffsetOf(rec + KyvStream::kFunc2Params);
            const u32 n = Word(rec + KyvStream::kFunc2ParamCount);
            Ref(rec + KyvStream::kFuncName);
            if (Resolving())
                Ref(rec + KyvStream::kFunc2Params);
            // Here an entry is eight bytes and only its name field is a reference; the rest of the
            // entry is left untouched.
            for (u32 i = 0; params && i < n && Bytes::InRange(m_Img.image.size(), params + 8ull * i, 8); ++i)
                Ref(params + 8 * i + KyvStream::kRegisterParamName);
            if (!Resolving())
            {
                Ref(rec + KyvStream::kFunc2Params);
                SetWord(rec + KyvStream::kFunc2Pool, KyvStream::kPoolPlaceholder0);
                SetWord(rec + KyvStream::kFunc2Pool + 4, KyvStream::kPoolPlaceholder1);
            }
            break;
        }
        case KyvOperand::RecordTry:
            // With the register flag set the field doesn't hold a name offset, and adding the base
            // would spoil it.
            if ((m_Img.image[rec + KyvStream::kTryFlags] & KyvStream::kTryCatchInRegister) == 0)
                Ref(rec + KyvStream::kTryCaughtName);
            break;
        default:
            break;
        }
    }

    // Converts the constant list of a Push or DefineDictionary record. Each slot holds an index
    // into the constant file when stored and the address of a value when resolved.
    void Items(u32 rec)
    {
        // The count is signed, so one with the top bit set is negative and the loop doesn't run.
        const s32 n = static_cast<s32>(Word(rec));
        const u32 items = OffsetOf(rec + 4);
        if (Resolving())
            Ref(rec + 4);
        for (s32 i = 0; items && i < n && Bytes::InRange(m_Img.image.size(), items + 4ull * i, 4); ++i)
        {
            const u32 slot = items + 4 * static_cast<u32>(i);
            if (Resolving())
            {
                // Resolving only counts here. The index that selects the constant comes from the
                // slot itself.
                ++*m_pCounter;
                KyvValue* v = MakeConstant(Word(slot));
                // The slot owns the value's reference until the stream is unresolved. A constant
                // that can't be made leaves 0, which the reverse walk skips when it gives values
                // back.
                SetWord(slot, v ? OSHostToConsole(v) : 0);
                // Long lists drain the deferred values at items 0, 16, 32 and so on, so they don't
                // pile up until the record is done.
                if (i % 16 == 0)
                    KyvReleaseDeferredValues();
            }
            else
            {
                if (const u32 a = Word(slot))
                {
                    KyvValue* v = static_cast<KyvValue*>(OSConsoleToHost(a));
                    // The value goes back the way it came: strings were taken from the pool, and
                    // the other kinds carry the reference added by MakeConstant.
                    if (v->isString())
                        StringPool::RemoveFromPool(static_cast<KyvString*>(v));
                    else
                        v->Release();
                }
                // The value doesn't carry its old index, so slots are numbered anew: a counter at
                // 5 gives three items 5, 6 and 7. This restores the stored indexes only when
                // constants are numbered in walk order and the counter starts at the matching
                // value. An empty slot uses up a number too.
                SetWord(slot, static_cast<u32>(*m_pCounter));
                ++*m_pCounter;
            }
        }
        if (!Resolving())
            Ref(rec + 4);
    }

    // Entries are eight bytes, a kind and then a word. With the entries at 0x20, index 3 has its
    // kind at 0x38 and its word at 0x3C. An index beyond the file, or an unknown kind, gives null.
    KyvValue* MakeConstant(u32 index) const
    {
        const std::span<const u8> cf = m_Img.constFile;
        u32 entries = 0, kind = 0, word = 0;
        if (!Bytes::be32(cf, KyvLayout::kConstEntries, entries) ||
            !Bytes::be32(cf, entries + 8ull * index, kind) ||
            !Bytes::be32(cf, entries + 8ull * index + 4, word))
            return nullptr;
        KyvValue* v = nullptr;
        switch (kind)
        {
        case KyvLayout::kConstString:
        {
            if (word >= cf.size())
                return nullptr;
            const u8* s = cf.data() + word;
            // The pool is given no length, so a string must have its terminator inside the file;
            // without one, reading it would run past the end.
            if (!std::memchr(s, 0, cf.size() - word))
                return nullptr;
            return StringPool::GetFromPool(reinterpret_cast<const char*>(s));
        }
        case KyvLayout::kConstFloat:
        {
            const f32 f = Bytes::BitsToFloat(word);
            // A zero float is made an integer 0. Negative zero compares equal to 0.0f, so it takes
            // this path too and loses its sign.
            v = f == 0.0f ? static_cast<KyvValue*>(KyvInteger::Create(0)) : KyvFloat::Create(f);
            break;
        }
        case KyvLayout::kConstInteger:
            v = KyvInteger::Create(static_cast<s32>(word));
            break;
        case KyvLayout::kConstLookup:
            v = KyvLookup::Create(static_cast<long>(word));
            break;
        case KyvLayout::kConstBoolean:
            v = KyvBoolean::Create(word != 0);
            break;
        case KyvLayout::kConstRegister:
            v = KyvRegister::Create(static_cast<long>(word));
            break;
        case KyvLayout::kConstNone:
            // This is the shared singleton and not a new value, so the reference added below
            // balances the Release on unresolving.
            v = gpUndefinedValue;
            break;
        default:
            return nullptr;
        }
        // Keeps the value alive when the deferred values are released during the walk. Strings
        // have already returned above and don't get this extra reference.
        if (v)
            v->AddRef();
        return v;
    }

    const KyvStreamImage& m_Img;
    long* m_pCounter;
};

} // namespace

bool KyvStream::IsBranch(u8 opcode)
{
    return opcode == kBranchAlways || opcode == kBranchIfTrue || opcode == kBranchIfFalse;
}

// The table has an entry for each value a byte can hold, so no range check is needed.
KyvOperand KyvOperandOf(u8 opcode)
{
    return kTable.operands[opcode];
}

// Gives 0 for inline forms as well as for none, which is why the walk tests KyvInlineSize first.
u32 KyvRecordSize(KyvOperand operand)
{
    switch (operand)
    {
    case KyvOperand::Record:
    case KyvOperand::RecordString:
    case KyvOperand::RecordWith:
        return 4;
    case KyvOperand::RecordUrl:
    case KyvOperand::RecordItems:
        return 8;
    case KyvOperand::RecordFunction:
        return 24;
    case KyvOperand::RecordFunction2:
        return 28;
    case KyvOperand::RecordTry:
        return 20;
    default:
        return 0;
    }
}

// A result of 0 also means the form isn't inline, and the walk relies on that to go on to the
// record forms.
u32 KyvInlineSize(KyvOperand operand)
{
    switch (operand)
    {
    case KyvOperand::Inline1:
        return 1;
    case KyvOperand::Inline2:
        return 2;
    case KyvOperand::Inline4:
        return 4;
    default:
        return 0;
    }
}

// Null for a code that isn't in the list, so callers must test before printing it.
const char* KyvOpcodeName(u8 opcode)
{
    return kTable.names[opcode];
}

// Compares exact, case-sensitive names one by one. Code 0 is a valid answer, for End, so failure
// has to be tested as -1 and not as zero.
int KyvOpcodeByName(std::string_view name)
{
    for (const OpcodeInfo& o : kOpcodes)
        if (name == o.name)
            return o.code;
    return -1;
}

// The image needs its constant file here: with an empty one the same call would walk the stream in
// the reverse direction.
void resolveStream(const KyvStreamImage& img, u32 stream, long* pnCurrentConstantIndex)
{
    StreamWalk(img, pnCurrentConstantIndex).Run(stream);
}

void unresolveStream(const KyvStreamImage& img, u32 stream, long* pnCurrentConstantIndex)
{
    // Only the description is copied, and the walk still writes to the caller's image bytes.
    // Clearing the copy's constant file selects the reverse direction without touching the
    // caller's own description.
    KyvStreamImage stored = img;
    stored.constFile = {};
    StreamWalk(stored, pnCurrentConstantIndex).Run(stream);
}
