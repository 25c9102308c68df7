// Filter records of place controls become objects of the filter classes in
// the placed clip's "filters" member: the fixed-point conversions, each
// kind's members, the classes a movie defines itself, and the copies the
// member hands out.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/core/ByteReader.h"
#include "platform/os/OSMemory.h"
#include "tests/uiruntime/DisplayFixture.h"
#include "uiruntime/KyvObject/KyvFilter.h"
#include "uiruntime/KyvValue/KyvPrimitives.h"
#include "uiruntime/Movie/KyvMovieLayout.h"

namespace
{

using namespace KyvLayout;
using KyvAsm::Control;
using KyvAsm::Filter;

// The words are the record's 32-bit fields in the order its kind lays them out; colours and ratios
// are passed for the gradient kinds only.
Filter F(u32 kind, std::vector<u32> words, std::vector<u32> colours = {}, std::vector<u8> ratios = {})
{
    Filter f;
    f.kind = kind;
    f.words = std::move(words);
    f.colours = std::move(colours);
    f.ratios = std::move(ratios);
    return f;
}

// Colour matrix entries travel as raw float bits, not as fixed point: 1.0f becomes 0x3F800000.
u32 Bits(float f)
{
    u32 b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

// Sprite 2 placed as "s" (a version 3 place) with the filter records.
KyvAsm::Movie FilteredMovie(const std::vector<Filter>& filters)
{
    // Character 0 is the main timeline, which places sprite 2; the sprite in turn places shape 1.
    KyvAsm::Movie m = KyvAsm::NewMovie(3);
    m.characters[1].kind = kShape;
    m.characters[2].kind = kSprite;
    m.characters[2].frames = {{Control::Place(1, 1)}};
    Control p = Control::Place(1, 2, true);
    p.text = "s";
    p.flags |= 32;
    p.filters = filters;
    m.characters[0].frames = {{p}};
    return m;
}

class FilterRecordsTest : public DisplayFixture
{
protected:
    // The stored "filters" array of clip s.
    KyvArray* Stored(KyvCIH* root)
    {
        // Uses Lookup rather than objectMemberLookup, because the latter hands out clones and the
        // tests need the stored array itself. A missing clip, or a member that is not an array,
        // gives null.
        KyvCIH* s = Child(root, "s");
        if (!s)
            return nullptr;
        KyvValue* v = s->Lookup(&StringPool::GetString(SC_filters));
        return v && v->GetKind() == KyvVFT_Array ? static_cast<KyvArray*>(v) : nullptr;
    }
    static KyvValue* Member(KyvValue* o, const char* name)
    {
        // The search also reaches the prototype, which the test of a movie's own BlurFilter class
        // relies on to find "own".
        const JxStringC n(name);
        return o ? getVariable(o, nullptr, &n, 1, 0, 1) : nullptr;
    }
    static float Num(KyvValue* o, const char* name)
    {
        KyvValue* v = Member(o, name);
        // A missing member becomes a value that no test expects, so the comparison fails instead
        // of a null pointer being read.
        return v ? v->toFloat() : -999.0f;
    }
    static std::string Text(KyvValue* o, const char* name)
    {
        KyvValue* v = Member(o, name);
        JxStringC t;
        if (!v || !v->toString(t))
            return "<none>";
        return t.c_str();
    }
};

// Checks the helpers on single values. In 0x00048000 the high half is 4 and the low half 32768,
// and 32768 / 65535 is slightly over one half, hence 4.5000076 and not 4.5.
TEST(FilterHelperTest, ConversionsKeepTheirDivisors)
{
    // quirk: 65535 and 255 divide the fractions and pi is 3.1415927.
    EXPECT_FLOAT_EQ(KyvFilterHelper::AlphaOf(0x80123456u), 128.0f / 255.0f);
    EXPECT_EQ(KyvFilterHelper::ColourOf(0x80123456u), 0x123456);
    EXPECT_FLOAT_EQ(KyvFilterHelper::Fixed16ToFloat(0x00048000u), 4.0f + 32768.0f / 65535.0f);
    EXPECT_NEAR(KyvFilterHelper::Fixed16ToFloat(0x00048000u), 4.5000076f, 1e-6f);
    // The high half is signed: 0xFFFF counts as -1.
    EXPECT_FLOAT_EQ(KyvFilterHelper::Fixed16ToFloat(0xFFFF0000u), -1.0f);
    // One fraction byte: 1 + 128/255.
    EXPECT_NEAR(KyvFilterHelper::Fixed8ToFloat(0x0180), 1.5019608f, 1e-6f);
    // 51471 / 65535 is about 0.785397 radians, just under a quarter of pi, so the result falls
    // just short of 45 degrees.
    EXPECT_NEAR(KyvFilterHelper::Fixed16AngleToDegrees(51471u), 44.99994f, 1e-4f);
    // The class name codes run without a gap from 108 for kind 0 to 115 for kind 7, so reordering
    // those string codes would break the mapping. A kind past the last one gives SC_LAST.
    for (u32 id = 0; id < 8; ++id)
        EXPECT_EQ(KyvFilterHelper::GetFilterClassStringCode(id), static_cast<StringCode>(108 + id));
    EXPECT_EQ(KyvFilterHelper::GetFilterClassStringCode(8), SC_LAST);
}

TEST_F(FilterRecordsTest, EachKindsMembersComeFromItsRecord)
{
    // One record of each kind, placed at the index equal to its kind number; the filterType loop
    // below depends on that.
    std::vector<Filter> f(8);
    // Drop shadow: alpha byte 128, blur 4 + 32768/65535, angle ~pi/4,
    // strength 1 + 128/255, flags composite source clear and quality 3.
    f[0] = F(kDropShadow, {0x80FF8000u, 0x00048000u, 0x00020000u, 51471u, 0x00030000u, 0x01800000u | 0xC3});
    // Quality sits in the upper five bits of its byte: 0x28 >> 3 is 5.
    f[1] = F(kBlur, {0x00048000u, 0x00010000u, (0x28u) << 16});
    // Glow with the composite-source bit: hideObject false.
    f[2] = F(kGlow, {0xFF00FF00u, 0x00010000u, 0x00010000u, 0x02000000u | 0x20 | 2});
    // Bevel with bit 4 only: "full".
    f[3] = F(kBevel,
             {0xFF112233u, 0x40445566u, 0x00010000u, 0x00010000u, 0, 0x00020000u, 0x01000000u | 0x10 | 5});
    // Both type bits are set here, 0x80 and 0x10, to show which one decides.
    f[4] = F(kGradientGlow, {0x00010000u, 0x00010000u, 0, 0, 0x01000000u | 0x80 | 0x10},
             {0x80FF0000u, 0xFF0000FFu}, {0, 255});
    // A convolution record without any words still has to produce an object, or the array would
    // come out shorter than eight.
    f[5] = F(kConvolution, {});
    f[6].kind = kColourMatrix;
    // Entry i holds i * 0.5, so the last of the twenty, index 19, is 9.5.
    for (int i = 0; i < 20; ++i)
        f[6].words.push_back(Bits(static_cast<float>(i) * 0.5f));
    // All words are zero, so neither type bit is set and the type reads "outer".
    f[7] = F(kGradientBevel, {0, 0, 0, 0, 0}, {0x11223344u}, {7});
    KyvArray* a = Stored(Load(FilteredMovie(f)));
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->GetLength(), 8);
    for (s32 i = 0; i < 8; ++i)
        EXPECT_EQ(Text(a->GetAt(i), "filterType"), std::to_string(i));

    // The first word, 0x80FF8000, splits into the alpha byte 128 (128/255 = 0.50196) and the
    // colour 0xFF8000.
    KyvValue* shadow = a->GetAt(0);
    EXPECT_NEAR(Num(shadow, "alpha"), 0.50196f, 1e-5f);
    EXPECT_EQ(Text(shadow, "color"), std::to_string(0xFF8000));
    EXPECT_NEAR(Num(shadow, "blurX"), 4.5000076f, 1e-6f);
    EXPECT_NEAR(Num(shadow, "angle"), 44.99994f, 1e-4f);
    EXPECT_FLOAT_EQ(Num(shadow, "distance"), 3.0f);
    // The last word of the record is shared: its upper half 0x0180 is the strength, 1 + 128/255,
    // and its low byte 0xC3 holds the flags and the quality.
    EXPECT_NEAR(Num(shadow, "strength"), 1.5019608f, 1e-6f);
    EXPECT_EQ(Text(shadow, "inner"), "true");
    EXPECT_EQ(Text(shadow, "knockout"), "true");
    // Inverted against the record: a clear composite-source bit gives true, and the glow below,
    // which sets 0x20, gives false.
    EXPECT_EQ(Text(shadow, "hideObject"), "true");
    EXPECT_EQ(Text(shadow, "quality"), "3");

    EXPECT_EQ(Text(a->GetAt(1), "quality"), "5"); // bits 3-7
    EXPECT_EQ(Text(a->GetAt(2), "hideObject"), "false");
    EXPECT_EQ(Text(a->GetAt(2), "quality"), "2");

    KyvValue* bevel = a->GetAt(3);
    EXPECT_EQ(Text(bevel, "type"), "full");
    // A bevel carries two colours, highlight then shadow. The shadow's 0x40445566 has the alpha
    // byte 64, hence 64/255.
    EXPECT_EQ(Text(bevel, "highlightColor"), std::to_string(0x112233));
    EXPECT_NEAR(Num(bevel, "shadowAlpha"), 64.0f / 255.0f, 1e-6f);
    // The low byte is 0x15; bit 4 belongs to the type and is left out of the quality, which stays
    // 5.
    EXPECT_EQ(Text(bevel, "quality"), "5");

    KyvValue* glow = a->GetAt(4);
    EXPECT_EQ(Text(glow, "type"), "inner"); // bit 7 wins over bit 4
    KyvValue* colours = Member(glow, "colors");
    KyvValue* alphas = Member(glow, "alphas");
    ASSERT_TRUE(colours && colours->GetKind() == KyvVFT_Array);
    ASSERT_TRUE(alphas && alphas->GetKind() == KyvVFT_Array);
    // Each record colour is split over two parallel arrays: 0x80FF0000 gives 0xFF0000 in colors
    // and 128/255 in alphas at the same index.
    ASSERT_EQ(static_cast<KyvArray*>(colours)->GetLength(), 2);
    EXPECT_EQ(static_cast<KyvArray*>(colours)->GetAt(0)->toInteger(), 0xFF0000);
    EXPECT_NEAR(static_cast<KyvArray*>(alphas)->GetAt(0)->toFloat(), 128.0f / 255.0f, 1e-6f);
    // The record's ratios 0 and 255 do not show up here: the member is absent or undefined.
    KyvValue* ratios = Member(glow, "ratios");
    EXPECT_TRUE(!ratios || !ratios->getIsDefined());

    KyvValue* matrix = Member(a->GetAt(6), "matrix");
    ASSERT_TRUE(matrix && matrix->GetKind() == KyvVFT_Array);
    ASSERT_EQ(static_cast<KyvArray*>(matrix)->GetLength(), 20);
    EXPECT_FLOAT_EQ(static_cast<KyvArray*>(matrix)->GetAt(19)->toFloat(), 9.5f);
    EXPECT_EQ(Text(a->GetAt(7), "type"), "outer");
    EXPECT_TRUE(Child(ScriptHarness::Clip(0), "s")->mbHasFilters);
}

TEST_F(FilterRecordsTest, BevelTypeFollowsBitsSevenAndFour)
{
    // All four combinations of the two type bits. The records go on one clip, so row i is also
    // element i of the stored array.
    const struct
    {
        u32 flags;
        const char* type;
    } rows[] = {{0x00, "outer"}, {0x10, "full"}, {0x80, "inner"}, {0x90, "inner"}};
    std::vector<Filter> f;
    for (const auto& r : rows)
        f.push_back(F(kBevel, {0, 0, 0, 0, 0, 0, r.flags}));
    KyvArray* a = Stored(Load(FilteredMovie(f)));
    ASSERT_NE(a, nullptr);
    for (s32 i = 0; i < 4; ++i)
        EXPECT_EQ(Text(a->GetAt(i), "type"), rows[i].type) << rows[i].flags;
}

TEST_F(FilterRecordsTest, RecordsWithoutAClassOrArraysGiveNoObjectOrEmptyArrays)
{
    // A record of kind 8 (the validator refuses it in movies) and a gradient
    // record whose count passes console memory, written into console memory.
    u8* block = static_cast<u8*>(KyvNonGCAllocSaveSize(64));
    ASSERT_NE(block, nullptr);
    // CreateFilterObject takes a console address, so the record must live in memory that has one;
    // a local buffer would not do.
    const u32 at = OSHostToConsole(block);
    // Fields not written below then read as zero.
    std::memset(block, 0, 64);
    // Record fields are big-endian, so they are written with StoreBE32 and not by plain
    // assignment.
    Bytes::StoreBE32(block, 8);
    EXPECT_EQ(KyvFilter::CreateFilterObject(at, ScriptHarness::Clip(24)), nullptr);
    Bytes::StoreBE32(block, kGradientGlow);
    // At four bytes each, 0x40000000 colours would take 4 GiB, far beyond the 64-byte block. The
    // object is still created, but its colors array stays empty.
    Bytes::StoreBE32(block + kGradientCount, 0x40000000u);
    Bytes::StoreBE32(block + kGradientColours, at + 36);
    KyvValue* o = KyvFilter::CreateFilterObject(at, ScriptHarness::Clip(24));
    ASSERT_NE(o, nullptr);
    KyvValue* colours = Member(o, "colors");
    ASSERT_TRUE(colours && colours->GetKind() == KyvVFT_Array);
    EXPECT_EQ(static_cast<KyvArray*>(colours)->GetLength(), 0);
    KyvNonGCFreeSavedSize(block);
}

TEST_F(FilterRecordsTest, AMovieThatDefinesAClassKeepsItsOwn)
{
    // A movie on level 1 makes its own function the BlurFilter class; the
    // record's object of a movie placed later takes that class's prototype.
    const std::string define =
        "DefineFunction \"mine\" {\n}\n"
        "Push \"kyvui\"\nGetVariable\nPush \"filters\"\nGetMember\nPush \"BlurFilter\"\n"
        "Push \"mine\"\nGetVariable\nSetMember\n"
        "Push \"mine\"\nGetVariable\nPush \"prototype\"\nGetMember\nPush \"own\" 1\n"
        "SetMember\nEnd\n";
    // This movie has to be loaded first: its script must have replaced the class before the second
    // movie's record is turned into an object.
    Load(ScriptHarness::FramesMovie({define}), 1);
    KyvArray* a = Stored(Load(FilteredMovie({F(kBlur, {0x00010000u, 0x00010000u, 0})})));
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->GetLength(), 1);
    EXPECT_EQ(Text(a->GetAt(0), "own"), "1");
    // The record's values are still written to an object of the movie's own class: 0x00010000
    // reads as 1.
    EXPECT_EQ(Text(a->GetAt(0), "blurX"), "1");
}

