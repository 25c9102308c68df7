#include <sanitizer/asan_interface.h>

#include <algorithm>
#include <string>
#include <vector>

#include "foundation/core/ByteReader.h"
#include "platform/os/OSMemory.h"
#include "tests/uiruntime/DisplayFixture.h"
#include "uiruntime/KyvHostLimitsReport.h"
#include "uiruntime/KyvInitParms.h"
#include "uiruntime/KyvValue/KyvPrimitives.h"
#include "uiruntime/Movie/KyvMovieLayout.h"

namespace
{

using namespace KyvLayout;
using KyvAsm::Control;

class DisplayTest : public DisplayFixture
{
protected:
    // "depth:name" of each clip of a list, in order.
    static std::vector<std::string> Entries(KyvCIH* parent)
    {
        std::vector<std::string> out;
        for (KyvCIH* c = parent->FirstChild(); c; c = c->mpNext)
            out.push_back(std::to_string(c->GetDepth()) + ":" + c->mName.c_str());
        return out;
    }
    static KyvDisplayListState* State(KyvCIH* parent) { return parent->GetDisplayList()->EnsureState(); }
    static KyvCharacter CharacterOf(KyvCIH* clip) { return clip->GetCharacterInst()->GetCharacterConst(); }
    // A character of the clip's movie by id.
    static KyvCharacter Id(KyvCIH* movie, s32 id) { return CharacterOf(movie).Sibling(id); }
    // Places a character with the general placement.
    static KyvCIH* PlaceIn(KyvCIH* parent, int depth, KyvCharacter c, const char* name = nullptr,
                           KyvValue* init = nullptr, long blend = -1)
    {
        const JxStringC n(name ? name : "");
        return parent->GetDisplayList()->placeObject(nullptr, depth, c, name ? &n : nullptr, parent, false,
                                                     -1, nullptr, nullptr, 0, 0.0f, init, blend, 0, 0);
    }
    static long FrameOf(KyvCIH* clip)
    {
        return clip && clip->SpriteInst() ? clip->SpriteInst()->mnFrame : -2;
    }
};

// Characters --------------------------------------------------------------------

TEST_F(DisplayTest, CharacterReferencesSaturateAndNeverWrap)
{
    KyvAsm::Movie m = Movie(2, {});
    m.characters[1].kind = kShape;
    KyvCIH* root = Load(m);
    const KyvCharacter shape = Id(root, 1);
    const u16 start = shape.RefCount(); // the movie instance's reference
    ASSERT_EQ(start, 1);
    shape.ReleaseCharacterReference();
    EXPECT_EQ(shape.RefCount(), 0);
    EXPECT_EQ(shape.AnimFile(), nullptr); // the last release drops the file link
    shape.ReleaseCharacterReference();    // at 0: nothing to give back
    EXPECT_EQ(shape.RefCount(), 0);
    for (u32 i = 0; i < 70000; ++i)
        shape.AddCharacterReference();
    EXPECT_EQ(shape.RefCount(), 0xFFFF);
    shape.ReleaseCharacterReference(); // saturated: kept for good
    EXPECT_EQ(shape.RefCount(), 0xFFFF);
    // Back to the count and the link the movie expects when it goes.
    Bytes::StoreBE16(static_cast<u8*>(OSConsoleToHost(shape.Address() + kCharData)), start);
    shape.SetAnimFile(root->GetFile());
}

TEST_F(DisplayTest, TextFieldsBindToTheirVariables)
{
    struct Row
    {
        const char* what;
        const char* variable;
        const char* setup; // a frame script run before the field is placed
        const char* shows;
        const char* variableAfter; // the variable's text afterwards ("-": not read)
    };
    const Row rows[] = {
        {"a $ name shows itself", "$name", "End\n", "$name", "-"},
        {"an undefined variable gets the initial text", "v", "End\n", "initial", "initial"},
        {"a defined variable is shown", "v", "Push \"v\" \"from script\"\nSetVariable\nEnd\n", "from script",
         "from script"},
    };
    for (const Row& r : rows)
    {
        KyvAsm::Movie m = KyvAsm::NewMovie(2);
        m.characters[1].kind = kText;
        m.characters[1].text = "initial";
        m.characters[1].variable = r.variable;
        m.characters[0].frames = {{Control::DoAction(r.setup)}, {Place(1, 1, "field")}};
        KyvCIH* root = Load(m);
        ScriptHarness::Step({{0, 0}});
        KyvMovieFrames::Of(root).doFrameControls(root->GetDisplayList(), root, 1);
        KyvCIH* field = Child(root, "field");
        ASSERT_NE(field, nullptr) << r.what;
        auto* text = static_cast<KyvCharacterTextInst*>(field->GetCharacterInst());
        EXPECT_STREQ(text->Text()->mTextValue.c_str(), r.shows) << r.what;
        EXPECT_EQ(text->Text()->meFlags, 6u) << r.what;
        if (std::string(r.variableAfter) != "-")
        {
            const JxStringC name(r.variable);
            KyvValue* v = root->Lookup(&name);
            ASSERT_NE(v, nullptr) << r.what;
            JxStringC t;
            v->toString(t);
            EXPECT_STREQ(t.c_str(), r.variableAfter) << r.what;
            EXPECT_TRUE(v->isString()) << r.what;
        }
        // An unchanged value leaves the flags alone; a change clears 1, sets 2.
        text->Text()->meFlags = 1;
        text->UpdateText(field);
        EXPECT_EQ(text->Text()->meFlags, 1u) << r.what;
        text->SetBackgroundColor(0x12345678u);
        EXPECT_EQ(text->GetBackgroundColor(), 0xFF345678u);
    }
}

TEST_F(DisplayTest, TexturesLoadOnTheFirstDrawOfAShapeAcrossTwoFiles)
{
    // The library exports its bitmap; the main movie imports it and has one of
    // its own; each has a textured shape.
    KyvAsm::Movie lib = Movie(3, {Place(1, 2)});
    lib.characters[1].kind = kBitmap;
    lib.characters[2].kind = kShape;
    lib.characters[2].textureId = 1;
    lib.exports.push_back({"Bm", 1});
    KyvAsm::Movie main = Movie(5, {Place(1, 3), Place(2, 4)});
    main.characters[2].kind = kBitmap;
    main.characters[3].kind = kShape;
    main.characters[3].textureId = 2;
    main.characters[4].kind = kShape; // no texture id: never loads
    struct Row
    {
        bool libraryFirst;
        Lines expected;
    };
    const Row rows[] = {
        // The imported bitmap loads from its own file under its export's id
        // and binds in both files; the own one loads from the main file.
        {false,
         {"pfnLoadTexture(0x20,1)", "pfnBindTexture(0x30,1,0x1)", "pfnBindTexture(0x20,1,0x1)",
          "pfnLoadTexture(0x30,2)", "pfnBindTexture(0x30,2,0x2)"}},
        // Loaded first by the library, the bitmap only binds in the main file.
        {true,
         {"pfnLoadTexture(0x20,1)", "pfnBindTexture(0x20,1,0x1)", "pfnBindTexture(0x30,1,0x1)",
          "pfnLoadTexture(0x30,2)", "pfnBindTexture(0x30,2,0x2)"}},
    };
    for (const Row& r : rows)
    {
        const std::string l = "lib" + std::to_string(n), mn = "main" + std::to_string(n++);
        main.imports = {{l, "Bm", 1}};
        ASSERT_TRUE(harness.disc.Add(l, lib));
        ASSERT_TRUE(harness.disc.Add(mn, main));
        KyvLoadAnimation(l.c_str(), "_level1");
        KyvLoadAnimation(mn.c_str(), "_level0");
        ScriptHarness::Pump();
        KyvLoader* loader = GetTargetSim()->GetLoader();
        ASSERT_TRUE(harness.disc.Complete(loader->findFile(l.c_str()).get(), l, 0x20));
        ASSERT_TRUE(harness.disc.Complete(loader->findFile(mn.c_str()).get(), mn, 0x30));
        ScriptHarness::Pump();
        ScriptHarness::Pump();
        ASSERT_NE(ScriptHarness::Clip(0)->AnimationInst(), nullptr);
        ASSERT_NE(ScriptHarness::Clip(1)->AnimationInst(), nullptr);
        RecordingHost::Get().calls.clear();
        Render(r.libraryFirst ? KyvAnimLevel_1 : KyvAnimLevel_0);
        Render(KyvAnimLevel_ALL);
        Render(KyvAnimLevel_ALL); // every shape loaded: nothing more
        Lines textures;
        for (const std::string& c : RecordingHost::Get().calls)
            if (c.rfind("pfnLoadTexture", 0) == 0 || c.rfind("pfnBindTexture", 0) == 0)
                textures.push_back(c);
        EXPECT_EQ(textures, r.expected) << (r.libraryFirst ? "library first" : "main first");
        KyvLoadAnimation("", "_level0");
        KyvLoadAnimation("", "_level1");
        ScriptHarness::Pump();
        ScriptHarness::Lines();
    }
}

// Display lists ------------------------------------------------------------------

TEST_F(DisplayTest, PlacementFindsReusesAndRefuses)
{
    KyvAsm::Movie m = Movie(6, {});
    m.characters[1].kind = kSprite;
    m.characters[2].kind = kShape;
    m.characters[3].kind = kFont;
    m.characters[4].kind = kSound;
    m.characters[5].kind = kBitmap;
    KyvCIH* root = Load(m);
    KyvDisplayListState* state = State(root);
    KyvCIH* prev = reinterpret_cast<KyvCIH*>(1);
    KyvCIH* item = reinterpret_cast<KyvCIH*>(1);
    KyvDisplayList empty;
    EXPECT_EQ(empty.tick(KyvAnimLevel_ALL, false), 0u);
    state->findInst(3, nullptr, &prev, &item);
    EXPECT_EQ(prev, nullptr);
    EXPECT_EQ(item, nullptr);
    // A defined clip at the depth is reused: its variables survive, and a new
    // character gives it a new instance.
    KyvCIH* a = PlaceIn(root, 5, Id(root, 1), "a");
    ASSERT_NE(a, nullptr);
    const JxStringC var("kept");
    a->Set(&var, KyvInteger::Create(7));
    KyvCharacterInst* before = a->GetCharacterInst();
    EXPECT_EQ(PlaceIn(root, 5, Id(root, 1), "a"), a);
    EXPECT_EQ(a->GetCharacterInst(), before);
    EXPECT_EQ(PlaceIn(root, 5, Id(root, 2), "a"), a);
    EXPECT_EQ(a->GetType(), KyvCIH::kShape);
    EXPECT_EQ(a->Lookup(&var)->toInteger(), 7);
    // Kinds without an instance class place nothing.
    for (s32 id : {3, 4, 5})
        EXPECT_EQ(PlaceIn(root, 9, Id(root, id)), nullptr) << id;
    // Depths outside 0..32767 are refused, reported once.
    KyvResetLimitReports();
    EXPECT_EQ(PlaceIn(root, 32768, Id(root, 2)), nullptr);
    EXPECT_EQ(PlaceIn(root, -1, Id(root, 2)), nullptr);
    EXPECT_EQ(KyvLimitHits(KyvLimit_DepthRange), 2u);
    EXPECT_EQ(Entries(root), (std::vector<std::string>{"5:a"}));
}

TEST_F(DisplayTest, DepthChangesSwapsAndRemovals)
{
    KyvAsm::Movie m = Movie(2, {});
    m.characters[1].kind = kShape;
    KyvCIH* root = Load(m);
    KyvDisplayListState* state = State(root);
    KyvCIH* a = PlaceIn(root, 1, Id(root, 1), "a");
    KyvCIH* b = PlaceIn(root, 2, Id(root, 1), "b");
    KyvCIH* c = PlaceIn(root, 3, Id(root, 1), "c");
    KyvCIH* d = PlaceIn(root, 4, Id(root, 1), "d");
    // Onto an occupied depth: the moved clip comes first and is found.
    state->ChangeDepth(3, a);
    EXPECT_EQ(Entries(root), (std::vector<std::string>{"2:b", "3:a", "3:c", "4:d"}));
    KyvCIH* found = nullptr;
    state->findInst(3, nullptr, &found);
    EXPECT_EQ(found, a);
    // Neighbours both ways, then apart.
    state->swapDepths(a, c);
    EXPECT_EQ(Entries(root), (std::vector<std::string>{"2:b", "3:c", "3:a", "4:d"}));
    state->swapDepths(a, c);
    EXPECT_EQ(Entries(root), (std::vector<std::string>{"2:b", "3:a", "3:c", "4:d"}));
    state->swapDepths(b, d);
    EXPECT_EQ(Entries(root), (std::vector<std::string>{"2:d", "3:a", "3:c", "4:b"}));
    for (KyvCIH* x = root->FirstChild(); x && x->mpNext; x = x->mpNext)
        EXPECT_EQ(x->mpNext->mpPrev, x);
    // A removal, and a second one that does nothing.
    b->AddRef(); // a script's hold
    root->GetDisplayList()->removeObject(b);
    root->GetDisplayList()->removeObject(b);
    EXPECT_EQ(Entries(root), (std::vector<std::string>{"2:d", "3:a", "3:c"}));
    b->Release();
    // A name finds only clips that are no longer defined.
    const JxStringC nameC("c");
    found = nullptr;
    state->findInst(7, &nameC, &found);
    EXPECT_EQ(found, nullptr);
}

TEST_F(DisplayTest, BlendModesResetAndInitObjectsCopy)
{
    KyvAsm::Movie m = Movie(2, {});
    m.characters[1].kind = kSprite;
    KyvCIH* root = Load(m);
    KyvCIH* s = PlaceIn(root, 1, Id(root, 1), "s", nullptr, 3);
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->mbHasBlendMode);
    EXPECT_EQ(s->GetCharacterInst()->GetBlendMode(), 3u);
    root->GetDisplayList()->placeObject(s, 1, Id(root, 1), nullptr, root, false, -1, nullptr, nullptr, 0,
                                        0.0f, nullptr, -1, 0, 0);
    EXPECT_FALSE(s->mbHasBlendMode); // a placement without one drops it
    KyvObject* init = KyvObject::Create();
    init->AddRef();
    const JxStringC x("x"), proto("prototype");
    init->Set(&x, KyvInteger::Create(4));
    init->mNativeHash.SetPrototype(KyvObject::Create());
    KyvCIH* t = PlaceIn(root, 2, Id(root, 1), "t", init);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->Lookup(&x)->toInteger(), 4);
    EXPECT_NE(t->mNativeHash.mpPrototype, init->mNativeHash.mpPrototype); // the clip keeps its own
    init->Release();
}

