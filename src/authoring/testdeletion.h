#pragma once

#include <QList>
#include <QString>

/// Hiding, restoring and deleting tests.
namespace TestDeletion {

struct Listed
{
    QString title;
    bool hidden = false;
};

/// Every test, hidden ones too, by title.
QList<Listed> tests();

/// Hides the test (no question asked) and logs it.
void hide(const QString& title);
/// Shows the test again and logs it, also when it was not hidden.
void restore(const QString& title);
/// Asks, then deletes the test with everything recorded about it. False when the user declined.
bool remove(const QString& title);

} // namespace TestDeletion
