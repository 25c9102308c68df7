/*
 * Drives the texture manager through its whole life cycle: registering by name or from memory,
 * loading and unloading file bytes, binding render regions, releasing and collecting. The tests
 * share one fixture, which reads the count of registered textures on entry and demands the same
 * count on exit, so a test has to release what it registers or hand the handle to Keep. File bytes
 * are placed in console memory at a chosen offset from a 32-byte boundary, because that offset
 * decides whether texels are used in place or copied. Results are mostly read back by decoding
 * single texels, and otherwise by comparing pointers with the placeholder images. Unregistering
 * only queues a texture; GarbageCollect must run before its record and id are free.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "foundation/memory/GlobalAllocator.h"
#include "platform/gx/GX.h"
#include "platform/gx/GXHost.h"
#include "platform/os/OSMemory.h"
#include "shadercore/EngineMaterialManager.h"
#include "shadercore/EngineTextureManager.h"
#include "shadercore/RenderRegionManager.h"
#include "shadercore/Scene.h"
#include "shadercore/ShapeFile.h"
#include "streaming/PloskAssetManager.h"
#include "tests/shadercore/SceneTestSupport.h"
#include "tests/shadercore/TextureFixtures.h"

namespace
{

using namespace TextureFixture;

// Bytes in console memory, as a loaded asset's are, starting `lead` bytes past
// a 32-byte boundary.
class ConsoleBytes
{
public:
    // The bytes are copied, so a temporary vector may be passed. Only lead modulo 32 counts: 24
    // starts the data 24 bytes past a boundary, 32 starts it on one. The offset is at most 31, so
    // the 64 extra bytes cover it.
    explicit ConsoleBytes(const std::vector<u8>& bytes, u32 lead = 0) : m_Size(u32(bytes.size()))
    {
        m_Block =
            static_cast<u8*>(KESTRA::GlobalAllocator::GetSingleton().Alloc(m_Size + 64, "test", 0, 32, 0));
        m_p = m_Block + lead % 32;
        std::memcpy(m_p, bytes.data(), bytes.size());
    }
    // Free gets the start of the block and the size given to Alloc, not m_p, which may lie up to
    // 31 bytes further in.
    ~ConsoleBytes() { KESTRA::GlobalAllocator::GetSingleton().Free(m_Block, m_Size + 64); }
    // A copy would free the same block twice.
    ConsoleBytes(const ConsoleBytes&) = delete;
    ConsoleBytes& operator=(const ConsoleBytes&) = delete;
    u8* data() const { return m_p; }
    u32 size() const { return m_Size; }

private:
    u8* m_Block;
    u8* m_p;
    u32 m_Size;
};

// Decodes one texel to a 32-bit value with red in the top byte, then green, blue and alpha. A PSM
// of 0 is decoded as format 6. No palette is passed, so the tests use it on images whose texels
// hold their colour directly.
u32 Texel(const EngineTextureMipMap& t, u32 x, u32 y)
{
    return GXHostDecodeTexel(t.Texels(), t.width, t.height, t.PSM == 0 ? 6u : t.PSM, nullptr, 0, 0, x, y);
}

// Fixture for the manager's static state. m_Handles lists the references TearDown has to drop, and
// m_Registered is the count it must get back to.
class TextureManager : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SceneTest::StartScene();
        Scene::WaitRender(true);
        // Other suites put views of their own in.
        EngineMaterialManager::SetTextureSource(EngineTextureManager::GetMaterialView());
        // The baseline is read before the test registers anything, so textures that were there
        // earlier do not count against it.
        m_Registered = EngineTextureManager::NumTexturesRegistered;
        EngineTextureManager::mTextureFileType = TARGAFILETYPE;
    }
    // Drops the references left on each kept handle, collects, then compares the count with the
    // one from SetUp. The order matters: without the collection the queued textures would still be
    // counted.
    void TearDown() override
    {
        for (long& h : m_Handles)
        {
            // UnRegister_Texture returns true only for the last reference, so a texture held three
            // times takes three passes. FromHandle guards against a handle whose record is already
            // gone.
            while (EngineTextureManager::FromHandle(h) != nullptr &&
                   !EngineTextureManager::UnRegister_Texture(h))
            {
                // A handle kept twice finds its texture queued with no references left.
                // UnRegister_Texture then returns false on each call, and without this exit the
                // loop would not end.
                if (EngineTextureManager::FromHandle(h)->refcount == 0)
                    break;
            }
        }
        EngineTextureManager::GarbageCollect();
        EngineMaterialManager::SetTextureSource(nullptr);
        EngineTextureManager::mTextureFileType = TARGAFILETYPE;
        EXPECT_EQ(EngineTextureManager::NumTexturesRegistered, m_Registered);
    }
    // Stores a copy of the handle and passes it through, so a registration can be wrapped in
    // place. TearDown resets the stored copy, not the caller's variable.
    long Keep(long h)
    {
        m_Handles.push_back(h);
        return h;
    }
    // Registers a texture by name for a given file type and returns its record. The type goes
    // through a static member, so it has to be set before the call, and it stays set until the
    // next Named or TearDown.
    EngineTexture* Named(const char* name, eTextureFileType type = TARGAFILETYPE)
    {
        EngineTextureManager::mTextureFileType = type;
        return EngineTextureManager::FromHandle(Keep(EngineTextureManager::Register_Texture(name, 0)));
    }

    u32 m_Registered = 0;
    std::vector<long> m_Handles;
};

TEST_F(TextureManager, BuiltInTextures)
{
    const EngineTexture* none = EngineTextureManager::FromHandle(EngineTextureManager::NOTEXTURE_HANDLE);
    ASSERT_NE(none, nullptr);
    EXPECT_STREQ(none->name, "InternalNoTexture");
    EXPECT_EQ(none->PSM, 5u);
    EXPECT_EQ(none->width, 8u);
    EXPECT_EQ(none->height, 8u);
    // 8 x 8 texels of 16 bits are 128 bytes, read two at a time, so this covers the whole image.
    for (u32 i = 0; i < 128; i += 2)
        EXPECT_EQ(Bytes::LoadBE16(none->Texels() + i), 0xC210);
    EXPECT_EQ(none->Texels(), EngineTextureManager::mNoTexture); // used in place
    EXPECT_EQ(OSHostToConsole(EngineTextureManager::mNoTexture) % 128, 0u);
    // Both spellings hash to the same value: a lookup that ignores case needs them to land in the
    // same place.
    EXPECT_EQ(EngineTextureManager::HashValue("InternalNoTexture"), 75u);
    EXPECT_EQ(EngineTextureManager::HashValue("internalnotexture"), 75u);
    for (long h : {EngineTextureManager::NULLTEXTURE_HANDLE, EngineTextureManager::INVALIDTEXTURE_HANDLE,
                   EngineTextureManager::BADTEXTURE_HANDLE, EngineTextureManager::NONETEXTURE_HANDLE})
    {
        const EngineTexture* t = EngineTextureManager::FromHandle(h);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->width, 32u);
        EXPECT_EQ(t->PSM, 5u);
        EXPECT_TRUE(t->HasFlag(TEXFLAG_TILED));
        // 32 x 32 texels of 16 bits are 2,048 bytes, all zero. ASSERT stops at the first wrong
        // byte instead of printing thousands.
        for (u32 i = 0; i < 2048; ++i)
            ASSERT_EQ(t->Texels()[i], 0);
    }
    const EngineTexture* env = EngineTextureManager::FromHandle(EngineTextureManager::ENVMAP_TEXTURE_HANDLE);
    ASSERT_NE(env, nullptr);
    // The rows differ and the columns do not: row 0 is clear, row 1 is opaque white.
    EXPECT_EQ(Texel(*env, 0, 0), 0x00000000u);
    EXPECT_EQ(Texel(*env, 1, 0), 0x00000000u);
    EXPECT_EQ(Texel(*env, 0, 1), 0xFFFFFFFFu);
    EXPECT_EQ(Texel(*env, 1, 1), 0xFFFFFFFFu);
    const EngineTexture* nrm = EngineTextureManager::FromHandle(EngineTextureManager::NRMMAP_TEXTURE_HANDLE);
    ASSERT_NE(nrm, nullptr);
    EXPECT_EQ(Texel(*nrm, 0, 0), 0x00000000u);
    EXPECT_EQ(Texel(*nrm, 1, 0), 0x00FF0000u); // green: bytes (0, 0, 255, 0) as (A, R, G, B)
    EXPECT_EQ(Texel(*nrm, 0, 1), 0xFF000000u);
    EXPECT_EQ(Texel(*nrm, 1, 1), 0xFFFF0000u);
    const EngineTexture* psm =
        EngineTextureManager::FromHandle(EngineTextureManager::PSMCHANGE_TEXTURE_HANDLE);
    ASSERT_NE(psm, nullptr);
    EXPECT_EQ(psm->bind_state, 0u);
    EXPECT_EQ(psm->memory_address, 0u);
    // Ids 1,086 and 1,087 are never handed out.
    EXPECT_NE(EngineTextureManager::TextureID_UsedMask[33] & (3u << 30), 0u);
    // Each mask word covers 32 ids, so word 33 starts at 33 x 32 = 1,056 and its bits 30 and 31
    // are ids 1,086 and 1,087. That leaves ids 0 to 1,085.
    EXPECT_EQ(EngineTextureManager::kUsableTextures, 1086u);
}

// The name is reduced to its last part without directory or extension and compared without regard
// to case. The spelling registered first is the one the record keeps.
TEST_F(TextureManager, TwoSpellingsOneTextureTwoReferences)
{
    long a = EngineTextureManager::Register_Texture("data/Board/Square_07.tga", 0);
    long b = EngineTextureManager::Register_Texture("SQUARE_07", 0);
    ASSERT_NE(a, EngineTextureManager::INVALID_TEXTURE_HANDLE);
    EXPECT_EQ(a, b);
    EngineTexture* t = EngineTextureManager::FromHandle(a);
    EXPECT_STREQ(t->name, "Square_07");
    EXPECT_EQ(t->refcount, 2u);
    EXPECT_EQ(EngineTextureManager::TextureGetFromName("square_07", false), t);
    // Two references become one: the call returns false and leaves the handle as it was.
    EXPECT_FALSE(EngineTextureManager::UnRegister_Texture(a));
    EXPECT_EQ(a, b);
    // The last reference goes: the call returns true and overwrites the handle passed in, which is
    // why a still holds the old value afterwards.
    EXPECT_TRUE(EngineTextureManager::UnRegister_Texture(b));
    EXPECT_EQ(b, EngineTextureManager::INVALID_TEXTURE_HANDLE);
    // A stale second handle finds it queued already.
    EXPECT_FALSE(EngineTextureManager::UnRegister_Texture(a));
    // The name is no longer found although nothing has been collected yet.
    EXPECT_EQ(EngineTextureManager::TextureGetFromName("square_07", false), nullptr);
    // UnRegister_Texture takes the handle by reference, so the constant is copied to a variable
    // first.
    long none = EngineTextureManager::INVALID_TEXTURE_HANDLE;
    EXPECT_FALSE(EngineTextureManager::UnRegister_Texture(none));
    EXPECT_EQ(none, EngineTextureManager::INVALID_TEXTURE_HANDLE);
}

// Follows one texture through its placeholders: null before a load and after an unload, bad after
// a refused file. It also pins when a refusal is written to stderr and when it is not.
TEST_F(TextureManager, PlaceholdersUntilLoadAndAfterAFailedOne)
{
    EngineTexture* t = Named("card_back");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->Texels(), EngineTextureManager::mNullTexture);
    EXPECT_EQ(t->width, 32u);
    EXPECT_EQ(t->PSM, 5u);
    // 100 × 64 is not a power of two: refused.
    ConsoleBytes good(SolidTarga32(4, 1, 2, 3, 4));
    // The pixel data is complete, 100 x 64 x 3 = 19,200 bytes, so a short file is not what gets it
    // refused.
    std::vector<u8> wide = Targa(2, 100, 64, 24, 0, std::vector<u8>(100 * 64 * 3, 9));
    ConsoleBytes wideBytes(wide);
    EXPECT_FALSE(t->OnLoad(wideBytes.data(), wideBytes.size(), nullptr));
    EXPECT_EQ(t->Texels(), EngineTextureManager::mBadTexture);
    // A good file, then its unload brings the null placeholder back.
    EXPECT_TRUE(t->OnLoad(good.data(), good.size(), nullptr));
    EXPECT_EQ(t->width, 4u);
    EXPECT_EQ(t->PSM, 6u);
    EXPECT_TRUE(t->mem_alloced);
    // The four channel values differ, so a swapped channel would show, and (3, 3) is the last
    // texel of the 4 x 4 image.
    EXPECT_EQ(Texel(*t, 3, 3), 0x01020304u);
    EXPECT_TRUE(t->OnUnLoad(nullptr, 0, nullptr));
    EXPECT_EQ(t->Texels(), EngineTextureManager::mNullTexture);
    // Too small to be a file. Each refused disc file is said in one line
    // naming it.
    ConsoleBytes tiny(std::vector<u8>(18, 0));
    cPloskFileIdentifier file;
    // Passing this identifier to OnLoad is what makes a refusal count as a disc file's, with its
    // name in the message.
    file.SetFileName("card_back", "TGA");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(t->OnLoad(tiny.data(), tiny.size(), &file));
    const std::string line =
        "textures: \"card_back\" is damaged or of a size that cannot be used; it shows the bad placeholder\n";
    EXPECT_EQ(testing::internal::GetCapturedStderr(), line);
    EXPECT_EQ(t->Texels(), EngineTextureManager::mBadTexture);
    // Another texture of that name taking the same file adds no line; the
    // file unloaded and loaded again is said again.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(t->OnLoad(tiny.data(), tiny.size(), &file));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // The unload succeeds even though the load was refused, and it clears the note that this file
    // was already reported.
    EXPECT_TRUE(t->OnUnLoad(tiny.data(), tiny.size(), &file));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(t->OnLoad(tiny.data(), tiny.size(), &file));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), line);
    // Unloaded once more, so the empty file below is not silenced by the report just made.
    EXPECT_TRUE(t->OnUnLoad(tiny.data(), tiny.size(), &file));

    // An empty disc file is said too; handed in without a file it is not.
    testing::internal::CaptureStderr();
    // Both calls run under one capture. The exact match below therefore shows that the call
    // without a file wrote nothing and the other wrote one line.
    EXPECT_FALSE(t->OnLoad(tiny.data(), 0, nullptr));
    EXPECT_FALSE(t->OnLoad(tiny.data(), 0, &file));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "textures: \"card_back\" is empty; it is not loaded\n");
    EXPECT_TRUE(t->OnUnLoad(tiny.data(), 0, &file));
}

TEST_F(TextureManager, APureRedTargaSamplesRed)
{
    EngineTexture* t = Named("red");
    ConsoleBytes red(SolidTarga32(8, 255, 0, 0, 255));
    ASSERT_TRUE(t->OnLoad(red.data(), red.size(), nullptr));
    // Pins the channel order: red lands in the top byte and alpha in the lowest.
    EXPECT_EQ(Texel(*t, 5, 2), 0xFF0000FFu);
}

TEST_F(TextureManager, AMegapixelRgba8TargaLoads)
{
    // Over the frame's 2 MB copy area: converted without it.
    EngineTexture* t = Named("big");
    // 1,024 x 1,024 texels of 4 bytes are 4 MB, twice the size of the copy area.
    ConsoleBytes big(SolidTarga32(1024, 0, 0, 255, 128));
    ASSERT_TRUE(t->OnLoad(big.data(), big.size(), nullptr));
    EXPECT_EQ(t->width, 1024u);
    // The last texel shows that the conversion ran to the end of the image. Blue 255 and alpha 128
    // give 0x0000FF80.
    EXPECT_EQ(Texel(*t, 1023, 1023), 0x0000FF80u);
}

// Covers the cases that decide where a shape file's texels live: tiled in place, used in place, or
// moved to memory of the texture's own. The deciding points are the twiddled bit, the image size
// and the 32-byte boundary.
TEST_F(TextureManager, ShapeFilesTwiddledInPlaceOrTiledInPlace)
{
    // The image's texels sit 40 bytes into the file: a file 24 bytes past a
    // boundary has them on one.
    constexpr u32 kTexelsOnABoundary = 24;
    // Not twiddled: tiled in the file's own memory, the bit written back.
    std::vector<u8> plain = CountingRgb565Shape(0, 8);
    // 24 + 40 = 64, a multiple of 32, so the texels can stay where they are.
    ConsoleBytes file(plain, kTexelsOnABoundary);
    EngineTexture* t = Named("shape_plain", SHAPEFILETYPE);
    ASSERT_TRUE(t->OnLoad(file.data(), file.size(), nullptr));
    // The pointer lies inside the file, so the file's memory has to outlive the texture's use of
    // it.
    EXPECT_EQ(t->Texels(), file.data() + 40);
    EXPECT_FALSE(t->mem_alloced);
    EXPECT_TRUE(t->HasFlag(TEXFLAG_TILED));
    // The flag word sits at byte 36, right before the texels. The bit is now set there, so whoever
    // reads this memory next takes the texels as already tiled.
    EXPECT_NE(Bytes::LoadBE32(file.data() + 36) & sSHAPE_DESCRIPTOR::kTwiddledBit, 0u);
    // A row is 8 texels x 2 bytes = 16 bytes, so texel (5, 1) is at 40 + 16 + 10 = 66, high byte
    // first. It is read from the untouched vector because the file's own bytes have been
    // rearranged.
    const u32 x5y1 = u32{plain[40 + 1 * 16 + 5 * 2]} << 8 | plain[40 + 1 * 16 + 5 * 2 + 1];
    // Only red is compared. Its 5 bits widen to 8 by repeating the top three at the bottom: 22
    // becomes 22 x 8 + 5 = 181.
    EXPECT_EQ(Texel(*t, 5, 1) >> 24, ((x5y1 >> 11) << 3 | (x5y1 >> 13)));
    // Relocated to a copy of the (now tiled) file: used as it is, not tiled twice.
    std::vector<u8> moved(file.data(), file.data() + file.size());
    ConsoleBytes copy(moved, kTexelsOnABoundary);
    // The copy carries the twiddled bit written back above. Without it the relocation would tile
    // texels that are already tiled and scramble them.
    ASSERT_TRUE(t->OnRelocate(copy.data(), copy.size(), nullptr));
    EXPECT_EQ(t->Texels(), copy.data() + 40);
    EXPECT_EQ(std::memcmp(copy.data(), file.data(), file.size()), 0);
    EXPECT_EQ(Texel(*t, 5, 1), GXHostDecodeTexel(file.data() + 40, 8, 8, GX_TF_RGB565, nullptr, 0, 0, 5, 1));

    // Twiddled: used in place, untouched.
    std::vector<u8> tw = CountingRgb565Shape(sSHAPE_DESCRIPTOR::kTwiddledBit, 8);
    ConsoleBytes twFile(tw, kTexelsOnABoundary);
    EngineTexture* u = Named("shape_twiddled", SHAPEFILETYPE);
    ASSERT_TRUE(u->OnLoad(twFile.data(), twFile.size(), nullptr));
    EXPECT_EQ(u->Texels(), twFile.data() + 40);
    EXPECT_EQ(std::memcmp(twFile.data(), tw.data(), tw.size()), 0);

    // An image smaller than a block gets memory of its own; the file is untouched.
    std::vector<u8> small = CountingRgb565Shape(0, 2);
    // The image is 2 x 2 and a 16-bit block is 4 x 4, so tiling in place would write past the
    // image's 8 bytes.
    ConsoleBytes smallFile(small);
    EngineTexture* v = Named("shape_small", SHAPEFILETYPE);
    ASSERT_TRUE(v->OnLoad(smallFile.data(), smallFile.size(), nullptr));
    EXPECT_TRUE(v->mem_alloced);
    EXPECT_EQ(std::memcmp(smallFile.data(), small.data(), small.size()), 0);
    EXPECT_EQ(Texel(*v, 1, 1), GXHostDecodeTexel(v->Texels(), 2, 2, GX_TF_RGB565, nullptr, 0, 0, 1, 1));

    // Texels off a boundary, twiddled or not, are not read where they lie (the
    // processor would start at the boundary below): the texture tiles or
    // copies them into aligned memory of its own and leaves the file as it is.
    for (const u32 flags : {0u, sSHAPE_DESCRIPTOR::kTwiddledBit})
    {
        SCOPED_TRACE(flags);
        const std::vector<u8> bytes = CountingRgb565Shape(flags, 8);
        // 24 + 8 = 32 puts the file itself on a boundary, and its texels at byte 40 then lie 8
        // bytes past one.
        ConsoleBytes offFile(bytes, kTexelsOnABoundary + 8);
        EngineTexture* w = Named(flags != 0 ? "shape_off_twiddled" : "shape_off", SHAPEFILETYPE);
        ASSERT_TRUE(w->OnLoad(offFile.data(), offFile.size(), nullptr));
        EXPECT_TRUE(w->mem_alloced);
        EXPECT_EQ(w->memory_address % 32, 0u);
        EXPECT_EQ(std::memcmp(offFile.data(), bytes.data(), bytes.size()), 0);
        // Twiddled texels are copied unchanged, so their 128 bytes match the file. The others are
        // tiled on the way, so their bytes differ and a decoded texel is compared with the one
        // tiled from the same source above.
        if (flags != 0)
            EXPECT_EQ(std::memcmp(w->Texels(), bytes.data() + 40, 128), 0);
        else
            EXPECT_EQ(Texel(*w, 5, 1), Texel(*t, 5, 1));
    }
}

TEST_F(TextureManager, ACopiedImageKeepsTheLevelsStoredAfterIt)
{
    // An 8 x 8 image with a 4 x 4 level after it: the processor reads the
    // level right after the base, so a base copied to memory of its own takes
    // the levels with it, as they were stored.
    std::vector<u8> texels(128 + 32);
    // Stepping by 7 modulo 256 gives each of the 160 bytes a different value, so texels copied
    // from the wrong place are noticed.
    for (size_t i = 0; i < texels.size(); ++i)
        texels[i] = static_cast<u8>(i * 7 + 3);
    for (const u32 twiddled : {sSHAPE_DESCRIPTOR::kTwiddledBit, 0u})
    {
        SCOPED_TRACE(twiddled);
        // The bits from 12 upwards hold the number of levels after the base: 1 here makes two
        // levels in all.
        const std::vector<u8> bytes =
            ShapeWriter(1).Entry(0).Image(0x14, 8, 8, texels, twiddled | 1u << 12).Bytes();
        // Texels 40 bytes in: on a boundary with a lead of 24, off it with 32.
        for (const u32 lead : {24u, 32u})
        {
            SCOPED_TRACE(lead);
            ConsoleBytes file(bytes, lead);
            // Each of the four combinations gets a name of its own and so a fresh record, not one
            // left over from the case before.
            EngineTexture* t = Named(lead == 24 ? (twiddled != 0 ? "mip_on_tw" : "mip_on")
                                                : (twiddled != 0 ? "mip_off_tw" : "mip_off"),
                                     SHAPEFILETYPE);
            ASSERT_TRUE(t->OnLoad(file.data(), file.size(), nullptr));
            EXPECT_EQ(t->NoMipMapLevels, 2);
            EXPECT_EQ(t->mem_alloced != 0, lead != 24);
            if (t->mem_alloced)
            {
                // 128 bytes for the base and 4 x 4 x 2 = 32 for the level make 160.
                EXPECT_GE(t->mem_size, 160u);
            }
            // The level is compared in all four cases: even where the base is tiled, the level's
            // bytes stay as they were stored.
            EXPECT_EQ(std::memcmp(t->Texels() + 128, texels.data() + 128, 32), 0);
            // An untwiddled base has been tiled by now, so its bytes no longer match the file.
            if (twiddled != 0)
            {
                EXPECT_EQ(std::memcmp(t->Texels(), texels.data(), 128), 0);
            }
        }
    }
}

TEST_F(TextureManager, PalettesFromShapeFilesAndMemory)
{
    // 8-bit older code: its palette turns it into the 8-bit index format.
    std::vector<u8> pal(16 * 16 * 2, 0);
    // Entry i holds i in its low byte, so the 256 entries all differ.
    for (u32 i = 0; i < 256; ++i)
        Bytes::StoreBE16(&pal[i * 2], static_cast<u16>(0x8000 | i));
    ShapeWriter w(1);
    w.Entry(0).Image(0x02, 8, 4, std::vector<u8>(32, 7)).Palette(0x32, 16, 16, pal);
    ConsoleBytes file(w.Bytes());
    EngineTexture* t = Named("pal19", SHAPEFILETYPE);
    ASSERT_TRUE(t->OnLoad(file.data(), file.size(), nullptr));
    // uploadPSM keeps the code the image came with, while PSM is the format the texels are now
    // read in.
    EXPECT_EQ(t->uploadPSM, 19u);
    EXPECT_EQ(t->PSM, 9u);
    ASSERT_NE(t->GetPalette(0), nullptr);
    EXPECT_EQ(t->GetPalette(0)->PSM, 5u);
    EXPECT_EQ(t->no_palettes, 1u);

    // 4-bit older code from memory, several palettes, an alpha palette.
    std::vector<u8> texels(32, 0x12);
    std::vector<u8> ia8(16 * 2);
    for (u32 i = 0; i < 16; ++i)
        Bytes::StoreBE16(&ia8[i * 2], static_cast<u16>(i * 16)); // intensity i × 16
    ConsoleBytes tex(texels), clut(ia8);
    const long h = Keep(EngineTextureManager::Register_Texture(
        "alpha4", 8, 8, tex.data(), clut.data(), 20, 3,
        TEXFLAG_PALETTE_COUNT | 3 | TEXFLAG_ALPHA_PALETTE | TEXFLAG_TILE, 1));
    EngineTexture* a = EngineTextureManager::FromHandle(h);
    ASSERT_NE(a, nullptr);
    // The count of 3 comes from the number put into the flags beside TEXFLAG_PALETTE_COUNT. Valid
    // indices are 0 to 2, and index 3 gives null.
    EXPECT_EQ(a->max_palettes, 3u);
    ASSERT_NE(a->GetPalette(2), nullptr);
    EXPECT_EQ(a->GetPalette(3), nullptr);
    const EngineTextureMipMap* p = a->GetPalette(0);
    EXPECT_EQ(p->PSM, 3u);
    // An alpha palette leaves the older code as it is.
    EXPECT_EQ(a->PSM, 20u);
    // Each converted entry has alpha in the high byte and intensity in the low byte, alpha being
    // intensity x 255 / 128 cut to a whole number. Entry 1 has 16 x 255 / 128 = 31.875, so 31;
    // entry 15 has 240, which would give 478 and stops at 255.
    const u8* e = p->Texels();
    EXPECT_EQ(Bytes::LoadBE16(e + 2 * 8), 0xFFFFu);           // intensity 128: alpha 255
    EXPECT_EQ(Bytes::LoadBE16(e + 2 * 1), (31u << 8) | 255u); // 16 × 255 ÷ 128
    EXPECT_EQ(Bytes::LoadBE16(e + 2 * 15), 0xFFFFu);          // clamped

    // Without the alpha rule the older 4-bit code becomes the 4-bit index format.
    const long four = Keep(EngineTextureManager::Register_Texture("pal20", 8, 8, tex.data(), clut.data(), 20,
                                                                  5, TEXFLAG_TILE, 1));
    // The same texels and palette as above; only the missing alpha flag changes the resulting
    // format.
    EXPECT_EQ(EngineTextureManager::FromHandle(four)->PSM, 8u);
    EXPECT_EQ(EngineTextureManager::FromHandle(four)->uploadPSM, 20u);

    // A 32-bit palette is refused with the bad placeholder.
    const long bad = Keep(EngineTextureManager::Register_Texture("clut32", 8, 8, tex.data(), clut.data(), 9,
                                                                 6, TEXFLAG_CLUT32, 1));
    EXPECT_EQ(EngineTextureManager::FromHandle(bad)->Texels(), EngineTextureManager::mBadTexture);
}

// Materials keep their own copy of a texture's level count, so a load or unload has to walk the
// chain of materials using the texture. Two are registered on one texture to show that the walk
// goes past the head.
TEST_F(TextureManager, MaterialsArePatchedOnLoadAndUnload)
{
    EngineTexture* t = Named("patched", SHAPEFILETYPE);
    ASSERT_NE(t, nullptr);
    short first = EngineMaterialManager::_Register_Material(t->Handle(), 3, 1, 2, "first");
    short second = EngineMaterialManager::_Register_Material(t->Handle(), 4, 2, 2, "second");
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);
    // -1 marks an empty chain, so registering has linked a material in.
    EXPECT_NE(t->FirstMatUsesTexture, -1);
    // 2 in the bits from 12 upwards means two levels after the base, three in all.
    ConsoleBytes file(
        ShapeWriter(1).Entry(0).Image(0x11, 8, 8, std::vector<u8>(64 + 16 + 16, 1), 2u << 12).Bytes());
    ASSERT_TRUE(t->OnLoad(file.data(), file.size(), nullptr));
    EXPECT_EQ(EngineMaterialManager::GetMaterial(first)->texture_list[0].NoMipMapLevels(), 3u);
    EXPECT_EQ(EngineMaterialManager::GetMaterial(second)->texture_list[0].NoMipMapLevels(), 3u);
    EXPECT_TRUE(t->OnUnLoad(nullptr, 0, nullptr));
    // The null placeholder has one level, and the material is told so at unload.
    EXPECT_EQ(EngineMaterialManager::GetMaterial(first)->texture_list[0].NoMipMapLevels(), 1u);
    // The material manager sees the records: ids, levels and the chain head.
    IEngineMaterialTextureSource& records = EngineMaterialManager::GetTextureSource();
    EXPECT_EQ(records.GetTextureId(t->Handle()), t->texture_id);
    EXPECT_EQ(records.GetNoMipMapLevels(t->Handle()), 1u);
    // The view hands out the address of the record's own field, so a chain head changed through it
    // is changed in the record.
    EXPECT_EQ(records.FirstMatUsesTexture(t->Handle()), &t->FirstMatUsesTexture);
    EXPECT_EQ(records.GetBuiltInHandle(IEngineMaterialTextureSource::kNoTexture),
              u32(EngineTextureManager::NOTEXTURE_HANDLE));
    EXPECT_TRUE(EngineMaterialManager::_UnRegister_Material(first));
    EXPECT_TRUE(EngineMaterialManager::_UnRegister_Material(second));
    EngineMaterialManager::GarbageCollect();
    // The chain is empty only after both materials have been released and collected.
    EXPECT_EQ(t->FirstMatUsesTexture, -1);
}

// The texture is registered before its file arrives, and the asset manager matches the two by name
// with directory and extension stripped. The copies differ in colour, green first and blue second,
// so a texel tells which one is in use.
TEST_F(TextureManager, ATgaAssetByNameThroughTheAssetManager)
{
    gPloskAssetManager.Init(nullptr);
    EngineTexture* t = Named("board_logo");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->Texels(), EngineTextureManager::mNullTexture);
    ConsoleBytes first(SolidTarga32(16, 0, 255, 0, 255));
    cPloskFileIdentifier id;
    id.SetFileName("textures/board_logo.tga", "TGA");
    ASSERT_TRUE(gPloskAssetManager.AssetLoad(first.data(), first.size(), &id));
    EXPECT_EQ(t->width, 16u);
    EXPECT_EQ(Texel(*t, 0, 0), 0x00FF00FFu);
    // A second copy, then the first leaves: the texture moves to the copy.
    ConsoleBytes second(SolidTarga32(16, 0, 0, 255, 255));
    ASSERT_TRUE(gPloskAssetManager.AssetLoad(second.data(), second.size(), &id));
    // The file goes while another copy is still loaded, so the texture must not fall back to its
    // placeholder.
    gPloskAssetManager.AssetUnLoad(first.data(), first.size(), &id);
    EXPECT_EQ(Texel(*t, 3, 3), 0x0000FFFFu);
    // With the last copy gone there is nothing to move to, and the null placeholder returns.
    gPloskAssetManager.AssetUnLoad(second.data(), second.size(), &id);
    EXPECT_EQ(t->Texels(), EngineTextureManager::mNullTexture);
}

// An unregistered texture must keep its record while an unfinished frame may still sample it. The
// test stalls the processor, marks the texture as used, and collects once before and once after
// the frame completes.
TEST_F(TextureManager, ReleasesWaitForTheFramesThatSampleTheTexture)
{
    long h = EngineTextureManager::Register_Texture("sampled", 0);
    const EngineTexture* t = EngineTextureManager::FromHandle(h);
    ASSERT_NE(t, nullptr);
    // The id is noted now because releasing the last reference overwrites the handle.
    const u32 id = t->texture_id;
    GXHostSetStalled(true);
    ASSERT_TRUE(Scene::Begin());
    // All slots are marked, so the test does not depend on which one the current frame uses. A
    // slot may have no table or one too short for this id.
    for (u32 slot = 0; slot < Scene::kMaxBuffers; ++slot)
        if (Scene::TextureInUse[slot] != nullptr && id < Scene::TextureInUseSize[slot])
            Scene::TextureInUse[slot][id] = 1;
    const u32 frame = Scene::GetID();
    Scene::End(false); // collects
    ASSERT_TRUE(EngineTextureManager::UnRegister_Texture(h));
    EngineTextureManager::GarbageCollect();
    EXPECT_NE(EngineTextureManager::GetTextureByID(id), nullptr); // still sampled
    GXHostSetStalled(false);
    // Gives up after 1,000 steps, so a frame that does not finish fails the assertion below
    // instead of hanging the run.
    for (int ms = 0; ms < 1000 && !Scene::IsComplete(frame); ++ms)
        SceneTest::StepOneMillisecond();
    ASSERT_TRUE(Scene::IsComplete(frame));
    // The test set these marks by hand, so it clears them by hand too; left set, they would hold
    // the texture back.
    for (u32 slot = 0; slot < Scene::kMaxBuffers; ++slot)
        if (Scene::TextureInUse[slot] != nullptr && id < Scene::TextureInUseSize[slot])
            Scene::TextureInUse[slot][id] = 0;
    EngineTextureManager::GarbageCollect();
    EXPECT_EQ(EngineTextureManager::GetTextureByID(id), nullptr);
}

TEST_F(TextureManager, TheHighWaterMarkDropsByOneOnly)
{
    long a = EngineTextureManager::Register_Texture("hwm_a", 0);
    long b = EngineTextureManager::Register_Texture("hwm_b", 0);
    long c = EngineTextureManager::Register_Texture("hwm_c", 0);
    // Ids are read while the handles are valid, because releasing resets the handles.
    const u32 idB = EngineTextureManager::FromHandle(b)->texture_id;
    const u32 idC = EngineTextureManager::FromHandle(c)->texture_id;
    // The rest only works if c has the highest id; the mark is one above it. With ids 20, 21 and
    // 22 the mark is 23, freeing the first two leaves it at 23, and freeing the third brings it to
    // 22, not 20.
    ASSERT_EQ(idC + 1, EngineTextureManager::GetHighWaterMark());
    ASSERT_TRUE(EngineTextureManager::UnRegister_Texture(a));
    ASSERT_TRUE(EngineTextureManager::UnRegister_Texture(b));
    EngineTextureManager::GarbageCollect();
    EXPECT_EQ(EngineTextureManager::GetHighWaterMark(), idC + 1);
    ASSERT_TRUE(EngineTextureManager::UnRegister_Texture(c));
    EngineTextureManager::GarbageCollect();
    // quirk: one lower only, though the ids below are free as well.
    EXPECT_EQ(EngineTextureManager::GetHighWaterMark(), idC);
    // b's freed id is below the mark that remains, which shows that the mark did not drop past it.
    EXPECT_GT(idC, idB);
}

TEST_F(TextureManager, ABoundRegionIsCopiedAtHalfSizeUnlessTiled)
{
    ASSERT_TRUE(Scene::Begin());
    // The two regions differ only in their name and in bit 0x400, which is what keeps the second
    // at full size.
    const long region = RenderRegionManager::Create("bigcopy", 0, 0, 640, 480, 0x06, -1, 6, 48, 0, 0);
    const long tiled = RenderRegionManager::Create("tiledcopy", 0, 0, 640, 480, 0x406, -1, 6, 48, 0, 0);
    ASSERT_GE(region, 0);
    ASSERT_GE(tiled, 0);
    const long a = Keep(EngineTextureManager::Register_TextureUnBound("target_a", 1));
    const long b = Keep(EngineTextureManager::Register_TextureUnBound("target_b", 1));
    // Binding turns an unbound texture into a copy of the region. The last argument differs too: 1
    // on the second call gives the depth format.
    ASSERT_TRUE(EngineTextureManager::Bind_Texture(a, region, 0));
    ASSERT_TRUE(EngineTextureManager::Bind_Texture(b, tiled, 1));
    const EngineTexture* ta = EngineTextureManager::FromHandle(a);
    const EngineTexture* tb = EngineTextureManager::FromHandle(b);
    // Half of 640 x 480 in each direction.
    EXPECT_EQ(ta->width, 320u);
    EXPECT_EQ(ta->height, 240u);
    EXPECT_EQ(ta->bind_state, 1u);
    EXPECT_EQ(ta->region_togeneratefrom, region);
    EXPECT_EQ(tb->width, 640u);
    EXPECT_EQ(tb->PSM, 22u); // the depth copy
    EXPECT_TRUE(EngineTextureManager::UnBind_Texture(a));
    EXPECT_EQ(ta->bind_state, 0u);
    Scene::End(false);
    Scene::WaitRender(true);
}

// The pixel-format change binds its texture over the 1 MB depth copy area: in
// the region's own format where the region fits it, else in RGB565, and not at
// all where even that would run past the area. The texels it held are freed.
TEST_F(TextureManager, ARegionCopyForAPixelFormatChangeFitsTheCopyArea)
{
    struct Case
    {
        const char* what;
        s32 width, height;
        u32 format;
        bool bound;
        u32 psm;
    };
    // The area holds 1,048,576 bytes. 320 x 240 x 4 = 307,200 fits and 640 x 448 x 2 = 573,440
    // fits. 640 x 448 x 4 = 1,146,880 does not, so that region drops to 16 bits. 1,024 x 1,024 x 2
    // = 2,097,152 is too large even then.
    const Case cases[] = {
        {"in its own format", 320, 240, 6, true, 6},
        {"a 16-bit region", 640, 448, 4, true, 4},
        {"too large in 32 bits", 640, 448, 6, true, 4},
        {"too large even in 16 bits", 1024, 1024, 6, false, 0},
    };
    IEngineMaterialTextureSource& records = *EngineTextureManager::GetMaterialView();
    const long tex = Keep(EngineTextureManager::Register_TextureUnBound("psm_copy", 1));
    const u32 psmTexture = static_cast<u32>(tex);
    EngineTexture* t = EngineTextureManager::FromHandle(tex);
    ASSERT_NE(t, nullptr);
    // 8 x 8 texels of 4 bytes are 256 bytes, the size given to Set below.
    ConsoleBytes texels(std::vector<u8>(256, 7));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const long region =
            RenderRegionManager::Create(c.what, 0, 0, c.width, c.height, 0x06, -1, c.format, 48, 0, 0);
        ASSERT_GE(region, 0);
        // Gives the texture memory of its own again before each case, since a successful bind
        // leaves it pointing at the copy area.
        ASSERT_TRUE(t->Set(6, 8, 8, 256, texels.data(), 0, 0, 0, nullptr, 0, 1));
        ASSERT_TRUE(t->mem_alloced);
        u8* const own = t->Texels();
        EXPECT_EQ(records.BindRegionCopy(psmTexture, region, Scene::ZTextureCopyBuffer), c.bound);
        if (c.bound)
        {
            EXPECT_EQ(t->Texels(), Scene::ZTextureCopyBuffer);
            EXPECT_FALSE(t->mem_alloced);
            EXPECT_EQ(t->PSM, c.psm);
            // The copy has the region's full width here, not half of it.
            EXPECT_EQ(t->width, static_cast<u32>(c.width));
            EXPECT_EQ(t->region_togeneratefrom, region);
        }
        else
        {
            // A refused bind changes nothing: the texture keeps its own texels and still owns
            // them.
            EXPECT_EQ(t->Texels(), own);
            EXPECT_TRUE(t->mem_alloced);
        }
    }
    // Memory the processor does not reach is refused.
    static u8 s_Host[64];
    EXPECT_FALSE(records.BindRegionCopy(psmTexture, 0, s_Host));
    EXPECT_TRUE(EngineTextureManager::UnBind_Texture(tex));
}

// The registrations happen in the child process that EXPECT_DEATH starts, so this process's table
// stays as it was and nothing needs releasing. 1,100 distinct names are more than the 1,086 usable
// ids, so the limit is reached inside the loop.
TEST(TextureManagerDeathTest, TextureOneThousandAndEightySevenStopsTheProgram)
{
    SceneTest::StartScene();
    EXPECT_DEATH(
        {
            char name[32];
            for (u32 i = 0; i < 1100; ++i)
            {
                std::snprintf(name, sizeof name, "many_%u", i);
                (void)EngineTextureManager::Register_Texture(name, 0);
            }
        },
        "MAXIMUM number of textures exceeded");
}

} // namespace
