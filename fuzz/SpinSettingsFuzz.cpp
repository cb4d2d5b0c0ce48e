// The spin box's stored settings. The input is one entry a line, "key<TAB>kind<TAB>value",
// kind d (double, C-locale text such as "nan" or "1e999"), i (64-bit integer), b (bool),
// s (text), y (bytes), l (a list of the value's comma-separated texts) or n (null).
#include "FuzzInput.h"

#include "spinex1/Spinex1.h"

#include <QApplication>
#include <QVariantList>
#include <QVariantMap>

#include <cstdlib>
#include <string>

namespace {

QVariant ValueOf(char kind, const QByteArray& text)
{
    switch (kind) {
    case 'd': return std::strtod(std::string(text.constData(), static_cast<std::size_t>(text.size())).c_str(), nullptr);
    case 'i': return QVariant::fromValue<qint64>(std::strtoll(text.toStdString().c_str(), nullptr, 10));
    case 'b': return text == "1" || text == "true";
    case 'y': return text;
    case 'l': {
        QVariantList list;
        for (const QByteArray& item : text.split(','))
            list.append(QString::fromUtf8(item));
        return list;
    }
    case 'n': return QVariant();
    default: return QString::fromUtf8(text);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    QVariantMap bag;
    for (const QByteArray& line : QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)).split('\n')) {
        const QList<QByteArray> parts = line.split('\t');
        if (parts.size() < 3 || parts[1].isEmpty())
            continue;
        bag.insert(QString::fromUtf8(parts[0]), ValueOf(parts[1][0], parts[2]));
    }
    Spinex1 box;
    box.ReadSettings(bag);
    // Whatever was taken is written so that it reads back.
    QVariantMap written;
    box.WriteSettings(written);
    Spinex1 again;
    if (!again.ReadSettings(written))
        Finding("settings the spin box wrote do not read back");
    return 0;
}
