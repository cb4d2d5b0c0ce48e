// libferrix.so loaded the way the program loads it: by file and function
// name, with a fresh state.
#include "tools/ferrix/SyntheticCornea.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdint>

namespace {

using GetPolarFn = std::int32_t (*)(std::int32_t*, double*, double*, double*, double*, double*, std::int32_t*);
using EvalPolarFn = std::int32_t (*)(double*, double*, double*);
using SimKPolarFn = std::int32_t (*)(double, double*, double*, double*, double*, double*, double*);

} // namespace

TEST(LoadedLibrary, ExportsOnlyTheThreeFunctionsAndStartsWithoutAFit)
{
    void* lib = dlopen(FERRIX_LIBRARY_FILE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib, nullptr) << dlerror();
    auto getPolarFn = reinterpret_cast<GetPolarFn>(dlsym(lib, "getPolar"));
    auto evalPolarFn = reinterpret_cast<EvalPolarFn>(dlsym(lib, "evalPolar"));
    auto simKPolarFn = reinterpret_cast<SimKPolarFn>(dlsym(lib, "simKPolar"));
    ASSERT_NE(getPolarFn, nullptr);
    ASSERT_NE(evalPolarFn, nullptr);
    ASSERT_NE(simKPolarFn, nullptr);
    // everything else stays inside the library
    EXPECT_EQ(dlsym(lib, "_ZN6ferrix15CurrentPolarFitEv"), nullptr);
    EXPECT_EQ(dlsym(lib, "_ZN6ferrix17SolveLeastSquaresEPdiiS0_"), nullptr);

    // before any fit: nothing to evaluate, outputs untouched
    double x = 1.0, y = 0.5, value = 42.0;
    EXPECT_EQ(evalPolarFn(&x, &y, &value), 0);
    EXPECT_EQ(value, 42.0);
    double k[6] = {1, 2, 3, 4, 5, 6};
    EXPECT_EQ(simKPolarFn(6.0, &k[0], &k[1], &k[2], &k[3], &k[4], &k[5]), 0);
    EXPECT_EQ(k[0], 1.0);
    EXPECT_EQ(k[5], 6.0);

    // a negative s with no knots from an earlier fit: both fits refuse
    ferrix::synthetic::Cornea sphere;
    auto set = ferrix::synthetic::Grid50([&](double px, double py) { return Height(sphere, px, py); }, 400.0);
    std::int32_t m = set.Count();
    double R = 5.2, s = -1.0, fp = 0.0;
    std::int32_t ier = 0;
    EXPECT_EQ(getPolarFn(&m, set.xyz.data(), set.weights.data(), &R, &s, &fp, &ier), 0);
    EXPECT_EQ(ier, 9001);
    EXPECT_EQ(evalPolarFn(&x, &y, &value), 0);

    s = 2500.0;
    ASSERT_EQ(getPolarFn(&m, set.xyz.data(), set.weights.data(), &R, &s, &fp, &ier), 1);
    EXPECT_EQ(ier, 0);
    EXPECT_NEAR(fp, 2500.0, 2.5);
    ASSERT_EQ(evalPolarFn(&x, &y, &value), 1);
    EXPECT_NEAR(value, Height(sphere, x, y), 0.01);
    EXPECT_EQ(simKPolarFn(6.0, &k[0], &k[1], &k[2], &k[3], &k[4], &k[5]), 1);

    dlclose(lib);
}
