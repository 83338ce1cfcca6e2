#pragma once
// An edition as one declaration: its parameter table, its built-in preset file, how a frame's
// values become the engine's record, and how that record draws the frame. The child core turns
// the declaration into the handlers the dispatcher calls, the same way for every edition:
//
//     inline constexpr Child::Edition<MyUi, MyCalc> edition{
//         &paramTable, ":/presets/builtin.mine", &frameCalc, &drawFrame};
//
// and the edition's child program names the object once (pelqa_add_child_program in
// child/CMakeLists.txt). Everything else (description, preset list, change answers, preset
// substitution at render time, the render boundary) is EditionCore's.

#include "channel/Message.h"
#include "child/EditionHandlers.h"
#include "child/RenderBoundary.h"
#include "child/Reply.h"
#include "engines/common/params/EditionParams.h"
#include "engines/common/params/ParamValues.h"
#include "resources/PelqaResources.h"

#include <QString>

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

namespace Pelqa::Child {

template <class Ui, class Calc>
struct Edition {
    using UiBlock = Ui;
    using CalcRecord = Calc;
    // The parameter table: ids, labels, ranges, defaults and the UI block fields they fill.
    const Params::ParamTable<Ui>& (*paramTable)();
    // The Qt resource path of the built-in preset file.
    const char* presetFile;
    // The engine record of one frame drawn with the UI values ui (size, sampling and time from
    // the request header).
    Calc (*calc)(const Ui& ui, const VRPC::RenderRequestHeader& request);
    // Draws the frame with the record into out (the frame's size, rows outStride bytes apart);
    // must write every pixel and may throw.
    void (*draw)(const RenderFrame& frame, const Calc& calc, uint8_t* out, int32_t outStride);
};

// The handlers of the edition object *E (a constant Edition<Ui, Calc>).
template <const auto* E>
struct EditionCore {
    using Ui = typename std::remove_cvref_t<decltype(*E)>::UiBlock;
    using Preset = Params::Preset<Ui>;

    // The process-wide preset list: "Default" first, then the file's presets sorted by name.
    // A function-local static: C++ runs its initialisation once and makes concurrent first
    // callers (the receiver thread and render threads) wait for it; read-only afterwards.
    static const std::vector<Preset>& presetList()
    {
        static const std::vector<Preset> list = [] {
            Resources::initPresets();
            return Params::buildPresetList(E->paramTable(), QString::fromLatin1(E->presetFile));
        }();
        return list;
    }

    // The parameter description text.
    static std::string description() { return Params::descriptionText(E->paramTable(), presetList()); }

    // Sends the description as S2M_ParamStr answering waiter.
    static void onParamsSetup(uint64_t waiter) { sendReply(VRPC::S2M_ParamStr, waiter, description()); }

    // The change text answering a change of id (the preset chooser forces the chosen preset's
    // values for the size class; any other change re-selects the matching preset or "Custom").
    static std::string onParamChanged(int32_t id, const std::string& values, int32_t resolutionClass)
    {
        return Params::paramChangeText(E->paramTable(), presetList(), id, values, resolutionClass);
    }

    // The values a frame is drawn with: those of the values text, or, when the host kind is 0
    // and a built-in preset is chosen, that preset's variant for the frame's size class.
    static Ui renderParams(const Params::Tree& values, int32_t width, int32_t height, int32_t hostKind)
    {
        return Params::renderParamsUi(E->paramTable(), presetList(), values, width, height, hostKind);
    }

    // Draws one frame of a render request (a RenderDraw). Throws on failure.
    static void vrpc_renderer(const RenderFrame& frame, const Params::Tree& values, int32_t hostKind,
                              uint8_t* out, int32_t outStride)
    {
        const VRPC::RenderRequestHeader& h = frame.header;
        E->draw(frame, E->calc(renderParams(values, h.width, h.height, hostKind), h), out, outStride);
    }

    static const EditionHandlers& handlers()
    {
        static const EditionHandlers table{&onParamsSetup, &onParamChanged, &Params::onUpdateUI, &vrpc_renderer};
        return table;
    }
};

} // namespace Pelqa::Child