TEST(DisplayLevels, TheLevelMaskSelectsOnlyLevelsBelow32)
{
    for (s32 depth : {0, 2, 31})
        EXPECT_TRUE(KyvLevelSelected(depth, static_cast<KyvAnimLevelE>(1u << depth))) << depth;
    EXPECT_FALSE(KyvLevelSelected(2, KyvAnimLevel_1));
    for (s32 depth : {32, 40, 1000, -1})
        EXPECT_FALSE(KyvLevelSelected(depth, KyvAnimLevel_ALL)) << depth;
}

TEST_F(DisplayTest, AClipRemovingItselfOrItsNextSiblingWhileTicking)
{
    // Three sprites; the first one's first frame runs an init action that
    // removes it, or the sprite after it.
    struct Row
    {
        const char* removes;
        long framesAfter[3]; // -1: not ticked, -2: gone
    };
    // quirk: the walk reads the successor after the tick: a clip that removes
    // itself ends the walk; one that removes its successor goes on after it.
    const Row rows[] = {{"a", {-2, -1, -1}}, {"b", {0, -2, 0}}};
    for (const Row& r : rows)
    {
        KyvAsm::Movie m = Movie(4, {});
        for (u32 k = 1; k <= 3; ++k)
        {
            m.characters[k].kind = kSprite;
            m.characters[k].frames = {{}};
        }
        m.characters[1].frames = {
            {Control::InitAction(1, std::string("Push \"_level0.") + r.removes + "\"\nRemoveSprite\nEnd\n")}};
        KyvCIH* root = Load(m);
        KyvCIH* clips[3] = {PlaceIn(root, 1, Id(root, 1), "a"), PlaceIn(root, 2, Id(root, 2), "b"),
                            PlaceIn(root, 3, Id(root, 3), "c")};
        for (KyvCIH* x : clips)
            x->AddRef();
        root->GetDisplayList()->tick(KyvAnimLevel_ALL, false);
        for (int i = 0; i < 3; ++i)
        {
            const long frame = clips[i]->getIsDefined() ? FrameOf(clips[i]) : -2;
            EXPECT_EQ(frame, r.framesAfter[i]) << r.removes << " " << i;
            clips[i]->Release();
        }
        KyvDisplayLists::TickNewInsts();
    }
}

