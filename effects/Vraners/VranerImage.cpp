/*
 * Loads animated materials and binding groups from big-endian images that already lie in console
 * memory. Load runs the sequence both kinds share: a Fixer walks the whole image and queues its
 * address writes, Apply turns the offsets into absolute addresses, and the read functions copy
 * numbers into records while string members keep addresses into the image. An image must therefore
 * stay in place while its record is attached, and the string members must be zeroed before the
 * record is destroyed. The attached lists, searched by image pointer, stop a second load of the
 * same image and let the unload calls find their record.
 */
#include <algorithm>
#include <cstring>
#include <iterator>
#include <utility>
#include <vector>

#include "effects/Vraners/Vraner.h"
#include "effects/Vraners/VranerImage.h"
#include "foundation/core/ConsolePtr.h"

namespace
{

// Shared by both loaders: Load clears it on entry, so it stays null after a success. It points at
// string literals, which outlive the Fixer that chose them.
const char* s_LastRefusal = nullptr;

// The wave-form record of the images, for its references.
struct sWaveFormRecord
{
    static constexpr u32 kSize = VranerImage::WaveForm::kSize;
};

// Stands for an absent target. An image size is a u32, so the last byte an image can have is at
// 0xFFFFFFFE and this value never names one.
constexpr u32 kNone = 0xFFFFFFFFu;

// Checks an image whole and collects the fix-ups, writing nothing until it
// passed; the fix-ups can be taken back.
class Fixer
{
public:
    explicit Fixer(Bytes::ConsoleImage& image) : m_Image(image), m_Bytes(image.bytes()) {}

    // Keeps the first reason given and drops later ones. It returns false in every case so that a
    // check can fail and leave in one statement.
    bool Fail(const char* what)
    {
        if (m_pFailure == nullptr)
            m_pFailure = what;
        return false;
    }
    const char* Failure() const { return m_pFailure; }

    // The image offset of a record of size bytes that the offset field at
    // fieldAt names, counted from base (kNone for 0); false when it is not
    // wholly inside.
    bool Target(u32 base, u32 fieldAt, u64 size, u32& target, const char* what)
    {
        // Reads the field as it stands in the image, so this has to run before Apply, while the
        // field still holds an offset and not an address.
        u32 raw = 0;
        if (!Bytes::be32(m_Bytes, fieldAt, raw))
            return Fail(what);
        // A zero offset means no target. No write is queued, so the field stays 0 through Apply
        // and later reads back as a null reference.
        if (raw == 0)
        {
            target = kNone;
            return true;
        }
        // Added in 64 bits so that a large offset cannot wrap round to a small one: base 0x100
        // with raw 0xFFFFFF10 gives 0x100000010, which is refused, where 32 bits would give 0x10.
        const u64 at = u64{base} + raw;
        if (!Bytes::InRange(m_Bytes.size(), at, size))
            return Fail(what);
        target = static_cast<u32>(at);
        // Queues the write and keeps the old offset for Undo. With an image base of 0x80001000,
        // base 0x100 and raw 0x20, the target is 0x120, the value to store is 0x80001120 and the
        // original is 0x20.
        m_Writes.push_back({fieldAt, m_Image.base() + target, raw});
        return true;
    }

    // An array of count records of size bytes each that the offset field at
    // fieldAt names (kNone when count is 0): wholly inside, present when
    // count is not 0, and fixed up in place.
    bool Array(u32 base, u32 fieldAt, u32 count, u32 size, u32& target, const char* outside,
               const char* missing)
    {
        // The product is taken in 64 bits: 0x10000000 records of 16 bytes would come to 0 in 32
        // bits and pass as an empty array. Passing here also bounds count by the image size, so
        // later loops and allocations can rely on it.
        if (!Target(base, fieldAt, u64{count} * size, target, outside))
            return false;
        // An empty array may still carry an offset, which was checked and queued above, but it
        // claims no bytes for the overlap test.
        if (count == 0)
            return true;
        if (target == kNone)
            return Fail(missing);
        // Claiming the array's bytes makes two references to the same array fail in Apart, so no
        // offset field is queued twice with different bases.
        Record(target, u64{count} * size);
        return true;
    }

