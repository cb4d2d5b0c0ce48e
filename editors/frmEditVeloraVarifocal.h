#pragma once

#include "editors/SingleZoneEditorWindow.h"

// The editor of the Velora Varifocal (410, 411) lenses.
class frmEditVeloraVarifocal : public SingleZoneEditorWindow
{
    Q_OBJECT

public:
    explicit frmEditVeloraVarifocal(QWidget* parent = nullptr);
};
