#pragma once

#include "catalog/catalog.h"

#include <QList>
#include <QString>

/// Hiding, restoring and deleting tests.
namespace TestDeletion {

using Listed = Catalog::Listed;

/// Every test, hidden ones too, by title.
QList<Listed> tests();

/// Hides the test (no question asked) and logs it.
void hide(const QString& title);
/// Shows the test again and logs it, also when it was not hidden.
void restore(const QString& title);
/// Asks, then deletes the test with everything recorded about it. False when the user declined.
bool remove(const QString& title);

} // namespace TestDeletion