TEST_F(FilterRecordsTest, TheMemberHandsOutClonesAndStoresCopies)
{
    Load(FilteredMovie({F(kGlow, {0xFF00FF00u, 0x00010000u, 0x00010000u, 0x02000000u})}));
    KyvCIH* root = ScriptHarness::Clip(0);
    KyvCIH* clip = Child(root, "s");
    ASSERT_NE(clip, nullptr);
    const JxStringC name("filters");
    // Held: the second read's clone calls run scripts.
    KyvValue* first = clip->objectMemberLookup(clip, &name);
    ASSERT_NE(first, nullptr);
    first->AddRef();
    KyvValue* second = clip->objectMemberLookup(clip, &name);
    ASSERT_TRUE(first && second && first->GetKind() == KyvVFT_Array);
    EXPECT_NE(first, second);
    ASSERT_EQ(static_cast<KyvArray*>(first)->GetLength(), 1);
    // The glow class's clone copies its members into a new object.
    KyvValue* copy = static_cast<KyvArray*>(first)->GetAt(0);
    // Different from the stored object, so a script that changes what it read leaves the clip's
    // own filter alone.
    EXPECT_NE(copy, Stored(root)->GetAt(0));
    EXPECT_EQ(Text(copy, "filterType"), "2");
    EXPECT_EQ(Text(copy, "color"), std::to_string(0x00FF00));
    first->Release();
    // Storing an empty array clears the flag; undefined stores undefined.
    EXPECT_EQ(clip->objectMemberSet(clip, &name, KyvArray::Create()), 1);
    EXPECT_FALSE(clip->mbHasFilters);
    EXPECT_EQ(clip->objectMemberSet(clip, &name, gpUndefinedValue), 1);
    // Checked with Lookup, which shows the stored value itself without the cloning done by
    // objectMemberLookup.
    EXPECT_EQ(clip->Lookup(&StringPool::GetString(SC_filters)), gpUndefinedValue);
}

