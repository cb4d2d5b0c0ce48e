#pragma once

#include "common/Date.h"

#include <QString>
#include <QVariant>

// How numbers and dates are kept in the database file, shared by every table's reader
// and writer.

// A stored number: a numeric value, or a text holding a C-locale number and nothing else
// (no group separators). False for Null, other text and non-finite values.
bool StoredNumberOf(const QVariant& value, double& out);

// Date <-> the stored text "yyyy-mm-dd hh:mm:ss". A date kept as a day number, as older
// files hold them, reads too. False for Null and for text that names no real day.
QString DateToStored(const Date& d);
bool DateFromStored(const QVariant& value, Date& out);
