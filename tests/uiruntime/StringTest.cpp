/*
 * Checks the string hash, the shared copy-on-write string and the intern pool. The hash tests need
 * no runtime; the others run on a started one, because string blocks come from its non-collected
 * pool. Several tests compare a counter with its value at the start, as the runtime may hold
 * strings of its own. Two others depend on global state, the limit counters and the host's budget,
 * which they set themselves.
 */
#include <cstring>
#include <string>

#include "tests/uiruntime/RuntimeFixture.h"
#include "uiruntime/KyvHostLimitsReport.h"
#include "uiruntime/KyvValue/HULVA_PoolManager.h"
#include "uiruntime/String/StringPool.h"

namespace
{
struct HashCase
{
    const char* text;
    u16 hash;
};

TEST(StringHash, KnownValues)
{
    // Upper and lower case ASCII letters hash alike. The result is the low 16 bits of the hash:
    // for the empty text that is the FNV start value 2166136261, or 0x811C9DC5, whose low half
    // 0x9DC5 is 40389.
    const HashCase cases[] = {{"prototype", 1689}, {"Prototype", 1689}, {"__proto__", 27581}, {"_x", 32162},
                              {"_X", 32162},       {"length", 13845},   {"this", 53889},      {"", 40389}};
    for (const HashCase& c : cases)
        EXPECT_EQ(CalculateHashValue(c.text), c.hash) << c.text;
    // quirk: bytes are taken as signed, so 0xE9 hashes as 35652, not 27716.
    const char e9[] = {static_cast<char>(0xE9), 0};
    EXPECT_EQ(CalculateHashValue(e9), 35652);
}

TEST(StringHash, ZeroBecomes0x4567)
{
    // Search a short text whose FNV-1a low 16 bits are 0.
    char text[4] = {0};
    // Bytes start at 1 because a 0 would end the text early. About one text in 65536 fits, so the
    // search normally stops long before its 16 million combinations are used up.
    bool found = false;
    for (int a = 1; a < 256 && !found; ++a)
        for (int b = 1; b < 256 && !found; ++b)
            for (int c = 1; c < 256 && !found; ++c)
            {
                u32 h = 2166136261u;
                for (int byte : {a, b, c})
                {
                    // Repeats the steps of the real hash: sign-extend the byte, fold A to Z, xor,
                    // multiply. If that hash changes, this copy has to follow, or the text found
                    // no longer reaches the zero case.
                    s32 v = static_cast<s8>(byte);
                    if (v >= 'A' && v <= 'Z')
                        v += 32;
                    h = (h ^ static_cast<u32>(v)) * 16777619u;
                }
                if ((h & 0xFFFF) == 0)
                {
                    text[0] = static_cast<char>(a);
                    text[1] = static_cast<char>(b);
                    text[2] = static_cast<char>(c);
                    found = true;
                }
            }
    // Without a hit, text would still be empty and hash to 40389, which would hide the real cause
    // of the failure.
    ASSERT_TRUE(found);
    EXPECT_EQ(CalculateHashValue(text), 0x4567);
}

class StringTest : public RuntimeFixture
{
};

TEST_F(StringTest, BlocksTakeCapacityPlusNine)
{
    // Texts of 5, 12 and 33 bytes ask the non-collected pool for 16, 24 and
    // 44 bytes (capacities 7, 15, 35) and give back the same sizes.
    struct Case
    {
        u32 length;
        u32 capacity;
        u32 bytes;
    };
    // In these rows the length plus one is rounded up to a multiple of 4, and the capacity is one
    // less: 12 becomes 13, then 16, so 15. The block then takes 15 + 9 = 24 bytes.
    for (Case c : {Case{5, 7, 16}, Case{12, 15, 24}, Case{33, 35, 44}})
    {
        // The inner scope ends the string's life, so the counter can be checked for the block
        // going out and coming back. It moves by the pool's block size for the request, not by the
        // request itself.
        const u32 before = gpNonGCPoolManager->mnBytesAllocatedInHulva;
        {
            JxStringC s(std::string(c.length, 'a').c_str());
            EXPECT_EQ(s.Capacity(), c.capacity);
            EXPECT_EQ(JxStringBlockBytes(s.Capacity()), c.bytes);
            EXPECT_EQ(gpNonGCPoolManager->mnBytesAllocatedInHulva - before,
                      gpNonGCPoolManager->BlockSize(c.bytes));
        }
        EXPECT_EQ(gpNonGCPoolManager->mnBytesAllocatedInHulva, before);
    }
}

TEST_F(StringTest, SharingAndCopyOnWrite)
{
    JxStringC empty1, empty2;
    // Appending nothing to an empty string must not take a block; both stay on the common empty
    // one.
    empty1 += empty2;
    EXPECT_TRUE(empty1.SharesBlock(JxStringC()));
    EXPECT_EQ(empty1.Data(), JxStringEmptyBlock());

    JxStringC a("shared");
    JxStringC b(a);
    EXPECT_TRUE(a.SharesBlock(b));
    ASSERT_TRUE(b += "!");
    EXPECT_FALSE(a.SharesBlock(b));
    EXPECT_STREQ(a.c_str(), "shared");
    EXPECT_STREQ(b.c_str(), "shared!");

    // Appending to itself reads the old text safely.
    JxStringC self("ab");
    // Source and target are the same block here, so the old text has to stay readable until it has
    // been copied.
    ASSERT_TRUE(self += self);
    EXPECT_STREQ(self.c_str(), "abab");

    // A predefined string is never edited: its copy gets a private block.
    JxStringC proto(StringPool::GetString(SC_prototype));
    ASSERT_TRUE(proto += "X");
    EXPECT_STREQ(StringPool::GetString(SC_prototype).c_str(), "prototype");
    EXPECT_STREQ(proto.c_str(), "prototypeX");
}

TEST_F(StringTest, Substrings)
{
    const JxStringC abcdef("abcdef");
    // The range runs from -2 up to 3 and is clipped at the start, which leaves 3 characters, not
    // 5.
    EXPECT_STREQ(abcdef.Mid(-2, 5).c_str(), "abc");
    EXPECT_STREQ(abcdef.Mid(4).c_str(), "ef");
    EXPECT_TRUE(abcdef.Mid(6).IsEmpty());
    EXPECT_TRUE(abcdef.Left(0).IsEmpty());
    const JxStringC abc("abc");
    // Asking for more than the length returns the whole text by sharing its block instead of
    // copying.
    const JxStringC right = abc.Right(10);
    EXPECT_TRUE(right.SharesBlock(abc));
    EXPECT_STREQ(abc.Right(2).c_str(), "bc");
    EXPECT_EQ(abcdef.Find("cd"), 2);
    EXPECT_EQ(abcdef.Find("CD", 0, true), 2);
    EXPECT_EQ(abcdef.Find("a", 6), -1);
    EXPECT_EQ(JxStringC("banana").LastIndexOf("an", 100), 3);
}

TEST_F(StringTest, EndWithRemoveIgnoreCase)
{
    JxStringC name("menu.KyV");
    EXPECT_TRUE(name.EndWithRemoveIgnoreCase(".kyv"));
    EXPECT_STREQ(name.c_str(), "menu");
    JxStringC kept("menu.kyv.bak");
    EXPECT_FALSE(kept.EndWithRemoveIgnoreCase(".kyv"));
    // Shorter than the suffix, so the length has to be checked before the ends are compared.
    JxStringC shortText("yv");
    EXPECT_FALSE(shortText.EndWithRemoveIgnoreCase(".kyv"));
}

TEST_F(StringTest, Utf8)
{
    EXPECT_EQ(JxStringC::UTF8_MakeUpper(0xE9), 0xC9u);
    // 0xFF has its capital outside Latin-1, at U+0178, so it stays as it is. 0xD7 is the
    // multiplication sign in the middle of the capitals, and 0xDF is already a small letter.
    EXPECT_EQ(JxStringC::UTF8_MakeUpper(0xFF), 0xFFu);
    EXPECT_EQ(JxStringC::UTF8_MakeLower(0xD7), 0xD7u);
    EXPECT_EQ(JxStringC::UTF8_MakeLower(0xDF), 0xDFu);
    EXPECT_EQ(JxStringC::UTF8_MakeLower(0xC9), 0xE9u);

    // The literal is split because "b" is a hex digit and would otherwise be read as part of the
    // \xAC escape. The text has 7 bytes and 4 characters, so "b" is character 3 but byte 6.
    const JxStringC s("a\xC3\xA9\xE2\x82\xAC"
                      "b"); // a, e acute, euro, b
    EXPECT_EQ(s.UTF8_GetSize(), 4u);
    EXPECT_EQ(s.UTF8_CharAt(2), 0x20AC);
    EXPECT_EQ(s.UTF8_CharAt(4), -1);
    EXPECT_STREQ(s.UTF8_Mid(1, 2).c_str(), "\xC3\xA9\xE2\x82\xAC");
    EXPECT_EQ(s.UTF8_Find("b", 0), 3);

    // A text that ends inside a sequence: every walker stops at the length.
    const char cut[] = {'x', static_cast<char>(0xE2), static_cast<char>(0x82)};
    // The array has no terminator, so the length is passed. The two bytes of the unfinished euro
    // sign count as one character, which makes the size 2.
    const JxStringC broken(cut, 3);
    EXPECT_EQ(broken.UTF8_GetSize(), 2u);
    EXPECT_EQ(broken.UTF8_GetBuffer(2), nullptr);
    EXPECT_TRUE(broken.UTF8_Mid(5).IsEmpty());
    EXPECT_EQ(broken.UTF8_Mid(1, 9).GetLength(), 2u);
}

TEST_F(StringTest, LengthCapCutsAtWholeCharacter)
{
    KyvResetLimitReports();
    JxStringC big(65534u, 'a');
    ASSERT_EQ(big.GetLength(), 65534u);
    // 65534 + 2 would pass the cap of 65535. One byte still fits, but half a character may not be
    // stored, so nothing is added and the append still reports success.
    ASSERT_TRUE(big += "\xC3\xA9"); // one more byte would split the character
    EXPECT_EQ(big.GetLength(), 65534u);
    ASSERT_TRUE(big += "z");
    EXPECT_EQ(big.GetLength(), 65535u);
    ASSERT_TRUE(big += "more");
    EXPECT_EQ(big.GetLength(), 65535u);
    // The cut "\xC3\xA9" and the cut "more" count; "z" fitted exactly.
    EXPECT_EQ(KyvLimitHits(KyvLimit_StringCut), 2u);
}

TEST_F(StringTest, InternTwiceThenRemoveTwice)
{
    const long before = StringPool::CountPooled();
    KyvString* a = StringPool::GetFromPool("interned");
    KyvString* b = StringPool::GetFromPool("interned");
    ASSERT_EQ(a, b);
    // Each GetFromPool adds a root to the same entry, and each needs its own RemoveFromPool. The
    // entry goes with the last one, so a must not be used after that.
    EXPECT_EQ(a->getGCRoot(), 2u);
    EXPECT_EQ(StringPool::CountPooled(), before + 1);
    StringPool::RemoveFromPool(a);
    EXPECT_EQ(StringPool::CountPooled(), before + 1);
    StringPool::RemoveFromPool(a);
    EXPECT_EQ(StringPool::CountPooled(), before);
}

TEST_F(StringTest, FailedEditLeavesTextUnchanged)
{
    JxStringC s("keep");
    // With the budget equal to the bytes already live, the host can hand out no further block. s
    // is made before this so that it has its text.
    RecordingHost::Get().SetBudget(RecordingHost::Get().LiveBytes());
    JxStringC big(4000u, 'x'); // needs an outside block: refused
    // A constructor cannot return a failure, so it shows as an empty string; += returns false and
    // keeps the old text.
    EXPECT_TRUE(big.IsEmpty());
    EXPECT_FALSE(s += std::string(3000, 'y').c_str());
    EXPECT_STREQ(s.c_str(), "keep");
    RecordingHost::Get().SetBudget(0);
}
} // namespace
