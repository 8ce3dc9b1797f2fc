/*
 * Turns comcall's argument list into a Script in a single pass from left to right, and renders
 * steps back to text for messages. Options come first, then either a registration that stands
 * alone or a programmatic identifier followed by steps. A step's arguments run to the next
 * keyword, so stepKind decides where a step ends as well as what it is. Step arguments are
 * rendered through shownArgument, which masks the passwords it recognises.
 */
#include "ComcallScript.h"

#include "platform/ado/ConnectionString.h"
#include "platform/vb/Error.h"

#include <QRegularExpression>

namespace comcall {

namespace {

std::optional<Step::Kind> stepKind(const QString& word)
{
    if (word == u"get")
        return Step::Kind::Get;
    if (word == u"call")
        return Step::Kind::Call;
    if (word == u"let")
        return Step::Kind::Let;
    if (word == u"set")
        return Step::Kind::Set;
    return std::nullopt;
}

QString kindWord(Step::Kind kind)
{
    switch (kind) {
    case Step::Kind::Get: return QStringLiteral("get");
    case Step::Kind::Call: return QStringLiteral("call");
    case Step::Kind::Let: return QStringLiteral("let");
    case Step::Kind::Set: return QStringLiteral("set");
    }
    return {};
}

} // namespace

QString shownArgument(const QString& argument)
{
    if (!argument.contains(u'='))
        return argument;
    // A connection string shows its passwords as "****"; the rest of it stays readable.
    try {
        const ado::ConnectionString parsed = ado::ConnectionString::parse(argument);
        const QString masked = parsed.masked();
        // A difference means that something was masked. A string that parses with nothing masked
        // goes on to the pattern test below, as does one that fails to parse.
        if (masked != parsed.toString())
            return masked;
    } catch (const vb::Error&) {
    }
    // Anything else that names a password (a statement, a string that does not parse) is hidden.
    static const QRegularExpression namesPassword(QStringLiteral(R"(\b(password|pwd)\s*=)"),
                                                  QRegularExpression::CaseInsensitiveOption);
    // The pattern ignores case and allows spaces before "=", so "Pwd = x" matches; the whole text
    // is then replaced, not just the value.
    return namesPassword.match(argument).hasMatch() ? QStringLiteral("****") : argument;
}

QString Step::text() const
{
    QStringList words{kindWord(kind), path};
    for (const QString& arg : args)
        words << shownArgument(arg);
    return words.join(QLatin1Char(' '));
}

std::optional<Script> parseScript(const QStringList& arguments, QString& failure)
{
    Script script;
    qsizetype i = 0;
    // Stores the word after the option and moves i past both: with i at 0 on "--registry", the
    // value is word 1 and i becomes 2. The value is taken as it stands, even when it begins with
    // "--".
    const auto optionValue = [&](const QString& option, QString& into) {
        if (i + 1 >= arguments.size()) {
            failure = option + QStringLiteral(" needs a value");
            return false;
        }
        into = arguments[++i];
        ++i;
        return true;
    };
    // Options are recognised only before the first word without "--"; from there on, words belong
    // to the identifier and the steps.
    while (i < arguments.size() && arguments[i].startsWith(QLatin1String("--"))) {
        const QString option = arguments[i];
        if (option == u"--registry") {
            if (!optionValue(option, script.registry))
                return std::nullopt;
        } else if (option == u"--register") {
            if (!optionValue(option, script.registerLibrary))
                return std::nullopt;
        } else if (option == u"--unregister") {
            if (!optionValue(option, script.unregisterLibrary))
                return std::nullopt;
        } else if (option == u"--events") {
            script.events = true;
            ++i;
        } else {
            failure = QStringLiteral("unknown option ") + option;
            return std::nullopt;
        }
    }

    // A non-empty library path is what marks a registration, so the two paths are tested rather
    // than a separate flag.
    const bool registers = !script.registerLibrary.isEmpty() || !script.unregisterLibrary.isEmpty();
    if (registers) {
        if (i < arguments.size() || (!script.registerLibrary.isEmpty() && !script.unregisterLibrary.isEmpty())) {
            failure = QStringLiteral("--register and --unregister take one library and nothing else");
            return std::nullopt;
        }
        return script;
    }

    if (i >= arguments.size()) {
        failure = QStringLiteral("no programmatic identifier given");
        return std::nullopt;
    }
    script.progId = arguments[i++];
    // With no words left the step list stays empty, which is a valid script that only creates the
    // object.
    while (i < arguments.size()) {
        const std::optional<Step::Kind> kind = stepKind(arguments[i]);
        if (!kind) {
            failure = QStringLiteral("\"%1\" is not a step (get, call, let or set)").arg(shownArgument(arguments[i]));
            return std::nullopt;
        }
        // The increment moves from the keyword to the member name. A keyword in that place means
        // the name was left out: "get call Add" fails at "call".
        if (++i >= arguments.size() || stepKind(arguments[i])) {
            failure = QStringLiteral("%1 needs a member name").arg(kindWord(*kind));
            return std::nullopt;
        }
        Step step{*kind, arguments[i++], {}};
        // A bare argument spelled like a keyword would start a new step, so it needs the string
        // prefix: "let Mode s:set" keeps "set" as the value.
        while (i < arguments.size() && !stepKind(arguments[i]))
            step.args << arguments[i++];
        // An assignment takes its last argument as the value, so it needs at least one; get and
        // call may have none.
        if ((step.kind == Step::Kind::Let || step.kind == Step::Kind::Set) && step.args.isEmpty()) {
            failure = QStringLiteral("%1 %2 needs a value").arg(kindWord(step.kind), step.path);
            return std::nullopt;
        }
        script.steps.push_back(std::move(step));
    }
    return script;
}

QString usage()
{
    return QStringLiteral(
        "usage: comcall [--registry FILE] --register LIBRARY\n"
        "       comcall [--registry FILE] --unregister LIBRARY\n"
        "       comcall [--registry FILE] [--events] PROGID STEP...\n"
        "steps: get PATH [ARG...] | call PATH [ARG...] | let PATH [ARG...] VALUE | set PATH [ARG...] OBJECT\n"
        "arguments: text (default), s:TEXT, i:INTEGER, l:LONG, d:DOUBLE, cur:CURRENCY, byte:BYTE,\n"
        "           b:true|false, date:YYYY-MM-DD[ HH:MM[:SS]], empty, null, missing, nothing, new:PROGID,\n"
        "           env:NAME (the text of an environment variable, for passwords)\n");
}

} // namespace comcall
