/*
 * Checks the stored movie format from assembly to unload. Movies are assembled into a pair of byte
 * vectors, an image and a constant file, and either handed straight to the validator or copied
 * into console memory, where they are resolved, linked and unresolved. The vectors stay untouched
 * as the reference, so a test can demand that unresolving brings back every byte. Offsets are read
 * from the stored pair, since the live copy holds addresses in the same words. Broken movies come
 * from a table that alters the shared fixture, one fault per row, and names the expected status.
 */
#include <algorithm>
#include <functional>
#include <string>

#include "foundation/core/ByteReader.h"
#include "platform/os/OSMemory.h"
#include "tests/uiruntime/MovieFixtures.h"
#include "tests/uiruntime/RuntimeFixture.h"
#include "uiruntime/Movie/KyvCharacterAnimation.h"
#include "uiruntime/Movie/KyvMovieLayout.h"
#include "uiruntime/Movie/KyvMovieValidator.h"
#include "uiruntime/String/StringPool.h"

using namespace MovieFixtures;
using namespace KyvLayout;

namespace
{

// Gives 0 for an offset outside the bytes instead of failing, so a wrong offset in a chain of
// reads shows up as a zero or a misplaced result.
u32 Word(const std::vector<u8>& b, u32 off)
{
    u32 v = 0;
    return Bytes::be32(b, off, v) ? v : 0;
}
// Has no range check: the four bytes at off must lie inside b. The word is stored big-endian, as
// the format holds it.
void SetWord(std::vector<u8>& b, u32 off, u32 v)
{
    Bytes::StoreBE32(&b[off], v);
}

struct Pair
{
    std::vector<u8> image, consts;
};

// Uses EXPECT because ASSERT can't return from a function with a result. After a failed write the
// test goes on with whatever the pair holds.
Pair Assemble(const KyvAsm::Movie& m)
{
    Pair p;
    std::string err;
    EXPECT_TRUE(KyvAsm::WriteMovie(m, p.image, p.consts, &err)) << err;
    return p;
}

// Offsets inside a stored image.
u32 MainOf(const Pair& p)
{
    // The constant file, not the image, says where the main character lies.
    return Word(p.consts, kConstMainCharacter);
}
// Goes from the main character to its frame array, from there to the frame's table of control
// offsets, and reads one 4-byte entry. ControlOf(p, 0, 9) reads the word 36 bytes into frame 0's
// table. It works on the stored form only, because resolving turns these offsets into addresses.
u32 ControlOf(const Pair& p, u32 frame, u32 index)
{
    const u32 frames = Word(p.image, MainOf(p) + kMovieFrames);
    const u32 table = Word(p.image, frames + frame * kFrameSize + kFrameControls);
    return Word(p.image, table + 4 * index);
}
// The character table holds one 4-byte offset per id, so id 9 is found 36 bytes in.
u32 CharacterOf(const Pair& p, u32 id)
{
    return Word(p.image, Word(p.image, MainOf(p) + kAnimChars) + 4 * id);
}

KyvMovieStatus Check(const Pair& p)
{
    return KyvValidateMovie(p.image, p.consts).status;
}

// A pair in console memory, resolved and linked, unresolved on request.
struct LoadedMovie
{
    ConsoleBuffer image, consts;
    KyvStreamImage img;
    u32 main = 0;

