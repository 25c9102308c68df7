#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "filesys/ErrorHandler.h"
#include "platform/dvd/DVD.h"
#include "platform/os/OSFont.h"
#include "platform/os/OSMemory.h"
#include "platform/vi/VI.h"
#include "shadercore/GCROMFONT.h"
#include "shadercore/Scene.h"
#include "shadercore/Screen.h"
#include "startup/RomFontDiscMessageWriter.h"
#include "tests/startup/HeapWithRoom.h"

namespace
{

constexpr int kJapaneseLanguage = 12;
const char* const kLanguageNames[VOQ::kDiscLanguages] = {"english", "1",     "french",   "german", "4",
                                                         "5",       "6",     "7",        "8",      "swedish",
                                                         "10",      "dutch", "japanese", "13",     "korean"};

// Keeps every line it is given and, with a writer behind it, draws it there.
class KeepingWriter final : public VOQ::DiscMessageWriter
{
public:
    explicit KeepingWriter(VOQ::DiscMessageWriter* behind = nullptr) : mpBehind(behind) {}
    void Store(s32 x, s32 top, s32 height, s32 fg, s32 bg) override
    {
        if (mpBehind != nullptr)
            mpBehind->Store(x, top, height, fg, bg);
    }
    void PaintBackground(s32 top, s32 height, s32 fg, s32 bg) override
    {
        if (mpBehind != nullptr)
            mpBehind->PaintBackground(top, height, fg, bg);
    }
    void Printf(s32 x, s32 y, const char* text) override
    {
        mLines.emplace_back(text);
        if (mpBehind != nullptr)
            mpBehind->Printf(x, y, text);
    }
    void Restore() override
    {
        if (mpBehind != nullptr)
            mpBehind->Restore();
    }
    void RestoreFrameBuffer() override
    {
        if (mpBehind != nullptr)
            mpBehind->RestoreFrameBuffer();
    }
    void Show() override {}
    std::vector<std::string> mLines;

private:
    VOQ::DiscMessageWriter* mpBehind;
};

const s32 kStates[] = {DVD_STATE_NO_DISK, DVD_STATE_COVER_OPEN, DVD_STATE_WRONG_DISK, DVD_STATE_RETRY,
                       DVD_STATE_FATAL_ERROR};
constexpr size_t kMessages = std::size(kStates) + 1; // and the reading message

// The game as the messages need it: a screen as wide as the ROM font's frame
// buffer, and sleeps that return at once.
class RomFontScreen final : public VOQ::ErrorHandlerServices
{
public:
    s32 ScreenWidth() override { return static_cast<s32>(GCROMFONT::XfbWidth); }
    void Sleep(OSTime, OSWord&) override {}
};

// Shows message m (a drive state's, or the reading message after them) of the
// language through writer, the band stored first.
void ShowMessage(int language, size_t m, KeepingWriter* writer)
{
    RomFontScreen services;
    VOQ::ErrorHandler handler;
    handler.SetServices(&services);
    handler.SetWriter(writer);
    writer->Store(VOQ::ErrorHandler::kBandX, VOQ::ErrorHandler::kBandTop, VOQ::ErrorHandler::kBandHeight, 7,
                  0);
    if (m < std::size(kStates))
        handler.PrintDVDErrorMsg(kStates[m], language);
    else
        handler.PrintDVDReadingMessage(language);
}

struct Language
{
    explicit Language(const char* value)
    {
        const char* old = std::getenv("TENURA_LANGUAGE");
        mHadOld = old != nullptr;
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
// borders on a 512-pixel frame buffer at the ROM font's drawn size.
TEST(RomFontDiscMessages, EveryMessageInEveryLanguageDrawsEachCharacterInsideTheBand)
{
    s32 widest = 0;
    for (int language = 0; language < VOQ::kDiscLanguages; ++language)
    {
        Language setting(language == kJapaneseLanguage ? "japanese" : "english");
        std::vector<u8> font(kOSFontDataSizeSjis);
        ASSERT_TRUE(OSLoadFont(font.data(), nullptr));
        for (size_t m = 0; m < kMessages; ++m)
        {
            KeepingWriter writer;
            ShowMessage(language, m, &writer);
            for (const std::string& line : writer.mLines)
            {
                s32 drawn = 0;
                for (const char* p = line.c_str(); *p != 0;)
                {
                    std::vector<u8> image(2048, 0);
                    s32 width = 0;
                    const char* next = OSGetFontTexel(p, image.data(), 0, 16, &width);
                    const bool space =
                        *p == ' ' || (static_cast<u8>(p[0]) == 0x81 && static_cast<u8>(p[1]) == 0x40);
                    bool ink = false;
                    for (u8 b : image)
                        ink = ink || b != 0;
                    EXPECT_TRUE(ink || space) << kLanguageNames[language] << " message " << m << ": \""
                                              << line << "\" at byte " << (p - line.c_str());
                    drawn += width * GCROMFONT::g_FontScaleX / 256;
                    p = next != p ? next : p + 1;
                }
                widest = std::max(widest, drawn);
                EXPECT_LE(drawn, 512 - 2 * GCROMFONT::gs_nXFONTBorderX)
                    << kLanguageNames[language] << ": \"" << line << "\" is " << drawn << " texels wide";
            }
        }
    }
    std::printf("widest disc message line: %d texels\n", widest);
}

// Each band, drawn by the ROM-font writer, is written as a PNG (disc-bands/
// in the working folder) to be looked at; the ones looked at are kept in
// disc-bands/ beside this file.
TEST(RomFontDiscMessages, EveryBandIsDrawnAndWrittenAsAPicture)
{
    // Once the program has started the screen's frame buffer is drawn into;
    // before, one of the current heap's. Pictures only when asked for
    // (TENURA_DISC_BAND_PICTURES=1): putting a band back waits for a retrace,
    // which not every host of this suite gives.
    if (std::getenv("TENURA_DISC_BAND_PICTURES") == nullptr)
    {
        GTEST_SKIP() << "set TENURA_DISC_BAND_PICTURES=1 to draw the bands as pictures";
    }
    const bool sceneWasInit = Scene::init;
    Scene::init = Screen::IsOpen();
    if (!Scene::init)
    {
        ASSERT_TRUE(StartUpTest::MakeCurrentHeapWithRoomFor(2u << 20));
    }
    VIInit();
    std::filesystem::create_directories("disc-bands");
    for (int language = 0; language < VOQ::kDiscLanguages; ++language)
    {
        Language setting(language == kJapaneseLanguage ? "japanese" : "english");
        for (size_t m = 0; m < kMessages; ++m)
        {
            RomFontDiscMessageWriter rom;
            KeepingWriter writer(&rom);
            ShowMessage(language, m, &writer);
            ASSERT_NE(GCROMFONT::g_fontData, nullptr);
            ASSERT_NE(GCROMFONT::m_xfb, nullptr);
            const std::string png =
                "disc-bands/" + std::string(kLanguageNames[language]) + "-" + std::to_string(m) + ".png";
            const u32 top = VOQ::ErrorHandler::kBandTop - 4;
            const u32 rows = VOQ::ErrorHandler::kBandHeight + 8;
            EXPECT_TRUE(VIHostWritePng(png.c_str(), GCROMFONT::m_xfb + top * GCROMFONT::XfbWidth * 2,
                                       GCROMFONT::XfbWidth, rows));
            writer.Restore();
            GCROMFONT::RestoreFrameBuffer();
            GCROMFONT::Quit();
        }
    }
    Scene::init = sceneWasInit;
}
