/*
 * Converts stored cell values to numbers and dates, and dates back to text. Text numbers are read
 * with one shared C locale that refuses group separators. Dates read either as "yyyy-mm-dd" text
 * with an optional time, or as a numeric day serial through StoredNumberOf and Date::FromSerial.
 */
#include "database/StoredValues.h"

#include <QLocale>

#include <cmath>
#include <cstdio>
#include <string>

namespace
{
const QLocale& StoredNumberLocale()
{
    static const QLocale locale = [] {
        QLocale l = QLocale::c();
        l.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
        return l;
    }();
    return locale;
}
} // namespace

bool StoredNumberOf(const QVariant& value, double& out)
{
    if (value.isNull() || !value.isValid())
        return false;
    bool ok = false;
    double d = 0;
    // Text goes through the C locale, so "3,5" or "1,000" is refused whatever the system locale
    // is. Other types use QVariant's own conversion.
    switch (value.metaType().id()) {
    case QMetaType::QString:
    case QMetaType::QByteArray:
        d = StoredNumberLocale().toDouble(value.toString().trimmed(), &ok);
        break;
    default:
        d = value.toDouble(&ok);
        break;
    }
    if (!ok || !std::isfinite(d))
        return false;
    out = d;
    return true;
}

QString DateToStored(const Date& d)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", d.year, d.month, d.day, d.hour,
                  d.minute, d.second);
    return QString::fromLatin1(buf);
}

bool DateFromStored(const QVariant& value, Date& out)
{
    if (value.isNull() || !value.isValid())
        return false;
    if (value.metaType().id() != QMetaType::QString) {
        double serial = 0;
        return StoredNumberOf(value, serial) && Date::FromSerial(serial, out);
    }
    const std::string s = value.toString().trimmed().toStdString();
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, se = 0;
    char sep = 0;
    int used = 0;
    // %n records how many characters were consumed, so trailing text rejects a full match. A
    // date-only "2020-03-04" stops after three fields and must then be exactly ten characters
    // long.
    const int n = std::sscanf(s.c_str(), "%4d-%2d-%2d%c%2d:%2d:%2d%n", &y, &mo, &d, &sep, &h, &mi, &se, &used);
    if (n == 3 && s.size() == 10)
        return Date::Make(y, mo, d, 0, 0, 0, out);
    if (n == 7 && (sep == ' ' || sep == 'T') && static_cast<std::size_t>(used) == s.size())
        return Date::Make(y, mo, d, h, mi, se, out);
    return false;
}
