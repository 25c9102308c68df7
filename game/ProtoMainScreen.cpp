/*
 * Draws bitmap-font text and, with it, a frame of player lines and dialog boxes. RenderLayer0
 * restarts the request record, then sends the banker, the players and each titled dialog through
 * Draw, which records the request before handing it to the font drawer. The drawer has a single
 * render info that each request overwrites, so a dialog's measurements must be used before its
 * first Draw.
 */
#include "game/ProtoMainScreen.h"

#include <cstring>

#include "game/Tenura.h"
#include "rules/state/TQCGameState.h"
#include "rules/state/TQPlayerState.h"
#include "text/WideFormat.h"
#include "text/fonts/FontResource.h"

namespace
{
constexpr s32 kCentred = 2;
constexpr u32 kLineUnits = 256;
// The players' lines share one buffer, as the screen always did.
char16_t s_LineBuffer[kLineUnits];
} // namespace

FontDrawer::FontDrawer()
{
    m_RenderInfo = KESTRA::RFW::RenderInfo{};
    Initialise(0);
}

void FontDrawer::Initialise(s32 font)
{
    // The pointer doubles as the loaded flag: while it is null, layout and drawing return without
    // doing anything.
    m_pVrelFont = KESTRA::RFW::LoadFontResource(m_Font, font, "FE") ? &m_Font : nullptr;
}

void FontDrawer::ConstructRenderInfo(s32 x, s32 y, s32 width, s32 height, u32 colour, const char16_t* text,
                                     s32 justification, f32 xScale, f32 yScale)
{
    m_RenderInfo.colour = colour;
    // The clip rectangle holds edges, not a size: 540, 8, 250, 20 becomes 540, 8, 790, 28.
    m_RenderInfo.cliprect = {static_cast<f32>(x), static_cast<f32>(y), static_cast<f32>(x + width),
                             static_cast<f32>(y + height)};
    // Only the pointer is kept, so the text must stay valid until the layout or draw that uses it.
    m_RenderInfo.str = reinterpret_cast<const u16*>(text);
    m_RenderInfo.xScale = xScale;
    m_RenderInfo.yScale = yScale;
    m_RenderInfo.justification = justification;
    m_RenderInfo.pMat = nullptr;
    m_RenderInfo.bRenderRegion = false;
}

void FontDrawer::GetFormatInfo()
{
    if (m_pVrelFont != nullptr && m_RenderInfo.str != nullptr)
        (void)m_pVrelFont->GetFormatInfo(m_RenderInfo);
}

void FontDrawer::DrawRenderInfo()
{
    if (m_pVrelFont == nullptr || m_RenderInfo.str == nullptr)
        return;
    m_pVrelFont->drawcolouredtext_clipped(m_RenderInfo);
    ++m_DrawCount;
}

void FontDrawer::DrawText(s32 x, s32 y, s32 width, s32 height, u32 colour, const char16_t* text,
                          s32 justification, f32 xScale, f32 yScale)
{
    ConstructRenderInfo(x, y, width, height, colour, text, justification, xScale, yScale);
    DrawRenderInfo();
}

