/*
 * Guards each random draw with a channel check, derives the channels' seeds from one another, and
 * prints debug text. Draws, seeds and the two seeding rules all go through the same array of
 * generators, so every extra draw shifts what that channel gives next. The order of the seeding
 * steps is therefore part of the result. TenzPrint builds its message in a local cNarrowWriter and
 * hands it over once, to the sink if one is set, else to OSReport.
 */
#include "rules/state/RandomNumberChannelManager.h"

#include <cstdarg>

#include "foundation/core/FloatToInt.h"
#include "platform/os/OS.h"

constinit cRandomNumberChannelManager g_RandomNumberChannelManager{};

RandomNumber* cRandomNumberChannelManager::Channel(eRandChannels channel)
{
    // The enum's underlying type is s32, so a cast can bring in a negative value; both ends are
    // tested, and RAND_NUM_CHANNELS itself is refused.
    if (channel < 0 || channel >= RAND_NUM_CHANNELS)
        return nullptr;
    return &m_Channels[channel];
}

f32 cRandomNumberChannelManager::FRand(eRandChannels channel)
{
    RandomNumber* rn = Channel(channel);
    return rn ? rn->FRand() : 0.0f;
}

f32 cRandomNumberChannelManager::FRand(eRandChannels channel, f32 min, f32 max)
{
    return min + (max - min) * FRand(channel);
}

s32 cRandomNumberChannelManager::Rand(eRandChannels channel, s32 min, s32 max)
{
    // The span is formed in 64 bits so that no pair of bounds overflows; for every
    // span that fits 32 bits the single-precision product is the same.
    const f32 span = static_cast<f32>(static_cast<s64>(max) - static_cast<s64>(min));
    // With bounds 1 and 7 the span is 6: a draw of 0.99 gives 5.94, cut to 5, so the result is 6.
    const s64 r = static_cast<s64>(min) + FloatToS32(FRand(channel) * span);
    return static_cast<s32>(r);
}

s32 cRandomNumberChannelManager::GetSeed(eRandChannels channel) const
{
    if (channel < 0 || channel >= RAND_NUM_CHANNELS)
        return 0;
    return m_Channels[channel].GetSeed();
}

void cRandomNumberChannelManager::SetSeed(eRandChannels channel, s32 seed)
{
    if (RandomNumber* rn = Channel(channel))
        rn->SetSeed(seed);
}

void cRandomNumberChannelManager::SeedForGameStart(s32 dealerSeed)
{
    // The dealer channel comes first because the five seeds below are drawn from it; changing the
    // order of the list would give the channels different seeds.
    SetSeed(RAND_DEALER, dealerSeed);
    constexpr eRandChannels order[] = {RAND_DICE, RAND_SIM, RAND_CLIENT, RAND_SCENE, RAND_MINIGAME};
    for (eRandChannels channel : order)
        SetSeed(channel, Rand(RAND_DEALER, 0, kSeedLimit));
}

s32 cRandomNumberChannelManager::NextRoundSeed()
{
    // Two draws, the second is the round seed. The first is not fed back as the
    // channel's seed: a 15-bit state would fall into a short cycle of round
    // seeds within a long game, and with them the dice would repeat.
    (void)Rand(RAND_DEALER, 0, kSeedLimit);
    return Rand(RAND_DEALER, 0, kSeedLimit);
}

void cRandomNumberChannelManager::SeedForRound(s32 roundSeed)
{
    // RAND_SIM must lead the list, since each next seed is drawn from it. It takes roundSeed, its
    // first draw seeds RAND_CLIENT, the second RAND_SCENE and the third RAND_DICE, which leaves
    // RAND_SIM three draws on.
    s32 c = roundSeed;
    constexpr eRandChannels order[] = {RAND_SIM, RAND_CLIENT, RAND_SCENE};
    for (eRandChannels channel : order)
    {
        SetSeed(channel, c);
        c = Rand(RAND_SIM, 0, kSeedLimit);
    }
    SetSeed(RAND_DICE, c);
}

cRandomSelection::cRandomSelection(s32 setSize, s32 memory, eRandChannels channel)
    : mSetSize(setSize), mMemory(memory), mRandomChannel(channel)
{
    for (s32& previous : mPrevious)
        previous = -1;
}

namespace
{

TenzPrintSink s_Sink = nullptr;
void* s_SinkContext = nullptr;

constexpr u32 kMaxMessage = 255;

class cNarrowWriter
{
public:
    void Put(u32 c)
    {
        // Characters past the limit are dropped, so m_Length stays at most 255 and Text has room
        // for the terminator.
        if (m_Length < kMaxMessage)
            m_Text[m_Length++] =
                (c >= 0x20 && c < 0x7f) || c == '\n' || c == '\t' ? static_cast<char>(c) : '?';
    }
    void PutWide(const char16_t* s)
    {
        for (; s && *s; ++s)
            Put(*s);
    }
    void PutNarrow(const char* s)
    {
        // Without the cast to unsigned char, a byte from 0x80 up could be sign-extended.
        for (; s && *s; ++s)
            Put(static_cast<unsigned char>(*s));
    }
    void PutUnsigned(u64 v, u32 base)
    {
        char digits[24];
        u32 n = 0;
        // The body runs once even for 0, which prints "0". Digits come out lowest first, 305 as 5,
        // 0, 3, and are then written backwards.
        do
        {
            const u32 d = static_cast<u32>(v % base);
            digits[n++] = static_cast<char>(d < 10 ? '0' + d : 'a' + d - 10);
            v /= base;
        } while (v != 0);
        while (n > 0)
            Put(static_cast<unsigned char>(digits[--n]));
    }
    const char* Text()
    {
        m_Text[m_Length] = '\0';
        return m_Text;
    }

private:
    char m_Text[kMaxMessage + 1] = {};
    u32 m_Length = 0;
};

} // namespace

void TenzPrint(const char16_t* format, ...)
{
    cNarrowWriter out;
    va_list args;
    va_start(args, format);
    for (const char16_t* p = format; p && *p; ++p)
    {
        if (*p != u'%')
        {
            out.Put(*p);
            continue;
        }
        // After a "%" at the end this is the terminator, which matches no branch and ends the loop
        // before p can step past it.
        ++p;
        if (*p == u'l' && p[1] == u's')
        {
            ++p;
            out.PutWide(va_arg(args, const char16_t*));
        }
        else if (*p == u's')
            out.PutNarrow(va_arg(args, const char*));
        else if (*p == u'd' || *p == u'i')
        {
            // Widened first, so that the lowest int can be negated.
            const s64 v = va_arg(args, int);
            if (v < 0)
                out.Put('-');
            out.PutUnsigned(static_cast<u64>(v < 0 ? -v : v), 10);
        }
        else if (*p == u'u')
            out.PutUnsigned(va_arg(args, unsigned int), 10);
        else if (*p == u'x')
            out.PutUnsigned(va_arg(args, unsigned int), 16);
        else if (*p == u'c')
            out.Put(static_cast<u32>(va_arg(args, int)));
        else if (*p == u'%')
            out.Put('%');
        else
            break; // an unknown conversion ends the message: its argument cannot be skipped safely
    }
    va_end(args);
    // The text lives in the local writer, so a sink must copy what it wants to keep.
    if (s_Sink)
        s_Sink(out.Text(), s_SinkContext);
    else
        OSReport("%s", out.Text());
}

void SetTenzPrintSink(TenzPrintSink sink, void* context)
{
    s_Sink = sink;
    s_SinkContext = context;
}
