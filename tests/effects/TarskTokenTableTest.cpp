/*
 * A text line is split into upper-cased arguments by the parser, and the token table then finds
 * the row with the first argument's name and writes the value at that row's offset in the record.
 * The same rows drive freeing, interpolation, adding, scaling and byte swapping, so the tests use
 * one record and one table for all of these. Tests that use the table run in a fixture that brings
 * up the small heap, because string members are stored there.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <string>
#include <vector>

#include "effects/TarskKeyTables.h"
#include "foundation/core/ElfHash.h"
#include "foundation/memory/GlobalAllocator.h"
#include "foundation/memory/TarskSmallAlloc.h"
#include "platform/os/OSMemory.h"

namespace
{

// A record of every member kind, at the offsets its table gives.
struct Record
{
    u8 mU8;
    s8 mS8;
    u16 mU16;
    s16 mS16;
    // Fills bytes 6 and 7 so that mU32 starts at 8 without hidden padding; the memcmp over whole
    // records relies on every byte being a named member.
    u16 mPad;
    u32 mU32;
    s32 mS32;
    f32 mFloat;
    u32 mFlags;
    u32 mHash;
    u32 mColour;
    // Holds a 32-bit console address, not a host pointer; it goes through OSConsoleToHost before
    // it is read.
    u32 mString;
    u32 mShape;
    f32 mVector[4];
    f32 mQuat[4];
};

// Each row gives the kind, the bit mask for flags, the offset and the name. Names are in upper
// case because the parser upper-cases a line before its member is looked up.
sTarskMemberToken s_Tokens[] = {
    {TARSK_MEMBER_U8, 0, offsetof(Record, mU8), "U8"},
    {TARSK_MEMBER_S8, 0, offsetof(Record, mS8), "S8"},
    {TARSK_MEMBER_U16, 0, offsetof(Record, mU16), "U16"},
    {TARSK_MEMBER_S16, 0, offsetof(Record, mS16), "S16"},
    {TARSK_MEMBER_U32, 0, offsetof(Record, mU32), "U32"},
    {TARSK_MEMBER_S32, 0, offsetof(Record, mS32), "S32"},
    {TARSK_MEMBER_FP32, 0, offsetof(Record, mFloat), "FLOAT"},
    {TARSK_MEMBER_FLAG, 0x1, offsetof(Record, mFlags), "DO_LIGHTING"},
    {TARSK_MEMBER_FLAG, 0x2, offsetof(Record, mFlags), "DO_FOG"},
    {TARSK_MEMBER_FLAG, 0x4, offsetof(Record, mFlags), "DO_SORT"},
    // Four rows share the word: swapping it once per row would undo itself.
    {TARSK_MEMBER_FLAG, 0x8, offsetof(Record, mFlags), "DO_CULL"},
    {TARSK_MEMBER_HASH, 0, offsetof(Record, mHash), "NAME"},
    {TARSK_MEMBER_RGBA, 0, offsetof(Record, mColour), "RGBA"},
    {TARSK_MEMBER_STRING, 0, offsetof(Record, mString), "TEXTURE"},
    {TARSK_MEMBER_U32, 0, offsetof(Record, mShape), "SHAPE", 0, &gTarskParticleShapeStrings},
    {TARSK_MEMBER_VECTOR, 0, offsetof(Record, mVector), "VECTOR"},
    {TARSK_MEMBER_QUAT, 0, offsetof(Record, mQuat), "QUAT"},
    {},
};
const cTarskTokenTable s_Table(s_Tokens);

// The arguments of a line, as strings.
std::vector<std::string> Split(const char* line)
{
    cTarskArgsParser parser;
    parser.BuildArgs(line, 0, static_cast<u32>(std::strlen(line)));
    // The strings are copied out here because the arguments belong to the parser, which ends with
    // this function.
    return {parser.mpArgs, parser.mpArgs + parser.mArgCount};
}

void Build(Record& record, const char* line)
{
    cTarskArgsParser parser;
    parser.BuildArgs(line, 0, static_cast<u32>(std::strlen(line)));
    s_Table.MemberBuild(parser, &record);
}

TEST(TarskArgsParser, SplitsLinesIntoUpperCasedArguments)
{
    using Args = std::vector<std::string>;
    EXPECT_EQ(Split("texture = \"fire 01\""), (Args{"TEXTURE", "=", "FIRE 01"}));
    EXPECT_EQ(Split("<PASS name=\"a b\">"), (Args{"<", "PASS", "NAME", "=", "A B", ">"}));
    EXPECT_EQ(Split("rgba = 1, 2,3 ,4"), (Args{"RGBA", "=", "1", "2", "3", "4"}));
    EXPECT_EQ(Split("ab\"c d"), (Args{"AB\"C", "D"})) << "a quote inside an unquoted argument";
    EXPECT_EQ(Split("{x}"), (Args{"{", "X", "}"}));
    EXPECT_EQ(Split("one\ntwo"), (Args{"ONE"})) << "the line ends";

    cTarskArgsParser parser;
    const char* text = "a\nb c\n";
    // The return value is the position to parse from next: the line "a" ends at 1, so 2 comes
    // back, and parsing from 2 takes "b c" and returns 6, the end of the text.
    EXPECT_EQ(parser.BuildArgs(text, 0, 6), 2u) << "the next line starts after the line feed";
    EXPECT_EQ(parser.BuildArgs(text, 2, 6), 6u);
    EXPECT_EQ(parser.mArgCount, 2u);

    std::string many;
    for (int i = 0; i < 40; ++i)
        many += "x ";
    EXPECT_EQ(Split(many.c_str()).size(), cTarskArgsParser::kMaxArgs);
    const std::string longLine(400, 'q');
    const std::vector<std::string> cut = Split(longLine.c_str());
    ASSERT_EQ(cut.size(), 1u);
    EXPECT_EQ(cut[0].size(), cTarskArgsParser::kTextSpace - 1) << "cut to the text space";
}

TEST(TarskArgsParser, ChunkHeadersAreCountedInTheirBlockOnly)
{
    // The count takes in a, the nested b and the lower-case c, which makes 3. The UV header is of
    // another type, and e comes after the brace that closes the block.
    const char* text = "{\n<PASS NAME = \"a\">\n{\n<PASS NAME = b>\n}\n<pass NAME = c>\n<UV NAME = d>\n}\n"
                       "<PASS NAME = e>\n";
    cTarskArgsParser parser;
    EXPECT_EQ(parser.GetChunkCount(text, 0, static_cast<u32>(std::strlen(text)), "PASS"), 3u);
    parser.BuildArgs("<PASS NAME = \"a\">", 0, 17);
    EXPECT_TRUE(parser.IsChunkHeader());
    parser.BuildArgs("PASS NAME = a", 0, 13);
    EXPECT_FALSE(parser.IsChunkHeader());
}

class TarskTokenTableTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // String members allocate from this heap, and the allocation counts checked below start
        // from a fresh one.
        ASSERT_TRUE(TarskSmallAlloc::Init(&KESTRA::GlobalAllocator::GetSingleton(), 4096, 4096));
    }
    void TearDown() override { TarskSmallAlloc::DeInit(); }
};

TEST_F(TarskTokenTableTest, MembersAreBuiltFromTheirLines)
{
    Record r{};
    // These four bits belong to no row, so they show that setting or resetting one flag keeps its
    // neighbours: 0xF0 with DO_FOG set and DO_LIGHTING set and reset again gives 0xF2.
    r.mFlags = 0xF0;
    // 300 does not fit in a byte and keeps its low eight bits: 0x12C becomes 0x2C, which is 44.
    Build(r, "U8 = 300");
    Build(r, "S16 = -2");
    Build(r, "FLOAT = 1.5");
    Build(r, "do_fog = 1");
    Build(r, "DO_LIGHTING = 1");
    Build(r, "DO_LIGHTING = 0");
    Build(r, "NAME = spark");
    Build(r, "SHAPE = ribbon_tilt");
    // A vector is accepted with three values and w stays as it was, whereas the quaternion below
    // needs all four.
    Build(r, "VECTOR = 1 2 3");
    EXPECT_EQ(r.mU8, 300 & 0xFF);
    EXPECT_EQ(r.mS16, -2);
    EXPECT_EQ(r.mFloat, 1.5f);
    EXPECT_EQ(r.mFlags, 0xF2u) << "one bit reset, another set, the rest kept";
    EXPECT_EQ(r.mHash, ELFHASH::BuildHash("SPARK", 0, 0));
    EXPECT_EQ(r.mShape, 6u);
    EXPECT_EQ(r.mVector[2], 3.0f);
    EXPECT_EQ(r.mVector[3], 0.0f);
    Build(r, "SHAPE = NOTASHAPE");
    EXPECT_EQ(r.mShape, 0u) << "an unknown name is key 0";

    // Too few values, or an unknown member, change nothing.
    const Record before = r;
    Build(r, "RGBA = 1 2 3");
    Build(r, "QUAT = 1 2 3");
    Build(r, "UNKNOWN = 5");
    Build(r, "U8 =");
    EXPECT_EQ(std::memcmp(&before, &r, sizeof r), 0);
    Build(r, "RGBA = 1 2 3 4");
    // The first value lands in the lowest byte, so 1 2 3 4 reads as 0x04030201.
    EXPECT_EQ(r.mColour, 0x04030201u);

    Build(r, "TEXTURE = \"fire 01\"");
    ASSERT_NE(r.mString, 0u);
    EXPECT_STREQ(static_cast<const char*>(OSConsoleToHost(r.mString)), "FIRE 01");
    EXPECT_EQ(TarskSmallAlloc::GetAllocCount(), 1);
    // Freeing also zeroes the member, so the record keeps no address of a block that has gone back
    // to the heap.
    s_Table.MemberFree(&r);
    EXPECT_EQ(r.mString, 0u);
    EXPECT_EQ(TarskSmallAlloc::GetAllocCount(), 0);
}

TEST_F(TarskTokenTableTest, RecordsInterpolateAddAndScaleMemberByMember)
{
    Record a{}, b{}, out{};
    a.mU8 = 0, b.mU8 = 200;
    a.mS8 = -100, b.mS8 = 100;
    a.mU16 = 1000, b.mU16 = 0;
    a.mU32 = 10, b.mU32 = 2;
    a.mFloat = 1.0f, b.mFloat = 3.0f;
    a.mHash = 7, b.mHash = 9;
    a.mVector[3] = 5.0f;
    out.mVector[3] = -1.0f;
    s_Table.Lerp(&a, &b, 0.5f, &out);
    EXPECT_EQ(out.mU8, 100);
    EXPECT_EQ(out.mU16, 500);
    EXPECT_EQ(out.mU32, 6u);
    EXPECT_EQ(out.mFloat, 2.0f);
    EXPECT_EQ(out.mHash, 7u) << "copied from the first";
    EXPECT_EQ(out.mVector[3], -1.0f) << "w is not written";
    s_Table.Lerp(&a, &b, 0.25f, &out);
    // -100 plus a quarter of the distance 200 is -50.
    EXPECT_EQ(out.mS8, -50);

    // The top channels add up to 0x101, of which the byte keeps 0x01. In the same way 250 + 10 =
    // 260 leaves 4 in the u8.
    a.mColour = 0xFF000000u, b.mColour = 0x02000000u;
    a.mU8 = 250, b.mU8 = 10;
    s_Table.Add(&a, &b, &out);
    EXPECT_EQ(out.mColour, 0x01000000u) << "no clamping";
    EXPECT_EQ(out.mU8, 4) << "wrapping";

    a.mColour = 0x80402010u;
    a.mS32 = -9;
    s_Table.Mul(&a, &out, 0.5f);
    EXPECT_EQ(out.mColour, 0x40201008u);
    // -4.5 is cut towards zero, not rounded down to -5.
    EXPECT_EQ(out.mS32, -4);
    // The products are far outside the integer members' ranges. No result is checked here, just
    // that the call returns.
    s_Table.Mul(&a, &out, 1e30f);
    s_Table.Lerp(nullptr, &b, 0.5f, &out); // nothing
}

TEST_F(TarskTokenTableTest, ByteOrderIsConvertedOnceForASharedFlagWord)
{
    Record r{};
    r.mFlags = 0x01020304u;
    r.mU16 = 0x0102;
    r.mU8 = 0x12;
    r.mFloat = std::bit_cast<f32>(0x3F800000u);
    s_Table.EndianTwiddle(&r);
    EXPECT_EQ(r.mFlags, 0x04030201u) << "four FLAG rows, one swap";
    EXPECT_EQ(r.mU16, 0x0201);
    EXPECT_EQ(r.mU8, 0x12);
    // 1.0f is 0x3F800000, and its four bytes reversed are 0x0000803F; the comparison is on bits
    // because the swapped value is no longer a meaningful float.
    EXPECT_EQ(std::bit_cast<u32>(r.mFloat), 0x0000803Fu);
}

TEST(TarskKeyTables, NamesAndKeysMatch)
{
    // GetKey goes from name to number and GetpString from number to name. The lower-case names are
    // passed in directly, without the parser's upper-casing, and still match.
    EXPECT_EQ(gTarskChunkTypeStrings.GetKey("GEOM_BEHAVIOUR"), 32u);
    EXPECT_EQ(gTarskTextureTintBlendModeStrings.GetKey("srcadddest"), 25u);
    EXPECT_STREQ(gTarskGeomWaveTypeStrings.GetpString(4), "SAWTOOTH");
    EXPECT_STREQ(gTarskLightParserTokenKeys.GetpString(10), "TARSK_LIGHT_DESCRIPTOR");
    EXPECT_NE(gTarskParticleParserForceTokens.GetpToken("vector"), nullptr);
}

} // namespace