TEST_F(DisplayTest, TheDelayedReleaseListStripsAClipAScriptStillHolds)
{
    KyvAsm::Movie m = Movie(2, {});
    m.characters[1].kind = kSprite;
    KyvCIH* root = Load(m);
    KyvCIH* s = PlaceIn(root, 1, Id(root, 1), "s");
    ASSERT_NE(s, nullptr);
    // A script variable holds the clip.
    KyvObject* holder = KyvObject::Create();
    holder->AddRef();
    const JxStringC key("held");
    holder->Set(&key, s);
    root->GetDisplayList()->removeObject(s);
    EXPECT_FALSE(s->getIsDefined());
    EXPECT_TRUE(s->mbInRemList);
    EXPECT_EQ(KyvDisplayLists::DelayedReleaseCount(), 1u);
    KyvDisplayLists::CleanRemList();
    EXPECT_EQ(KyvDisplayLists::DelayedReleaseCount(), 0u);
    // The variable no longer names the clip.
    KyvValue* v = holder->Lookup(&key);
    EXPECT_TRUE(!v || v->GetKind() != KyvVFT_CharacterInstHandle);
    holder->Release();
}

TEST_F(DisplayTest, ASpriteThatPlacesItselfStopsAtTheNestingLimit)
{
    KyvAsm::Movie m = Movie(2, {Place(1, 1)});
    m.characters[1].kind = kSprite;
    m.characters[1].frames = {{Place(1, 1)}};
    KyvResetLimitReports();
    KyvCIH* root = Load(m);
    ScriptHarness::Step({{0, 0}});
    KyvRunQueuedActions();
    u32 depth = 0;
    for (KyvCIH* c = root->FirstChild(); c; c = c->FirstChild())
        ++depth;
    EXPECT_EQ(depth, KyvHostLimits::kMaxClipNesting);
    EXPECT_EQ(KyvLimitHits(KyvLimit_ClipNesting), 1u);
    EXPECT_EQ(Draws(Render()), Lines{}); // deeper than the render stacks
}

