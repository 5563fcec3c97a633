#pragma once
// The dialogs' controls carry the object names of the design, by which tests and the user's
// style sheets find them.

#include <QObject>
#include <QString>

namespace options {

template <typename Widget>
Widget* named(Widget* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

}  // namespace options