    // Only copies the files and notes where they landed; the caller validates, resolves and links.
    // A stored offset becomes an address by adding img.base. img points into the two buffers, so
    // it is good only as long as they are not reassigned.
    explicit LoadedMovie(const Pair& p) : image(p.image), consts(p.consts)
    {
        img.image = image.span();
        img.base = OSHostToConsole(image.data());
        img.constFile = {consts.data(), consts.size()};
        main = Word(p.consts, kConstMainCharacter);
    }
    // Builds a new handle on each call. The changes made by Resolve and Link have to outlive it,
    // and the tests read them back from the image bytes.
    KyvCharacterAnimation Anim() const { return KyvCharacterAnimation(img, main); }
};

// The import host of the tests: one library movie, found by name.
struct Library
{
    LoadedMovie* movie = nullptr;
    u32 fileRecord = 0;
    int released = 0;
    // The host keeps a pointer to this Library, which must stay in place for as long as the host
    // is used.
    KyvImportHost Host()
    {
        KyvImportHost h;
        h.context = this;
        // The callbacks capture nothing, so that they convert to plain function pointers, and get
        // their Library back through the context argument. Zero means not found.
        h.pfnLoadFile = [](void* c, const char* name) -> u32
        {
            auto* lib = static_cast<Library*>(c);
            return std::string(name) == "library" ? lib->fileRecord : 0;
        };
        h.pfnFindExport = [](void* c, u32 file, const char* name) -> u32
        {
            auto* lib = static_cast<Library*>(c);
            // Answers only for the record that pfnLoadFile gave out; with no movie set, no export
            // is found.
            return lib->movie && file == lib->fileRecord ? lib->movie->Anim().FindExport(name) : 0;
        };
        h.pfnReleaseFile = [](void* c, u32) { ++static_cast<Library*>(c)->released; };
        return h;
    }
};

// Matches the whole text of a call among all those recorded so far. It tells neither how often the
// call was made nor in what order.
bool Logged(const std::string& call)
{
    const auto& calls = RecordingHost::Get().calls;
    return std::find(calls.begin(), calls.end(), call) != calls.end();
}

// For tests that resolve a movie and so need the runtime up. Those that only assemble and validate
// use plain TEST.
class MovieTest : public RuntimeFixture
{
};

} // namespace

TEST(MovieFormat, HeadersAreTheFormatsMagicsAndTheVersionComesFromBytesTenAndEleven)
{
    const Pair p = Assemble(KyvAsm::NewMovie());
    const std::vector<u8> image(p.image.begin(), p.image.begin() + 16);
    const std::vector<u8> consts(p.consts.begin(), p.consts.begin() + 20);
    EXPECT_EQ(image, (std::vector<u8>{0x4b, 0x79, 0x76, 0x20, 0x44, 0x61, 0x74, 0x61, 0x3a, 0x31, 0x3a, 0x37,
                                      0x3a, 0x34, 0x1a, 0x00}));
    EXPECT_EQ(consts, (std::vector<u8>{0x4b, 0x79, 0x76, 0x20, 0x63, 0x6f, 0x6e, 0x73, 0x74, 0x61,
                                       0x6e, 0x74, 0x20, 0x66, 0x69, 0x6c, 0x65, 0x1a, 0x00, 0x00}));
    EXPECT_EQ(KyvMovieVersionOf(p.image), 7);
    std::vector<u8> six = p.image;
    // Byte 11 still holds its old digit, which shows that byte 10 alone decides here.
    six[10] = '-';
    // quirk: any byte 10 other than ':' means version 6, whatever byte 11 holds.
    EXPECT_EQ(KyvMovieVersionOf(six), 6);
    EXPECT_EQ(KyvValidateMovie(six, p.consts).status, KyvMovieStatus::Ok);
    six[10] = ':';
    // With ':' back in byte 10 the version is read from byte 11 again. 'x' names none, and the
    // refusal is Version rather than ImageMagic.
    six[11] = 'x';
    EXPECT_EQ(KyvValidateMovie(six, p.consts).status, KyvMovieStatus::Version);
}

TEST(MovieFormat, ElevenPaddedExportNamesPutTheMainCharacterAt0x260AndStringsAt1096)
{
    static const char* kNames[] = {
        "__Packages.kyvui.filters.BitmapFilter",       "__Packages.kyvui.filters.GlowFilter",
        "__Packages.kyvui.filters.GradientGlowFilter", "__Packages.kyvui.filters.DisplacementMapFilter",
        "__Packages.kyvui.filters.BlurFilter",         "__Packages.kyv.effects.Specular",
        "__Packages.kyvui.filters.BevelFilter",        "__Packages.kyvui.filters.ConvolutionFilter",
        "__Packages.kyvui.filters.DropShadowFilter",   "__Packages.kyvui.filters.GradientBevelFilter",
        "__Packages.kyvui.filters.ColorMatrixFilter"};
    // Slot 0 is the main character and 1 to 11 are the sprites, one for each exported name.
    KyvAsm::Movie m = KyvAsm::NewMovie(12);
    for (u32 id = 1; id <= 11; ++id)
    {
        m.characters[id].kind = kSprite;
        m.exports.push_back({kNames[id - 1], id});
    }
    std::string pushes;
    // Each string is different, so each needs a constant of its own.
    for (int i = 0; i < 133; ++i)
        pushes += "Push \"c" + std::to_string(i) + "\"\n";
    m.characters[0].frames.push_back({KyvAsm::Control::DoAction(pushes + "End\n")});
    const Pair p = Assemble(m);
    // Depends on the length of every exported name and its padding; changing one name can move the
    // main character.
    EXPECT_EQ(MainOf(p), 0x260u);
    EXPECT_EQ(Word(p.consts, kConstCount), 133u);
    EXPECT_EQ(Word(p.consts, kConstEntries), 32u);
    // Entries are 8 bytes and start at 32, so 133 of them end at 32 + 133 * 8 = 1096, where the
    // first string begins.
    EXPECT_EQ(Word(p.consts, kConstEntries + 4 + 4), 1096u); // first entry's string
    EXPECT_EQ(Check(p), KyvMovieStatus::Ok);
}

