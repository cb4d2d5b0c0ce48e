#include "mainwindow/StoredFieldSettings.h"

#include <QString>

QVariantMap StoredFieldSettings()
{
    QVariantMap bag;
    bag.insert("FontName", QStringLiteral("Liberation Sans"));
    bag.insert("FontSize", 9.0);
    // Left out, the key reads as left-aligned.
    bag.insert("Alignment", QVariant::fromValue<short>(1));
    return bag;
}
