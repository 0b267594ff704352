// The desktop's save dialog: who asks before a file is replaced, and the extension a name typed
// without one receives.
#include "platform/system/desktopservices.h"
#include "support/child.h"
#include "support/modal.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>

class TestFileDialogs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void replacingAnExistingFile_data();
    void replacingAnExistingFile();
    void typedNameTakesTheChosenTypesExtension();
};

// The enum is stored as an int column and turned back into OverwriteCheck when it is passed to
// saveFileName.
void TestFileDialogs::replacingAnExistingFile_data()
{
    QTest::addColumn<int>("check");
    QTest::addColumn<bool>("dialogAsks");
    QTest::addRow("the dialog asks") << int(OverwriteCheck::Dialog) << true;
    QTest::addRow("left to the caller") << int(OverwriteCheck::Caller) << false;
}

void TestFileDialogs::replacingAnExistingFile()
{
    QFETCH(int, check);
    QFETCH(bool, dialogAsks);
    QTemporaryDir dir;
    const QString existing = dir.filePath(QStringLiteral("копия.mdb"));
    QFile file(existing);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();

    bool asked = false;
    // This second handler, on its own object, catches a question box opened on top of the save
    // dialog. It notes that the question came and answers No.
    QObject watch; // the dialog's own question, if it comes, is answered No
    whenModal(&watch, QString(), [&](QDialog* box) {
        asked = true;
        qobject_cast<QMessageBox*>(box)->button(QMessageBox::No)->click();
    });
    // Typing the existing file's full path and pressing Return accepts it, unless the dialog first
    // asks about replacing it.
    whenModal(this, QStringLiteral("SaveFileDialog"), [&](QDialog* dialog) {
        child<QLineEdit>(dialog, QStringLiteral("fileNameEdit"))->setText(existing);
        QTest::keyClick(dialog, Qt::Key_Return);
        // A dialog still shown after Return has refused the name, here because the replace
        // question got No. Rejecting it makes saveFileName return an empty string.
        if (dialog->isVisible())
            dialog->reject();
    });
    DesktopFileDialogs dialogs;
    const QString chosen = dialogs.saveFileName(QStringLiteral("Сохранить"), dir.path(),
                                                QStringLiteral("Базы данных (*.mdb)"), QStringLiteral("mdb"),
                                                OverwriteCheck(check));
    QCOMPARE(asked, dialogAsks);
    // With Dialog, the No answer keeps the file and nothing is chosen. With Caller, no one asks
    // and the existing path comes back for the caller to handle.
    QCOMPARE(chosen, dialogAsks ? QString() : existing);
}

void TestFileDialogs::typedNameTakesTheChosenTypesExtension()
{
    QTemporaryDir dir;
    whenModal(this, QStringLiteral("SaveFileDialog"), [&](QDialog* dialog) {
        auto* types = child<QComboBox>(dialog, QStringLiteral("fileTypeCombo"));
        types->setFocus();
        // The focus set above sends the key to the combo. Down moves from the first filter to the
        // second, so *.csv becomes the chosen type.
        QTest::keyClick(types, Qt::Key_Down); // "Файл CSV"
        child<QLineEdit>(dialog, QStringLiteral("fileNameEdit"))->setText(QStringLiteral("список"));
        QTest::keyClick(dialog, Qt::Key_Return);
        if (dialog->isVisible())
            dialog->reject();
    });
    DesktopFileDialogs dialogs;
    // The default suffix "txt" matches the first filter, yet the name typed without an extension,
    // "список", must come back as "список.csv" from the chosen filter.
    const QString chosen =
        dialogs.saveFileName(QStringLiteral("Сохранить"), dir.path(),
                             QStringLiteral("Текстовый файл (*.txt);;Файл CSV (*.csv)"), QStringLiteral("txt"),
                             OverwriteCheck::Dialog);
    QCOMPARE(chosen, dir.filePath(QStringLiteral("список.csv")));
}

QTEST_MAIN(TestFileDialogs)
#include "tst_filedialogs.moc"