TEST_F(MovieTest, ResolveLinkAndUnresolveRestoreEveryByte)
{
    // The library exports the character the main movie imports.
    KyvAsm::Movie libMovie = KyvAsm::NewMovie(2);
    libMovie.characters[1].kind = kShape;
    libMovie.exports.push_back({"Thing", 1});
    const Pair lib = Assemble(libMovie);
    const Pair p = Assemble(EveryKindMovie());
    ASSERT_EQ(Check(lib), KyvMovieStatus::Ok);
    ASSERT_EQ(KyvValidateMovie(p.image, p.consts).status, KyvMovieStatus::Ok)
        << KyvMovieStatusText(Check(p)) << " at " << KyvValidateMovie(p.image, p.consts).offset;
    // The placeholders of the stored form are there to be restored.
    EXPECT_EQ(Word(p.image, CharacterOf(p, 1) + kCharParent), kParentPlaceholder);

    // Both counts are taken before the first console buffer exists and are compared at the end to
    // find leaks.
    const long pooled = StringPool::CountPooled();
    const u32 blocks = static_cast<u32>(RecordingHost::Get().LiveBlocks());
    LoadedMovie libLoaded(lib);
    LoadedMovie movie(p);
    // The address of the library's constant file serves as its record: it isn't zero, and the
    // callbacks only compare it.
    Library library{&libLoaded, OSHostToConsole(libLoaded.consts.data())};
    // The library goes first, since linking the main movie stores the address of the library's
    // character in its own table. It imports nothing, so an empty host will do.
    libLoaded.Anim().Resolve(0x55, 0, {});
    libLoaded.Anim().Link(0x55, {});
    movie.Anim().Resolve(0x77, 0, library.Host());
    movie.Anim().Link(0x77, library.Host());

    // 0x77, the handle given to Resolve and Link, comes back as the first argument of the host
    // calls. The sound is asked for by its export name.
    EXPECT_TRUE(Logged("pfnLoadRenderingUnit(0x77,1)"));
    EXPECT_TRUE(Logged("pfnLoadSound(0x77,6,\"sound\")"));
    EXPECT_TRUE(Logged("pfnBindTexture(0x77,7,0x7)"));
    // The import slot holds the library's character, which gained a reference.
    const u32 thing = libLoaded.Anim().CharacterAt(1);
    EXPECT_NE(thing, 0u);
    EXPECT_EQ(movie.Anim().CharacterAt(10), thing);
    // The upper 16 bits of the data word count references. Subtracting the library's base turns
    // the address back into an image offset.
    EXPECT_EQ(Word(libLoaded.image.bytes(), thing - libLoaded.img.base + kCharData) >> 16, 1u);
    EXPECT_EQ(movie.Anim().IsImport(10), 0);
    // The reverse of CharacterAt: an address in, its id out.
    EXPECT_EQ(movie.Anim().UnmapCharacter(movie.Anim().CharacterAt(4)), 4);
    EXPECT_EQ(movie.Anim().FindExport("sound"), movie.Anim().CharacterAt(6));
    // Export names are matched with regard to case, and a miss gives 0.
    EXPECT_EQ(movie.Anim().FindExport("Sound"), 0u);
    // Every resolved parent names the main character; the shape's texture id
    // marks it as waiting for its textures.
    const std::vector<u8> live = movie.image.bytes();
    // The offset comes from the stored pair while the word comes from the live copy, where the
    // parent is now an address: the image base plus the main character's offset.
    EXPECT_EQ(Word(live, CharacterOf(p, 2) + kCharParent), movie.img.base + movie.main);
    EXPECT_EQ(live[CharacterOf(p, 1) + kCharFlags] & 0x80, 0x80);
    KyvMovie main(movie.img, movie.main);
    // quirk: a label used in two frames names the later one.
    EXPECT_EQ(main.labelToFrame("twice"), 1);
    EXPECT_EQ(main.labelToFrame("second"), 1);
    EXPECT_EQ(main.labelToFrame("none"), -1);
    EXPECT_EQ(main.labelToFrame(nullptr), -1);

    // Run-time markers the unresolve turns back: a run init action, a run
    // class-definition export.
    const u32 init = ControlOf(p, 0, 9);
    // A run init action carries its sprite id negated, here 5 turned into -5. The validator
    // refuses such an id in a stored file, so unresolving has to make it positive again.
    Bytes::StoreBE32(movie.image.data() + init + kInitActionSprite, static_cast<u32>(-5));
    const u32 exports = Word(p.image, movie.main + kAnimExports);
    // The 8 skips the first export, "sound", and lands on the package class, whose id 5 is negated
    // in the same way.
    Bytes::StoreBE32(movie.image.data() + exports + 8 + kExportId, static_cast<u32>(-5));

    // The main movie is undone first, while the library character it holds a reference to is still
    // resolved.
    movie.Anim().Unresolve(library.Host());
    libLoaded.Anim().Unresolve({});

    // Equal bytes cover the two negated ids as well as the parents and addresses written by the
    // load.
    EXPECT_EQ(movie.image.bytes(), p.image);
    EXPECT_EQ(libLoaded.image.bytes(), lib.image);
    EXPECT_EQ(library.released, 1);
    EXPECT_TRUE(Logged("pfnFreeSound(0x6)"));
    EXPECT_TRUE(Logged("pfnFreeRenderingUnit(0x1)"));
    // Values waiting for release may still hold pooled strings, so they have to go before the pool
    // is counted.
    KyvReleaseDeferredValues();
    EXPECT_EQ(StringPool::CountPooled(), pooled);
    // Each of the two loaded movies still owns an image and a constant buffer; a block beyond
    // these four would be a leak.
    EXPECT_EQ(RecordingHost::Get().LiveBlocks(), blocks + 4u); // the four file buffers
}

