/*
 * Loads the built analysis library with dlopen and checks that its eight entry points resolve by
 * their plain, unmangled names. It also checks that two inner C++ routines, looked up by mangled
 * name, are not exported.
 */
#include "analysis/AnalysisApi.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

namespace {

TEST(Exports, EveryFunctionIsBoundByItsName)
{
    // RTLD_NOW resolves every symbol at load, so an unresolved dependency fails here with
    // dlerror's text.
    void* library = dlopen(ANALYSIS_LIBRARY_FILE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    for (const char* name : {"getEllipsoid", "setpoint", "setrotation", "applyrotation", "undorotation",
                             "gausscurv", "setSpline", "evalSpline"})
        EXPECT_NE(dlsym(library, name), nullptr) << name;
    // Inner routines stay hidden.
    for (const char* inner : {"_ZN8analysis15FitEllipsoidCapERKSt6vectorINS_13WeightedPointESaIS1_EE",
                              "_ZN8analysis13PresentPointsEPKdid"})
        EXPECT_EQ(dlsym(library, inner), nullptr) << inner;
    dlclose(library);
}

}  // namespace
