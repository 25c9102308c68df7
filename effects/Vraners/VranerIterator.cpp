/*
 * Works out, pass by pass, what an animated material slot has to draw at a given moment. Init
 * takes the slot and the time and stops at the first binding with something to show; after that, a
 * PassBuild call that returns true has left the next pass's material handle, colour, UV matrix and
 * flags in the iterator's members. ControlInit turns a binding's current value into one or two
 * cross-fading materials, whose passes PassBuild walks before it goes on to the next binding. Init
 * must come first, since PassBuild relies on the counters and weights it resets.
 */
#include <algorithm>
#include <cmath>

#include "effects/Vraners/Vraner.h"
#include "platform/os/OSFloatToInt.h"

namespace
{

constexpr f32 kUVScalerX = 1.25f;
constexpr f32 kUVScalerY = 1.0f;

// The C remainder; a zero divisor leaves the value as it is.
f32 Fmod(f32 a, f32 b)
{
    return b != 0.0f ? std::fmod(a, b) : a;
}

// A channel from a float: truncated, taken modulo 256.
u32 Channel(f32 v)
{
    // Wraps rather than saturates: 260 gives 4 and -1 gives 255, so a caller that needs a limit
    // has to clamp first.
    return static_cast<u32>(FloatToS32(v)) & 0xFFu;
}

// Alpha is the top byte and red the lowest: 0x80123456 with alpha 0x40 becomes 0x40123456.
u32 WithAlpha(u32 rgba, u32 alpha)
{
    return (rgba & 0x00FFFFFFu) | (alpha & 0xFFu) << 24;
}

f32 Seconds(const cTime& from, const cTime& to)
{
    return to.GetTimeDiffSeconds(from);
}

} // namespace

// Multiplies this animator's matrix onto uv, so the order of a pass's animators matters. With a
// wave form the input x is the wave's value at t; without one it is t itself.
void cVranerUV::Update(f32 t, cMatrix& uv, const cMatrix& instanceUV, cParticleRandomSeed& seed)
{
    const f32 x = mpWaveForm != nullptr ? mpWaveForm->Evaluate(t, seed) : t;
    cMatrix m;
    m.BuildIdentity();
    switch (mType)
    {
    case TYPE_ROTATE:
    {
        // A full turn is 512 table steps, so 128 steps further on gives the cosine. The table's 0
        // to 1 is spread to -1 to 1.
        const f32 turns = x * mSpeedU + mBaseU;
        const u32 i = static_cast<u32>(FloatToS32(512.0f * turns));
        const f32 s = 2.0f * (cParticleWaveForm::SineTableEntry(i) - 0.5f);
        const f32 c = 2.0f * (cParticleWaveForm::SineTableEntry(i + 128u) - 0.5f);
        m.xa.x = c, m.xa.y = s;
        m.ya.x = -s, m.ya.y = c;
        // This translation keeps the texture's centre in place: with s = 1 and c = 0 it is (1, 0),
        // and the point (0.5, 0.5) maps to itself.
        m.za.x = 0.5f - c / 2.0f + s / 2.0f, m.za.y = 0.5f - s / 2.0f - c / 2.0f;
        break;
    }
    case TYPE_SCALE:
        m.xa.x = x * mSpeedU + mBaseU;
        m.ya.y = x * mSpeedV + mBaseV;
        break;
    case TYPE_SCROLL:
    {
        // Quantising steps the scroll: u = 0.37 with a step of 0.25 loses its remainder 0.12 and
        // becomes 0.25. A step of 0 scrolls smoothly.
        f32 u = x * mSpeedU + mBaseU;
        f32 v = x * mSpeedV + mBaseV;
        if (mQuantiseU != 0.0f)
            u -= std::fmod(u, mQuantiseU);
        if (mQuantiseV != 0.0f)
            v -= std::fmod(v, mQuantiseV);
        // Only the fraction is kept, with its sign, so -1.3 becomes -0.3 and the offset stays
        // small however long the material runs.
        m.za.x = u - std::trunc(u);
        m.za.y = v - std::trunc(v);
        break;
    }
    case TYPE_STRETCH:
    {
        // A wave at 0 stretches by the base alone rather than without bound.
        const f32 k = mpWaveForm == nullptr ? t : (x != 0.0f ? 1.0f / x : 0.0f);
        const f32 su = k * mSpeedU + mBaseU;
        const f32 sv = k * mSpeedV + mBaseV;
        m.xa.x = su;
        m.ya.y = sv;
        // Stretches about the centre: su = 2 gives an offset of -0.5, which leaves u = 0.5 where
        // it was.
        m.za.x = 0.5f - su / 2.0f, m.za.y = 0.5f - sv / 2.0f;
        break;
    }
    case TYPE_TRANSFORM:
        // The instance's matrix is also written into the animator's own mMatrix, so this case
        // changes the record.
        mMatrix = instanceUV;
        m = mMatrix;
        break;
    case TYPE_PROJECTED:
        // Replaces whatever earlier animators built instead of multiplying onto it; later
        // animators still apply.
        uv = instanceUV;
        return;
    default:
        return;
    }
    uv = uv * m;
}

