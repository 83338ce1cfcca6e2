#pragma once
// Draws a fake-disabled widget (FakeDisabled.h) as an enabled, active one: for the life of the
// scope the option gets State_Enabled and, when its palette is in the Disabled group, the
// Active group; the destructor puts back what it found. Every drawing entry of the styles opens
// one. An option without a widget is drawn as it comes.

#include "styles/FakeDisabled.h"

#include <QStyleOption>

namespace Pelqa::Style {

class FakeEnabledScope {
public:
    FakeEnabledScope(const QStyleOption* option, const QWidget* widget)
    {
        if (!option || !widget || (option->state & QStyle::State_Enabled) || !isFakeDisabled(widget))
            return;
        // Options are built by the caller for this one call; they are const only by the
        // QStyle signature, and the state is put back before the call returns.
        m_option = const_cast<QStyleOption*>(option);
        m_state = m_option->state;
        m_group = m_option->palette.currentColorGroup();
        m_option->state |= QStyle::State_Enabled;
        if (m_group == QPalette::Disabled)
            m_option->palette.setCurrentColorGroup(QPalette::Active);
    }
    ~FakeEnabledScope()
    {
        if (!m_option)
            return;
        m_option->state = m_state;
        m_option->palette.setCurrentColorGroup(m_group);
    }
    FakeEnabledScope(const FakeEnabledScope&) = delete;
    FakeEnabledScope& operator=(const FakeEnabledScope&) = delete;

private:
    QStyleOption* m_option = nullptr;
    QStyle::State m_state;
    QPalette::ColorGroup m_group = QPalette::Active;
};

} // namespace Pelqa::Style
