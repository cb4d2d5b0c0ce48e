#pragma once

#include "FakeUi.h"
#include "SyntheticTopography.h"
#include "UniqueTempFolder.h"
#include "common/WorkingState.h"
#include "topography/CorneaModel.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

// Each case starts from a fresh working state and model, with a scripted user and an
// empty folder of its own.
class TopographyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetWorkingState();
        ResetCorneaModel();
        CorneaModel.AnalysisZone = 5.3;
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder = MakeUniqueTempFolder("corvia_topo_" + std::string(info->test_suite_name()) + "_" + info->name());
    }
    void TearDown() override
    {
        if (!folder.empty())
            std::filesystem::remove_all(folder);
    }

    std::string FilePath(const std::string& name) const { return (folder / name).string(); }

    FakeUi ui;
    std::filesystem::path folder;
};
