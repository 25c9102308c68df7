/*
 * Builds sound banks from a line-based text: ParseText fills a BankSpec, and WriteBank and
 * WritePackage turn it into big-endian byte streams. Tones and WAV samples are encoded to Ogg
 * Vorbis while the text is parsed, so the writers only copy finished bytes. Names stay strings in
 * the BankSpec and become 32-bit ids through Id when they are written. Encoded sounds are stored
 * either in the bank's own data section or in the package, where the bank finds them by id.
 */
#include "tools/writers/SoundBankWriter.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

#include <vorbis/vorbisenc.h>

#include "platform/sound/SoundEngine.h"

namespace SoundBankWriter
{

namespace
{

// Fixed, so the page headers of an encoded sound do not differ from one run to the next.
constexpr u32 kStreamSerial = 0x534E4421;

// Shifts put the highest byte first whatever the byte order of the host: 0x01020304 becomes 01 02
// 03 04.
void Be32(std::vector<u8>& out, u32 v)
{
    out.push_back(static_cast<u8>(v >> 24));
    out.push_back(static_cast<u8>(v >> 16));
    out.push_back(static_cast<u8>(v >> 8));
    out.push_back(static_cast<u8>(v));
}

void Be16(std::vector<u8>& out, u16 v)
{
    out.push_back(static_cast<u8>(v >> 8));
    out.push_back(static_cast<u8>(v));
}

void BeFloat(std::vector<u8>& out, f32 v)
{
    u32 bits;
    // Copies the bit pattern instead of converting the value, so 1.0 is written as 3F 80 00 00.
    std::memcpy(&bits, &v, sizeof bits);
    Be32(out, bits);
}

// A reference that was left out is written as 0; the empty name is not passed to Id.
u32 IdOrZero(const std::string& name)
{
    return name.empty() ? 0 : Id(name);
}

// The page points into buffers owned by the Ogg stream, valid only until the stream is used again,
// so its bytes are copied at once.
void AppendPage(std::vector<u8>& out, const ogg_page& page)
{
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

} // namespace

u32 Id(const std::string& name)
{
    return SNDGetIdFromString(name.c_str());
}

// Each table grows in its own buffer, because the header in front needs the final counts. Parent
// records refer to their children by first index and count, so children must be appended in the
// order of their parents.
std::vector<u8> WriteBank(const BankSpec& bank)
{
    std::vector<u8> data;
    std::vector<u8> sounds;
    for (const Sound& s : bank.sounds)
    {
        // The offset counts from the start of the data section, not of the file. A packaged sound
        // stores its id there instead, with size 0, and a sound without encoded data keeps 0 for
        // both.
        u32 offset = 0, size = 0;
        if (s.source == kVorbisInBank)
        {
            offset = static_cast<u32>(data.size());
            size = static_cast<u32>(s.vorbis.size());
            data.insert(data.end(), s.vorbis.begin(), s.vorbis.end());
        }
        else if (s.source == kVorbisInPackage)
            offset = Id(s.name);
        Be32(sounds, Id(s.name));
        sounds.push_back(s.source);
        sounds.push_back(static_cast<u8>(s.channels));
        sounds.push_back(s.loop ? 1 : 0);
        // Fills the four single bytes up to a full word, which makes a sound record 36 bytes long.
        sounds.push_back(0);
        Be32(sounds, s.rate);
        Be32(sounds, s.length);
        BeFloat(sounds, s.volume);
        Be32(sounds, IdOrZero(s.bus));
        BeFloat(sounds, s.radius);
        Be32(sounds, offset);
        Be32(sounds, size);
    }
    std::vector<u8> events, actions;
    u32 actionCount = 0;
    for (const Event& e : bank.events)
    {
        Be32(events, Id(e.name));
        // Index of the event's first action in the table shared by all events. Two events with 2
        // and 3 actions are written as first 0, count 2 and first 2, count 3.
        Be32(events, actionCount);
        Be32(events, static_cast<u32>(e.actions.size()));
        for (const Action& a : e.actions)
        {
            actions.push_back(a.kind);
            // Three zero bytes keep the fields after the kind on multiples of four; an action
            // record takes 20 bytes.
            actions.push_back(0), actions.push_back(0), actions.push_back(0);
            Be32(actions, a.delayMs);
            Be32(actions, IdOrZero(a.target));
            Be32(actions, IdOrZero(a.state));
            BeFloat(actions, a.value);
            ++actionCount;
        }
    }
    std::vector<u8> switches, entries;
    u32 entryCount = 0;
    for (const Switch& w : bank.switches)
    {
        Be32(switches, Id(w.name));
        Be32(switches, Id(w.group));
        Be32(switches, IdOrZero(w.defaultSound));
        // Same scheme as the events: the switch's state and sound pairs start at this index of the
        // common entry table.
        Be32(switches, entryCount);
        Be32(switches, static_cast<u32>(w.entries.size()));
        for (const auto& [state, sound] : w.entries)
        {
            Be32(entries, Id(state));
            Be32(entries, Id(sound));
            ++entryCount;
        }
    }
    std::vector<u8> parameters, points;
    u32 pointCount = 0;
    for (const Parameter& p : bank.parameters)
    {
        Be32(parameters, Id(p.name));
        Be32(parameters, IdOrZero(p.bus));
        BeFloat(parameters, p.defaultValue);
        // The curve points of all parameters share one table as well; this is the index of the
        // first one.
        Be32(parameters, pointCount);
        Be32(parameters, static_cast<u32>(p.points.size()));
        for (const auto& [value, gain] : p.points)
        {
            BeFloat(points, value);
            BeFloat(points, gain);
            ++pointCount;
        }
    }
    std::vector<u8> buses;
    for (const Bus& b : bank.buses)
    {
        Be32(buses, Id(b.name));
        Be32(buses, IdOrZero(b.parent));
        BeFloat(buses, b.volume);
    }

    // The header is 48 bytes: the tag, two 16-bit values, the bank id and nine 32-bit counts, the
    // last of them the byte size of the data section.
    std::vector<u8> out = {'S', 'B', 'N', 'K'};
    Be16(out, 1);
    Be16(out, 0);
    Be32(out, Id(bank.name));
    Be32(out, static_cast<u32>(bank.sounds.size()));
    Be32(out, static_cast<u32>(bank.events.size()));
    Be32(out, actionCount);
    Be32(out, static_cast<u32>(bank.switches.size()));
    Be32(out, entryCount);
    Be32(out, static_cast<u32>(bank.parameters.size()));
    Be32(out, pointCount);
    Be32(out, static_cast<u32>(bank.buses.size()));
    Be32(out, static_cast<u32>(data.size()));
    // The file stores no section offsets, so a section's place follows from the counts before it.
    // This order must stay that of the counts in the header.
    for (const std::vector<u8>* part :
         {&sounds, &events, &actions, &switches, &entries, &parameters, &points, &buses, &data})
        out.insert(out.end(), part->begin(), part->end());
    return out;
}

std::vector<u8> WritePackage(const std::vector<std::pair<std::string, std::vector<u8>>>& files)
{
    std::vector<u8> out = {'S', 'P', 'K', 'G'};
    Be16(out, 1);
    Be16(out, 0);
    Be32(out, static_cast<u32>(files.size()));
    // Offsets count from the start of the package, past the 12-byte header and 12 bytes per file.
    // With two files of 100 and 50 bytes, they are 36 and 136.
    u32 offset = static_cast<u32>(12 + files.size() * 12);
    for (const auto& [name, bytes] : files)
    {
        Be32(out, Id(name));
        Be32(out, offset);
        Be32(out, static_cast<u32>(bytes.size()));
        offset += static_cast<u32>(bytes.size());
    }
    for (const auto& file : files)
        out.insert(out.end(), file.second.begin(), file.second.end());
    return out;
}

// Collects the packaged sounds in bank order under the same names WriteBank uses for their ids,
// which is what links the two files.
std::vector<u8> WritePackage(const BankSpec& bank)
{
    std::vector<std::pair<std::string, std::vector<u8>>> files;
    for (const Sound& s : bank.sounds)
        if (s.source == kVorbisInPackage)
            files.emplace_back(s.name, s.vorbis);
    return WritePackage(files);
}

// Returns interleaved samples with the same value in each channel. The amplitude has to stay
// within 0 to 1 for the result to fit 16 bits; 0.5 peaks at about 16384.
std::vector<s16> Tone(f32 hz, u32 frames, u32 rate, u32 channels, f32 amplitude)
{
    std::vector<s16> out(static_cast<std::size_t>(frames) * channels);
    for (u32 i = 0; i < frames; ++i)
    {
        // The phase is computed from the frame number instead of being summed up, so rounding
        // errors do not grow over a long tone.
        const double phase = 2.0 * 3.14159265358979323846 * hz * i / rate;
        const auto v = static_cast<s16>(std::lround(std::sin(phase) * amplitude * 32767.0));
        for (u32 c = 0; c < channels; ++c)
            out[static_cast<std::size_t>(i) * channels + c] = v;
    }
    return out;
}

// Returns a complete Ogg Vorbis stream, or an empty vector when the encoder refuses the settings.
// Even with no samples the three header packets are written, so empty output means refusal.
std::vector<u8> EncodeVorbis(const std::vector<s16>& interleaved, u32 channels, u32 rate)
{
    std::vector<u8> out;
    vorbis_info vi;
    vorbis_info_init(&vi);
    // Zero channels is refused before the encoder is asked, and the division by channels below
    // depends on that.
    if (channels == 0 ||
        vorbis_encode_init_vbr(&vi, static_cast<long>(channels), static_cast<long>(rate), 0.4f) != 0)
    {
        vorbis_info_clear(&vi);
        return out;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, static_cast<int>(kStreamSerial));
    ogg_packet header, comments, code;
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &code);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &code);
    ogg_page page;
    // Flushing, unlike pageout, closes a page that is not yet full. Vorbis in Ogg needs the audio
    // to begin on a new page after the headers.
    while (ogg_stream_flush(&os, &page) != 0)
        AppendPage(out, page);

