#pragma once
// What the shared parameter, preset and change tests know of each edition: numbers written out
// here from the editions' own tables and preset files, never read back from the code under test.

#include "engines/artistic/ArtisticEdition.h"
#include "engines/classic/ClassicEdition.h"
#include "engines/draw/DrawEdition.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace EditionTest {

struct GivenRow {
    const char* preset;
    int32_t variant;
    std::vector<int32_t> values; // in the order of rowIds, switches as 1 and 0
};

struct Labelled {
    int32_t id;
    const char* label;
};

struct ArtisticRows {
    using Ui = Pelqa::Artistic::GrafelArtistic_paramsUi;
    using Core = Pelqa::Artistic::Core;
    static constexpr const auto& edition = Pelqa::Artistic::edition;
    static inline const std::string golden = ARTISTIC_TEST_DIR "/description.golden";
    static constexpr int32_t chooser = 31;
    // The ids a chosen preset forces, in the order it forces them: every value id, in id order.
    static inline const std::vector<int32_t> forced{2, 3, 6, 7, 10, 11, 12, 13, 14, 15,
                                                    16, 19, 20, 21, 22, 23, 26, 27, 28, 29};
    static inline const std::vector<int32_t> rowIds = forced;
    // Ids without a range (groups, the chooser, beyond the table), ids without a label, labels.
    static inline const std::vector<int32_t> noRange{-1, 0, 1, 2, 4, 6, 30, 31, 32};
    static inline const std::vector<int32_t> unlabelled{4, 32};
    static inline const std::vector<Labelled> labels{};
    static inline const std::vector<int32_t> notOffered{};
    // A chosen preset forcing the table's defaults on an HD frame says this.
    static constexpr const char* defaultsSay = "id 7\n    value 50\n    force true";

    static constexpr const char* preset = "PELQA Grafelbook [B&W]";
    static constexpr int32_t editId = 12;
    static constexpr int32_t Ui::*editField = &Ui::strokeWidth;

    static constexpr size_t fileElements = 96, fileNames = 32, valuesPerElement = 20, listSize = 33;
    static inline const std::vector<std::pair<std::string, int32_t>> repeatedVariants{};
    // The switch that tells the twins apart, and its value in the "[B&W]" twin.
    static constexpr bool Ui::*twinSwitch = &Ui::blackWhite;
    static constexpr bool switchInBlackWhite = true;
    static inline const std::vector<std::pair<std::string, int32_t>> twinExceptions{};
    static inline const std::vector<GivenRow> given{
        {"PELQA Grafelbook [B&W]", 0, {1, 7, 1, 33, 40, 50, 50, 60, 40, 45, 90, 40, 50, 75, 80, 7, 1, 30, 18, 15}},
        {"PELQA Grafelbook [B&W]", 1, {1, 7, 1, 0, 40, 50, 50, 60, 40, 45, 90, 40, 50, 75, 80, 7, 1, 30, 8, 15}},
        {"PELQA Grafelbook [B&W]", 2, {1, 4, 1, 0, 80, 25, 50, 20, 60, 45, 90, 40, 25, 75, 40, 7, 1, 30, 4, 15}},
        {"PELQA Natural [Color]", 0, {1, 1, 0, 33, 40, 80, 50, 60, 40, 45, 90, 50, 55, 50, 80, 9, 1, 50, 25, 7}},
        {"PELQA Natural [Color]", 2, {1, 1, 0, 0, 80, 40, 50, 20, 60, 45, 90, 50, 27, 50, 40, 9, 1, 50, 7, 7}},
        {"PELQA Charcoal [Color]", 0, {1, 2, 0, 33, 42, 150, 27, 46, 84, 45, 85, 26, 25, 73, 16, 18, 1, 25, 13, 40}},
    };
    // The preset file's control type number of each row kind, and its Param count.
    static inline const std::vector<std::pair<Pelqa::Params::RowKind, int>> controlTypes{
        {Pelqa::Params::RowKind::Angle, 3}, {Pelqa::Params::RowKind::Checkbox, 4},
        {Pelqa::Params::RowKind::Slider, 8}, {Pelqa::Params::RowKind::StartGroup, 11},
        {Pelqa::Params::RowKind::EndGroup, 12}};
    static constexpr int fileParams = 96 * 30;
};

struct ClassicRows {
    using Ui = Pelqa::Classic::GrafelClassic_paramsUi;
    using Core = Pelqa::Classic::Core;
    static constexpr const auto& edition = Pelqa::Classic::edition;
    static inline const std::string golden = CLASSIC_TEST_DIR "/description.golden";
    static constexpr int32_t chooser = 27;
    // The simplicity first, then the block's own field order.
    static inline const std::vector<int32_t> forced{18, 7, 8, 10, 9, 11, 12, 13, 15, 16,
                                                    14, 17, 2, 3, 4, 22, 23, 24, 25};
    // The block's own field order.
    static inline const std::vector<int32_t> rowIds{7, 8, 10, 9, 11, 12, 13, 15, 16, 14,
                                                    17, 18, 2, 3, 4, 22, 23, 24, 25};
    static inline const std::vector<int32_t> noRange{-1, 0, 1, 2, 5, 6, 15, 19, 20, 22, 26, 27, 28};
    static inline const std::vector<int32_t> unlabelled{5, 28};
    // Id 20 is named, though never offered.
    static inline const std::vector<Labelled> labels{{20, "Posterize Time"}, {27, "Preset"}};
    static inline const std::vector<int32_t> notOffered{20};
    static constexpr const char* defaultsSay = "param\n{\n    id 18\n    value 0\n    force true\n}\n";

