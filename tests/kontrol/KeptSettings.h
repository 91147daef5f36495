#pragma once

#include <QDir>
#include <QHash>
#include <QProcessEnvironment>
#include <QSettings>
#include <QString>
#include <QVariant>

namespace korvat::test {

// What the window keeps in the program's settings, for one test's runs of
// Korvat_Kontrol. On Linux a settings file in the test's own folder, which
// XDG_CONFIG_HOME names to the program. On Windows the settings are the
// user's registry key, which no variable moves: the test writes there and
// puts back what was there before.
class KeptSettings {
public:
    explicit KeptSettings(const QString& folder) : m_folder(folder)
    {
        QDir().mkpath(folder + QStringLiteral("/Korvat"));
    }
    KeptSettings(const KeptSettings&) = delete;
    KeptSettings& operator=(const KeptSettings&) = delete;
    ~KeptSettings()
    {
#ifdef Q_OS_WIN
        QSettings settings = programSettings();
        for (auto earlier = m_earlier.cbegin(); earlier != m_earlier.cend(); ++earlier) {
            if (earlier.value().isValid())
                settings.setValue(earlier.key(), earlier.value());
            else
                settings.remove(earlier.key());
        }
#endif
    }

    void setValue(const QString& key, const QVariant& value)
    {
#ifdef Q_OS_WIN
        QSettings settings = programSettings();
        if (!m_earlier.contains(key))
            m_earlier.insert(key, settings.value(key));
        settings.setValue(key, value);
#else
        QSettings(m_folder + QStringLiteral("/Korvat/Korvat Devir.conf"), QSettings::IniFormat)
            .setValue(key, value);
#endif
    }

    // The environment the program reads these settings in.
    QProcessEnvironment environment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_folder);
        return environment;
    }

private:
#ifdef Q_OS_WIN
    static QSettings programSettings()
    {
        return QSettings(QStringLiteral("Korvat"), QStringLiteral("Korvat Devir"));
    }
    QHash<QString, QVariant> m_earlier;
#endif
    QString m_folder;
};

}  // namespace korvat::test
