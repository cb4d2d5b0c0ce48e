#pragma once

#include "editors/OrthoKEditorWindow.h"

// The editor of the Velora OK lenses (407, 409).
class frmEditVeloraOK : public OrthoKEditorWindow
{
    Q_OBJECT

public:
    explicit frmEditVeloraOK(QWidget* parent = nullptr);
};