TEST_F(MovieTest, ResolvingAgainGivesTheSameRunTimeForm)
{
    const Pair p = Assemble(EveryKindMovie());
    LoadedMovie movie(p);
    movie.Anim().Resolve(1, 0, {});
    movie.Anim().Link(1, {});
    // Copied before the unresolve wipes the run-time form from the live image.
    const std::vector<u8> first = movie.image.bytes();
    movie.Anim().Unresolve({});
    movie.Anim().Resolve(1, 0, {});
    movie.Anim().Link(1, {});
    const std::vector<u8> second = movie.image.bytes();
    movie.Anim().Unresolve({});
    EXPECT_EQ(movie.image.bytes(), p.image);
    // Words may differ only where they hold runtime objects made anew (values,
    // renderables, label tables); every address inside the image is the same.
    const u32 lo = movie.img.base, hi = movie.img.base + static_cast<u32>(p.image.size());
    // Steps a word at a time and stops before a partial one at the end.
    for (u32 off = 0; off + 4 <= first.size(); off += 4)
    {
        const u32 a = Word(first, off), b = Word(second, off);
        if (a == b)
            continue;
        // Two differing words must both point outside the image. With an image from 0x1000 up to
        // 0x1500, a differing 0x1200 fails, as an inner address may not move, while 0x9000 passes
        // as an object made anew.
        EXPECT_FALSE(a >= lo && a < hi) << "offset " << off;
        EXPECT_FALSE(b >= lo && b < hi) << "offset " << off;
    }
}

