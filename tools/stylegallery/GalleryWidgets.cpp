/*
 * Builds the style gallery from a fixed table of rows, each pairing a title with a factory that
 * makes a fresh, parentless widget set to a known state. makeGalleryCell wraps one factory's
 * widget in a cell of a given look, and buildGallery lays every row out in a grid with a title row
 * and a title column. Icons come from whatever application style is installed when a factory runs,
 * so the style must be set before building. fitToSizeHint, tabPaneRect and rowsBelowSizeHint then
 * size a built gallery or inspect it.
 */
#include "tools/stylegallery/GalleryWidgets.h"

#include "styles/FakeDisabled.h"
#include "styles/oldstyle/PelqaOldStyle.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSizeGrip>
#include <QSlider>
#include <QSpinBox>
#include <QSplitter>
#include <QStyle>
#include <QStyleOption>
#include <QTabWidget>
#include <QToolBar>
#include <QToolBox>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace Pelqa::Gallery {
namespace {

// Makes a new parentless box with 4-pixel margins; adding each widget to the box's layout
// reparents it, so the box owns everything passed in.
QWidget* row(std::initializer_list<QWidget*> widgets, bool vertical = false)
{
    auto* box = new QWidget;
    QBoxLayout* layout = vertical ? static_cast<QBoxLayout*>(new QVBoxLayout(box))
                                  : static_cast<QBoxLayout*>(new QHBoxLayout(box));
    layout->setContentsMargins(4, 4, 4, 4);
    for (QWidget* w : widgets)
        layout->addWidget(w);
    return box;
}

// Asked of the application style at build time, so a gallery built after a style change shows the
// new style's icon.
QIcon infoIcon()
{
    return QApplication::style()->standardIcon(QStyle::SP_MessageBoxInformation);
}

QToolButton* shapedToolButton(const char* shape, const QString& text, bool withIcon,
                              Qt::ToolButtonStyle buttonStyle)
{
    auto* button = new QToolButton;
    // Stored as a QString dynamic property so a style can read the shape by name; the icon and its
    // 24 x 24 size are set only when withIcon is true.
    button->setProperty("pelqaShape", QString::fromLatin1(shape));
    button->setText(text);
    if (withIcon) {
        button->setIcon(infoIcon());
        button->setIconSize(QSize(24, 24));
    }
    button->setToolButtonStyle(buttonStyle);
    return button;
}

QCheckBox* checkBox(const QString& text, Qt::CheckState state)
{
    auto* box = new QCheckBox(text);
    // Only the partial box is made tristate; the off and on boxes stay ordinary two-state check
    // boxes.
    box->setTristate(state == Qt::PartiallyChecked);
    box->setCheckState(state);
    return box;
}

QRadioButton* radio(const QString& text, bool on)
{
    auto* button = new QRadioButton(text);
    button->setChecked(on);
    return button;
}

QSlider* slider(Qt::Orientation orientation, QSlider::TickPosition ticks)
{
    auto* s = new QSlider(orientation);
    // Range 0 to 10 with ticks every 5 puts ticks at 0, 5 and 10 when they are shown, and the
    // handle sits at 4, off any tick.
    s->setRange(0, 10);
    s->setValue(4);
    s->setTickInterval(5);
    s->setTickPosition(ticks);
    // Only vertical sliders get a fixed height (90); horizontal ones take their width from the
    // layout.
    if (orientation == Qt::Vertical)
        s->setFixedHeight(90);
    return s;
}

QProgressBar* progress(int value, bool busy, bool text)
{
    auto* bar = new QProgressBar;
    // A 0 to 0 range turns the bar into Qt's busy indicator, so value is ignored in that case.
    if (busy)
        bar->setRange(0, 0);
    else
        bar->setValue(value);
    bar->setTextVisible(text);
    return bar;
}

QScrollBar* scrollBar(const char* shape, Qt::Orientation orientation = Qt::Horizontal)
{
    auto* bar = new QScrollBar(orientation);
    // An empty shape name still sets the property, to an empty string.
    bar->setProperty("pelqaShape", QString::fromLatin1(shape));
    bar->setRange(0, 100);
    bar->setPageStep(30);
    bar->setValue(40);
    // Horizontal bars only get a minimum width of 140; vertical ones are fixed at 90 high,
    // matching the vertical slider.
    if (orientation == Qt::Horizontal)
        bar->setMinimumWidth(140);
    else
        bar->setFixedHeight(90);
    return bar;
}

QWidget* frames()
{
    auto* box = new QFrame;
    box->setFrameShape(QFrame::Box);
    box->setFrameShadow(QFrame::Sunken);
    box->setFixedSize(30, 20);
    auto* panel = new QFrame;
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Raised);
    panel->setFixedSize(30, 20);
    auto* styled = new QFrame;
    styled->setFrameShape(QFrame::StyledPanel);
    styled->setFrameShadow(QFrame::Plain);
    styled->setFixedSize(30, 20);
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setFixedWidth(30);
    return row({box, panel, styled, line});
}

