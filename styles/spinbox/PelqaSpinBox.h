#pragma once
// Spin-box wrappers: a widget around an inner QSpinBox or QDoubleSpinBox that reports each value
// as it changes (valueChanged) and, separately, the value the user settled on (finalizedValue:
// when editing finishes with a value other than the last one reported so). A double click in the
// box asks its owner for a popup editor (showPopup).
//
// finalizedValue reports the user's own settled edits only. A value the program brings about is
// settled at once and silently: one it sets (setValue), and one the box moves to when the
// program narrows the range (a value clamped into it) or lowers the decimals (a value rounded
// to them). An edit of the user's that has not ended yet is still reported when it ends.
//
// The inner box is a child held by a guarded pointer: when something deletes it, the wrapper's
// setters do nothing and its getters answer defaults (the last value for "value"). GUI thread
// only.

#include <QAbstractSpinBox>
#include <QPointer>
#include <QWidget>

class QDoubleSpinBox;
class QSpinBox;

namespace Pelqa::GUI {

// What both wrappers share: the inner box filling the wrapper, its button symbols, the popup
// request, and the hand-over when the wrapper goes.
class SpinBoxWrapper : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QAbstractSpinBox::ButtonSymbols buttonSymbols READ buttonSymbols WRITE setButtonSymbols)
public:
    ~SpinBoxWrapper() override;

    QAbstractSpinBox::ButtonSymbols buttonSymbols() const;
    void setButtonSymbols(QAbstractSpinBox::ButtonSymbols symbols);

signals:
    void showPopup();

protected:
    SpinBoxWrapper(QAbstractSpinBox* box, QWidget* parent);
    bool eventFilter(QObject* watched, QEvent* event) override;

    QPointer<QAbstractSpinBox> m_box;
};

// The typed half of both: the value as last reported and as settled, and the inner box's
// properties that both kinds have.
template <typename Box, typename Value>
class TypedSpinBox : public SpinBoxWrapper {
public:
    QString prefix() const;
    void setPrefix(const QString& prefix);
    QString suffix() const;
    void setSuffix(const QString& suffix);
    QString cleanText() const;
    Value minimum() const;
    void setMinimum(Value minimum);
    Value maximum() const;
    void setMaximum(Value maximum);
    Value singleStep() const;
    void setSingleStep(Value step);
    Value value() const;

protected:
    explicit TypedSpinBox(QWidget* parent);
    Box* box() const;
    // The inner box's changes, reported through the wrapper's own signals.
    template <typename Changed, typename Settled>
    void report(Changed changed, Settled settled);
    // Sets the value and counts it as settled.
    void storeValue(Value v);
    // Runs a change of the program's on the inner box (range, decimals); a value it moves
    // counts as settled unless the user's edit is still open.
    template <typename Change>
    void changeSettled(Change change);

private:
    Value m_lastValue{};
    Value m_finalizedValue{};
};

extern template class TypedSpinBox<QSpinBox, int>;
extern template class TypedSpinBox<QDoubleSpinBox, double>;

class PelqaSpinBox : public TypedSpinBox<QSpinBox, int> {
    Q_OBJECT
    Q_PROPERTY(QString suffix READ suffix WRITE setSuffix)
    Q_PROPERTY(QString prefix READ prefix WRITE setPrefix)
    Q_PROPERTY(QString cleanText READ cleanText)
    Q_PROPERTY(int minimum READ minimum WRITE setMinimum)
    Q_PROPERTY(int maximum READ maximum WRITE setMaximum)
    Q_PROPERTY(int singleStep READ singleStep WRITE setSingleStep)
    Q_PROPERTY(int value READ value WRITE setValue NOTIFY valueChanged USER true)
    Q_PROPERTY(int displayIntegerBase READ displayIntegerBase WRITE setDisplayIntegerBase)
    Q_PROPERTY(Qt::Alignment alignment READ alignment WRITE setAlignment)
public:
    explicit PelqaSpinBox(QWidget* parent = nullptr);

    int displayIntegerBase() const;
    void setDisplayIntegerBase(int base);
    Qt::Alignment alignment() const;
    void setAlignment(Qt::Alignment alignment);

public slots:
    void setValue(int v);

signals:
    void valueChanged(int value);
    void finalizedValue(int value);
};

class PelqaSpinBoxDbl : public TypedSpinBox<QDoubleSpinBox, double> {
    Q_OBJECT
    Q_PROPERTY(QString prefix READ prefix WRITE setPrefix)
    Q_PROPERTY(QString suffix READ suffix WRITE setSuffix)
    Q_PROPERTY(QString cleanText READ cleanText)
    Q_PROPERTY(int decimals READ decimals WRITE setDecimals)
    Q_PROPERTY(double minimum READ minimum WRITE setMinimum)
    Q_PROPERTY(double maximum READ maximum WRITE setMaximum)
    Q_PROPERTY(double singleStep READ singleStep WRITE setSingleStep)
    Q_PROPERTY(double value READ value WRITE setValue NOTIFY valueChanged USER true)
public:
    explicit PelqaSpinBoxDbl(QWidget* parent = nullptr);

    int decimals() const;
    void setDecimals(int decimals);

public slots:
    void setValue(double v);

signals:
    void valueChanged(double value);
    void finalizedValue(double value);
};

} // namespace Pelqa::GUI
