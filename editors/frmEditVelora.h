#pragma once

#include "editors/SingleZoneEditorWindow.h"

// The editor of the Velora (400, 403) lenses.
class frmEditVelora : public SingleZoneEditorWindow
{
    Q_OBJECT

public:
    explicit frmEditVelora(QWidget* parent = nullptr);
};
