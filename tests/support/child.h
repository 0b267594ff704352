#pragma once

#include <QAnyStringView>
#include <QObject>
#include <QString>

#include <memory>

/// The descendant of that type and objectName. A missing one ends the test at once with a
/// message naming it, instead of a crash on a null pointer some lines further on.
template <typename T> T* child(const QObject* parent, QAnyStringView name)
{
    const QString objectName = name.toString();
    T* found = parent->findChild<T*>(objectName);
    if (!found)
        qFatal("no %s named \"%s\" in %s \"%s\"", T::staticMetaObject.className(), qPrintable(objectName),
               parent->metaObject()->className(), qPrintable(parent->objectName()));
    return found;
}

template <typename T> T* child(const QObject& parent, QAnyStringView name)
{
    return child<T>(&parent, name);
}

template <typename T, typename Owner> T* child(const std::unique_ptr<Owner>& parent, QAnyStringView name)
{
    return child<T>(parent.get(), name);
}
