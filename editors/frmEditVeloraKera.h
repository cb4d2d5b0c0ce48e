#pragma once

#include "editors/MultiCurveEditorWindow.h"

// The editor of the keratoconus lenses (406, 408).
class frmEditVeloraKera : public MultiCurveEditorWindow
{
    Q_OBJECT

public:
    explicit frmEditVeloraKera(QWidget* parent = nullptr);
};
