// The UI's colour-keyed replacements: the texture-information files, the
// renderer's registries, the UI manager's slots and materials, and a fill
// drawn through them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/core/ElfHash.h"
#include "foundation/memory/GlobalAllocator.h"
#include "game/world/KyvReplacementTextures.h"
#include "game/world/ManagerTenuraKyv.h"
#include "renderframework/LayerManager.h"
#include "shadercore/EngineMaterialManager.h"
#include "shadercore/EngineTexture.h"
#include "shadercore/EngineTextureManager.h"
#include "streaming/PloskAssetManager.h"
#include "tests/ui/UiHostTestSupport.h"
#include "tools/writers/KyvUnitWriter.h"
#include "ui/KyvAuxRender.h"
#include "ui/KyvRenderingUnits.h"

using namespace Mirel::Kyv;
using Entities::ManagerTenuraKyv;

namespace
{

// Copies the characters without adding a terminator, and a NUL inside the text is kept, so a test
// can cut a line short with one.
std::vector<u8> Bytes(const std::string& text)
{
    return std::vector<u8>(text.begin(), text.end());
}

// What ReadAll collected. The two lists run in parallel: infos[i] belongs to names[i].
struct Read
{
    std::vector<std::string> names;
    std::vector<KyvTextureInfo> infos;
    u32 skipped = 0;
};

// Gathers the callback's lines into one result. The names are copied into strings because the byte
// buffer they were read from dies on return.
Read ReadAll(const std::string& text)
{
    Read read;
    const std::vector<u8> bytes = Bytes(text);
    // The callback sees the good lines; the return value counts the bad ones.
    read.skipped = ForEachTfoLine(bytes,
                                  [&read](const TfoLine& line)
                                  {
                                      read.names.emplace_back(line.name);
                                      read.infos.push_back(line.info);
                                  });
    return read;
}

// Blank lines and the lines from the one starting with "~" on are neither reported nor counted as
// skipped. Tabs separate as well as blanks, and a carriage return before the newline does no harm.
TEST(TextureInfoFile, LinesGiveANameASizeAndAKeyColourUpToTheEndMarker)
{
    const Read read = ReadAll("Board 64 32 -1 255 255 0\n"
                              "Token1\t16 16 255 117 0 9\r\n"
                              "\n"
                              "Wide 70000 2 256 511 -2 0\n"
                              "~end 0 0 0 0 0 0\n"
                              "After 1 1 1 1 1 1\n");
    EXPECT_EQ(read.names, (std::vector<std::string>{"Board", "Token1", "Wide"}));
    ASSERT_EQ(read.infos.size(), 3u);
    EXPECT_EQ(read.infos[0].width, 64);
    EXPECT_EQ(read.infos[0].height, 32);
    EXPECT_EQ(read.infos[0].argb, 0u) << "a negative red is black";
    // 255, 117, 0 are FF, 75, 00 in hex. The sixth number, 9, does not reach the colour.
    EXPECT_EQ(read.infos[1].argb, 0xFF7500u);
    // 70000 - 65536 = 4464, so an oversized width wraps instead of making the line bad.
    EXPECT_EQ(read.infos[2].width, static_cast<u16>(70000)) << "the low 16 bits";
    // 256 gives 00, 511 gives FF and -2 gives FE. Only the negative red of Board turned the whole
    // colour black; a negative blue is just cut to its byte.
    EXPECT_EQ(read.infos[2].argb, 0x00FFFEu) << "the low bytes";
    EXPECT_EQ(read.skipped, 0u);
}

// One bad line must cost no more than itself, so a good line follows each damaged one and has to
// come through.
TEST(TextureInfoFile, DamagedLinesAreSkippedAndTheRestRead)
{
    const struct
    {
        const char* line;
        const char* why;
    } damaged[] = {
        {"Short 1 2 3 4 5", "five numbers"},
        {"Word 1 2 3 four 5 6", "a word for a number"},
        {"Big 1 2 3 4 5 99999999999", "past 32 bits"},
        {"Mixed 1 2 3 4x 5 6", "a number with letters"},
    };
    for (const auto& d : damaged)
    {
        // The good line has no newline after it, so this also covers a last line that ends with
        // the buffer.
        const Read read = ReadAll(std::string(d.line) + "\nGood 1 2 3 4 5 6");
        EXPECT_EQ(read.names, (std::vector<std::string>{"Good"})) << d.why;
        EXPECT_EQ(read.skipped, 1u) << d.why;
    }
    // A name too long, a line too long, bytes after a NUL, no end marker
    // and no final newline.
    const std::string longName(kMaxTfoName + 1, 'n');
    // The text starts as a well-formed entry; the 300 blanks stretch it to 317 characters, which
    // is what makes it too long.
    const std::string longLine = "Long 1 2 3 4 5 6" + std::string(300, ' ') + "7";
    std::string text = longName + " 1 2 3 4 5 6\n" + longLine + "\nCut 1 2 3 4 5 6";
    // Appended as a char because a "\0" literal would add nothing: the string would be taken to
    // end before it.
    text += '\0';
    text += "junk\nLast 8 8 0 0 255 0";
    const Read read = ReadAll(text);
    // The NUL ends the Cut line, whose six numbers are already complete. What stands between it
    // and the newline is passed over without counting, so the two skipped lines are the long name
    // and the long line.
    EXPECT_EQ(read.names, (std::vector<std::string>{"Cut", "Last"}));
    EXPECT_EQ(read.skipped, 2u);
    EXPECT_EQ(read.infos.back().argb, 0x0000FFu);
    EXPECT_EQ(ReadAll("").names.size(), 0u);
}

// Init and DeInit get the same buffer, since the names to take out are read from the file's bytes
// again. A lone "~" is enough as an end marker.
TEST(TextureInfoFile, TheHandlerRegistersOnLoadAndTakesTheSameNamesOutOnUnload)
{
    // The registry is static and outlives a test, so entries left by an earlier one would spoil
    // the counts below.
    KyvReplacementRegistry::Reset();
    std::vector<u8> bytes = Bytes("Board 64 32 0 255 0 0\nDeed 8 8 255 0 0 0\n~\n");
    ManagerTenuraKyv manager;
    cPloskAsset asset;
    asset.mFileID.SetFileName("screens.tfo", "TFO");
    // The handler is looked up through the asset's file name and type, before any bytes are
    // loaded.
    EXPECT_EQ(gPloskAssetManager.AssetHandlerFind(&asset), &Entities::gTextureInfoHandler);
    EXPECT_TRUE(Entities::gTextureInfoHandler.Init(bytes.data(), static_cast<u32>(bytes.size()), nullptr));
    KyvTextureInfo info;
    ASSERT_TRUE(KyvReplacementRegistry::IsTextureInfoAvailable(ELFHASH::BuildHash("Board"), info));
    EXPECT_EQ(info.argb, 0x00FF00u);
    EXPECT_EQ(KyvReplacementRegistry::TextureInfoCount(), 2u);
    EXPECT_TRUE(Entities::gTextureInfoHandler.DeInit(bytes.data(), static_cast<u32>(bytes.size()), nullptr));
    EXPECT_EQ(KyvReplacementRegistry::TextureInfoCount(), 0u);
    // An empty file is a success with nothing to register, not an error.
    EXPECT_TRUE(Entities::gTextureInfoHandler.Init(nullptr, 0, nullptr));
}

TEST(KyvReplacementRegistry, APrimaryMaterialBeatsTheSecondaryOnceReplacementsAreOn)
{
    KyvReplacementRegistry::Reset();
    // A value that neither registration uses, so the 5 and the 7 below must have been written by
    // the lookup.
    short material = 99;
    KyvReplacementRegistry::RegisterSecondaryReplacementMaterialByRGB(0x00FF00, 5);
    // Registering alone changes no lookup; the switch has to be on as well.
    EXPECT_FALSE(KyvReplacementRegistry::IsTextureReplacedRGB(0x00FF00, material)) << "off";
    KyvReplacementRegistry::EnableReplacementMaterials();
    EXPECT_TRUE(KyvReplacementRegistry::IsTextureReplacedRGB(0x00FF00, material));
    EXPECT_EQ(material, 5);
    KyvReplacementRegistry::RegisterReplacementMaterialByRGB(0x00FF00, 7);
    EXPECT_TRUE(KyvReplacementRegistry::IsTextureReplacedRGB(0x00FF00, material));
    EXPECT_EQ(material, 7);
    EXPECT_TRUE(KyvReplacementRegistry::UnregisterReplacementMaterialByRGB(0x00FF00));
    // The second call finds no primary entry left and says so. It does not go on to remove the
    // secondary, which the next lookup still finds.
    EXPECT_FALSE(KyvReplacementRegistry::UnregisterReplacementMaterialByRGB(0x00FF00));
    EXPECT_TRUE(KyvReplacementRegistry::IsTextureReplacedRGB(0x00FF00, material));
    EXPECT_EQ(material, 5) << "the secondary again";
    EXPECT_FALSE(KyvReplacementRegistry::IsTextureReplacedRGB(0xFF0000, material));
    KyvReplacementRegistry::Reset();
}

// A texture handle as the texture manager takes it.
long Texture(s32 handle)
{
    // Going through u32 keeps the upper half clear where long has 64 bits: -1 becomes 0xFFFFFFFF
    // and is not sign-extended.
    return static_cast<long>(static_cast<u32>(handle));
}

// Two outcomes count as released: the handle no longer resolves, or its record is still there with
// no references.
bool Released(long texture)
{
    const EngineTexture* record = EngineTextureManager::FromHandle(texture);
    return record == nullptr || record->refcount == 0;
}

// There are 36 slots, 0 to 35. A fresh slot has its key colour and a size, and -1 stands for no
// material.
TEST(KyvReplacementSlots, TheSlotsStartAtTheirKeyColoursAndRefuseWhatIsOutside)
{
    KyvReplacementRegistry::Reset();
    ManagerTenuraKyv manager;
    const Entities::TenuraKyvReplacementInfo* first = ManagerTenuraKyv::GetReplacementInfo(0);
    const Entities::TenuraKyvReplacementInfo* last = ManagerTenuraKyv::GetReplacementInfo(35);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(first->rgbKey, 0x00FF00u);
    EXPECT_EQ(last->rgbKey, 0x353500u);
    EXPECT_EQ(first->width, 16);
    EXPECT_EQ(first->materialHandle, -1);
    EXPECT_EQ(ManagerTenuraKyv::GetReplacementInfo(36), nullptr);
    // Marker values: a build that fails must leave both outputs as they were.
    s16 material = 3;
    s32 texture = 4;
    EXPECT_FALSE(ManagerTenuraKyv::BuildReplacementMaterial(nullptr, material, texture));
    EXPECT_EQ(material, 3);
    EXPECT_EQ(texture, 4);
    // The nearest index outside the range on either side.
    for (s32 slot : {-1, 36})
        EXPECT_FALSE(ManagerTenuraKyv::AssignReplacementTexture(slot, 1, 2)) << slot;
    // Both handles must be valid; one negative handle is enough for a refusal.
    EXPECT_FALSE(ManagerTenuraKyv::DestroyReplacementMaterial(-1, 2));
    EXPECT_FALSE(ManagerTenuraKyv::DestroyReplacementMaterial(1, -1));
}

// The texture and material managers running, as in the game.
class KyvReplacementMaterials : public testing::Test
{
protected:
    void SetUp() override
    {
        UiHostTest::Start();
        KyvReplacementRegistry::Reset();
    }
    void TearDown() override
    {
        // The units and the registry are emptied while the managers still run, before Stop takes
        // those down.
        KyvRenderingUnits::UnregisterAll();
        KyvReplacementRegistry::Reset();
        UiHostTest::Stop();
    }
};

TEST_F(KyvReplacementMaterials, TheWaitingIconBacksEveryKeyColourAndAssignedSlotsComeFirst)
{
    // Held by pointer so that the test can destroy the manager midway and look at what it leaves
    // behind.
    auto manager = std::make_unique<ManagerTenuraKyv>();
    const s16 waiting = manager->GetSecondaryMaterialHandle();
    ASSERT_GE(waiting, 0);
    const EngineTexture* icon =
        EngineTextureManager::FromHandle(Texture(manager->GetSecondaryTextureHandle()));
    ASSERT_NE(icon, nullptr);
    EXPECT_STREQ(icon->name, "Waiting_Icon");
    EXPECT_EQ(icon->FirstMatUsesTexture, waiting);
    ManagerTenuraKyv::EnableReplacementTextures();
    short found = -1;
    // No slot is assigned yet, so these lookups can only be answered by the secondary
    // registrations.
    for (u32 colour : ManagerTenuraKyv::kReplacementKeyColours)
    {
        EXPECT_TRUE(KyvReplacementRegistry::IsTextureReplacedRGB(colour, found)) << colour;
        EXPECT_EQ(found, waiting);
    }

    s16 material = -1;
    s32 texture = -1;
    ASSERT_TRUE(ManagerTenuraKyv::BuildReplacementMaterial("Token_Dog", material, texture));
    EXPECT_NE(material, waiting);
    // One material goes into two slots, so that destroying it has to search them all and not stop
    // at the first match.
    for (s32 slot : {4, 9})
        EXPECT_TRUE(ManagerTenuraKyv::AssignReplacementTexture(slot, material, texture));
    EXPECT_EQ(ManagerTenuraKyv::GetReplacementInfo(9)->materialHandle, material);
    EXPECT_TRUE(KyvReplacementRegistry::IsTextureReplacedRGB(0x0075FF, found));
    EXPECT_EQ(found, material);

    // Destroying it empties both slots; their colours fall back to the icon.
    EXPECT_TRUE(ManagerTenuraKyv::DestroyReplacementMaterial(material, texture));
    EXPECT_EQ(ManagerTenuraKyv::GetReplacementInfo(4)->materialHandle, -1);
    EXPECT_EQ(ManagerTenuraKyv::GetReplacementInfo(9)->textureHandle, -1);
    EXPECT_TRUE(KyvReplacementRegistry::IsTextureReplacedRGB(0x0075FF, found));
    EXPECT_EQ(found, waiting);
    EXPECT_TRUE(Released(Texture(texture))) << "the texture went";

    // The manager going releases the icon, and no colour draws with it.
    const long iconHandle = Texture(manager->GetSecondaryTextureHandle());
    // The icon's handle was fetched beforehand because the manager cannot be asked for it any
    // more. With the secondary entries gone too, the lookup below finds no material at all.
    manager.reset();
    EXPECT_TRUE(Released(iconHandle));
    EXPECT_FALSE(KyvReplacementRegistry::IsTextureReplacedRGB(0x0075FF, found));
}

// A recorded primitive's material and first texture coordinate.
class MaterialSink final : public IKyvPrimitiveSink
{
public:
    void Begin(short material) override { materials.push_back(material); }
    // Keeps the first vertex of the strip, which the test expects to be the corner at x = 0.
    void Strip(const PRIM_VERTEX* vertices, u32) override { firstU.push_back(vertices[0].uv[0].uv16s.u); }
    void End() override {}
    std::vector<short> materials;
    std::vector<s16> firstU;
};

// Draws one fill three times while the registry changes in between, and compares the material and
// the first u of the three draws.
TEST_F(KyvReplacementMaterials, AKeyColouredTextureDrawsWithItsReplacementAtItsLoadSize)
{
    u8* texels =
        static_cast<u8*>(KESTRA::GlobalAllocator::GetSingleton().Alloc(64 * 32 * 2, "kyv test", 0, 32, 0));
    std::memset(texels, 0, 64 * 32 * 2);
    // The name joins the fill's texture number, 3, to the name the unit set is registered under,
    // "slots". That is how the draw finds this texture, so the three must change together.
    long own =
        EngineTextureManager::Register_Texture("3_slots_KYV", 64, 32, texels, nullptr, 5, 0, 0x40000, 1);
    EngineTexture* tex = EngineTextureManager::FromHandle(own);
    ASSERT_NE(tex, nullptr);
    // Twice the registered 64 by 32, so the recorded u shows which of the two sizes it was divided
    // by.
    tex->loadWidth = 128;
    tex->loadHeight = 64;

    KyvUnits::Fill fill(0xFFFFFFFFu);
    fill.texture = 3;
    // The first three numbers make u = x + 8, the last three v = y. At x = 0 that leaves u = 8
    // texels.
    const float map[6] = {1, 0, 8, 0, 1, 0};
    std::copy(std::begin(map), std::end(map), fill.map);
    fill.Rect(0, 0, 4, 4);
    const std::vector<u8> bytes = KyvUnits::WriteUnits({{1, {fill}}});
    const KyvUnitHandle set = KyvRenderingUnits::Register(bytes, "slots");
    ASSERT_NE(set, 0u);
    MaterialSink sink;
    KyvAuxRender render;
    render.SetSink(&sink);
    // Stage and screen have the same size and the matrix is the identity, so no scaling enters the
    // result.
    render.SetStageDimensions(640, 480);
    render.SetScreenSize(640, 480);
    render.SetColourTransform(0xFFFFFFFFu, 0);
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    render.SetVertexMatrix(identity);
    const KyvUnitHandle unit = KyvRenderingUnits::Load(set, 1);

    render.DrawUnit(unit, 0);
    // The 16 by 16 given here is not what u is divided by, or 8 * 4096 / 16 = 2048 would be
    // recorded. The entry marks the texture as keyed and supplies the colour that leads to
    // material 42.
    KyvReplacementRegistry::RegisterTextureInfoByName("3_slots_KYV", KyvTextureInfo{16, 16, 0x00FF00});
    KyvReplacementRegistry::RegisterReplacementMaterialByRGB(0x00FF00, 42);
    render.DrawUnit(unit, 0); // replacements still off
    KyvReplacementRegistry::EnableReplacementMaterials();
    render.DrawUnit(unit, 0);
    const short own_material = tex->FirstMatUsesTexture;
    // The information alone does not change the material; that takes the registered replacement
    // and the switch together.
    EXPECT_EQ(sink.materials, (std::vector<short>{own_material, own_material, 42}));
    // u of x = 0 is tu / width: 8 / 64, then 8 / 128 once the information is there.
    EXPECT_EQ(sink.firstU, (std::vector<s16>{8 * 4096 / 64, 8 * 4096 / 128, 8 * 4096 / 128}));
    KyvRenderingUnits::Unregister(set);
    (void)EngineTextureManager::UnRegister_Texture(own);
}

} // namespace