QWidget* menuRow()
{
    // A menu shown inside the cell rather than as a popup.
    auto* menu = new QMenu;
    // Replacing the window flags with Qt::Widget drops the popup type, so the layout can place and
    // size the menu like any child.
    menu->setWindowFlags(Qt::Widget);
    menu->addAction(infoIcon(), QStringLiteral("With icon"));
    auto* check = menu->addAction(QStringLiteral("Checked\tCtrl+K"));
    check->setCheckable(true);
    check->setChecked(true);
    menu->addSection(QStringLiteral("Section"));
    // Adding an empty sub-menu by title is enough to make the menu draw a sub-menu item with its
    // arrow.
    menu->addMenu(QStringLiteral("Sub-menu"));
    return menu;
}

// A tab widget that tells where it draws its pane, as QTabWidget asks its style for it.
class PaneTabWidget : public QTabWidget {
public:
    // initStyleOption is protected in QTabWidget, which is why this subclass exists: it fills the
    // same option the widget paints with and asks the widget's own style for the pane rectangle.
    QRect paneRect() const
    {
        QStyleOptionTabWidgetFrame option;
        initStyleOption(&option);
        return style()->subElementRect(QStyle::SE_TabWidgetTabPane, &option, this);
    }
};

QWidget* tabs(QTabWidget::TabShape shape)
{
    // Built as PaneTabWidget so that tabPaneRect can recognise it later by dynamic_cast.
    auto* tabs = new PaneTabWidget;
    tabs->setTabShape(shape);
    tabs->setProperty("ActiveTabColor", QColor(250, 250, 250));
    tabs->addTab(new QLabel(QStringLiteral("Page")), QStringLiteral("First"));
    tabs->addTab(new QLabel(QStringLiteral("Page")), QStringLiteral("Second"));
    tabs->setFixedSize(200, 70);
    return tabs;
}

QWidget* tree()
{
    auto* tree = new QTreeWidget;
    tree->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Value")});
    auto* parent = new QTreeWidgetItem(tree, {QStringLiteral("Parent"), QStringLiteral("1")});
    new QTreeWidgetItem(parent, {QStringLiteral("Child"), QStringLiteral("2")});
    new QTreeWidgetItem(tree, {QStringLiteral("Closed"), QStringLiteral("3")});
    // topLevelItem(1) is "Closed" (index 0 is "Parent"); giving it a child that is never expanded
    // makes it draw a collapsed branch indicator while "Hidden" stays out of view.
    new QTreeWidgetItem(tree->topLevelItem(1), {QStringLiteral("Hidden")});
    // Only "Parent" is expanded, so the tree shows both an open and a closed branch.
    tree->expandItem(parent);
    tree->setFixedSize(200, 100);
    return tree;
}

