#pragma once

#include "editors/MultiCurveEditorWindow.h"

// The editor of the custom multi-curve lenses (70, 72, 73).
class frmEditSphericalRx : public MultiCurveEditorWindow
{
    Q_OBJECT

public:
    explicit frmEditSphericalRx(QWidget* parent = nullptr);
};
