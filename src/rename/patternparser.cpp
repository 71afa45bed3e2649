/*
 * Cuts a rename pattern at each '<' … '>' pair. Literal text before a field, and text after the
 * last one, each become a component, and each bracketed field becomes a NameComponent of its own.
 * Each problem goes through refuse, which appends a message and clears result; exceptions from
 * building a component are reported the same way.
 */
#include "patternparser.h"

#include "core/error.h"

#include <QCoreApplication>

namespace Lodrex {

ParsedPattern ParseNewname(const QString& pattern) {
    ParsedPattern parsed;
    const auto refuse = [&parsed](const QString& text, const QString& title) {
        parsed.messages.append(PatternMessage{text, title});
        parsed.result = false;
    };
    const QString errorInPattern = QCoreApplication::translate("Lodrex::NamePattern", "Error in pattern");
    QString rest = pattern;

    // Refusing here clears result, so the field loop below never runs.
    if (rest.contains(u'\\') || rest.contains(u'/'))
        refuse(QCoreApplication::translate("Lodrex::NamePattern", "Can't have a directory in the new name"),
               QCoreApplication::translate("Lodrex::NamePattern", "Error"));

    try {
        while ((rest.contains(u'<') || rest.contains(u'>')) && parsed.result) {
            const qsizetype open = rest.indexOf(u'<');
            const qsizetype close = rest.indexOf(u'>');
            // A '>' that comes before the first '<', as in "a>b<c>", is a stray close.
            if (open < 0 || (close >= 0 && close < open)) {
                refuse(
                    QCoreApplication::translate("Lodrex::NamePattern", "Found '>' without a preceding '<'"),
                    errorInPattern);
            } else if (close < 0) {
                refuse(QCoreApplication::translate("Lodrex::NamePattern", "Found '<' without a matching '>'"),
                       errorInPattern);
            } else {
                if (open > 0)
                    parsed.Patterns.emplace_back(rest.left(open));
                // The field keeps both brackets. For "x<date>y", open 1 and close 6 give mid(1,
                // 6), which is "<date>", and rest then becomes "y".
                NameComponent field(rest.mid(open, close - open + 1));
                if (field.IsAutoNumber()) {
                    if (parsed.bHaveAutoNum)
                        refuse(QCoreApplication::translate("Lodrex::NamePattern",
                                                           "Only one autonumber field is allowed"),
                               errorInPattern);
                    parsed.bHaveAutoNum = true;
                }
                parsed.Patterns.push_back(std::move(field));
                rest.remove(0, close + 1);
            }
        }
        // Also after a refusal above: a bad field in the rest is worth its own message.
        if (!rest.isEmpty())
            parsed.Patterns.emplace_back(rest);
    } catch (const LodrexError& e) {
        // A field's own check, or a settings store that cannot be read for <auto>.
        refuse(e.userText(), QCoreApplication::translate("Lodrex::NamePattern", "Error"));
    }
    return parsed;
}

} // namespace Lodrex