TEST_F(DisplayTest, ASpriteThatPlacesItselfTwiceStopsAtTheInstanceLimit)
{
    // Each instance places two more: the nesting limit alone would let the
    // tree double 64 times.
    KyvAsm::Movie m = Movie(3, {Place(1, 1, "flood")});
    m.characters[1].kind = kSprite;
    m.characters[1].frames = {{Place(1, 1), Place(2, 1)}};
    m.characters[2].kind = kShape;
    KyvResetLimitReports();
    KyvCIH* root = Load(m);
    const u32 before = KyvCharacterInst::LiveCount();
    for (int step = 0; step < 64 && KyvLimitHits(KyvLimit_DisplayInstances) == 0; ++step)
    {
        ScriptHarness::Step({{0, 0}});
        KyvRunQueuedActions();
    }
    EXPECT_GE(KyvLimitHits(KyvLimit_DisplayInstances), 1u);
    EXPECT_EQ(KyvCharacterInst::LiveCount(), KyvHostLimits::kMaxDisplayInstances);
    EXPECT_EQ(PlaceIn(root, 5, Id(root, 2), "late"), nullptr); // refused while full
    // Gone with its clips: the room is back for the movie's other placements.
    KyvCIH* flood = Child(root, "flood");
    ASSERT_NE(flood, nullptr);
    root->GetDisplayList()->removeObject(flood);
    KyvDisplayLists::CleanRemList();
    EXPECT_LE(KyvCharacterInst::LiveCount(), before);
    EXPECT_NE(PlaceIn(root, 5, Id(root, 2), "late"), nullptr);
}

