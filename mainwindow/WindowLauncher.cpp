/*
 * Windows() returns the registered launcher, or a default one whose every launch does nothing.
 */
#include "mainwindow/WindowLauncher.h"

namespace {

WindowLauncher g_none;
WindowLauncher* g_launcher = nullptr;

} // namespace

WindowLauncher& Windows()
{
    return g_launcher ? *g_launcher : g_none;
}

void SetWindowLauncher(WindowLauncher* launcher)
{
    g_launcher = launcher;
}