TEST_F(FilterRecordsTest, ARecordMadeGradientGlowClonesToItsFilterTypeAlone)
{
    KyvCIH* root = Load(
        FilteredMovie({F(kGradientGlow, {0x00010000u, 0x00010000u, 0, 0, 0x01000000u}, {0xFF0000FFu}, {0})}));
    KyvCIH* clip = Child(root, "s");
    ASSERT_NE(clip, nullptr);
    const JxStringC name("filters");
    KyvValue* copies = clip->objectMemberLookup(clip, &name);
    ASSERT_TRUE(copies && copies->GetKind() == KyvVFT_Array);
    // Held while the test runs on, and released at the end.
    copies->AddRef();
    ASSERT_EQ(static_cast<KyvArray*>(copies)->GetLength(), 1);
    KyvValue* copy = static_cast<KyvArray*>(copies)->GetAt(0);
    EXPECT_EQ(Text(copy, "filterType"), "4");
    EXPECT_NE(copy, Stored(root)->GetAt(0));
    // The class's clone makes a new object of no arguments: its own members
    // are filterType alone.
    std::vector<std::string> own;
    // Walks the copy's own hash only, so members that it would find through its prototype are not
    // listed.
    for (KyvHashItem* it = copy->GetNativeHashVirtual()->GetFirstItem(); it;
         it = copy->GetNativeHashVirtual()->GetNextItem(it))
        own.emplace_back(it->Key.c_str());
    EXPECT_EQ(own, (std::vector<std::string>{"filterType"}));
    // The stored object keeps the record's values; only the copy lacks them.
    EXPECT_EQ(Text(Stored(root)->GetAt(0), "blurX"), "1");
    copies->Release();
}

} // namespace