QWidget* toolBar()
{
    auto* bar = new QToolBar;
    bar->addAction(infoIcon(), QStringLiteral("Info"));
    bar->addSeparator();
    bar->addAction(QStringLiteral("Text"));
    return bar;
}

QWidget* splitterAndGrip()
{
    auto* splitter = new QSplitter;
    splitter->addWidget(new QLabel(QStringLiteral("Left")));
    splitter->addWidget(new QLabel(QStringLiteral("Right")));
    // A 9-pixel handle makes the splitter handle wide enough to show its drawing.
    splitter->setHandleWidth(9);
    auto* holder = new QWidget;
    holder->setFixedSize(30, 30);
    auto* grip = new QSizeGrip(holder);
    // The holder has no layout, so the grip is placed by hand in the bottom-right corner: for a
    // grip hint of w x h it lands at (30 - w, 30 - h).
    grip->move(holder->width() - grip->sizeHint().width(), holder->height() - grip->sizeHint().height());
    return row({splitter, holder});
}

QWidget* toolBox()
{
    auto* box = new QToolBox;
    box->addItem(new QLabel(QStringLiteral("Inside")), QStringLiteral("First"));
    box->addItem(new QLabel(QStringLiteral("Inside")), QStringLiteral("Second"));
    box->setFixedSize(160, 110);
    return box;
}

QWidget* groupBox()
{
    auto* group = new QGroupBox(QStringLiteral("Group"));
    // A checkable group box draws a check box in its title, checked by default.
    group->setCheckable(true);
    auto* layout = new QVBoxLayout(group);
    layout->addWidget(new QLabel(QStringLiteral("Label")));
    auto* flat = new QGroupBox(QStringLiteral("Flat"));
    flat->setFlat(true);
    (new QVBoxLayout(flat))->addWidget(new QLabel(QStringLiteral("Label")));
    return row({group, flat});
}

QComboBox* combo(bool withItems)
{
    auto* box = new QComboBox;
    // Without items the combo box shows an empty current text, which is what the "Empty combo box"
    // row renders.
    if (withItems)
        box->addItems({QStringLiteral("English"), QStringLiteral("Deutsch")});
    box->setMinimumWidth(90);
    return box;
}

// Widgets with the drawing variants the modern look reads from widget properties; the first
// row holds no text, so its pixels depend on the style alone.
QFrame* shapedFrame(const char* shape, QFrame::Shape frameShape, QFrame::Shadow shadow)
{
    auto* frame = new QFrame;
    frame->setProperty("pelqaShape", QString::fromLatin1(shape));
    frame->setFrameShape(frameShape);
    frame->setFrameShadow(shadow);
    frame->setFixedSize(30, 20);
    return frame;
}

QWidget* modernFrames()
{
    // Both scroll bars carry only dynamic border properties beyond ordinary settings; the vertical
    // one keeps value 0, so its handle sits at the top.
    auto* noDown = new QScrollBar(Qt::Horizontal);
    noDown->setProperty("noDownBorder", true);
    noDown->setRange(0, 100);
    noDown->setPageStep(30);
    noDown->setValue(60);
    noDown->setFixedWidth(80);
    auto* noSides = new QScrollBar(Qt::Vertical);
    noSides->setProperty("noScrollLeftBorder", true);
    noSides->setProperty("noScrollRightBorder", true);
    noSides->setRange(0, 100);
    noSides->setPageStep(50);
    noSides->setFixedHeight(40);
    return row({shapedFrame("RoundedFill", QFrame::StyledPanel, QFrame::Raised),
                shapedFrame("RoundedBox", QFrame::Panel, QFrame::Sunken),
                shapedFrame("RoundedFillBack", QFrame::StyledPanel, QFrame::Plain), noDown, noSides});
}

