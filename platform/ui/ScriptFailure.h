#pragma once
#include <QString>
#include <QStringList>

#include <exception>
#include <functional>
#include <string>

namespace ui {

// Thrown by a scripted prompter or modal runner when the program under test does something
// its script did not expect. It is not a vb::Error, so VB-style error routines that handle
// run-time errors do not mistake it for one.
class ScriptFailure : public std::exception {
public:
    explicit ScriptFailure(const QString& message);
    const QString& message() const noexcept { return m_message; }
    const char* what() const noexcept override { return m_what.c_str(); }

private:
    QString m_message;
    std::string m_what;
};

// What scripted doubles share: the failures they found, a callback that reports each one
// (a test installs one that fails the test), and the cap on interactions that turns an
// endless re-ask loop into a failure instead of a hang.
class ScriptRecorder {
public:
    using FailureCallback = std::function<void(const QString& message)>;

    explicit ScriptRecorder(QString what);

    void setFailureCallback(FailureCallback callback) { m_onFailure = std::move(callback); }
    void setInteractionCap(int cap) { m_cap = cap; }
    int interactions() const { return m_interactions; }
    const QStringList& failures() const { return m_failures; }

protected:
    // Counts one interaction; past the cap this fails. When the failure keeps being swallowed
    // and the program keeps asking, the process stops: a crashed test beats a hung one.
    void countInteraction();
    // Records and reports a failure without interrupting the program under test.
    void record(const QString& message);
    // Records, reports and throws ScriptFailure.
    [[noreturn]] void fail(const QString& message);

private:
    QString m_what;
    FailureCallback m_onFailure;
    QStringList m_failures;
    int m_cap = 100;
    int m_interactions = 0;
};

} // namespace ui
