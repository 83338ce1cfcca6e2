#pragma once
// Views that read (and write) the keys of one group of a settings store: the key "k" of the
// group "a/b" is stored as "a/b/k". Leading and trailing '/' of the group and of each key are
// dropped, so "/a/b/" and "a/b" name the same group and the empty group reads bare keys.
//
// A view is a short-lived value over a store it does not own; it must not outlive the store.
// A view over no store reads every default and writes nothing.

#include "appkit/Settings.h"

#include <QString>
#include <QVariant>

#include <cstdint>

namespace Pelqa {

// The text without its leading and trailing '/' characters (blanks stay).
QString trimSlashes(const QString& text);

class SettingsGroupRO {
public:
    SettingsGroupRO(ISettings* settings, const QString& group);
    virtual ~SettingsGroupRO() = default;

    SettingsGroupRO(const SettingsGroupRO&) = default;
    SettingsGroupRO& operator=(const SettingsGroupRO&) = default;

    // A read-only view is never writable, whatever the store says.
    virtual bool isWritable() const;

    QVariant value(const QString& key, const QVariant& defaultValue = {}) const;

    // The group path as given, without leading and trailing '/'.
    const QString& group() const { return group_; }
    // The key under which the store keeps `key` of this group.
    QString fullKey(const QString& key) const;

protected:
    ISettings* settings_;

private:
    QString group_;
    QString prefix_;
    // Numbered entries ("group/3/key"); nothing turns array mode on yet.
    int32_t arrayIndex_ = 0;
    bool arrayMode_ = false;
};

class SettingsGroupRW : public SettingsGroupRO {
public:
    SettingsGroupRW(ISettings* settings, const QString& group);

    // Mirrors the store.
    bool isWritable() const override;

    void setValue(const QString& key, const QVariant& value);
};

} // namespace Pelqa