// A slider drawn by the kit's old look, whatever the application style: the style belongs to the
// slider and goes with it.
QWidget* oldStyleSlider()
{
    auto* oldSlider = slider(Qt::Horizontal, QSlider::NoTicks);
    auto* style = new Style::PelqaOldStyle;
    // QWidget::setStyle does not take ownership of the style, so parenting it to the slider is
    // what deletes it along with the slider.
    style->setParent(oldSlider);
    oldSlider->setStyle(style);
    oldSlider->setMinimumWidth(120);
    return row({oldSlider});
}

QWidget* modernEdits()
{
    auto* edit = new QLineEdit(QStringLiteral("Rounded"));
    // Each widget here differs from a plain one only by the dynamic property it carries.
    edit->setProperty("qlineEditModernStyle", true);
    edit->setMaximumWidth(90);
    auto* square = new QPushButton(QStringLiteral("Square"));
    square->setProperty("RectangularPushButton", true);
    return row({edit, square});
}

QWidget* modernBoxes()
{
    auto* arrow = new QSpinBox;
    arrow->setProperty("SpinBoxDownArrow", true);
    // The spin box hides Qt's own up and down buttons, leaving the drawing to whatever the
    // SpinBoxDownArrow property selects in the style.
    arrow->setButtonSymbols(QAbstractSpinBox::NoButtons);
    arrow->setValue(7);
    auto* left = new QComboBox;
    left->setProperty("leftTextAlign", true);
    left->addItem(QStringLiteral("Left"));
    left->setMinimumWidth(80);
    auto* placeholder = new QComboBox;
    // Set by name as a dynamic property, spelled with a capital P, on a combo box with no items.
    placeholder->setProperty("PlaceholderText", QStringLiteral("Choose"));
    placeholder->setMinimumWidth(80);
    return row({arrow, left, placeholder});
}

} // namespace

QStringList galleryStyles()
{
    // The first name is the default for the gallery tool and the one it names its files without a
    // prefix.
    return {QStringLiteral("PelqaStyle"), QStringLiteral("ModernStyle"), QStringLiteral("ModernGray")};
}

