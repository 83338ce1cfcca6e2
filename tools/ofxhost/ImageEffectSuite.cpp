/*
 * Implements the OpenFX image effect suite for the test host as a table of free functions. Each
 * one runs inside suiteGuard and checks its handles before touching host objects; on bad input it
 * logs a protocol violation and returns an OpenFX error status. Clip and image calls read the
 * calling thread's RenderContext: clipGetImage builds a fresh image property set for the frame
 * being rendered and parks it in the context's list, and clipReleaseImage removes it again, so an
 * unreleased image stays in that list. Image memory wrappers are added to HandleRegistry and to
 * the host's allocation tracker on allocation, and removed from both on free.
 */
#include "tools/ofxhost/Effect.h"
#include "tools/ofxhost/HandleRegistry.h"
#include "tools/ofxhost/Plugin.h"
#include "tools/ofxhost/RenderContext.h"
#include "tools/ofxhost/SuiteGuard.h"
#include "tools/ofxhost/Suites.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace Pelqa::OfxTestHost {

namespace {

// Throws std::logic_error when no host is alive.
ProtocolLog& log()
{
    return Host::current().log();
}

// Compares against the action the protocol log currently records; false outside any action.
bool inAction(const char* action)
{
    const char* current = ProtocolLog::currentAction();
    return current && std::strcmp(current, action) == 0;
}

// Null handles and handles the effect registry does not know are both logged, with wording that
// tells the two apart.
Effect* effectOf(OfxImageEffectHandle handle, const char* function)
{
    Effect* effect = Effect::fromHandle(handle);
    if (!effect)
        log().violation(std::string(function) + ": " + (handle ? "unknown or destroyed" : "null") + " effect handle");
    return effect;
}

// Logs a null output pointer and reports false so callers can return early.
template <class T>
bool checkOut(T* out, const char* function)
{
    if (!out)
        log().violation(std::string(function) + ": null result pointer");
    return out != nullptr;
}

OfxStatus getPropertySet(OfxImageEffectHandle h, OfxPropertySetHandle* out)
{
    return suiteGuard("getPropertySet", [&] {
        Effect* e = effectOf(h, "getPropertySet");
        if (!e || !checkOut(out, "getPropertySet"))
            return kOfxStatErrBadHandle;
        *out = e->props().handle();
        return kOfxStatOK;
    });
}

OfxStatus getParamSet(OfxImageEffectHandle h, OfxParamSetHandle* out)
{
    return suiteGuard("getParamSet", [&] {
        Effect* e = effectOf(h, "getParamSet");
        if (!e || !checkOut(out, "getParamSet"))
            return kOfxStatErrBadHandle;
        *out = e->params().handle();
        return kOfxStatOK;
    });
}

OfxStatus clipDefine(OfxImageEffectHandle h, const char* name, OfxPropertySetHandle* out)
{
    return suiteGuard("clipDefine", [&] {
        Effect* e = effectOf(h, "clipDefine");
        if (!e)
            return kOfxStatErrBadHandle;
        // Checked before the action check, so a nameless call even during describe-in-context
        // yields kOfxStatErrValue.
        if (!name || !*name) {
            log().violation("clipDefine: empty clip name");
            return kOfxStatErrValue;
        }
        // Clips may be defined only on a descriptor and only while describe-in-context runs.
        // defineClip returns null for a name that is already defined.
        if (e->isInstance() || !inAction("OfxImageEffectActionDescribeInContext")) {
            log().violation(std::string("clipDefine(\"") + name + "\") outside the describe-in-context action");
            return kOfxStatErrUnsupported;
        }
        Clip* clip = e->defineClip(name);
        if (!clip) {
            log().violation(std::string("clipDefine: clip \"") + name + "\" defined twice");
            return kOfxStatErrExists;
        }
        // The property set output is optional for this call.
        if (out)
            *out = clip->props().handle();
        return kOfxStatOK;
    });
}

OfxStatus clipGetHandle(OfxImageEffectHandle h, const char* name, OfxImageClipHandle* clipOut,
                        OfxPropertySetHandle* propsOut)
{
    return suiteGuard("clipGetHandle", [&] {
        Effect* e = effectOf(h, "clipGetHandle");
        if (!e || !checkOut(clipOut, "clipGetHandle"))
            return kOfxStatErrBadHandle;
        // Descriptor clips exist but have no handle; only instances answer.
        if (!e->isInstance()) {
            log().violation("clipGetHandle on a descriptor: clips have handles on instances only");
            return kOfxStatErrBadHandle;
        }
        // A null name skips the lookup and ends as kOfxStatErrUnknown.
        Clip* clip = name ? e->findClip(name) : nullptr;
        if (!clip) {
            log().violation(std::string("clipGetHandle: no clip \"") + (name ? name : "(null)") + "\"");
            return kOfxStatErrUnknown;
        }
        *clipOut = clip->handle();
        if (propsOut)
            *propsOut = clip->props().handle();
        return kOfxStatOK;
    });
}

OfxStatus clipGetPropertySet(OfxImageClipHandle h, OfxPropertySetHandle* out)
{
    return suiteGuard("clipGetPropertySet", [&] {
        Clip* clip = Clip::fromHandle(h);
        if (!clip) {
            log().violation("clipGetPropertySet: unknown clip handle");
            return kOfxStatErrBadHandle;
        }
        if (!checkOut(out, "clipGetPropertySet"))
            return kOfxStatErrBadHandle;
        *out = clip->props().handle();
        return kOfxStatOK;
    });
}

// Shared across threads so each fetched image gets a distinct identifier suffix, for example
// Source#1 and then Output#2.
std::atomic<unsigned> g_imageSerial{0};

// The region argument is ignored; the whole image is always described.
OfxStatus clipGetImage(OfxImageClipHandle h, OfxTime time, const OfxRectD*, OfxPropertySetHandle* out)
{
    return suiteGuard("clipGetImage", [&] {
        Clip* clip = Clip::fromHandle(h);
        if (!clip) {
            log().violation("clipGetImage: unknown clip handle");
            return kOfxStatErrBadHandle;
        }
        if (!checkOut(out, "clipGetImage"))
            return kOfxStatErrBadHandle;
        RenderContext* ctx = RenderContext::current();
        // Only the frame being rendered exists in this host; other times are a plain failure.
        if (!ctx || ctx->instance->findClip(clip->name()) != clip || time != ctx->time)
            return kOfxStatFailed;
        const bool isOutput = clip->name() == "Output";
        // Only clips named Output and Source have images; any other clip name fails.
        const Image* image = isOutput ? ctx->output : clip->name() == "Source" ? ctx->source : nullptr;
        if (!image)
            return kOfxStatFailed;
        auto set = std::make_unique<PropertySet>(SetKind::Image, Host::current().log());
        const OfxRectI b = image->bounds();
        set->setString("OfxPropType", 0, "OfxTypeImage");
        // A non-empty override from the render context replaces the image's real depth or
        // components, so a test can describe the buffer differently from how it is stored.
        set->setString("OfxImageEffectPropPixelDepth", 0,
                       ctx->depthOverride.empty() ? depthName(image->depth()) : ctx->depthOverride);
        set->setString("OfxImageEffectPropComponents", 0,
                       ctx->componentsOverride.empty() ? componentsName(image->components())
                                                       : ctx->componentsOverride);
        set->setString("OfxImageEffectPropPreMultiplication", 0, image->premultiplication());
        set->setDoubles("OfxImageEffectPropRenderScale", {1.0, 1.0});
        set->setDouble("OfxImagePropPixelAspectRatio", 0, 1.0);
        // const is cast away because the property holds a plain void pointer.
        set->setPointer("OfxImagePropData", 0, const_cast<void*>(image->data()));
        set->setInts("OfxImagePropBounds", {b.x1, b.y1, b.x2, b.y2});
        // The region of definition is reported equal to the bounds.
        set->setInts("OfxImagePropRegionOfDefinition", {b.x1, b.y1, b.x2, b.y2});
        set->setInt("OfxImagePropRowBytes", 0, image->rowBytes());
        set->setString("OfxImagePropField", 0, "OfxFieldNone");
        set->setString("OfxImagePropUniqueIdentifier", 0, clip->name() + "#" + std::to_string(++g_imageSerial));
        *out = set->handle();
        // The context's list is guarded by its mutex, so concurrent fetches and releases on the
        // same context don't corrupt it.
        std::lock_guard lock(ctx->mutex);
        ctx->images.push_back(std::move(set));
        return kOfxStatOK;
    });
}

OfxStatus clipReleaseImage(OfxPropertySetHandle h)
{
    return suiteGuard("clipReleaseImage", [&] {
        // Only images still held by the current thread's render context can be released. A second
        // release no longer finds the handle and falls through to the violation.
        if (RenderContext* ctx = RenderContext::current()) {
            std::lock_guard lock(ctx->mutex);
            for (auto it = ctx->images.begin(); it != ctx->images.end(); ++it)
                if ((*it)->handle() == h) {
                    ctx->images.erase(it);
                    return kOfxStatOK;
                }
        }
        log().violation("clipReleaseImage: not an image fetched in this render, or released twice");
        return kOfxStatErrBadHandle;
    });
}

OfxStatus clipGetRegionOfDefinition(OfxImageClipHandle h, OfxTime, OfxRectD* bounds)
{
    return suiteGuard("clipGetRegionOfDefinition", [&] {
        Clip* clip = Clip::fromHandle(h);
        if (!clip) {
            log().violation("clipGetRegionOfDefinition: unknown clip handle");
            return kOfxStatErrBadHandle;
        }
        if (!checkOut(bounds, "clipGetRegionOfDefinition"))
            return kOfxStatErrBadHandle;
        RenderContext* ctx = RenderContext::current();
        // Any clip not named Output is answered with the source image's bounds; the time argument
        // is ignored.
        const Image* image = !ctx ? nullptr : clip->name() == "Output" ? ctx->output : ctx->source;
        if (!image)
            return kOfxStatFailed;
        const OfxRectI b = image->bounds();
        *bounds = {double(b.x1), double(b.y1), double(b.x2), double(b.y2)};
        return kOfxStatOK;
    });
}

// Returns 1 only when the effect has an abort callback and that callback reports true. With no
// callback, the render is never aborted.
int abortRender(OfxImageEffectHandle h)
{
    Effect* effect = Effect::fromHandle(h);
    if (!effect) {
        // The violation is logged through suiteGuard, but the caller still gets 0, since this
        // entry returns an int rather than a status.
        suiteGuard("abort", [&] {
            log().violation("abort: unknown effect handle");
            return kOfxStatOK;
        });
        return 0;
    }
    return effect->abortCheck && effect->abortCheck() ? 1 : 0;
}

// The object behind an image memory handle: the malloc'd block plus a lock count.
struct ImageMemory {
    void* block = nullptr;
    int locks = 0;
};

OfxStatus imageMemoryAlloc(OfxImageEffectHandle h, size_t bytes, OfxImageMemoryHandle* out)
{
    return suiteGuard("imageMemoryAlloc", [&] {
        // A null effect handle is accepted; only a non-null unknown handle is rejected.
        if (h && !Effect::fromHandle(h)) {
            log().violation("imageMemoryAlloc: unknown effect handle");
            return kOfxStatErrBadHandle;
        }
        if (!checkOut(out, "imageMemoryAlloc"))
            return kOfxStatErrBadHandle;
        auto* memory = new ImageMemory;
        // A zero-byte request still allocates one byte, so malloc yields a real block that can be
        // freed.
        memory->block = std::malloc(bytes ? bytes : 1);
        if (!memory->block) {
            delete memory;
            return kOfxStatErrMemory;
        }
        HandleRegistry<ImageMemory>::add(memory);
        // The host tracks the wrapper, not the block, which matches what imageMemoryFree releases.
        Host::current().trackAllocation(memory, bytes);
        *out = reinterpret_cast<OfxImageMemoryHandle>(memory);
        return kOfxStatOK;
    });
}

ImageMemory* memoryOf(OfxImageMemoryHandle h, const char* function)
{
    // The registry lookup happens before the cast, so a freed or invented handle is never
    // dereferenced.
    if (h && HandleRegistry<ImageMemory>::contains(h))
        return reinterpret_cast<ImageMemory*>(h);
    log().violation(std::string(function) + ": unknown or freed image memory handle");
    return nullptr;
}

OfxStatus imageMemoryFree(OfxImageMemoryHandle h)
{
    return suiteGuard("imageMemoryFree", [&] {
        ImageMemory* memory = memoryOf(h, "imageMemoryFree");
        if (!memory)
            return kOfxStatErrBadHandle;
        // Removed from the registry before deletion, so a later call with the same handle is
        // rejected. The block is freed whatever its lock count.
        HandleRegistry<ImageMemory>::remove(memory);
        Host::current().releaseAllocation(memory);
        std::free(memory->block);
        delete memory;
        return kOfxStatOK;
    });
}

OfxStatus imageMemoryLock(OfxImageMemoryHandle h, void** out)
{
    return suiteGuard("imageMemoryLock", [&] {
        ImageMemory* memory = memoryOf(h, "imageMemoryLock");
        if (!memory || !checkOut(out, "imageMemoryLock"))
            return kOfxStatErrBadHandle;
        // Locks nest: each lock needs its own unlock, and the same block pointer is returned every
        // time.
        ++memory->locks;
        *out = memory->block;
        return kOfxStatOK;
    });
}

OfxStatus imageMemoryUnlock(OfxImageMemoryHandle h)
{
    return suiteGuard("imageMemoryUnlock", [&] {
        ImageMemory* memory = memoryOf(h, "imageMemoryUnlock");
        if (!memory)
            return kOfxStatErrBadHandle;
        // Unlocking at zero is logged and refused, so the count never goes negative.
        if (memory->locks == 0) {
            log().violation("imageMemoryUnlock: memory is not locked");
            return kOfxStatErrValue;
        }
        --memory->locks;
        return kOfxStatOK;
    });
}

// Positional aggregate initialisation, so the entries must follow the field order of
// OfxImageEffectSuiteV1.
const OfxImageEffectSuiteV1 kSuite = {
    getPropertySet, getParamSet,      clipDefine,      clipGetHandle,   clipGetPropertySet,
    clipGetImage,   clipReleaseImage, clipGetRegionOfDefinition,        abortRender,
    imageMemoryAlloc, imageMemoryFree, imageMemoryLock, imageMemoryUnlock,
};

} // namespace

// A static table, so the pointer stays valid for the life of the process.
const OfxImageEffectSuiteV1* imageEffectSuite()
{
    return &kSuite;
}

} // namespace Pelqa::OfxTestHost
