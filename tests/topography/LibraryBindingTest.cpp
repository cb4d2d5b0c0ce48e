/*
 * Tests that library functions are loaded from the folder holding the running executable, as read
 * from /proc/self/exe. A missing library or entry point raises LibraryBindError and queues one
 * message naming the full path.
 */
#include "TopographyTestSupport.h"
#include "topography/NumericLibraries.h"

#include <unistd.h>

using LibraryBinding = TopographyTest;

TEST_F(LibraryBinding, LibrariesComeFromTheProgramsOwnFolder)
{
    char buffer[4096] = {};
    // readlink does not add a terminator; the zeroed buffer and the size minus one leave room for
    // it.
    ASSERT_GT(readlink("/proc/self/exe", buffer, sizeof buffer - 1), 0);
    std::string exe = buffer;
    EXPECT_EQ(ProgramOwnFolder(), exe.substr(0, exe.rfind('/')));
    EXPECT_NE(BindLibraryFunction(AnalysisLibraryFile, "getEllipsoid"), nullptr);
    EXPECT_NE(BindLibraryFunction(FerrixLibraryFile, "getPolar"), nullptr);
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(LibraryBinding, MissingLibraryIsReportedOnceAndRaises)
{
    const std::string expected = "File not found: " + ProgramOwnFolder() + "/libnotthere.so";
    EXPECT_THROW(BindLibraryFunction("libnotthere.so", "getPolar"), LibraryBindError);
    // The second bind against the same missing library throws again but adds no second message.
    EXPECT_THROW(BindLibraryFunction("libnotthere.so", "evalPolar"), LibraryBindError);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, expected);
}

TEST_F(LibraryBinding, MissingFunctionIsReportedByName)
{
    EXPECT_THROW(BindLibraryFunction(AnalysisLibraryFile, "zernikeFit"), LibraryBindError);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text,
              "Can't find entry point zernikeFit in " + ProgramOwnFolder() + "/libanalysis.so");
}
