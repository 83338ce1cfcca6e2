/*
 * Builds the store keys of a group view and forwards reads and writes to the store. A view with no
 * store returns the default and drops writes.
 */
#include "appkit/SettingsGroup.h"

namespace Pelqa {

// "//a/b/" gives "a/b"; "///" gives "" because begin runs up to end.
QString trimSlashes(const QString& text)
{
    int begin = 0;
    int end = text.size();
    while (begin < end && text.at(begin) == QLatin1Char('/'))
        ++begin;
    while (end > begin && text.at(end - 1) == QLatin1Char('/'))
        --end;
    return text.mid(begin, end - begin);
}

SettingsGroupRO::SettingsGroupRO(ISettings* settings, const QString& group)
    : settings_(settings), group_(trimSlashes(group))
{
    // The empty group gets no prefix, so its keys stay bare ("k", not "/k").
    if (!group_.isEmpty())
        prefix_ = group_ + QLatin1Char('/');
}

bool SettingsGroupRO::isWritable() const
{
    return false;
}

QVariant SettingsGroupRO::value(const QString& key, const QVariant& defaultValue) const
{
    if (!settings_)
        return defaultValue;
    return settings_->value(fullKey(key), defaultValue);
}

QString SettingsGroupRO::fullKey(const QString& key) const
{
    QString full = prefix_;
    // Index 0 adds no number; with array mode on and index 3, key "k" of group "a" becomes
    // "a/3/k".
    if (arrayMode_ && arrayIndex_ > 0)
        full += QString::number(arrayIndex_) + QLatin1Char('/');
    full += trimSlashes(key);
    return full;
}

SettingsGroupRW::SettingsGroupRW(ISettings* settings, const QString& group)
    : SettingsGroupRO(settings, group)
{
}

bool SettingsGroupRW::isWritable() const
{
    // With no store there is nothing to write to, so the view is not writable.
    return settings_ && settings_->isWritable();
}

void SettingsGroupRW::setValue(const QString& key, const QVariant& value)
{
    if (settings_)
        settings_->setValue(fullKey(key), value);
}

} // namespace Pelqa