namespace
{
std::span<u8> g_FreedImage;
bool g_bImageFreed = false;
} // namespace

// The host's image of a movie is made unreadable when handed back (the
// sanitizer build reports any later read of it).
void PoisonOnFree(std::span<u8> image)
{
    g_FreedImage = image;
    g_bImageFreed = false;
    gKyvFuncs.pfnFreeAnimation = [](KyvHandle)
    {
        if (!g_bImageFreed)
            ASAN_POISON_MEMORY_REGION(g_FreedImage.data(), g_FreedImage.size());
        g_bImageFreed = true;
    };
}

TEST_F(DisplayTest, AMovieStaysWhileItsRenderItemsLive)
{
    struct Row
    {
        const char* name;
        bool replace; // else the runtime shuts down (the last row)
    };
    for (const Row r : {Row{"replaced on its level", true}, Row{"at shut-down", false}})
    {
        SCOPED_TRACE(r.name);
        KyvAsm::Movie m = Movie(3, {Place(1, 2)});
        m.characters[1].kind = kShape;
        m.characters[2].kind = kSprite;
        m.characters[2].frames = {{Place(1, 1)}};
        KyvCIH* root = Load(m);
        ASSERT_NE(root, nullptr);
        (void)Render(); // the render tree keeps the level's items
        const auto saved = gKyvFuncs.pfnFreeAnimation;
        PoisonOnFree(harness.disc.files.at("m" + std::to_string(n - 1))->imageBuf.span());
        if (r.replace)
        {
            Load(m);
            (void)Render();
        }
        else
            KyvShutdown(1);
        gKyvFuncs.pfnFreeAnimation = saved;
        ASAN_UNPOISON_MEMORY_REGION(g_FreedImage.data(), g_FreedImage.size());
        EXPECT_TRUE(g_bImageFreed); // handed back once its last item went
    }
}

} // namespace
