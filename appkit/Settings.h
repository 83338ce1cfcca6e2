#pragma once
// The persistent settings of the child programs, behind a small interface so that group views
// and tests need no particular backend.
//
// The application object owns one user-scope store (organisation "PELQA", application
// "Grafel Video") and hands out views over it (SettingsGroup.h). Keys in use:
//   "LangNo"    user scope, text: the interface language code, written by switchLanguage
//   "UIScale"   user scope, double: the interface scale, read by the style code
//   "ForceLang" system scope, text: a language code or a list of codes that the chooser is
//               restricted to; the first valid one is used
// GUI thread only: nothing here locks.

#include <QSettings>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace Pelqa {

class ISettings {
public:
    virtual ~ISettings() = default;

    virtual void clear() = 0;
    virtual void sync() = 0;
    virtual QSettings::Status status() const = 0;
    virtual bool isWritable() const = 0;
    virtual QString group() const = 0;
    virtual bool hasKeys() const = 0;
    virtual QStringList allKeys() const = 0;
    virtual void setValue(const QString& key, const QVariant& value) = 0;
    virtual QVariant value(const QString& key, const QVariant& defaultValue = {}) const = 0;
    virtual void remove(const QString& key) = 0;
    virtual bool contains(const QString& key) const = 0;
};

// Forwards every call to a backend with QSettings' interface, which it does not own, and
// remembers whether anything was changed since the last sync.
template <class Backend>
class TSettings final : public ISettings {
public:
    explicit TSettings(Backend* backend) : backend_(backend) {}

    void clear() override
    {
        modified_ = true;
        backend_->clear();
    }
    void sync() override
    {
        backend_->sync();
        modified_ = false;
    }
    QSettings::Status status() const override { return backend_->status(); }
    bool isWritable() const override { return backend_->isWritable(); }
    QString group() const override { return backend_->group(); }
    bool hasKeys() const override { return !backend_->allKeys().isEmpty(); }
    QStringList allKeys() const override { return backend_->allKeys(); }
    void setValue(const QString& key, const QVariant& value) override
    {
        modified_ = true;
        backend_->setValue(key, value);
    }
    QVariant value(const QString& key, const QVariant& defaultValue = {}) const override
    {
        return backend_->value(key, defaultValue);
    }
    void remove(const QString& key) override
    {
        modified_ = true;
        backend_->remove(key);
    }
    bool contains(const QString& key) const override { return backend_->contains(key); }

    // True after clear, setValue or remove until the next sync.
    bool isModified() const { return modified_; }

private:
    bool modified_ = false;
    Backend* backend_;
};

} // namespace Pelqa