// Turns the time since the material began into the pass's own time, and sets the weight from its
// fades; both are changed in place. Returns false when the pass is not to be drawn. Outside the
// fades the caller's weight is kept, while a fade replaces it.
bool cVranerPass::BuildTime(f32& time, f32& weight) const
{
    const f32 p = mPauseTime;
    const f32 f = mFadeInTime;
    // The pause counts as part of the fade-in: until it is over, time and weight are both 0.
    if (time - p < f)
    {
        time -= p;
        if (time > 0.0f && f != 0.0f)
            weight = time / f;
        else
            time = weight = 0.0f;
    }
    else
    {
        // Wrapping does not repeat the fade-in. With a pause of 1 and a loop time of 4, time 5.5
        // wraps to 0.5, which lies inside the pause and is held at 0, still at the caller's
        // weight.
        if ((mFlags & FLAG_LOOPING) != 0)
            time = Fmod(time, mLoopTime + p);
        time -= p;
        if (!(time > 0.0f))
            time = 0.0f;
        if ((mFlags & FLAG_INFINITE) == 0)
        {
            // Past the duration (or not a number) the pass fades out.
            const f32 d = time - f;
            // With a duration of 3 and a fade-out of 2, d = 4 gives a weight of 0.5. A fade-out
            // time of 0 takes the second branch, so it is never a divisor.
            if (!(d <= mDuration))
                weight = d - mDuration < mFadeOutTime ? 1.0f - (d - mDuration) / mFadeOutTime : 0.0f;
        }
    }
    if (!(weight > 0.0f))
    {
        // A looping pass with FLAG_HOLD shows its first moment at full weight where it would
        // otherwise vanish, for example during the pause.
        if ((mFlags & FLAG_LOOPING) != 0 && (mFlags & FLAG_HOLD) != 0)
        {
            weight = 1.0f;
            time = 0.0f;
            return true;
        }
        return false;
    }
    return true;
}

