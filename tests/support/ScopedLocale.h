/*
 * Sets Qt's default locale and the C numeric locale to one name for a scope, restoring both
 * earlier settings on destruction.
 */
#pragma once

#include <QLocale>
#include <QString>

#include <clocale>
#include <string>

// Qt's locale and the C library's numeric locale set for one scope.
class ScopedLocale
{
public:
    explicit ScopedLocale(const char* name)
        : m_old(), m_oldNumeric(std::setlocale(LC_NUMERIC, nullptr))
    {
        QLocale::setDefault(QLocale(QString::fromLatin1(name)));
        // "de_DE" becomes "de_DE.UTF-8"; if that locale is missing, setlocale fails and the
        // numeric locale stays unchanged.
        std::setlocale(LC_NUMERIC, (std::string(name) + ".UTF-8").c_str());
    }
    ~ScopedLocale()
    {
        std::setlocale(LC_NUMERIC, m_oldNumeric.c_str());
        QLocale::setDefault(m_old);
    }
    ScopedLocale(const ScopedLocale&) = delete;
    ScopedLocale& operator=(const ScopedLocale&) = delete;

private:
    // Built before the constructor body runs, so it holds the earlier Qt default.
    QLocale m_old;
    // A copy, because the text setlocale returns may be overwritten by the next call.
    std::string m_oldNumeric;
};
