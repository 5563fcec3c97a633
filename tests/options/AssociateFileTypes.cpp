// associate-file-types PROGRAM INDEX...: marks the file types of the check-list indices (0 to 7)
// for PROGRAM and unmarks the others, and applies the changes as the options dialog does after
// OK. For the end-to-end runs, which associate types before they open files from the desktop.

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

#include "options/FileAssociations.h"

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.isEmpty()) {
        std::fputs("usage: associate-file-types PROGRAM [INDEX...]\n", stderr);
        return 2;
    }
    const QString program = arguments.takeFirst();
    const options::AssociationMarks remembered = options::readAssociationMarks(program);
    options::AssociationMarks marks{};
    for (const QString& index : arguments) {
        bool ok = false;
        const int i = index.toInt(&ok);
        if (!ok || i < 0 || i >= options::FileTypeCount) {
            std::fprintf(stderr, "no file type %s\n", qPrintable(index));
            return 2;
        }
        marks[i] = true;
    }
    options::applyAssociationChanges(remembered, marks, program);
    return options::readAssociationMarks(program) == marks ? 0 : 1;
}
