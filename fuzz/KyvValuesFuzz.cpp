// Bytes drive the UI runtime's values: string edits, conversions of any text
// and any float, member sets, removals, look-ups and __proto__ links (cycles
// included) with colliding names, clones, then a collection. Every member
// table's invariants are checked after each step, and the collection must
// give back every value the input made.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "tests/uiruntime/RecordingHost.h"
#include "uiruntime/KyvValue/HULVA_PoolManager.h"
#include "uiruntime/KyvValue/KyvGC.h"
#include "uiruntime/KyvValue/KyvObject.h"
#include "uiruntime/KyvValue/KyvPrimitives.h"

namespace
{
// Pool of member names that each step indexes with one input byte. Setup fills it once and nothing
// changes it later, so the same bytes pick the same names in every run.
std::vector<std::string> g_Names;

void Setup()
{
    if (!StartRuntime())
        std::abort();
    // Names of one hash, names of one home slot in 32, and ordinary names.
    std::map<u16, std::vector<std::string>> byHash;
    std::map<u32, std::vector<std::string>> byHome;
    // 400000 names spread over the 65536 values of a u16 hash force at least one hash to hold
    // seven of them, so real collisions are certain.
    for (int i = 0; i < 400000; ++i)
    {
        std::string n = "n";
        n += std::to_string(i);
        const u16 h = CalculateHashValue(n.c_str());
        byHash[h].push_back(n);
        // The low five bits stand for the home slot: hashes 37 and 69 both go to list 5.
        byHome[h & 31].push_back(n);
    }
    size_t best = 0;
    u16 bestHash = 0;
    for (auto& [h, list] : byHash)
        if (list.size() > best)
        {
            best = list.size();
            bestHash = h;
        }
    for (const auto& n : byHash[bestHash])
        g_Names.push_back(n);
    // Indexing is unchecked, so this relies on the search above having put at least 24 names in
    // slot 5.
    for (size_t i = 0; i < 24; ++i)
        g_Names.push_back(byHome[5][i]);
    for (const char* n : {"prototype", "__proto__", "PROTOTYPE", "onLoad", "this", "super", "Math", "_level3",
                          "a", "A", "length"})
        g_Names.push_back(n);
    // A level name reaches the level's root clip, which is made on first use
    // and stays (rooted) while the target lives: make it before any input
    // takes its baseline.
    KyvObject* scratch = KyvObject::Create();
    if (!scratch)
        std::abort();
    scratch->AddRef();
    for (const auto& n : g_Names)
    {
        const JxStringC name(n.c_str());
        (void)scratch->findChild(&name);
    }
    scratch->Release();
}

struct Reader
{
    const uint8_t* p;
    size_t n;
    // At the end of the input this gives 0 without moving, so callers need no length checks.
    uint8_t Byte() { return n ? (--n, *p++) : 0; }
    // The length byte is reduced to 0..max: with max 40, a byte of 50 gives 50 % 41 = 9. Zero
    // bytes become '0', as c_str() users would otherwise see a shorter text.
    std::string Text(size_t max)
    {
        size_t len = Byte() % (max + 1);
        if (len > n)
            len = n;
        std::string s(reinterpret_cast<const char*>(p), len);
        p += len;
        n -= len;
        for (char& c : s)
            if (c == 0)
                c = '0';
        return s;
    }
};

void Check(bool ok)
{
    if (!ok)
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A function-local static is initialised once, so Setup runs on the first input only.
    static bool s_bReady = (Setup(), true);
    (void)s_bReady;
    Reader in{data, size};
    // Garbage left from before must go first, or it would be counted in the baseline and the final
    // comparison would fail.
    KyvGC::CleanUnreachable();
    const u32 baseline = gpGCPoolManager->mnItemsAllocated;
    // Bit 0 turns the budget on and the other seven bits give the headroom in 4096-byte units: 7
    // allows 3 * 4096 = 12288 bytes above what is live.
    const uint8_t budget = in.Byte();
    if (budget & 1)
        RecordingHost::Get().SetBudget(RecordingHost::Get().LiveBytes() + (budget >> 1) * 4096u);

    KyvObject* objects[4] = {};
    // Creation may fail, so a slot can stay null and later steps test for it. The reference taken
    // here is given back after the loop.
    for (KyvObject*& o : objects)
        if ((o = KyvObject::Create()) != nullptr)
            o->AddRef();
    JxStringC texts[3];
    for (int step = 0; step < 200 && in.n; ++step)
    {
        KyvObject* o = objects[in.Byte() % 4];
        const JxStringC name(g_Names[in.Byte() % g_Names.size()].c_str());
        switch (in.Byte() % 10)
        {
        case 0: // string edits
        {
            JxStringC& t = texts[in.Byte() % 3];
            const std::string piece = in.Text(40);
            switch (in.Byte() % 6)
            {
            case 0:
                t += piece.c_str();
                break;
            case 1:
                // The s8 casts make negative positions and counts reachable: byte 255 becomes -1.
                t = t.Mid(static_cast<s8>(in.Byte()), static_cast<s8>(in.Byte()));
                break;
            case 2:
                t.Delete(static_cast<s8>(in.Byte()), in.Byte());
                break;
            case 3:
                t = t.UTF8_Mid(static_cast<s8>(in.Byte()), static_cast<s8>(in.Byte()));
                break;
            case 4:
                t.UTF8_Append(piece.c_str(), in.Byte() % 8);
                break;
            default:
                // Source and destination are the same string here, and repeated doubling reaches
                // the length limit fast: one character doubled 16 times would be 65536.
                t += t;
                break;
            }
            Check(t.GetLength() <= 65535);
            (void)t.UTF8_GetSize();
            (void)t.UTF8_CharAt(in.Byte());
            break;
        }
        case 1: // conversions of any text
        {
            const std::string text = in.Text(24);
            if (KyvString* s = KyvString::Create(text.c_str()))
            {
                JxStringC out;
                // This global stays set for the following steps too, until it is reset at the end.
                nMovieVersion = in.Byte() & 1 ? 7 : 6;
                (void)s->toInteger();
                (void)s->toFloat();
                (void)s->toBool();
                s->toString(out);
            }
            break;
        }
        case 2: // member sets
            if (o)
            {
                KyvValue* v = nullptr;
                switch (in.Byte() % 3)
                {
                case 0:
                    v = KyvInteger::Create(in.Byte());
                    break;
                case 1:
                    v = KyvString::Create(name.c_str());
                    break;
                default:
                    // May be null, which is skipped below, or o itself, which makes an object its
                    // own member.
                    v = objects[in.Byte() % 4];
                    break;
                }
                if (v)
                    o->Set(&name, v);
            }
            break;
        case 3: // removals
            if (o)
                o->mNativeHash.Unset(&name);
            break;
        case 4: // look-ups
            if (o)
            {
                (void)o->Lookup(&name);
                (void)o->findChild(&name);
            }
            break;
        case 5: // __proto__ links, cycles allowed
            if (o)
                o->Set__Proto__(objects[in.Byte() % 4]);
            break;
        case 6:
            // The clone is checked here because the check after the switch covers only the four
            // held objects.
            if (o)
                if (KyvObject* c = o->Clone(in.Byte() & 1))
                    Check(c->mNativeHash.CheckInvariants());
            break;
        case 7: // conversions of any float
        {
            u32 bits = 0;
            // The first byte ends up highest: 7F C0 00 00 gives 0x7FC00000, a NaN.
            for (int i = 0; i < 4; ++i)
                bits = (bits << 8) | in.Byte();
            float f;
            std::memcpy(&f, &bits, sizeof f);
            if (KyvFloat* v = KyvFloat::Create(f))
            {
                JxStringC out;
                v->toString(out);
                (void)v->toInteger();
            }
            break;
        }
        case 8:
            if (o)
            {
                JxStringC encoded = o->urlEncode();
                (void)encoded;
                (void)o->DoesImplementObject(objects[in.Byte() % 4]);
                (void)o->isMCInParentChain();
            }
            break;
        default:
            KyvReleaseDeferredValues();
            break;
        }
        for (KyvObject* each : objects)
            if (each)
                Check(each->mNativeHash.CheckInvariants());
    }
    // The strings' destructors run only after the count is compared, so they are emptied by hand
    // first.
    for (JxStringC& t : texts)
        t.Clear();
    // The references must go before the collection, since objects still held would keep the count
    // above the baseline.
    for (KyvObject* o : objects)
        if (o)
            o->Release();
    RecordingHost::Get().SetBudget(0);
    KyvGC::CleanUnreachable();
    // Equality catches both values that were never freed and values freed once too often.
    Check(gpGCPoolManager->mnItemsAllocated == baseline);
    nMovieVersion = 0;
    return 0;
}
