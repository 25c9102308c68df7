/*
 * Draws each disc error message and the reading message in each language through the ROM-font
 * writer, then measures the recorded lines glyph by glyph. KeepingWriter sits between the error
 * handler and the real writer, so the text that was drawn is also the text that is checked. The
 * language comes from two places that have to agree, the code in s_Code and the TENURA_LANGUAGE
 * variable. Each round stores the band, prints, measures, writes a picture and then restores the
 * frame buffer and shuts the font down.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "filesys/ErrorHandler.h"
#include "foundation/startup/RomFontDiscMessageWriter.h"
#include "platform/dvd/DVD.h"
#include "platform/os/OSFont.h"
#include "platform/os/OSMemory.h"
#include "platform/vi/VI.h"
#include "shadercore/GCROMFONT.h"
#include "shadercore/Scene.h"
#include "shadercore/Screen.h"

namespace
{

// Index of Japanese in the two tables below, which run in parallel by language number.
constexpr int kJapaneseLanguage = 12;
const char* const kLanguageNames[VOQ::kDiscLanguages] = {"english", "1",     "french",   "german", "4",
                                                         "5",       "6",     "7",        "8",      "swedish",
                                                         "10",      "dutch", "japanese", "13",     "korean"};
const char* const kCodes[VOQ::kDiscLanguages] = {"EN", "L1", "FR",  "DE", "L4", "L5",  "L6", "L7",
                                                 "L8", "SV", "L10", "NL", "JA", "L13", "KO"};
// The lambda behind mpGetLanguageCode captures nothing and reads this variable, so the loop
// switches language by changing it.
const char* s_Code = kCodes[0];

// Draws through the ROM-font writer and keeps every line it is given.
class KeepingWriter final : public VOQ::DiscMessageWriter
{
public:
    void Store(s32 x, s32 top, s32 height, s32 fg, s32 bg) override { mRom.Store(x, top, height, fg, bg); }
    void PaintBackground(s32 top, s32 height, s32 fg, s32 bg) override
    {
        mRom.PaintBackground(top, height, fg, bg);
    }
    void Printf(s32 x, s32 y, const char* text) override
    {
        mLines.emplace_back(text);
        mRom.Printf(x, y, text);
    }
    void Restore() override { mRom.Restore(); }
    void RestoreFrameBuffer() override { mRom.RestoreFrameBuffer(); }
    void Show() override {}
    std::vector<std::string> mLines;

private:
    RomFontDiscMessageWriter mRom;
};

// Reads the current heap by swapping: OSSetCurrentHeap returns the previous handle, which is then
// put back. Between the two calls no heap is current.
OSHeapHandle CurrentHeap()
{
    const OSHeapHandle heap = OSSetCurrentHeap(kOSNoHeap);
    OSSetCurrentHeap(heap);
    return heap;
}

struct Language
{
    explicit Language(const char* value)
    {
        const char* old = std::getenv("TENURA_LANGUAGE");
        mHadOld = old != nullptr;
        // Copied, because the setenv below may invalidate the pointer from getenv. mHadOld tells
        // an unset variable from an empty one, so the destructor can unset it again.
        mOld = mHadOld ? old : "";
        setenv("TENURA_LANGUAGE", value, 1);
    }
    ~Language()
    {
        if (mHadOld)
            setenv("TENURA_LANGUAGE", mOld.c_str(), 1);
        else
            unsetenv("TENURA_LANGUAGE");
    }
    bool mHadOld;
    std::string mOld;
};

} // namespace

// Every line of every disc message, in every language, draws a glyph with ink
// for each character that is not a space and fits the band between its
// borders; the bands are written as PNGs (disc-bands/) to be looked at.
TEST(RomFontDiscMessages, EveryMessageInEveryLanguageDrawsEachCharacterInsideTheBand)
{
    const bool sceneWasInit = Scene::init;
    Scene::init = false;
    if (CurrentHeap() == kOSNoHeap)
    {
        constexpr u32 kHeapBytes = 4u << 20;
        u8* lo = static_cast<u8*>(OSAllocFromMEM2ArenaLo(kHeapBytes, 32));
        ASSERT_NE(lo, nullptr);
        // OSInitAlloc puts its heap table at the start of the block and returns the address after
        // it, where the heap may begin.
        OSSetCurrentHeap(OSCreateHeap(OSInitAlloc(lo, lo + kHeapBytes, 1), lo + kHeapBytes));
    }
    // A trial allocation of 2 MiB, given back at once: it only shows whether the frame buffer and
    // font will fit.
    void* room = OSAllocFromHeap(CurrentHeap(), 2u << 20);
    if (room == nullptr)
    {
        Scene::init = sceneWasInit;
        GTEST_SKIP() << "the current heap has no room for a frame buffer and the font";
    }
    OSFreeToHeap(CurrentHeap(), room);
    VIInit();
    std::filesystem::create_directories("disc-bands");

    VOQ::ErrorHandlerServices services;
    services.mpGetLanguageCode = [] { return s_Code; };
    services.mpLanguageCodes = kCodes;
    services.mpSleep = [](s64) {};
    services.mpScreenWidth = [] { return static_cast<s32>(GCROMFONT::XfbWidth); };
    const s32 states[] = {DVD_STATE_NO_DISK, DVD_STATE_COVER_OPEN, DVD_STATE_WRONG_DISK, DVD_STATE_RETRY,
                          DVD_STATE_FATAL_ERROR};
    s32 widest = 0;
    for (int language = 0; language < VOQ::kDiscLanguages; ++language)
    {
        // Set before the handler and writer exist, and undone when this language's rounds end.
        Language setting(language == kJapaneseLanguage ? "japanese" : "english");
        s_Code = kCodes[language];
        // One round more than there are states: the last, s == 5, prints the reading message
        // instead of an error.
        for (size_t s = 0; s <= std::size(states); ++s)
        {
            KeepingWriter writer;
            VOQ::ErrorHandler handler;
            handler.SetServices(services);
            handler.SetWriter(&writer);
            writer.Store(VOQ::ErrorHandler::kBandX, VOQ::ErrorHandler::kBandTop,
                         VOQ::ErrorHandler::kBandHeight, 7, 0);
            if (s < std::size(states))
                handler.PrintDVDErrorMsg(states[s]);
            else
                handler.PrintDVDReadingMessage();
            ASSERT_NE(GCROMFONT::g_fontData, nullptr);
            ASSERT_NE(GCROMFONT::m_xfb, nullptr);
            for (const std::string& line : writer.mLines)
            {
                s32 drawn = 0;
                for (const char* p = line.c_str(); *p != 0;)
                {
                    // A fresh, zeroed image for each character, so a nonzero byte can only be ink
                    // from this glyph.
                    std::vector<u8> image(2048, 0);
                    s32 width = 0;
                    const char* next = OSGetFontTexel(p, image.data(), 0, 16, &width);
                    // A blank glyph is allowed only for the ASCII space and the two-byte Shift-JIS
                    // space, 0x81 0x40.
                    const bool space =
                        *p == ' ' || (static_cast<u8>(p[0]) == 0x81 && static_cast<u8>(p[1]) == 0x40);
                    bool ink = false;
                    for (u8 b : image)
                        ink = ink || b != 0;
                    EXPECT_TRUE(ink || space) << kLanguageNames[language] << " state " << s << ": \"" << line
                                              << "\" at byte " << (p - line.c_str());
                    // The scale is in 1/256 steps: 256 keeps a width of 24 at 24, and 128 makes it
                    // 12.
                    drawn += width * GCROMFONT::g_FontScaleX / 256;
                    // If the font call does not advance, step one byte, or the loop would never
                    // end.
                    p = next != p ? next : p + 1;
                }
                widest = std::max(widest, drawn);
                EXPECT_LE(drawn, 512 - 2 * GCROMFONT::gs_nXFONTBorderX)
                    << kLanguageNames[language] << ": \"" << line << "\" is " << drawn << " texels wide";
            }
            const std::string png =
                "disc-bands/" + std::string(kLanguageNames[language]) + "-" + std::to_string(s) + ".png";
            // The picture starts 4 rows above the band and is 8 rows taller, which leaves 4 rows
            // on either side to show ink that crosses a border. The frame buffer takes 2 bytes a
            // pixel, hence the factor in the offset.
            const u32 top = VOQ::ErrorHandler::kBandTop - 4;
            const u32 rows = VOQ::ErrorHandler::kBandHeight + 8;
            EXPECT_TRUE(VIHostWritePng(png.c_str(), GCROMFONT::m_xfb + top * GCROMFONT::XfbWidth * 2,
                                       GCROMFONT::XfbWidth, rows));
            // This has to follow the measuring and the picture, which still need the font and the
            // drawn frame buffer.
            writer.Restore();
            GCROMFONT::RestoreFrameBuffer();
            GCROMFONT::Quit();
        }
    }
    std::printf("widest disc message line: %d texels\n", widest);
    Scene::init = sceneWasInit;
}