TEST_F(MovieTest, ASoundWithoutAnExportGetsANullName)
{
    KyvAsm::Movie m = KyvAsm::NewMovie(2);
    m.characters[1].kind = kSound;
    LoadedMovie movie(Assemble(m));
    movie.Anim().Resolve(2, 0, {});
    // Resolve alone already asks the host for the sound, without waiting for Link.
    EXPECT_TRUE(Logged("pfnLoadSound(0x2,1,null)"));
    movie.Anim().Unresolve({});
}

namespace
{

struct Refusal
{
    const char* name;
    // Edits the movie before it is assembled, for faults that the assembler will write out.
    std::function<void(KyvAsm::Movie&)> model;
    // Patches the assembled pair, for faults made in the stored bytes. A row fills in one of the
    // two hooks and leaves the other doing nothing.
    std::function<void(Pair&)> bytes;
    KyvMovieStatus expected;
};

std::vector<Refusal> Refusals()
{
    using KyvAsm::Control;
    const auto none = [](KyvAsm::Movie&) {};
    const auto keep = [](Pair&) {};
    // The rows count on the layout of EveryKindMovie, above all on controls 1, 4 and 9 of frame 0.
    // In the count overflow row, 0x40000001 entries of 4 bytes come to 4 in 32-bit arithmetic, so
    // a plain size check on the product would let the count through.
    return {
        {"image magic", none, [](Pair& p) { p.image[3] = 'X'; }, KyvMovieStatus::ImageMagic},
        {"constant magic", none, [](Pair& p) { p.consts[19] = 1; }, KyvMovieStatus::ConstMagic},
        {"offset outside", none,
         [](Pair& p) { SetWord(p.image, MainOf(p) + kAnimChars, static_cast<u32>(p.image.size())); },
         KyvMovieStatus::OffsetOutside},
        {"a timeline of 8192 frames", none,
         [](Pair& p) { SetWord(p.image, MainOf(p) + kMovieFrameCount, 8192); }, KyvMovieStatus::FrameCount},
        {"count overflow", none, [](Pair& p) { SetWord(p.image, MainOf(p) + kAnimCharCount, 0x40000001u); },
         KyvMovieStatus::CountOverflow},
        {"character id", [](KyvAsm::Movie& m) { m.characters[3].ids = {99}; }, keep,
         KyvMovieStatus::CharacterId},
        {"unterminated string", none,
         [](Pair& p)
         {
             // The four letters become the last bytes of the image and no zero follows them, so
             // the name runs off the end. Four bytes also keep the size a multiple of 4.
             const u32 at = static_cast<u32>(p.image.size());
             p.image.insert(p.image.end(), {'A', 'B', 'C', 'D'});
             SetWord(p.image, Word(p.image, MainOf(p) + kAnimExports), at);
         },
         KyvMovieStatus::UnterminatedString},
        {"operand past the end", none,
         [](Pair& p)
         {
             // The stream starts at the third appended byte, which leaves opcode 0xB7 a single
             // byte where its operand needs more.
             const u32 at = static_cast<u32>(p.image.size());
             p.image.insert(p.image.end(), {0, 0, 0xB7, 0});
             SetWord(p.image, ControlOf(p, 0, 1) + kControlWord, at + 2);
         },
         KyvMovieStatus::OperandOutside},
        {"branch into an operand",
         [](KyvAsm::Movie& m)
         { m.characters[0].frames[0][1].stream = "PushDWord 1\nBranchAlways -5\nEnd\n"; },
         keep, KyvMovieStatus::BranchTarget},
        {"branch out of its body",
         [](KyvAsm::Movie& m) {
             // Here and in the next rows the target is the start of a real instruction. What is
             // refused is that the jump crosses the edge of a function body.
             m.characters[0].frames[0][1].stream =
                 "DefineFunction \"f\" {\nBranchAlways out\n}\nPop\nout:\nEnd\n";
         },
         keep, KyvMovieStatus::BranchTarget},
        {"branch back out of its body",
         [](KyvAsm::Movie& m) {
             m.characters[0].frames[0][1].stream =
                 "back:\nPop\nDefineFunction \"f\" {\nBranchAlways back\n}\nEnd\n";
         },
         keep, KyvMovieStatus::BranchTarget},
        {"branch into a function body",
         [](KyvAsm::Movie& m) {
             // The opposite direction: the jump starts outside and lands behind the function's
             // header.
             m.characters[0].frames[0][1].stream =
                 "BranchAlways in\nDefineFunction \"f\" {\nPop\nin:\nPop\n}\nEnd\n";
         },
         keep, KyvMovieStatus::BranchTarget},
        {"branch from a try body out of its function",
         [](KyvAsm::Movie& m)
         {
             // The branch sits one level deeper, inside the try body, and still may not leave the
             // function around it.
             m.characters[0].frames[0][1].stream =
                 "DefineFunction \"f\" {\nTry 2 0 \"\" {\nBranchAlways out\n} {\n} {\n}\n}\nPop\nout:\nEnd\n";
         },
         keep, KyvMovieStatus::BranchTarget},
        {"branch past the End",
         [](KyvAsm::Movie& m) { m.characters[0].frames[0][1].stream = "BranchAlways +1\nEnd\nPop\n"; }, keep,
         KyvMovieStatus::BranchTarget},
        {"trace skip into an operand",
         [](KyvAsm::Movie& m) { m.characters[0].frames[0][1].stream = "TraceStart 6\nPushDWord 1\nEnd\n"; },
         keep, KyvMovieStatus::BranchTarget},
        {"trace skip out of its function",
         [](KyvAsm::Movie& m)
         { m.characters[0].frames[0][1].stream = "DefineFunction \"f\" {\nTraceStart 5\n}\nPop\nEnd\n"; },
         keep, KyvMovieStatus::BranchTarget},
        {"with ending in an operand",
         [](KyvAsm::Movie& m) { m.characters[0].frames[0][1].stream = "With +2\nPushDWord 1\nEnd\n"; }, keep,
         KyvMovieStatus::WithEnd},
        {"body past its parent",
         [](KyvAsm::Movie& m)
         {
             // size:64 overrides the measured length, so the inner body claims more bytes than the
             // outer one has left.
             m.characters[0].frames[0][1].stream =
                 "DefineFunction \"f\" {\nDefineFunction \"g\" size:64 {\n}\nPop\n}\nEnd\n";
         },
         keep, KyvMovieStatus::BodyOutside},
        {"End in a body",
         [](KyvAsm::Movie& m)
         { m.characters[0].frames[0][1].stream = "DefineFunction \"f\" {\nEnd\n}\nEnd\n"; },
         keep, KyvMovieStatus::EndInBody},
        {"two controls share a stream", none,
         [](Pair& p)
         {
             // Either control is valid with this stream; the fault is that two of them now reach
             // the same bytes.
             SetWord(p.image, ControlOf(p, 0, 9) + kInitActionStream,
                     Word(p.image, ControlOf(p, 0, 1) + kControlWord));
         },
         KyvMovieStatus::Overlap},
        {"constant kind 2",
         [](KyvAsm::Movie& m) { m.characters[0].frames[0][1].stream = "Push kind:2:0\nEnd\n"; }, keep,
         KyvMovieStatus::ConstantKind},
        {"register 128",
         [](KyvAsm::Movie& m) { m.characters[0].frames[0][1].stream = "Push reg:128\nEnd\n"; }, keep,
         KyvMovieStatus::RegisterRange},
        {"look-up 1024",
         [](KyvAsm::Movie& m) { m.characters[0].frames[0][1].stream = "Push lookup:1024\nEnd\n"; }, keep,
         KyvMovieStatus::LookupRange},
        {"constant out of stream order",
         [](KyvAsm::Movie& m) { m.characters[0].frames[0][1].stream = "Push 1 index:0\nEnd\n"; }, keep,
         KyvMovieStatus::ConstantIndex},
        {"frame time 0", [](KyvAsm::Movie& m) { m.frameTime = 0; }, keep, KyvMovieStatus::FrameTime},
        {"control kind 10", none, [](Pair& p) { SetWord(p.image, ControlOf(p, 0, 0), 10); },
         KyvMovieStatus::ControlKind},
        {"character kind 11", none, [](Pair& p) { SetWord(p.image, CharacterOf(p, 9), 11); },
         KyvMovieStatus::CharacterKind},
        {"an animation record besides the main one", none,
         [](Pair& p) { SetWord(p.image, CharacterOf(p, 9), 9); }, KyvMovieStatus::CharacterKind},
        {"place of a sound",
         [](KyvAsm::Movie& m) { m.characters[0].frames[0].push_back(Control::Place(9, 6)); }, keep,
         KyvMovieStatus::PlaceCharacter},
        {"hit-test index past the vertices",
         [](KyvAsm::Movie& m) {
             // The three vertices are numbered 0 to 2, so 3 is the first index outside.
             m.characters[4].indices = {0, 1, 3};
         },
         keep, KyvMovieStatus::HitTestIndex},
        {"filter kind 8", none,
         [](Pair& p)
         {
             // Control 4 is the place with filters. Its field leads to a table of offsets, the
             // first entry of that table to filter 0, and that record's first word is its kind.
             const u32 filters = Word(p.image, ControlOf(p, 0, 4) + kPlaceFilters);
             SetWord(p.image, Word(p.image, filters), 8);
         },
         KyvMovieStatus::FilterKind},
        {"texture id on a bitmap", none, [](Pair& p) { p.image[CharacterOf(p, 7) + kCharFlags + 1] = 3; },
         KyvMovieStatus::CharacterHeader},
        {"main character not an animation", none,
         [](Pair& p) { SetWord(p.consts, kConstMainCharacter, CharacterOf(p, 5)); },
         KyvMovieStatus::MainCharacter},
        {"negative init-action id", none,
         [](Pair& p) { SetWord(p.image, ControlOf(p, 0, 9) + kInitActionSprite, 0xFFFFFFFBu); },
         KyvMovieStatus::NegativeId},
        {"a record reached twice", none,
         [](Pair& p)
         {
             const u32 table = Word(p.image, MainOf(p) + kAnimChars);
             // Slot 9 now leads to the record of character 2, so the walk over the table meets
             // that record twice.
             SetWord(p.image, table + 4 * 9, Word(p.image, table + 4 * 2));
         },
         KyvMovieStatus::Overlap},
    };
}

} // namespace