// Builds the UV matrix from identity through the animators in order, then adds the bone offset.
// The result tells whether the pass has animators; a bone offset alone does not make it true.
bool cVranerPass::BuildUVs(f32 time, cMatrix& uv, cParticleRandomSeed& seed, const cMatrix& instanceUV,
                           bool& projected, void* bone, void* boneParent, const cTime& renderTime,
                           const cMatrix& root)
{
    uv.BuildIdentity();
    for (u32 i = 0; mpUVs != nullptr && i < mUVCount; ++i)
    {
        mpUVs[i].Update(time, uv, instanceUV, seed);
        projected = projected || mpUVs[i].mType == cVranerUV::TYPE_PROJECTED;
    }
    iVraner* renderer = VRANERS::GetpRenderer();
    if ((bone != nullptr || boneParent != nullptr) && renderer != nullptr)
    {
        cVector p(0.0f, 0.0f, 0.0f, 0.0f);
        cMatrix m;
        // The offset is the bone's position relative to its parent, or to the root matrix when the
        // parent is absent or yields no matrix.
        if (bone != nullptr && renderer->InstanceGetValue(bone, renderTime, &m))
            p = m.wa;
        if (boneParent != nullptr && renderer->InstanceGetValue(boneParent, renderTime, &m))
            p = p - m.wa;
        else
            p = p - root.wa;
        cMatrix offset;
        offset.BuildIdentity();
        // The x axis is flipped as well as scaled: a position of (2, 3) gives the offset (-2.5,
        // 3).
        offset.za.x = -p.x * kUVScalerX;
        offset.za.y = p.y * kUVScalerY;
        uv = uv * offset;
    }
    return mpUVs != nullptr && mUVCount != 0;
}

// Fills in both colours and returns whether either the RGB or the alpha setting is in use. With
// neither, the neutral 0x80808080 stays, which PassBuild can still tint or fade.
bool cVranerPass::BuildRGBA(f32 time, u32& rgba, u32& rgba1, cParticleRandomSeed& seed) const
{
    rgba = rgba1 = 0x80808080u;
    bool active = false;
    const u32 alpha0 = mRGBA0.GetA();
    if (mRGBVrane == VRANE_CONST)
    {
        rgba = mRGBA0.m_RGBA;
        rgba1 = mRGBA1.m_RGBA;
        active = true;
    }
    else if (mRGBVrane == VRANE_WAVE)
    {
        active = true;
        rgba = mRGBA0.m_RGBA;
        if (const cParticleWaveForm* w = mpWaveForms[WAVEFORM_RGB])
        {
            const f32 k = w->Evaluate(time, seed);
            // Each channel is base plus variance times the wave, while alpha comes from mRGBA0
            // until the alpha step below replaces it.
            rgba = Channel(mRGBAVec0.x + mRGBAVar.x * k) | Channel(mRGBAVec0.y + mRGBAVar.y * k) << 8 |
                   Channel(mRGBAVec0.z + mRGBAVar.z * k) << 16 | alpha0 << 24;
        }
    }
    if (mAlphaVrane == VRANE_CONST)
    {
        rgba = WithAlpha(rgba, alpha0);
        active = true;
    }
    else if (mAlphaVrane == VRANE_WAVE)
    {
        active = true;
        const cParticleWaveForm* w = mpWaveForms[WAVEFORM_ALPHA];
        // The base of the alpha wave is the alpha of mRGBA0, not the w of mRGBAVec0.
        rgba = WithAlpha(rgba, w != nullptr
                                   ? Channel(mRGBAVar.w * w->Evaluate(time, seed) + static_cast<f32>(alpha0))
                                   : alpha0);
    }
    return active;
}

