#pragma once
// The main window started on a copy of the data package whose programs file is the fixture
// tests/fixtures/programs/Programs.kpb (slot 0 a program with its picture SOFT_edit.jpg in
// Pict, slots 9 … 11 shown programs, web slots 24, 25 and 29 filled).
#include "app/Form1.h"
#include "support/TestSupport.h"

#include <QByteArray>
#include <QString>
#include <memory>

namespace programs_test {

QByteArray fixtureBytes();

class Window {
public:
    Window();
    testing_support::ProgramFolder pf;
    std::unique_ptr<Form1> form;
    Form1& f() { return *form; }
    platform::FakePlatform& fake() { return pf.platform(); }
    QByteArray programsFile() const { return pf.readBytes(QStringLiteral("DateKP/Programs.kpb")); }
    // Presses the panel's edit-mode face.
    void toggleEditMode() { f().PictCom7[0].MouseDown(1, 0, 0, 0); }
    // A window wide enough for the panel's whole grid (the switch fits the panel to it).
    void widen() { f().move(f().left(), f().top(), 21000, f().height()); }
};

} // namespace programs_test