    // A string field: 0, or a string that ends inside the image.
    bool String(u32 base, u32 fieldAt, const char* what)
    {
        u32 target = kNone;
        // Asking for one byte ensures that the target lies before the end of the image, so the
        // search below has at least one byte to look at.
        if (!Target(base, fieldAt, 1, target, what))
            return false;
        if (target == kNone)
            return true;
        const void* end = std::memchr(m_Bytes.data() + target, 0, m_Bytes.size() - target);
        if (end == nullptr)
            return Fail(what);
        // The length takes in the terminator: a three-letter string at 0x40 ends at 0x43 and
        // claims [0x40, 0x44). The terminator has to be covered too, as an address written over it
        // would leave the string without an end.
        Loose(target, static_cast<u32>(static_cast<const u8*>(end) - m_Bytes.data()) + 1 - target);
        return true;
    }

    // A record with offset fields, fixed up in place: no other record or
    // string may share its bytes.
    void Record(u32 at, u64 size) { m_Records.push_back({at, at + size}); }
    // Bytes only read (wave forms, strings): they may be shared, but not with
    // a record that is fixed up.
    void Loose(u32 at, u64 size) { m_Loose.push_back({at, at + size}); }

    // False when a fixed-up record shares bytes with another record or with
    // what is read as data.
    bool Apart()
    {
        // Once sorted by start, comparing neighbours is enough to find an overlap. Ranges are half
        // open, so [0, 0x20) and [0x20, 0x40) may touch, while [0, 0x24) and [0x20, 0x40) fail.
        std::sort(m_Records.begin(), m_Records.end());
        for (std::size_t i = 1; i < m_Records.size(); ++i)
            if (m_Records[i].first < m_Records[i - 1].second)
                return Fail("records overlap");
        for (const auto& [from, to] : m_Loose)
        {
            // Finds the first record that starts after from. The maximal second value puts a
            // record starting exactly at from before next, so the previous-record test catches it.
            // As the records are known to be disjoint by now, these two neighbours are the only
            // ones that can reach into the range.
            auto next =
                std::upper_bound(m_Records.begin(), m_Records.end(), std::pair<u64, u64>{from, ~u64{0}});
            if ((next != m_Records.end() && next->first < to) ||
                (next != m_Records.begin() && std::prev(next)->second > from))
                return Fail("data inside a record");
        }
        return true;
    }

    // Reads the live bytes, so after Apply an offset field would give an address. Counts, hashes
    // and flags are not fixed up and read the same before and after. A position outside the image
    // gives 0.
    u32 U32(u32 at) const
    {
        u32 v = 0;
        return Bytes::be32(m_Bytes, at, v) ? v : 0;
    }
    u8 U8(u32 at) const { return at < m_Bytes.size() ? m_Bytes[at] : 0; }

    // Call after a check has passed: Apart has then shown that the queued fields lie in separate
    // records, so no write disturbs another or any data that is read.
    void Apply() const
    {
        for (const Write& w : m_Writes)
            Bytes::StoreBE32(m_Bytes.data() + w.field, w.value);
    }
    // Puts the offsets back as they were found. The fields do not overlap, so the order of the
    // writes does not matter.
    void Undo() const
    {
        for (const Write& w : m_Writes)
            Bytes::StoreBE32(m_Bytes.data() + w.field, w.original);
    }

private:
    // One queued fix-up: the image offset of the field, the console address to store there, and
    // the offset that was there before.
    struct Write
    {
        u32 field;
        u32 value;
        u32 original;
    };

