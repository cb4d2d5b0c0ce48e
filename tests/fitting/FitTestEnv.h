#pragma once

#include "common/WorkingState.h"
#include "engine/NimbraDesign.h"
#include "engine/VeloraTables.h"
#include "mainwindow/WindowLauncher.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

// An editor stand-in: answers for the codes it is given and changes the lens as an editor
// would (by default one power step down).
class FakeEditors final : public WindowLauncher
{
public:
    bool EditLens(int designCode) override
    {
        opened.push_back(designCode);
        if (!answer)
            return false;
        edit(CurrentLens);
        return true;
    }
    bool answer = true;
    std::function<void(LensRecord&)> edit = [](LensRecord& lens) { lens.bvp -= 0.25; };
    std::vector<int> opened;
};

// The design tables the first fits read.
inline void LoadDesignTables()
{
    ASSERT_TRUE(LoadBlendRadii(CORVIA_SOURCE_DIR "/data/BLENDRADII.DAT"));
    InitVeloraTableA();
    InitVeloraTableB();
}
