#pragma once
// The command line of comcall:
//
//   comcall [--registry FILE] --register LIBRARY
//   comcall [--registry FILE] --unregister LIBRARY
//   comcall [--registry FILE] [--events] PROGID STEP...
//
// Each step starts with a keyword; its arguments run to the next keyword:
//   get PATH [ARG...]          read a property (or call a function), print the value
//   call PATH [ARG...]         call a method, print its result
//   let PATH [ARG...] VALUE    assign a value to a property
//   set PATH [ARG...] OBJECT   assign an object to a property ("nothing" or "new:PROGID")
// PATH is a member name or a dotted path through object-valued properties
// ("DBConnection.Open"). Argument forms are those of ArgumentText.h.
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace comcall {

struct Step {
    enum class Kind { Get, Call, Let, Set };
    Kind kind;
    QString path;
    QStringList args;

    QString text() const; // the step as it was written, passwords masked, for messages
};

// An argument as messages show it: a connection string with its passwords as "****", any other
// text that names a password hidden whole, everything else as it was written.
QString shownArgument(const QString& argument);

struct Script {
    QString registry; // empty: the store the environment names
    QString registerLibrary; // --register
    QString unregisterLibrary; // --unregister
    bool events = false;
    QString progId;
    std::vector<Step> steps;
};

// The script, or no value with the reason in `failure`.
std::optional<Script> parseScript(const QStringList& arguments, QString& failure);

QString usage();

} // namespace comcall
