// A tiny OpenFX filter used to test the test host: it scales (and optionally inverts) the RGB of
// its source, offers one parameter of each common type, answers a preset edit by setting another
// parameter, and can be told to break the protocol in one chosen way.

#include "plugins/openfx/api/Ofx.h"

#include <atomic>
#include <chrono>
#include <thread>
#include <cstdlib>
#include <functional>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <string>

namespace {

OfxHost* g_host = nullptr;
const OfxPropertySuiteV1* g_props = nullptr;
const OfxImageEffectSuiteV1* g_effects = nullptr;
const OfxParameterSuiteV1* g_params = nullptr;
const OfxMessageSuiteV1* g_messages = nullptr;
const OfxMultiThreadSuiteV1* g_threads = nullptr;

std::mutex g_mutex;
std::string g_fault; // the protocol breach to commit, empty for none
std::string g_log;   // actions seen, for the tests to check the host's driving

void note(const std::string& entry)
{
    std::lock_guard lock(g_mutex);
    g_log += entry;
    g_log += ';';
}

bool fault(const char* which)
{
    std::lock_guard lock(g_mutex);
    return g_fault == which;
}

void setHost(OfxHost* host)
{
    g_host = host;
}

OfxStatus describe(OfxImageEffectHandle effect)
{
    g_props = static_cast<const OfxPropertySuiteV1*>(g_host->fetchSuite(g_host->host, kOfxPropertySuite, 1));
    g_effects = static_cast<const OfxImageEffectSuiteV1*>(g_host->fetchSuite(g_host->host, kOfxImageEffectSuite, 1));
    g_params = static_cast<const OfxParameterSuiteV1*>(g_host->fetchSuite(g_host->host, kOfxParameterSuite, 1));
    g_messages = static_cast<const OfxMessageSuiteV1*>(g_host->fetchSuite(g_host->host, kOfxMessageSuite, 1));
    g_threads = static_cast<const OfxMultiThreadSuiteV1*>(g_host->fetchSuite(g_host->host, kOfxMultiThreadSuite, 1));
    if (!g_props || !g_effects || !g_params || !g_messages || !g_threads)
        return kOfxStatErrMissingHostFeature;
    OfxPropertySetHandle p;
    g_effects->getPropertySet(effect, &p);
    g_props->propSetString(p, kOfxPropLabel, 0, "Fake effect");
    g_props->propSetString(p, kOfxImageEffectPropSupportedContexts, 0, kOfxImageEffectContextFilter);
    const char* depths[] = {kOfxBitDepthByte, kOfxBitDepthShort, kOfxBitDepthFloat};
    g_props->propSetStringN(p, kOfxImageEffectPropSupportedPixelDepths, 3, depths);
    g_props->propSetString(p, kOfxImageEffectPluginRenderThreadSafety, 0, kOfxImageEffectRenderFullySafe);
    g_props->propSetInt(p, kOfxImageEffectPropSupportsTiles, 0, 0);
    if (fault("typo-property"))
        g_props->propSetString(p, "OfxPropLable", 0, "typo");
    if (fault("wrong-type"))
        g_props->propSetInt(p, kOfxPropLabel, 0, 1);
    if (fault("bad-index"))
        g_props->propSetInt(p, kOfxImageEffectPropSupportsTiles, 1, 0);
    if (fault("read-only"))
        g_props->propSetString(p, kOfxPropType, 0, "OfxTypeClip");
    return kOfxStatOK;
}

OfxStatus describeInContext(OfxImageEffectHandle effect)
{
    OfxPropertySetHandle clip;
    for (const char* name : {kOfxImageEffectSimpleSourceClipName, kOfxImageEffectOutputClipName}) {
        if (fault("no-source-clip") && std::strcmp(name, "Source") == 0)
            continue;
        g_effects->clipDefine(effect, name, &clip);
        g_props->propSetString(clip, kOfxImageEffectPropSupportedComponents, 0, kOfxImageComponentRGBA);
        g_props->propSetString(clip, kOfxImageEffectPropSupportedComponents, 1, kOfxImageComponentRGB);
    }
    OfxParamSetHandle params;
    g_effects->getParamSet(effect, &params);
    OfxPropertySetHandle p;
    g_params->paramDefine(params, kOfxParamTypeGroup, "look", &p);
    g_params->paramDefine(params, kOfxParamTypeDouble, "gain", &p);
    g_props->propSetDouble(p, kOfxParamPropDefault, 0, fault("default-outside") ? 5.0 : 1.0);
    g_props->propSetDouble(p, kOfxParamPropMin, 0, 0.0);
    g_props->propSetDouble(p, kOfxParamPropMax, 0, 2.0);
    g_props->propSetString(p, kOfxParamPropParent, 0, fault("bad-parent") ? "nowhere" : "look");
    g_params->paramDefine(params, kOfxParamTypeBoolean, "invert", &p);
    g_params->paramDefine(params, kOfxParamTypeChoice, "preset", &p);
    g_props->propSetString(p, kOfxPropLabel, 0, "Preset");
    g_props->propSetString(p, kOfxParamPropChoiceOption, 0, "Plain");
    g_props->propSetString(p, kOfxParamPropChoiceOption, 1, "Bright");
    g_params->paramDefine(params, kOfxParamTypeRGB, "tint", &p);
    const double tint[3] = {1.0, 0.5, 0.25};
    g_props->propSetDoubleN(p, kOfxParamPropDefault, 3, tint);
    g_params->paramDefine(params, kOfxParamTypePushButton, "about", &p);
    if (fault("define-twice"))
        g_params->paramDefine(params, kOfxParamTypeDouble, "gain", &p);
    return kOfxStatOK;
}

OfxParamHandle param(OfxImageEffectHandle effect, const char* name)
{
    OfxParamSetHandle params;
    g_effects->getParamSet(effect, &params);
    OfxParamHandle h = nullptr;
    g_params->paramGetHandle(params, name, &h, nullptr);
    return h;
}

OfxStatus instanceChanged(OfxImageEffectHandle effect, OfxPropertySetHandle in)
{
    char* name = nullptr;
    char* reason = nullptr;
    g_props->propGetString(in, kOfxPropName, 0, &name);
    g_props->propGetString(in, kOfxPropChangeReason, 0, &reason);
    note(std::string("changed ") + name + " " + reason);
    if (std::strcmp(name, "about") == 0)
        g_messages->message(effect, kOfxMessageMessage, "about", "Fake effect %d.%d", 1, 0);
    if (fault("echo-edits") && std::strcmp(name, "gain") == 0)
        g_params->paramSetValue(param(effect, "gain"), 1.25);
    if (std::strcmp(name, "preset") != 0)
        return kOfxStatOK;
    OfxParamSetHandle params;
    g_effects->getParamSet(effect, &params);
    int preset = 0;
    g_params->paramGetValue(param(effect, "preset"), &preset);
    g_params->paramEditBegin(params, "preset");
    if (fault("slow-edit")) // keeps the block open while other threads render
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    g_params->paramSetValue(param(effect, "gain"), preset == 1 ? 1.5 : 1.0);
    if (fault("bad-choice"))
        g_params->paramSetValue(param(effect, "preset"), 5);
    if (!fault("open-edit"))
        g_params->paramEditEnd(params);
    return kOfxStatOK;
}

template <class T>
float load(const unsigned char* p, int c)
{
    T v;
    std::memcpy(&v, p + sizeof(T) * c, sizeof(T));
    if constexpr (sizeof(T) == 1)
        return v / 255.0f;
    else if constexpr (sizeof(T) == 2)
        return v / 65535.0f;
    else
        return v;
}

template <class T>
void store(unsigned char* p, int c, float f)
{
    T v;
    if constexpr (sizeof(T) == 4)
        v = f;
    else {
        const float max = sizeof(T) == 1 ? 255.0f : 65535.0f;
        f = f < 0 ? 0 : f > 1 ? 1 : f;
        v = T(f * max + 0.5f);
    }
    std::memcpy(p + sizeof(T) * c, &v, sizeof(T));
}

template <class T>
void process(const unsigned char* src, int srcRowBytes, const int* srcBounds, unsigned char* dst, int dstRowBytes,
             const int* dstBounds, const int* window, int comps, float gain, bool invert, int y1, int y2)
{
    for (int y = y1; y < y2; ++y)
        for (int x = window[0]; x < window[2]; ++x) {
            const unsigned char* s = src + (long)(y - srcBounds[1]) * srcRowBytes +
                                     (long)(x - srcBounds[0]) * comps * sizeof(T);
            unsigned char* d = dst + (long)(y - dstBounds[1]) * dstRowBytes + (long)(x - dstBounds[0]) * comps * sizeof(T);
            for (int c = 0; c < comps; ++c) {
                float v = load<T>(s, c);
                if (c < 3) {
                    if (invert)
                        v = 1.0f - v;
                    v *= gain;
                }
                store<T>(d, c, v);
            }
        }
}

// Rows split over the host's threads; every thread also fetches its own source image to show
// that the host treats spawned threads as part of the render.
struct Band {
    OfxImageClipHandle sourceClip;
    double time;
    const int* window;
    std::function<void(int y1, int y2)> rows;
    std::atomic<int> failures{0};
};

void bandThread(unsigned int index, unsigned int count, void* arg)
{
    auto* band = static_cast<Band*>(arg);
    unsigned int reported = 99;
    g_threads->multiThreadIndex(&reported);
    if (reported != index || !g_threads->multiThreadIsSpawnedThread())
        ++band->failures;
    OfxPropertySetHandle extra = nullptr;
    if (g_effects->clipGetImage(band->sourceClip, band->time, nullptr, &extra) != kOfxStatOK)
        ++band->failures;
    else
        g_effects->clipReleaseImage(extra);
    const int h = band->window[3] - band->window[1];
    band->rows(band->window[1] + int(h * index / count), band->window[1] + int(h * (index + 1) / count));
}

OfxStatus render(OfxImageEffectHandle effect, OfxPropertySetHandle in)
{
    if (fault("throw"))
        throw std::runtime_error("fake failure");
    if (fault("bad-status"))
        return 42;
    if (fault("hang"))
        std::this_thread::sleep_for(std::chrono::seconds(30));
    double time = 0;
    int window[4];
    g_props->propGetDouble(in, kOfxPropTime, 0, &time);
    g_props->propGetIntN(in, kOfxImageEffectPropRenderWindow, 4, window);
    OfxImageClipHandle sourceClip, outputClip;
    g_effects->clipGetHandle(effect, "Source", &sourceClip, nullptr);
    g_effects->clipGetHandle(effect, fault("clip-typo") ? "output" : "Output", &outputClip, nullptr);
    OfxPropertySetHandle source = nullptr, output = nullptr;
    if (g_effects->clipGetImage(sourceClip, time, nullptr, &source) != kOfxStatOK ||
        g_effects->clipGetImage(outputClip, time, nullptr, &output) != kOfxStatOK) {
        if (source)
            g_effects->clipReleaseImage(source);
        return kOfxStatFailed;
    }
    double gain = 1.0;
    int invert = 0;
    g_params->paramGetValueAtTime(param(effect, "gain"), time, &gain);
    g_params->paramGetValueAtTime(param(effect, "invert"), time, &invert);
    if (fault("set-during-render"))
        g_params->paramSetValue(param(effect, "gain"), 0.5);
    if (fault("read-only-image"))
        g_props->propSetInt(output, kOfxImagePropRowBytes, 0, 0);

    void *srcData, *dstData;
    int srcRowBytes, dstRowBytes, srcBounds[4], dstBounds[4];
    char *depth, *components;
    g_props->propGetPointer(source, kOfxImagePropData, 0, &srcData);
    g_props->propGetPointer(output, kOfxImagePropData, 0, &dstData);
    g_props->propGetInt(source, kOfxImagePropRowBytes, 0, &srcRowBytes);
    g_props->propGetInt(output, kOfxImagePropRowBytes, 0, &dstRowBytes);
    g_props->propGetIntN(source, kOfxImagePropBounds, 4, srcBounds);
    g_props->propGetIntN(output, kOfxImagePropBounds, 4, dstBounds);
    g_props->propGetString(output, kOfxImageEffectPropPixelDepth, 0, &depth);
    g_props->propGetString(output, kOfxImageEffectPropComponents, 0, &components);
    const int comps = std::strcmp(components, kOfxImageComponentRGBA) == 0 ? 4 : 3;
    const auto* s = static_cast<const unsigned char*>(srcData);
    auto* d = static_cast<unsigned char*>(dstData);
    const auto rows = [&](int y1, int y2) {
        if (std::strcmp(depth, kOfxBitDepthByte) == 0)
            process<unsigned char>(s, srcRowBytes, srcBounds, d, dstRowBytes, dstBounds, window, comps, float(gain),
                                   invert, y1, y2);
        else if (std::strcmp(depth, kOfxBitDepthShort) == 0)
            process<unsigned short>(s, srcRowBytes, srcBounds, d, dstRowBytes, dstBounds, window, comps, float(gain),
                                    invert, y1, y2);
        else if (std::strcmp(depth, kOfxBitDepthFloat) == 0)
            process<float>(s, srcRowBytes, srcBounds, d, dstRowBytes, dstBounds, window, comps, float(gain), invert,
                           y1, y2);
    };
    const bool knownDepth = std::strcmp(depth, kOfxBitDepthByte) == 0 || std::strcmp(depth, kOfxBitDepthShort) == 0 ||
                            std::strcmp(depth, kOfxBitDepthFloat) == 0;
    if (!knownDepth)
        gain = -1; // a depth it does not read
    else if (fault("threaded")) {
        Band band{sourceClip, time, window, rows};
        if (g_threads->multiThread(bandThread, 4, &band) != kOfxStatOK || band.failures != 0)
            gain = -1;
    } else
        rows(window[1], window[3]);
    if (std::strcmp(components, kOfxImageComponentRGBA) != 0 && std::strcmp(components, kOfxImageComponentRGB) != 0)
        gain = -1;
    if (fault("write-padding")) // one pixel past the end of the first row
        store<unsigned char>(d + (long)(dstBounds[2] - dstBounds[0]) * comps, 0, 0.0f);
    if (fault("write-source"))
        static_cast<unsigned char*>(srcData)[0] ^= 0xff;
    if (!fault("leak-image"))
        g_effects->clipReleaseImage(source);
    g_effects->clipReleaseImage(output);
    return gain < 0 ? kOfxStatFailed : kOfxStatOK;
}

OfxStatus mainEntry(const char* action, const void* handle, OfxPropertySetHandle in, OfxPropertySetHandle)
{
    auto effect = static_cast<OfxImageEffectHandle>(const_cast<void*>(handle));
    const std::string a = action;
    if (a != kOfxImageEffectActionRender && a != kOfxActionInstanceChanged)
        note(a);
    if (a == kOfxActionLoad) {
        if (const char* which = std::getenv("FAKE_OFX_FAULT")) {
            std::lock_guard lock(g_mutex);
            g_fault = which;
        }
        return kOfxStatOK;
    }
    if (a == kOfxActionDescribe)
        return describe(effect);
    if (a == kOfxImageEffectActionDescribeInContext)
        return describeInContext(effect);
    if (a == kOfxActionInstanceChanged)
        return instanceChanged(effect, in);
    if (a == kOfxImageEffectActionRender)
        return render(effect, in);
    return kOfxStatReplyDefault;
}

OfxPlugin g_plugin = {kOfxImageEffectPluginApi, 1, "com.pelqa.test.fakeeffect", 1, 0, setHost, mainEntry};

} // namespace

extern "C" {

__attribute__((visibility("default"))) int OfxGetNumberOfPlugins()
{
    return 1;
}

__attribute__((visibility("default"))) OfxPlugin* OfxGetPlugin(int nth)
{
    return nth == 0 ? &g_plugin : nullptr;
}

// Test hooks, looked up by the tests through the bundle's symbols.
__attribute__((visibility("default"))) void fakeEffectSetFault(const char* which)
{
    std::lock_guard lock(g_mutex);
    g_fault = which ? which : "";
}

__attribute__((visibility("default"))) const char* fakeEffectLog()
{
    std::lock_guard lock(g_mutex);
    static std::string copy;
    copy = g_log;
    return copy.c_str();
}

} // extern "C"
