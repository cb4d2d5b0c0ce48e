#pragma once

#include "fitting/FrontToricAlertWindow.h"

// The alert of the aspheric design.
class frmFrontToricAlertTVA : public FrontToricAlertWindow
{
    Q_OBJECT
public:
    explicit frmFrontToricAlertTVA(QWidget* parent = nullptr);
};
