/*
 * Stands in for the message display by remembering which message, popup or dialog is up and
 * writing a log line for it. The state is set before the log is asked whether it wants the line,
 * so callers see the same behaviour with logging on or off. A choice popup runs from
 * DisplayChoicePopup through SelectChoice to GetChoicePopupResult, which hands the answer out
 * once. The parameter texts are built in fixed buffers and cut when full.
 */
#include "game/TQHeadlessMessageBox.h"

#include <cstdio>

#include "foundation/core/SceneLog.h"

namespace Tenz
{
// Initialised at compile time, so it can be used by other static initialisers whatever their
// order.
constinit cTQHeadlessMessageBox cTQHeadlessMessageBox::s_MessageBox;

namespace
{
// A number in decimal as "%d" writes it; the count of characters.
u32 WriteDecimal(s32 value, char (&out)[12])
{
    // Ten digits hold the largest magnitude, 2147483648; with a sign that makes 11 of the 12
    // characters in out. No terminator is written, so callers must use the returned length.
    char reversed[10];
    u32 n = 0;
    // Negating as unsigned avoids overflow for the lowest s32, which has no positive counterpart.
    u32 magnitude = value < 0 ? 0u - static_cast<u32>(value) : static_cast<u32>(value);
    // Runs at least once so that 0 gives "0". For -305 it stores 5, 0, 3, and the loop below turns
    // them round into "-305", length 4.
    do
    {
        reversed[n++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    u32 length = 0;
    if (value < 0)
        out[length++] = '-';
    while (n > 0)
        out[length++] = reversed[--n];
    return length;
}
} // namespace

// The parameters as one short line: texts narrowed to their low byte.
void FormatMessageParameters(std::initializer_list<Locale::Param> parameters, char* out, u32 size)
{
    u32 used = 0;
    // Written unconditionally, so size must be at least 1.
    out[0] = '\0';
    for (const Locale::Param& p : parameters)
    {
        // Needs room for a comma, one character and the terminator: with size 160 it stops once
        // 158 are used.
        if (used + 2 >= size)
            break;
        // The comma depends on text already written, so an empty first parameter leaves no mark:
        // "" and 5 give "5", but 5 and "" give "5,".
        if (used != 0)
            out[used++] = ',';
        if (p.m_Kind == Locale::Param::eKind::STRING)
        {
            // Code units from 0x80 up become '?', one for each unit, so "Café" and 250 give
            // "Caf?,250". A null text adds nothing.
            for (const char16_t* c = p.m_Text; c != nullptr && *c != 0 && used + 1 < size; ++c)
                out[used++] = static_cast<char>(*c < 0x80 ? *c : '?');
        }
        else
        {
            // Cut at the end of the line, as a bounded print would.
            char digits[12];
            const u32 n = WriteDecimal(p.m_Value, digits);
            for (u32 k = 0; k < n && used + 1 < size; ++k)
                out[used++] = digits[k];
        }
        out[used] = '\0';
    }
}

void cTQHeadlessMessageBox::DisplayGameMessage(eTQGameMessagePosition position, s32 player, s32 messageIndex,
                                               std::initializer_list<Locale::Param> parameters)
{
    // An index out of range leaves the message now showing as it is.
    if (messageIndex < 0 || messageIndex >= kNumGameMessages)
        return;
    m_GameMessage = messageIndex;
    // The parameters are put in words for the log alone.
    static constexpr char kLine[] = "msgbox game-message %d pos %d player %d [%s]";
    if (!SceneLog::Wants(kLine))
        return;
    char text[160];
    FormatMessageParameters(parameters, text, sizeof(text));
    SceneLog::WriteWanted(kLine, static_cast<int>(messageIndex), static_cast<int>(position),
                          static_cast<int>(player), text);
}

void cTQHeadlessMessageBox::ClearGameMessage()
{
    if (m_GameMessage >= 0)
        SceneLog::Write("msgbox clear-game-message");
    m_GameMessage = -1;
}

void cTQHeadlessMessageBox::DisplayChoicePopup(s32 popupId, std::initializer_list<const char*> buttons,
                                               std::initializer_list<Locale::Param> parameters)
{
    m_ChoicePopup = popupId;
    // Drops an unread answer to an earlier popup, which could otherwise be taken for this one's.
    m_ChoiceResult = -1;
    static constexpr char kLine[] = "msgbox choice-popup %d {%s} [%s]";
    if (!SceneLog::Wants(kLine))
        return;
    char text[160];
    FormatMessageParameters(parameters, text, sizeof(text));
    char labels[96] = {};
    u32 used = 0;
    u32 count = 0;
    for (const char* b : buttons)
    {
        // Buttons past kMaxButtons are left out of the logged labels.
        if (count++ == kMaxButtons)
            break;
        const int n = std::snprintf(labels + used, sizeof(labels) - used, "%s%s", used != 0 ? "|" : "",
                                    b != nullptr ? b : "");
        // snprintf returns the length it wanted, not what fitted, so used is held at 95, the
        // terminator's place. At 90 used, a 20-character label would give 110 and is cut to 95;
        // later calls then have room for the terminator alone. "Yes" and "No" give "Yes|No".
        if (n > 0)
            used =
                used + static_cast<u32>(n) < sizeof(labels) ? used + static_cast<u32>(n) : sizeof(labels) - 1;
    }
    SceneLog::WriteWanted(kLine, static_cast<int>(popupId), labels, text);
}

void cTQHeadlessMessageBox::ClearChoicePopup()
{
    m_ChoicePopup = -1;
    m_ChoiceResult = -1;
}

s32 cTQHeadlessMessageBox::GetChoicePopupResult()
{
    const s32 result = m_ChoiceResult;
    // Reading consumes the answer: after button 1 is chosen, the first call returns 1 and the next
    // returns -1.
    m_ChoiceResult = -1;
    return result;
}

void cTQHeadlessMessageBox::SelectChoice(s32 button)
{
    // Choices count only while a popup is up. As a choice closes the popup, a second press cannot
    // replace the first answer.
    if (m_ChoicePopup < 0)
        return;
    SceneLog::Write("msgbox choice %d of popup %d", static_cast<int>(button),
                    static_cast<int>(m_ChoicePopup));
    m_ChoicePopup = -1;
    m_ChoiceResult = button;
}

void cTQHeadlessMessageBox::DisplayGamePopup(s32 popupIndex)
{
    m_GamePopup = popupIndex;
    SceneLog::Write("msgbox game-popup %d", static_cast<int>(popupIndex));
}

void cTQHeadlessMessageBox::ClearGamePopup()
{
    m_GamePopup = -1;
}

void cTQHeadlessMessageBox::DisplayMessagePopup(const char* textId,
                                                std::initializer_list<Locale::Param> parameters)
{
    static constexpr char kLine[] = "msgbox message-popup %s [%s]";
    if (!SceneLog::Wants(kLine))
        return;
    char text[160];
    FormatMessageParameters(parameters, text, sizeof(text));
    SceneLog::WriteWanted(kLine, textId != nullptr ? textId : "", text);
}

void cTQHeadlessMessageBox::ClearReminder() {}

void cTQHeadlessMessageBox::ShowDialog(const char16_t* text)
{
    m_bShowingDialog = true;
    static constexpr char kLine[] = "msgbox dialog [%s]";
    if (!SceneLog::Wants(kLine))
        return;
    char line[160];
    // Passing the text as a single parameter reuses the narrowing and the cut to the buffer.
    FormatMessageParameters({Locale::StringParam(text)}, line, sizeof(line));
    SceneLog::WriteWanted(kLine, line);
}

void cTQHeadlessMessageBox::DismissDialog()
{
    m_bShowingDialog = false;
}

void cTQHeadlessMessageBox::ShowMessage(const char* textKey, std::initializer_list<Locale::Param> parameters,
                                        bool nonModal)
{
    // This call just logs; the flags below record that the game is paused for a message.
    DisplayMessagePopup(textKey, parameters);
    m_bPausedForMessage = true;
    m_bNonModal = nonModal;
}

void cTQHeadlessMessageBox::Reset()
{
    // The object is static and outlives a game, so this clears what would carry over. Unlike
    // ClearGameMessage, it logs nothing.
    m_bPausedForMessage = false;
    m_bNonModal = false;
    m_bPausedForTRCMessage = false;
    m_GameMessage = -1;
    m_ChoicePopup = -1;
    m_ChoiceResult = -1;
    m_GamePopup = -1;
    m_bShowingDialog = false;
    m_bUpdateEndedModal = false;
}

} // namespace Tenz