const std::vector<GalleryRow>& galleryRows()
{
    // Built once on first call (a function-local static, initialised once); the table holds
    // factories, so every cell made from it gets new widgets, and the vector's order is the
    // gallery's row order.
    static const std::vector<GalleryRow> rows = {
        {QStringLiteral("Push buttons"), [] {
             auto* flat = new QPushButton(QStringLiteral("Flat"));
             flat->setFlat(true);
             auto* wrap = new QPushButton(QStringLiteral("Wrapped text"));
             wrap->setProperty("pelqaShape", QStringLiteral("PushWrapText"));
             return row({new QPushButton(QStringLiteral("Push")), flat, wrap});
         }},
        {QStringLiteral("About box buttons"), [] {
             return row({shapedToolButton("None", QStringLiteral("Link"), false, Qt::ToolButtonTextOnly),
                         shapedToolButton("None", QString(), true, Qt::ToolButtonIconOnly),
                         shapedToolButton("AboutButton", QStringLiteral("About"), true, Qt::ToolButtonTextUnderIcon)});
         }},
        {QStringLiteral("Tool buttons"), [] {
             auto* menu = shapedToolButton("ToolButton", QStringLiteral("Menu"), true, Qt::ToolButtonIconOnly);
             menu->setPopupMode(QToolButton::MenuButtonPopup);
             // The menu is parented to the button so it is deleted with it; MenuButtonPopup makes
             // the button draw its separate arrow part.
             menu->setMenu(new QMenu(menu));
             auto* on = shapedToolButton("ToolType", QString(), true, Qt::ToolButtonIconOnly);
             on->setCheckable(true);
             on->setChecked(true);
             auto* plain = new QToolButton;
             plain->setIcon(infoIcon());
             return row({menu, on, plain});
         }},
        {QStringLiteral("Check boxes"), [] {
             return row({checkBox(QStringLiteral("Off"), Qt::Unchecked), checkBox(QStringLiteral("On"), Qt::Checked),
                         checkBox(QStringLiteral("Partial"), Qt::PartiallyChecked)});
         }},
        {QStringLiteral("Radio buttons"), [] {
             // Both radio buttons share one parent, so Qt's auto-exclusivity keeps exactly the
             // "On" one checked.
             auto* group = new QWidget;
             auto* layout = new QHBoxLayout(group);
             layout->setContentsMargins(4, 4, 4, 4);
             layout->addWidget(radio(QStringLiteral("On"), true));
             layout->addWidget(radio(QStringLiteral("Off"), false));
             return group;
         }},
        {QStringLiteral("Indicators"), [] {
             // Text-free: the pixels depend on the style only, not on the fonts.
             auto* exclusive = new QWidget;
             // The text-free radio buttons get their own zero-margin parent so they form an
             // exclusive pair apart from the check boxes beside them.
             auto* layout = new QHBoxLayout(exclusive);
             layout->setContentsMargins(0, 0, 0, 0);
             layout->addWidget(radio(QString(), true));
             layout->addWidget(radio(QString(), false));
             return row({checkBox(QString(), Qt::Unchecked), checkBox(QString(), Qt::Checked),
                         checkBox(QString(), Qt::PartiallyChecked), exclusive});
         }},
        {QStringLiteral("Combo and spin boxes"), [] {
             auto* spin = new QSpinBox;
             spin->setValue(42);
             return row({combo(true), spin, new QLineEdit(QStringLiteral("Line edit"))});
         }},
        {QStringLiteral("Empty combo box"), [] { return row({combo(false)}); }},
        {QStringLiteral("Sliders"), [] {
             return row({slider(Qt::Horizontal, QSlider::TicksAbove), slider(Qt::Horizontal, QSlider::NoTicks),
                         slider(Qt::Vertical, QSlider::TicksBothSides)});
         }},
        {QStringLiteral("Progress bars"), [] {
             // Passing true stacks the labelled 60 % bar above the busy one.
             return row({progress(60, false, true), progress(0, true, false)}, true);
         }},
        {QStringLiteral("Plain progress"), [] { return row({progress(50, false, false)}); }},
        {QStringLiteral("Scroll bars"), [] {
             // A nested row stacks the three horizontal shapes vertically and sets the vertical
             // bar beside them.
             return row({row({scrollBar(""), scrollBar("ScrollMidi"), scrollBar("ScrollMini")}, true),
                         scrollBar("", Qt::Vertical)});
         }},
        {QStringLiteral("Group boxes"), groupBox},
        {QStringLiteral("Triangular tabs"), [] { return tabs(QTabWidget::Triangular); }},
        {QStringLiteral("Rounded tabs"), [] { return tabs(QTabWidget::Rounded); }},
        {QStringLiteral("Menu"), menuRow},
        {QStringLiteral("Tree and header"), tree},
        {QStringLiteral("Tool bar"), toolBar},
        {QStringLiteral("Splitter and size grip"), splitterAndGrip},
        {QStringLiteral("Tool box"), toolBox},
        {QStringLiteral("Frames"), frames},
        {QStringLiteral("Old-style slider"), oldStyleSlider},
        {QStringLiteral("Modern frames"), modernFrames},
        {QStringLiteral("Modern edits"), modernEdits},
        {QStringLiteral("Modern boxes"), modernBoxes},
    };
    return rows;
}

const GalleryRow* findGalleryRow(const QString& name)
{
    // Linear search by exact name; the pointer returned points into the static table and stays
    // valid for the program's life, and an unknown name gives nullptr.
    for (const GalleryRow& r : galleryRows())
        if (r.name == name)
            return &r;
    return nullptr;
}

