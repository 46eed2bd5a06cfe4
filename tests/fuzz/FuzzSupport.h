#pragma once
// What every fuzz target shares: a fresh program folder holding the data package, with one
// file replaced by the fuzzer's bytes, and the main window started on it through the fake
// platform (no screen, no network, every message box answered with its first button).
//
// Two kinds of target use it. A start-up target (fuzz_<file>) makes and starts a program for
// every input: it covers what the whole start-up does with the file, at some hundred inputs a
// second, and runs long outside CI. A reader-level target (fuzz_read_*, fuzz_match_*) keeps
// one started program (kept()) and feeds its input straight to the reader or page matcher, at
// thousands of inputs a second; these run in CI.
#include "app/Form1.h"
#include "fake/FakePlatform.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace fuzz {

class Program {
public:
    Program();
    ~Program();
    // Writes bytes to a file of the program folder ("DateKP/Baza.kpb"), as they are.
    void put(const QString& relative, const QByteArray& bytes) const;
    QString path(const QString& relative) const;
    // Runs the start-up sequence; an end of the program (a fatal message) is a normal end.
    // Returns false when the program ended.
    bool start();
    // Runs a step of the program; an end of the program is a normal end (false).
    template <class Step>
    bool run(Step step)
    {
        try {
            step();
            return true;
        } catch (const platform::ProgramEnded&) {
            return false;
        }
    }
    Form1& window() { return *window_; }
    platform::FakePlatform& platform() { return platform_; }
    // Puts the package's data files back as they were (and removes NewBaza.kpb), so that what
    // one input made a reader write does not feed the next one.
    void restoreData() const;

private:
    QTemporaryDir dir_;
    platform::FakePlatform platform_;
    std::unique_ptr<Form1> window_;
};

// The started program of a reader-level target, kept from input to input; made and started
// afresh when there is none yet or when an input ended it.
Program& kept();

inline QByteArray bytes(const uint8_t* data, size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

// Stops the fuzzer with a finding when a property of the program does not hold.
[[noreturn]] void fail(const char* what);

} // namespace fuzz
