#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// A list by one text field of each element, in order: what a test compares a list by.
template <class T>
QStringList fieldOf(const QList<T>& list, QString T::*field)
{
    QStringList out;
    out.reserve(list.size());
    for (const T& element : list)
        out << element.*field;
    return out;
}

// Videos, library entries and the like by their ids.
template <class T>
QStringList idsOf(const QList<T>& list)
{
    return fieldOf(list, &T::id);
}
