/*
 * Writes an argument so that it survives in a line of text, and splits such a line back into
 * arguments. Both directions share isEscapable, so what the one escapes the other unescapes.
 */
#include "platform/CommandArguments.h"

namespace platform {

namespace {

bool isEscapable(QChar c) { return c == u'"' || c == u'`' || c == u'$' || c == u'\\'; }

}  // namespace

QString commandArgument(const QString& argument)
{
    // A lone backslash, backtick or dollar sign needs no quotes: splitArguments takes them as they
    // are outside quotes.
    const bool plain = !argument.isEmpty() && !argument.contains(u' ') &&
                       !argument.contains(u'\t') && !argument.contains(u'"');
    if (plain)
        return argument;
    QString quoted = QStringLiteral("\"");
    for (const QChar c : argument) {
        // For example, the eight characters say "hi" become "say \"hi\"" with the outer quotes
        // included.
        if (isEscapable(c))
            quoted += u'\\';
        quoted += c;
    }
    return quoted + u'"';
}

QStringList splitArguments(const QString& line)
{
    QStringList arguments;
    QString current;
    bool inArgument = false;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (quoted) {
            if (c == u'"')
                quoted = false;
            else if (c == u'\\' && i + 1 < line.size() && isEscapable(line[i + 1]))
                current += line[++i];
            else
                current += c;
        } else if (c == u' ' || c == u'\t') {
            // inArgument decides, not whether current holds text, so a pair of quotes with nothing
            // between them yields an empty argument.
            if (inArgument)
                arguments << current;
            current.clear();
            inArgument = false;
        } else {
            inArgument = true;
            if (c == u'"')
                quoted = true;
            else
                current += c;
        }
    }
    if (quoted)
        return {};
    if (inArgument)
        arguments << current;
    return arguments;
}

}  // namespace platform
