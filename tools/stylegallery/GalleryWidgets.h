#pragma once
// The widget gallery of the kit's styles: one row per kind of widget the style draws, one column per
// look (enabled, disabled, fake-disabled). The gallery tool renders it for review; the
// reference-image test renders single cells of it. GUI thread only.

#include <QRect>
#include <QString>
#include <QStringList>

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

// The styles the gallery is made for, by the names createStyle takes: PelqaStyle and the modern
// look in its two colourings.
QStringList galleryStyles();

const std::vector<GalleryRow>& galleryRows();
const GalleryRow* findGalleryRow(const QString& name);

// One cell: the row's widget in the given look.
std::unique_ptr<QWidget> makeGalleryCell(const GalleryRow& row, CellLook look);

// Every row in every look, with row and column titles, drawn by the installed style.
std::unique_ptr<QWidget> buildGallery();

// Sizes a window to its layout's size hint, whatever the screen (large scales need a window
// taller than the screen).
void fitToSizeHint(QWidget& window);

// The gallery's rows with a cell smaller than it asks for: squeezed, drawn wrong.
QStringList rowsBelowSizeHint(const QWidget& gallery);

// Where a tab widget of the gallery draws its pane (the tab-widget frame), in its own
// coordinates; an empty rectangle for any other widget.
QRect tabPaneRect(const QWidget* tabWidget);

} // namespace Pelqa::Gallery
