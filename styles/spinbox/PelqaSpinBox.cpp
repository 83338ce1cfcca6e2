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

// PelqaSpinBox

PelqaSpinBox::PelqaSpinBox(QWidget* parent) : SpinBoxWrapper(new QSpinBox, parent)
{
    QSpinBox* inner = box();
    m_lastValue = m_finalizedValue = inner->value();
    connect(inner, qOverload<int>(&QSpinBox::valueChanged), this, [this](int v) {
        m_lastValue = v;
        emit valueChanged(v);
    });
    connect(inner, &QAbstractSpinBox::editingFinished, this, [this] {
        if (m_lastValue == m_finalizedValue)
            return;
        m_finalizedValue = m_lastValue;
        emit finalizedValue(m_finalizedValue);
    });
}

QSpinBox* PelqaSpinBox::box() const
{
    return static_cast<QSpinBox*>(m_box.data());
}

void PelqaSpinBox::setValue(int v)
{
    m_lastValue = m_finalizedValue = v;
    if (QSpinBox* inner = box()) {
        inner->setValue(v);
        // What the box kept (clamped to its range) is what counts as settled.
        m_lastValue = m_finalizedValue = inner->value();
    }
}

int PelqaSpinBox::value() const
{
    return box() ? box()->value() : m_lastValue;
}
QString PelqaSpinBox::suffix() const
{
    return box() ? box()->suffix() : QString();
}
void PelqaSpinBox::setSuffix(const QString& s)
{
    if (box())
        box()->setSuffix(s);
}
QString PelqaSpinBox::prefix() const
{
    return box() ? box()->prefix() : QString();
}
void PelqaSpinBox::setPrefix(const QString& p)
{
    if (box())
        box()->setPrefix(p);
}
QString PelqaSpinBox::cleanText() const
{
    return box() ? box()->cleanText() : QString();
}
int PelqaSpinBox::minimum() const
{
    return box() ? box()->minimum() : 0;
}
void PelqaSpinBox::setMinimum(int m)
{
    if (box())
        box()->setMinimum(m);
}
int PelqaSpinBox::maximum() const
{
    return box() ? box()->maximum() : 0;
}
void PelqaSpinBox::setMaximum(int m)
{
    if (box())
        box()->setMaximum(m);
}
int PelqaSpinBox::singleStep() const
{
    return box() ? box()->singleStep() : 0;
}
void PelqaSpinBox::setSingleStep(int s)
{
    if (box())
        box()->setSingleStep(s);
}
int PelqaSpinBox::displayIntegerBase() const
{
    return box() ? box()->displayIntegerBase() : 10;
}
void PelqaSpinBox::setDisplayIntegerBase(int b)
{
    if (box())
        box()->setDisplayIntegerBase(b);
}
Qt::Alignment PelqaSpinBox::alignment() const
{
    return box() ? box()->alignment() : Qt::Alignment();
}
void PelqaSpinBox::setAlignment(Qt::Alignment a)
{
    if (box())
        box()->setAlignment(a);
}

// PelqaSpinBoxDbl

PelqaSpinBoxDbl::PelqaSpinBoxDbl(QWidget* parent) : SpinBoxWrapper(new QDoubleSpinBox, parent)
{
    QDoubleSpinBox* inner = box();
    m_lastValue = m_finalizedValue = inner->value();
    connect(inner, qOverload<double>(&QDoubleSpinBox::valueChanged), this, [this](double v) {
        m_lastValue = v;
        emit valueChanged(v);
    });
    connect(inner, &QAbstractSpinBox::editingFinished, this, [this] {
        if (m_lastValue == m_finalizedValue)
            return;
        m_finalizedValue = m_lastValue;
        emit finalizedValue(m_finalizedValue);
    });
}

QDoubleSpinBox* PelqaSpinBoxDbl::box() const
{
    return static_cast<QDoubleSpinBox*>(m_box.data());
}

void PelqaSpinBoxDbl::setValue(double v)
{
    m_lastValue = m_finalizedValue = v;
    if (QDoubleSpinBox* inner = box()) {
        inner->setValue(v);
        m_lastValue = m_finalizedValue = inner->value();
    }
}

double PelqaSpinBoxDbl::value() const
{
    return box() ? box()->value() : m_lastValue;
}
QString PelqaSpinBoxDbl::prefix() const
{
    return box() ? box()->prefix() : QString();
}
void PelqaSpinBoxDbl::setPrefix(const QString& p)
{
    if (box())
        box()->setPrefix(p);
}
QString PelqaSpinBoxDbl::suffix() const
{
    return box() ? box()->suffix() : QString();
}
void PelqaSpinBoxDbl::setSuffix(const QString& s)
{
    if (box())
        box()->setSuffix(s);
}
QString PelqaSpinBoxDbl::cleanText() const
{
    return box() ? box()->cleanText() : QString();
}
int PelqaSpinBoxDbl::decimals() const
{
    return box() ? box()->decimals() : 0;
}
void PelqaSpinBoxDbl::setDecimals(int d)
{
    if (box())
        box()->setDecimals(d);
}
double PelqaSpinBoxDbl::minimum() const
{
    return box() ? box()->minimum() : 0.0;
}
void PelqaSpinBoxDbl::setMinimum(double m)
{
    if (box())
        box()->setMinimum(m);
}
double PelqaSpinBoxDbl::maximum() const
{
    return box() ? box()->maximum() : 0.0;
}
void PelqaSpinBoxDbl::setMaximum(double m)
{
    if (box())
        box()->setMaximum(m);
}
double PelqaSpinBoxDbl::singleStep() const
{
    return box() ? box()->singleStep() : 0.0;
}
void PelqaSpinBoxDbl::setSingleStep(double s)
{
    if (box())
        box()->setSingleStep(s);
}

} // namespace Pelqa::GUI
