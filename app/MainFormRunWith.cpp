// The main window's "&Run With" submenu: rebuilt from the program list at every opening of the
// file list's pop-up, and starting a program, or the desktop's own one, on the selected file.

#include <QAction>
#include <QMenu>

#include "app/MainForm.h"
#include "options/ProgramList.h"
#include "options/ProgramStart.h"

void TMainForm::RebuildRunWithMenu()
{
    QMenu* menu = RunWithItem->menu();
    // Between "&Associated program" and RunWithSeparatorItem: the programs, after a separator.
    for (QAction* item = menu->actions().value(1); item && item != RunWithSeparatorItem;
         item = menu->actions().value(1))
        delete item;
    for (qsizetype index = ProgramList->size() - 1; index >= 0; --index) {
        const QString name = options::ProgramEntryName(ProgramList->at(index));
        auto* item = new QAction(options::RunWithCaption(name), menu);
        item->setData(int(index));
        connect(item, &QAction::triggered, this, [this, item] { RunWithItemClick(item); });
        menu->insertAction(menu->actions().value(1), item);
    }
    if (!ProgramList->isEmpty())
        menu->insertSeparator(menu->actions().value(1));
}

void TMainForm::RunWithItemClick(QAction* item)
{
    const int index = item->data().toInt();
    if (index >= 0 && index < ProgramList->size())
        RunWithProgram(options::ProgramEntryCommandLine(ProgramList->at(index)));
}

void TMainForm::AssoProgramItemClick() { RunWithProgram(QString()); }

void TMainForm::RunWithProgram(const QString& program)
{
    const QString path = SelectedPath();
    if (path.isEmpty())
        return;
    // A program that cannot be started, or a type with no program, gives no message.
    if (program.isEmpty())
        options::OpenWithAssociatedProgram(path);
    else
        options::StartProgramWithFile(program, path);
}