    static constexpr const char* preset = "PELQA Academic [B&W]";
    static constexpr int32_t editId = 8;
    static constexpr int32_t Ui::*editField = &Ui::lightness;

    static constexpr size_t fileElements = 97, fileNames = 32, valuesPerElement = 19, listSize = 33;
    // The file repeats one SD element; the repeat is read last and wins.
    static inline const std::vector<std::pair<std::string, int32_t>> repeatedVariants{
        {"PELQA Blurred Vision [Color]", 2}};
    static constexpr bool Ui::*twinSwitch = &Ui::colored;
    static constexpr bool switchInBlackWhite = false;
    // That repeated element draws uncoloured, with values of its own.
    static inline const std::vector<std::pair<std::string, int32_t>> twinExceptions{
        {"PELQA Blurred Vision [Color]", 2}};
    static inline const std::vector<GivenRow> given{
        {"PELQA Academic [B&W]", 0, {45, 14, 10, 55, 70, 35, 25, 0, 10, 65, 90, 57, 1, 4, 1, 1, 21, 14, 20}},
        {"PELQA Academic [B&W]", 1, {45, 15, 10, 50, 60, 40, 25, 0, 10, 60, 90, 12, 1, 4, 1, 1, 21, 8, 20}},
        {"PELQA Academic [B&W]", 2, {45, 12, 10, 50, 55, 55, 25, 0, 10, 75, 90, 0, 1, 4, 1, 1, 21, 4, 10}},
        // The colour twin differs in "Colored" only.
        {"PELQA Academic [Color]", 0, {45, 14, 10, 55, 70, 35, 25, 1, 10, 65, 90, 57, 1, 4, 1, 1, 21, 14, 20}},
    };
};

struct DrawRows {
    using Ui = Pelqa::Draw::GrafelDraw_paramsUi;
    using Core = Pelqa::Draw::Core;
    static constexpr const auto& edition = Pelqa::Draw::edition;
    static inline const std::string golden = DRAW_TEST_DIR "/description.golden";
    static constexpr int32_t chooser = 28;
    static inline const std::vector<int32_t> forced{5, 2, 6, 9, 10, 11, 14, 17, 18, 19, 20, 23, 24, 25, 26};
    static inline const std::vector<int32_t> rowIds = forced;
    static inline const std::vector<int32_t> noRange{-1, 0, 1, 3, 5, 23, 27, 28, 29};
    static inline const std::vector<int32_t> unlabelled{0, 3, 7, 12, 15, 21, 27, 29};
    // The post-processing labels are shared with the Classic edition's translations.
    static inline const std::vector<Labelled> labels{
        {22, "PostProcessing Group"}, {14, "Level of Details"}, {28, "Preset"}};
    static inline const std::vector<int32_t> notOffered{};
    static constexpr const char* defaultsSay =
        "param\n{\n    id 5\n    value true\n    force true\n}\nparam\n{\n    id 2\n";

    static constexpr const char* preset = "PELQA Natural [B&W]";
    static constexpr int32_t editId = 6;
    static constexpr int32_t Ui::*editField = &Ui::width;

    static constexpr size_t fileElements = 60, fileNames = 20, valuesPerElement = 15, listSize = 21;
    static inline const std::vector<std::pair<std::string, int32_t>> repeatedVariants{};
    static constexpr bool Ui::*twinSwitch = &Ui::blackWhite;
    static constexpr bool switchInBlackWhite = true;
    static inline const std::vector<std::pair<std::string, int32_t>> twinExceptions{};
    static inline const std::vector<GivenRow> given{
        {"PELQA Accents [B&W]", 0, {1, 50, 100, 80, 32, 50, 40, 42, 40, 20, 70, 1, 36, 20, 6}},
        {"PELQA Accents [B&W]", 1, {1, 50, 86, 80, 16, 50, 40, 32, 40, 20, 70, 1, 36, 10, 6}},
        {"PELQA Accents [B&W]", 2, {1, 50, 17, 80, 8, 50, 40, 32, 40, 20, 70, 1, 36, 5, 6}},
        {"PELQA Natural [B&W]", 0, {1, 50, 100, 50, 100, 50, 50, 60, 7, 30, 40, 1, 50, 16, 10}},
        {"PELQA Natural [B&W]", 1, {1, 50, 50, 50, 50, 50, 50, 50, 7, 30, 40, 1, 50, 8, 10}},
        {"PELQA Natural [B&W]", 2, {1, 50, 10, 50, 25, 50, 50, 30, 7, 30, 40, 1, 50, 4, 10}},
    };
    static inline const std::vector<std::pair<Pelqa::Params::RowKind, int>> controlTypes{
        {Pelqa::Params::RowKind::Checkbox, 4}, {Pelqa::Params::RowKind::Slider, 8},
        {Pelqa::Params::RowKind::StartGroup, 11}, {Pelqa::Params::RowKind::EndGroup, 12}};
    static constexpr int fileParams = 60 * 27;
};

} // namespace EditionTest