namespace FE
{

cTQProtoMainScreen gProtoMainScreen;

void cTQProtoMainScreen::RemoveAllDialogBoxes()
{
    // An empty title is enough to retire a box, since RenderLayer0 tests nothing else; the other
    // fields keep their old values.
    for (sTQDialogBoxParams& box : m_DialogBoxParams)
        box.title[0] = u'\0';
}

void cTQProtoMainScreen::Draw(s32 x, s32 y, s32 width, s32 height, u32 colour, const char16_t* text,
                              s32 justification, bool region)
{
    // Once the record is full, further requests are still drawn but no longer recorded.
    if (m_RequestCount < kMaxRequests)
    {
        sRequest& r = m_Requests[m_RequestCount++];
        r = sRequest{x, y, width, height, colour, justification, region, {}};
        u32 n = 0;
        // Stops at 63 units to leave room for the terminator; a null text is recorded as empty.
        for (; text != nullptr && text[n] != u'\0' && n + 1 < sizeof(r.text) / sizeof(r.text[0]); ++n)
            r.text[n] = text[n];
        r.text[n] = u'\0';
    }
    m_Drawer.ConstructRenderInfo(x, y, width, height, colour, text, justification, kScale, kScale);
    // Must follow ConstructRenderInfo, which resets the flag to false.
    m_Drawer.GetRenderInfo().bRenderRegion = region;
    m_Drawer.DrawRenderInfo();
}

bool cTQProtoMainScreen::RenderLayer0(Screen* screen)
{
    if (!IScreenImplementation::RenderLayer0(screen))
        return false;
    // Reset only after the base class accepts the frame, so a refused frame keeps the previous
    // record.
    m_RequestCount = 0;
    const Tenura* game = Tenura::GetSingleton();
    const Tenz::cTQCGameState* state = game != nullptr ? game->GetGameState() : nullptr;
    if (state != nullptr)
    {
        Draw(540, 8, 250, 20, kListColour, u"*** PLAYERS ***", kCentred);
        const Tenz::cTQPlayerState* banker = state->GetBanker();
        (void)KESTRA::Text::FormatWide(s_LineBuffer, kLineUnits, u"Name: %S, Money: %d", banker->GetName(),
                                       static_cast<int>(banker->GetMoney()));
        Draw(540, 28, 250, 20, kListColour, s_LineBuffer, kCentred);
        for (u32 i = 0; i < state->GetNumPlayers(); ++i)
        {
            const Tenz::cTQPlayerState* player = state->GetPlayer(static_cast<s32>(i));
            if (player == nullptr)
                continue;
            (void)KESTRA::Text::FormatWide(s_LineBuffer, kLineUnits, u"Name: %S, Money: %d",
                                           player->GetName(), static_cast<int>(player->GetMoney()));
            // The row follows the player's index, so a missing player leaves a blank row; index 2
            // lands at 88.
            Draw(540, 48 + 20 * static_cast<s32>(i), 250, 20, kListColour, s_LineBuffer, kCentred);
        }
    }
    for (sTQDialogBoxParams& box : m_DialogBoxParams)
    {
        if (box.title[0] != u'\0')
            Internal_DrawDialog(box, box.iScreenRegion);
    }
    return true;
}

void cTQProtoMainScreen::Internal_DrawDialog(sTQDialogBoxParams& params, s32 band)
{
    // The text's height laid out in its box.
    m_Drawer.ConstructRenderInfo(0, 0, 440, 45, kDialogColour, params.text, kCentred, kScale, kScale);
    // Measures with the same width, font scale and justification as the final text draw below, so
    // the height fits what is drawn.
    m_Drawer.GetFormatInfo();
    const KESTRA::RFW::RenderInfo& laid = m_Drawer.GetRenderInfo();
    // Allows one line height beyond LineCount plus one unit for truncation: a stringHeight of 12
    // and a LineCount of 2 give 37.
    const s32 h = static_cast<s32>(laid.stringHeight * static_cast<f32>(laid.LineCount + 1)) + 1;
    // Centres the box, h + 70 high, on band * 120: band 2 with h 37 gives 240 - 53 = 187.
    const s32 top = band * 120 - (h + 70) / 2;
    // The text is empty rather than null because DrawRenderInfo skips a null string.
    Draw(175, top, 450, h + 70, kDialogColour, u"", 0, true);
    Draw(180, top + 5, 440, 15, kDialogColour, params.title, kCentred);
    Draw(180, top + 35, 440, h, kDialogColour, params.text, kCentred);
    // At most the two options the record holds.
    const s32 options = params.noptions < 0 ? 0 : params.noptions > 2 ? 2 : params.noptions;
    for (s32 i = 0; i < options; ++i)
    {
        // With no options the loop body never runs, so this cannot divide by zero. Two options get
        // 220 units each, at x 180 and 400.
        const s32 width = 440 / options;
        Draw(180 + i * width, top + h + 50, width, 15, kDialogColour, params.options[i], kCentred);
    }
}

} // namespace FE