TEST_F(MovieTest, EachBrokenCheckIsRefusedWithItsReasonAndNothingChanges)
{
    for (const Refusal& r : Refusals())
    {
        // Built anew for each row, so that one fault can't hide or cause the next.
        KyvAsm::Movie m = EveryKindMovie();
        r.model(m);
        Pair p = Assemble(m);
        r.bytes(p);
        // Counted before the two buffers are allocated. Once they are reset the number must be the
        // same, which shows that the validator kept no memory.
        const std::size_t blocks = RecordingHost::Get().LiveBlocks();
        ConsoleBuffer image(p.image), consts(p.consts);
        const KyvMovieCheck check = KyvValidateMovie(image.span(), {consts.data(), consts.size()});
        EXPECT_EQ(check.status, r.expected)
            << r.name << ": " << KyvMovieStatusText(check.status) << " at " << check.offset;
        // A refused file has to stay as it was, so the validator may not write while it checks.
        EXPECT_EQ(image.bytes(), p.image) << r.name;
        EXPECT_EQ(consts.bytes(), p.consts) << r.name;
        // Freed by hand because the destructors would run only after the count below.
        image.Reset();
        consts.Reset();
        EXPECT_EQ(RecordingHost::Get().LiveBlocks(), blocks) << r.name;
    }
}

