#pragma once

// Points the user's data and cache folders at a fresh temporary folder for the life of the
// object, so no test reads or writes the real home. Restores the previous settings after.

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QTemporaryDir>

#include <optional>

namespace tolvane::test {

class TempHome {
public:
    TempHome() : data_("XDG_DATA_HOME"), cache_("XDG_CACHE_HOME"), config_("XDG_CONFIG_HOME")
    {
        qputenv("XDG_DATA_HOME", (root() + "/data").toUtf8());
        qputenv("XDG_CACHE_HOME", (root() + "/cache").toUtf8());
        qputenv("XDG_CONFIG_HOME", (root() + "/config").toUtf8());
    }
    TempHome(const TempHome &) = delete;
    TempHome &operator=(const TempHome &) = delete;

    QString root() const { return dir_.path(); }
    QString dataHome() const { return root() + "/data"; }
    QString cacheHome() const { return root() + "/cache"; }

private:
    class SavedVariable {
    public:
        explicit SavedVariable(const char *name) : name_(name)
        {
            if (qEnvironmentVariableIsSet(name))
                value_ = qgetenv(name);
        }
        ~SavedVariable()
        {
            if (value_)
                qputenv(name_, *value_);
            else
                qunsetenv(name_);
        }
        SavedVariable(const SavedVariable &) = delete;
        SavedVariable &operator=(const SavedVariable &) = delete;

    private:
        const char *name_;
        std::optional<QByteArray> value_;
    };

    QTemporaryDir dir_;
    SavedVariable data_;
    SavedVariable cache_;
    SavedVariable config_;
};

// Sets or unsets one environment variable for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(const char *name, std::optional<QByteArray> value) : name_(name)
    {
        if (qEnvironmentVariableIsSet(name))
            saved_ = qgetenv(name);
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    }
    ~ScopedEnv()
    {
        if (saved_)
            qputenv(name_, *saved_);
        else
            qunsetenv(name_);
    }
    ScopedEnv(const ScopedEnv &) = delete;
    ScopedEnv &operator=(const ScopedEnv &) = delete;

private:
    const char *name_;
    std::optional<QByteArray> saved_;
};

} // namespace tolvane::test