    Bytes::ConsoleImage& m_Image;
    std::span<u8> m_Bytes;
    std::vector<Write> m_Writes;
    // Kept in 64 bits so that the end of a range cannot wrap.
    std::vector<std::pair<u64, u64>> m_Records; // [from, to)
    std::vector<std::pair<u64, u64>> m_Loose;
    const char* m_pFailure = nullptr;
};

// Visits the offset fields that ReadPasses and the loader use later, and leaves the image
// unchanged. Reading relies on it and does not repeat the range checks.
bool CheckVraner(Fixer& f, u32 size)
{
    using namespace VranerImage;
    if (size < Header::kSize)
        return f.Fail("shorter than its header");
    if (f.U32(Header::kVersion) != cVraner::kVersion)
        return f.Fail("not an animated material of this version");
    // The header holds offset fields too, so it is claimed like any other record. A pass array
    // whose offset pointed back into the header would fail as an overlap.
    f.Record(0, Header::kSize);
    if (!f.String(0, Header::kName, "name outside the image"))
        return false;
    const u32 count = f.U32(Header::kPassCount);
    u32 passes = kNone;
    if (!f.Array(0, Header::kPasses, count, Pass::kSize, passes, "passes outside the image",
                 "passes missing"))
        return false;
    for (u32 p = 0; p < count; ++p)
    {
        // The multiplication cannot overflow, because Array has shown that the whole pass array
        // fits in the image. Offsets inside a pass are counted from this position, not from the
        // start of the image.
        const u32 at = passes + p * Pass::kSize;
        if (f.U8(at + Pass::kTextureCount) > cVranerPass::kMaxTextures)
            return f.Fail("more than 8 textures in a pass");
        // Goes through all the name slots whatever the texture count says, because ReadPasses
        // copies the address from every slot.
        for (u32 j = 0; j < cVranerPass::kMaxTextures; ++j)
            if (!f.String(at, at + Pass::kTextureNames + 4 * j, "texture name outside the image"))
                return false;
        for (u32 w = 0; w < cVranerPass::WAVEFORM_COUNT; ++w)
        {
            u32 wave = kNone;
            if (!f.Target(at, at + Pass::kWaveForms + 4 * w, WaveForm::kSize, wave,
                          "wave form outside the image"))
                return false;
            // Wave forms hold no offset fields, so several passes or UV animators may name the
            // same one. They are claimed as loose bytes, which may overlap each other but not a
            // record.
            if (wave != kNone)
                f.Loose(wave, WaveForm::kSize);
        }
        if (!f.String(at, at + Pass::kRenderRegionName, "render region name outside the image") ||
            !f.String(at, at + Pass::kLayerGroupName, "layer group name outside the image"))
            return false;
        const u32 uvCount = f.U8(at + Pass::kUVCount);
        u32 uvs = kNone;
        if (!f.Array(at, at + Pass::kUVs, uvCount, UV::kSize, uvs, "UV animators outside the image",
                     "UV animators missing"))
            return false;
        for (u32 u = 0; u < uvCount; ++u)
        {
            u32 wave = kNone;
            // The field lies in the UV record, but its offset is counted from the pass. With a
            // pass at 0x100, an offset of 0x80 names 0x180 wherever the UV record itself is.
            if (!f.Target(at, uvs + u * UV::kSize + UV::kWaveForm, WaveForm::kSize, wave,
                          "wave form outside the image"))
                return false;
            if (wave != kNone)
                f.Loose(wave, WaveForm::kSize);
        }
    }
    // Has to come last, when the records, wave forms and strings have all been collected.
    return f.Apart();
}

// Does for binding groups what CheckVraner does for materials, through the nested levels of
// header, bindings and states.
bool CheckBindGroup(Fixer& f, u32 size)
{
    using namespace VranerImage;
    if (size < GroupHeader::kSize)
        return f.Fail("shorter than its header");
    if (f.U32(GroupHeader::kVersion) != cVranerBindGroup::kVersion)
        return f.Fail("not a binding group of this version");
    f.Record(0, GroupHeader::kSize);
    if (!f.String(0, GroupHeader::kBaseTextureName, "base texture name outside the image") ||
        !f.String(0, GroupHeader::kPruvoNodeName, "node name outside the image"))
        return false;
    const u32 count = f.U32(GroupHeader::kBindingCount);
    u32 bindings = kNone;
    if (!f.Array(0, GroupHeader::kBindings, count, Binding::kSize, bindings, "bindings outside the image",
                 "bindings missing"))
        return false;
    for (u32 b = 0; b < count; ++b)
    {
        const u32 at = bindings + b * Binding::kSize;
        if (!f.String(at, at + Binding::kPruvoVarName, "variable name outside the image"))
            return false;
        const u32 states = f.U32(at + Binding::kStateCount);
        u32 array = kNone;
        if (!f.Array(at, at + Binding::kStates, states, State::kSize, array, "states outside the image",
                     "states missing"))
            return false;
        // State names are counted from the binding that owns the states, not from the state
        // record.
        for (u32 s = 0; s < states; ++s)
            if (!f.String(at, array + s * State::kSize + State::kVranerName, "state name outside the image"))
                return false;
    }
    return f.Apart();
}

// The fixed-up reference at an image offset and a reader over its target.
template <class T> Bytes::ByteReader At(const Bytes::ConsoleImage& image, u32 fieldAt, u32 count = 1)
{
    return Bytes::ConsolePtr<T>::ReadAt(image, fieldAt).Get(image, count);
}

// The image offset of the target of a fixed-up reference.
u32 OffsetOf(const Bytes::ConsoleImage& image, u32 fieldAt)
{
    // Turns the stored address back into an image offset, so that the read functions can work with
    // offsets after Apply. Callers skip it for empty arrays, whose reference may be null.
    return Bytes::ConsolePtr<u8>::ReadAt(image, fieldAt).OffsetIn(image);
}

// Gives the console address itself, which is what the string members of the records hold. An
// absent string gives 0.
u32 Address(const Bytes::ConsoleImage& image, u32 fieldAt)
{
    return Bytes::ConsolePtr<char>::ReadAt(image, fieldAt).address();
}

// Takes 56 bytes in a row: two words, then twelve floats. The order of the list below is the order
// in the image, so moving a member there changes which value it receives.
void ReadWaveForm(Bytes::ByteReader r, cParticleWaveForm& w)
{
    w.mID = r.be32();
    w.mType = r.be32();
    for (f32* v :
         {&w.mBase, &w.mPhase, &w.mFreq, &w.mAmp, &w.mClampMin, &w.mClampMax, &w.mBaseVariance,
          &w.mPhaseVariance, &w.mFreqVariance, &w.mAmpVariance, &w.mClampMinVariance, &w.mClampMaxVariance})
        *v = r.befloat();
}

// Fills the passes from the fixed-up image; false when a record cannot be had.
bool ReadPasses(const Bytes::ConsoleImage& image, cVraner& v)
{
    using namespace VranerImage;
    if (v.mPassCount == 0)
        return true;
    const u32 first = OffsetOf(image, Header::kPasses);
    for (u32 p = 0; p < v.mPassCount; ++p)
    {
        cVranerPass& pass = v.mpPasses[p];
        const u32 at = first + p * Pass::kSize;
        // The reads below advance this reader one after another, so their order is the layout of
        // the record. The seeks step over reference fields, which are read through Address or
        // OffsetOf.
        Bytes::ByteReader r = image.reader().sub(at, Pass::kSize);
        for (u32 j = 0; j < cVranerPass::kMaxTextures; ++j)
            pass.mpTextureNames[j] = Address(image, at + Pass::kTextureNames + 4 * j);
        r.seek(Pass::kFlags);
        pass.mFlags = r.be32();
        pass.mBaseTextureFlags = r.be32();
        pass.mDuration = r.befloat();
        pass.mFadeInTime = r.befloat();
        pass.mFadeOutTime = r.befloat();
        pass.mLoopTime = r.befloat();
        pass.mPauseTime = r.befloat();
        pass.mAnimSpeed = r.befloat();
        r.seek(Pass::kRGBA0);
        pass.mRGBA0.m_RGBA = r.be32();
        pass.mRGBA1.m_RGBA = r.be32();
        pass.mCullType = r.u8v();
        pass.mShaderType = r.u8v();
        pass.mTextureCount = r.u8v();
        // Read here because the counts and modes are consecutive bytes, but kept aside until the
        // UV array is allocated further down.
        const u8 uvCount = r.u8v();
        pass.mRGBVrane = r.u8v();
        pass.mAlphaVrane = r.u8v();
        pass.mMipMapBiasVrane = r.u8v();
        pass.mAlphaTestVrane = r.u8v();
        cVranerMaterialSettings& s = pass.mMaterialSettings;
        s.mFlags = r.be32();
        s.mLayer = r.bes32();
        s.mMipMapBias = r.befloat();
        s.mSurface = r.be32();
        s.mZBias = r.bes32();
        s.mpRenderRegionName = Address(image, at + Pass::kRenderRegionName);
        s.mpLayerGroupName = Address(image, at + Pass::kLayerGroupName);
        r.seek(Pass::kBlendMode);
        s.mBlendMode = r.be16();
        s.mRegion = r.be16();
        s.mBindWidth = r.be16();
        s.mBindHeight = r.be16();
        s.mTextureMode = r.u8v();
        s.mAlphaTestMode = r.u8v();
        s.mAlphaTestValue = r.u8v();
        s.mZTestMode = r.u8v();
        for (u32 w = 0; w < cVranerPass::WAVEFORM_COUNT; ++w)
        {
            const u32 field = at + Pass::kWaveForms + 4 * w;
            // An absent wave form gets no object. WaveFormAdd is called just for those the image
            // has, and a null from it ends the load.
            if (Bytes::ConsolePtr<sWaveFormRecord>::ReadAt(image, field).IsNull())
                continue;
            cParticleWaveForm* wave = pass.WaveFormAdd(w);
            if (wave == nullptr)
                return false;
            ReadWaveForm(At<sWaveFormRecord>(image, field), *wave);
        }
        if (!pass.UVsAlloc(uvCount))
            return false;
        const u32 uvs = uvCount != 0 ? OffsetOf(image, at + Pass::kUVs) : 0;
        for (u32 u = 0; u < uvCount; ++u)
        {
            cVranerUV& uv = pass.mpUVs[u];
            const u32 uvAt = uvs + u * UV::kSize;
            Bytes::ByteReader ur = image.reader().sub(uvAt, UV::kSize);
            ur.seek(UV::kMatrix);
            for (cVector* row : {&uv.mMatrix.xa, &uv.mMatrix.ya, &uv.mMatrix.za, &uv.mMatrix.wa})
            {
                row->x = ur.befloat();
                row->y = ur.befloat();
                row->z = ur.befloat();
                row->w = ur.befloat();
            }
            uv.mBaseU = ur.befloat();
            uv.mBaseV = ur.befloat();
            uv.mSpeedU = ur.befloat();
            uv.mSpeedV = ur.befloat();
            uv.mQuantiseU = ur.befloat();
            uv.mQuantiseV = ur.befloat();
            uv.mType = ur.be32();
            // The continue ends the work on this UV animator, so anything to be read for all of
            // them has to come before this test.
            if (Bytes::ConsolePtr<sWaveFormRecord>::ReadAt(image, uvAt + UV::kWaveForm).IsNull())
                continue;
            cParticleWaveForm* wave = uv.WaveFormAdd();
            if (wave == nullptr)
                return false;
            ReadWaveForm(At<sWaveFormRecord>(image, uvAt + UV::kWaveForm), *wave);
        }
        // Runs when the pass has its settings, wave forms and UV animators. The material's own
        // Build follows in VranerBinLoad, after all its passes.
        pass.Build();
    }
    return true;
}

// On a false return some bindings may already hold addresses into the image, so the caller has to
// clear the strings before it destroys the group.
bool ReadBindings(const Bytes::ConsoleImage& image, cVranerBindGroup& g, u32 count)
{
    using namespace VranerImage;
    if (!g.BindingsAlloc(count))
        return false;
    const u32 first = count != 0 ? OffsetOf(image, GroupHeader::kBindings) : 0;
    for (u32 b = 0; b < count; ++b)
    {
        cVranerBinding& binding = g.mpBindings[b];
        const u32 at = first + b * Binding::kSize;
        Bytes::ByteReader r = image.reader().sub(at, Binding::kSize);
        binding.mFlags = r.be32();
        binding.mCrossFadeTime = r.befloat();
        binding.mpPruvoVarName = Address(image, at + Binding::kPruvoVarName);
        r.seek(Binding::kPruvoVarHash);
        binding.mPruvoVarHash = r.be32();
        const u32 states = r.be32();
        // The count is bounded by the image size, since CheckBindGroup has shown that this many
        // states fit.
        if (!binding.StatesAlloc(states))
            return false;
        const u32 array = states != 0 ? OffsetOf(image, at + Binding::kStates) : 0;
        for (u32 s = 0; s < states; ++s)
        {
            const u32 stateAt = array + s * State::kSize;
            cVranerState& state = binding.mpStates[s];
            state.mpVranerName = Address(image, stateAt + State::kVranerName);
            Bytes::ByteReader sr = image.reader().sub(stateAt + State::kVranerHash, 4);
            state.mVranerHash = sr.be32();
        }
    }
    return true;
}

// The string members of records read out of an image point into it: they
// are not the records' to free.
void ForgetStrings(cVraner& v)
{
    v.mpName = 0;
    // The null test lets this run on a record whose reading stopped half way, as well as on a
    // complete one.
    for (u32 p = 0; v.mpPasses != nullptr && p < v.mPassCount; ++p)
    {
        cVranerPass& pass = v.mpPasses[p];
        for (u32& name : pass.mpTextureNames)
            name = 0;
        pass.mMaterialSettings.mpRenderRegionName = pass.mMaterialSettings.mpLayerGroupName = 0;
    }
}

void ForgetStrings(cVranerBindGroup& g)
{
    g.mpBaseTextureName = g.mpPruvoNodeName = 0;
    for (u32 b = 0; g.mpBindings != nullptr && b < g.mBindingCount; ++b)
    {
        cVranerBinding& binding = g.mpBindings[b];
        binding.mpPruvoVarName = 0;
        // A group that failed part way can have bindings with no states array yet, hence the
        // second null test.
        for (u32 s = 0; binding.mpStates != nullptr && s < binding.mStateCount; ++s)
            binding.mpStates[s].mpVranerName = 0;
    }
}

// Compares the pointer alone, not the contents. A null key would match a record whose mpImage is
// null, so the unload functions test for null first.
template <class T> T* FindByImage(T* list, const void* image)
{
    for (T* at = list; at != nullptr; at = at->mpNext)
        if (at->mpImage == image)
            return at;
    return nullptr;
}

// An image of a kind not loaded yet, checked whole, fixed up, then read into
// records; a refused image, or one whose records cannot be had, is left as
// it was.
template <class T, class Check, class Read> T* Load(T* attached, void* data, u32 size, Check check, Read read)
{
    s_LastRefusal = nullptr;
    Bytes::ConsoleImage image(data, size);
    if (!image.valid())
    {
        s_LastRefusal = "not in console memory";
        return nullptr;
    }
    // Must precede the check: the fields of a loaded image already hold addresses, which the Fixer
    // would take for offsets and count from their base again.
    if (FindByImage(attached, data) != nullptr)
    {
        s_LastRefusal = "already loaded";
        return nullptr;
    }
    Fixer fixer(image);
    if (!check(fixer, size))
    {
        s_LastRefusal = fixer.Failure();
        return nullptr;
    }
    // From here on the image is modified, so a failure below has to go through Undo. The refusals
    // above return before any byte was written.
    fixer.Apply();
    // The reader is responsible for destroying what it had built when it gives up. Load sees just
    // the null, restores the offsets and reports any such failure as out of memory.
    T* record = read(image, fixer);
    if (record == nullptr)
    {
        fixer.Undo();
        s_LastRefusal = "out of memory";
    }
    return record;
}

} // namespace

