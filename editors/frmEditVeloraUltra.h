#pragma once

#include "editors/SingleZoneEditorWindow.h"

// The editor of the Velora Ultra (401, 404) lenses.
class frmEditVeloraUltra : public SingleZoneEditorWindow
{
    Q_OBJECT

public:
    explicit frmEditVeloraUltra(QWidget* parent = nullptr);
};
