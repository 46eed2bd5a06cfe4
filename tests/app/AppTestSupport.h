#pragma once
// The main window started on a copy of the data package, on the fake platform.
#include "app/Form1.h"
#include "support/TestSupport.h"

#include <QString>
#include <memory>

namespace app_test {

class Window {
public:
    Window() : f(pf.platform()) {}
    testing_support::ProgramFolder pf;
    Form1 f;
    platform::FakePlatform& fake() { return pf.platform(); }
    // Runs the start-up sequence.
    void start();
};

// Writes news number n into MyNews as the news store keeps it.
void addNews(const testing_support::ProgramFolder& pf, int n, const QString& title, const QString& category);

// The texts of the message boxes shown so far, one per line (for failure messages).
std::string boxesShown(const platform::FakePlatform& fake);

} // namespace app_test
