#pragma once

#include "orders/OrderRecords.h"

#include <string>

// The texts of the order viewer "View Orders", lines joined by CR LF.

// "Date:", "Patient:" and "Type:" lines of an order.
std::string ShowOrderText(const OrderLogRecord& order);
// One eye's lines; empty when the eye was not ordered.
std::string ShowOrderEye(const OrderEyeSummary& eye);
// The order shown after a step button (0 "<<", 1 "<", 2 ">", 3 ">>"), kept in 1..count.
int StepOrder(int shown, int count, int button);
