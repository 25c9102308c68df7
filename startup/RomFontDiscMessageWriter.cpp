#include "startup/RomFontDiscMessageWriter.h"

#include "platform/vi/VI.h"
#include "shadercore/GCROMFONT.h"

void RomFontDiscMessageWriter::Store(s32 x, s32 top, s32 height, s32 foreground, s32 background)
{
    GCROMFONT::Store(foreground, background, x, top, height);
}

void RomFontDiscMessageWriter::PaintBackground(s32 top, s32 height, s32 foreground, s32 background)
{
    GCROMFONT::PaintBackground(GCROMFONT::gs_nXFONTBorderX, top, height, foreground, background);
}

void RomFontDiscMessageWriter::Printf(s32 x, s32 y, const char* text)
{
    GCROMFONT::Printf(x, y, "%s", text);
}

void RomFontDiscMessageWriter::Restore()
{
    GCROMFONT::Restore();
}

void RomFontDiscMessageWriter::RestoreFrameBuffer()
{
    GCROMFONT::RestoreFrameBuffer();
}

void RomFontDiscMessageWriter::Show()
{
    VISetBlack(false);
    VIFlush();
    // The picture is shown at the next retrace: a message is painted once a
    // frame, and the error thread waits on the console's time base meanwhile.
    VIWaitForRetrace();
}