    const std::size_t frames = interleaved.size() / channels;
    constexpr std::size_t kBlock = 1024;
    bool eos = false;
    for (std::size_t at = 0; !eos;)
    {
        const std::size_t n = std::min(kBlock, frames - at);
        // When all frames are handed over, n becomes 0, and writing 0 samples tells the encoder
        // that the stream ends. It then releases its last blocks and marks the final packet.
        if (n == 0)
            vorbis_analysis_wrote(&vd, 0);
        else
        {
            float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(n));
            // The encoder wants one float array per channel, so the samples are separated here and
            // scaled to -1.0 up to just under 1.0.
            for (std::size_t i = 0; i < n; ++i)
                for (u32 c = 0; c < channels; ++c)
                    buffer[c][i] = interleaved[(at + i) * channels + c] / 32768.0f;
            vorbis_analysis_wrote(&vd, static_cast<int>(n));
            at += n;
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1)
        {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&vd, &packet) != 0)
            {
                ogg_stream_packetin(&os, &packet);
                // Takes out only pages that are full or end the stream; the rest of the packets
                // wait for later blocks.
                while (ogg_stream_pageout(&os, &page) != 0)
                {
                    AppendPage(out, page);
                    if (ogg_page_eos(&page) != 0)
                        eos = true;
                }
            }
        }
        // After the end has been signalled, whatever is still waiting is flushed and the loop
        // stops, even if no page carried the end mark.
        if (n == 0 && !eos)
        {
            while (ogg_stream_flush(&os, &page) != 0)
                AppendPage(out, page);
            eos = true;
        }
    }
    // The parts are released in reverse order of use; vi goes last because the encoder state
    // refers to it.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