// Resets the whole walk and finds the first binding that shows. Returns true if a binding shows or
// the slot has a pre-pass material; on false after a valid slot, mMaterialHandle still holds the
// base material.
bool cVranerIterator::Init(u16 aSlot, const cTime& aTime, const cMatrix* apMatrix)
{
    mBaseMaterialDone = mPrePassDone = mCullType = mControlIndex = mCrossIndex = 0;
    mFlags = mMaterialIndex = mMaterialHandle = mInterFrameIndex = mSurface = 0;
    mCrossCount = mPassIndex = 0;
    mpVraners[0] = mpVraners[1] = nullptr;
    mpIns = nullptr;
    mMatUV.BuildIdentity();
    mRGBA = mRGBA1 = 0x80808080u;
    mWeights[0] = mWeights[1] = 0.0f;
    mTimes[0] = mTimes[1] = 0.0f;
    mCrossWeights[0] = 1.0f;
    mCrossWeights[1] = 0.0f;
    if (apMatrix != nullptr)
        mMatRoot = *apMatrix;
    else
        mMatRoot.BuildIdentity();
    const cVranerMaterial* slot = VRANERS::GetpMaterial(aSlot);
    mBaseMaterialHandle = mPrePassMaterialHandle = 0;
    if (slot == nullptr)
        return false;
    mMaterialHandle = mBaseMaterialHandle = slot->mBaseMaterialHandle;
    mpIns = slot->mpVranerInstance;
    mPrePassMaterialHandle = slot->mPrePassMaterialHandle;
    if (VRANERS::GetDisabledFlag() != 0)
        return false;
    bool shows = false;
    if (mpIns != nullptr && VRANERS::GetpRenderer() != nullptr && mpIns->mpBindGroup != nullptr)
    {
        mRenderTime = aTime;
        // mControlIndex stays on the binding that shows, because PassBuild continues from the
        // state ControlInit left for it.
        while (!shows && mControlIndex < mpIns->mpBindGroup->mBindingCount)
        {
            shows = ControlInit();
            mControlIndex += shows ? 0u : 1u;
        }
    }
    return shows || mPrePassMaterialHandle != 0;
}

// A trial run on copies, as BuildTime alters its arguments. FLAG_DISABLED is not looked at here;
// PassBuild skips those passes itself. mpPasses must not be null.
bool cVranerIterator::AnyPassVisible(const cVraner* material, f32 t, f32 w)
{
    for (u32 p = 0; p < material->mPassCount; ++p)
    {
        f32 time = t;
        f32 weight = w;
        if (material->mpPasses[p].BuildTime(time, weight))
            return true;
    }
    return false;
}

// Reads the binding's value and fills entries 0 to mCrossCount - 1 of the materials, times,
// weights and values. The value is the index of a state. Returns false if nothing is to be drawn.
bool cVranerIterator::ControlInit()
{
    mCrossCount = mCrossIndex = mMaterialIndex = mPassIndex = 0;
    iVraner* renderer = VRANERS::GetpRenderer();
    const cVranerBindGroup* group = mpIns != nullptr ? mpIns->mpBindGroup : nullptr;
    if (renderer == nullptr || group == nullptr || mpIns->mpControls == nullptr ||
        mControlIndex >= group->mBindingCount)
        return false;
    cVranerControl& c = mpIns->mpControls[mControlIndex];
    const u32 v = renderer->InstanceGetValue(c.mpInstanceHandle, mRenderTime);
    // A change time of 0 ticks marks a control that has not been set yet, so its first value
    // counts as a change.
    if (v != c.mValue || c.mValueChangeTime.m_Ticks == 0)
    {
        c.mValueOld = c.mValue;
        c.mValue = v;
        c.mValueOldTime = c.mValueChangeTime;
        // Back-dates the change by what was left of the running fade, at 4000 ticks a second, so
        // that an interrupted fade turns round without a jump. In a fade of 1 s from A to B, B has
        // weight 0.6 after 0.3 s; going back to A starts at 0.7 s, where B, now the old one, again
        // has 0.6.
        c.mValueChangeTime = mRenderTime - cTime(static_cast<u32>(FloatToS32(c.mBlendTime * 4000.0f)));
    }
    else
        c.mBlendTime = 0.0f;
    const cVranerBinding* b = c.mpBinding;
    if (b == nullptr || b->mpStates == nullptr)
        return false;
    const f32 fade = b->mCrossFadeTime;
    const bool crossFades = (b->mFlags & cVranerBinding::FLAG_CROSSFADE) != 0 && fade != 0.0f;
    const bool oldInRange = c.mValueOld < b->mStateCount;
    const f32 sinceChange = Seconds(c.mValueChangeTime, mRenderTime);
    auto usable = [](const cVraner* m)
    { return m != nullptr && m->mPassCount != 0 && m->mpPasses != nullptr; };
    if (v < b->mStateCount)
    {
        cVraner* now = b->mpStates[v].mpVraner;
        mpVraners[0] = now;
        if (usable(now))
        {
            mTimes[0] = sinceChange;
            mCrossValues[0] = v;
            mCrossWeights[0] = 1.0f;
            if (AnyPassVisible(now, mTimes[0], 1.0f))
                mCrossCount = 1;
        }
        // The old material is also tried when the new one shows nothing, and then takes entry 0
        // instead of entry 1.
        if (crossFades && oldInRange && (mTimes[0] < fade || mCrossCount == 0))
        {
            c.mBlendTime = fade - mTimes[0];
            // The new material rises during the first half and the old one falls during the
            // second, so at least one is at full weight: at a quarter of the fade they have 0.5
            // and 1, at three quarters 1 and 0.5.
            const f32 in = 2.0f * sinceChange / fade;
            mCrossWeights[0] = std::min(1.0f, in);
            mCrossWeights[1] = std::min(1.0f, 2.0f - in);
            mCrossWeights[mCrossCount] = std::min(1.0f, 2.0f - in);
            cVraner* old = b->mpStates[c.mValueOld].mpVraner;
            mpVraners[mCrossCount] = old;
            if (usable(old))
            {
                // The old material keeps its own clock from when its value was set, so its
                // animation runs on during the fade.
                mTimes[mCrossCount] = Seconds(c.mValueOldTime, mRenderTime);
                mCrossValues[mCrossCount] = c.mValueOld;
                if (AnyPassVisible(old, mTimes[mCrossCount], mCrossWeights[mCrossCount]))
                    ++mCrossCount;
            }
        }
    }
    else if (oldInRange && crossFades)
    {
        cVraner* old = b->mpStates[c.mValueOld].mpVraner;
        mpVraners[0] = old;
        if (usable(old) && sinceChange < fade)
        {
            // The new value has no state, so the old material fades out alone and evenly: 0.5 s
            // into a fade of 2 s it has 0.75.
            mCrossWeights[0] = 1.0f - sinceChange / fade;
            mTimes[0] = Seconds(c.mValueOldTime, mRenderTime);
            mCrossValues[0] = c.mValueOld;
            if (AnyPassVisible(old, mTimes[0], mCrossWeights[0]))
                mCrossCount = 1;
        }
    }
    return mCrossCount > 0;
}