const char* VranerImage::GetLastRefusal()
{
    return s_LastRefusal;
}

cVraner* VRANERS::VranerBinLoad(void* apImage, u32 aSize)
{
    using namespace VranerImage;
    cVraner* v = Load(mpVraners, apImage, aSize, CheckVraner,
                      [apImage](const Bytes::ConsoleImage& image, const Fixer& fixer) -> cVraner*
                      {
                          // Runs after Apply, but the pass count is no offset field and still has
                          // its checked value.
                          cVraner* read = VranerCreate(fixer.U32(Header::kPassCount));
                          if (read == nullptr)
                              return nullptr;
                          read->mpImage = apImage;
                          read->mpName = Address(image, Header::kName);
                          if (!ReadPasses(image, *read))
                          {
                              // The order matters: the addresses have to be gone before
                              // VranerDestroy sees the record.
                              ForgetStrings(*read);
                              VranerDestroy(read);
                              return nullptr;
                          }
                          return read;
                      });
    if (v != nullptr)
    {
        // Built before it is attached, so the list never receives a half-finished record, and a
        // failed load leaves the list alone.
        v->Build();
        VranerAttach(v);
    }
    return v;
}

void VRANERS::VranerBinUnLoad(void* apImage)
{
    // An image that is null or not loaded is ignored, so a second unload of the same image does
    // nothing.
    cVraner* v = apImage != nullptr ? FindByImage(mpVraners, apImage) : nullptr;
    if (v == nullptr)
        return;
    // Taken off the list first, while the record still exists, then its strings are cleared and it
    // is destroyed. The image memory itself is not freed here.
    VranerDetach(v);
    ForgetStrings(*v);
    VranerDestroy(v);
}

