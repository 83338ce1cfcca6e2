#include "styles/spinbox/PelqaSpinBox.h"

#include <QDoubleSpinBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QSpinBox>

namespace Pelqa::GUI {

SpinBoxWrapper::SpinBoxWrapper(QAbstractSpinBox* box, QWidget* parent) : QWidget(parent), m_box(box)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(box);
    setFocusProxy(box);
    setSizePolicy(box->sizePolicy());
    // The text field takes the double clicks, so that is where they are watched.
    if (auto* edit = box->findChild<QLineEdit*>())
        edit->installEventFilter(this);
}

SpinBoxWrapper::~SpinBoxWrapper()
{
    // The inner box outlives this part of the wrapper (QWidget deletes its children later), and
    // a focused box reports editingFinished while it goes: nothing of it may reach a wrapper
    // that is half gone.
    if (m_box)
        m_box->disconnect(this);
}

QAbstractSpinBox::ButtonSymbols SpinBoxWrapper::buttonSymbols() const
{
    return m_box ? m_box->buttonSymbols() : QAbstractSpinBox::UpDownArrows;
}

void SpinBoxWrapper::setButtonSymbols(QAbstractSpinBox::ButtonSymbols symbols)
{
    if (m_box)
        m_box->setButtonSymbols(symbols);
}

bool SpinBoxWrapper::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick)
        emit showPopup();
    return QWidget::eventFilter(watched, event);
}

// TypedSpinBox

template <typename Box, typename Value>
TypedSpinBox<Box, Value>::TypedSpinBox(QWidget* parent) : SpinBoxWrapper(new Box, parent)
{
    m_lastValue = m_finalizedValue = box()->value();
}

template <typename Box, typename Value>
Box* TypedSpinBox<Box, Value>::box() const
{
    return static_cast<Box*>(m_box.data());
}

template <typename Box, typename Value>
template <typename Changed, typename Settled>
void TypedSpinBox<Box, Value>::report(Changed changed, Settled settled)
{
    connect(box(), qOverload<Value>(&Box::valueChanged), this, [this, changed](Value v) {
        m_lastValue = v;
        changed(v);
    });
    connect(box(), &QAbstractSpinBox::editingFinished, this, [this, settled] {
        if (m_lastValue == m_finalizedValue)
            return;
        m_finalizedValue = m_lastValue;
        settled(m_finalizedValue);
    });
}

template <typename Box, typename Value>
void TypedSpinBox<Box, Value>::storeValue(Value v)
{
    m_lastValue = m_finalizedValue = v;
    if (Box* inner = box()) {
        inner->setValue(v);
        // What the box kept (clamped to its range) is what counts as settled.
        m_lastValue = m_finalizedValue = inner->value();
    }
}

template <typename Box, typename Value>
template <typename Change>
void TypedSpinBox<Box, Value>::changeSettled(Change change)
{
    Box* inner = box();
    if (!inner)
        return;
    const bool userEditOpen = m_lastValue != m_finalizedValue;
    change(*inner);
    if (!userEditOpen)
        m_lastValue = m_finalizedValue = inner->value();
}

template <typename Box, typename Value>
Value TypedSpinBox<Box, Value>::value() const
{
    return box() ? box()->value() : m_lastValue;
}

template <typename Box, typename Value>
QString TypedSpinBox<Box, Value>::prefix() const
{
    return box() ? box()->prefix() : QString();
}

template <typename Box, typename Value>
void TypedSpinBox<Box, Value>::setPrefix(const QString& prefix)
{
    if (box())
        box()->setPrefix(prefix);
}

template <typename Box, typename Value>
QString TypedSpinBox<Box, Value>::suffix() const
{
    return box() ? box()->suffix() : QString();
}

template <typename Box, typename Value>
void TypedSpinBox<Box, Value>::setSuffix(const QString& suffix)
{
    if (box())
        box()->setSuffix(suffix);
}

template <typename Box, typename Value>
QString TypedSpinBox<Box, Value>::cleanText() const
{
    return box() ? box()->cleanText() : QString();
}

template <typename Box, typename Value>
Value TypedSpinBox<Box, Value>::minimum() const
{
    return box() ? box()->minimum() : Value();
}

template <typename Box, typename Value>
void TypedSpinBox<Box, Value>::setMinimum(Value minimum)
{
    changeSettled([minimum](Box& inner) { inner.setMinimum(minimum); });
}

template <typename Box, typename Value>
Value TypedSpinBox<Box, Value>::maximum() const
{
    return box() ? box()->maximum() : Value();
}

template <typename Box, typename Value>
void TypedSpinBox<Box, Value>::setMaximum(Value maximum)
{
    changeSettled([maximum](Box& inner) { inner.setMaximum(maximum); });
}

template <typename Box, typename Value>
Value TypedSpinBox<Box, Value>::singleStep() const
{
    return box() ? box()->singleStep() : Value();
}

template <typename Box, typename Value>
void TypedSpinBox<Box, Value>::setSingleStep(Value step)
{
    if (box())
        box()->setSingleStep(step);
}

template class TypedSpinBox<QSpinBox, int>;
template class TypedSpinBox<QDoubleSpinBox, double>;

// PelqaSpinBox

PelqaSpinBox::PelqaSpinBox(QWidget* parent) : TypedSpinBox(parent)
{
    report([this](int v) { emit valueChanged(v); }, [this](int v) { emit finalizedValue(v); });
}

void PelqaSpinBox::setValue(int v)
{
    storeValue(v);
}

int PelqaSpinBox::displayIntegerBase() const
{
    return box() ? box()->displayIntegerBase() : 10;
}

void PelqaSpinBox::setDisplayIntegerBase(int base)
{
    if (box())
        box()->setDisplayIntegerBase(base);
}

Qt::Alignment PelqaSpinBox::alignment() const
{
    return box() ? box()->alignment() : Qt::Alignment();
}

void PelqaSpinBox::setAlignment(Qt::Alignment alignment)
{
    if (box())
        box()->setAlignment(alignment);
}

// PelqaSpinBoxDbl

PelqaSpinBoxDbl::PelqaSpinBoxDbl(QWidget* parent) : TypedSpinBox(parent)
{
    report([this](double v) { emit valueChanged(v); }, [this](double v) { emit finalizedValue(v); });
}

void PelqaSpinBoxDbl::setValue(double v)
{
    storeValue(v);
}

int PelqaSpinBoxDbl::decimals() const
{
    return box() ? box()->decimals() : 0;
}

void PelqaSpinBoxDbl::setDecimals(int decimals)
{
    changeSettled([decimals](QDoubleSpinBox& inner) { inner.setDecimals(decimals); });
}

} // namespace Pelqa::GUI