// Picks the texture for time t and sets mWeights for blending it with the next. Called twice for a
// blended pass, with mInterFrameIndex choosing the first or second texture. The pass needs at
// least one texture, or the final clamp has no valid range.
u32 cVranerIterator::Frame(const cVranerPass& pass, f32 t)
{
    const u32 n = pass.mTextureCount;
    const f32 fn = static_cast<f32>(n);
    const f32 x = t * pass.mAnimSpeed;
    mWeights[1] = x - std::trunc(x);
    mWeights[0] = (pass.mFlags & cVranerPass::FLAG_INTERFRAMECROSS) != 0 ? 1.0f - mWeights[1] : 1.0f;
    const bool second = mInterFrameIndex != 0;
    f32 frame;
    if ((pass.mFlags & cVranerPass::FLAG_ANIM_PINGPONG) != 0 && n > 2)
    {
        // There and back without repeating the ends: 4 textures have a period of 6 and run 0, 1,
        // 2, 3, 2, 1.
        const f32 y = Fmod(x, 2.0f * fn - 2.0f);
        if (y >= fn)
        {
            frame = second ? 2.0f * fn - 2.0f - y : 2.0f * fn - 1.0f - y;
            if (second && std::trunc(frame) < 0.0f)
                frame = 1.0f;
            // On a whole step back the first texture comes out one too high for the step: with 4
            // textures and y = 4 it is 3 and the second is 2. Full weight lets the second one
            // show.
            if (second && mWeights[1] == 0.0f)
                mWeights[1] = 1.0f;
        }
        else
        {
            frame = second ? y + 1.0f : y;
            if (frame >= fn)
                frame = fn - 2.0f;
        }
    }
    else
    {
        // A plain loop, where the texture after the last is the first: with 4 textures, x = 3.5
        // blends 3 and 0.
        const f32 y = Fmod(x, fn);
        frame = second ? y + 1.0f : y;
        if (second && frame >= fn)
            frame = 0.0f;
    }
    // A negative speed (or time) counts frames below 0: the frame is held
    // inside the pass's textures.
    const s32 f = FloatToS32(frame);
    return static_cast<u32>(std::clamp<s32>(f, 0, static_cast<s32>(n) - 1));
}