TEST(MovieValidator, EveryCutOfTheFixtureIsRefusedUnlessOnlyPaddingWasCut)
{
    const Pair p = Assemble(EveryKindMovie());
    ASSERT_EQ(Check(p), KyvMovieStatus::Ok);
    // Cuts at every length from 0 up to one byte short, so each table and record is at some point
    // left incomplete.
    for (std::size_t n = 0; n < p.image.size(); ++n)
    {
        const std::vector<u8> cut(p.image.begin(), p.image.begin() + static_cast<long>(n));
        // Trailing zeros may be mere padding. When nothing else was cut, either answer is accepted
        // and the length goes unchecked.
        const bool onlyZeros =
            std::all_of(p.image.begin() + static_cast<long>(n), p.image.end(), [](u8 b) { return b == 0; });
        const KyvMovieCheck c = KyvValidateMovie(cut, p.consts);
        if (!onlyZeros)
        {
            EXPECT_FALSE(c.ok()) << "image cut at " << n;
        }
    }
    // The same cuts on the constant file, with the image left whole.
    for (std::size_t n = 0; n < p.consts.size(); ++n)
    {
        const std::vector<u8> cut(p.consts.begin(), p.consts.begin() + static_cast<long>(n));
        const bool onlyZeros =
            std::all_of(p.consts.begin() + static_cast<long>(n), p.consts.end(), [](u8 b) { return b == 0; });
        if (!onlyZeros)
        {
            EXPECT_FALSE(KyvValidateMovie(p.image, cut).ok()) << "constant file cut at " << n;
        }
    }
}

