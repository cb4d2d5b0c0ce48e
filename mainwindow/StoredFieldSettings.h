#pragma once

#include <QVariantMap>

// What every numeric field of the program's windows stores besides its own numbers: the
// font and size it shows and its right alignment. A window adds its field's limits, step,
// decimals and value to these before the field reads them.
QVariantMap StoredFieldSettings();
