#pragma once

#include "editors/SingleZoneEditorWindow.h"

// The editor of the Nimbra (402) lenses.
class frmEditNimbra : public SingleZoneEditorWindow
{
    Q_OBJECT

public:
    explicit frmEditNimbra(QWidget* parent = nullptr);
};
