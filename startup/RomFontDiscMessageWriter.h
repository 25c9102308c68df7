// The disc-error handler's message writer over the built-in-font text writer:
// the band, its background and the message lines go straight into the
// external frame buffer (see shadercore/GCROMFONT.h). Used on the error
// thread only.
#pragma once

#include "filesys/ErrorHandler.h"

class RomFontDiscMessageWriter final : public VOQ::DiscMessageWriter
{
public:
    // foreground is the band's fill colour and background its border, as
    // PaintColor values.
    void Store(s32 x, s32 top, s32 height, s32 foreground, s32 background) override;
    // Paints from the band's left margin.
    void PaintBackground(s32 top, s32 height, s32 foreground, s32 background) override;
    // Centred on (x, y).
    void Printf(s32 x, s32 y, const char* text) override;
    void Restore() override;
    void RestoreFrameBuffer() override;
    void Show() override;
};