// Each call yields one pass: first the pre-pass material, then the base material if the group asks
// for it, then the animated passes. A slot without an instance yields only the pre-pass and the
// base.
bool cVranerIterator::PassBuild()
{
    mFlags = 0;
    if (mPrePassDone == 0)
    {
        mPrePassDone = 1;
        if (mPrePassMaterialHandle != 0)
        {
            mMaterialHandle = mPrePassMaterialHandle;
            mFlags = FLAG_ITER_PREPASS;
            return true;
        }
    }
    if (mpIns == nullptr)
    {
        if (mPrePassDone < 2)
        {
            mPrePassDone = 2;
            mMaterialHandle = mBaseMaterialHandle;
            return true;
        }
        return false;
    }
    if (mBaseMaterialDone == 0)
    {
        mBaseMaterialDone = 1;
        if (mpIns->mpBindGroup != nullptr &&
            (mpIns->mpBindGroup->mFlags & cVranerBindGroup::FLAG_BASEMATERIAL) != 0)
        {
            mMaterialHandle = mBaseMaterialHandle;
            return true;
        }
    }
    iVraner* renderer = VRANERS::GetpRenderer();
    for (;;)
    {
        while (renderer != nullptr && mCrossIndex < mCrossCount)
        {
            cVraner* material = mpVraners[mCrossIndex];
            if (material == nullptr || material->mpPasses == nullptr || mPassIndex >= material->mPassCount)
                break;
            cVranerPass& pass = material->mpPasses[mPassIndex];
            f32 t = mTimes[mCrossIndex];
            f32 w = mCrossWeights[mCrossIndex];
            const u32 n = pass.mTextureCount;
            if ((pass.mFlags & cVranerPass::FLAG_DISABLED) != 0 || !pass.BuildTime(t, w))
            {
                // A skipped pass still owns its handles, so the index moves past them: passes with
                // 3, 1 and 2 textures start at 0, 3 and 4.
                mMaterialIndex += n;
                mInterFrameIndex = 0;
                ++mPassIndex;
                continue;
            }
            mFlags = 0;
            cVranerControl& c = mpIns->mpControls[mControlIndex];
            // A copy, so each call starts from the same seed and the control's own is left as it
            // was.
            cParticleRandomSeed seed = c.mSeed;
            cMatrix instanceUV;
            renderer->GetUVMatrix(c.mpUVMatrixHandle, instanceUV);
            bool projected = false;
            if (pass.BuildUVs(t, mMatUV, seed, instanceUV, projected, c.mpAttachedBone,
                              c.mpAttachedBoneParent, mRenderTime, mMatRoot))
                mFlags |= FLAG_ITER_UVMATRIX | (projected ? FLAG_ITER_PROJECTED : 0u);
            if (pass.BuildRGBA(t, mRGBA, mRGBA1, seed))
                mFlags |= FLAG_ITER_RGBA;
            if (c.mpUseRGBHandle != nullptr)
            {
                mRGBATint = renderer->InstanceGetValue(c.mpRGBHandle, mRenderTime);
                mUseRGBATint = renderer->InstanceGetValue(c.mpUseRGBHandle, mRenderTime);
                // White means no tint and is skipped, since the multiplication would darken: 0x80
                // times 0xFF, shifted by 8, is 0x7F.
                if (mRGBATint != 0xFFFFFFFFu && mUseRGBATint != 0)
                {
                    mFlags |= FLAG_ITER_RGBA;
                    u32 tinted = 0;
                    for (u32 shift = 0; shift < 32; shift += 8)
                    {
                        const u32 a = (mRGBA >> shift) & 0xFFu;
                        const u32 b = (mRGBATint >> shift) & 0xFFu;
                        tinted |= std::min(255u, (a * b) >> 8) << shift;
                    }
                    mRGBA = tinted;
                }
            }
            if ((pass.mFlags & cVranerPass::FLAG_FOG) != 0 &&
                renderer->FogBuild(mpIns->mpControls[0].mpLocatorHandle, mRGBA))
                mFlags |= FLAG_ITER_RGBA;
            const cVranerMaterialSettings& settings = pass.mMaterialSettings;
            if ((settings.mFlags & cVranerMaterialSettings::FLAG_VERTEXMOD) != 0)
                mFlags |= FLAG_ITER_VERTEXMOD;
            const u32* handles =
                c.mppMaterialHandles != nullptr ? c.mppMaterialHandles[mCrossValues[mCrossIndex]] : nullptr;
            // Must run before the weights are used and before mInterFrameIndex moves on, since it
            // reads that index and sets mWeights.
            const u32 f = n > 1 ? Frame(pass, t) : 0u;
            if (n > 0)
            {
                if (handles != nullptr)
                    mMaterialHandle = handles[mMaterialIndex + f];
                if ((settings.mFlags & cVranerMaterialSettings::FLAG_BIND) != 0)
                    renderer->TextureBind(pass.mTextureHandles[f], &settings);
            }
            else
                mMaterialHandle = mBaseMaterialHandle;
            const cParticleWaveForm* alphaTest = pass.mpWaveForms[cVranerPass::WAVEFORM_ALPHATEST];
            if (pass.mAlphaTestVrane == cVranerPass::VRANE_WAVE && alphaTest != nullptr)
            {
                // Clamped before the cast, which would otherwise wrap. The material handle has to
                // be chosen by now, as the value is set on it.
                const f32 x = std::clamp(alphaTest->Evaluate(t), 0.0f, 255.0f);
                renderer->SetAlphaTestValue(mMaterialHandle, static_cast<u8>(FloatToS32(x)));
            }
            const cParticleWaveForm* bias = pass.mpWaveForms[cVranerPass::WAVEFORM_MIPMAPBIAS];
            if (pass.mMipMapBiasVrane == cVranerPass::VRANE_WAVE && bias != nullptr)
                renderer->SetMipMapBias(mMaterialHandle, bias->Evaluate(t));
            mCullType = pass.mCullType;
            mSurface = settings.mSurface;
            const bool interFrame = n > 1 && (pass.mFlags & cVranerPass::FLAG_INTERFRAMEBLEND) != 0;
            if (interFrame)
                w *= mWeights[mInterFrameIndex];
            // A blended pass stays current for one more call, which builds it again with the
            // second texture; only then do the indices advance.
            if (interFrame && mInterFrameIndex == 0)
                mInterFrameIndex = 1;
            else
            {
                mMaterialIndex += n;
                mInterFrameIndex = 0;
                ++mPassIndex;
            }
            if (w < 1.0f)
            {
                mFlags |= FLAG_ITER_RGBA;
                // The weight reaches the drawing through alpha: 0x80 at weight 0.5 becomes 0x40.
                mRGBA = WithAlpha(mRGBA, Channel(static_cast<f32>(mRGBA >> 24) * w));
            }
            return true;
        }
        ++mCrossIndex;
        mMaterialIndex = 0;
        mPassIndex = 0;
        if (mCrossIndex < mCrossCount)
            continue;
        // ControlInit resets the cross and pass indices for the next binding. The walk ends when
        // it returns false, be it for lack of a binding or of anything to show.
        ++mControlIndex;
        if (!ControlInit())
            return false;
    }
}