std::unique_ptr<QWidget> makeGalleryCell(const GalleryRow& galleryRow, CellLook look)
{
    // The row's widget is reparented into the cell's layout with 2-pixel margins, so the cell owns
    // it.
    auto cell = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(cell.get());
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(galleryRow.make());
    // Disabled and FakeDisabled both disable the cell; FakeDisabled additionally marks it through
    // setFakeDisabled.
    if (look != CellLook::Enabled)
        cell->setEnabled(false);
    if (look == CellLook::FakeDisabled)
        Style::setFakeDisabled(cell.get(), 1, true);
    return cell;
}

std::unique_ptr<QWidget> buildGallery()
{
    auto gallery = std::make_unique<QWidget>();
    // The window title takes the installed style's object name, so the style must be applied
    // before the gallery is built.
    gallery->setWindowTitle(QStringLiteral("%1 gallery").arg(QApplication::style()->objectName()));
    auto* grid = new QGridLayout(gallery.get());
    grid->setContentsMargins(12, 12, 12, 12);
    grid->setSpacing(6);
    const QString looks[] = {QStringLiteral("Enabled"), QStringLiteral("Disabled"), QStringLiteral("Fake-disabled")};
    // Look titles go in row 0, columns 1 to 3; column 0 is left for row titles.
    for (int column = 0; column < 3; ++column)
        grid->addWidget(new QLabel(QStringLiteral("<b>%1</b>").arg(looks[column])), 0, column + 1);
    int line = 1;
    for (const GalleryRow& galleryRow : galleryRows()) {
        grid->addWidget(new QLabel(galleryRow.name), line, 0);
        for (int column = 0; column < 3; ++column)
            grid->addWidget(makeGalleryCell(galleryRow, static_cast<CellLook>(column)).release(), line, column + 1);
        ++line;
    }
    return gallery;
}

} // namespace Pelqa::Gallery

namespace Pelqa::Gallery {

void fitToSizeHint(QWidget& window)
{
    // adjustSize() would cap the window at two thirds of the screen and squeeze the rows.
    window.ensurePolished();
    if (window.layout())
        window.layout()->activate();
    // The layout is activated before reading the size hint so it reflects every row, and again
    // after resizing so the children get their geometry at the new size before painting.
    window.resize(window.sizeHint());
    if (window.layout())
        window.layout()->activate();
}

QRect tabPaneRect(const QWidget* tabWidget)
{
    // A null pointer or any widget that is not a gallery tab widget fails the cast and yields an
    // empty rectangle.
    const auto* tabs = dynamic_cast<const PaneTabWidget*>(tabWidget);
    return tabs ? tabs->paneRect() : QRect();
}

QStringList rowsBelowSizeHint(const QWidget& gallery)
{
    QStringList squeezed;
    const auto* grid = qobject_cast<const QGridLayout*>(gallery.layout());
    // A gallery without a grid layout, including one with no layout at all, gives an empty list.
    if (!grid)
        return squeezed;
    // Row 0 holds the look titles and is skipped; a row with no title label is named by its number
    // instead.
    for (int line = 1; line < grid->rowCount(); ++line) {
        QLayoutItem* label = grid->itemAtPosition(line, 0);
        const auto* title = label ? qobject_cast<const QLabel*>(label->widget()) : nullptr;
        const QString name = title ? title->text() : QString::number(line);
        for (int column = 1; column < grid->columnCount(); ++column) {
            QLayoutItem* item = grid->itemAtPosition(line, column);
            const QWidget* cell = item ? item->widget() : nullptr;
            if (!cell)
                continue;
            // A cell counts as squeezed when it is narrower or lower than the larger of its size
            // hint and minimum size hint: a cell 80 pixels high whose hint asks for 90 names its
            // row.
            const QSize hint = cell->sizeHint().expandedTo(cell->minimumSizeHint());
            if (cell->height() < hint.height() || cell->width() < hint.width()) {
                squeezed << name;
                // One squeezed cell is enough, so each row is listed at most once.
                break;
            }
        }
    }
    return squeezed;
}

} // namespace Pelqa::Gallery
