#pragma once

#include <functional>

class QDialog;
class QWidget;

// Every modal window the program's launcher opens goes through ShowModal, so a test can put
// a recorder in its place and no test ever runs a real modal loop.
using ModalShow = std::function<void(QDialog& window)>;

// Runs the window modally (exec) unless a replacement is set.
void ShowModal(QDialog& window);
// Replaces how modal windows are shown; an empty function puts exec back. Returns the one
// in place before.
ModalShow SetModalShow(ModalShow show);

// The window new windows belong to: the active one, else none.
QWidget* LaunchParent();
