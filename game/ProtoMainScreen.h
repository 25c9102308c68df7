// A bitmap-font text drawer, and the prototype in-game screen that lists the
// players with their money and draws up to three simple dialog boxes (a
// title, a text and up to two options each, in one of the screen's bands of
// 120 units). Nothing attaches the prototype to a screen or fills its
// dialogs, so it is never shown (quirk). Each screen draw also goes to a
// record of what was requested (position, box, colour, justification,
// region flag), which the tests read. Render thread only.
#pragma once

#include "input/frontend_screen_implementation/IScreenImplementation.h"
#include "platform/os/OSTypes.h"
#include "text/fonts/VrelFont.h"

class FontDrawer
{
public:
    FontDrawer();
    FontDrawer(const FontDrawer&) = delete;
    FontDrawer& operator=(const FontDrawer&) = delete;

    // The font of that font resource (0 to below the registered count);
    // otherwise, or when its file does not load, no font.
    void Initialise(s32 font);
    void ConstructRenderInfo(s32 x, s32 y, s32 width, s32 height, u32 colour, const char16_t* text,
                             s32 justification, f32 xScale, f32 yScale);
    // Lays the request out; nothing without a font.
    void GetFormatInfo();
    // Draws the request clipped, in its colour; nothing without a font.
    void DrawRenderInfo();
    void DrawText(s32 x, s32 y, s32 width, s32 height, u32 colour, const char16_t* text, s32 justification,
                  f32 xScale, f32 yScale);

    [[nodiscard]] bool HasFont() const { return m_pVrelFont != nullptr; }
    [[nodiscard]] KESTRA::RFW::RenderInfo& GetRenderInfo() { return m_RenderInfo; }
    [[nodiscard]] u32 GetDrawCount() const { return m_DrawCount; }

private:
    KESTRA::RFW::cVrelFont* m_pVrelFont = nullptr;
    KESTRA::RFW::RenderInfo m_RenderInfo;
    KESTRA::RFW::cVrelFont m_Font;
    u32 m_DrawCount = 0;
};

namespace FE
{

struct sTQDialogBoxParams
{
    char16_t title[32] = {};
    char16_t text[128] = {};
    s32 noptions = 0;
    char16_t options[2][32] = {};
    s32 iScreenRegion = 0;
};

class cTQProtoMainScreen final : public IScreenImplementation
{
public:
    static constexpr u32 kDialogs = 3;
    static constexpr u32 kMaxRequests = 32;
    static constexpr f32 kScale = 0.6f;
    static constexpr u32 kListColour = 0x80F3F3F3u;
    static constexpr u32 kDialogColour = 0x80F30099u;

    // One draw the screen asked for.
    struct sRequest
    {
        s32 x = 0, y = 0, width = 0, height = 0;
        u32 colour = 0;
        s32 justification = 0;
        bool region = false;
        char16_t text[64] = {};
    };

    ~cTQProtoMainScreen() override = default;
    void Initialise() override { RemoveAllDialogBoxes(); }
    void DeInitialise() override {}
    bool RenderLayer0(Screen* screen) override;
    void RemoveAllDialogBoxes();

    sTQDialogBoxParams m_DialogBoxParams[kDialogs];
    FontDrawer m_Drawer;

    [[nodiscard]] u32 GetRequestCount() const { return m_RequestCount; }
    [[nodiscard]] const sRequest& GetRequest(u32 i) const { return m_Requests[i < kMaxRequests ? i : 0]; }

private:
    void Internal_DrawDialog(sTQDialogBoxParams& params, s32 band);
    void Draw(s32 x, s32 y, s32 width, s32 height, u32 colour, const char16_t* text, s32 justification,
              bool region = false);

    sRequest m_Requests[kMaxRequests];
    u32 m_RequestCount = 0;
};

extern cTQProtoMainScreen gProtoMainScreen;

} // namespace FE