Sound ToneSound(const std::string& name, f32 hz, f32 seconds, u32 rate, u32 channels)
{
    Sound s;
    s.name = name;
    s.source = kVorbisInBank;
    s.rate = rate;
    s.channels = channels;
    // The length is in frames, not samples: 0.5 seconds at 48000 is 24000 for mono and stereo
    // alike.
    s.length = static_cast<u32>(std::lround(seconds * static_cast<f32>(rate)));
    s.vorbis = EncodeVorbis(Tone(hz, s.length, rate, channels, 0.5f), channels, rate);
    return s;
}

namespace
{

// Walks the chunks of the file until it has seen the format and then the data. Only 16-bit PCM is
// taken; on failure, why holds the message.
bool ReadWav(const std::string& path, std::vector<s16>* samples, u32* rate, u32* channels, std::string* why)
{
    std::ifstream in(path, std::ios::binary);
    const std::vector<u8> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // These readers do not check bounds, so each use needs a size check before it.
    const auto le16 = [&](std::size_t at) { return static_cast<u32>(b[at] | (b[at + 1] << 8)); };
    const auto le32 = [&](std::size_t at) { return le16(at) | (le16(at + 2) << 16); };
    // A file that cannot be opened gives an empty vector and is reported here too.
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0)
        return *why = "not a WAV file: " + path, false;
    bool format = false;
    for (std::size_t at = 12; at + 8 <= b.size();)
    {
        const u32 size = le32(at + 4);
        // The subtraction cannot wrap, since the loop condition left room for the 8 header bytes.
        // A chunk that claims more than the file holds ends the search.
        if (size > b.size() - at - 8)
            break;
        // 16 bytes of content cover the furthest field read below, the sample width at offset 14
        // of the chunk.
        if (std::memcmp(&b[at], "fmt ", 4) == 0 && size >= 16)
        {
            if (le16(at + 8) != 1 || le16(at + 22) != 16)
                return *why = "only 16-bit PCM WAV files: " + path, false;
            *channels = le16(at + 10);
            *rate = le32(at + 12);
            format = true;
        }
        else if (std::memcmp(&b[at], "data", 4) == 0 && format)
        {
            samples->resize(size / 2);
            for (std::size_t i = 0; i < samples->size(); ++i)
                (*samples)[i] = static_cast<s16>(le16(at + 8 + i * 2));
            return true;
        }
        // Chunks start at even offsets, so an odd size has a pad byte after it: a chunk of 5 bytes
        // moves on by 14.
        at += 8 + size + (size & 1);
    }
    return *why = "no PCM data in " + path, false;
}

