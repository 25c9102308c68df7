/*
 * Watches the disc drive from a thread of its own and takes the screen over from the game while
 * the drive reports an error. Init starts the thread, which calls Poll until it returns false. On
 * an error Poll calls BeginErrorHandler, which suspends the thread that called Init, and then
 * redraws the message until the drive state changes. The error cases return with the handler still
 * begun; a later Poll that finds no error restores the picture and resumes the game in
 * EndErrorHandler. The atomic mBegun decides whether a takeover or a stop came first, and the stop
 * word cuts short the waits and loops.
 */
#include "filesys/ErrorHandler.h"

#include "foundation/language/Language.h"
#include "foundation/language/SystemLanguage.h"
#include "platform/dvd/DVD.h"
#include "platform/os/OSTime.h"

namespace VOQ
{

struct DiscMessageLine
{
    s32 y;
    const char* text;
};

// Only the first count lines are drawn, so unused entries of the array may stay empty and a count
// of 0 draws no text.
struct DiscMessage
{
    u32 count;
    DiscMessageLine lines[4];
};

namespace
{

// The messages by language number. A message that several languages show (the
// English and the Spanish ones) is written once and named.
constexpr DiscMessage kNoDiscEnglish = {2, {{266, "Please insert the "}, {294, "TENURA\xAE Vorlaine disc."}}};
constexpr DiscMessage kNoDiscSpanish = {2, {{266, "Inserta el disco de "}, {294, "TENURA Vorlaine."}}};
// Rows are found by position: row n must be the language of entry n in kLanguageCodes, for example
// 3 for German and 9 for Swedish. A language added or moved here has to change in the other
// message tables and the code table too.
const DiscMessage s_NoDisc[kDiscLanguages] = {
    kNoDiscEnglish,
    kNoDiscEnglish,
    {2, {{266, "Veuillez ins\xE9rer le disque "}, {294, "TENURA Vorlaine."}}},
    {2, {{266, "Bitte schiebe die "}, {294, "TENURA Vorlaine-Disc ein."}}},
    {2, {{266, "Inserisci il disco di "}, {294, "TENURA."}}},
    kNoDiscSpanish,
    kNoDiscSpanish,
    kNoDiscEnglish,
    kNoDiscEnglish,
    {2, {{274, "Stoppa i spelskivan till"}, {294, "TENURA Vorlaine."}}},
    kNoDiscEnglish,
    {2, {{266, "Voer de disk van "}, {294, "TENURA Vorlaine in."}}},
    {0, {}},
    kNoDiscEnglish,
    {2, {{266, "Error #101,"}, {294, "Please insert the correct disc."}}},
};

constexpr DiscMessage kCoverOpenEnglish = {3,
                                           {{256, "The Disc Cover is open."},
                                            {274, "If you want to continue the game,"},
                                            {292, "please close the Disc Cover."}}};
constexpr DiscMessage kCoverOpenSpanish = {
    3,
    {{256, "La tapa est\xE1 abierta."}, {274, "Si quieres seguir jugando,"}, {292, "debes cerrar la tapa."}}};
// Some texts are split into adjacent literals because a hex escape takes in every hex digit that
// follows it. Written in one piece, the F6 escape and the "ff" of "ffnet" would be read as a
// single number too large for a char; ending the literal after F6 keeps the letters apart.
const DiscMessage s_CoverOpen[kDiscLanguages] = {
    kCoverOpenEnglish,
    kCoverOpenEnglish,
    {3,
     {{256, "Le couvercle est ouvert."},
      {274, "Pour continuer \xE0 jouer,"},
      {292, "veuillez fermer le couvercle."}}},
    {3,
     {{256, "Der Disc-Deckel ist ge\xF6"
            "ffnet."},
      {274, "Bitte den Disc-Deckel schlie\xDF"
            "en,"},
      {292, "um mit dem Spiel fortzufahren."}}},
    {3,
     {{256, "Il coperchio del disco \xE8 aperto."},
      {274, "Se vuoi proseguire nel gioco,"},
      {292, "chiudi il coperchio del disco."}}},
    kCoverOpenSpanish,
    kCoverOpenSpanish,
    kCoverOpenEnglish,
    kCoverOpenEnglish,
    {3,
     {{256, "Skivluckan \xE4r \xF6ppen."},
      {274, "Var sn\xE4ll och st\xE4ng skivluckan"},
      {292, "om du vill forts\xE4tta spelet."}}},
    kCoverOpenEnglish,
    {2, {{256, "De disc-deksel is open."}, {284, "Sluit de disc-deksel als je verder wilt spelen."}}},
    {3,
     {{256, "\x83"
            "f\x83"
            "B\x83X\x83N\x83J\x83o\x81[\x82\xAA\x8AJ\x82\xA2\x82\xC4\x82\xA2\x82\xDC\x82\xB7\x81"
            "B"},
      {274, "\x83Q\x81[\x83\x80\x82\xF0\x91\xB1\x82\xAF\x82\xE9\x8F\xEA\x8D\x87\x82\xCD\x81"
            "A"},
      {292, "\x83"
            "f\x83"
            "B\x83X\x83N\x83J\x83o\x81[\x82\xF0\x95\xC2\x82\xDF\x82\xC4\x82\xAD\x82\xBE\x82\xB3\x82\xA2\x81"
            "B"}}},
    kCoverOpenEnglish,
    kCoverOpenEnglish,
};

constexpr DiscMessage kRetryEnglish = {3,
                                       {{256, "The disc could not be read."},
                                        {274, "Refer to the console's Operations"},
                                        {292, "Manual for details."}}};
constexpr DiscMessage kRetrySpanish = {3,
                                       {{256, "No se puede leer el disco."},
                                        {274, "Consulta el manual de instrucciones de"},
                                        {292, "la consola para obtener m\xE1s informaci\xF3n."}}};
const DiscMessage s_Retry[kDiscLanguages] = {
    kRetryEnglish,
    kRetryEnglish,
    {3,
     {{256, "Impossible de lire le disque."},
      {274, "Veuillez vous r\xE9"
            "f\xE9rer au mode d'emploi"},
      {292, "de la console pour plus de d\xE9tails."}}},
    {3,
     {{256, "Diese Disc kann nicht gelesen werden."},
      {274, "Bitte lies die Bedienungsanleitung der Konsole,"},
      {292, "um weitere Informationen zu erhalten."}}},
    {3,
     {{256, "Impossibile leggere il disco."},
      {274, "Per maggiori informazioni, consulta il"},
      {292, "manuale di istruzioni della console."}}},
    kRetrySpanish,
    kRetrySpanish,
    kRetryEnglish,
    kRetryEnglish,
    {3,
     {{256, "Spelskivan gick inte att l\xE4sa."},
      {274, "Mer information finns i"},
      {292, "instruktionsboken till din konsol"}}},
    kRetryEnglish,
    {3,
     {{256, "De disk kan niet worden gelezen."},
      {274, "Lees de handleiding van de console"},
      {292, "voor meer informatie."}}},
    {2,
     {{266, "\x83\x66\x83\x42\x83\x58\x83\x4E\x82\xF0\x93\xC7\x82\xDF\x82\xDC\x82\xB9\x82\xF1\x82\xC5\x82\xB5"
            "\x82\xBD\x81\x42"},
      {284, "\x82\xAD\x82\xED\x82\xB5\x82\xAD\x82\xCD\x81\x41\x96\x7B\x91\xCC\x82\xCC\x8E\xE6\x88\xB5\x90\xE0"
            "\x96\xBE\x8F\x91\x82\xF0\x82\xA8\x93\xC7\x82\xDD\x82\xAD\x82\xBE\x82\xB3\x82\xA2\x81\x42"}}},
    kRetryEnglish,
    {4,
     {{256, "Error #103,"},
      {274, "The disc could not be read."},
      {292, "Please refer to the console's Operations"},
      {310, "Manual for details."}}},
};

constexpr DiscMessage kFatalEnglish = {
    3,
    {{256, "An error has occurred. Press the Eject Button,"},
     {274, "remove the disc, and turn off the power to the console."},
     {292, "Please read the console's Operations Manual for further instructions."}}};
constexpr DiscMessage kFatalSpanish = {
    3,
    {{256, "Se ha producido un error."},
     {274, "Pulsa el Bot\xF3n EJECT, extrae el disco y apaga la consola."},
     {292, "Consulta el manual de instrucciones de la consola para obtener m\xE1s informaci\xF3n."}}};
const DiscMessage s_Fatal[kDiscLanguages] = {
    kFatalEnglish,
    kFatalEnglish,
    {3,
     {{256, "Une erreur est survenue."},
      {274, "Appuyez sur le bouton EJECT, retirez le disque et \xE9teignez la console."},
      {292, "Veuillez vous r\xE9"
            "f\xE9rer au mode d'emploi de la console pour plus de d\xE9tails."}}},
    {3,
     {{256, "Ein Fehler ist aufgetreten."},
      {274, "Dr\xFC"
            "cke den Ausgabeknopf, entnimm die Disc und schalte die Konsole aus."},
      {292, "Bitte lies die Bedienungsanleitung der Konsole, um weitere Informationen zu erhalten."}}},
    {3,
     {{256, "Si \xE8 verificato un errore."},
      {274, "Premi il pulsante EJECT, estrai il disco e spegni la console."},
      {292, "Per maggiori informazioni, consulta il manuale di istruzioni della console."}}},
    kFatalSpanish,
    kFatalSpanish,
    kFatalEnglish,
    kFatalEnglish,
    kFatalEnglish,
    kFatalEnglish,
    {3,
     {{256, "Er is een fout opgetreden."},
      {274, "Druk op de EJECT-knop, verwijder de disk en zet de console uit."},
      {292, "Lees de handleiding voor meer informatie."}}},
    {3,
     {{256, "\x83\x47\x83\x89\x81\x5B\x82\xAA\x94\xAD\x90\xB6\x82\xB5\x82\xDC\x82\xB5\x82\xBD\x81\x42"},
      {274, "\x83\x43\x83\x57\x83\x46\x83\x4E\x83\x67\x83\x7B\x83\x5E\x83\x93\x82\xF0\x89\x9F\x82\xB5\x82\xC4"
            "\x83\x51\x81\x5B\x83\x80\x83\x66\x83\x42\x83\x58\x83\x4E\x82\xF0\x8E\xE6\x82\xE8\x8F\x6F\x82\xB5"
            "\x81\x41"},
      {292, "\x96\x7B\x91\xCC\x82\xCC\x93\x64\x8C\xB9\x82\xF0\x90\xD8\x82\xC1\x82\xC4\x82\xAD\x82\xBE\x82\xB3"
            "\x82\xA2\x81\x42\x96\x7B\x91\xCC\x82\xCC\x8E\xE6\x82\xE8\x88\xB5\x82\xA2\x90\xE0\x96\xBE\x8F\x91"
            "\x82\xF0\x8E\x51\x8F\xC6\x82\xAD\x82\xBE\x82\xB3\x82\xA2\x81\x42"}}},
    kFatalEnglish,
    {4,
     {{256, "Error #104,"},
      {274, "An error has occurred. Press the Eject Button,"},
      {310, "remove the disc, and turn off the power to the console."},
      {328, "Please read the console's Operations Manual for further instructions."}}},
};

// These are plain strings and not DiscMessage rows, as the reading text is one line whose height
// PrintDVDReadingMessage sets itself.
const char* const s_Reading[kDiscLanguages] = {
    "Reading the disc... ",
    "Loading... ",
    "Lecture du disque...",
    "Liest Disc ...",
    "Lettura del disco in corso...",
    "Leyendo el disco...",
    "Leyendo el disco...",
    "Reading the disc... ",
    "Reading the disc... ",
    "L\xE4ser spelskivan...",
    "Reading the disc... ",
    "De disk wordt gelezen...",
    "\x83Q\x81[\x83\x80\x83"
    "f\x83"
    "B\x83X\x83N\x93\xC7\x82\xDD\x8D\x9E\x82\xDD\x92\x86\x81"
    "E\x81"
    "E\x81"
    "E",
    "Reading the disc... ",
    "Reading the disc... ",
};

constexpr int kEnglish = 0;

// The language module's code of each language number (null: none).
const char* const kLanguageCodes[kDiscLanguages] = {
    KESTRA::Modules::gpEnglish,
    KESTRA::Modules::gpEnglishUS,
    KESTRA::Modules::gpFrench,
    KESTRA::Modules::gpGerman,
    KESTRA::Modules::gpItalian,
    KESTRA::Modules::gpSpanish,
    KESTRA::Modules::gpSpanishMexico,
    nullptr,
    nullptr,
    KESTRA::Modules::gpSwedish,
    nullptr,
    KESTRA::Modules::gpDutch,
    KESTRA::Modules::gpJapanese,
    nullptr,
    KESTRA::Modules::gpKorean,
};

// The one handler of the program; the thread started by Init gets its address, so it has to
// outlive that thread.
ErrorHandler s_ErrorHandler;

// The argument is the handler that Init passed. The loop has no wait of its own: the pace comes
// from the sleeps inside Poll.
void* DVDErrorThread(void* argument)
{
    ErrorHandler* handler = static_cast<ErrorHandler*>(argument);
    while (handler->Poll())
    {
    }
    return nullptr;
}

// A table's entry for the language; English for a number out of range.
template <class Entry> const Entry& ForLanguage(const Entry (&table)[kDiscLanguages], int language)
{
    // Both ends are checked before the table is indexed, so -1 and kDiscLanguages each give entry
    // 0.
    return table[(language >= 0 && language < kDiscLanguages) ? language : kEnglish];
}

} // namespace

s32 ErrorHandlerServices::GetDriveStatus()
{
    return DVDGetDriveStatus();
}

// Waits on the stop word and not on the time alone, so that a stop request can wake the sleeper
// before end.
void ErrorHandlerServices::Sleep(OSTime end, OSWord& stop)
{
    (void)OSWaitWordUntil(&stop, 0, end);
}

// Stands in when SetServices gets null, which lets the rest of the class call through mpServices
// without a test.
ErrorHandlerServices ErrorHandler::s_NoServices;
// While this is non-zero, Poll treats each drive state except the fatal error as no error, so no
// other disc message is started over the menu.
std::atomic<u8> ErrorHandler::sm_HomeMenuIsActive{0};
// The column of the moving dot in the reading message, 0 to 24. dottycounter counts the draws
// since the dot last moved.
int numdots = 0;
int dottycounter = 0;
// Counts the polls without an error since the sound was muted; Poll compares it with
// kCleanPollsBeforeUnmute before it brings the sound back.
std::atomic<u32> hack_AudioRestartFrameCounter{0};

ErrorHandler* VOQ_geterrorhandler()
{
    return &s_ErrorHandler;
}

// Must be called on the game's main thread, because the calling thread is the one that
// BeginErrorHandler later suspends. The stop word and mBegun are set before the thread exists, as
// its first Poll reads the stop request. Answers false when the thread cannot be created; Shutdown
// then has nothing to join.
bool ErrorHandler::Init()
{
    mpMainThread = OSGetCurrentThread();
    OSInitWord(&mStop, 0);
    mBegun.store(kIdle, std::memory_order_relaxed);
    // The stack is given by its upper end, as it grows downwards.
    if (!OSCreateThread(&mThread, &DVDErrorThread, this, mStack + kStackSize, kStackSize, kThreadPriority, 1))
    {
        return false;
    }
    mbThreadStarted = true;
    OSResumeThread(&mThread);
    return true;
}

// The stop has to be requested before the join, or the join would wait for a thread that keeps
// polling. Clearing the flag makes a second call skip the join.
void ErrorHandler::Shutdown()
{
    RequestStop();
    if (mbThreadStarted)
    {
        (void)OSJoinThread(&mThread, nullptr);
        mbThreadStarted = false;
    }
}

// True means that the stop won: mBegun now holds kStopBefore, so a later BeginErrorHandler refuses
// and the main thread is not suspended. False means that an error takeover has already begun. A
// failed exchange writes the found value to state, which is how a repeated call still answers
// true.
bool ErrorHandler::StopBeforeBegin()
{
    RequestStop();
    u8 state = kIdle;
    return mBegun.compare_exchange_strong(state, kStopBefore, std::memory_order_acq_rel) ||
           state == kStopBefore;
}

void ErrorHandler::SetServices(ErrorHandlerServices* services)
{
    mpServices = services != nullptr ? services : &s_NoServices;
}

void ErrorHandler::ThreadSleep(s64 ticks)
{
    // The console sets an alarm that resumes the sleeping thread; the host
    // sleeps on the same time base.
    const OSTime end = OSGetTime() + ticks;
    // The end time is published before the sleep starts, so another thread can ask
    // IsSleepingUntilLater meanwhile.
    mSleepEnd.store(end, std::memory_order_release);
    mpServices->Sleep(end, mStop);
    mSleepEnd.store(kAwake, std::memory_order_release);
}

// The end time is loaded once, so both tests see the same value even if the sleeper wakes in
// between. A sleep whose end has passed counts as over although kAwake is not stored yet.
bool ErrorHandler::IsSleepingUntilLater() const
{
    const OSTime end = mSleepEnd.load(std::memory_order_acquire);
    return end != kAwake && OSGetTime() < end;
}

// Waits until reset is no longer inhibited, a stop is requested or the limit is passed. The limit
// counts requested sleep time, not measured time: with ms = 10, waited reaches 5010 after 501
// sleeps, and the next test lifts the inhibition.
void ErrorHandler::WaitInhibit(int ms)
{
    int waited = 0;
    while (mpServices->IsResetInhibited() && !StopRequested())
    {
        if (waited > 5000)
        {
            // quirk: a save that holds reset for more than 5 s is overridden so
            // that the disc message can be shown.
            mpServices->InhibitReset(false);
            return;
        }
        ThreadSleep(OSMillisecondsToTicks(ms));
        waited += ms;
    }
}

s32 ErrorHandler::DriveStatus()
{
    return mpServices->GetDriveStatus();
}

void ErrorHandler::StopMotors()
{
    for (s32 pad = 0; pad < 4; ++pad)
    {
        mpServices->ControlMotor(pad, 0);
    }
}

// Starts 2 below the top of the band and is 4 shorter, which leaves 2 unpainted at both the upper
// and the lower edge.
void ErrorHandler::PaintBand()
{
    if (mpWriter != nullptr)
    {
        mpWriter->PaintBackground(kBandTop + 2, kBandHeight - 4, 7, 0);
    }
}

// True means that the main thread is held and messages may be drawn; on false the caller must
// leave without drawing. The exchange from kIdle lets just one of this method and StopBeforeBegin
// win.
bool ErrorHandler::BeginErrorHandler()
{
    u8 state = kIdle;
    if (!mBegun.compare_exchange_strong(state, kBegun, std::memory_order_acq_rel))
    {
        // Begun already: the band is painted again. A stop came first: the
        // game goes on to its end.
        if (state != kBegun)
        {
            return false;
        }
        // Only the old text is cleared here. Suspending and storing again would unbalance the
        // single resume in EndErrorHandler and save the message as if it were the game's picture.
        PaintBand();
        return true;
    }
    // Gives whatever inhibits reset, such as a save, the chance to finish before the main thread
    // is suspended further down.
    WaitInhibit(10);
    mpServices->RunTimeErrorBegin();
    if (mpServices->SceneIsInit())
    {
        auto wait = [this] { mpServices->SceneWaitRender(true); };
        mpServices->SetSceneErrorHandlerActive(true);
        ThreadSleep(OSMillisecondsToTicks(120));
        wait();
        wait();
        // The main thread must be out of its scene before it is suspended, or it would be held
        // halfway through its drawing while this thread draws. A stop request ends the wait as
        // well.
        while (mpServices->SceneInScene() && !StopRequested())
        {
            ThreadSleep(OSMillisecondsToTicks(20));
            wait();
        }
        wait();
        wait();
    }
    if (mpMainThread != nullptr)
    {
        OSSuspendThread(mpMainThread);
    }
    ThreadSleep(OSMillisecondsToTicks(50));
    StopMotors();
    if (mpWriter != nullptr)
    {
        // Stored only after the main thread is held, so the game cannot draw into the band between
        // this copy and the Restore in EndErrorHandler.
        mpWriter->Store(kBandX, kBandTop, kBandHeight, 7, 0);
    }
    return true;
}

// Poll calls this on each pass without an error, so it does nothing unless a takeover has begun.
// The picture is put back first, while the main thread is still held and cannot draw over it.
void ErrorHandler::EndErrorHandler()
{
    if (mBegun.load(std::memory_order_relaxed) != kBegun)
    {
        return;
    }
    if (mpWriter != nullptr)
    {
        mpWriter->Restore();
        mpWriter->RestoreFrameBuffer();
    }
    // The End request runs on the main thread once it passes its gate, so the
    // movie is never un-paused while the main thread is held.
    mpServices->RunTimeErrorEnd();
    if (mpMainThread != nullptr)
    {
        OSResumeThread(mpMainThread);
    }
    mpServices->SetSceneErrorHandlerActive(false);
    // Set last, so that StopBeforeBegin cannot answer true until the main thread has been resumed.
    mBegun.store(kIdle, std::memory_order_release);
}

// A null or empty code means the system's current language. Because addresses are compared, a copy
// of a code in another buffer matches nothing and gives English.
int ErrorHandler::GetLanguage(const char* code) const
{
    if (code == nullptr || *code == 0)
    {
        code = KESTRA::System::GetLanguageCode();
    }
    if (code == nullptr)
    {
        return kEnglish;
    }
    // quirk: the code is compared by identity with the language module's own
    // texts, as the language module hands out only those.
    for (int language = 0; language < kDiscLanguages; ++language)
    {
        if (kLanguageCodes[language] != nullptr && kLanguageCodes[language] == code)
        {
            return language;
        }
    }
    return kEnglish;
}

// Only draws the text; PrintDVDErrorMsg shows the result afterwards together with the icon. Half
// the screen width is passed as x for each line.
void ErrorHandler::Print(const DiscMessage& message)
{
    if (mpWriter == nullptr)
    {
        return;
    }
    const s32 x = mpServices->ScreenWidth() / 2;
    for (u32 i = 0; i < message.count; ++i)
    {
        mpWriter->Printf(x, message.lines[i].y, message.lines[i].text);
    }
}

void ErrorHandler::PrintDVDNoDisk(int language)
{
    Print(ForLanguage(s_NoDisc, language));
}

void ErrorHandler::PrintDVDCoverOpen(int language)
{
    Print(ForLanguage(s_CoverOpen, language));
}

void ErrorHandler::PrintDVDRetry(int language)
{
    Print(ForLanguage(s_Retry, language));
}

void ErrorHandler::PrintDVDFatalError(int language)
{
    Print(ForLanguage(s_Fatal, language));
}

void ErrorHandler::PrintDVDErrorMsg(s32 state)
{
    PrintDVDErrorMsg(state, GetLanguage(nullptr));
}

// Draws and shows one picture, and is called again on each pass of the error loops. The reset
// check is repeated here because the main thread is suspended during those loops.
void ErrorHandler::PrintDVDErrorMsg(s32 state, int language)
{
    mpServices->CheckResetStatus();
    StopMotors();
    switch (state)
    {
    case DVD_STATE_NO_DISK:
    case DVD_STATE_WRONG_DISK:
        PrintDVDNoDisk(language);
        break;
    case DVD_STATE_COVER_OPEN:
        PrintDVDCoverOpen(language);
        break;
    case DVD_STATE_RETRY:
        PrintDVDRetry(language);
        break;
    case DVD_STATE_FATAL_ERROR:
        PrintDVDFatalError(language);
        break;
    // DVD_STATE_WAITING comes here from Poll's loop for a missing, wrong or unreadable disc: that
    // pass draws no text, but the icon painter and Show still run.
    default:
        break;
    }
    if (mpWriter != nullptr)
    {
        if (const IconPainter painter = GetIconPainter())
        {
            (void)painter(state);
        }
        mpWriter->Show();
    }
}

void ErrorHandler::PrintDVDReadingMessage()
{
    PrintDVDReadingMessage(GetLanguage(nullptr));
}

// Shows the text with a dot that wanders across the line above it. Without a writer it returns
// before the counters move.
void ErrorHandler::PrintDVDReadingMessage(int language)
{
    mpServices->CheckResetStatus();
    if (mpWriter == nullptr)
    {
        return;
    }
    const s32 x = mpServices->ScreenWidth() / 2;
    mpWriter->Printf(x, 274, ForLanguage(s_Reading, language));
    // The dot moves one column every 50 draws and starts again after column 24, so one full sweep
    // takes 1250 draws.
    if (++dottycounter >= 50)
    {
        dottycounter = 0;
        numdots = (numdots + 1) % 25;
    }
    char dots[26];
    for (int i = 0; i < 25; ++i)
    {
        // The string is always 25 characters long, so its width in characters stays the same while
        // the dot moves. With numdots = 3 it is three spaces, the dot and 21 spaces.
        dots[i] = i == numdots ? '.' : ' ';
    }
    dots[25] = 0;
    mpWriter->Printf(x, 230, dots);
    mpWriter->Show();
}

// Mutes on 0 and unmutes on 1. mMuted makes each event go out once per change, although the error
// loops call this on each pass. It changes even when there is no audio, so the two states still
// alternate.
void ErrorHandler::HandleAudioDVDStatus(u8 clean)
{
    const bool audio = mpServices->AudioExists();
    if (clean == 0 && !mMuted)
    {
        if (audio)
        {
            mpServices->AudioTriggerEvent("OnEnterHomeMenu", kAudioSoundObject);
            // The main thread is suspended during an error, so the update that follows the event
            // is made from this thread.
            mpServices->AudioSimUpdate();
        }
        mMuted = 1;
        hack_AudioRestartFrameCounter = 0;
    }
    else if (clean == 1 && mMuted)
    {
        mMuted = 0;
        if (audio)
        {
            mpServices->AudioTriggerEvent("OnLeaveHomeMenu", kAudioSoundObject);
        }
    }
}

// One pass of the watch; false ends the thread. The reset status is checked on both sides of
// WaitInhibit because that wait can last about 5 seconds.
bool ErrorHandler::Poll()
{
    if (StopRequested())
    {
        return false;
    }
    mpServices->CheckResetStatus();
    WaitInhibit(10);
    mpServices->CheckResetStatus();
    s32 state = DriveStatus();
    if (sm_HomeMenuIsActive && state != DVD_STATE_FATAL_ERROR)
    {
        // Replacing the state also leads to the default case, so opening the menu lets a message
        // that is already showing come to its end.
        state = DVD_STATE_END;
    }
    const bool error = state == DVD_STATE_NO_DISK || state == DVD_STATE_COVER_OPEN ||
                       state == DVD_STATE_WRONG_DISK || state == DVD_STATE_RETRY ||
                       state == DVD_STATE_FATAL_ERROR;
    if (error)
    {
        // Stays set over all passes of the error and is cleared only at the end of a pass without
        // one.
        mpServices->SetDVDErrorActive(true);
        ThreadSleep(OSMillisecondsToTicks(200));
        WaitInhibit(10);
        if (StopRequested())
        {
            // A stop that ended the sleep early does not stop the game.
            return false;
        }
    }
    switch (state)
    {
    case DVD_STATE_FATAL_ERROR:
        if (!BeginErrorHandler())
        {
            return false;
        }
        // Follows the takeover, because the WaitInhibit inside BeginErrorHandler would otherwise
        // wait for this very inhibition.
        mpServices->InhibitReset(true);
        // No way out: the player turns the console off (the host can stop).
        while (!StopRequested())
        {
            PrintDVDErrorMsg(DVD_STATE_FATAL_ERROR);
            (void)DriveStatus();
            HandleAudioDVDStatus(0);
        }
        return false;
    case DVD_STATE_NO_DISK:
    case DVD_STATE_WRONG_DISK:
    case DVD_STATE_RETRY:
    {
        // Keeps the error that started the message, since state is overwritten in the loop.
        // DVD_STATE_WAITING counts as the same error still going on; a different state, such as an
        // opened cover, leaves the loop and gets its own message on the next Poll.
        const s32 errorState = state;
        if (!BeginErrorHandler())
        {
            return false;
        }
        while ((state == errorState || state == DVD_STATE_WAITING) && !StopRequested())
        {
            // state still holds the value read before the 200 ms sleep, so the message is drawn at
            // least once even if the drive has recovered meanwhile, unless a stop is requested.
            PrintDVDErrorMsg(state);
            state = DriveStatus();
            HandleAudioDVDStatus(0);
        }
        // Clears the error text before the reading message is drawn in the same band.
        PaintBand();
        if (errorState == DVD_STATE_NO_DISK)
        {
            numdots = 0;
        }
        while (state == DVD_STATE_BUSY && !StopRequested())
        {
            state = DriveStatus();
            PrintDVDReadingMessage();
        }
        // The handler stays begun and the main thread held. The next Poll either paints a new
        // message or, when it finds no error, calls EndErrorHandler.
        return !StopRequested();
    }
    case DVD_STATE_COVER_OPEN:
        if (!BeginErrorHandler())
        {
            return false;
        }
        while ((state == DVD_STATE_COVER_OPEN || state == DVD_STATE_WAITING) && !StopRequested())
        {
            mpServices->SetResetDVDCoverStatus(true);
            // Passes the constant and not state, so the cover text stays on screen while the drive
            // reports DVD_STATE_WAITING.
            PrintDVDErrorMsg(DVD_STATE_COVER_OPEN);
            state = DriveStatus();
            HandleAudioDVDStatus(0);
        }
        mpServices->SetResetDVDCoverStatus(false);
        return !StopRequested();
    default:
        break;
    }
    // Sound returns only after a run of polls without an error. If the limit were 5, the first six
    // such polls would raise the counter from 0 to 6 and the seventh would unmute.
    if (mMuted)
    {
        if (hack_AudioRestartFrameCounter > kCleanPollsBeforeUnmute)
        {
            HandleAudioDVDStatus(1);
        }
        else
        {
            ++hack_AudioRestartFrameCounter;
        }
    }
    EndErrorHandler();
    // Sets the pace of the watch while there is no error. The error flag is cleared after this
    // sleep, so it stays set for a moment after the game has resumed.
    ThreadSleep(OSMillisecondsToTicks(100));
    mpServices->SetDVDErrorActive(false);
    return !StopRequested();
}

} // namespace VOQ
