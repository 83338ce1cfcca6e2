#pragma once
// The widget gallery of PelqaStyle: one row per kind of widget the style draws, one column per
// look (enabled, disabled, fake-disabled). The gallery tool renders it for review; the
// reference-image test renders single cells of it. GUI thread only.

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QWidget;

namespace Pelqa::Gallery {

enum class CellLook { Enabled, Disabled, FakeDisabled };

struct GalleryRow {
    QString name;
    // A new widget showing this row's elements, without parent.
    std::function<QWidget*()> make;
};

const std::vector<GalleryRow>& galleryRows();
const GalleryRow* findGalleryRow(const QString& name);

// One cell: the row's widget in the given look.
std::unique_ptr<QWidget> makeGalleryCell(const GalleryRow& row, CellLook look);

// Every row in every look, with row and column titles.
std::unique_ptr<QWidget> buildGallery();

} // namespace Pelqa::Gallery