cVranerBindGroup* VRANERS::BindGroupBinLoad(void* apImage, u32 aSize)
{
    using namespace VranerImage;
    cVranerBindGroup* g =
        Load(mpBindGroups, apImage, aSize, CheckBindGroup,
             [apImage](const Bytes::ConsoleImage& image, const Fixer& fixer) -> cVranerBindGroup*
             {
                 cVranerBindGroup* read = BindGroupCreate();
                 if (read == nullptr)
                     return nullptr;
                 // Ties the record to its image. FindByImage uses this pointer to refuse a second
                 // load and to find the group again on unload.
                 read->mpImage = apImage;
                 read->mpBaseTextureName = Address(image, GroupHeader::kBaseTextureName);
                 read->mpPruvoNodeName = Address(image, GroupHeader::kPruvoNodeName);
                 read->mBaseTextureHash = fixer.U32(GroupHeader::kBaseTextureHash);
                 read->mPruvoNodeHash = fixer.U32(GroupHeader::kPruvoNodeHash);
                 read->mFlags = fixer.U32(GroupHeader::kFlags);
                 // Allocates and fills the bindings and their states. If it fails, the strings set
                 // just above are cleared together with those of the bindings read so far.
                 if (!ReadBindings(image, *read, fixer.U32(GroupHeader::kBindingCount)))
                 {
                     ForgetStrings(*read);
                     BindGroupDestroy(read);
                     return nullptr;
                 }
                 return read;
             });
    if (g != nullptr)
    {
        g->Build();
        BindGroupAttach(g);
    }
    return g;
}

void VRANERS::BindGroupBinUnLoad(void* apImage)
{
    cVranerBindGroup* g = apImage != nullptr ? FindByImage(mpBindGroups, apImage) : nullptr;
    if (g == nullptr)
        return;
    // Follows the same order as for materials: detach, clear the strings, destroy.
    BindGroupDetach(g);
    ForgetStrings(*g);
    BindGroupDestroy(g);
}
