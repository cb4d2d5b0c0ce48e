#pragma once

#include "catalogue/MaterialRules.h"

#include <QWidget>

#include <array>

class KeyWatcher;
class QLineEdit;
class QTextEdit;
class Spinex1;

// The fields both rigid material windows show: name, refractive index, permeability, the
// tint count with its ten tint boxes, and the comments.
class RigidMatForm : public QWidget
{
    Q_OBJECT

public:
    explicit RigidMatForm(QWidget* parent = nullptr);

    QLineEdit* txtMatName = nullptr;
    Spinex1* spxRefIndex = nullptr;
    Spinex1* spxDkFatt = nullptr;
    Spinex1* spxNumTints = nullptr;
    std::array<QLineEdit*, 10> txtMatTint{};
    QTextEdit* rtbComments = nullptr;

    RigidMatFields Fields() const;
    // Shows a stored material, each number as stored even outside its field's limits.
    void ShowRigidMat(const RigidMat& material);
    // Empties the name, the tint boxes and the comments.
    void ClearRigidMatForm();
    void FocusOn(RigidField field);

signals:
    // A key pressed in the name, a tint box (Enter left out) or the comments.
    void edited();

private:
    void ShowTintBoxes();
};