// There is no quoting, so names and file paths in a bank text cannot contain blanks.
std::vector<std::string> Words(const std::string& text)
{
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

// The whole word has to be a finite number: "1.5x" and "inf" are refused. The target is
// overwritten even then.
bool Number(const std::string& text, f32* out)
{
    char* end = nullptr;
    *out = std::strtof(text.c_str(), &end);
    return !text.empty() && end != nullptr && *end == '\0' && std::isfinite(*out);
}

// Splits at the first '=', so "a=b=c" gives "a" and "b=c". Both sides must be non-empty.
bool Pair(const std::string& text, std::string* left, std::string* right)
{
    const auto eq = text.find('=');
    if (eq == std::string::npos || eq == 0 || eq + 1 == text.size())
        return false;
    *left = text.substr(0, eq);
    *right = text.substr(eq + 1);
    return true;
}

} // namespace

// Each line is one statement, and the first bad one stops the parse with its number in the error,
// leaving earlier statements in bank. Names of buses, sounds and switches are not checked against
// each other, so a line may refer to one defined further down.
bool ParseText(const std::string& text, const std::string& folder, BankSpec* bank, std::string* error)
{
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number)
    {
        // The comment is cut before the words are split, so no name can contain '#'.
        if (const auto hash = line.find('#'); hash != std::string::npos)
            line.resize(hash);
        const std::vector<std::string> w = Words(line);
        if (w.empty())
            continue;
        const auto fail = [&](const std::string& what)
        {
            *error = "line " + std::to_string(number) + ": " + what;
            return false;
        };
        // Includes the bounds check, so a keyword that ends the line can ask for the word after
        // it.
        const auto value = [&](std::size_t i, f32* out) { return i < w.size() && Number(w[i], out); };
        if (w[0] == "bank" && w.size() == 2)
            bank->name = w[1];
        else if (w[0] == "package" && w.size() == 2)
            bank->packageFile = w[1];
        else if (w[0] == "bus" && w.size() >= 2)
        {
            Bus b;
            b.name = w[1];
            // Options come as keyword and value, hence the step of two.
            for (std::size_t i = 2; i < w.size(); i += 2)
            {
                if (w[i] == "parent" && i + 1 < w.size())
                    b.parent = w[i + 1];
                else if (w[i] != "volume" || !value(i + 1, &b.volume))
                    return fail("bus NAME [parent BUS] [volume V]");
            }
            bank->buses.push_back(b);
        }
        else if (w[0] == "sound" && w.size() >= 3)
        {
            Sound s;
            s.name = w[1];
            std::size_t i = 2;
            f32 hz = 0.0f, seconds = 0.0f;
            std::vector<s16> samples;
            bool tone = false;
            if (w[i] == "tone" && value(i + 1, &hz) && i + 3 < w.size() && w[i + 2] == "seconds" &&
                value(i + 3, &seconds))
                tone = true, i += 4;
            else if (w[i] == "silence" && i + 2 < w.size() && w[i + 1] == "seconds" && value(i + 2, &seconds))
                i += 3;
            else if (w[i] == "wav" && i + 1 < w.size())
            {
                u32 rate = 0, channels = 0;
                std::string why;
                if (!ReadWav(folder + "/" + w[i + 1], &samples, &rate, &channels, &why))
                    return fail(why);
                s.rate = rate;
                s.channels = channels;
                i += 2;
            }
            else
                return fail("sound NAME (tone HZ seconds S | silence seconds S | wav FILE) ...");
            bool packaged = false;
            for (; i < w.size(); ++i)
            {
                f32 v = 0.0f;
                if (w[i] == "loop")
                    s.loop = true;
                else if (w[i] == "packaged")
                    packaged = true;
                else if (w[i] == "bus" && i + 1 < w.size())
                    s.bus = w[++i];
                else if (w[i] == "rate" && value(i + 1, &v))
                    s.rate = static_cast<u32>(v), ++i;
                else if (w[i] == "channels" && value(i + 1, &v))
                    s.channels = static_cast<u32>(v), ++i;
                else if (w[i] == "volume" && value(i + 1, &s.volume))
                    ++i;
                else if (w[i] == "radius" && value(i + 1, &s.radius))
                    ++i;
                else
                    return fail("unknown sound option " + w[i]);
            }
            // Checked after the option loop, since rate and channels may be given anywhere in it.
            // The division by channels below relies on it.
            if (s.channels < 1 || s.channels > 2 || s.rate == 0)
                return fail("channels 1-2 and a rate above 0");
            if (tone || !samples.empty())
            {
                if (tone)
                {
                    // The length waits for the options because they can change the rate: 0.5
                    // seconds at rate 22050 is 11025 frames.
                    s.length = static_cast<u32>(std::lround(seconds * static_cast<f32>(s.rate)));
                    samples = Tone(hz, s.length, s.rate, s.channels, 0.5f);
                }
                else
                    s.length = static_cast<u32>(samples.size() / s.channels);
                s.vorbis = EncodeVorbis(samples, s.channels, s.rate);
                if (s.vorbis.empty())
                    return fail("the Vorbis encoder refuses this rate or channel count");
                s.source = packaged ? kVorbisInPackage : kVorbisInBank;
            }
            else
                s.length = static_cast<u32>(std::lround(seconds * static_cast<f32>(s.rate)));
            // This also catches a WAV file whose data chunk is empty: it takes the silence path
            // with 0 seconds.
            if (s.length == 0)
                return fail("a sound needs a length");
            bank->sounds.push_back(std::move(s));
        }
        else if (w[0] == "switch" && w.size() >= 4 && w[2] == "group")
        {
            Switch s;
            s.name = w[1];
            s.group = w[3];
            for (std::size_t i = 4; i < w.size(); ++i)
            {
                std::string state, sound;
                // The keyword must stand alone as a word; "default=SOUND" goes to Pair and makes
                // an entry for a state of that name.
                if (w[i] == "default" && i + 1 < w.size())
                    s.defaultSound = w[++i];
                else if (Pair(w[i], &state, &sound))
                    s.entries.emplace_back(state, sound);
                else
                    return fail("switch NAME group GROUP [default SOUND] STATE=SOUND ...");
            }
            bank->switches.push_back(s);
        }
        else if (w[0] == "parameter" && w.size() >= 3)
        {
            Parameter p;
            p.name = w[1];
            for (std::size_t i = 2; i < w.size(); ++i)
            {
                std::string a, b;
                f32 x = 0.0f, g = 0.0f;
                if (w[i] == "bus" && i + 1 < w.size())
                    p.bus = w[++i];
                else if (w[i] == "default" && value(i + 1, &p.defaultValue))
                    ++i;
                else if (Pair(w[i], &a, &b) && Number(a, &x) && Number(b, &g))
                    p.points.emplace_back(x, g);
                else
                    return fail("parameter NAME [bus BUS] [default V] VALUE=GAIN ...");
            }
            bank->parameters.push_back(p);
        }
        else if (w[0] == "event" && w.size() >= 3)
        {
            Event e;
            e.name = w[1];
            std::vector<std::string> rest(w.begin() + 2, w.end());
            // Collects the fields of the action being read, so a delay can be stored before its
            // action appears.
            Action a;
            for (std::size_t i = 0; i <= rest.size(); ++i)
            {
                // A ";" is optional, since each action takes a known number of words, but it must
                // stand apart: "play boom;" would target "boom;".
                if (i == rest.size() || rest[i] == ";")
                    continue;
                f32 delay = 0.0f;
                std::string left, right;
                if (rest[i] == "delay" && i + 1 < rest.size() && Number(rest[i + 1], &delay) && delay >= 0.0f)
                {
                    // The delay holds for the next action only. In "delay 250 play boom stop
                    // wind", the play gets 250 ms and the stop keeps the default.
                    a.delayMs = static_cast<u32>(delay);
                    ++i;
                    continue;
                }
                if ((rest[i] == "play" || rest[i] == "stop") && i + 1 < rest.size())
                    a.kind = rest[i] == "play" ? kPlay : kStop, a.target = rest[++i];
                else if (rest[i] == "stopall")
                    a.kind = kStopAll;
                else if (rest[i] == "switch" && i + 1 < rest.size() && Pair(rest[i + 1], &left, &right))
                    a.kind = kSetSwitch, a.target = left, a.state = right, ++i;
                else if (rest[i] == "param" && i + 1 < rest.size() && Pair(rest[i + 1], &left, &right) &&
                         Number(right, &a.value))
                    a.kind = kSetParameter, a.target = left, ++i;
                else
                    return fail("unknown action " + rest[i]);
                e.actions.push_back(a);
                // Starts afresh, so delay, target, state and value do not carry over into the next
                // action.
                a = Action{};
            }
            bank->events.push_back(e);
        }
        else
            return fail("unknown statement " + w[0]);
    }
    // Tested only after the last line, so the bank line may stand anywhere in the text.
    if (bank->name.empty())
        return *error = "no bank NAME line", false;
    return true;
}

} // namespace SoundBankWriter
