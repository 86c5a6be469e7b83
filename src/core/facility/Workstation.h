#pragma once

#include <QString>
#include <optional>

// Who works on a facility: the computer, the program and the operator, as another workstation is
// told when it is refused. Any part may be empty (not known).
struct Workstation
{
    QString computer;
    QString program;
    QString operatorName;

    // This computer and this program, with the given operator.
    static Workstation current(const QString &operatorName = QString());
    // " (komputer: BIURO-2, program: fedmir, operator: anna)" with the parts that are known;
    // empty when none is.
    QString describe() const;

    bool operator==(const Workstation &) const = default;
};

// What a transaction that holds months (a calculation, a closing) tells the other attachments
// through its context variable, which the monitoring tables show them: the months, the work and
// who does it. One place for the variable's name and form, which workstations of one facility
// read from each other.
struct MonthsMark
{
    // The variable's name (MON$CONTEXT_VARIABLES.MON$VARIABLE_NAME).
    static const QString VariableName;

    int first = 0; // months as year * 12 + month - 1
    int last = 0;
    bool closing = false; // a closing; otherwise a calculation
    Workstation who;

    // "first<TAB>last<TAB>P|Z<TAB>computer<TAB>program<TAB>operator", each name cut to fit the
    // variable's 255 characters.
    QString encode() const;
    // Nothing for a value of another form.
    static std::optional<MonthsMark> decode(const QString &value);
};
