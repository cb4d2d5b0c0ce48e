/*
 * Checks that a new main window's caption is the program title.
 */
#include "mainwindow/frmMain.h"

#include <gtest/gtest.h>

TEST(frmMain, CaptionIsTheProgramTitle)
{
    frmMain window;
    EXPECT_EQ(window.windowTitle(), QStringLiteral("CORVIA"));
}