TEST(MovieValidator, ATraceSkipEndsInItsOwnOperandOrOnAnInstruction)
{
    // The runtime adds a trace's skip to its operand's position when it skips
    // trace code: 0 to 3 land in the operand (its bytes end the run), 4 and
    // more on what follows.
    const struct
    {
        // Skips count from the start of the 4-byte operand. PushDWord then begins at 4, its own
        // operand fills 5 to 8 and End is at 9. So 4 and 9 meet an instruction, 5 falls into an
        // operand, and 10 lands behind the End, where Pop stands. A negative skip is accepted as
        // well.
        const char* stream;
        KyvMovieStatus expected;
    } rows[] = {
        {"TraceStart 0\nPushDWord 1\nEnd\n", KyvMovieStatus::Ok},
        {"TraceStart 3\nPushDWord 1\nEnd\n", KyvMovieStatus::Ok},
        {"TraceStart 4\nPushDWord 1\nEnd\n", KyvMovieStatus::Ok},
        {"TraceStart 9\nPushDWord 1\nEnd\n", KyvMovieStatus::Ok},
        {"TraceStart -40\nEnd\n", KyvMovieStatus::Ok},
        {"TraceStart 5\nPushDWord 1\nEnd\n", KyvMovieStatus::BranchTarget},
        {"TraceStart 10\nPushDWord 1\nEnd\nPop\n", KyvMovieStatus::BranchTarget},
    };
    for (const auto& row : rows)
    {
        KyvAsm::Movie m = KyvAsm::NewMovie();
        m.characters[0].frames.push_back({KyvAsm::Control::DoAction(row.stream)});
        EXPECT_EQ(Check(Assemble(m)), row.expected) << row.stream;
    }
}

TEST(MovieValidator, AMisalignedFileIsRefused)
{
    const Pair p = Assemble(KyvAsm::NewMovie());
    // One spare byte lets the same file start at an odd address. Its contents don't change, so
    // only the alignment can be the reason for the refusal.
    std::vector<u8> shifted(p.image.size() + 1);
    std::memcpy(shifted.data() + 1, p.image.data(), p.image.size());
    EXPECT_EQ(KyvValidateMovie({shifted.data() + 1, p.image.size()}, p.consts).status,
              KyvMovieStatus::Misaligned);
}

TEST_F(MovieTest, ADumpedStreamAssemblesBackToItsBytesAndAMovieDumpSurvivesALoad)
{
    KyvAsm::Movie m = EveryKindMovie();
    const Pair p = Assemble(m);
    const std::string text =
        KyvAsm::DumpStream(p.image, p.consts, Word(p.image, ControlOf(p, 0, 1) + kControlWord));
    ASSERT_FALSE(text.empty());
    // The dump must keep the type of each value apart: 0.0 has to be written as a float and not as
    // 0, or the reassembled stream would differ.
    EXPECT_NE(text.find("Push \"hello\" 12 -3 1.5 0.0 true false undefined reg:3 lookup:4\n"),
              std::string::npos)
        << text;
    m.characters[0].frames[0][1].stream = text;
    // Replacing the stream with its own dump must give the identical image, so the text has lost
    // nothing the assembler needs.
    EXPECT_EQ(Assemble(m).image, p.image);

    const std::string before = KyvAsm::DumpMovie(p.image, p.consts);
    EXPECT_NE(before.find("export \"sound\" 6\n"), std::string::npos) << before;
    LoadedMovie movie(p);
    movie.Anim().Resolve(1, 0, {});
    movie.Anim().Link(1, {});
    movie.Anim().Unresolve({});
    // Dumped from the live buffer after a full load cycle. Only an unresolved image can be read
    // this way, as its words are offsets again.
    EXPECT_EQ(KyvAsm::DumpMovie(movie.image.bytes(), p.consts), before);
}
