/*
 * Sets up a main window for the program tests: a fresh program folder gets the fixture programs
 * file and a SOFT_edit.jpg picture, then Form1 loads on the fake platform.
 */
#include "programs/ProgramsWindow.h"

#include <QFile>
#include <gtest/gtest.h>

namespace programs_test {

QByteArray fixtureBytes()
{
    QFile file(testing_support::fixtureDir() + QStringLiteral("/programs/Programs.kpb"));
    if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("fixture Programs.kpb missing");
    return file.readAll();
}

Window::Window()
{
    pf.writeBytes(QStringLiteral("DateKP/Programs.kpb"), fixtureBytes());
    // SOFT_edit.jpg is written as a copy of DownLoad1.jpg before Load, so slot 0's picture exists
    // when the form reads it.
    pf.writeBytes(QStringLiteral("Pict/SOFT_edit.jpg"), pf.readBytes(QStringLiteral("Pict/DownLoad1.jpg")));
    form = std::make_unique<Form1>(pf.platform());
    form->Load();
    if (pf.platform().programEnded()) throw std::runtime_error("start-up ended the program");
    // Start-up boxes are dropped, so a test's boxes count and lastBox see only its own.
    pf.platform().boxes.clear();
}

} // namespace programs_test
