#pragma once

#include "editors/OrthoKEditorWindow.h"

// The editor of the overnight orthokeratology lenses (220, 221).
class frmEditOrthokeratology : public OrthoKEditorWindow
{
    Q_OBJECT

public:
    explicit frmEditOrthokeratology(QWidget* parent = nullptr);
};
