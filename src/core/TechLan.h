#pragma once
// The language window: English or Italian, chosen once at the first start and again with F2.
#include "runtime/Control.h"
#include "runtime/Form.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace vedral {

class TechLan : public vb::Form {
    Q_OBJECT
public:
    TechLan();
    ~TechLan() override;

    vb::Control<QGroupBox>* Frame1 = nullptr;
    vb::Control<QLabel>* Label1 = nullptr;
    vb::Control<QPushButton>* cmdEN = nullptr;
    vb::Control<QPushButton>* cmdIT = nullptr;
    // The flag pictures: elements 0 (English) and 3 (Italian) of the Image array; nullptr for others.
    vb::Control<QLabel>* Image(int index) const;

    void Form_Load() override;
    void Form_Activate() override;
    void Form_KeyDown(int& KeyCode, int Shift) override;
    void Form_MouseMove(int Button, int Shift, float X, float Y) override;
    void Form_Unload(int& Cancel) override;
    void cmdEN_Click();
    void cmdIt_Click();

private:
    vb::Control<QLabel>* image0_ = nullptr;
    vb::Control<QLabel>* image3_ = nullptr;
};

// The window, loaded on first access; after it was closed the next access builds a new one.
vb::FormRef<TechLan>& techLanRef();
TechLan& techLan();

} // namespace vedral
